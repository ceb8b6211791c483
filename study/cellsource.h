#pragma once
// Where a study's cells come from: a grid of varied parameters or a file of cells. Each is a
// device (a cell at its operating conditions). The study asks for them one at a time, in
// order, from one thread at a time.

#include "model/device.h"

#include <cstdint>

namespace study {

/// A sequence of cells read once, in order.
class CellSource {
public:
    virtual ~CellSource() = default;

    /// How many cells the sequence holds in all.
    virtual std::uint64_t size() const = 0;
    /// Puts the next device into `device`; false once every one was given.
    virtual bool next(model::DeviceParameters &device) = 0;
    /// Whether the devices may have a second diode (the table then has its columns).
    virtual bool hasSecondDiode() const = 0;
};

} // namespace study
