#pragma once
// Where a study's cells come from: a grid of varied parameters or a file of cells. The study
// asks for them one at a time, in order, from one thread at a time.

#include "model/cellparameters.h"
#include "model/device.h"

#include <cstdint>

namespace study {

/// A sequence of cells read once, in order.
class CellSource {
public:
    virtual ~CellSource() = default;

    /// How many cells the sequence holds in all.
    virtual std::uint64_t size() const = 0;
    /// Puts the next cell and its second diode into `cell` and `second`; false once every cell was given.
    virtual bool next(model::CellParameters &cell, model::SecondDiode &second) = 0;
    /// The next cell without its second diode.
    bool next(model::CellParameters &cell)
    {
        model::SecondDiode second;
        return next(cell, second);
    }
    /// Whether the cells may have a second diode (the table then has its columns).
    virtual bool hasSecondDiode() const = 0;
};

} // namespace study
