#pragma once

#include <QLabel>
#include <QString>

#include <optional>

namespace tarrowin {

// A text field that translates the text it shows once its interface has loaded: `key`, else its current text,
// looked up in `table`, else in its own table "LocalizedTextField". It records nothing at loading, so a second
// translation starts from the text it shows then.
class LocalizedTextField : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString table READ tableText WRITE setTableText)
    Q_PROPERTY(QString key READ keyText WRITE setKeyText)
public:
    explicit LocalizedTextField(QWidget* parent = nullptr);

    void setTable(std::optional<QString> table);
    void setKey(std::optional<QString> key);
    const std::optional<QString>& table() const { return m_table; }
    const std::optional<QString>& key() const { return m_key; }

    // The interface has loaded.
    void awakeFromNib();

private:
    QString tableText() const { return m_table.value_or(QString()); }
    void setTableText(const QString& text);
    QString keyText() const { return m_key.value_or(QString()); }
    void setKeyText(const QString& text);

    void translate(const QString& table);

    std::optional<QString> m_table;
    std::optional<QString> m_key;
};

} // namespace tarrowin
