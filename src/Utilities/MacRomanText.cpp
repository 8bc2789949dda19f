#include "Utilities/MacRomanText.h"

#include <unicode/ucnv.h>

#include <memory>

namespace tarrowin {

QString macRomanText(const QByteArray& bytes) {
    if (bytes.isEmpty()) {
        return {};
    }
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, void (*)(UConverter*)> converter(ucnv_open("macintosh", &status), ucnv_close);
    if (U_FAILURE(status)) {
        // ICU without its conversion data: the ASCII half is the same in both encodings.
        return QString::fromLatin1(bytes);
    }
    // Each Mac OS Roman byte is one UTF-16 unit.
    QString text(bytes.size(), Qt::Uninitialized);
    const int32_t length =
        ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(text.data()), static_cast<int32_t>(text.size()),
                      bytes.constData(), static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status)) {
        return QString::fromLatin1(bytes);
    }
    text.truncate(length);
    return text;
}

} // namespace tarrowin
