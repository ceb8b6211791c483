#include "ui/filesaver.h"

#include <QDir>
#include <QFileInfo>

void FileSaver::save(QWidget *parent, const SaveTarget &target, const FileWriter &write)
{
    saveByPath(parent, target, [&write](const QString &) { return write; });
}

void FileSaver::saveByPath(QWidget *parent, const SaveTarget &target,
                           const std::function<FileWriter(const QString &path)> &writerFor)
{
    const QString path = askSaveFileName(parent, target, folder());
    if (path.isEmpty())
        return;
    writeWholeFile(path, writerFor(path));
    m_folder = QFileInfo(path).absolutePath();
}

QString FileSaver::folder() const
{
    return m_folder.isEmpty() ? QDir::homePath() : m_folder;
}
