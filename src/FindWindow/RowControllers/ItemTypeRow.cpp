/*
 * Turns the item-kind and package controls into criterion events for the window's store. The
 * loaded event leads to populatePopups, which has the kind pop-up filled from the kindItems table
 * in a main-thread task. Each filled item carries its position in that table, and
 * itemTypeCriterionChanged uses the position to find the kind to send. Until a kind is chosen that
 * method sends nothing, while the package controls send their state on each change. Events go out
 * only once setReactor has supplied a store.
 */
#include "FindWindow/RowControllers/ItemTypeRow.h"

#include "Components/Concurrency.h"
#include "FindWindow/FindWindowEvents.h"
#include "Utilities/Localizable.h"
#include "Shell/WindowEvents.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QPointer>

namespace tarrowin {

namespace {

// addItem stores its user data under this role, so reading with another role would find no
// position.
constexpr int kindRole = Qt::UserRole;

} // namespace

// Positions in this table are the pop-up's item data: 0 stands for "Is a file", 3 for "Is
// stationery".
const std::vector<ItemTypeRow::KindItem>& ItemTypeRow::kindItems() {
    static const std::vector<KindItem> items{
        {"Is a file", TypeDescriptor::file(FileKind::normal, false)},
        {"Is a folder", TypeDescriptor::directory()},
        {nullptr, std::nullopt},
        {"Is stationery", TypeDescriptor::file(FileKind::stationery, false)},
        {"Is an alias", TypeDescriptor::file(FileKind::alias, false)},
        {"Is a symbolic link", TypeDescriptor::file(FileKind::symlink, false)},
        {nullptr, std::nullopt},
        {"Is not stationery", TypeDescriptor::file(FileKind::stationery, true)},
        {"Is not an alias", TypeDescriptor::file(FileKind::alias, true)},
        {"Is not a symbolic link", TypeDescriptor::file(FileKind::symlink, true)},
    };
    return items;
}

ItemTypeRow::ItemTypeRow(const Controls& controls, QObject* parent) : QObject(parent), m_controls(controls) {
    // The controls' changes of state, not their clicks, reach the row, so that a screen reader's toggle acts as
    // a click does; the row's own changes to them are made with their signals blocked.
    connect(m_controls.itemTypeEnabledCheckbox, &QCheckBox::toggled, this,
            [this] { itemTypeCriterionChanged(m_controls.itemTypeEnabledCheckbox); });
    connect(m_controls.itemTypePopup, &QComboBox::currentIndexChanged, this,
            [this] { itemTypeCriterionChanged(m_controls.itemTypePopup); });
    connect(m_controls.packageRequirementEnabledCheckbox, &QCheckBox::toggled, this,
            [this] { packageRequirementCriterionChanged(m_controls.packageRequirementEnabledCheckbox); });
    connect(m_controls.packageRequirementPopup, &QComboBox::currentIndexChanged, this,
            [this] { packageRequirementCriterionChanged(m_controls.packageRequirementPopup); });
}

void ItemTypeRow::process(const Event& event, const FindWindowState&) {
    if (eventAs<WindowEvents::Loaded>(event)) {
        populatePopups();
    }
}

void ItemTypeRow::populatePopups() {
    // The task may run after the row is destroyed; the pointer is then null and the filling is
    // skipped.
    QPointer<ItemTypeRow> guard(this);
    Concurrency::runOnMainThread([guard] {
        if (guard) {
            guard->fillKindPopup();
        }
    });
}

void ItemTypeRow::fillKindPopup() {
    QComboBox* popup = m_controls.itemTypePopup;
    if (!popup) {
        return;
    }
    // Clearing, adding the first item and resetting the index can each change the current index,
    // which would otherwise reach itemTypeCriterionChanged.
    const QSignalBlocker quiet(popup);
    popup->clear();
    const auto& items = kindItems();
    for (size_t position = 0; position < items.size(); ++position) {
        if (!items[position].kind) {
            popup->insertSeparator(popup->count());
            continue;
        }
        popup->addItem(localized(QString::fromLatin1(items[position].title), QStringLiteral("ItemTypeRow")),
                       qulonglong(position));
    }
    // No kind is chosen until the user chooses one.
    popup->setPlaceholderText(localized(QStringLiteral("Choose a kind"), QStringLiteral("ItemTypeRow")));
    // Adding the first item to an empty combo box selects it, so that choice is taken back at the
    // end.
    popup->setCurrentIndex(-1);
}

void ItemTypeRow::itemTypeCriterionChanged(QObject* sender) {
    const QVariant position = m_controls.itemTypePopup->currentData(kindRole);
    // With no kind chosen the data is invalid, so ticking the box alone sends nothing.
    if (!position.isValid() || position.toULongLong() >= kindItems().size()) {
        return;
    }
    const auto& kind = kindItems().at(position.toULongLong()).kind;
    if (!kind) {
        return;
    }
    // Choosing a kind ticks the box with its signals blocked, so that one event goes out instead
    // of two.
    if (sender != m_controls.itemTypeEnabledCheckbox) {
        const QSignalBlocker quiet(m_controls.itemTypeEnabledCheckbox);
        m_controls.itemTypeEnabledCheckbox->setChecked(true);
    }
    if (m_reactor) {
        m_reactor->send(FileKindCriterionUpdate(m_controls.itemTypeEnabledCheckbox->isChecked(), *kind));
    }
}

// A change in the pop-up does not tick the box here: a choice made with the box off goes out as
// disabled.
void ItemTypeRow::packageRequirementCriterionChanged(QObject*) {
    const bool enabled = m_controls.packageRequirementEnabledCheckbox->isChecked();
    const bool requirePackages = m_controls.packageRequirementPopup->currentIndex() == 0;
    if (m_reactor) {
        m_reactor->send(PackageRequirementCriterionUpdated(enabled, requirePackages));
    }
}

} // namespace tarrowin
