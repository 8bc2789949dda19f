#include "Shell/CBORCodec.h"
#include "Components/JsonCodec.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

template <class T> bool same(const T& left, const T& right) { return left == right; }

template <> bool same(const double& left, const double& right) {
    return left == right || (std::isnan(left) && std::isnan(right));
}

// Whatever a codec reads as a T is written again and read back as the same T.
template <class T> void roundTrips(const tarrowin::SettingsCodec& codec, const QByteArray& bytes) {
    auto decoded = codec.decode<T>(bytes);
    if (!decoded) {
        return;
    }
    const auto encoded = codec.encode<T>(decoded.value());
    if (!encoded) {
        return; // a value the codec cannot write (JSON has no NaN) is refused, never written damaged
    }
    const auto again = codec.decode<T>(encoded.value());
    if (!again || !same(again.value(), decoded.value())) {
        std::abort();
    }
}

void everyType(const tarrowin::SettingsCodec& codec, const QByteArray& bytes) {
    roundTrips<QString>(codec, bytes);
    roundTrips<QByteArray>(codec, bytes);
    roundTrips<bool>(codec, bytes);
    roundTrips<int>(codec, bytes);
    roundTrips<qint64>(codec, bytes);
    roundTrips<quint8>(codec, bytes);
    roundTrips<double>(codec, bytes);
    roundTrips<QStringList>(codec, bytes);
    roundTrips<std::vector<int>>(codec, bytes);
    (void)codec.decode<QVariantMap>(bytes);
    (void)codec.decode<QVariantList>(bytes);
}

} // namespace

// Settings are a file any program of the user's can write: both codecs read any bytes without harm, and every
// typed value they read survives being stored again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    everyType(*tarrowin::CBORCodec::shared(), bytes);
    everyType(*tarrowin::JsonCodec::shared(), bytes);
    return 0;
}
