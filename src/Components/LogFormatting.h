/*
 * Formats Qt texts and byte arrays by passing a view of their bytes to fmt's string formatter,
 * whose inherited parsing makes width and alignment work for them too.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <fmt/format.h>

// Lets log calls pass Qt texts straight into format strings.
template <> struct fmt::formatter<QString> : fmt::formatter<fmt::string_view> {
    template <typename Context> auto format(const QString& text, Context& context) const {
        // The named local keeps the UTF-8 bytes alive while fmt reads the view.
        const QByteArray utf8 = text.toUtf8();
        return fmt::formatter<fmt::string_view>::format(fmt::string_view(utf8.constData(), size_t(utf8.size())),
                                                        context);
    }
};

template <> struct fmt::formatter<QByteArray> : fmt::formatter<fmt::string_view> {
    template <typename Context> auto format(const QByteArray& bytes, Context& context) const {
        // Bytes pass as they are, with no check that they are UTF-8.
        return fmt::formatter<fmt::string_view>::format(fmt::string_view(bytes.constData(), size_t(bytes.size())),
                                                        context);
    }
};
