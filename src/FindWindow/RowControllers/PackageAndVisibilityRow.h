#pragma once

#include "Components/StateStore.h"
#include "FindWindow/FindWindowState.h"

#include <QObject>

#include <memory>

class QCheckBox;
class QComboBox;

namespace tarrowin {

// The Find window's visibility criterion (invisible or visible items) and the option to look inside packages.
class PackageAndVisibilityRow : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QCheckBox* visibilityEnabledCheckbox = nullptr;
        QCheckBox* packageEnabledCheckbox = nullptr;
        // Index 0: invisible items; any other: visible items.
        QComboBox* visibilityPopup = nullptr;
    };

    explicit PackageAndVisibilityRow(const Controls& controls, QObject* parent = nullptr);

    void setReactor(std::shared_ptr<FindWindowStore> reactor) { m_reactor = std::move(reactor); }

public slots:
    void onVisibilityFieldsChanged(QObject* sender);
    void onPackageFieldChanged();

private:
    Controls m_controls;
    std::shared_ptr<FindWindowStore> m_reactor;
};

} // namespace tarrowin
