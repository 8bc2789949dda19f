#pragma once

#include "Components/CodecResult.h"
#include "Components/SettingValue.h"

#include <QByteArray>
#include <QVariant>

namespace tarrowin {

// The pluggable codec of the typed settings: turns a typed value into the bytes stored under its key and back.
class SettingsCodec {
public:
    virtual ~SettingsCodec() = default;

    template <class T> CodecResult<QByteArray> encode(const T& value) const {
        return encodeTree(SettingValue<T>::toTree(value));
    }

    // Fails for bytes the codec cannot read and for a value of another shape than T.
    template <class T> CodecResult<T> decode(const QByteArray& data) const {
        auto tree = decodeTree(data);
        if (!tree) {
            return CodecResult<T>::failure(tree.error());
        }
        auto value = SettingValue<T>::fromTree(tree.value());
        if (!value) {
            return CodecResult<T>::failure(QStringLiteral("the stored value has another shape"));
        }
        return CodecResult<T>::success(std::move(*value));
    }

    virtual CodecResult<QByteArray> encodeTree(const QVariant& tree) const = 0;
    virtual CodecResult<QVariant> decodeTree(const QByteArray& data) const = 0;
};

} // namespace tarrowin
