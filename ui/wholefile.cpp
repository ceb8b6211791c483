/*
 * Writes a file by handing an open temporary-backed device to a callback, and turns a failure to
 * open, write or commit into one exception that names the path.
 */
#include "ui/wholefile.h"

#include <QDir>
#include <QSaveFile>

#include <utility>

FileWriteError::FileWriteError(const QString &path)
    : std::runtime_error(("'" + QDir::toNativeSeparators(path) + "' に書き込めません").toStdString())
    , m_path(QDir::toNativeSeparators(path))
{
}

void writeWholeFile(const QString &path, const FileWriter &write)
{
    // An unfinished QSaveFile removes its temporary file when it is destroyed.
    QSaveFile file(path);
    // The order matters: a failed open skips the writer, and a failed writer skips commit, so an
    // existing target keeps its old contents.
    if (!file.open(QIODevice::WriteOnly) || !write(file) || !file.commit())
        throw FileWriteError(path);
}

FileWriter bytesWriter(std::string bytes)
{
    return [bytes = std::move(bytes)](QIODevice &file) {
        return file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
    };
}

FileWriter pngWriter(QImage picture)
{
    return [picture = std::move(picture)](QIODevice &file) { return picture.save(&file, "PNG"); };
}
