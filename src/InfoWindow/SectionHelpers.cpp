#include "InfoWindow/SectionHelpers.h"

#include "InfoWindow/InfoWindowEvents.h"

namespace tarrowin {

void sendFlagToggled(const QObject* checkbox, bool checked, InfoWindowStore* reactor) {
    const auto field = editableFieldFromTag(checkbox ? checkbox->property("tag").toInt() : 0);
    if (!field || !reactor) {
        return;
    }
    reactor->send(FieldUpdated(*field, FieldValue(checked)));
}

void placeSection(QWidget* container, QLayout* layout) {
    layout->setContentsMargins(0, 0, 0, 0);
    if (auto* boxLayout = qobject_cast<QBoxLayout*>(container->layout())) {
        boxLayout->addLayout(layout);
    } else {
        container->setLayout(layout);
    }
}

} // namespace tarrowin
