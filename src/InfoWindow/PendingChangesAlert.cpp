/*
 * Shows a question about unapplied edits and reports the choice through a callback. ask returns at
 * once; the answer comes later, when the alert finishes, so callers must continue their work in
 * the callback.
 */
#include "InfoWindow/PendingChangesAlert.h"

#include "Utilities/Localizable.h"

#include <QMessageBox>
#include <QPushButton>

namespace tarrowin {

namespace {

QString localizedText(const char* text) { return localized(QString::fromUtf8(text), QStringLiteral("InfoWindow")); }

} // namespace

void PendingChangesAlert::ask(QWidget* window, const QString& itemName, std::function<void(Answer)> answered) {
    auto* alert = new QMessageBox(window);
    // Nobody keeps a pointer to the alert, so it deletes itself once closed.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setIcon(QMessageBox::Warning);
    alert->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    alert->setText(localizedText("Do you want to apply the changes you made to \u201C%1\u201D?").arg(itemName));
    alert->setInformativeText(localizedText("Your changes will be lost if you don\u2019t apply them."));
    QPushButton* apply = alert->addButton(localizedText("Apply"), QMessageBox::AcceptRole);
    QPushButton* discard = alert->addButton(localizedText("Don\u2019t Apply"), QMessageBox::DestructiveRole);
    QPushButton* keep = alert->addButton(localizedText("Cancel"), QMessageBox::RejectRole);
    alert->setDefaultButton(apply);
    // Escape keeps the edits, as Cancel does.
    alert->setEscapeButton(keep);
    // The callback is moved into the connection and lives as long as the alert. Anything other
    // than Apply or Don't Apply, including no clicked button, counts as keep, so edits are dropped
    // only on an explicit choice.
    QObject::connect(alert, &QMessageBox::finished, alert, [alert, apply, discard, answered = std::move(answered)] {
        const QAbstractButton* clicked = alert->clickedButton();
        answered(clicked == apply ? Answer::apply : clicked == discard ? Answer::discard : Answer::keep);
    });
    alert->open();
}

} // namespace tarrowin
