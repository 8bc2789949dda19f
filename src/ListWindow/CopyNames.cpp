/*
 * Joins the names in selection order and sets the clipboard on the main thread, where Qt requires
 * it; an empty selection sets an empty text.
 */
#include "ListWindow/CopyNames.h"

#include "Components/MainThread.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>

namespace tarrowin {

void CopyNames::execute(const ListWindowState& state, const std::shared_ptr<ListWindowStore>&) const {
    QStringList names;
    for (const Path& path : state.selectedItems()) {
        names.append(path.url().lastComponent());
    }
    MainThread::runAndWait([text = names.join(QLatin1Char('\n'))] { QGuiApplication::clipboard()->setText(text); });
}

} // namespace tarrowin
