#pragma once

#include "CBORCodec.h"
#include "Components/JsonCodec.h"
#include "Components/Logger.h"
#include "Components/Settings.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace tarrowin {

// A criterion row's search history in the user defaults: newest first, each entry once, no length limit, stored
// as CBOR. Every operation reads the stored list afresh, so two open Find windows add to one history instead of
// overwriting each other's additions.
//
// Entry requirements: equality, `QVariant toSettingValue() const` and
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
        : m_options(std::move(options)), m_cbor(CBORCodec::shared(), m_options.settingsFile),
          m_log(std::move(label)) {}

    // The stored entries. A bad entry is skipped with a warning and the others are kept; a value that is no list
    // in CBOR (nor in JSON, where that is read) gives an empty history.
    std::vector<Entry> read() const {
        const auto bytes = m_cbor.data(m_options.key);
        if (!bytes) {
            return {};
        }
        return decode(*bytes, m_options.readsJson, m_log, m_options.key);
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
        return m_cbor.set(SettingsKey<std::vector<Entry>>(m_options.key), entries);
    }

    // Removes the stored list. False when the user defaults could not be written.
    bool clear() const { return m_cbor.remove(m_options.key); }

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
        for (qsizetype index = 0; index < list.size(); ++index) {
            auto entry = Entry::fromSettingValue(list.at(index));
            if (!entry) {
                log.warning(QStringLiteral("skipping a history entry that cannot be read. key=%1 index=%2")
                                .arg(key)
                                .arg(index));
                continue;
            }
            if (std::find(entries.begin(), entries.end(), *entry) == entries.end()) {
                entries.push_back(std::move(*entry));
            }
        }
        return entries;
    }

    Options m_options;
    Settings m_cbor;
    Logger m_log;
};

} // namespace tarrowin
