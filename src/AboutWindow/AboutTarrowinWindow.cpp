/*
 * Shows the About window and fills in its year and build number. The constructor builds the
 * widgets; windowDidLoad then registers the window as the current one, completes the label texts
 * and may start the closing timer. The current window and the build number set by tests are shared
 * by all instances.
 */
#include "AboutWindow/AboutTarrowinWindow.h"

#include "Shell/ApplicationIcon.h"
#include "BuildInfo.h"
#include "Controls/LocalizedControls.h"
#include "Platform/WindowOrder.h"
#include "ui_AboutTarrowinWindow.h"

#include <QDate>
#include <QIcon>
#include <QTimer>

namespace tarrowin {

namespace {

// The QPointer turns null when the window is destroyed, so no dangling pointer is handed out. A
// window loaded later replaces the earlier one.
QPointer<AboutTarrowinWindow>& current() {
    static QPointer<AboutTarrowinWindow> instance;
    return instance;
}

// Absent means the compiled-in number counts. An empty string is an override too: it acts like a
// build that was given no number.
std::optional<QString>& buildNumberOverride() {
    static std::optional<QString> number;
    return number;
}

QString buildNumber() { return buildNumberOverride().value_or(QStringLiteral(TARROWIN_BUILD_NUMBER)); }

} // namespace

AboutTarrowinWindow::AboutTarrowinWindow(QObject* parent)
    : WindowController(parent), m_ui(std::make_unique<Ui::AboutTarrowinWindow>()) {
    auto* window = new QWidget();
    m_ui->setupUi(window);
    LocalizedControls::awakeFromInterface(window);
    m_ui->iconLabel->setPixmap(ApplicationIcon::icon().pixmap(64, 64));
    setWindow(window);
}

// Defined here because the header only declares the Ui class, and unique_ptr needs the full type
// to delete it.
AboutTarrowinWindow::~AboutTarrowinWindow() = default;

AboutTarrowinWindow* AboutTarrowinWindow::currentInstance() {
    // Between its release and its deletion a closed window must not be brought back.
    auto* instance = current().data();
    return instance && !instance->isReleased() ? instance : nullptr;
}

QLabel* AboutTarrowinWindow::copyrightLabel() const { return m_ui->copyrightLabel; }

QLabel* AboutTarrowinWindow::buildVersion() const { return m_ui->buildVersion; }

void AboutTarrowinWindow::setBuildNumberForTesting(std::optional<QString> number) {
    buildNumberOverride() = std::move(number);
}

void AboutTarrowinWindow::windowDidLoad() {
    WindowOrder::bringToFront(window());
    current() = this;
    announceOpened();

    const QString copyright = m_ui->copyrightLabel->text();
    // A text without the marker is left alone, as arg() would only log a warning about it.
    if (copyright.contains(QStringLiteral("%1"))) {
        m_ui->copyrightLabel->setText(copyright.arg(QDate::currentDate().year()));
    }

    const QString build = buildNumber();
    // Hiding the label keeps a bare "%1" from being shown.
    if (build.isEmpty()) {
        m_ui->buildVersion->hide();
        return;
    }
    const QString format = m_ui->buildVersion->text();
    if (format.contains(QStringLiteral("%1"))) {
        m_ui->buildVersion->setText(format.arg(build));
    }
    // The duration is read here and nowhere later, so it must be set before the window loads. 2.5
    // seconds become 2500 ms; with `this` as context, the timer does nothing once the controller
    // is destroyed.
    if (m_duration) {
        QTimer::singleShot(std::chrono::milliseconds(static_cast<qint64>(*m_duration * 1000.0)), this,
                           [this] { close(); });
    }
}

} // namespace tarrowin
