#include "InfoWindow/UpdateDate.h"

#include "Components/Concurrency.h"
#include "InfoWindow/DateAdjusterSheet.h"
#include "InfoWindow/DatePickerSheetController.h"
#include "InfoWindow/InfoWindowEvents.h"
#include "InfoWindow/TimestampType.h"
#include "Utilities/BasicAttributeView.h"
#include "Utilities/FileSystem.h"

#include <QDialog>
#include <QPointer>

namespace tarrowin {

namespace {

std::optional<QDateTime> startingDate(const BasicAttributeView& basic, EditableField field) {
    switch (field) {
    case EditableField::created:
        if (const auto created = basic.creationDate()) {
            return created->toDateTime();
        }
        return std::nullopt;
    case EditableField::modified:
        return basic.lastModifiedDate().toDateTime();
    case EditableField::accessed:
        return basic.lastAccessedDate().toDateTime();
    default:
        return std::nullopt;
    }
}

// The sheet lives until it ends, and its controller goes with it.
void begin(QObject* controller, QDialog* sheet) {
    QObject::connect(sheet, &QDialog::finished, controller, [controller] { controller->deleteLater(); });
    sheet->open();
}

} // namespace

void UpdateDate::execute(const InfoWindowState& state, const std::shared_ptr<InfoWindowStore>& core) const {
    const auto shown = state.shownPath();
    if (!shown) {
        return;
    }
    const auto basic = shown->fileSystem().basicAttributes(*shown);
    if (!basic) {
        return;
    }
    const auto start = startingDate(*basic, field);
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
            sheet->setParent(window);
            begin(sheet, sheet->sheet());
        } else {
            auto* sheet = new DatePickerSheetController(changed, startDate, callback, window);
            sheet->setParent(window);
            begin(sheet, sheet->sheet());
        }
    });
}

} // namespace tarrowin
