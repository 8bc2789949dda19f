#pragma once

#include "Shell/DropKeys.h"
#include "Platform/EventModifierFlags.h"
#include "Utilities/Debouncer.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QDialog;
class QKeyEvent;
class QLineEdit;

namespace Ui {
class DropKeyBindingSheet;
}

namespace tarrowin {

// The sheet in which the user presses the keys for one drop action. While it is open it takes the key presses
// and modifier changes made in its own window (Tab and Escape keep their usual meaning, and Return or Space on
// a focused button presses it), shows the held modifiers as glyphs and the last key pressed, and on Save hands
// the combination back once through its callback. It announces nothing to the application-wide store: its window owns
// it, and it goes when the window closes.
class DropKeyBindingSheet : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(const DropKeys&)>;

    DropKeyBindingSheet();
    ~DropKeyBindingSheet() override;

    void setCallback(Callback callback) { m_callback = std::move(callback); }

    // The sheet's window, made from its interface file when first asked for; it owns this controller.
    QDialog* window();
    // Shows the window as a sheet on `parent`'s window (made there unless it was asked for before).
    void beginSheet(QWidget* parent);

    QLineEdit* combination() const { return m_combination; }

    // What the captured keys are so far.
    const QStringList& letters() const { return m_letters; }
    EventModifierFlags modifiers() const { return m_modifiers; }

    // A key other than a modifier went down.
    void keyDown(const QKeyEvent& event);
    // The held modifiers changed to `flags`.
    void flagsChanged(EventModifierFlags flags);

public slots:
    void save();
    void cancel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDialog* makeWindow(QWidget* parent);
    void windowDidLoad();
    void windowWillClose();
    QString modifierGlyphs() const;
    void recalculateDisplayString();
    bool isOwnKeyEvent(QObject* watched, QEvent* event) const;

    std::unique_ptr<Ui::DropKeyBindingSheet> m_ui;
    QPointer<QDialog> m_window;
    QPointer<QLineEdit> m_combination;
    Callback m_callback;
    QStringList m_letters;
    EventModifierFlags m_modifiers;
    Debouncer m_modifierDebouncer{0.05};
    bool m_monitoring = false;
};

} // namespace tarrowin
