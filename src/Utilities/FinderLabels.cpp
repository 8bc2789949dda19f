/*
 * Builds the list of Finder tags from the synced preferences, or from the labels the workspace
 * reports when the file gives nothing usable. finderLabels reads and parses the file on each call,
 * then turns each entry into a tag, pairing its label number with a colour and that colour's name.
 * The fallback builds the same kind of tags straight from the workspace's parallel lists of names
 * and colours. Nothing but the logger is kept between calls.
 */
#include "Utilities/FinderLabels.h"

#include "Components/Logger.h"
#include "Platform/SmallFile.h"
#include "Platform/WorkspaceLabels.h"
#include "Utilities/ColorNames.h"
#include "Utilities/FinderLabelsPreferences.h"

#include <QDir>
#include <QFile>

namespace tarrowin {

namespace {

const Logger& workspaceLogger() {
    static const Logger logger{QStringLiteral("NSWorkspace")};
    return logger;
}

QString describeNames(const QStringList& names) {
    QStringList quoted;
    quoted.reserve(names.size());
    for (const auto& name : names) {
        quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
    }
    return quoted.join(QStringLiteral(", "));
}

// The label's colour, or none when the number is no label the workspace has a colour and a name for.
std::optional<Color> labelColor(quint64 labelNumber) {
    const auto colors = WorkspaceLabels::fileLabelColors();
    // The number comes from a file and may be huge, so it is compared as unsigned 64-bit before
    // being narrowed to an index. With eight colours, 7 passes and 8 gives no colour.
    if (labelNumber >= quint64(colors.size())) {
        return std::nullopt;
    }
    const auto name = labelColorName(qsizetype(labelNumber));
    if (!name) {
        return std::nullopt;
    }
    return Color(hexString(colors[qsizetype(labelNumber)]), *name);
}

std::optional<QList<FinderLabelEntry>> readSyncedPreferences() {
    // A FIFO or a huge file in its place must not stall the window that asks for the labels.
    constexpr qint64 largestPreferences = 4 * 1024 * 1024;
    const std::optional<QByteArray> bytes = SmallFile::read(
        QFile::encodeName(QDir::homePath() + QStringLiteral("/Library/SyncedPreferences/com.apple.finder.plist")),
        largestPreferences);
    if (!bytes) {
        return std::nullopt;
    }
    return parseFinderLabelsPreferences(*bytes);
}

// The names are logged before the custom-only exit, so the log shows the defaults even when the
// caller gets an empty list.
QList<FinderTag> systemLabels(bool customOnly) {
    const auto names = WorkspaceLabels::fileLabels();
    workspaceLogger().info(
        QStringLiteral("failed to read finder's plist for custom labels. looks like we are stuck with defaults. "
                       "defaults=[%1]")
            .arg(describeNames(names)));
    if (customOnly) {
        return {};
    }
    const auto colors = WorkspaceLabels::fileLabelColors();
    // The shortest of the three bounds keeps each index valid in both lists and among the colour
    // names: 8 names and 7 colours give at most 7 tags.
    const qsizetype count = std::min({names.size(), colors.size(), labelColorNameCount});
    QList<FinderTag> tags;
    tags.reserve(count);
    for (qsizetype index = 0; index < count; ++index) {
        tags.append(
            FinderTag(names[index], Color(hexString(colors[index]), labelColorName(index).value_or(QString()))));
    }
    return tags;
}

} // namespace

QList<FinderTag> finderLabels(bool customOnly) {
    workspaceLogger().trace(QStringLiteral("trying to get labels. custom-only=[%1]")
                                .arg(customOnly ? QStringLiteral("true") : QStringLiteral("false")));
    const auto entries = readSyncedPreferences();
    // Only an absent result falls back. A file that parses to an empty list is a valid answer and
    // gives no tags.
    if (!entries) {
        return systemLabels(customOnly);
    }
    workspaceLogger().trace(
        QStringLiteral("extracted data from plist. labels=[%1]").arg(describeFinderLabelEntries(*entries)));

    QList<FinderTag> tags;
    tags.reserve(entries->size());
    for (const auto& entry : *entries) {
        // An entry without a number, or with one that has no colour, still becomes a tag, just
        // without a colour.
        tags.append(FinderTag(entry.name, entry.labelNumber ? labelColor(*entry.labelNumber) : std::nullopt));
    }
    if (!customOnly) {
        return tags;
    }

    const auto systemNames = WorkspaceLabels::fileLabels();
    workspaceLogger().trace(
        QStringLiteral("removing default labels from results. default-labels=[%1]").arg(describeNames(systemNames)));
    // The match is on the exact name alone, so a tag named like a system label is dropped whatever
    // its colour.
    tags.removeIf([&](const FinderTag& tag) { return systemNames.contains(tag.name()); });
    return tags;
}

} // namespace tarrowin
