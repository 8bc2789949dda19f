/*
 * Converts between a QVariant tree and compact JSON text, carrying the value in a one-element
 * array both ways. Encoding strips the brackets that decoding puts back, so bare values survive
 * the round trip. Either direction reports trouble as a failure text.
 */
#include "Components/JsonCodec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

namespace tarrowin {

std::shared_ptr<const JsonCodec> JsonCodec::shared() {
    static const auto instance = std::make_shared<const JsonCodec>();
    return instance;
}

CodecResult<QByteArray> JsonCodec::encodeTree(const QVariant& tree) const {
    const QJsonValue value = QJsonValue::fromVariant(tree);
    // A null made from a tree that was not null means the conversion lost the value; a null tree
    // may be written as `null`.
    if (value.isUndefined() || (value.isNull() && !tree.isNull())) {
        return CodecResult<QByteArray>::failure(
            QStringLiteral("a value of type %1 has no JSON form").arg(QString::fromLatin1(tree.typeName())));
    }
    // The document form only takes arrays and objects; a bare value is written inside an array and unwrapped.
    QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // For 5 the text is `[5]`, 3 bytes, so mid(1, 1) leaves `5`.
    return CodecResult<QByteArray>::success(text.mid(1, text.size() - 2));
}

CodecResult<QVariant> JsonCodec::decodeTree(const QByteArray& data) const {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson('[' + data + ']', &error);
    if (error.error != QJsonParseError::NoError) {
        return CodecResult<QVariant>::failure(QStringLiteral("not JSON: %1").arg(error.errorString()));
    }
    const QJsonArray wrapper = document.array();
    // Empty data parses as `[]` and `1,2` as two elements, so valid array syntax alone is not
    // enough.
    if (wrapper.size() != 1) {
        return CodecResult<QVariant>::failure(QStringLiteral("not one JSON value"));
    }
    return CodecResult<QVariant>::success(wrapper.first().toVariant());
}

} // namespace tarrowin
