#include "PreferencesWindow/DropKeyBindingSheet.h"

#include "Components/LogBackend.h"
#include "Shell/ModifierKeys.h"
#include "Platform/KeyEvents.h"
#include "ui_DropKeyBindingSheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTextBoundaryFinder>

#include <array>
#include <utility>

namespace tarrowin {

namespace {

// A single space, or a character whose every code point is a letter, a mark or a number.
bool isKept(const QString& character) {
    if (character == QStringLiteral(" ")) {
        return true;
    }
    const auto codePoints = character.toUcs4();
    if (codePoints.isEmpty()) {
        return false;
    }
    for (const char32_t codePoint : codePoints) {
        const auto category = QChar::category(codePoint);
        const bool alphanumeric = (category >= QChar::Mark_NonSpacing && category <= QChar::Number_Other) ||
                                  (category >= QChar::Letter_Uppercase && category <= QChar::Letter_Other);
        if (!alphanumeric) {
            return false;
        }
    }
    return true;
}

QStringList characterTexts(const QString& text) {
    QStringList characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype start = 0, end = finder.toNextBoundary(); end > start; start = end, end = finder.toNextBoundary()) {
        characters.append(text.mid(start, end - start));
    }
    return characters;
}

// Tab and Escape keep their meaning in the sheet: moving the focus, cancelling. Told by the key alone: with
// control held, I gives a tab character and [ an escape, and both are keys a binding may hold.
bool movesOrCancels(const QKeyEvent& event) {
    return event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab || event.key() == Qt::Key_Escape;
}

// The keys that press a button, so the sheet can be finished from the keyboard once Tab has reached one.
bool pressesButton(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter || event.key() == Qt::Key_Space ||
           event.key() == Qt::Key_Select;
}

} // namespace

DropKeyBindingSheet::DropKeyBindingSheet() = default;

DropKeyBindingSheet::~DropKeyBindingSheet() {
    if (m_monitoring) {
        qApp->removeEventFilter(this);
    }
}

QDialog* DropKeyBindingSheet::window() { return makeWindow(nullptr); }

QDialog* DropKeyBindingSheet::makeWindow(QWidget* parent) {
    if (!m_window) {
        m_ui = std::make_unique<Ui::DropKeyBindingSheet>();
        m_window = new QDialog(parent ? parent->window() : nullptr);
        m_ui->setupUi(m_window);
        m_window->setWindowModality(Qt::WindowModal);
        m_combination = m_ui->combination;
        setParent(m_window);
        connect(m_ui->saveButton, &QPushButton::clicked, this, &DropKeyBindingSheet::save);
        connect(m_ui->cancelButton, &QPushButton::clicked, this, &DropKeyBindingSheet::cancel);
        connect(m_window, &QDialog::finished, this, [this] { windowWillClose(); });
        windowDidLoad();
    }
    return m_window;
}

void DropKeyBindingSheet::beginSheet(QWidget* parent) {
    QDialog* sheet = makeWindow(parent);
    sheet->open();
    sheet->activateWindow();
}

void DropKeyBindingSheet::windowDidLoad() {
    // The keys field takes the keys from the start; Tab goes on to the buttons.
    m_combination->setFocus();
    // The toolkit has no local monitors; a filter on the application sees every key event first, and the sheet
    // takes only those of its own window.
    qApp->installEventFilter(this);
    m_monitoring = true;
}

void DropKeyBindingSheet::windowWillClose() {
    if (m_monitoring) {
        qApp->removeEventFilter(this);
        m_monitoring = false;
    }
    m_modifierDebouncer.setHandler(nullptr);
    if (m_window) {
        m_window->deleteLater();
    }
}

bool DropKeyBindingSheet::isOwnKeyEvent(QObject* watched, QEvent* event) const {
    const auto type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease) {
        return false;
    }
    const auto* widget = qobject_cast<QWidget*>(watched);
    return widget && m_window && widget->window() == m_window.data();
}

