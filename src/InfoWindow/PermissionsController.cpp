/*
 * Shows the owner, group and access rights of the window's shown item in five pop-ups, each with a
 * marker for a pending change. The constructor builds the widgets and fills the access pop-ups
 * once; update then reads the rights from disk and refreshes everything, with owner and group
 * taking a pending value from the state where there is one. If the rights can't be read, clear
 * empties the display instead. The pop-ups are disabled on both paths, so they inform but take no
 * input.
 */
#include "InfoWindow/PermissionsController.h"

#include "InfoWindow/ChangedMarker.h"
#include "InfoWindow/InfoWindowEvents.h"
#include "InfoWindow/SectionHelpers.h"
#include "Models/FilePermissions.h"
#include "Utilities/FileSystem.h"
#include "Utilities/PosixFileAttributeView.h"
#include "Utilities/SystemInfo.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QWidget>

#include <algorithm>

namespace tarrowin {

namespace {

// The read and write bits of one class of user, so that the same code can serve owner, group and
// everyone.
struct AccessClass {
    FilePermissions read;
    FilePermissions write;
};

constexpr AccessClass ownerClass{FilePermissions::ownerRead, FilePermissions::ownerWrite};
constexpr AccessClass groupClass{FilePermissions::groupRead, FilePermissions::groupWrite};
constexpr AccessClass globalClass{FilePermissions::globalRead, FilePermissions::globalWrite};

// Fills an empty pop-up with three rows whose tag equals the number of rights granted: 0 for none,
// 1 for read, 2 for read and write. bitsSet yields the same numbers, so the two must change
// together. Each row also carries the raw permission bits as its user data.
void fillAccessPopup(QComboBox* popup, AccessClass access) {
    const FilePermissions represented[] = {FilePermissions::none, access.read, {access.read, access.write}};
    const QString titles[] = {PermissionsController::tr("No Access"), PermissionsController::tr("Read only"),
                              PermissionsController::tr("Read & Write")};
    for (int tag = 0; tag < 3; ++tag) {
        popup->addItem(titles[tag], QVariant::fromValue(represented[tag].rawValue()));
        popup->setItemData(tag, tag, PermissionsController::tagRole);
    }
}

// Read only and write only both count one.
int bitsSet(FilePermissions permissions, AccessClass access) {
    return (permissions.contains(access.read) ? 1 : 0) + (permissions.contains(access.write) ? 1 : 0);
}

void selectTag(QComboBox* popup, int tag) {
    // Looks the row up by its tag rather than using the tag as an index; a tag that is not found
    // gives -1 and leaves the pop-up without a selection.
    popup->setCurrentIndex(popup->findData(tag, PermissionsController::tagRole));
}

} // namespace

PermissionsController::PermissionsController(QWidget* container, QObject* parent)
    : QObject(parent),
      m_ownerPopup(new QComboBox(container)),
      m_groupPopup(new QComboBox(container)),
      m_ownerPermissionsPopup(new QComboBox(container)),
      m_groupPermissionsPopup(new QComboBox(container)),
      m_globalPermissionsPopup(new QComboBox(container)),
      m_ownerChangedMarker(new ChangedMarker(QStringLiteral("ownerChangedMarker"), container)),
      m_groupChangedMarker(new ChangedMarker(QStringLiteral("groupChangedMarker"), container)),
      m_ownerPermissionsChangedMarker(new ChangedMarker(QStringLiteral("ownerPermissionsChangedMarker"), container)),
      m_groupPermissionsChangedMarker(new ChangedMarker(QStringLiteral("groupPermissionsChangedMarker"), container)),
      m_globalPermissionsChangedMarker(new ChangedMarker(QStringLiteral("globalPermissionsChangedMarker"), container)) {
    m_ownerPopup->setObjectName(QStringLiteral("ownerPopup"));
    m_groupPopup->setObjectName(QStringLiteral("groupPopup"));
    m_ownerPermissionsPopup->setObjectName(QStringLiteral("ownerPermissionsPopup"));
    m_groupPermissionsPopup->setObjectName(QStringLiteral("groupPermissionsPopup"));
    m_globalPermissionsPopup->setObjectName(QStringLiteral("globalPermissionsPopup"));
    // Filled here once and not again in update, so clear may only deselect these pop-ups, not
    // empty them.
    fillAccessPopup(m_ownerPermissionsPopup, ownerClass);
    fillAccessPopup(m_groupPermissionsPopup, groupClass);
    fillAccessPopup(m_globalPermissionsPopup, globalClass);

    auto* form = new QFormLayout;
    addNamedRow(form, tr("Owner:"), m_ownerChangedMarker, m_ownerPopup);
    addNamedRow(form, tr("Group:"), m_groupChangedMarker, m_groupPopup);
    addNamedRow(form, tr("Owner access:"), m_ownerPermissionsChangedMarker, m_ownerPermissionsPopup);
    addNamedRow(form, tr("Group access:"), m_groupPermissionsChangedMarker, m_groupPermissionsPopup);
    addNamedRow(form, tr("Everyone:"), m_globalPermissionsChangedMarker, m_globalPermissionsPopup);
    placeSection(container, form);
}

void PermissionsController::update(const InfoWindowState& state) {
    const auto shown = state.shownPath();
    if (!shown) {
        return;
    }
    // Read anew on each update, so changes made outside the window show up at the next one.
    const auto posix = shown->fileSystem().posixAttributes(*shown);
    if (!posix) {
        clear();
        return;
    }
    const QString ownerOnDisk = posix->owner();
    // A pending owner takes precedence over the one on disk, which is still needed below for the
    // list and the marker.
    const QString ownerShown = pendingValue<QString>(state.changes, EditableField::owner).value_or(ownerOnDisk);
    {
        // Emptying and refilling a combo box changes its current index several times. The blocker
        // keeps those steps from being reported as choices by the user, and its scope ends once
        // the final row is set.
        const QSignalBlocker blocker(m_ownerPopup);
        m_ownerPopup->clear();
        // The item's own owner comes first, then root, then the other users, with separators
        // between. For an item of alice and the users alice, bob and root, the rows are alice,
        // root, bob.
        m_ownerPopup->addItem(ownerOnDisk);
        m_ownerPopup->insertSeparator(m_ownerPopup->count());
        m_ownerPopup->addItem(QStringLiteral("root"));
        m_ownerPopup->insertSeparator(m_ownerPopup->count());
        // If the users can't be listed, the pop-up still offers the owner on disk and root.
        for (const QString& user : SystemInfo::allUsers().value_or(QStringList())) {
            if (user != ownerOnDisk && user != QStringLiteral("root")) {
                m_ownerPopup->addItem(user);
            }
        }
        // The match is exact and by case, so a user whose name merely contains the text is not
        // picked. A name not in the list gives -1 and an empty selection.
        m_ownerPopup->setCurrentIndex(m_ownerPopup->findText(ownerShown, Qt::MatchExactly | Qt::MatchCaseSensitive));
        m_ownerPopup->setEnabled(false);
    }
    // Compares with the disk as read just now, not with the moment of the edit: if the file has
    // meanwhile taken the pending owner, the marker goes away.
    m_ownerChangedMarker->setVisible(ownerShown != ownerOnDisk);

    const QString groupOnDisk = posix->group();
    const QString groupShown = pendingValue<QString>(state.changes, EditableField::group).value_or(groupOnDisk);
    {
        const QSignalBlocker blocker(m_groupPopup);
        QStringList groups = SystemInfo::allGroups().value_or(QStringList());
        // The list leaves out service groups and may lack the item's own: the pop-up always offers it.
        if (!groups.contains(groupOnDisk)) {
            groups.append(groupOnDisk);
        }
        // A plain comparison of character codes, so the order does not depend on the locale and
        // capitals come before small letters. Sorting follows the append, so that the item's own
        // group lands in its proper place.
        std::sort(groups.begin(), groups.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
        m_groupPopup->clear();
        m_groupPopup->addItems(groups);
        // A pending group that is not in the list leaves the pop-up with no selection, as for the
        // owner.
        m_groupPopup->setCurrentIndex(m_groupPopup->findText(groupShown, Qt::MatchExactly | Qt::MatchCaseSensitive));
        m_groupPopup->setEnabled(false);
    }
    m_groupChangedMarker->setVisible(groupShown != groupOnDisk);

    // The access pop-ups show only what is on disk, so their markers have nothing to report.
    for (ChangedMarker* marker :
         {m_ownerPermissionsChangedMarker, m_groupPermissionsChangedMarker, m_globalPermissionsChangedMarker}) {
        marker->hide();
    }
    const FilePermissions permissions = posix->permissions();
    const std::pair<QComboBox*, AccessClass> accessPopups[] = {{m_ownerPermissionsPopup, ownerClass},
                                                               {m_groupPermissionsPopup, groupClass},
                                                               {m_globalPermissionsPopup, globalClass}};
    for (const auto& [popup, access] : accessPopups) {
        const QSignalBlocker blocker(popup);
        // The access pop-ups only show the permissions on disk: a choice would be neither kept nor applied, so
        // they are not offered.
        popup->setEnabled(false);
        // For mode 0640 the owner has read and write, giving tag 2 (Read & Write), the group has
        // read, giving 1 (Read only), and everyone has neither, giving 0 (No Access).
        selectTag(popup, bitsSet(permissions, access));
    }
}

// An item that can no longer be read shows nothing rather than what the item before it had.
void PermissionsController::clear() {
    // These two lists are rebuilt by each successful update, so they can be emptied completely.
    for (QComboBox* popup : {m_ownerPopup, m_groupPopup}) {
        const QSignalBlocker blocker(popup);
        popup->clear();
        popup->setEnabled(false);
    }
    for (QComboBox* popup : {m_ownerPermissionsPopup, m_groupPermissionsPopup, m_globalPermissionsPopup}) {
        const QSignalBlocker blocker(popup);
        // Only the selection is removed. The three rows come from the constructor, and without
        // them a later selectTag would find nothing.
        popup->setCurrentIndex(-1);
        popup->setEnabled(false);
    }
    // With no rights on disk to compare with, no field can be marked as changed.
    for (ChangedMarker* marker : {m_ownerChangedMarker, m_groupChangedMarker, m_ownerPermissionsChangedMarker,
                                  m_groupPermissionsChangedMarker, m_globalPermissionsChangedMarker}) {
        marker->hide();
    }
}

} // namespace tarrowin
