// The drawing module's one exported function (cli/drawingmodule.h); everything else in the
// module stays hidden.

#include "cli/drawingmodule.h"
#include "cli/qtdrawing.h"
#include "platform/version.h"

#include <string_view>

extern "C" __attribute__((visibility("default"))) const cli::Drawing *mirelkaDrawing(const char *version)
{
    static_assert(std::is_same_v<decltype(&mirelkaDrawing), cli::DrawingEntry>);
    return std::string_view(version) == mirelka::version ? &cli::qtDrawing() : nullptr;
}
