#pragma once
// pybindings::inBlocks: fixed blocks run by oneTBB.

#include <tbb/parallel_for.h>

#include <algorithm>
#include <cstddef>

namespace pybindings {

/// Runs body(first, last) over [0, count) in fixed blocks of `block`, on all processors when
/// there is more than one block; the same blocks every time, so results never depend on timing.
template <class Body>
void inBlocks(std::size_t count, std::size_t block, const Body &body)
{
    const std::size_t blocks = (count + block - 1) / block;
    if (blocks <= 1) {
        body(std::size_t{0}, count);
        return;
    }
    tbb::parallel_for(std::size_t{0}, blocks, [&](std::size_t b) { body(b * block, std::min(count, (b + 1) * block)); });
}

} // namespace pybindings
