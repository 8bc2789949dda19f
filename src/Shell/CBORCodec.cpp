/*
 * Converts setting trees to CBOR bytes and back through Qt's QCborValue, returning a failed result
 * for what cannot be carried over.
 */
#include "Shell/CBORCodec.h"

#include <QCborStreamReader>
#include <QCborValue>

namespace tarrowin {

std::shared_ptr<const CBORCodec> CBORCodec::shared() {
    static const auto instance = std::make_shared<const CBORCodec>();
    return instance;
}

CodecResult<QByteArray> CBORCodec::encodeTree(const QVariant& tree) const {
    const QCborValue value = QCborValue::fromVariant(tree);
    // A null or undefined result is refused only when the tree itself was not null or invalid, so
    // a real null can still be stored.
    if (value.isInvalid() || (value.isNull() && !tree.isNull()) || (value.isUndefined() && tree.isValid())) {
        return CodecResult<QByteArray>::failure(
            QStringLiteral("a value of type %1 has no CBOR form").arg(QString::fromLatin1(tree.typeName())));
    }
    return CodecResult<QByteArray>::success(value.toCbor());
}

CodecResult<QVariant> CBORCodec::decodeTree(const QByteArray& data) const {
    QCborStreamReader reader(data);
    const QCborValue value = QCborValue::fromCbor(reader);
    if (reader.lastError() != QCborError::NoError) {
        return CodecResult<QVariant>::failure(QStringLiteral("not CBOR: %1").arg(reader.lastError().toString()));
    }
    // Reading stops after one complete value: the bytes 01 02 give 1 at offset 1 of 2, which is
    // refused here.
    if (reader.currentOffset() != data.size()) {
        return CodecResult<QVariant>::failure(QStringLiteral("not CBOR: bytes after the value"));
    }
    return CodecResult<QVariant>::success(value.toVariant());
}

} // namespace tarrowin
