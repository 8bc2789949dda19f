#pragma once

#include <QByteArray>

#include <optional>

namespace tarrowin {

// The bytes of one extended attribute of the item at a path (its full Linux name, "user.…"), following symbolic
// links; absent when the item has no such attribute or it cannot be read.
std::optional<QByteArray> rawExtendedAttribute(const QByteArray& path, const QByteArray& name);

} // namespace tarrowin
