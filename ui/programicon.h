#pragma once

#include <QPixmap>

/// The program's icon: a 32 x 32, 16-colour solar cell under a corner of sun.
QPixmap programIcon();
