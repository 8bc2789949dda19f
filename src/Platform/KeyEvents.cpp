#include "Platform/KeyEvents.h"

#include "Platform/KeyboardSnapshot.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QtGui/qguiapplication_platform.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
// Xlib's event type macros would replace the toolkit's event types of the same names.
#undef KeyPress
#undef KeyRelease

#include <optional>

namespace tarrowin {

namespace {

// X's lock modifier: bit 1 of the core state, and of the XKB state Wayland reports.
constexpr quint32 lockMask = 1U << 1;

std::optional<Qt::KeyboardModifier> modifierOfKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return Qt::MetaModifier;
    default:
        return std::nullopt;
    }
}

Display* x11Display() {
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        return x11->display();
    }
    return nullptr;
}

QString charactersOfToolkitKey(int key) {
    switch (key) {
    case Qt::Key_Return:
        return QStringLiteral("\r");
    case Qt::Key_Enter:
        return QString(QChar(0x03));
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QStringLiteral("\t");
    case Qt::Key_Escape:
        return QString(QChar(0x1b));
    case Qt::Key_Backspace:
        return QString(QChar(0x7f));
    default:
        break;
    }
    // Below the toolkit's special keys a key is the code point of its character, upper-cased for letters.
    if (key >= 0x20 && key < Qt::Key_Escape) {
        const char32_t codePoint = static_cast<char32_t>(key);
        return QString::fromUcs4(&codePoint, 1).toLower();
    }
    return {};
}

} // namespace

bool KeyEvents::isModifierKey(const QKeyEvent& event) {
    switch (event.key()) {
    // Shift keys of their own that stand for none of the four modifiers: they change the flags by nothing.
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_AltGr:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return modifierOfKey(event.key()).has_value();
    }
}

EventModifierFlags KeyEvents::modifierFlags(const QKeyEvent& event) {
    Qt::KeyboardModifiers modifiers = event.modifiers();
    if (const auto own = modifierOfKey(event.key())) {
        modifiers.setFlag(*own, event.type() == QEvent::KeyPress);
    }
    const bool capsLock = (event.nativeModifiers() & lockMask) != 0 ||
                          (event.key() == Qt::Key_CapsLock && event.type() == QEvent::KeyPress);
    return EventModifierFlags::from(modifiers, capsLock);
}

QString KeyEvents::charactersIgnoringModifiers(const QKeyEvent& event) {
    if (event.nativeScanCode() != 0) {
        if (Display* display = x11Display()) {
            const KeySym keysym = XkbKeycodeToKeysym(display, static_cast<KeyCode>(event.nativeScanCode()), 0, 0);
            return KeyboardSnapshot::charactersOfKeysym(keysym).value_or(QString());
        }
    }
    return charactersOfToolkitKey(event.key());
}

} // namespace tarrowin
