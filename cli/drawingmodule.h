#pragma once
// The drawing module: the Qt drawing (cli/qtdrawing.h) as a library of its own beside the full
// program (build/cli/ in the build tree, lib/mirelka/ installed). The full program opens it only
// for a command line that asks for a picture, so that a fit, a study or a translation starts
// without loading Qt.

#include "cli/drawing.h"

namespace cli {

/// The module's file name.
inline constexpr const char *drawingModuleName = "mirelka-drawing.so";

/// The name of the function the module exports, of type DrawingEntry.
inline constexpr const char *drawingEntryName = "mirelkaDrawing";

/// The module's drawing when `version` is the module's own version, else null.
using DrawingEntry = const Drawing *(*)(const char *version);

/// Opens the drawing module beside this program and makes its drawing the program's; throws
/// CliError (failed) naming the module and why it cannot be used.
void loadDrawingModule();

} // namespace cli
