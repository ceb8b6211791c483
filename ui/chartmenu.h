#pragma once
// The chart area's context menu: keep what the last Start showed. The run's commands wait for
// the first Start; a command that needs no run goes after a separator.

#include "ui/savedialog.h"

#include <QMenu>

class QAction;

namespace chartmenu {
inline constexpr SaveTarget pictureFile{"画像として保存", "PNG 画像 (*.png)", "iv.png", "png"};
inline constexpr SaveTarget pointsFile{"CSV で保存", "CSV ファイル (*.csv)", "iv.csv", "csv"};
} // namespace chartmenu

class ChartMenu : public QMenu {
    Q_OBJECT
public:
    /// The menu with the run's commands, disabled until setRunShown(true).
    explicit ChartMenu(QWidget *parent = nullptr);

    QAction *SavePictureItem = nullptr;
    QAction *SavePointsItem = nullptr;
    QAction *CopyPointsItem = nullptr;
    QAction *CopyFiguresItem = nullptr;

    /// Enables the commands that keep the last Start's picture, points and figures.
    void setRunShown(bool shown);

private:
    QAction *addRunItem(const char *text);

    QList<QAction *> m_runItems;
};
