#pragma once
// Files written whole or not at all: the contents go to a temporary file beside the target,
// which is renamed into place only when every byte was written.

#include <QImage>
#include <QIODevice>
#include <QString>

#include <functional>
#include <stdexcept>
#include <string>

/// A file that could not be written; the message names it.
class FileWriteError : public std::runtime_error {
public:
    explicit FileWriteError(const QString &path);
    /// The file, with the system's separators.
    const QString &path() const { return m_path; }

private:
    QString m_path;
};

/// Writes a file's contents to an open device; false when that failed.
using FileWriter = std::function<bool(QIODevice &file)>;

/// Writes `path` through a temporary file and a rename; throws FileWriteError and leaves no file behind.
void writeWholeFile(const QString &path, const FileWriter &write);

/// A writer of these bytes.
FileWriter bytesWriter(std::string bytes);

/// A writer of this picture as PNG.
FileWriter pngWriter(QImage picture);
