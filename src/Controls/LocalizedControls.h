#pragma once

#include <QString>

#include <optional>

class QObject;

namespace tarrowin {

// What an interface file's loading ends with: every self-localising control under `root` (the root included)
// translates its texts. Window controllers call it right after building their interface.
class LocalizedControls {
public:
    static void awakeFromInterface(QObject* root);

    // The controls' settable texts arrive from interface files as plain text, where null stands for absent.
    static std::optional<QString> presentOrAbsent(const QString& text) {
        return text.isNull() ? std::nullopt : std::optional<QString>(text);
    }
};

} // namespace tarrowin
