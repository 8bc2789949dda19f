#pragma once

#include "FindWindow/Search/NameSearchOption.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace tarrowin {

// One recorded name criterion of the Find window's history, as it is stored under "find-name-history".
struct NameHistoryEntry {
    bool caseSensitive = false;
    NameSearchOption options;
    bool negate = false;

    // The menu title: "Contains "a"", "Matches pattern /p/(case-sensitive)", ...
    QString description() const;

    QVariant toSettingValue() const;
    // Nothing for a record of another shape, an `is` without values or a pattern that does not compile.
    static std::optional<NameHistoryEntry> fromSettingValue(const QVariant& tree);
    friend bool operator==(const NameHistoryEntry&, const NameHistoryEntry&) = default;
    friend size_t qHash(const NameHistoryEntry& entry, size_t seed = 0) noexcept {
        return qHashMulti(seed, entry.caseSensitive, entry.options, entry.negate);
    }
};

} // namespace tarrowin
