/*
 * Converts drop-key bindings between a list of pairs and a flat JSON array. Decoding walks the
 * array two elements at a time and sorts what it finds into good pairs and error texts, without
 * throwing on bad content itself. Encoding writes the same layout back, so the name must come
 * directly before its keys in both directions.
 */
#include "Shell/StoredDropKeys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace tarrowin {

StoredDropKeys::Decoded StoredDropKeys::decode(const QByteArray& data) {
    Decoded decoded;
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        decoded.errors.append(QStringLiteral("not JSON: ") + parseError.errorString());
        return decoded;
    }
    if (!document.isArray()) {
        decoded.errors.append(QStringLiteral("not an array of drop actions and their keys"));
        return decoded;
    }
    // Set before the pairs are looked at: an empty array, or one whose pairs are all bad, still
    // counts as readable.
    decoded.readable = true;
    const QJsonArray elements = document.array();
    // The step of two applies after a bad pair as well, so names stay at even indexes. In ["a",
    // {…}, 5, {…}, "b"] index 0 is tried as a pair, index 2 is reported as no name and its object
    // is skipped, and index 4 is reported as having no keys.
    for (qsizetype index = 0; index < elements.size(); index += 2) {
        const QJsonValue name = elements.at(index);
        if (!name.isString()) {
            decoded.errors.append(QStringLiteral("element %1 is not the name of a drop action").arg(index));
            continue;
        }
        if (index + 1 >= elements.size()) {
            decoded.errors.append(QStringLiteral("\"%1\" has no keys").arg(name.toString()));
            break;
        }
        const QJsonValue binding = elements.at(index + 1);
        if (!binding.isObject()) {
            decoded.errors.append(QStringLiteral("the keys of \"%1\" are not an object").arg(name.toString()));
            continue;
        }
        QString reason;
        const auto keys = DropKeys::fromJson(binding.toObject(), &reason);
        if (!keys) {
            decoded.errors.append(QStringLiteral("the keys of \"%1\": %2").arg(name.toString(), reason));
            continue;
        }
        decoded.pairs.push_back(Pair{name.toString(), *keys});
    }
    return decoded;
}

// Keeps the order and any duplicate actions as given; an empty list becomes "[]", which decodes as
// readable with no pairs.
QByteArray StoredDropKeys::encode(const std::vector<Pair>& pairs) {
    QJsonArray elements;
    for (const auto& pair : pairs) {
        elements.append(pair.action);
        elements.append(pair.keys.toJson());
    }
    return QJsonDocument(elements).toJson(QJsonDocument::Compact);
}

} // namespace tarrowin
