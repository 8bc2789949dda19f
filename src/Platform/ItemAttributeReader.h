#pragma once

#include "Platform/AppleDoubleSidecar.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tarrowin {

// An item's extended attributes as the views made for it read them: the item's own attribute, or for a
// "com.apple." name the item lacks, the one its AppleDouble sidecar holds. The sidecar is read and parsed at most
// once, the first time it is needed, however many attributes are asked for.
class ItemAttributeReader {
public:
    explicit ItemAttributeReader(QByteArray itemPath);

    const QByteArray& itemPath() const { return m_itemPath; }

    // Absent on any error.
    std::optional<QByteArray> read(const QString& name);

    // The sidecar's own value, without looking at the item's attribute.
    std::optional<QByteArray> sidecarValue(const QByteArray& name);

private:
    QByteArray m_itemPath;
    bool m_sidecarRead = false;
    std::optional<AppleDoubleSidecar> m_sidecar;
};

} // namespace tarrowin
