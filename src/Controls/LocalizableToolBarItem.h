#pragma once

#include <QAction>
#include <QString>

#include <optional>

namespace tarrowin {

// A toolbar item that translates its label (the action's text), palette label (its icon text) and tool tip once
// its interface has loaded, each from its own key or from the text it was loaded with, in `table`, else in the
// item's own table "LocalizableToolBarItem".
class LocalizableToolBarItem : public QAction {
    Q_OBJECT
    Q_PROPERTY(QString table READ tableText WRITE setTableText)
    Q_PROPERTY(QString labelKey READ labelKeyText WRITE setLabelKeyText)
    Q_PROPERTY(QString paletteLabelKey READ paletteLabelKeyText WRITE setPaletteLabelKeyText)
    Q_PROPERTY(QString toolTipKey READ toolTipKeyText WRITE setToolTipKeyText)
public:
    explicit LocalizableToolBarItem(QObject* parent = nullptr);
    LocalizableToolBarItem(const QString& label, QObject* parent);

    void setTable(std::optional<QString> table);
    void setLabelKey(std::optional<QString> key);
    void setPaletteLabelKey(std::optional<QString> key);
    void setToolTipKey(std::optional<QString> key);
    const std::optional<QString>& table() const { return m_table; }

    // The tool tip the item was given, absent when it has none (the toolkit otherwise shows the label).
    std::optional<QString> explicitToolTip() const;

    // The interface has loaded: records the three texts and translates them.
    void awakeFromNib();

private:
    QString tableText() const { return m_table.value_or(QString()); }
    void setTableText(const QString& text);
    QString labelKeyText() const { return m_labelKey.value_or(QString()); }
    void setLabelKeyText(const QString& text);
    QString paletteLabelKeyText() const { return m_paletteLabelKey.value_or(QString()); }
    void setPaletteLabelKeyText(const QString& text);
    QString toolTipKeyText() const { return m_toolTipKey.value_or(QString()); }
    void setToolTipKeyText(const QString& text);

    QString lookUp(const QString& text) const;
    void localizeValues();

    std::optional<QString> m_originalLabel;
    std::optional<QString> m_originalPaletteLabel;
    std::optional<QString> m_originalToolTip;
    std::optional<QString> m_table;
    std::optional<QString> m_labelKey;
    std::optional<QString> m_paletteLabelKey;
    std::optional<QString> m_toolTipKey;
};

} // namespace tarrowin
