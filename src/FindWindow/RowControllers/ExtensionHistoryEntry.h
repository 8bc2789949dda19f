#pragma once

#include <QHashFunctions>
#include <QString>
#include <QVariant>

#include <optional>

namespace tarrowin {

// One recorded extension criterion of the Find window's history, as it is stored under "find-extension-history".
struct ExtensionHistoryEntry {
    QString value;
    bool negate = false;

    // "Is 'v'" or "Is not 'v'".
    QString description() const;

    QVariant toSettingValue() const;
    static std::optional<ExtensionHistoryEntry> fromSettingValue(const QVariant& tree);
    friend bool operator==(const ExtensionHistoryEntry&, const ExtensionHistoryEntry&) = default;
    friend size_t qHash(const ExtensionHistoryEntry& entry, size_t seed = 0) noexcept {
        return qHashMulti(seed, entry.value, entry.negate);
    }
};

} // namespace tarrowin
