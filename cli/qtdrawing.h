#pragma once
// The drawing on Qt: the window's chart off screen, the plots of plot/. It lives in the drawing
// module (cli/drawingmodule.h), which only picture command lines load.

#include "cli/drawing.h"

namespace cli {

/// The Qt drawing (cli/drawing.h).
const Drawing &qtDrawing();

} // namespace cli
