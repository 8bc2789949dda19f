#include "FindWindow/RowControllers/PackageAndVisibilityRow.h"

#include "FindWindow/FindWindowEvents.h"

#include <QCheckBox>
#include <QComboBox>

namespace tarrowin {

PackageAndVisibilityRow::PackageAndVisibilityRow(const Controls& controls, QObject* parent)
    : QObject(parent), m_controls(controls)
{
    // Only what the user does reaches the row: changes made in code fire none of these.
    connect(m_controls.visibilityEnabledCheckbox, &QCheckBox::clicked, this,
            [this] { onVisibilityFieldsChanged(m_controls.visibilityEnabledCheckbox); });
    connect(m_controls.visibilityPopup, &QComboBox::activated, this,
            [this] { onVisibilityFieldsChanged(m_controls.visibilityPopup); });
    connect(m_controls.packageEnabledCheckbox, &QCheckBox::clicked, this, [this] { onPackageFieldChanged(); });
}

void PackageAndVisibilityRow::onVisibilityFieldsChanged(QObject* sender)
{
    if (sender != m_controls.visibilityEnabledCheckbox) {
        m_controls.visibilityEnabledCheckbox->setChecked(true);
    }
    const bool enabled = m_controls.visibilityEnabledCheckbox->isChecked();
    const bool invisible = m_controls.visibilityPopup->currentIndex() == 0;
    if (m_reactor) {
        m_reactor->send(VisibiltyCriterionUpdated(enabled, invisible));
    }
}

void PackageAndVisibilityRow::onPackageFieldChanged()
{
    if (m_reactor) {
        m_reactor->send(PackageCriterionUpdated(m_controls.packageEnabledCheckbox->isChecked()));
    }
}

} // namespace tarrowin
