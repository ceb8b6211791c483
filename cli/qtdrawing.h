#pragma once
// The full program's drawing on Qt: the window's chart off screen, the plots of plot/.

namespace cli {

/// Makes the Qt drawing the program's (cli/drawing.h).
void installQtDrawing();

} // namespace cli
