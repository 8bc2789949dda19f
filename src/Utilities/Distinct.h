#pragma once

#include <QList>

namespace tarrowin {

// The values in the order of their first occurrence, each once; compares by equality alone, so the values
// need no hash or order.
template <typename T> QList<T> distinct(const QList<T>& values) {
    QList<T> result;
    for (const auto& value : values) {
        if (!result.contains(value)) {
            result.append(value);
        }
    }
    return result;
}

} // namespace tarrowin
