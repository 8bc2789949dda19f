#pragma once

#include <QFileDialog>
#include <QStringList>

namespace tarrowin {

// The open panel: the toolkit's own (not the desktop's) file dialog with hidden items shown, which can also let
// the user choose files and folders together, or several folders.
class OpenPanel : public QFileDialog {
    Q_OBJECT
public:
    struct Choices {
        bool multiple = false;
        bool directories = false;
        bool files = true;
    };

    explicit OpenPanel(const Choices& choices, QWidget* parent = nullptr);

    // What the user chose, in the panel's order; empty until the panel ends with OK.
    const QStringList& chosenPaths() const { return m_chosen; }

    void accept() override;

private:
    Choices m_choices;
    QStringList m_chosen;
};

} // namespace tarrowin
