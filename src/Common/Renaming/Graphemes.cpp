#include "Common/Renaming/Graphemes.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace tarrowin {

namespace {

icu::UnicodeString aliasOf(const QString& text) {
    return icu::UnicodeString(false, reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
}

// The offsets of every cluster boundary, 0 and the end included. The iterator is made once per thread: building
// one from its rules costs far more than a name takes to walk.
template <class Visit> void forEachBoundary(const QString& text, Visit visit) {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    if (!iterator) {
        // Without ICU's data every code unit stands alone; no supported system lacks it.
        for (qsizetype offset = 0; offset <= text.size(); ++offset) {
            if (!visit(offset)) {
                return;
            }
        }
        return;
    }
    const icu::UnicodeString alias = aliasOf(text);
    iterator->setText(alias);
    for (int32_t offset = iterator->first(); offset != icu::BreakIterator::DONE; offset = iterator->next()) {
        if (!visit(qsizetype(offset))) {
            break;
        }
    }
}

} // namespace

std::vector<QString> Graphemes::split(const QString& text) {
    std::vector<QString> clusters;
    qsizetype previous = 0;
    forEachBoundary(text, [&](qsizetype offset) {
        if (offset > previous) {
            clusters.push_back(text.mid(previous, offset - previous));
        }
        previous = offset;
        return true;
    });
    return clusters;
}

qsizetype Graphemes::count(const QString& text) {
    qsizetype boundaries = 0;
    forEachBoundary(text, [&](qsizetype) {
        ++boundaries;
        return true;
    });
    return boundaries > 0 ? boundaries - 1 : 0;
}

QString Graphemes::left(const QString& text, qsizetype count) {
    if (count <= 0) {
        return QString();
    }
    // Each cluster holds at least one code unit, so a text no longer than the count in code units is not cut.
    if (text.size() <= count) {
        return text;
    }
    qsizetype cut = text.size();
    qsizetype seen = -1;
    forEachBoundary(text, [&](qsizetype offset) {
        if (++seen == count) {
            cut = offset;
            return false;
        }
        return true;
    });
    return text.left(cut);
}

QString Graphemes::composed(const QString& text) {
    // Below U+0300, where the combining marks begin, every text is composed already; most names are.
    if (std::all_of(text.begin(), text.end(), [](QChar unit) { return unit.unicode() < 0x300; })) {
        return text;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        return text;
    }
    const icu::UnicodeString source = aliasOf(text);
    if (nfc->isNormalized(source, status) && U_SUCCESS(status)) {
        return text;
    }
    status = U_ZERO_ERROR;
    const icu::UnicodeString normalized = nfc->normalize(source, status);
    if (U_FAILURE(status)) {
        return text;
    }
    return QString(reinterpret_cast<const QChar*>(normalized.getBuffer()), normalized.length());
}

} // namespace tarrowin
