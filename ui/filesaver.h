#pragma once
// The save commands of one session: the save dialog, then the whole file or none. The dialog
// starts in the home folder, and after a save in the folder of the file last saved.

#include "ui/savedialog.h"
#include "ui/wholefile.h"

#include <QString>

#include <functional>

class QWidget;

class FileSaver {
public:
    /// Asks for a file for `target` and writes it with `write`; nothing when the user cancels.
    /// Throws FileWriteError, and then the next dialog starts where this one did.
    void save(QWidget *parent, const SaveTarget &target, const FileWriter &write);
    /// The same with the writer `writerFor` makes for the chosen path (e.g. a format by its suffix).
    void saveByPath(QWidget *parent, const SaveTarget &target,
                    const std::function<FileWriter(const QString &path)> &writerFor);

    /// The folder the next dialog starts in.
    QString folder() const;
    /// Starts the next dialog in `folder` (empty: the home folder).
    void setFolder(const QString &folder) { m_folder = folder; }

private:
    QString m_folder; // empty: the home folder
};
