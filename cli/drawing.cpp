/*
 * Holds the program's one drawing as a non-owning pointer: installDrawing must run before drawing,
 * which otherwise throws.
 */
#include "cli/drawing.h"

#include <stdexcept>

namespace cli {

namespace {

const Drawing *installed = nullptr;

} // namespace

const Drawing &drawing()
{
    if (!installed)
        throw std::logic_error("this program does not draw");
    return *installed;
}

void installDrawing(const Drawing &drawing)
{
    installed = &drawing;
}

} // namespace cli
