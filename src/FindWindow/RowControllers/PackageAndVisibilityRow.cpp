#include "FindWindow/RowControllers/PackageAndVisibilityRow.h"

#include "FindWindow/FindWindowEvents.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>

namespace tarrowin {

PackageAndVisibilityRow::PackageAndVisibilityRow(const Controls& controls, QObject* parent)
    : QObject(parent), m_controls(controls) {
    // The controls' changes of state, not their clicks, reach the row, so that a screen reader's toggle acts as
    // a click does; the row's own changes to them are made with their signals blocked.
    connect(m_controls.visibilityEnabledCheckbox, &QCheckBox::toggled, this,
            [this] { onVisibilityFieldsChanged(m_controls.visibilityEnabledCheckbox); });
    connect(m_controls.visibilityPopup, &QComboBox::currentIndexChanged, this,
            [this] { onVisibilityFieldsChanged(m_controls.visibilityPopup); });
    connect(m_controls.packageEnabledCheckbox, &QCheckBox::toggled, this, [this] { onPackageFieldChanged(); });
}

void PackageAndVisibilityRow::onVisibilityFieldsChanged(QObject* sender) {
    if (sender != m_controls.visibilityEnabledCheckbox) {
        const QSignalBlocker quiet(m_controls.visibilityEnabledCheckbox);
        m_controls.visibilityEnabledCheckbox->setChecked(true);
    }
    const bool enabled = m_controls.visibilityEnabledCheckbox->isChecked();
    const bool invisible = m_controls.visibilityPopup->currentIndex() == 0;
    if (m_reactor) {
        m_reactor->send(VisibiltyCriterionUpdated(enabled, invisible));
    }
}

void PackageAndVisibilityRow::onPackageFieldChanged() {
    if (m_reactor) {
        m_reactor->send(PackageCriterionUpdated(m_controls.packageEnabledCheckbox->isChecked()));
    }
}

} // namespace tarrowin
