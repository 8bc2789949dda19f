#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace tarrowin {

// How one token is drawn: its text and, when given, the colours it is filled and outlined with.
struct TokenCell {
    QString text;
    std::optional<QColor> fillColor;
    std::optional<QColor> strokeColor;

    bool operator==(const TokenCell&) const = default;
};

// Answers a token field's questions about its tokens. Every answer has a default, so a delegate overrides only
// what it cares about.
class TokenFieldDelegate {
public:
    virtual ~TokenFieldDelegate() = default;

    // What to offer while the user types `substring` as the token at `tokenIndex`.
    virtual QStringList completions(const QString& substring, int tokenIndex);
    // The text a token shows; none leaves the token without a text of its own.
    virtual std::optional<QString> displayString(const QVariant& representedObject);
    // The text the user edits when a token is opened again.
    virtual std::optional<QString> editingString(const QVariant& representedObject);
    // The object a typed text stands for; none keeps the typed text itself as the token's object.
    virtual std::optional<QVariant> representedObject(const QString& editingString);
    // A cell of the delegate's own for the token; none draws the field's plain cell with the display string.
    virtual std::optional<TokenCell> attachmentCell(const QVariant& representedObject);
};

} // namespace tarrowin
