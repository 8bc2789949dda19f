#pragma once

#include "InfoWindow/InfoWindowState.h"

#include <QObject>

#include <memory>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace tarrowin {

class ChangedMarker;

// The Info window's classic Finder attributes of the shown item: type and creator codes, version, fork sizes,
// the alias, package, lock and stationery flags, the Finder comment and the backup date. The flags show what is
// on disk: no writer takes them. The copy-code menu takes codes from another item. A regular file that still carries
// an attached comment in its resource fork, and has no Finder comment, gets that text as its Finder comment.
class FinderAttributesController : public QObject {
    Q_OBJECT

public:
    // Builds the section's controls into the container.
    explicit FinderAttributesController(QWidget* container, QObject* parent = nullptr);

    // The window's store; held weakly.
    void setReactor(const std::shared_ptr<InfoWindowStore>& reactor) { m_reactor = reactor; }

    void update(const InfoWindowState& state);

public slots:
    void copyFileType();
    void copyCreator();
    void copyCreatorAndFileType();

private:
    void showForkFacts(bool shown);
    void showNothing();

    QLabel* m_versionLabel;
    QLabel* m_versionField;
    QLabel* m_commentsField;
    QLabel* m_creatorCodeLabel;
    QComboBox* m_creatorCodeField;
    QLabel* m_typeCodeLabel;
    QComboBox* m_typeCodeField;
    QPushButton* m_copyCodesButton;
    ChangedMarker* m_commentsMarker;
    ChangedMarker* m_creatorCodeChangedMarker;
    ChangedMarker* m_typeCodeChangedMarker;
    QCheckBox* m_stationaryCheckbox;
    ChangedMarker* m_stationaryMarker;
    QCheckBox* m_aliasCheckbox;
    QCheckBox* m_packageCheckbox;
    QCheckBox* m_nameLockedCheckbox;
    QCheckBox* m_lockedCheckbox;
    ChangedMarker* m_nameLockedMarker;
    ChangedMarker* m_lockedMarker;
    QLabel* m_dataForkSizeLabel;
    QLabel* m_dataForkSizeField;
    QLabel* m_resourceForkSizeLabel;
    QLabel* m_resourceForkSizeField;
    QLabel* m_backupLabel;
    QComboBox* m_backupDatePopup;
    QFormLayout* m_form = nullptr;
    std::weak_ptr<InfoWindowStore> m_reactor;
};

} // namespace tarrowin
