#pragma once

#include "InfoWindow/EditableField.h"
#include "Shell/WindowController.h"

#include <QDateTime>
#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace Ui {
class DatePickerSheet;
}

namespace tarrowin {

// Sets the creation, modification or access date to a day and a time of the user's choice. Hands back the
// chosen moment, or nothing when cancelled, exactly once; Save ends the sheet with 1, Cancel (also Escape and
// the close control) with 0. Announces itself to the application-wide store when made; it leaves the store
// when the sheet ends.
class DatePickerSheetController : public WindowController {
    Q_OBJECT

public:
    using Callback = std::function<void(std::optional<QDateTime>)>;

    DatePickerSheetController(EditableField field, QDateTime startingAt, Callback callback, QWidget* parent = nullptr);
    ~DatePickerSheetController() override;

    EditableField field() const { return m_field; }
    // The sheet's window, to begin on the Info window.
    QDialog* sheet() const { return m_sheet; }

    // The chosen day at the chosen time in the local time zone: a time that a day-light change skips gives the
    // next one that exists, a time it repeats the first; absent when that names no moment.
    std::optional<QDateTime> chosenValue() const;

public slots:
    void saveChanges();
    void abortChanges();

private:
    void answer(std::optional<QDateTime> date);

    std::unique_ptr<Ui::DatePickerSheet> m_ui;
    QDialog* m_sheet;
    EditableField m_field;
    QDateTime m_originalValue;
    Callback m_callback;
    bool m_supported = true;
    bool m_answered = false;
};

} // namespace tarrowin
