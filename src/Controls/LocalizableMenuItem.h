#pragma once

#include <QAction>
#include <QString>

#include <optional>

namespace tarrowin {

// A menu item that translates its own title once its interface has loaded: the title (or `key`) is looked up in
// `table`, else in the item's own table "LocalizableMenuItem". An item made in code keeps its title until then.
class LocalizableMenuItem : public QAction {
    Q_OBJECT
    Q_PROPERTY(QString table READ tableText WRITE setTableText)
    Q_PROPERTY(QString key READ keyText WRITE setKeyText)
public:
    explicit LocalizableMenuItem(QObject* parent = nullptr);
    LocalizableMenuItem(const QString& title, QObject* parent);

    const std::optional<QString>& table() const { return m_table; }
    void setTable(std::optional<QString> table);
    const std::optional<QString>& key() const { return m_key; }
    void setKey(std::optional<QString> key);

    // The interface has loaded: records the title and translates it.
    void awakeFromNib();

    // A title translated as an item without a table or key translates it.
    static QString translated(const QString& title);

private:
    // Property forms for interface files, where a null text stands for absent.
    QString tableText() const { return m_table.value_or(QString()); }
    void setTableText(const QString& table);
    QString keyText() const { return m_key.value_or(QString()); }
    void setKeyText(const QString& key);

    void localize();

    std::optional<QString> m_originalTitle;
    std::optional<QString> m_table;
    std::optional<QString> m_key;
};

} // namespace tarrowin
