#pragma once

#include "Common/Renaming/MatchLocation.h"
#include "Common/Renaming/RenameExpression.h"
#include "Common/Renaming/ReplacementMode.h"

#include <QString>

#include <memory>
#include <variant>
#include <vector>

namespace tarrowin {

// What a rename by rule does to a base name.
class NameModification {
public:
    // A literal find-and-replace; `with` is still a template ("$0" is the match).
    struct Replace {
        QString find;
        QString with;
        ReplacementMode mode = ReplacementMode::first;
        MatchLocation location = MatchLocation::everywhere;
    };
    // A regular-expression replace, with the expression as its builder compiled it.
    struct Regex {
        std::shared_ptr<const RenameExpression> expression;
        QString replacementTemplate;
        ReplacementMode mode = ReplacementMode::first;
    };
    // Each character of `from` becomes the character at the same position of `to`, one pair after the other.
    // `maintainCase` is carried for the dialog's option and not read.
    struct ReplaceCharacters {
        std::vector<QString> from;
        std::vector<QString> to;
        bool maintainCase = false;
    };
    // Every occurrence of these characters goes.
    struct DeleteCharacters {
        std::vector<QString> characters;
    };
    struct None {};

    using Value = std::variant<Replace, Regex, ReplaceCharacters, DeleteCharacters, None>;

    NameModification() : value(None{}) {}
    NameModification(Value change) : value(std::move(change)) {}

    static NameModification replace(QString find, QString with, ReplacementMode mode, MatchLocation location) {
        return Value(Replace{std::move(find), std::move(with), mode, location});
    }
    static NameModification regex(std::shared_ptr<const RenameExpression> expression, QString replacementTemplate,
                                  ReplacementMode mode) {
        return Value(Regex{std::move(expression), std::move(replacementTemplate), mode});
    }
    static NameModification replaceCharacters(std::vector<QString> from, std::vector<QString> to, bool maintainCase) {
        return Value(ReplaceCharacters{std::move(from), std::move(to), maintainCase});
    }
    static NameModification deleteCharacters(std::vector<QString> characters) {
        return Value(DeleteCharacters{std::move(characters)});
    }
    static NameModification none() { return Value(None{}); }

    template <class Case> const Case* as() const { return std::get_if<Case>(&value); }

    Value value;
};

} // namespace tarrowin
