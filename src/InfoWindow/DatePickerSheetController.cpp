/*
 * Runs the sheet that replaces a file date with a picked day and time. The constructor fills the
 * two pickers from the starting value, chosenValue joins them into one moment, and Save or any
 * form of cancel passes through answer, which calls the callback at most once. A field other than
 * the three dates gets no usable sheet: it is logged, and the dialog closes by itself without an
 * answer.
 */
#include "InfoWindow/DatePickerSheetController.h"

#include "Components/LogBackend.h"
#include "InfoWindow/TimestampType.h"
#include "Utilities/DateHelpers.h"
#include "ui_DatePickerSheet.h"

#include <QDialog>
#include <QTimer>

namespace tarrowin {

namespace {

std::optional<TimestampType> pickableType(EditableField field) {
    switch (field) {
    case EditableField::created:
        return TimestampType::Creation;
    case EditableField::modified:
        return TimestampType::Modified;
    case EditableField::accessed:
        return TimestampType::Accessed;
    default:
        return std::nullopt;
    }
}

} // namespace

DatePickerSheetController::DatePickerSheetController(EditableField field, QDateTime startingAt, Callback callback,
                                                     QWidget* parent)
    : m_ui(std::make_unique<Ui::DatePickerSheet>()),
      m_sheet(new QDialog(parent)),
      m_field(field),
      m_originalValue(std::move(startingAt)),
      m_callback(std::move(callback)) {
    setWindow(m_sheet);
    m_ui->setupUi(m_sheet);
    m_sheet->setWindowModality(Qt::WindowModal);
    connect(m_ui->saveButton, &QPushButton::clicked, this, &DatePickerSheetController::saveChanges);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &DatePickerSheetController::abortChanges);
    // Escape and the close control end the dialog without a button: that is a cancel too.
    connect(m_sheet, &QDialog::rejected, this, [this] {
        // The dialog that closes itself for an unsupported field also emits rejected; the flag
        // keeps that from reaching the callback as a user's cancel.
        if (m_supported) {
            answer(std::nullopt);
        }
    });

    const auto type = pickableType(m_field);
    if (!type) {
        LOG_ERROR("tried to set unsupported timetamp");
        m_supported = false;
        // Delayed until the event loop runs, so the constructor can return and the caller can open
        // the sheet before it is closed.
        QTimer::singleShot(0, m_sheet, &QDialog::reject);
        return;
    }
    m_ui->sheetTitle->setText(headingWord(*type) + QStringLiteral(" Date"));
    // Without a valid starting date the pickers begin at the present moment, while the label still
    // says None.
    const QDateTime start = (m_originalValue.isValid() ? m_originalValue : QDateTime::currentDateTime()).toLocalTime();
    m_ui->datePicker->setDate(start.date());
    m_ui->timePicker->setTime(start.time());
    m_ui->currentValue->setText(m_originalValue.isValid()
                                    ? DateHelpers::string(start, DateStyle::Medium, DateStyle::Medium)
                                    : QStringLiteral("None"));
    announceOpened();
}

DatePickerSheetController::~DatePickerSheetController() = default;

std::optional<QDateTime> DatePickerSheetController::chosenValue() const {
    // Noon exists on every day, whatever the day-light rules do with the night.
    const QDateTime day(m_ui->datePicker->date(), QTime(12, 0), Qt::LocalTime);
    const QTime time = m_ui->timePicker->time();
    return DateHelpers::atTime(day, time.hour(), time.minute(), time.second());
}

void DatePickerSheetController::saveChanges() {
    const auto chosen = chosenValue();
    // With no such moment the sheet stays open and unanswered, so the user can pick again.
    if (!chosen) {
        return;
    }
    answer(chosen);
    m_sheet->accept();
}

void DatePickerSheetController::abortChanges() {
    // Answering first makes the rejected handler's own answer a repeat, which m_answered stops.
    answer(std::nullopt);
    m_sheet->reject();
}

void DatePickerSheetController::answer(std::optional<QDateTime> date) {
    if (m_answered) {
        return;
    }
    m_answered = true;
    if (m_callback) {
        m_callback(std::move(date));
    }
}

} // namespace tarrowin
