/*
 * Runs the sheet that shifts a date by per-field offsets. A stepper change rewrites one field of
 * m_components from the starting date, and adjustedValue turns the components back into a date for
 * both the preview and Apply. Every way of ending the sheet goes through answer, which lets the
 * first result through to the callback and ignores later ones.
 */
#include "InfoWindow/DateAdjusterSheet.h"

#include "Utilities/DateHelpers.h"
#include "Utilities/Localizable.h"
#include "ui_DateAdjusterSheet.h"

#include <QDialog>
#include <QSignalBlocker>

namespace tarrowin {

namespace {

// The numbers are the "tag" properties of the steppers in the form, so form and switch must change
// together.
std::optional<DateComponents::Field> fieldOfStepperTag(int tag) {
    switch (tag) {
    case 0:
        return DateComponents::Field::Year;
    case 1:
        return DateComponents::Field::Month;
    case 2:
        return DateComponents::Field::Day;
    case 3:
        return DateComponents::Field::Hour;
    case 4:
        return DateComponents::Field::Minute;
    case 5:
        return DateComponents::Field::Second;
    default:
        return std::nullopt;
    }
}

} // namespace

// m_components is computed from m_arithmetic and m_value. Members are initialised in the order the
// header declares them, so both must stay declared before it.
DateAdjusterSheet::DateAdjusterSheet(TimestampType type, QDateTime value, Callback callback, QWidget* parent,
                                     DateArithmetic arithmetic)
    : m_ui(std::make_unique<Ui::DateAdjusterSheet>()),
      m_sheet(new QDialog(parent)),
      m_arithmetic(std::move(arithmetic)),
      m_value(std::move(value)),
      m_type(type),
      m_components(m_arithmetic.components(m_value)),
      m_completionCallback(std::move(callback)) {
    setWindow(m_sheet);
    m_ui->setupUi(m_sheet);
    m_sheet->setWindowModality(Qt::WindowModal);
    // Escape and the close control end the dialog without a button: that is a cancel too.
    connect(m_sheet, &QDialog::rejected, this, [this] { answer(std::nullopt); });

    const QString heading = headingWord(m_type) + QStringLiteral(" Date");
    m_ui->modalTitle->setText(localized(heading, QStringLiteral("DateAdjusterSheet")));
    m_ui->currentDate->setText(dateText(m_value));
    m_ui->adjustedDate->setText(dateText(m_value));

    for (QSpinBox* stepper : {m_ui->yearStepper, m_ui->monthStepper, m_ui->dayStepper, m_ui->hourStepper,
                              m_ui->minuteStepper, m_ui->secondStepper}) {
        connect(stepper, &QSpinBox::valueChanged, this, [this, stepper] { stepperChanged(stepper); });
    }
    connect(m_ui->resetButton, &QPushButton::clicked, this, &DateAdjusterSheet::resetCounters);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &DateAdjusterSheet::abortAdjustment);
    connect(m_ui->applyButton, &QPushButton::clicked, this, &DateAdjusterSheet::applyAdjustment);
    // Puts steppers, labels, preview and the Apply button into one consistent state before the
    // sheet is announced.
    resetCounters();
    announceOpened();
}

// Defined here because destroying the unique_ptr needs the complete Ui type, which the header only
// declares.
DateAdjusterSheet::~DateAdjusterSheet() = default;

std::optional<QDateTime> DateAdjusterSheet::adjustedValue() const {
    // Offsets of zero must give the starting date back, also in the hour that a day-light change repeats.
    return m_arithmetic.date(m_components, SkippedTimeRule::ShiftedByGap, RepeatedTimeRule::First,
                             m_value.toTimeZone(m_arithmetic.zone()).offsetFromUtc());
}

void DateAdjusterSheet::onStepperUpdated() {
    // sender() is set only while a signal is being delivered; a direct call, or a sender that is
    // no spin box, changes nothing.
    if (auto* stepper = qobject_cast<QSpinBox*>(sender())) {
        stepperChanged(stepper);
    }
}

void DateAdjusterSheet::stepperChanged(QSpinBox* stepper) {
    const auto field = fieldOfStepperTag(stepper->property("tag").toInt());
    if (!field) {
        return;
    }
    const int offset = stepper->value();
    // The offset is added to the starting date's field, not to the last result, so stepping from 2
    // to 3 does not add up to 5. The sum may leave the field's range: November with an offset of 3
    // stores month 14, which becomes February of the next year.
    m_components.setValue(*field, m_arithmetic.value(m_value, *field) + offset);
    QLabel* offsetFields[] = {m_ui->years, m_ui->months, m_ui->days, m_ui->hours, m_ui->minutes, m_ui->seconds};
    // The enum value serves as the array index, so Field must count from 0 in the order year,
    // month, day, hour, minute, second, as the array does.
    offsetFields[static_cast<int>(*field)]->setText(QString::number(offset));
    showAdjustedDate();
}

void DateAdjusterSheet::resetCounters() {
    for (QSpinBox* stepper : {m_ui->yearStepper, m_ui->monthStepper, m_ui->dayStepper, m_ui->hourStepper,
                              m_ui->minuteStepper, m_ui->secondStepper}) {
        // Without the blocker, each setValue that changes a stepper would run stepperChanged and
        // recompute the preview.
        const QSignalBlocker blocker(stepper);
        stepper->setValue(0);
    }
    for (QLabel* offsetField : {m_ui->years, m_ui->months, m_ui->days, m_ui->hours, m_ui->minutes, m_ui->seconds}) {
        offsetField->setText(QStringLiteral("0"));
    }
    m_components = m_arithmetic.components(m_value);
    showAdjustedDate();
}

void DateAdjusterSheet::showAdjustedDate() {
    const auto adjusted = adjustedValue();
    m_ui->adjustedDate->setText(adjusted ? dateText(*adjusted) : QString());
    // Without a date there is nothing to hand back.
    m_ui->applyButton->setEnabled(adjusted.has_value());
}

QString DateAdjusterSheet::dateText(const QDateTime& date) const {
    return DateHelpers::string(date, DateStyle::Medium, DateStyle::Medium);
}

void DateAdjusterSheet::answer(std::optional<QDateTime> date) {
    if (m_answered) {
        return;
    }
    // Set before the callback runs, so that a callback which closes the sheet cannot cause a
    // second answer.
    m_answered = true;
    if (m_completionCallback) {
        m_completionCallback(std::move(date));
    }
}

void DateAdjusterSheet::abortAdjustment() {
    // reject() emits rejected, whose handler answers again; by then m_answered is set and that
    // call does nothing.
    answer(std::nullopt);
    m_sheet->reject();
}

void DateAdjusterSheet::applyAdjustment() {
    const auto adjusted = adjustedValue();
    if (!adjusted) {
        return;
    }
    answer(adjusted);
    m_sheet->accept();
}

} // namespace tarrowin
