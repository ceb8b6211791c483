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

/// A computed cell: its parameters and conditions, its figures in model::figureFields order
/// (a module's in the exact mode), and the message of a cell that failed (its figures are then
/// all empty).
struct StudyRow {
    model::DeviceParameters device;
    std::array<std::optional<double>, model::figureFields.size()> figures;
    std::string error;
};

/// Computes one device (the grid search solves its cell alone and refuses a second diode); a
/// failure is kept in the row, never thrown.
StudyRow computeRow(const model::DeviceParameters &device, StudyMode mode);

/// The table's header line "S,Jo,…,T,Voc,…,Rsc,error" with its newline; with `conditions` the
/// columns G,Tcell,cells follow T, with `secondDiode` the columns Jo2,n2 follow those.
std::string studyHeader(bool conditions = false, bool secondDiode = false);

/// Appends the row's line (numbers as shortest round-trip text, empty fields for missing
/// figures), with G, Tcell and cells after T when `conditions` and Jo2, n2 after those when
/// `secondDiode`.
void appendRowText(std::string &text, const StudyRow &row, bool conditions = false, bool secondDiode = false);

} // namespace study
