/*
 * Builds the menu's four run commands through one helper, which also lists them so that
 * setRunShown can switch them together.
 */
#include "ui/chartmenu.h"

ChartMenu::ChartMenu(QWidget *parent)
    : QMenu(parent)
{
    SavePictureItem = addRunItem("画像として保存(&P)...");
    SavePointsItem = addRunItem("CSV で保存(&C)...");
    CopyPointsItem = addRunItem("点列をコピー(&D)");
    CopyFiguresItem = addRunItem("結果をコピー(&R)");
    // Goes last, since it reaches only items already listed.
    setRunShown(false);
}

void ChartMenu::setRunShown(bool shown)
{
    for (QAction *item : m_runItems)
        item->setEnabled(shown);
}

QAction *ChartMenu::addRunItem(const char *text)
{
    QAction *item = addAction(QString::fromUtf8(text));
    m_runItems.append(item);
    return item;
}
