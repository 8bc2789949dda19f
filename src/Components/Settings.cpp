#include "Components/Settings.h"

#include "BuildInfo.h"
#include "Components/LogBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace tarrowin {

namespace {

// QSettings opens the file on the calling thread, and opening a FIFO or a device blocks: at start-up that is for
// ever. Only a regular file, or a link to one, is handed to it; anything else reads as absent and is never
// written over.
bool isOpenable(const QString& filePath) {
    const QByteArray path = QFile::encodeName(filePath);
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0) {
        return errno == ENOENT;
    }
    if (S_ISLNK(status.st_mode) && ::stat(path.constData(), &status) != 0) {
        return false;
    }
    return S_ISREG(status.st_mode);
}

// Logged once per file, as every read of a setting would otherwise log it again; the reads before the log files
// are set up (the logging set-up itself reads a setting) do not count.
void reportUnopenable(const QString& filePath) {
    if (LogBackend::channel(LogSeverity::Error) == nullptr) {
        return;
    }
    static std::mutex mutex;
    static std::set<QString> reported;
    {
        const std::lock_guard lock(mutex);
        if (!reported.insert(filePath).second) {
            return;
        }
    }
    LOG_ERROR("settings file is not a regular file; reading it as absent and never writing it. file={}", filePath);
}

// The file holds the reporting secret: only its owner may read it. A missing folder is made private too; a new
// file is made private before QSettings writes it, since QSettings keeps the permissions of a file it replaces.
void preparePrivateFile(const QString& filePath) {
    const QString folder = QFileInfo(filePath).absolutePath();
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(QFileInfo(folder).absolutePath());
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
    }
    const int descriptor =
        ::open(QFile::encodeName(filePath).constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & 077) != 0) {
        ::fchmod(descriptor, status.st_mode & 0700);
    }
    ::close(descriptor);
}

} // namespace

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
    if (!isOpenable(m_filePath)) {
        reportUnopenable(m_filePath);
        return std::nullopt;
    }
    const QSettings settings(m_filePath, QSettings::IniFormat);
    const QVariant stored = settings.value(escapedKey(key));
    if (!stored.isValid()) {
        return std::nullopt;
    }
    return stored;
}

bool Settings::write(const QString& key, const std::optional<QVariant>& value) const {
    return writeAll({{key, value}});
}

namespace {

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether the file on disk holds every change. QSettings takes a short write (a full disk, a size limit) for
// success and still puts the cut file in place, and its process-wide cache goes on showing the values it meant
// to write: the bytes are read back through a copy of their own, which nothing has cached.
bool holdsAll(const QString& path, const std::vector<Settings::Change>& changes) {
    QTemporaryFile copy(path + QStringLiteral(".check-XXXXXX"));
    const QByteArray written = bytesOf(path);
    if (!copy.open() || copy.write(written) != written.size() || !copy.flush()) {
        return false;
    }
    copy.close();
    const QSettings check(copy.fileName(), QSettings::IniFormat);
    for (const Settings::Change& each : changes) {
        const QVariant stored = check.value(Settings::escapedKey(each.key));
        const bool held =
            each.value ? stored.isValid() && stored.toByteArray() == each.value->toByteArray() : !stored.isValid();
        if (!held) {
            return false;
        }
    }
    return true;
}

bool putBack(const QString& path, const QByteArray& bytes, bool existed) {
    if (!existed) {
        return QFile::remove(path);
    }
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

bool Settings::writeAll(const std::vector<Change>& changes) const {
    if (!isOpenable(m_filePath)) {
        reportUnopenable(m_filePath);
        return false;
    }
    const bool existed = QFile::exists(m_filePath);
    const QByteArray before = bytesOf(m_filePath);
    preparePrivateFile(m_filePath);
    QSettings settings(m_filePath, QSettings::IniFormat);
    const auto change = [&settings](const QString& escaped, const QVariant& next) {
        if (next.isValid()) {
            settings.setValue(escaped, next);
        } else {
            settings.remove(escaped);
        }
    };
    std::vector<std::pair<QString, QVariant>> previous;
    previous.reserve(changes.size());
    for (const Change& each : changes) {
        const QString escaped = escapedKey(each.key);
        previous.emplace_back(escaped, settings.value(escaped));
        change(escaped, each.value.value_or(QVariant()));
    }
    // One sync writes the whole file anew and puts it in place at once, so a failure it sees leaves it as it was.
    settings.sync();
    bool written = settings.status() == QSettings::NoError;
    if (written && !holdsAll(m_filePath, changes)) {
        written = false;
        if (!putBack(m_filePath, before, existed)) {
            LOG_ERROR("failed to put the settings file back after a cut write. file={}", m_filePath);
        }
    }
    if (!written) {
        // QSettings keeps an unsaved change in its process-wide cache; put the stored values back so later reads
        // do not show what never reached the file.
        for (auto stored = previous.rbegin(); stored != previous.rend(); ++stored) {
            change(stored->first, stored->second);
        }
        for (const Change& each : changes) {
            LOG_ERROR("failed to write setting. key={} file={}", each.key, m_filePath);
        }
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
