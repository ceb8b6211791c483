#pragma once
// One cell of a study computed in either mode, and its line of the study's CSV table.

#include "model/cellparameters.h"
#include "model/device.h"
#include "model/figurelist.h"

#include <array>
#include <optional>
#include <string>

namespace study {

/// Which solution a study runs.
enum class StudyMode {
    GridSearch, ///< the grid search's sweep and figures, as the window shows them
    Exact,      ///< the exact solver, in double precision
};

/// A computed cell: its parameters, its figures in model::figureFields order, and the message
/// of a cell that failed (its figures are then all empty).
struct StudyRow {
    model::CellParameters cell;
    model::SecondDiode second; ///< Jo2 = 0: none
    std::array<std::optional<double>, model::figureFields.size()> figures;
    std::string error;
};

/// Computes one cell; a failure is kept in the row, never thrown. The grid search has no second diode.
StudyRow computeRow(const model::CellParameters &cell, StudyMode mode, const model::SecondDiode &second = {});

/// The table's header line "S,Jo,…,T,Voc,…,Rsc,error" with its newline; with the second diode's
/// columns "S,Jo,…,T,Jo2,n2,Voc,…".
std::string studyHeader(bool secondDiode = false);

/// Appends the row's line (numbers as shortest round-trip text, empty fields for missing figures).
void appendRowText(std::string &text, const StudyRow &row, bool secondDiode = false);

} // namespace study
