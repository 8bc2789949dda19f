#pragma once

#include "Shell/WindowController.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace Ui {
class AboutTarrowinWindow;
}

class QLabel;

namespace tarrowin {

// The About window: the current year and the build number, optionally closing itself after a while.
class AboutTarrowinWindow : public WindowController {
    Q_OBJECT
public:
    explicit AboutTarrowinWindow(QObject* parent = nullptr);
    ~AboutTarrowinWindow() override;

    // Seconds after loading when the window closes itself; absent keeps it open.
    void setDuration(std::optional<double> seconds) { m_duration = seconds; }
    std::optional<double> duration() const { return m_duration; }

    // The most recently loaded About window while it is alive.
    static AboutTarrowinWindow* currentInstance();

    QLabel* copyrightLabel() const;
    QLabel* buildVersion() const;

    // The build number of this build (empty when the build was given none); tests replace it.
    static void setBuildNumberForTesting(std::optional<QString> number);

protected:
    void windowDidLoad() override;

private:
    std::unique_ptr<Ui::AboutTarrowinWindow> m_ui;
    std::optional<double> m_duration;
};

} // namespace tarrowin
