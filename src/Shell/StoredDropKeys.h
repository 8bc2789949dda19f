#pragma once

#include "Shell/DropKeys.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace tarrowin {

// The stored form of the drop-key bindings: UTF-8 JSON text holding one array whose elements alternate a drop
// action's name and that action's binding object.
class StoredDropKeys {
public:
    struct Pair {
        QString action;
        DropKeys keys;
        friend bool operator==(const Pair&, const Pair&) = default;
    };

    struct Decoded {
        // False when the bytes are no JSON array at all: nothing can be taken from them.
        bool readable = false;
        // The pairs that decode, in stored order; a bad pair is left out and named in `errors`.
        std::vector<Pair> pairs;
        QStringList errors;
    };

    // Pair by pair, so that one damaged binding does not take the others with it. Action names are not checked
    // here: the caller knows which actions it takes.
    static Decoded decode(const QByteArray& data);
    static QByteArray encode(const std::vector<Pair>& pairs);
};

} // namespace tarrowin
