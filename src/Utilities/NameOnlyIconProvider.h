#pragma once

#include <QAbstractFileIconProvider>
#include <QMimeDatabase>

namespace tarrowin {

// Icons and kinds for a file view taken from each item's name alone. The toolkit's own provider reads the start
// of every file whose name does not tell its type, so merely listing a folder would change the access time of
// its files; a view that only lets the user look must change nothing on disk.
class NameOnlyIconProvider : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    QMimeType mimeTypeOf(const QFileInfo& info) const;

    QMimeDatabase m_types;
};

} // namespace tarrowin
