#pragma once
// The analysis window's parameter study: one parameter of the current cell varied over a
// range, every cell solved exactly on all processors, one figure plotted against it.

#include "model/cellparameters.h"
#include "plot/studyplot.h"
#include "study/studyrow.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace analysis {

/// A study as the window's controls give it.
struct StudyRequest {
    model::DeviceParameters base; ///< the cell at the conditions it is studied at
    std::size_t parameter = 0;    ///< index of study/parametername.h: one of the seven, Jo2 or n2
    double from = 0;
    double to = 0;
    std::uint64_t count = 2;
    bool logarithmic = false;
};

/// The most cells the window studies at once (a plot shows no more).
inline constexpr std::uint64_t maximumStudyCells = 100'000;

/// Refuses (study::StudyRefusal, a sentence in the window's language) a count outside 1 .. maximumStudyCells,
/// bounds that are not finite, and a logarithmic range with a bound at or below 0.
void checkStudyRequest(const StudyRequest &request);

/// Runs the study in exact mode; `progress` gets the share done, `cancelled` may end it early,
/// and the rows then are the study's first ones.
std::vector<study::StudyRow> runStudyRequest(const StudyRequest &request, const std::function<void(double)> &progress,
                                             const std::function<bool()> &cancelled);

/// The plot's data: the rows' figures against the varied parameter, one line.
plot::StudyPlotData studyPlotData(const StudyRequest &request, const std::vector<study::StudyRow> &rows);

} // namespace analysis

namespace analysis {

/// A range to offer for a parameter of a cell (an index of study/parametername.h): two decades
/// either side on a logarithmic scale for Jo, Rsh and Jo2 (Jo2 from 0: 1e-10 to 1e-6 A/cm^2),
/// half to twice the value otherwise (0 to 1 from 0), 51 cells.
StudyRequest suggestedStudy(const model::DeviceParameters &device, std::size_t parameter);

} // namespace analysis