bool DropKeyBindingSheet::eventFilter(QObject* watched, QEvent* event) {
    if (!isOwnKeyEvent(watched, event)) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (movesOrCancels(*key) || (pressesButton(*key) && qobject_cast<QAbstractButton*>(watched))) {
        return false;
    }
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Taken: no shortcut, mnemonic or default button of any window sees the key.
        event->accept();
        return true;
    case QEvent::KeyPress:
        if (KeyEvents::isModifierKey(*key)) {
            flagsChanged(KeyEvents::modifierFlags(*key));
        } else {
            keyDown(*key);
        }
        return true;
    default:
        if (KeyEvents::isModifierKey(*key)) {
            flagsChanged(KeyEvents::modifierFlags(*key));
        }
        return true;
    }
}

void DropKeyBindingSheet::keyDown(const QKeyEvent& event) {
    const EventModifierFlags flags = KeyEvents::modifierFlags(event);
    const QString characters = KeyEvents::charactersIgnoringModifiers(event);
    LOG_VERBOSE("keys down. {} + {}", flags.description(),
                event.text().isEmpty() ? QStringLiteral("nil") : QStringLiteral("\"%1\"").arg(event.text()));
    QStringList kept;
    for (const QString& character : characterTexts(characters)) {
        const QString upper = character.toUpper();
        if (isKept(upper)) {
            kept.append(upper);
        }
    }
    m_letters = kept;
    m_modifiers = flags;
    recalculateDisplayString();
}

void DropKeyBindingSheet::flagsChanged(EventModifierFlags flags) {
    LOG_VERBOSE("flags changed: {} rawValue: {}", flags.description(), flags.rawValue());
    if (m_modifiers.lacksSomeOf(flags)) {
        // A modifier went down: shown at once, and a release still waiting is over, so what is recorded is
        // what is held.
        m_modifierDebouncer.setHandler(nullptr);
        m_modifiers = flags;
        recalculateDisplayString();
        return;
    }
    // A release: shown after a pause, and only while some modifier is still held, so letting go of every
    // modifier keeps the combination on show.
    m_modifierDebouncer.setHandler([this, flags] {
        if (flags.hasDeviceIndependentModifier()) {
            m_modifiers = flags;
            recalculateDisplayString();
        }
    });
}

QString DropKeyBindingSheet::modifierGlyphs() const {
    static const std::array<std::pair<std::uint64_t, char16_t>, 4> glyphs{{
        {EventModifierFlags::control, u'\u2303'},
        {EventModifierFlags::option, u'\u2325'},
        {EventModifierFlags::command, u'\u2318'},
        {EventModifierFlags::shift, u'\u21e7'},
    }};
    QString text;
    for (const auto& [flag, glyph] : glyphs) {
        if (m_modifiers.contains(flag)) {
            text += QChar(glyph);
        }
    }
    return text;
}

void DropKeyBindingSheet::recalculateDisplayString() {
    QString text = modifierGlyphs();
    if (!text.isEmpty() && !m_letters.isEmpty()) {
        text += QLatin1Char(' ');
    }
    QStringList shown = m_letters;
    const auto space = shown.indexOf(QStringLiteral(" "));
    if (space >= 0) {
        shown[space] = QStringLiteral("space");
    }
    text += shown.join(QStringLiteral(" + "));
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' ')) {
        ++start;
    }
    while (end > start && text.at(end - 1) == QLatin1Char(' ')) {
        --end;
    }
    if (m_combination) {
        m_combination->setText(text.mid(start, end - start));
    }
}

void DropKeyBindingSheet::save() {
    const QString characters = m_letters.join(QString());
    const DropKeys keys{characters.isEmpty() ? std::nullopt : std::optional<QString>(characters),
                        ModifierKeys::from(m_modifiers.toolkitModifiers())};
    if (m_callback) {
        m_callback(keys);
    }
    if (m_window) {
        m_window->accept();
    }
}

void DropKeyBindingSheet::cancel() {
    if (m_window) {
        m_window->reject();
    }
}

} // namespace tarrowin
