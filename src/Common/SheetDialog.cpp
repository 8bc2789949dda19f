/*
 * Ends a sheet by code: `done` emits `finished`, which hands the code to the caller's completion,
 * and `reject` takes the same path.
 */
#include "Common/SheetDialog.h"

namespace tarrowin {

SheetDialog::SheetDialog(QWidget* parent, int rejectCode) : QDialog(parent), m_rejectCode(rejectCode) {}

void SheetDialog::begin(std::function<void(int)> completion, std::shared_ptr<QObject> holder) {
    if (completion) {
        // The single-shot connection goes after one ending, releasing `completion` and `holder`
        // with it.
        connect(
            this, &QDialog::finished, this,
            [holder = std::move(holder), completion = std::move(completion)](int code) { completion(code); },
            Qt::SingleShotConnection);
    }
    open();
}

void SheetDialog::reject() { done(m_rejectCode); }

} // namespace tarrowin
