/*
 * Shows the shown item's flags as checkboxes and passes the user's toggles on to the window's
 * store. The constructor builds the controls and connects them once; after that, update redraws
 * them from each state it is given, laying pending edits over what the disk says. Toggles travel
 * the other way, through onFlagToggled, so update has to silence the checkboxes while it sets
 * them.
 */
#include "InfoWindow/FlagAttributesController.h"

#include "Controls/ImmutableButton.h"
#include "InfoWindow/ChangedMarker.h"
#include "InfoWindow/InfoWindowEvents.h"
#include "InfoWindow/SectionHelpers.h"
#include "Utilities/BasicAttributeView.h"
#include "Utilities/FileSystem.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QFormLayout>
#include <QGridLayout>
#include <QLayout>
#include <QWidget>

namespace tarrowin {

FlagAttributesController::FlagAttributesController(QWidget* container, QObject* parent)
    : QObject(parent),
      m_extensionHiddenCheckbox(new QCheckBox(tr("Hide extension"), container)),
      m_invisibleCheckbox(new QCheckBox(tr("Invisible"), container)),
      m_customIconCheckbox(new ImmutableButton(tr("Custom icon"), container)),
      m_extensionHiddenMarker(new ChangedMarker(QStringLiteral("extensionHiddenMarker"), container)),
      m_invisibleMarker(new ChangedMarker(QStringLiteral("invisibleMarker"), container)) {
    m_extensionHiddenCheckbox->setObjectName(QStringLiteral("extensionHiddenCheckbox"));
    // One slot serves both checkboxes and passes on only the sender, so each checkbox carries the
    // number of its own field.
    m_extensionHiddenCheckbox->setProperty("tag", static_cast<int>(EditableField::hiddenExtension));
    m_invisibleCheckbox->setObjectName(QStringLiteral("invisibleCheckbox"));
    m_invisibleCheckbox->setProperty("tag", static_cast<int>(EditableField::invisible));
    m_customIconCheckbox->setObjectName(QStringLiteral("customIconCheckbox"));

    auto* form = new QFormLayout;
    auto* grid = new QGridLayout;
    grid->addWidget(m_extensionHiddenMarker, 0, 0);
    grid->addWidget(m_extensionHiddenCheckbox, 0, 1);
    grid->addWidget(m_invisibleMarker, 1, 0);
    grid->addWidget(m_invisibleCheckbox, 1, 1);
    grid->addWidget(m_customIconCheckbox, 2, 1);
    // The empty third column takes the spare width, which keeps markers and checkboxes together at
    // the left.
    grid->setColumnStretch(2, 1);
    form->addRow(emptyCaption(container), grid);
    placeSection(container, form);

    for (QCheckBox* checkbox : {m_extensionHiddenCheckbox, m_invisibleCheckbox}) {
        // Toggled, not clicked: the accessibility tree's toggle action sets the state without a click.
        connect(checkbox, &QCheckBox::toggled, this, &FlagAttributesController::onFlagToggled);
    }
}

// With no shown path the controls keep what they last displayed.
void FlagAttributesController::update(const InfoWindowState& state) {
    const auto shown = state.shownPath();
    if (!shown) {
        return;
    }
    m_customIconCheckbox->setChecked(false);
    const auto basic = shown->fileSystem().basicAttributes(*shown);
    // A pending value wins over the disk even when it is false: a flag set on disk with false
    // pending shows unchecked, with its marker visible. Without attributes the checkbox is
    // disabled, yet a pending value still shows.
    const auto show = [&](QCheckBox* checkbox, ChangedMarker* marker, EditableField field, bool onDisk) {
        const auto pending = pendingValue<bool>(state.changes, field);
        // Showing the state is no edit.
        const QSignalBlocker blocker(checkbox);
        checkbox->setEnabled(basic != nullptr);
        checkbox->setChecked(pending.value_or(onDisk));
        marker->setVisible(pending.has_value());
    };
    // An item that can no longer be read shows neither flag, rather than the flags of the item before it.
    show(m_extensionHiddenCheckbox, m_extensionHiddenMarker, EditableField::hiddenExtension,
         basic && basic->isExtensionHidden());
    show(m_invisibleCheckbox, m_invisibleMarker, EditableField::invisible, basic && basic->isInvisible());
}

void FlagAttributesController::onFlagToggled(bool checked) {
    // The temporary from lock() keeps the store alive until the call returns; once the store is
    // gone, the pointer passed is null.
    sendFlagToggled(sender(), checked, m_reactor.lock().get());
}

} // namespace tarrowin
