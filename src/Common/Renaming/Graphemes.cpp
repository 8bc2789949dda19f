#include "Common/Renaming/Graphemes.h"

#include "Utilities/UnicodeText.h"

#include <algorithm>

namespace tarrowin {

namespace {

icu::UnicodeString aliasOf(const QString& text) {
    return icu::UnicodeString(false, reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
}

// The offsets of every cluster boundary, 0 and the end included.
template <class Visit> void forEachBoundary(const QString& text, Visit visit) {
    icu::BreakIterator* iterator = UnicodeText::graphemes();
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

qsizetype Graphemes::count(const QString& text) { return qsizetype(UnicodeText::graphemeCount(aliasOf(text))); }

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
    const std::optional<icu::UnicodeString> normalized = UnicodeText::composed(aliasOf(text));
    if (!normalized) {
        return text;
    }
    return QString(reinterpret_cast<const QChar*>(normalized->getBuffer()), normalized->length());
}

} // namespace tarrowin
