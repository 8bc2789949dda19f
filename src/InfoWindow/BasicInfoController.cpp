/*
 * Fills the top section of the Info window from the window's state and turns edits into events for
 * the store. update() shows the values on disk, except that a pending name or date takes
 * precedence. Edits go the other way: nameEditingFinished and onDateChanged send FieldUpdated or
 * run UpdateDate, and the controls are filled again at the next update(). An unknown total size
 * arrives later, from a background job that hands its result back to the main thread. The
 * remaining methods answer the tag field, whose tokens join a name and a colour in one text.
 */
#include "InfoWindow/BasicInfoController.h"

#include "Components/Concurrency.h"
#include "Components/LogBackend.h"
#include "Components/TokenField.h"
#include "Formatters/FileSizeFormatter.h"
#include "InfoWindow/ChangedMarker.h"
#include "InfoWindow/ChoiceOnlyFromList.h"
#include "InfoWindow/InfoWindowEvents.h"
#include "InfoWindow/SectionHelpers.h"
#include "InfoWindow/UpdateDate.h"
#include "Platform/Workspace.h"
#include "Utilities/AppleAttributeView.h"
#include "Utilities/BasicAttributeView.h"
#include "Utilities/DateHelpers.h"
#include "Utilities/FileSystem.h"
#include "Utilities/Files.h"
#include "Utilities/FinderLabels.h"
#include "Utilities/KnownSizes.h"
#include "Utilities/Localizable.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QStandardItemModel>
#include <QWidget>

