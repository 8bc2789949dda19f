#pragma once

#include "Components/StateStore.h"
#include "FindWindow/FindWindowState.h"
#include "FindWindow/Search/TypeDescriptor.h"

#include <QObject>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;

namespace tarrowin {

// The Find window's item-kind criterion (a kind such as "Is a folder" or "Is not an alias") and its
// package requirement (must or must not be a package). Fills its kind pop-up when the window has loaded.
class ItemTypeRow : public QObject, public Middleware<FindWindowState> {
    Q_OBJECT
public:
    struct Controls {
        QCheckBox* itemTypeEnabledCheckbox = nullptr;
        QComboBox* itemTypePopup = nullptr;
        QCheckBox* packageRequirementEnabledCheckbox = nullptr;
        // Index 0: items must be packages; any other: they must not.
        QComboBox* packageRequirementPopup = nullptr;
    };

    explicit ItemTypeRow(const Controls& controls, QObject* parent = nullptr);

    void setReactor(std::shared_ptr<FindWindowStore> reactor) { m_reactor = std::move(reactor); }

    void process(const Event& event, const FindWindowState& state) override;

    // Schedules the filling of the kind pop-up on the main thread.
    void populatePopups();

    // The kind pop-up's entries in order: the title (a key of the "ItemTypeRow" table) and the kind, nothing for
    // a separator.
    struct KindItem {
        const char* title;
        std::optional<TypeDescriptor> kind;
    };
    static const std::vector<KindItem>& kindItems();

public slots:
    void itemTypeCriterionChanged(QObject* sender);
    void packageRequirementCriterionChanged(QObject* sender);

private:
    void fillKindPopup();

    Controls m_controls;
    std::shared_ptr<FindWindowStore> m_reactor;
};

} // namespace tarrowin
