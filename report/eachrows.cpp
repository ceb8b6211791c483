/*
 * Builds the header and the rows of the CSV table for fits of many curves. Both functions walk the
 * same index ranges in the same order, so a column added to one must be added to the other.
 */
#include "report/eachrows.h"

#include "fit/parameterset.h"
#include "model/figurelist.h"
#include "platform/numbertext.h"
#include "platform/textfield.h"

namespace report {

std::string eachHeader()
{
    std::string header = "file,G,T";
    for (std::size_t k = 0; k < fit::oneDiodeCount; ++k)
        header += std::string(",") + fit::fittedName(k);
    header += ",rmse,max_residual";
    for (std::size_t k = 0; k < model::ratingFigureCount; ++k)
        header += std::string(",") + model::figureFields[k].name;
    return header + ",error\n";
}

std::string eachRowText(const fit::EachRow &row)
{
    std::string text =
        platform::csvField(row.entry.file) + ',' + fp::shortestText(row.entry.G) + ',' + fp::shortestText(row.entry.T);
    // A curve without a result or figures still gets its commas: twelve empty fields between T and
    // the error keep the columns aligned.
    const bool fitted = row.result && row.figures;
    for (std::size_t k = 0; k < fit::oneDiodeCount; ++k)
        text += ',' + (fitted ? fp::shortestText(row.result->cell.*fit::fittedField(k).value) : std::string());
    for (const double fit::FitResult::*value : {&fit::FitResult::rmse, &fit::FitResult::maxResidual})
        text += ',' + (fitted ? fp::shortestText((*row.result).*value) : std::string());
    for (std::size_t k = 0; k < model::ratingFigureCount; ++k) {
        // Can be empty in a fitted row too, which leaves that one field blank.
        const std::optional<double> figure =
            fitted ? model::exactFigure(*row.figures, model::figureFields[k]) : std::nullopt;
        text += ',' + (figure ? fp::shortestText(*figure) : std::string());
    }
    return text + ',' + platform::csvField(row.error) + '\n';
}

} // namespace report
