#include "InfoWindow/UpdateDate.h"

#include "AppDelegate.h"
#include "Components/Concurrency.h"
#include "InfoWindow/DateAdjusterSheet.h"
#include "InfoWindow/DatePickerSheetController.h"
#include "InfoWindow/InfoWindowEvents.h"
#include "InfoWindow/TimestampType.h"
#include "Utilities/Files.h"

#include <QDialog>
#include <QPointer>

namespace tarrowin {

namespace {

std::optional<QDateTime> startingDate(const Files::Dates& dates, EditableField field) {
    switch (field) {
    case EditableField::created:
        if (dates.creation) {
            return dates.creation->toDateTime();
        }
        return std::nullopt;
    case EditableField::modified:
        return dates.lastModified.toDateTime();
    case EditableField::accessed:
        return dates.lastAccessed.toDateTime();
    default:
        return std::nullopt;
    }
}

// The application-wide store keeps the sheet's controller while the sheet is open and lets it go when the sheet
// ends, however it ends. Without that store (a window used on its own) the controller goes with the window.
void begin(WindowController* controller, QDialog* sheet, QWidget* window) {
    if (!AppDelegate::shared()) {
        controller->setParent(window);
    }
    sheet->open();
}

} // namespace

void UpdateDate::execute(const InfoWindowState& state, const std::shared_ptr<InfoWindowStore>& core) const {
    const auto shown = state.shownPath();
    if (!shown) {
        return;
    }
    const auto dates = Files::dates(*shown);
    if (!dates) {
        return;
    }
    const auto start = startingDate(*dates, field);
    if (!start) {
        return;
    }
    const EditableField changed = field;
    auto callback = [core, changed](std::optional<QDateTime> date) {
        if (date) {
            core->send(FieldUpdated(changed, QVariant::fromValue(FileTime::fromDateTime(*date))));
        } else {
            core->send(InterfaceInvalidated());
        }
    };
    const QPointer<QWidget> window = state.window;
    const bool adjusting = adjust;
    const QDateTime startDate = *start;
    Concurrency::runOnMainThread([window, adjusting, changed, startDate, callback = std::move(callback)] {
        if (!window) {
            return;
        }
        if (adjusting) {
            const auto type = timestampTypeFromRawValue(static_cast<int>(changed) - 9);
            if (!type) {
                return;
            }
            auto* sheet = new DateAdjusterSheet(*type, startDate, callback, window);
            begin(sheet, sheet->sheet(), window);
        } else {
            auto* sheet = new DatePickerSheetController(changed, startDate, callback, window);
            begin(sheet, sheet->sheet(), window);
        }
    });
}

} // namespace tarrowin
