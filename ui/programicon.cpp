/*
 * Builds the icon from the XPM image compiled into the program.
 */
#include "ui/programicon.h"

#include "ui/programicon.xpm"

QPixmap programIcon()
{
    return QPixmap(programIconXpm);
}
