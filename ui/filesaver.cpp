/*
 * Runs one save from dialog to written file.
 */
#include "ui/filesaver.h"

#include <QDir>
#include <QFileInfo>

void FileSaver::save(QWidget *parent, const SaveTarget &target, const FileWriter &write)
{
    const QString path = askSaveFileName(parent, target, folder());
    if (path.isEmpty())
        return;
    writeWholeFile(path, write);
    // Reached only after a write that did not throw, so cancelled and failed saves keep the old
    // folder.
    m_folder = QFileInfo(path).absolutePath();
}

QString FileSaver::folder() const
{
    return m_folder.isEmpty() ? QDir::homePath() : m_folder;
}
