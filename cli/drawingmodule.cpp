#include "cli/drawingmodule.h"

#include "cli/clierror.h"
#include "cli/handover.h"
#include "platform/version.h"

#include <dlfcn.h>

#include <string_view>

namespace cli {

namespace {

// dlerror()'s reason without the path it begins with, which the message names already.
std::string reason(const std::string &path)
{
    const char *error = ::dlerror();
    std::string_view text = error ? error : "unknown error";
    if (text.starts_with(path + ": "))
        text.remove_prefix(path.size() + 2);
    return std::string(text);
}

} // namespace

void loadDrawingModule()
{
    const std::string path = programFolder() + '/' + drawingModuleName;
    const auto fail = [&path](const std::string &why) {
        throw CliError("cannot load " + path + ", which draws the pictures: " + why, ExitStatus::Failed);
    };
    // Kept open for the process's life: the drawing it gives lives in it.
    void *module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        fail(reason(path));
    const auto entry = reinterpret_cast<DrawingEntry>(::dlsym(module, drawingEntryName));
    if (!entry)
        fail(reason(path));
    const Drawing *drawing = entry(mirelka::version);
    if (!drawing)
        fail(std::string("it is not of version ") + mirelka::version);
    installDrawing(*drawing);
}

} // namespace cli
