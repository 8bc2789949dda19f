#pragma once

#include "Components/Logger.h"
#include "Components/TokenFieldDelegate.h"
#include "InfoWindow/InfoWindowState.h"

#include <QColor>
#include <QObject>

#include <QByteArray>

#include <functional>
#include <memory>
#include <set>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace tarrowin {

class ChangedMarker;
class TokenField;
struct FileTime;

// An opaque colour from a text of the form "#RRGGBB"; black when no hexadecimal digits follow the "#".
QColor colorFromHexString(const QString& text);

// The top section of the Info window: name, icon, kind, location, Finder tags, total size and the three dates
// of the shown item. The end of editing the name and a choice in the modification or access date pop-up become
// pending changes; the set and adjust choices open a date sheet. The creation date only shows. The total size is
// computed in the background and kept in the known sizes for two minutes.
class BasicInfoController : public QObject, public TokenFieldDelegate {
    Q_OBJECT

public:
    // The represented objects of the date pop-ups' action items.
    static constexpr int dateItemIndex = 0;
    static constexpr int nowItemIndex = 2;
    static constexpr int copyItemIndex = 3;
    static constexpr int setItemIndex = 5;
    static constexpr int adjustItemIndex = 6;

    // Builds the section's controls into the container.
    explicit BasicInfoController(QWidget* container, QObject* parent = nullptr);

    // How the section reaches its window, for the title.
    void setWindow(std::function<QWidget*()> window) { m_window = std::move(window); }
    void setReactor(std::shared_ptr<InfoWindowStore> reactor) { m_reactor = std::move(reactor); }

    void update(const InfoWindowState& state);

    // The field of the item's name, where the window's focus starts.
    QLineEdit* nameField() const { return m_nameField; }

    // Token texts are the tag's name, "|" and its colour's hex text (nothing after "|" without a colour).
    QStringList completions(const QString& substring, int tokenIndex) override;
    std::optional<QString> displayString(const QVariant& representedObject) override;
    std::optional<QString> editingString(const QVariant& representedObject) override;
    std::optional<QVariant> representedObject(const QString& editingString) override;
    std::optional<TokenCell> attachmentCell(const QVariant& representedObject) override;

public slots:
    void onDateChanged(int index);
    void nameEditingFinished();

private:
    QComboBox* makeDatePopup(const QString& objectName, EditableField field, QWidget* container);
    void showDates(const InfoWindowState& state, const Path& item);
    void fillDatePopup(QComboBox* popup, const std::optional<FileTime>& date, const std::optional<FileTime>& related,
                       const QString& relatedName);
    void showTotalSize(const Path& item);
    void sendDate(EditableField field, const QVariant& value);

    Logger m_log{QStringLiteral("BasicInfoController")};
    QLineEdit* m_nameField;
    ChangedMarker* m_nameModifiedMarker;
    QLabel* m_iconButton;
    ChangedMarker* m_iconModifiedMarker;
    QLabel* m_kindLabel;
    QLabel* m_locationField;
    TokenField* m_tagTokenField;
    ChangedMarker* m_tagsModifiedMarker;
    QLabel* m_totalSizeField;
    QComboBox* m_createdField;
    QComboBox* m_modifiedField;
    QComboBox* m_accessedField;
    ChangedMarker* m_createdModifiedMarker;
    ChangedMarker* m_modifiedModifiedMarker;
    ChangedMarker* m_accessedModifiedMarker;
    std::function<QWidget*()> m_window = [] { return static_cast<QWidget*>(nullptr); };
    std::shared_ptr<InfoWindowStore> m_reactor;
    // The items whose total size is being computed, by their path bytes.
    std::set<QByteArray> m_sizesInProgress;
};

} // namespace tarrowin
