#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace tarrowin {

// One tag of the Finder's synced preferences: its name ("n") and its label number ("l") when that is an
// integer.
struct FinderLabelEntry {
    QString name;
    std::optional<quint64> labelNumber;

    bool operator==(const FinderLabelEntry&) const = default;
};

// Reads the tags out of the bytes of the synced Finder preferences (a binary or XML property list): the array
// of dictionaries at values.FinderTagDict.value.FinderTags, in order. Gives nothing when the bytes are no
// property list, the root is no dictionary, the key path leads nowhere or its value is not an array of
// dictionaries. An entry without a text name is skipped.
std::optional<QList<FinderLabelEntry>> parseFinderLabelsPreferences(QByteArrayView bytes);

// The entries as one line for the log.
QString describeFinderLabelEntries(const QList<FinderLabelEntry>& entries);

} // namespace tarrowin
