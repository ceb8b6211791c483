#pragma once
// A study on all cores: one thread reads the cells in order, the cells are computed in
// parallel, and one thread at a time hands the rows on in input order, each as soon as it and
// every row before it are done. Only a bounded number of cells is in flight, so memory does not
// grow with the number of cells.

#include "study/cellsource.h"
#include "study/studyrow.h"

#include <cstdint>
#include <functional>
#include <iosfwd>

namespace study {

/// How a study runs.
struct StudySettings {
    StudyMode mode = StudyMode::GridSearch;
    int jobs = 0;         ///< threads computing cells; 0 or less: one per processor
    int cellsPerTask = 0; ///< cells handed to a thread at once; 0 or less: chosen by the mode
    /// Called after each group of rows is handed on, with the number of rows handed on so far;
    /// from one thread at a time.
    std::function<void(std::uint64_t done)> progress;
    /// Asked before each group of cells starts (from one thread at a time); once it answers
    /// true, no further cell starts, and the cells already started are finished and handed on
    /// in order, so the rows handed on are always a prefix of the study.
    std::function<bool()> cancelled;
};

/// What a study did.
struct StudySummary {
    std::uint64_t cells = 0;  ///< rows handed on
    std::uint64_t failed = 0; ///< of those, rows with an error
    bool cancelled = false;   ///< StudySettings::cancelled ended the study
};

/// Runs every cell of `source` and hands each row to `sink` in input order, from one thread at
/// a time. Exceptions of the source or the sink end the study and are rethrown here.
StudySummary runStudy(CellSource &source, const std::function<void(const StudyRow &)> &sink,
                      const StudySettings &settings);

/// Runs the study and writes its CSV table, header first, to `out`; throws
/// std::ios_base::failure when `out` fails.
StudySummary writeStudyTable(CellSource &source, std::ostream &out, const StudySettings &settings);

} // namespace study
