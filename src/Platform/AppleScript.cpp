/*
 * Recognises a few fixed script texts and carries out their meaning through FileManagerBus and
 * FreedesktopTrash, without interpreting the language. compile() splits the source into
 * statements, matches them against the known forms and returns an object holding an action and its
 * data, or null for anything else. execute() then performs that action and reports a count or an
 * error in a Result. Only the alert's texts and buttons and the item's path may vary, so a new
 * kind of script needs both a form in compile() and a case in execute().
 */
#include "Platform/AppleScript.h"

#include "Components/LogBackend.h"
#include "Components/MainThread.h"
#include "Platform/FileManagerBus.h"
#include "Platform/FreedesktopTrash.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

#include <limits>

namespace tarrowin {

namespace {

const QString finder = QStringLiteral("tell application \"Finder\"");

// One string literal of the script: a double quote, characters with backslash escapes, a double quote.
const QString literal = QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\"");

// The statements of a script: continuation lines joined, each line trimmed, empty lines left out.
QStringList statementsOf(const QString& source) {
    QStringList statements;
    QString pending;
    for (const QString& line : source.split(QLatin1Char('\n'))) {
        QString text = line.trimmed();
        // A line ending in the continuation sign is held back without it, followed by one space,
        // so "display alert "A" ¬" and "message "B"" become one statement. The alert pattern
        // depends on that single space.
        if (text.endsWith(QChar(0x00AC))) {
            text.chop(1);
            pending += text.trimmed() + QLatin1Char(' ');
            continue;
        }
        text = pending + text;
        pending.clear();
        if (!text.isEmpty()) {
            statements.append(text);
        }
    }
    // Keeps the text of a script whose last line still asks for a continuation.
    if (!pending.trimmed().isEmpty()) {
        statements.append(pending.trimmed());
    }
    return statements;
}

// The text of a string literal's inside; absent when it holds an escape the scripts never write.
std::optional<QString> unescaped(const QString& inside) {
    QString text;
    for (qsizetype index = 0; index < inside.size(); ++index) {
        QChar character = inside.at(index);
        if (character == QLatin1Char('\\')) {
            // A backslash at the very end has no character to escape, so the literal is rejected
            // instead of being read past its end.
            if (++index >= inside.size()) {
                return std::nullopt;
            }
            character = inside.at(index);
            if (character != QLatin1Char('\\') && character != QLatin1Char('"')) {
                return std::nullopt;
            }
        }
        text.append(character);
    }
    return text;
}

std::optional<AppleScript::Alert> parseAlert(const QString& statement) {
    // Each %1 is replaced by the literal pattern and brings one capture group with it, so adding
    // or moving a clause shifts the group numbers read below. Clauses are optional, but their
    // order is fixed.
    static const QRegularExpression pattern(
        QStringLiteral("^display alert %1(?: as (critical|warning|informational))?(?: message %1)?"
                       "(?: buttons \\{(%1(?:, %1)*)\\})?(?: cancel button %1)?(?: default button %1)?$")
            .arg(literal));
    const QRegularExpressionMatch match = pattern.match(statement);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    AppleScript::Alert alert;
    // Capture groups: 1 message, 2 style, 3 informative text, 4 the button list (5 and 6 inside it), 7 cancel, 8
    // default.
    const auto text = [&match](int group) { return unescaped(match.captured(group)); };
    // A clause that is left out captures an empty string, which unescapes to empty text; only a
    // bad escape makes one of these absent.
    const auto message = text(1);
    const auto informative = text(3);
    const auto cancel = text(7);
    const auto defaultButton = text(8);
    if (!message || !informative || !cancel || !defaultButton) {
        return std::nullopt;
    }
    alert.message = *message;
    alert.style = match.captured(2);
    alert.informativeText = *informative;
    alert.cancelButton = *cancel;
    alert.defaultButton = *defaultButton;
    static const QRegularExpression button(literal);
    // A repeated group keeps just its last capture, so the button list is matched again, one
    // literal at a time, to get every title in order.
    for (const QRegularExpressionMatch& each : button.globalMatch(match.captured(4))) {
        const auto title = unescaped(each.captured(1));
        if (!title) {
            return std::nullopt;
        }
        alert.buttons.append(*title);
    }
    // A cancel or default title must be one of the listed buttons, since the dialog finds both by
    // comparing titles.
    if ((!alert.cancelButton.isEmpty() && !alert.buttons.contains(alert.cancelButton)) ||
        (!alert.defaultButton.isEmpty() && !alert.buttons.contains(alert.defaultButton))) {
        return std::nullopt;
    }
    return alert;
}

// The run handler that remembers the front application, has the file manager confirm and empty the trash, and
// gives the focus back: every statement but the alert must be exactly these.
std::optional<AppleScript::Alert> parseEmptyTrash(const QStringList& statements) {
    const QStringList expected = {
        QStringLiteral("on run"),
        QStringLiteral("set currentApp to short name of (info for (path to frontmost application))"),
        finder,
        QStringLiteral("activate"),
        QStringLiteral("try"),
        QString(), // the alert
        QStringLiteral("empty the trash"),
        QStringLiteral("end try"),
        QStringLiteral("end tell"),
        QStringLiteral("tell application currentApp to activate"),
        QStringLiteral("end run"),
    };
    // With equal sizes, the loop below can index both lists together. The alert counts as one
    // statement because its lines were joined before.
    if (statements.size() != expected.size()) {
        return std::nullopt;
    }
    for (qsizetype index = 0; index < expected.size(); ++index) {
        // The empty string marks the alert's place, which is skipped here and handed to
        // parseAlert() afterwards.
        if (!expected.at(index).isEmpty() && statements.at(index) != expected.at(index)) {
            return std::nullopt;
        }
    }
    return parseAlert(statements.at(expected.indexOf(QString())));
}

QMessageBox::Icon iconOf(const QString& style) {
    if (style == QLatin1String("critical")) {
        return QMessageBox::Critical;
    }
    if (style == QLatin1String("warning")) {
        return QMessageBox::Warning;
    }
    // Also the icon for an alert that names no style.
    return QMessageBox::Information;
}

} // namespace

