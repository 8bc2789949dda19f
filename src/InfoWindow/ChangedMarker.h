#pragma once

#include <QLabel>

namespace tarrowin {

// The small sign beside a control of the Info window that tells its value is a pending change. Hidden, it
// keeps its place, so the controls do not move when it appears.
class ChangedMarker : public QLabel {
    Q_OBJECT

public:
    explicit ChangedMarker(const QString& objectName, QWidget* parent = nullptr);

    // The width a marker takes in the given widget's font, shown or not.
    static int columnWidth(const QWidget* context);
};

} // namespace tarrowin
