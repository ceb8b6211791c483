#pragma once
// Every module of a module list turned into a device on all processors, the rows kept in the
// list's order whatever the number of threads.

#include "fit/datasheet.h"
#include "fit/modulelibrary.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fit {

/// One module of the list with its device, or the message of why it has none.
struct ModuleRow {
    const LibraryModule *module = nullptr;
    std::optional<DatasheetDevice> device;
    std::string error; ///< empty when the module has its device
};

/// How the list is worked through.
struct ModuleEachSettings {
    IdealityBounds bounds;
    int jobs = 0; ///< threads; 0 or less: one per processor
    /// Called, never from two threads at once, with the number of modules done.
    std::function<void(std::size_t)> progress;
    /// Polled; true stops the work (the rows not done keep no device and no error).
    std::function<bool()> cancelled;
};

/// The device of one module (the row deviceForEach gives it).
ModuleRow moduleDevice(const LibraryModule &module, const IdealityBounds &bounds = {});

/// The device of every module; a module that has none keeps its message.
std::vector<ModuleRow> deviceForEach(const std::vector<LibraryModule> &modules, const ModuleEachSettings &settings);

/// Whether a row was worked on (it has a device or an error), so that a stopped run's rows
/// done are those before the first row that was not.
inline bool rowDone(const ModuleRow &row)
{
    return row.device || !row.error.empty();
}

/// "Name,Technology,N_s,S,Jo,Jph,Rs,Rsh,n,alpha,Isc,Voc,Pmax,error"
std::string moduleEachHeader();

/// One CSV row: numbers as their shortest round-trip text, empty where the module has no device.
std::string moduleRowText(const ModuleRow &row);

} // namespace fit
