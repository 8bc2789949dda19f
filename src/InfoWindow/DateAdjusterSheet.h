#pragma once

#include "Utilities/DateArithmetic.h"
#include "InfoWindow/TimestampType.h"
#include "Shell/WindowController.h"

#include <QDateTime>
#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QSpinBox;
class QWidget;

namespace Ui {
class DateAdjusterSheet;
}

namespace tarrowin {

// Shifts a date by years, months, days, hours, minutes and seconds. Each stepper holds the whole offset for its
// field; the offsets add up, and the calendar carries what lies outside a field's range into the larger ones.
// Hands back the shifted date, or nothing when cancelled, exactly once; Apply ends the sheet with 1, Cancel
// with 0, as do Escape and the close control. Announces itself to the application-wide store when made; it
// leaves the store when the sheet ends.
class DateAdjusterSheet : public WindowController {
    Q_OBJECT

public:
    using Callback = std::function<void(std::optional<QDateTime>)>;

    DateAdjusterSheet(TimestampType type, QDateTime value, Callback callback, QWidget* parent = nullptr,
                      DateArithmetic arithmetic = DateArithmetic());
    ~DateAdjusterSheet() override;

    // The sheet's window, to begin on the Info window.
    QDialog* sheet() const { return m_sheet; }

    // The shifted date as the offsets stand; absent when the calendar can make none of them.
    std::optional<QDateTime> adjustedValue() const;

public slots:
    void onStepperUpdated();
    void resetCounters();
    void abortAdjustment();
    void applyAdjustment();

private:
    void stepperChanged(QSpinBox* stepper);
    void showAdjustedDate();
    QString dateText(const QDateTime& date) const;
    void answer(std::optional<QDateTime> date);

    std::unique_ptr<Ui::DateAdjusterSheet> m_ui;
    QDialog* m_sheet;
    DateArithmetic m_arithmetic;
    QDateTime m_value;
    TimestampType m_type;
    DateComponents m_components;
    Callback m_completionCallback;
    bool m_answered = false;
};

} // namespace tarrowin
