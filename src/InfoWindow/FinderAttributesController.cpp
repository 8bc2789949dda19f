/*
 * Fills the Info window section with an item's Finder metadata: codes, version, fork sizes,
 * comment, backup date and flags. The constructor builds the widgets and the form once; each
 * update then reads the shown item afresh and refills them, with the fork facts limited to regular
 * files. Pending changes in the state affect just the flag markers. An item whose attributes
 * cannot be read goes to showNothing instead. The three copy slots start the clone commands, whose
 * results reach the store later as field events.
 */
#include "InfoWindow/FinderAttributesController.h"

#include "Components/Concurrency.h"
#include "Components/LogBackend.h"
#include "Formatters/FileSizeFormatter.h"
#include "Controls/ImmutableButton.h"
#include "InfoWindow/ChangedMarker.h"
#include "InfoWindow/CloneCodes.h"
#include "InfoWindow/InfoWindowEvents.h"
#include "InfoWindow/SectionHelpers.h"
#include "Utilities/AppleAttributeView.h"
#include "Utilities/FileSystem.h"
#include "Utilities/Files.h"
#include "Utilities/HfsResourceFork.h"
#include "Utilities/Localizable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStringDecoder>
#include <QPushButton>
#include <QWidget>

namespace tarrowin {

namespace {

// Shown in place of a code the item lacks. It is display text only and must not be taken for a
// real four-character code.
const QString noCode = QStringLiteral("----");

// Text in valid UTF-8 only; anything else is no text.
std::optional<QString> strictUtf8(const QByteArray& bytes) {
    // Stateless makes a sequence cut off at the end of the bytes an error, where a stateful
    // decoder would hold it back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    // The error flag is meaningful only after the conversion to QString above, since that is when
    // the bytes are decoded.
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

// Makes a checkbox for a flag that has an EditableField. The tag holds the field's raw value,
// which editableFieldFromTag turns back into the field. The box starts disabled, and update keeps
// it so.
QCheckBox* flagCheckbox(const QString& title, const QString& objectName, EditableField field, QWidget* container) {
    auto* checkbox = new QCheckBox(title, container);
    checkbox->setEnabled(false);
    checkbox->setObjectName(objectName);
    checkbox->setProperty("tag", static_cast<int>(field));
    return checkbox;
}

// Alias and package are facts with no EditableField, so these boxes carry no tag.
QCheckBox* factCheckbox(const QString& title, const QString& objectName, QWidget* container) {
    auto* checkbox = new ImmutableButton(title, container);
    checkbox->setObjectName(objectName);
    return checkbox;
}

QLabel* namedLabel(const QString& text, const QString& objectName, QWidget* container) {
    auto* label = new QLabel(text, container);
    label->setObjectName(objectName);
    return label;
}

} // namespace

// The widgets are created with the container as their parent, so the container deletes them; this
// object just keeps pointers and must not use them once the container is gone.
FinderAttributesController::FinderAttributesController(QWidget* container, QObject* parent)
    : QObject(parent),
      m_versionLabel(namedLabel(tr("Version:"), QStringLiteral("versionLabel"), container)),
      m_versionField(namedLabel(QString(), QStringLiteral("versionField"), container)),
      m_commentsField(namedLabel(QString(), QStringLiteral("commentsField"), container)),
      m_creatorCodeLabel(namedLabel(tr("Creator:"), QStringLiteral("creatorCodeLabel"), container)),
      m_creatorCodeField(new QComboBox(container)),
      m_typeCodeLabel(namedLabel(tr("Type:"), QStringLiteral("typeCodeLabel"), container)),
      m_typeCodeField(new QComboBox(container)),
      m_copyCodesButton(new QPushButton(container)),
      m_commentsMarker(new ChangedMarker(QStringLiteral("commentsMarker"), container)),
      m_creatorCodeChangedMarker(new ChangedMarker(QStringLiteral("creatorCodeChangedMarker"), container)),
      m_typeCodeChangedMarker(new ChangedMarker(QStringLiteral("typeCodeChangedMarker"), container)),
      m_stationaryCheckbox(flagCheckbox(tr("Stationery pad"), QStringLiteral("stationaryCheckbox"),
                                        EditableField::stationary, container)),
      m_stationaryMarker(new ChangedMarker(QStringLiteral("stationaryMarker"), container)),
      m_aliasCheckbox(factCheckbox(tr("Alias"), QStringLiteral("aliasCheckbox"), container)),
      m_packageCheckbox(factCheckbox(tr("Package"), QStringLiteral("packageCheckbox"), container)),
      m_nameLockedCheckbox(
          flagCheckbox(tr("Name locked"), QStringLiteral("nameLockedCheckbox"), EditableField::nameLocked, container)),
      m_lockedCheckbox(
          flagCheckbox(tr("Locked"), QStringLiteral("lockedCheckbox"), EditableField::fileLocked, container)),
      m_nameLockedMarker(new ChangedMarker(QStringLiteral("nameLockedMarker"), container)),
      m_lockedMarker(new ChangedMarker(QStringLiteral("lockedMarker"), container)),
      m_dataForkSizeLabel(namedLabel(tr("Data fork:"), QStringLiteral("dataForkSizeLabel"), container)),
      m_dataForkSizeField(namedLabel(QString(), QStringLiteral("dataForkSizeField"), container)),
      m_resourceForkSizeLabel(namedLabel(tr("Resource fork:"), QStringLiteral("resourceForkSizeLabel"), container)),
      m_resourceForkSizeField(namedLabel(QString(), QStringLiteral("resourceForkSizeField"), container)),
      m_backupLabel(namedLabel(tr("Last backup:"), QStringLiteral("backupLabel"), container)),
      m_backupDatePopup(new QComboBox(container)) {
    m_creatorCodeField->setObjectName(QStringLiteral("creatorCodeField"));
    // Editable so that setEditText has a line edit to write to. The type field is not editable,
    // which is why update shows its code as a list entry instead.
    m_creatorCodeField->setEditable(true);
    m_typeCodeField->setObjectName(QStringLiteral("typeCodeField"));
    m_backupDatePopup->setObjectName(QStringLiteral("backupDatePopup"));
    // A blank entry at index 0, because update relabels that entry with setItemText and an empty
    // list would have nothing to relabel.
    m_backupDatePopup->addItem(QString());
    m_commentsField->setWordWrap(true);
    m_commentsField->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_versionField->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_copyCodesButton->setObjectName(QStringLiteral("copyCodesButton"));
    // A push button leaves room for its menu's arrow beside the text.
    m_copyCodesButton->setText(tr("Copy from..."));
    // Inside a dialog, an auto-default button would be pressed by Return and open its menu.
    m_copyCodesButton->setAutoDefault(false);
    // setMenu does not take ownership; the button deletes the menu because it is its parent.
    auto* copyMenu = new QMenu(m_copyCodesButton);
    copyMenu->setObjectName(QStringLiteral("copyCodesMenu"));
    connect(copyMenu->addAction(tr("Copy File Type...")), &QAction::triggered, this,
            &FinderAttributesController::copyFileType);
    connect(copyMenu->addAction(tr("Copy Creator...")), &QAction::triggered, this,
            &FinderAttributesController::copyCreator);
    connect(copyMenu->addAction(tr("Copy Creator and File Type...")), &QAction::triggered, this,
            &FinderAttributesController::copyCreatorAndFileType);
    m_copyCodesButton->setMenu(copyMenu);

    // The values that are text read as themselves; the pop-ups would read as the value they show.
    nameByCaption(m_typeCodeField, m_typeCodeLabel->text());
    nameByCaption(m_creatorCodeField, m_creatorCodeLabel->text());
    nameByCaption(m_backupDatePopup, m_backupLabel->text());
    // The layout is kept in m_form because showForkFacts later hides and shows whole rows of it.
    auto* form = m_form = new QFormLayout;
    form->addRow(m_typeCodeLabel, markedRow(m_typeCodeChangedMarker, m_typeCodeField, m_copyCodesButton));
    form->addRow(m_creatorCodeLabel, markedRow(m_creatorCodeChangedMarker, m_creatorCodeField));
    // Rows given a null marker show values that have no EditableField, so no pending change can
    // apply to them.
    form->addRow(m_versionLabel, markedRow(nullptr, m_versionField));
    form->addRow(m_dataForkSizeLabel, markedRow(nullptr, m_dataForkSizeField));
    form->addRow(m_resourceForkSizeLabel, markedRow(nullptr, m_resourceForkSizeField));
    form->addRow(tr("Comments:"), markedRow(m_commentsMarker, m_commentsField));
    form->addRow(m_backupLabel, markedRow(nullptr, m_backupDatePopup));
    // Columns 0 and 2 hold the markers, 1 and 3 the checkboxes. Alias and package sit in column 3
    // with no marker beside them.
    auto* flags = new QGridLayout;
    flags->addWidget(m_nameLockedMarker, 0, 0);
    flags->addWidget(m_nameLockedCheckbox, 0, 1);
    flags->addWidget(m_lockedMarker, 0, 2);
    flags->addWidget(m_lockedCheckbox, 0, 3);
    flags->addWidget(m_stationaryMarker, 1, 0);
    flags->addWidget(m_stationaryCheckbox, 1, 1);
    flags->addWidget(m_aliasCheckbox, 1, 3);
    flags->addWidget(m_packageCheckbox, 2, 3);
    // The empty fifth column takes the spare width, which keeps the boxes together on the left.
    flags->setColumnStretch(4, 1);
    form->addRow(emptyCaption(container), flags);
    placeSection(container, form);
}

// Rebuilds the section from disk on every call. With no shown item it returns at once and leaves
// the widgets as they were; with an item that cannot be read it blanks them. Everything below
// takes its codes, sizes and flags from the one finder result, so these belong to the same read.
void FinderAttributesController::update(const InfoWindowState& state) {
    const auto shown = state.shownPath();
    if (!shown) {
        return;
    }
    const Path& item = *shown;
    const auto finder = item.fileSystem().finderAttributes(item);
    if (!finder) {
        showNothing();
        return;
    }
    // Not const: a comment found in the resource fork may take its place below, before the field
    // is filled at the end.
    std::optional<QString> comment = Files::comment(item);
    m_backupDatePopup->setItemText(0, localized(QStringLiteral("No Backup Date")));

    const bool regular = Files::type(item) == FileType::regular;
    showForkFacts(regular);
    // Only a file has codes to take from another.
    m_copyCodesButton->setEnabled(regular);
    if (!regular) {
        // The codes of the item shown before are no answer for this one.
        m_creatorCodeField->clear();
        // The creator code is set as edit text and not as a list entry, so clearing the list is
        // not enough to remove it.
        m_creatorCodeField->setEditText(QString());
        m_creatorCodeField->setEnabled(false);
        m_typeCodeField->clear();
        m_typeCodeField->setEnabled(false);
        m_creatorCodeChangedMarker->hide();
        m_typeCodeChangedMarker->hide();
    } else {
        m_creatorCodeField->clear();
        m_creatorCodeField->setEditText(finder->creatorCode().value_or(noCode));
        m_creatorCodeField->setEnabled(false);
        m_creatorCodeChangedMarker->hide();
        m_typeCodeField->clear();
        m_typeCodeField->addItem(finder->typeCode().value_or(noCode));
        m_typeCodeField->setEnabled(false);
        m_typeCodeChangedMarker->hide();

        // Uses the formatter's default settings, unlike Copy Attribute, which asks it for the
        // actual bytes only.
        const FileSizeFormatter formatter;
        m_dataForkSizeField->setText(formatter.string(QVariant::fromValue(finder->dataSize())).value_or(QString()));

        const auto fork = HfsResourceFork::forItem(item.url().pathBytes());
        // Serves two cases: an item with no resource fork, and a fork that reports no version.
        const QString noVersion = localized(QStringLiteral("<no version information available>"));
        if (!fork) {
            m_versionField->setText(noVersion);
            m_resourceForkSizeField->setText(localized(QStringLiteral("No resource fork")));
        } else {
            m_versionField->setText(fork->version().value_or(noVersion));
            // The size comes from the Finder attributes, not from the fork object; a missing one
            // is formatted as unknown.
            const FileSize forkSize = finder->resourceSize().value_or(FileSize::Unknown);
            m_resourceForkSizeField->setText(formatter.string(QVariant::fromValue(forkSize)).value_or(QString()));

            const QList<QByteArray> attached = fork->resources(QStringLiteral("CEKI"));
            // Only the first such resource is considered, and bytes that are not valid UTF-8 are
            // ignored rather than shown garbled.
            const auto text = attached.isEmpty() ? std::nullopt : strictUtf8(attached.front());
            // Only an absent comment is replaced. One that is present but empty counts as the
            // item's own comment and wins over the attached text. Once Files::comment returns
            // something for the item, later updates skip this step.
            if (text && !comment) {
                LOG_INFO("copying attached comments to finder metadata since attached comments are no longer "
                         "supported. path={}",
                         item.url().path());
                // The background task can outlast this call, so it captures its own copies; item
                // is a reference into the local shown. It does not capture this either, so the
                // controller may be destroyed while the task runs.
                const Path target = item;
                const QString migrated = *text;
                Concurrency::runInBackground([target, migrated] { Files::setComment(target, migrated); });
                // Shows the text at once, without waiting for the write or learning whether it
                // succeeded.
                comment = *text;
            }
        }
    }

    m_aliasCheckbox->setChecked(finder->isAlias());
    m_packageCheckbox->setChecked(finder->isPackage());
    // No writer takes the locks or the stationery flag: they show what is on disk and take no edit.
    const auto showFlag = [&](QCheckBox* checkbox, ChangedMarker* marker, EditableField field, bool onDisk) {
        checkbox->setEnabled(false);
        checkbox->setChecked(onDisk);
        // The marker depends on an entry being there, not on its value: a pending change marks the
        // flag even when it equals the state on disk, and the box goes on showing the disk state.
        marker->setVisible(state.changes.count(field) > 0);
    };
    showFlag(m_nameLockedCheckbox, m_nameLockedMarker, EditableField::nameLocked, finder->isNameLocked());
    showFlag(m_lockedCheckbox, m_lockedMarker, EditableField::fileLocked, finder->isLocked());
    showFlag(m_stationaryCheckbox, m_stationaryMarker, EditableField::stationary, finder->isStationary());
    // Comes last so that it shows either the item's own comment or the one taken from the resource
    // fork.
    m_commentsField->setText(comment.value_or(QString()));
}

// Whole rows, so that the rows hidden leave no gap of their own.
void FinderAttributesController::showForkFacts(bool shown) {
    for (QLabel* caption : {m_dataForkSizeLabel, m_resourceForkSizeLabel, m_versionLabel}) {
        // The row is found by its caption label, and the field beside the label is hidden or shown
        // with it.
        m_form->setRowVisible(caption, shown);
    }
}

// An item that can no longer be read shows nothing rather than what the item before it had.
void FinderAttributesController::showNothing() {
    // The hidden rows keep their old texts. That does no harm because update sets all three again
    // for each regular file, the one case in which it shows the rows.
    showForkFacts(false);
    m_copyCodesButton->setEnabled(false);
    m_creatorCodeField->clear();
    m_creatorCodeField->setEditText(QString());
    m_creatorCodeField->setEnabled(false);
    m_typeCodeField->clear();
    m_typeCodeField->setEnabled(false);
    for (QCheckBox* checkbox :
         {m_aliasCheckbox, m_packageCheckbox, m_nameLockedCheckbox, m_lockedCheckbox, m_stationaryCheckbox}) {
        checkbox->setChecked(false);
    }
    // Alias and package are missing here because update does not change their enabled state
    // either; disabling them here would leave them disabled for the next item.
    for (QCheckBox* checkbox : {m_nameLockedCheckbox, m_lockedCheckbox, m_stationaryCheckbox}) {
        checkbox->setEnabled(false);
    }
    for (ChangedMarker* marker : {m_creatorCodeChangedMarker, m_typeCodeChangedMarker, m_nameLockedMarker,
                                  m_lockedMarker, m_stationaryMarker}) {
        marker->hide();
    }
    m_commentsField->clear();
}

// Starts the command and returns; the code arrives only after the user has chosen an item. If the
// target of m_reactor is already gone, the lock fails and the menu choice does nothing. The two
// slots below work the same way.
void FinderAttributesController::copyFileType() {
    if (const auto reactor = m_reactor.lock()) {
        reactor->run(CloneFileType());
    }
}

void FinderAttributesController::copyCreator() {
    if (const auto reactor = m_reactor.lock()) {
        reactor->run(CloneCreator());
    }
}

void FinderAttributesController::copyCreatorAndFileType() {
    if (const auto reactor = m_reactor.lock()) {
        reactor->run(CloneTypeAndCreator());
    }
}

} // namespace tarrowin
