/*
 * Builds a message box on the heap and opens it without blocking; closing it deletes it, which
 * matters most when there is no parent window to do so.
 */
#include "ListWindow/SheetAlert.h"

#include <QMessageBox>
#include <QPushButton>

namespace tarrowin {

void showWarningSheet(QWidget* window, const QString& text, const QString& informativeText, const QString& button) {
    auto* alert = new QMessageBox(window);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setIcon(QMessageBox::Warning);
    alert->setText(text);
    alert->setInformativeText(informativeText);
    alert->setDefaultButton(alert->addButton(button, QMessageBox::AcceptRole));
    if (window) {
        alert->setWindowModality(Qt::WindowModal);
    }
    alert->open();
}

} // namespace tarrowin
