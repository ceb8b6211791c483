/*
 * Checks, runs and prepares for plotting a study of one parameter, and suggests a starting range
 * for it. A request is checked before the run and turned into a grid with a single range; the rows
 * are collected in memory and then become one plot line. The suggestion depends on the parameter's
 * scale and present value and does not pass through the check itself.
 */
#include "ui/studyrequest.h"

#include "model/parametertable.h"
#include "study/cellgrid.h"
#include "study/parametername.h"
#include "study/studyrun.h"
#include "study/varyrange.h"
#include "ui/parameterstepping.h"

#include <QCoreApplication>

#include <cmath>
#include <string>

namespace analysis {

void checkStudyRequest(const StudyRequest &request)
{
    // Refusing a count of 0 also keeps the share in runStudyRequest from dividing by 0.
    if (request.count < 1 || request.count > maximumStudyCells)
        throw study::StudyRefusal(QCoreApplication::translate("AnalysisWindow", "点数は 1 から %1 までです")
                                      .arg(maximumStudyCells)
                                      .toStdString());
    if (!std::isfinite(request.from) || !std::isfinite(request.to))
        throw study::StudyRefusal(
            QCoreApplication::translate("AnalysisWindow", "範囲の両端は有限の数でなければなりません").toStdString());
    // Both bounds are finite by now, so only zero and negative ones are left to catch. A range
    // that falls, or whose ends are equal, is not refused.
    if (request.logarithmic && !(request.from > 0 && request.to > 0))
        throw study::StudyRefusal(
            QCoreApplication::translate("AnalysisWindow", "対数の範囲の両端は 0 より大きくなければなりません")
                .toStdString());
}

std::vector<study::StudyRow> runStudyRequest(const StudyRequest &request, const std::function<void(double)> &progress,
                                             const std::function<bool()> &cancelled)
{
    // Must come first: it limits the reserve below to maximumStudyCells rows.
    checkStudyRequest(request);
    study::VaryRange range;
    range.parameter = request.parameter;
    range.from = request.from;
    range.to = request.to;
    range.count = request.count;
    range.logarithmic = request.logarithmic;
    study::GridCells cells(study::CellGrid(request.base, {range}));

    std::vector<study::StudyRow> rows;
    rows.reserve(request.count);
    study::StudySettings settings;
    settings.mode = study::StudyMode::Exact;
    // After 25 of 50 cells the share is 0.5. `progress` must hold a function, as the wrapper calls
    // it without a check.
    settings.progress = [&](std::uint64_t done) { progress(double(done) / double(request.count)); };
    settings.cancelled = cancelled;
    study::runStudy(
        cells, [&rows](const study::StudyRow &row) { rows.push_back(row); }, settings);
    return rows;
}

plot::StudyPlotData studyPlotData(const StudyRequest &request, const std::vector<study::StudyRow> &rows)
{
    plot::StudyPlotData data;
    data.x = {QString::fromLatin1(study::parameterName(request.parameter)),
              QString::fromUtf8(study::parameterUnit(request.parameter)), request.logarithmic};
    plot::StudyLine line;
    for (const study::StudyRow &row : rows) {
        // Read from the row's own device, so after a study that ended early each row still stands
        // at its own value.
        line.x.push_back(study::parameterValue(row.device, request.parameter));
        line.figures.push_back(row.figures);
    }
    data.lines.push_back(std::move(line));
    return data;
}

} // namespace analysis

namespace analysis {

StudyRequest suggestedStudy(const model::DeviceParameters &device, std::size_t parameter)
{
    constexpr std::uint64_t suggestedCount = 51;
    // A recombination diode's saturation current density usually lies within these decades.
    constexpr double secondDiodeLow = stepping::firstFromZero, secondDiodeHigh = 1e-6;
    StudyRequest request;
    request.base = device;
    request.parameter = parameter;
    request.count = suggestedCount;
    const double value = study::parameterValue(device, parameter);
    const bool Jo2 = parameter == study::parameterIndex(model::secondDiodeFields[0].name);
    if (Jo2 && value == 0) {
        request.logarithmic = true;
        request.from = secondDiodeLow;
        request.to = secondDiodeHigh;
        return request;
    }
    // The size test comes before scaleOf, so scaleOf is asked only about indices of the parameter
    // table.
    const bool decades = Jo2 || (parameter < model::parameterFields.size() &&
                                 stepping::scaleOf(parameter) == stepping::Scale::Logarithmic);
    // A value at or below 0 has no place on a logarithmic scale and gets a linear range.
    request.logarithmic = decades && value > 0;
    if (request.logarithmic) {
        // A value of 1e-9 gives 1e-11 to 1e-7.
        request.from = value / 100;
        request.to = value * 100;
    } else if (value == 0) {
        // `from` keeps its default 0; halving and doubling 0 would leave a range without width.
        request.to = 1;
    } else {
        // 300 gives 150 to 600; a negative value gives a falling range, -2 giving -1 to -4.
        request.from = value / 2;
        request.to = value * 2;
    }
    return request;
}

} // namespace analysis
