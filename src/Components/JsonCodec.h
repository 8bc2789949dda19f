#pragma once

#include "Components/SettingsCodec.h"

#include <memory>

namespace tarrowin {

// The typed settings' own codec: JSON text. A single string, number or Boolean is stored as a bare JSON value.
class JsonCodec final : public SettingsCodec {
public:
    static std::shared_ptr<const JsonCodec> shared();

    CodecResult<QByteArray> encodeTree(const QVariant& tree) const override;
    CodecResult<QVariant> decodeTree(const QByteArray& data) const override;
};

} // namespace tarrowin
