#include "InfoWindow/SectionHelpers.h"

#include "InfoWindow/ChangedMarker.h"
#include "InfoWindow/InfoWindowEvents.h"

#include <QFormLayout>

#include <algorithm>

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

QHBoxLayout* markedRow(ChangedMarker* marker, QWidget* control, QWidget* extra) {
    auto* row = new QHBoxLayout;
    if (marker) {
        row->addWidget(marker);
    } else {
        auto* blank = new QWidget(control->parentWidget());
        blank->setFixedWidth(ChangedMarker::columnWidth(control));
        blank->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
        row->addWidget(blank);
    }
    row->addWidget(control, 1);
    if (extra) {
        row->addWidget(extra);
    }
    return row;
}

QWidget* emptyCaption(QWidget* container) {
    auto* caption = new QWidget(container);
    caption->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    return caption;
}

void alignCaptions(QWidget* root) {
    std::vector<QWidget*> captions;
    int widest = 0;
    for (QFormLayout* form : root->findChildren<QFormLayout*>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole);
            if (QWidget* caption = item ? item->widget() : nullptr) {
                captions.push_back(caption);
                widest = std::max(widest, caption->sizeHint().width());
            }
        }
    }
    for (QWidget* caption : captions) {
        caption->setMinimumWidth(widest);
    }
}

} // namespace tarrowin
