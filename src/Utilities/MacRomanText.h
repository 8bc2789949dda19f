#pragma once

#include <QByteArray>
#include <QString>

namespace tarrowin {

// Text of the classic Mac OS in its Mac OS Roman encoding (every byte is a character).
QString macRomanText(const QByteArray& bytes);

} // namespace tarrowin
