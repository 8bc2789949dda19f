#pragma once

#include "Shell/CBORCodec.h"
#include "Components/JsonCodec.h"
#include "Components/Logger.h"
#include "Components/Settings.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace tarrowin {

// A criterion row's search history in the user defaults: newest first, each entry once, no length limit, stored
// as CBOR. The entries are decoded once and kept; they are decoded again only when the stored bytes are no longer
// those this history last read or wrote, so two open Find windows still add to one history instead of
// overwriting each other's additions, while a click on History or Search does not decode a long list anew.
//
// Entry requirements: equality, `qHash`, `QVariant toSettingValue() const` and
// `static std::optional<Entry> fromSettingValue(const QVariant&)`.
template <class Entry> class SearchHistory {
public:
    struct Options {
        QString key;
        // Where a history written by JSON, under the same key, is still read from; nothing when absent.
        bool readsJson = false;
        QString settingsFile = Settings::standardFilePath();
    };

    SearchHistory(Options options, QString label)
        : m_options(std::move(options)), m_cbor(CBORCodec::shared(), m_options.settingsFile), m_log(std::move(label)) {}

    // The stored entries. A bad entry is skipped with a warning and the others are kept; a value that is no list
    // in CBOR (nor in JSON, where that is read) gives an empty history.
    const std::vector<Entry>& read() const {
        const QByteArray bytes = m_cbor.data(m_options.key).value_or(QByteArray());
        if (!m_decoded || bytes != m_bytes) {
            m_entries =
                bytes.isEmpty() ? std::vector<Entry>() : decode(bytes, m_options.readsJson, m_log, m_options.key);
            m_bytes = bytes;
            m_decoded = true;
        }
        return m_entries;
    }

    // The entries the stored bytes hold, as `read` takes them.
    static std::vector<Entry> decode(const QByteArray& bytes, bool readsJson, const Logger& log, const QString& key) {
        if (auto entries = decodeList(*CBORCodec::shared(), bytes, log, key)) {
            return std::move(*entries);
        }
        if (readsJson) {
            if (auto entries = decodeList(*JsonCodec::shared(), bytes, log, key)) {
                return std::move(*entries);
            }
        }
        return {};
    }

    // Puts the entry at the head of the stored list, dropping an older equal entry, and writes the list.
    // False when the list could not be written.
    bool record(const Entry& entry) const {
        std::vector<Entry> entries = read();
        std::erase(entries, entry);
        entries.insert(entries.begin(), entry);
        // The history keeps the new list whether or not it could be stored; the next record stores it again.
        m_entries = std::move(entries);
        const auto encoded = CBORCodec::shared()->encode(m_entries);
        if (!encoded || !m_cbor.setData(m_options.key, encoded.value())) {
            return false;
        }
        m_bytes = encoded.value();
        return true;
    }

    // Removes the stored list. False when the user defaults could not be written.
    bool clear() const {
        m_entries.clear();
        m_bytes.clear();
        return m_cbor.remove(m_options.key);
    }

    const QString& key() const { return m_options.key; }

private:
    static std::optional<std::vector<Entry>> decodeList(const SettingsCodec& codec, const QByteArray& bytes,
                                                        const Logger& log, const QString& key) {
        auto tree = codec.decodeTree(bytes);
        if (!tree || tree.value().typeId() != QMetaType::QVariantList) {
            return std::nullopt;
        }
        std::vector<Entry> entries;
        const QVariantList list = tree.value().toList();
        entries.reserve(size_t(list.size()));
        // Each entry once, at its first (newest) place; a set keeps the check linear in the list's length.
        QSet<Entry> seen;
        seen.reserve(list.size());
        for (qsizetype index = 0; index < list.size(); ++index) {
            auto entry = Entry::fromSettingValue(list.at(index));
            if (!entry) {
                log.warning(QStringLiteral("skipping a history entry that cannot be read. key=%1 index=%2")
                                .arg(key)
                                .arg(index));
                continue;
            }
            if (!seen.contains(*entry)) {
                seen.insert(*entry);
                entries.push_back(std::move(*entry));
            }
        }
        return entries;
    }

    Options m_options;
    Settings m_cbor;
    Logger m_log;
    // The stored bytes the entries were decoded from or written as.
    mutable QByteArray m_bytes;
    mutable std::vector<Entry> m_entries;
    mutable bool m_decoded = false;
};

} // namespace tarrowin
