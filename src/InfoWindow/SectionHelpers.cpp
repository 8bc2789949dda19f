/*
 * Builds the rows of the Info window's sections and reads them back. addNamedRow names a control
 * and then wraps it with its marker column through markedRow, and placeSection puts a finished
 * layout into its container. focusChain and alignCaptions walk what is already there, so they have
 * to run after the rows are added. Nothing is kept between calls.
 */
#include "InfoWindow/SectionHelpers.h"

#include "Controls/PopUpButtonAccessible.h"

#include "InfoWindow/ChangedMarker.h"
#include "InfoWindow/InfoWindowEvents.h"

#include <QComboBox>
#include <QFormLayout>

#include <algorithm>

namespace tarrowin {

void sendFlagToggled(const QObject* checkbox, bool checked, InfoWindowStore* reactor) {
    // A checkbox without a tag property reads as 0, the same as a null checkbox; a tag that gives
    // no field sends nothing.
    const auto field = editableFieldFromTag(checkbox ? checkbox->property("tag").toInt() : 0);
    if (!field || !reactor) {
        return;
    }
    reactor->send(FieldUpdated(*field, FieldValue(checked)));
}

void placeSection(QWidget* container, QLayout* layout) {
    layout->setContentsMargins(0, 0, 0, 0);
    // A widget holds one layout and refuses a second, so a container that already has a box layout
    // gets the section nested inside it.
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
        // Ignoring the height hint keeps the blank from making its row taller.
        blank->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
        row->addWidget(blank);
    }
    row->addWidget(control, 1);
    if (extra) {
        row->addWidget(extra);
    }
    return row;
}

void nameByCaption(QWidget* control, const QString& caption) {
    // Trimmed first, so that "Owner: " ends in its colon and becomes "Owner".
    QString name = caption.trimmed();
    if (name.endsWith(QLatin1Char(':'))) {
        name.chop(1);
    }
    control->setAccessibleName(name);
    if (auto* popup = qobject_cast<QComboBox*>(control)) {
        PopUpButtonAccessible::adopt(popup);
    }
    // The proxy is what takes the focus, and so what a screen reader reads when Tab reaches the control.
    if (QWidget* proxy = control->focusProxy()) {
        proxy->setAccessibleName(name);
    }
}

void addNamedRow(QFormLayout* form, const QString& caption, ChangedMarker* marker, QWidget* control, QWidget* extra) {
    nameByCaption(control, caption);
    form->addRow(caption, markedRow(marker, control, extra));
}

QWidget* emptyCaption(QWidget* container) {
    auto* caption = new QWidget(container);
    caption->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    return caption;
}

std::vector<QWidget*> focusChain(QLayout* layout) {
    std::vector<QWidget*> chain;
    if (!layout) {
        return chain;
    }
    for (int index = 0; index < layout->count(); ++index) {
        QLayoutItem* item = layout->itemAt(index);
        std::vector<QWidget*> inner;
        if (QLayout* nested = item->layout()) {
            inner = focusChain(nested);
        } else if (QWidget* widget = item->widget()) {
            // A control with a focus proxy is judged by the proxy's policy, but the control itself
            // goes into the chain.
            const QWidget* taker = widget->focusProxy() ? widget->focusProxy() : widget;
            if (taker->focusPolicy() & Qt::TabFocus) {
                inner = {widget};
            } else {
                // A widget that Tab skips may still hold controls, so its own layout is searched;
                // one without a layout adds nothing.
                inner = focusChain(widget->layout());
            }
        }
        chain.insert(chain.end(), inner.begin(), inner.end());
    }
    return chain;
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
    // A second pass, because the widest is known only after every form is measured: hints of 60,
    // 90 and 75 all get 90.
    for (QWidget* caption : captions) {
        caption->setMinimumWidth(widest);
    }
}

} // namespace tarrowin
