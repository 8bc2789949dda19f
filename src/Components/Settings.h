#pragma once

#include "Components/JsonCodec.h"
#include "Components/SettingsKey.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace tarrowin {

// The user defaults: one INI file under the XDG config folder, read and written through QSettings.
//
// Typed values go through a codec (the JSON codec unless another is given) and are stored as bytes; strings and
// Booleans are stored as they are. Keys are flat: "/", "\" and "%" in a key are escaped, so a key holding them
// never turns into a group or meets another key. Every call opens the file afresh, so any thread may use it.
// The file is its owner's alone (0600, in a folder made 0700 when it was missing); a file that is not a regular
// file (a FIFO, a device, a link to one) reads as absent, without waiting on it, and is never written.
class Settings {
public:
    explicit Settings(std::shared_ptr<const SettingsCodec> codec = JsonCodec::shared(),
                      QString filePath = standardFilePath());

    // "<XDG config folder>/<bundle identifier>.ini".
    static QString standardFilePath();

    const QString& filePath() const { return m_filePath; }

    // Nothing both when the key holds no value and when its bytes do not decode to T.
    template <class T> std::optional<T> get(const SettingsKey<T>& key) const {
        const auto bytes = data(key.name());
        if (!bytes) {
            return std::nullopt;
        }
        auto decoded = m_codec->template decode<T>(*bytes);
        if (!decoded) {
            logUndecodable(key.name(), decoded.error());
            return std::nullopt;
        }
        return decoded.takeValue();
    }

    // False when the value could not be encoded or the file could not be written.
    template <class T> bool set(const SettingsKey<T>& key, const T& value) const {
        auto encoded = m_codec->encode(value);
        if (!encoded) {
            logUnencodable(key.name(), encoded.error());
            return false;
        }
        return setData(key.name(), encoded.value());
    }

    template <class T> bool clear(const SettingsKey<T>& key) const { return remove(key.name()); }

    // Plain values. A string setting holding anything but text reads as absent; a Boolean reads false when absent.
    std::optional<QString> string(const QString& key) const;
    bool setString(const QString& key, const QString& value) const;
    bool boolean(const QString& key) const;
    bool setBoolean(const QString& key, bool value) const;
    std::optional<QByteArray> data(const QString& key) const;
    bool setData(const QString& key, const QByteArray& value) const;
    bool contains(const QString& key) const;

    // False when the file could not be written.
    bool remove(const QString& key) const;

    // Several plain values in one write of the file: every one is stored, or none is. An absent value removes
    // its key.
    struct Change {
        QString key;
        std::optional<QVariant> value;
    };
    bool writeAll(const std::vector<Change>& changes) const;

    static QString escapedKey(const QString& key);

private:
    std::optional<QVariant> value(const QString& key) const;
    bool write(const QString& key, const std::optional<QVariant>& value) const;
    void logUndecodable(const QString& key, const QString& error) const;
    void logUnencodable(const QString& key, const QString& error) const;

    std::shared_ptr<const SettingsCodec> m_codec;
    QString m_filePath;
};

} // namespace tarrowin
