/*
 * Builds both lists from one table in the same order, so an index means the same label in each.
 */
#include "Platform/WorkspaceLabels.h"

#include <QCoreApplication>

#include <array>

namespace tarrowin {

namespace {

struct ClassicLabel {
    const char* name;
    QRgb color;
};

// The position is the label number: entry 2 is Green, entry 6 is Red. Reordering renumbers the
// labels.
constexpr std::array<ClassicLabel, 8> classicLabels{{
    {QT_TRANSLATE_NOOP("WorkspaceLabels", "None"), 0xFFFFFF},
    {QT_TRANSLATE_NOOP("WorkspaceLabels", "Gray"), 0xA8A8A8},
    {QT_TRANSLATE_NOOP("WorkspaceLabels", "Green"), 0x64C846},
    {QT_TRANSLATE_NOOP("WorkspaceLabels", "Purple"), 0xB464DC},
    {QT_TRANSLATE_NOOP("WorkspaceLabels", "Blue"), 0x3C8CF0},
    {QT_TRANSLATE_NOOP("WorkspaceLabels", "Yellow"), 0xF0D232},
    {QT_TRANSLATE_NOOP("WorkspaceLabels", "Red"), 0xF04646},
    {QT_TRANSLATE_NOOP("WorkspaceLabels", "Orange"), 0xF59632},
}};

} // namespace

QStringList WorkspaceLabels::fileLabels() {
    QStringList names;
    names.reserve(qsizetype(classicLabels.size()));
    for (const auto& label : classicLabels) {
        // The table only marks its texts for translation; the lookup happens here on each call,
        // under the same context name.
        names.append(QCoreApplication::translate("WorkspaceLabels", label.name));
    }
    return names;
}

QList<QColor> WorkspaceLabels::fileLabelColors() {
    QList<QColor> colors;
    colors.reserve(qsizetype(classicLabels.size()));
    for (const auto& label : classicLabels) {
        // The entries carry no alpha; fromRgb ignores it and makes the colour opaque.
        colors.append(QColor::fromRgb(label.color));
    }
    return colors;
}

} // namespace tarrowin