std::unique_ptr<AppleScript> AppleScript::compile(const QString& source) {
    const QStringList statements = statementsOf(source);
    if (statements.size() == 1) {
        const QString& statement = statements.first();
        static const QRegularExpression information(
            QStringLiteral("^%1 to open information window of (folder|file) \\(POSIX file %2\\)$")
                .arg(QRegularExpression::escape(finder), literal));
        const QRegularExpressionMatch match = information.match(statement);
        if (match.hasMatch()) {
            const auto path = unescaped(match.captured(2));
            // An empty path is refused at this point, so execute() does not ask for the properties
            // of a nameless item.
            if (!path || path->isEmpty()) {
                return nullptr;
            }
            auto script = std::unique_ptr<AppleScript>(new AppleScript(Action::ShowInformationWindow));
            script->m_itemPath = *path;
            // Starts out as the UTF-8 form of the text; useItemPathBytes() can put the exact bytes
            // in its place.
            script->m_itemPathBytes = path->toUtf8();
            return script;
        }
        if (statement == finder + QStringLiteral(" to count of items in the trash")) {
            return std::unique_ptr<AppleScript>(new AppleScript(Action::CountItemsInTrash));
        }
        if (statement == finder + QStringLiteral(" to quit")) {
            return std::unique_ptr<AppleScript>(new AppleScript(Action::QuitFileManager));
        }
        return nullptr;
    }
    // Both statements must be there in this order; a launch alone is not recognised.
    if (statements.size() == 2 && statements.at(0) == finder + QStringLiteral(" to quit") &&
        statements.at(1) == finder + QStringLiteral(" to launch")) {
        return std::unique_ptr<AppleScript>(new AppleScript(Action::RestartFileManager));
    }
    if (auto alert = parseEmptyTrash(statements)) {
        auto script = std::unique_ptr<AppleScript>(new AppleScript(Action::EmptyTrashWithWarning));
        script->m_alert = *alert;
        return script;
    }
    return nullptr;
}

bool AppleScript::useItemPathBytes(const QByteArray& bytes) {
    // File names on Linux are bytes and need not be valid UTF-8. Decoding puts a replacement
    // character where bytes are invalid, so different names can give the same text. The given
    // bytes are taken only if they decode to the path in the script, and a refusal leaves the
    // stored ones unchanged.
    if (m_action != Action::ShowInformationWindow || QString::fromUtf8(bytes) != m_itemPath) {
        return false;
    }
    m_itemPathBytes = bytes;
    return true;
}

AppleScript::Result AppleScript::execute() const {
    Result result;
    switch (m_action) {
    case Action::ShowInformationWindow:
        result.error = FileManagerBus::showItemProperties({m_itemPathBytes});
        break;
    case Action::CountItemsInTrash: {
        const qint64 count = FreedesktopTrash().countItems();
        // Capped at the largest 32-bit value: 3,000,000,000 items are reported as 2,147,483,647
        // instead of wrapping to a negative number.
        result.int32Value = qint32(std::min<qint64>(count, std::numeric_limits<qint32>::max()));
        break;
    }
    case Action::EmptyTrashWithWarning:
        return emptyTrashWithWarning();
    case Action::QuitFileManager:
        result.error = FileManagerBus::quit();
        break;
    case Action::RestartFileManager:
        result.error = FileManagerBus::quit();
        // Launching waits on a quit without error, so a failed quit is the error reported and
        // nothing is started.
        if (!result.error) {
            result.error = FileManagerBus::launch();
        }
        break;
    }
    return result;
}

AppleScript::Result AppleScript::emptyTrashWithWarning() const {
    bool confirmed = false;
    // The lambda writes to a local by reference, which works because this call returns only after
    // the dialog has been answered.
    MainThread::runAndWait([this, &confirmed] {
        // The window may be destroyed while the dialog is open; the guarded pointer is null then
        // and the focus step is skipped.
        QPointer<QWidget> previous = QApplication::activeWindow();
        QMessageBox box(iconOf(m_alert.style), QString(), m_alert.message);
        box.setInformativeText(m_alert.informativeText);
        QAbstractButton* cancel = nullptr;
        for (const QString& title : m_alert.buttons) {
            const bool isCancel = title == m_alert.cancelButton;
            QPushButton* button = box.addButton(title, isCancel ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
            if (isCancel) {
                cancel = button;
            }
            if (title == m_alert.defaultButton) {
                box.setDefaultButton(button);
            }
        }
        // Makes Escape and closing the dialog count as pressing the cancel button.
        if (cancel) {
            box.setEscapeButton(cancel);
        }
        box.exec();
        // Any button but the cancel one confirms, so an alert without a cancel button is confirmed
        // by whichever is pressed. No clicked button at all means no.
        confirmed = box.clickedButton() != nullptr && box.clickedButton() != cancel;
        if (previous) {
            previous->activateWindow();
        }
    });
    Result result;
    // The cancel button ends the script's try block: the trash stays as it was and nothing is reported.
    if (confirmed) {
        // A trash that could not be emptied is reported rather than swallowed, so the caller can log it.
        result.error = FreedesktopTrash().emptyAll();
    }
    return result;
}

} // namespace tarrowin
