#pragma once

#include <QCheckBox>

namespace tarrowin {

// A check box that shows a fact the user cannot change here: neither clicks nor keys change its state or send
// its action, nor does the accessibility tree. The program sets its state with setChecked.
class ImmutableButton : public QCheckBox {
    Q_OBJECT
public:
    explicit ImmutableButton(QWidget* parent = nullptr);
    explicit ImmutableButton(const QString& text, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void nextCheckState() override;

private:
    void becomeReadOnly();
};

} // namespace tarrowin
