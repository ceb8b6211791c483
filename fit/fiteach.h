#pragma once
// Fitting every curve of a manifest on its own, in parallel: each curve with the temperature
// its manifest row gives, the rows kept in the manifest's order whatever the number of threads.

#include "fit/curvefit.h"
#include "fit/curvemanifest.h"
#include "fit/curvereader.h"
#include "model/exactcell.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fit {

/// One manifest row fitted, or the message of why it could not be.
struct EachRow {
    ManifestEntry entry;
    std::optional<FitResult> result;
    /// of the fitted cell, or of the module of settings.fit.cells such cells; Eff at the row's G
    std::optional<model::ExactFigures> figures;
    std::string error; ///< empty when fitted
};

/// What every fit is given.
struct EachSettings {
    ReadOptions reading;
    FitOptions fit; ///< S, cells and held values; T comes from each row, progress is not used
    int jobs = 0;   ///< threads; 0 or less: one per processor
    /// Called, never from two threads at once, with the number of curves done.
    std::function<void(std::size_t)> progress;
    /// Polled; true stops the work (the rows not done keep no result and no error).
    std::function<bool()> cancelled;
};

/// Fits one entry's curve: the row fitEach gives it.
EachRow fitEntry(const ManifestEntry &entry, const EachSettings &settings);

/// Fits every entry's curve; a row that fails keeps its message.
std::vector<EachRow> fitEach(const std::vector<ManifestEntry> &entries, const EachSettings &settings);

} // namespace fit
