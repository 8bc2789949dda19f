#include "Components/Settings.h"

#include "BuildInfo.h"
#include "Components/LogBackend.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace tarrowin {

Settings::Settings(std::shared_ptr<const SettingsCodec> codec, QString filePath)
    : m_codec(codec ? std::move(codec) : JsonCodec::shared()), m_filePath(std::move(filePath)) {}

QString Settings::standardFilePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral(TARROWIN_BUNDLE_IDENTIFIER ".ini"));
}

QString Settings::escapedKey(const QString& key) {
    // QSettings reads both slashes as group separators and folds repeated ones, so "{1}/" and "{1}" would meet.
    QString escaped;
    escaped.reserve(key.size());
    for (const QChar character : key) {
        if (character == QLatin1Char('%')) {
            escaped += QLatin1String("%25");
        } else if (character == QLatin1Char('/')) {
            escaped += QLatin1String("%2F");
        } else if (character == QLatin1Char('\\')) {
            escaped += QLatin1String("%5C");
        } else {
            escaped += character;
        }
    }
    return escaped;
}

std::optional<QVariant> Settings::value(const QString& key) const {
    const QSettings settings(m_filePath, QSettings::IniFormat);
    const QVariant stored = settings.value(escapedKey(key));
    if (!stored.isValid()) {
        return std::nullopt;
    }
    return stored;
}

bool Settings::write(const QString& key, const std::optional<QVariant>& value) const {
    QSettings settings(m_filePath, QSettings::IniFormat);
    const QString escaped = escapedKey(key);
    const QVariant previous = settings.value(escaped);
    const auto change = [&settings, &escaped](const QVariant& next) {
        if (next.isValid()) {
            settings.setValue(escaped, next);
        } else {
            settings.remove(escaped);
        }
    };
    change(value.value_or(QVariant()));
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        // QSettings keeps an unsaved change in its process-wide cache; put the stored value back so later reads
        // do not show what never reached the file.
        change(previous);
        LOG_ERROR("failed to write setting. key={} file={}", key, m_filePath);
        return false;
    }
    return true;
}

std::optional<QString> Settings::string(const QString& key) const {
    const auto stored = value(key);
    if (!stored || stored->typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return stored->toString();
}

bool Settings::setString(const QString& key, const QString& value) const { return write(key, QVariant(value)); }

bool Settings::boolean(const QString& key) const {
    const auto stored = value(key);
    return stored && stored->toBool();
}

bool Settings::setBoolean(const QString& key, bool value) const { return write(key, QVariant(value)); }

std::optional<QByteArray> Settings::data(const QString& key) const {
    const auto stored = value(key);
    if (!stored) {
        return std::nullopt;
    }
    // A value edited by hand reads back as text; its UTF-8 bytes are what was meant.
    if (stored->typeId() == QMetaType::QByteArray || stored->typeId() == QMetaType::QString) {
        return stored->toByteArray();
    }
    return std::nullopt;
}

bool Settings::setData(const QString& key, const QByteArray& value) const { return write(key, QVariant(value)); }

bool Settings::contains(const QString& key) const { return value(key).has_value(); }

bool Settings::remove(const QString& key) const { return write(key, std::nullopt); }

void Settings::logUndecodable(const QString& key, const QString& error) const {
    LOG_WARNING("setting does not decode, reading it as absent. key={} error={}", key, error);
}

void Settings::logUnencodable(const QString& key, const QString& error) const {
    LOG_ERROR("setting could not be encoded. key={} error={}", key, error);
}

} // namespace tarrowin
