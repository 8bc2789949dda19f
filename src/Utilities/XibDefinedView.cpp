/*
 * Makes a given widget fill a view through a borderless layout.
 */
#include "Utilities/XibDefinedView.h"

#include <QVBoxLayout>

namespace tarrowin {

bool XibDefinedView::install(QWidget* view, QWidget* root) {
    if (!view || !root) {
        delete root;
        return false;
    }
    // A widget refuses a second layout, so the old one goes first.
    delete view->layout();
    auto* pinned = new QVBoxLayout(view);
    pinned->setContentsMargins(0, 0, 0, 0);
    pinned->setSpacing(0);
    pinned->addWidget(root);
    m_rootView = root;
    return true;
}

} // namespace tarrowin
