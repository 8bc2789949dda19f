#include "FindWindow/RowControllers/ExtensionHistoryEntry.h"

#include "FindWindow/RowControllers/HistoryMenu.h"
#include "Utilities/Localizable.h"

#include <QVariantMap>

namespace tarrowin {

namespace {

// The menu titles belong to the extension row's strings.
const QString table = QStringLiteral("ExtensionRow");

} // namespace

QString ExtensionHistoryEntry::description() const {
    const QString key = negate ? QStringLiteral("Is not ") : QStringLiteral("Is ");
    return HistoryMenu::trimmedTitle(localized(key, table) + QLatin1Char('\'') + value + QLatin1Char('\''));
}

QVariant ExtensionHistoryEntry::toSettingValue() const {
    QVariantMap record;
    record.insert(QStringLiteral("value"), value);
    record.insert(QStringLiteral("negate"), negate);
    return record;
}

std::optional<ExtensionHistoryEntry> ExtensionHistoryEntry::fromSettingValue(const QVariant& tree) {
    if (tree.typeId() != QMetaType::QVariantMap) {
        return std::nullopt;
    }
    const QVariantMap record = tree.toMap();
    const QVariant value = record.value(QStringLiteral("value"));
    const QVariant negate = record.value(QStringLiteral("negate"));
    if (value.typeId() != QMetaType::QString || negate.typeId() != QMetaType::Bool) {
        return std::nullopt;
    }
    // No name holds a NUL or a "/": a stored extension holding one was not written by the row.
    if (value.toString().contains(QChar(u'\0')) || value.toString().contains(QLatin1Char('/'))) {
        return std::nullopt;
    }
    return ExtensionHistoryEntry{value.toString(), negate.toBool()};
}

} // namespace tarrowin
