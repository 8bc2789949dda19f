#include "Utilities/OpenPanel.h"

#include "Utilities/NameOnlyIconProvider.h"

#include <QAbstractItemView>
#include <QFileInfo>

namespace tarrowin {

OpenPanel::OpenPanel(const Choices& choices, QWidget* parent) : QFileDialog(parent), m_choices(choices) {
    setOption(QFileDialog::DontUseNativeDialog);
    // One for every panel, kept to the end: the panel's listing thread asks it for icons while panels come and go.
    static NameOnlyIconProvider icons;
    setIconProvider(&icons);
    setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    const bool foldersOnly = choices.directories && !choices.files;
    if (foldersOnly) {
        setFileMode(QFileDialog::Directory);
        setOption(QFileDialog::ShowDirsOnly);
        setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    } else {
        setFileMode(choices.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    if (foldersOnly && choices.multiple) {
        // The folder mode offers one folder; its views take several once they allow it.
        for (auto* view : findChildren<QAbstractItemView*>()) {
            view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        }
    }
    connect(this, &QFileDialog::filesSelected, this, [this](const QStringList& files) { m_chosen = files; });
}

void OpenPanel::accept() {
    // Choosing files and folders together: a selected folder is chosen, not opened.
    if (m_choices.directories && m_choices.files) {
        const QStringList selected = selectedFiles();
        const bool allExist =
            !selected.isEmpty() &&
            std::all_of(selected.begin(), selected.end(), [](const QString& path) { return QFileInfo::exists(path); });
        const bool anyFolder =
            std::any_of(selected.begin(), selected.end(), [](const QString& path) { return QFileInfo(path).isDir(); });
        const bool folderTyped = selected.size() != 1 || selected.first() != directory().absolutePath();
        if (allExist && anyFolder && folderTyped) {
            m_chosen = m_choices.multiple ? selected : selected.mid(0, 1);
            done(QDialog::Accepted);
            return;
        }
    }
    QFileDialog::accept();
}

} // namespace tarrowin
