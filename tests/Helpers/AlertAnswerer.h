#pragma once

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace tarrowin::testing {

// Answers the next alert that appears by clicking the button with the given title, and remembers what the alert
// showed. Works with alerts run modally on the main thread.
class AlertAnswerer {
public:
    struct Seen {
        QString text;
        QString informativeText;
        // In title order: the platform lays buttons out by their role.
        QStringList buttons;
        QString defaultButton;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // An image of its own (the application icon) in place of the style's.
        bool hasOwnImage = false;
    };

    explicit AlertAnswerer(QString button) : m_button(std::move(button)) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    bool answered() const { return m_answered; }
    const Seen& seen() const { return m_seen; }

    // Runs the event loop until the alert was answered or the time is up.
    bool waitUntilAnswered(int milliseconds = 5000) {
        QElapsedTimer clock;
        clock.start();
        while (!m_answered && clock.elapsed() < milliseconds) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return m_answered;
    }

private:
    void poll() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible()) {
                continue;
            }
            m_seen.text = box->text();
            m_seen.informativeText = box->informativeText();
            m_seen.icon = box->icon();
            m_seen.hasOwnImage = box->icon() == QMessageBox::NoIcon && !box->iconPixmap().isNull();
            for (QAbstractButton* button : box->buttons()) {
                m_seen.buttons.append(button->text());
            }
            m_seen.buttons.sort();
            if (box->defaultButton()) {
                m_seen.defaultButton = box->defaultButton()->text();
            }
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == m_button) {
                    m_timer.stop();
                    m_answered = true;
                    button->click();
                    return;
                }
            }
        }
    }

    QString m_button;
    QTimer m_timer;
    bool m_answered = false;
    Seen m_seen;
};

} // namespace tarrowin::testing
