#include "InfoWindow/UpdateDate.h"

#include "Shell/AppDelegate.h"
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

std::optional<FileTime> startingDate(const Files::Dates& dates, EditableField field) {
    switch (field) {
    case EditableField::created:
        return dates.creation;
    case EditableField::modified:
        return dates.lastModified;
    case EditableField::accessed:
        return dates.lastAccessed;
    default:
        return std::nullopt;
    }
}

// Both sheets work in whole seconds: a date they hand back in the second of the date on disk is that date,
// sub-seconds and all, so saving a sheet unchanged records no change.
FileTime atDiskPrecision(const QDateTime& chosen, const FileTime& onDisk) {
    const FileTime picked = FileTime::fromDateTime(chosen);
    return picked.seconds == onDisk.seconds && picked.nanoseconds == 0 ? onDisk : picked;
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
    const FileTime onDisk = *start;
    auto callback = [core, changed, onDisk](std::optional<QDateTime> date) {
        if (date) {
            core->send(FieldUpdated(changed, QVariant::fromValue(atDiskPrecision(*date, onDisk))));
        } else {
            core->send(InterfaceInvalidated());
        }
    };
    const QPointer<QWidget> window = state.window;
    const bool adjusting = adjust;
    const QDateTime startDate = start->toDateTime();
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
