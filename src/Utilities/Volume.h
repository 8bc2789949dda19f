#pragma once

#include "Utilities/Path.h"

#include <QString>

namespace tarrowin {

// A mounted volume. Two volumes are equal when their mount locations' URLs are.
struct Volume {
    QString name;
    Path mountLocation;
    bool isLocal = false;

    friend bool operator==(const Volume& a, const Volume& b) { return a.mountLocation == b.mountLocation; }
};

} // namespace tarrowin
