/*
 * Draws the pending-change sign as an orange dot of fixed width that starts hidden; its owner
 * shows and hides it.
 */
#include "InfoWindow/ChangedMarker.h"

#include <QCoreApplication>

namespace tarrowin {

ChangedMarker::ChangedMarker(const QString& objectName, QWidget* parent) : QLabel(parent) {
    setObjectName(objectName);
    setText(QStringLiteral("\u25CF"));
    setStyleSheet(QStringLiteral("color: #E8850C;"));
    setToolTip(QCoreApplication::translate("ChangedMarker", "Changed, not yet applied"));
    setAlignment(Qt::AlignCenter);
    setFixedWidth(columnWidth(this));
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    hide();
}

// The dot's advance plus 4 pixels: a dot 10 wide gives a column of 14.
int ChangedMarker::columnWidth(const QWidget* context) {
    return context->fontMetrics().horizontalAdvance(QStringLiteral("\u25CF")) + 4;
}

} // namespace tarrowin
