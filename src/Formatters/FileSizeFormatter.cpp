/*
 * Turns a variant holding a FileSize into localised text, with separate results for a value of
 * another type and for an unknown size. The exact byte count comes from the actual size, the KB,
 * MB or GB figure from the allocated size.
 */
#include "Formatters/FileSizeFormatter.h"

#include "Formatters/SizeRepresentation.h"
#include "Models/FileSize.h"
#include "Utilities/Localizable.h"

#include <QLocale>

namespace tarrowin {

namespace {

// Fills the "%@" places of a format in order.
QString filled(QString format, std::initializer_list<QString> values) {
    qsizetype from = 0;
    for (const auto& value : values) {
        const auto place = format.indexOf(QLatin1String("%@"), from);
        if (place < 0) {
            break;
        }
        format.replace(place, 2, value);
        // The search resumes after the inserted text, so a "%@" inside a value is not taken for a
        // place to fill.
        from = place + value.size();
    }
    return format;
}

} // namespace

FileSizeFormatter::FileSizeFormatter(QObject* parent) : QObject(parent) {}

std::optional<QString> FileSizeFormatter::string(const QVariant& value) const {
    if (value.metaType() != QMetaType::fromType<FileSize>()) {
        // Only a null text gives no result; an empty text that is not null is returned as it
        // stands.
        if (m_nilReturnValue.isNull()) {
            return std::nullopt;
        }
        return m_nilReturnValue;
    }
    const auto size = value.value<FileSize>();
    if (size == FileSize::Unknown) {
        return QStringLiteral("Unknown File Size");
    }
    const QString actual = QLocale().toString(size.actual);
    if (m_actualBytesOnly) {
        return filled(localized(QStringLiteral("%@ bytes")), {actual});
    }
    return filled(localized(QStringLiteral("%@ (%@ bytes used)")), {toSizeRepresentation(size.allocated), actual});
}

} // namespace tarrowin
