#pragma once

#include <QDialog>

#include <functional>
#include <memory>

namespace tarrowin {

// The window of a dialog run as a sheet: Escape and the close control end it with a code of the dialog's own
// choosing, since a sheet's caller tells its endings apart by code alone.
class SheetDialog : public QDialog {
    Q_OBJECT

public:
    explicit SheetDialog(QWidget* parent, int rejectCode);

    // Opens the dialog window-modally on its parent. `completion` hears the end code once; until then it holds
    // `holder`, the controller that runs the dialog, so that the caller can still read it when the sheet ends.
    void begin(std::function<void(int)> completion, std::shared_ptr<QObject> holder);

    void reject() override;

private:
    int m_rejectCode;
};

} // namespace tarrowin