namespace tarrowin {

namespace {

constexpr int iconSize = 64;

QString dateText(const FileTime& date) {
    return DateHelpers::string(date.toDateTime(), DateStyle::Medium, DateStyle::Medium);
}

// The part of a token text before its first "|", or the whole text without one.
QString tokenName(const QString& text) { return text.section(QLatin1Char('|'), 0, 0); }

// A tag without a colour keeps the bar: "Work" becomes "Work|", which attachmentCell shows without
// a fill.
QString tokenText(const FinderTag& tag) {
    return tag.name() + QLatin1Char('|') + (tag.color() ? tag.color()->hex() : QString());
}

// A token's object that is no text still shows its description, when it has one.
std::optional<QString> description(const QVariant& object) {
    if (object.isValid() && object.canConvert<QString>()) {
        const QString text = object.toString();
        if (!text.isEmpty()) {
            return text;
        }
    }
    return std::nullopt;
}

// Hiding takes the row out of the open list; disabling its model item also keeps the keyboard from
// landing on it.
void setRowShown(QComboBox* popup, int row, bool shown) {
    if (auto* list = qobject_cast<QListView*>(popup->view())) {
        list->setRowHidden(row, !shown);
    }
    if (auto* model = qobject_cast<QStandardItemModel*>(popup->model())) {
        if (QStandardItem* item = model->item(row)) {
            item->setEnabled(shown);
        }
    }
}

} // namespace

// Skips the first character unread, then takes at most 8 hexadecimal digits, the most a 32-bit
// number holds, stopping at the first other character. "#FF8000" gives 255, 128, 0. With 8 digits
// the masks drop the leading pair, so "#80FF8000" gives the same colour.
QColor colorFromHexString(const QString& text) {
    const QString digits = text.mid(1);
    qsizetype length = 0;
    while (length < digits.size() && length < 8 && QStringLiteral("0123456789abcdefABCDEF").contains(digits[length])) {
        ++length;
    }
    bool ok = false;
    const uint value = length > 0 ? digits.left(length).toUInt(&ok, 16) : 0;
    const uint number = ok ? value : 0;
    return QColor::fromRgb((number >> 16) & 0xFF, (number >> 8) & 0xFF, number & 0xFF);
}

BasicInfoController::BasicInfoController(QWidget* container, QObject* parent)
    : QObject(parent),
      m_nameField(new QLineEdit(container)),
      m_nameModifiedMarker(new ChangedMarker(QStringLiteral("nameModifiedMarker"), container)),
      m_iconButton(new QLabel(container)),
      m_iconModifiedMarker(new ChangedMarker(QStringLiteral("iconModifiedMarker"), container)),
      m_kindLabel(new QLabel(container)),
      m_locationField(new QLabel(container)),
      m_tagTokenField(new TokenField(container)),
      m_tagsModifiedMarker(new ChangedMarker(QStringLiteral("tagsModifiedMarker"), container)),
      m_totalSizeField(new QLabel(container)),
      m_createdField(makeDatePopup(QStringLiteral("createdField"), EditableField::created, container)),
      m_modifiedField(makeDatePopup(QStringLiteral("modifiedField"), EditableField::modified, container)),
      m_accessedField(makeDatePopup(QStringLiteral("accessedField"), EditableField::accessed, container)),
      m_createdModifiedMarker(new ChangedMarker(QStringLiteral("createdModifiedMarker"), container)),
      m_modifiedModifiedMarker(new ChangedMarker(QStringLiteral("modifiedModifiedMarker"), container)),
      m_accessedModifiedMarker(new ChangedMarker(QStringLiteral("accessedModifiedMarker"), container)) {
    m_nameField->setObjectName(QStringLiteral("nameField"));
    m_nameField->setProperty("tag", static_cast<int>(EditableField::name));
    // The field has no caption: the icon beside it says what it is to the eye.
    nameByCaption(m_nameField, tr("Name"));
    m_iconButton->setObjectName(QStringLiteral("iconButton"));
    m_iconButton->setFixedSize(iconSize, iconSize);
    m_kindLabel->setObjectName(QStringLiteral("kindLabel"));
    m_locationField->setObjectName(QStringLiteral("locationField"));
    m_locationField->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_locationField->setWordWrap(true);
    m_tagTokenField->setObjectName(QStringLiteral("tagTokenField"));
    m_tagTokenField->setDelegate(this);
    // Apply cannot write tags, so the field offers no editing that would be dropped without a word.
    m_tagTokenField->setReadOnly(true);
    m_totalSizeField->setObjectName(QStringLiteral("totalSizeField"));
    m_totalSizeField->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* form = new QFormLayout;
    auto* iconRow = new QHBoxLayout;
    iconRow->addWidget(m_iconModifiedMarker);
    iconRow->addWidget(m_iconButton);
    iconRow->addLayout(markedRow(m_nameModifiedMarker, m_nameField), 1);
    form->addRow(iconRow);
    form->addRow(tr("Kind:"), markedRow(nullptr, m_kindLabel));
    form->addRow(tr("Where:"), markedRow(nullptr, m_locationField));
    addNamedRow(form, tr("Tags:"), m_tagsModifiedMarker, m_tagTokenField);
    form->addRow(tr("Size:"), markedRow(nullptr, m_totalSizeField));
    addNamedRow(form, tr("Created:"), m_createdModifiedMarker, m_createdField);
    addNamedRow(form, tr("Modified:"), m_modifiedModifiedMarker, m_modifiedField);
    addNamedRow(form, tr("Accessed:"), m_accessedModifiedMarker, m_accessedField);
    placeSection(container, form);

    connect(m_nameField, &QLineEdit::editingFinished, this, &BasicInfoController::nameEditingFinished);
}

// Runs in the constructor's initializer list, before m_window and m_reactor exist, so it must not
// use them. The rows must be added in this order to match the index constants: 0 the date, 1 a
// separator, 2 Now, 3 the copy row, 4 a separator, 5 Set Date, 6 Adjust Date. They get their data
// in fillDatePopup; until then choosing one does nothing.
QComboBox* BasicInfoController::makeDatePopup(const QString& objectName, EditableField field, QWidget* container) {
    auto* popup = new QComboBox(container);
    popup->setObjectName(objectName);
    popup->setProperty("tag", static_cast<int>(field));
    popup->addItem(QStringLiteral("Unknown"));
    popup->insertSeparator(1);
    popup->addItem(tr("Now"));
    popup->addItem(QString());
    popup->insertSeparator(4);
    popup->addItem(tr("Set Date..."));
    // No "None": every item has an access date, and no writer removes one.
    popup->addItem(tr("Adjust Date..."));
    setRowShown(popup, copyItemIndex, false);
    // activated fires only for a choice by the user, so the setCurrentIndex calls of a redraw send
    // no change.
    connect(popup, &QComboBox::activated, this, &BasicInfoController::onDateChanged);
    ChoiceOnlyFromList::install(popup);
    return popup;
}

void BasicInfoController::update(const InfoWindowState& state) {
    const auto shown = state.shownPath();
    if (!shown) {
        return;
    }
    const Path& item = *shown;
    FileSystem& fileSystem = item.fileSystem();
    const QString nameOnDisk = InfoWindowState::nameOf(item);
    if (QWidget* window = m_window()) {
        window->setWindowTitle(nameOnDisk);
    }

    const auto pendingName = state.changes.find(EditableField::name);
    // Without a readable pending text the field falls back to the name on disk; the marker goes by
    // the entry's presence alone.
    const auto pendingNameText =
        pendingName == state.changes.end() ? std::nullopt : fieldValueAs<QString>(pendingName->second);
    m_nameField->setText(pendingNameText.value_or(nameOnDisk));
    m_nameModifiedMarker->setVisible(pendingName != state.changes.end());

    const auto finder = fileSystem.finderAttributes(item);
    const auto kind = finder ? finder->kind() : std::nullopt;
    m_kindLabel->setText(kind.value_or(localized(QStringLiteral("Unknown File Type"))));

    const QString volume =
        fileSystem.volumeName(item).value_or(localized(QStringLiteral("Unknown"), QStringLiteral("FileSystem")));
    // An item without a parent takes the root as its folder. The path brings its own slash, so
    // "Data" and "/home/docs" read "Data/home/docs".
    const Path folder = item.parent().value_or(fileSystem.rootPath());
    m_locationField->setText(volume + folder.url().path());

    m_iconButton->setPixmap(Workspace::icon(item.url().pathBytes()).pixmap(iconSize, iconSize));
    m_iconModifiedMarker->setVisible(state.changes.count(EditableField::icon) > 0);

    showDates(state, item);
    m_createdModifiedMarker->setVisible(state.changes.count(EditableField::created) > 0);
    m_modifiedModifiedMarker->setVisible(state.changes.count(EditableField::modified) > 0);
    m_accessedModifiedMarker->setVisible(state.changes.count(EditableField::accessed) > 0);

    showTotalSize(item);

    // Without Finder attributes the list stays empty, which clears the tags of the item shown
    // before.
    QVariantList tokens;
    if (finder) {
        for (const FinderTag& tag : finder->tags()) {
            tokens.append(tokenText(tag));
        }
    }
    m_tagTokenField->setObjectValue(tokens);
}

// A pending date takes the place of the one on disk. The copy rows use the same values, so a
// modification date changed but not yet applied is what the access pop-up offers to copy.
void BasicInfoController::showDates(const InfoWindowState& state, const Path& item) {
    const auto dates = Files::dates(item);
    if (!dates) {
        // The dates of the item shown before are no answer for this one.
        for (QComboBox* popup : {m_createdField, m_modifiedField, m_accessedField}) {
            popup->setItemText(dateItemIndex, QStringLiteral("Unknown"));
            popup->setItemData(dateItemIndex, QVariant());
            popup->setCurrentIndex(dateItemIndex);
            setRowShown(popup, copyItemIndex, false);
            popup->setEnabled(false);
        }
        return;
    }
    auto created = pendingValue<FileTime>(state.changes, EditableField::created);
    // The creation date stays optional, as the disk may have none; the other two have a value from
    // here on.
    if (!created) {
        created = dates->creation;
    }
    const FileTime modified =
        pendingValue<FileTime>(state.changes, EditableField::modified).value_or(dates->lastModified);
    const FileTime accessed =
        pendingValue<FileTime>(state.changes, EditableField::accessed).value_or(dates->lastAccessed);

    // Linux cannot set a creation date: the pop-up shows the date on disk and takes no choice.
    m_createdField->setEnabled(false);
    if (!created) {
        m_createdField->setItemText(dateItemIndex, QStringLiteral("No Created Date"));
        m_createdField->setItemData(dateItemIndex, QVariant());
        m_createdField->setCurrentIndex(dateItemIndex);
    } else {
        fillDatePopup(m_createdField, created, modified, QStringLiteral("Modified"));
    }
    // Enabled again because a failed reading for an earlier item may have disabled it.
    m_modifiedField->setEnabled(true);
    fillDatePopup(m_modifiedField, modified, created, QStringLiteral("Creation"));
    m_accessedField->setEnabled(true);
    fillDatePopup(m_accessedField, accessed, modified, QStringLiteral("Modified"));
}

// A row's data tells onDateChanged what to do: the copy row holds a FileTime, the action rows a
// word that must match the ones compared there.
void BasicInfoController::fillDatePopup(QComboBox* popup, const std::optional<FileTime>& date,
                                        const std::optional<FileTime>& related, const QString& relatedName) {
    popup->setItemText(dateItemIndex, date ? dateText(*date) : QStringLiteral("Unknown"));
    popup->setItemData(dateItemIndex, date ? QVariant::fromValue(*date) : QVariant());
    // Returns the pop-up to the date after an action row was chosen, which would otherwise stay
    // displayed as its value.
    popup->setCurrentIndex(dateItemIndex);
    popup->setItemData(nowItemIndex, QStringLiteral("now"));
    // Offered only when the related date exists for the item shown now.
    if (related) {
        popup->setItemText(copyItemIndex, QStringLiteral("Copy from ") + relatedName + QStringLiteral(" Date (") +
                                              dateText(*related) + QStringLiteral(")"));
        popup->setItemData(copyItemIndex, QVariant::fromValue(*related));
    } else {
        popup->setItemText(copyItemIndex, QString());
        popup->setItemData(copyItemIndex, QVariant());
    }
    setRowShown(popup, copyItemIndex, related.has_value());
    popup->setItemData(setItemIndex, QStringLiteral("set"));
    popup->setItemData(adjustItemIndex, QStringLiteral("adjust"));
}

// Shows a known size at once; otherwise shows the waiting text and runs at most one background job
// per item at a time. m_sizesInProgress is touched on the main thread only, so it needs no lock.
void BasicInfoController::showTotalSize(const Path& item) {
    FileSizeFormatter formatter;
    if (const auto known = knownSizes().value(item)) {
        m_totalSizeField->setText(formatter.string(QVariant::fromValue(*known)).value_or(QString()));
        return;
    }
    m_totalSizeField->setText(localized(QStringLiteral("Calculating...")));
    // A redraw while the item's walk runs (any edit) waits for that walk rather than starting another.
    const QByteArray walked = item.url().pathBytes();
    // insert reports false when the path is already in the set. If the user goes from A to B and
    // back during A's walk, no second job starts, and the first one fills the label when it ends.
    if (!m_sizesInProgress.insert(walked).second) {
        return;
    }
    // The section may be destroyed while the job runs, so the pointer is tested once back on the
    // main thread; the job itself uses just the item.
    const QPointer<BasicInfoController> section(this);
    Concurrency::runInBackground([section, item, walked] {
        const auto basic = item.fileSystem().basicAttributes(item);
        // Unreadable attributes give FileSize::Unknown, which is stored below like a size, so the
        // reading is not repeated while that entry lasts.
        const FileSize size = basic ? basic->totalSize() : FileSize::Unknown;
        Concurrency::runOnMainThread([section, item, walked, size] {
            if (!section) {
                return;
            }
            // Erased before the checks below: an early return that left the path in the set would
            // keep later redraws of this item on "Calculating...".
            section->m_sizesInProgress.erase(walked);
            if (!section->m_reactor) {
                return;
            }
            const auto shown = section->m_reactor->currentState().shownPath();
            // The label belongs to another item if the user has moved on. The result is then
            // dropped and not stored, so coming back starts a new job.
            if (!shown || !(shown->url() == item.url())) {
                return;
            }
            knownSizes().setValue(item, size);
            section->m_totalSizeField->setText(
                FileSizeFormatter().string(QVariant::fromValue(size)).value_or(QString()));
        });
    });
}

// The text goes out as it stands, without trimming it or comparing it with the name on disk.
void BasicInfoController::nameEditingFinished() {
    const auto field = editableFieldFromTag(m_nameField->property("tag").toInt());
    if (!field || !m_reactor) {
        return;
    }
    m_reactor->send(FieldUpdated(*field, FieldValue(m_nameField->text())));
}

// Serves all three date pop-ups: sender() gives the pop-up and its tag the field, so a call from
// outside a signal does nothing. Rows without data, such as an empty copy row, are ignored.
void BasicInfoController::onDateChanged(int index) {
    auto* popup = qobject_cast<QComboBox*>(sender());
    if (!popup) {
        return;
    }
    if (index == dateItemIndex) {
        m_log.debug(QStringLiteral("skipping selection of current value"));
        return;
    }
    const auto field = editableFieldFromTag(popup->property("tag").toInt());
    const QVariant represented = popup->itemData(index);
    if (!field || !represented.isValid() || !m_reactor) {
        return;
    }
    if (represented.metaType() == QMetaType::fromType<FileTime>()) {
        m_reactor->send(FieldUpdated(*field, represented));
        return;
    }
    const QString action = represented.toString();
    if (action == QStringLiteral("now")) {
        m_reactor->send(
            FieldUpdated(*field, QVariant::fromValue(FileTime::fromDateTime(QDateTime::currentDateTime()))));
    } else if (action == QStringLiteral("set")) {
        // No date is sent from here for set or adjust; UpdateDate gets the field, and its flag
        // tells the two apart.
        m_reactor->run(UpdateDate{*field, false});
    } else if (action == QStringLiteral("adjust")) {
        m_reactor->run(UpdateDate{*field, true});
    }
}

// Matches by prefix and case: "Re" finds "Red" and "re" does not. An empty text matches every
// label.
QStringList BasicInfoController::completions(const QString& substring, int /*tokenIndex*/) {
    QStringList names;
    for (const FinderTag& tag : finderLabels(false)) {
        if (tag.name().startsWith(substring, Qt::CaseSensitive)) {
            names.append(tag.name());
        }
    }
    return names;
}

// A text token shows what stands before the bar, and has no display string when nothing does.
// Values of other types show their text form, so the number 42 reads "42".
std::optional<QString> BasicInfoController::displayString(const QVariant& representedObject) {
    if (representedObject.metaType() == QMetaType::fromType<QString>()) {
        const QString name = tokenName(representedObject.toString());
        return name.isEmpty() ? std::nullopt : std::optional(name);
    }
    return description(representedObject);
}

std::optional<QString> BasicInfoController::editingString(const QVariant& representedObject) {
    return displayString(representedObject);
}

// The reverse of editingString: looks the name up among the labels to get its colour back. The
// match is exact, and a name that is no label gives no object.
std::optional<QVariant> BasicInfoController::representedObject(const QString& editingString) {
    for (const FinderTag& tag : finderLabels(false)) {
        if (tag.name() == editingString) {
            return QVariant(tokenText(tag));
        }
    }
    return std::nullopt;
}

std::optional<TokenCell> BasicInfoController::attachmentCell(const QVariant& representedObject) {
    m_log.debug(QStringLiteral("getting custom text attachment cell. representedObject") +
                description(representedObject).value_or(QString()));
    if (representedObject.metaType() == QMetaType::fromType<QString>()) {
        const QString text = representedObject.toString();
        const QString name = tokenName(text);
        if (name.isEmpty()) {
            return std::nullopt;
        }
        TokenCell cell{name, std::nullopt, std::nullopt};
        const qsizetype bar = text.indexOf(QLatin1Char('|'));
        // In "Work|" the bar is at 4 and the size is 5, so the cell stays without colours. Without
        // this check colorFromHexString would turn the empty text into black.
        if (bar >= 0 && bar + 1 < text.size()) {
            const QColor color = colorFromHexString(text.mid(bar + 1));
            cell.fillColor = color;
            cell.strokeColor = color;
        }
        return cell;
    }
    if (const auto text = description(representedObject)) {
        return TokenCell{*text, std::nullopt, std::nullopt};
    }
    return std::nullopt;
}

} // namespace tarrowin
