#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

namespace tarrowin {

// Shows a FileSize as its size on disk in KB, MB or GB followed by the exact byte count, or the byte count
// alone. Both settings are properties, so a form or a caller can set them by name.
class FileSizeFormatter : public QObject {
    Q_OBJECT
    // Shown for a value that is no FileSize; a null text shows nothing.
    Q_PROPERTY(QString nilReturnValue READ nilReturnValue WRITE setNilReturnValue)
    Q_PROPERTY(bool actualBytesOnly READ actualBytesOnly WRITE setActualBytesOnly)

public:
    explicit FileSizeFormatter(QObject* parent = nullptr);

    QString nilReturnValue() const { return m_nilReturnValue; }
    void setNilReturnValue(const QString& text) { m_nilReturnValue = text; }
    bool actualBytesOnly() const { return m_actualBytesOnly; }
    void setActualBytesOnly(bool actualBytesOnly) { m_actualBytesOnly = actualBytesOnly; }

    std::optional<QString> string(const QVariant& value) const;

    // What the user typed is kept as it stands.
    QVariant objectValue(const QString& text) const { return text; }

private:
    QString m_nilReturnValue;
    bool m_actualBytesOnly = false;
};

} // namespace tarrowin
