#pragma once

#include "Components/SettingsCodec.h"

#include <memory>

namespace tarrowin {

// The codec through which typed settings are stored as CBOR data (RFC 8949).
class CBORCodec final : public SettingsCodec {
public:
    // The one codec of the process, made on first use.
    static std::shared_ptr<const CBORCodec> shared();

    CodecResult<QByteArray> encodeTree(const QVariant& tree) const override;
    CodecResult<QVariant> decodeTree(const QByteArray& data) const override;
};

} // namespace tarrowin
