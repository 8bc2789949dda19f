/*
 * Builds a small window whose only content is a centred label, installing the main menu on it once
 * that label is the central widget.
 */
#include "MainMenu/MainWindow.h"

#include "Shell/ApplicationIcon.h"
#include "MainMenu/MainMenu.h"

#include <QIcon>
#include <QLabel>

namespace tarrowin {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    // Qt frees the object on close, so create it with new and keep no raw pointer to it past that
    // point.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Tarrowin"));
    setWindowIcon(ApplicationIcon::icon());
    auto* name = new QLabel(QStringLiteral("Tarrowin"), this);
    name->setAlignment(Qt::AlignCenter);
    name->setMargin(24);
    setCentralWidget(name);
    MainMenu::installOn(this);
    resize(360, 120);
}

} // namespace tarrowin
