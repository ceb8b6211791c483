// pvlib's bishop88 functions on the cell with reverse breakdown (circuit/breakdowncell.h). pvlib
// writes the cell with currents, resistances and nNsVth, the recombination term of thin-film
// cells as d2mutau and NsVbi, and counts the delivered current as positive; the cell's current
// has the opposite sign. pvlib's breakdown and ohmic shunt share resistance_shunt.

#include "python/src/bindings.h"
#include "python/src/blocks.h"
#include "python/src/columns.h"

#include "circuit/breakdowncell.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

namespace pybindings {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Below these counts the threads cost more than they save.
constexpr std::size_t pointsBlock = 2048;

// photocurrent, saturation_current, resistance_series, resistance_shunt, nNsVth, d2mutau,
// NsVbi, breakdown_factor, breakdown_voltage, breakdown_exp.
using Parameters = std::array<double, 10>;

// Throws std::invalid_argument, which pybind11 translates to Python's ValueError; the message
// starts with the keyword the Python caller used.
void require(bool holds, const char *name, const char *rule)
{
    if (!holds)
        throw std::invalid_argument(std::string(name) + " must be " + rule);
}

// Checks one row of parameters and maps it onto the cell's constants. The checks are written so
// that NaN fails them too, but both callers filter NaN rows out first, so a NaN gives a NaN result
// instead of an exception.
circuit::BreakdownCell breakdownCell(const Parameters &p)
{
    // Bound by position: the order must match Parameters, arguments() and the list in
    // maximumPower.
    const auto &[IL, I0, Rs, Rsh, nNsVth, d2mutau, NsVbi, a, Vbr, m] = p;
    require(std::isfinite(IL) && IL >= 0, "photocurrent", "a finite number, 0 or greater");
    require(std::isnormal(I0) && I0 > 0, "saturation_current", "a finite number greater than 0");
    require(std::isfinite(Rs) && Rs >= 0, "resistance_series", "a finite number, 0 or greater");
    // Infinity passes here, unlike for the series resistance: 1 / Rsh below then becomes 0, a cell
    // without a shunt path. NsVbi may be infinite as well.
    require(Rsh > 0, "resistance_shunt", "greater than 0");
    require(std::isnormal(nNsVth) && nNsVth > 0, "nNsVth", "a finite number greater than 0");
    require(std::isfinite(d2mutau) && d2mutau >= 0, "d2mutau", "a finite number, 0 or greater");
    require(NsVbi > 0, "NsVbi", "greater than 0");
    require(std::isfinite(a) && a >= 0, "breakdown_factor", "a finite number, 0 or greater");
    require(std::isfinite(Vbr) && Vbr < 0, "breakdown_voltage", "a finite number below 0");
    require(std::isfinite(m) && m > 0, "breakdown_exp", "a finite number greater than 0");
    circuit::CellConstants c;
    c.Iph = IL;
    c.Io = I0;
    c.Vt = nNsVth;
    c.Rs = Rs;
    c.Gsh = 1 / Rsh;
    // The breakdown term scales with the same conductance as the ohmic shunt, so an infinite
    // resistance_shunt turns both off.
    c.Gbr = 1 / Rsh;
    c.breakdown = {a, Vbr, m};
    c.recombination = d2mutau > 0 ? IL * d2mutau : 0;
    c.NsVbi = NsVbi;
    return circuit::BreakdownCell(c);
}

// Where a walk stands: the last value solved, its junction voltage and dx / dvalue there.
struct Walk {
    // NaN marks a walk without a solution yet: it carries through start(), and the caller's
    // isfinite check then solves without a starting point.
    double value = nan;
    double x = nan;
    double slope = nan;
    /// A start for `next`: along the slope from the last solution; NaN without one.
    double start(double next) const { return x + (next - value) * slope; }
};

// Rows with the same cell one after another share it, and each solution starts from the one
// before it. `solve(cell, value, walk)` gives the result and the new walk.
template <class WalkState, class Solve>
py::array_t<double> walked(const std::vector<Doubles> &arrays, const Solve &solve)
{
    const Columns columns(arrays);
    const std::size_t count = columns.count();
    // The result array is a Python object, so it is made while the GIL is still held; the blocks
    // then write to it through the raw pointer.
    py::array_t<double> out = newArray(count);
    double *result = out.mutable_data();
    py::gil_scoped_release release;
    inBlocks(count, pointsBlock, [&](std::size_t first, std::size_t last) {
        // Cell and walk belong to one block, so blocks share no changing state. The first solved
        // point of a block starts afresh, even when its cell equals the one before it.
        std::optional<circuit::BreakdownCell> cell;
        Parameters made{};
        WalkState walk;
        for (std::size_t k = first; k < last; ++k) {
            // Array 0 holds the voltages or currents, so the ten cell parameters start at array 1.
            const Parameters p = columns.row<10>(k, 1);
            const double value = columns.at(0, k);
            // A NaN point leaves cell and walk as they are: the next point with the same cell
            // still starts from the last solution.
            if (anyNaN(p) || std::isnan(value)) {
                result[k] = nan;
                continue;
            }
            // The test for an empty cell is needed because made starts as zeros, which stand for
            // no cell built. Parameters are checked when the cell is built, so a run of equal rows
            // pays for that once.
            if (!cell || p != made) {
                cell.emplace(breakdownCell(p));
                made = p;
                // The last solution belongs to the former cell and gives no start for this one.
                walk = WalkState();
            }
            const auto [r, next] = solve(*cell, value, walk);
            result[k] = r;
            walk = next;
        }
    });
    return out;
}

std::vector<Doubles> arguments(const Doubles &first, const Doubles &IL, const Doubles &I0, const Doubles &Rs,
                               const Doubles &Rsh, const Doubles &nNsVth, const Doubles &d2mutau, const Doubles &NsVbi,
                               const Doubles &a, const Doubles &Vbr, const Doubles &m)
{
    // The solved-for argument goes first and the parameters follow in the order of Parameters, as
    // walked() reads them.
    return {first, IL, I0, Rs, Rsh, nNsVth, d2mutau, NsVbi, a, Vbr, m};
}

py::array_t<double> currentsAt(const Doubles &V, const Doubles &IL, const Doubles &I0, const Doubles &Rs,
                               const Doubles &Rsh, const Doubles &nNsVth, const Doubles &d2mutau, const Doubles &NsVbi,
                               const Doubles &a, const Doubles &Vbr, const Doubles &m)
{
    return walked<circuit::CurrentWalk>(
        arguments(V, IL, I0, Rs, Rsh, nNsVth, d2mutau, NsVbi, a, Vbr, m),
        [](const circuit::BreakdownCell &cell, double voltage, circuit::CurrentWalk walk) {
            // walk is this lambda's own copy; it goes back with the result, and walked() hands it
            // to the next point. The sign turns the cell's current into the delivered one.
            const double I = circuit::currentAlong(cell, voltage, walk);
            return std::pair{-I, walk};
        });
}

py::array_t<double> voltagesAt(const Doubles &I, const Doubles &IL, const Doubles &I0, const Doubles &Rs,
                               const Doubles &Rsh, const Doubles &nNsVth, const Doubles &d2mutau, const Doubles &NsVbi,
                               const Doubles &a, const Doubles &Vbr, const Doubles &m)
{
    return walked<Walk>(arguments(I, IL, I0, Rs, Rsh, nNsVth, d2mutau, NsVbi, a, Vbr, m),
                        [](const circuit::BreakdownCell &cell, double current, const Walk &walk) {
                            // The cell counts delivered current as negative: 5 A delivered is
                            // solved as -5. With a junction voltage of 0.6 and Rs = 0.01 the
                            // terminal voltage is 0.6 + 0.01 * -5 = 0.55.
                            const double model = -current;
                            // From a solution at -5 with x = 0.6 and slope 0.02, the start for
                            // -4.9 is 0.6 + 0.1 * 0.02 = 0.602. A first point, or an infinite
                            // slope, gives no finite start and is solved without one.
                            const double start = walk.start(model);
                            const circuit::JunctionSolution s =
                                std::isfinite(start) ? cell.solveJunction(model, start) : cell.solveJunction(model);
                            // dx/dI = 1 / f'
                            return std::pair{s.x + cell.constants().Rs * model, Walk{model, s.x, 1 / s.dI}};
                        });
}

py::tuple maximumPower(const Doubles &IL, const Doubles &I0, const Doubles &Rs, const Doubles &Rsh,
                       const Doubles &nNsVth, const Doubles &d2mutau, const Doubles &NsVbi, const Doubles &a,
                       const Doubles &Vbr, const Doubles &m)
{
    const Columns columns({IL, I0, Rs, Rsh, nNsVth, d2mutau, NsVbi, a, Vbr, m});
    const std::size_t count = columns.count();
    std::array<py::array_t<double>, 3> out{newArray(count), newArray(count), newArray(count)};
    std::array<double *, 3> to{out[0].mutable_data(), out[1].mutable_data(), out[2].mutable_data()};
    {
        // The inner scope ends before make_tuple, which creates a Python object and so needs the
        // GIL back.
        py::gil_scoped_release release;
        // Blocks of 256 points instead of 2048, as here a point builds its own cell and finds a
        // maximum, with no walk to shorten the work.
        inBlocks(count, pointsBlock / 8, [&](std::size_t first, std::size_t last) {
            for (std::size_t k = first; k < last; ++k) {
                // No leading voltage or current array here, so the parameters start at array 0.
                const Parameters p = columns.row<10>(k, 0);
                if (anyNaN(p)) {
                    to[0][k] = to[1][k] = to[2][k] = nan;
                    continue;
                }
                const circuit::BreakdownCell cell = breakdownCell(p);
                const double x = cell.maximumPowerJunction();
                const double I = -cell.junction(x).I;
                const double V = x - cell.constants().Rs * I;
                to[0][k] = I;
                to[1][k] = V;
                to[2][k] = I * V;
            }
        });
    }
    return py::make_tuple(out[0], out[1], out[2]);
}

} // namespace

void addBishop88(py::module_ &module)
{
    using namespace py::literals;
    // The keyword names are matched to the C++ parameters by position, so both lists must change
    // together.
    module.def("_bishop88_i_from_v", &currentsAt, "voltage"_a, "photocurrent"_a, "saturation_current"_a,
               "resistance_series"_a, "resistance_shunt"_a, "nNsVth"_a, "d2mutau"_a, "NsVbi"_a, "breakdown_factor"_a,
               "breakdown_voltage"_a, "breakdown_exp"_a,
               "The delivered current at each voltage, as a one-dimensional array.");
    module.def("_bishop88_v_from_i", &voltagesAt, "current"_a, "photocurrent"_a, "saturation_current"_a,
               "resistance_series"_a, "resistance_shunt"_a, "nNsVth"_a, "d2mutau"_a, "NsVbi"_a, "breakdown_factor"_a,
               "breakdown_voltage"_a, "breakdown_exp"_a,
               "The voltage at each delivered current, as a one-dimensional array.");
    module.def("_bishop88_mpp", &maximumPower, "photocurrent"_a, "saturation_current"_a, "resistance_series"_a,
               "resistance_shunt"_a, "nNsVth"_a, "d2mutau"_a, "NsVbi"_a, "breakdown_factor"_a, "breakdown_voltage"_a,
               "breakdown_exp"_a, "i_mp, v_mp and p_mp of each cell, as one-dimensional arrays.");
}

} // namespace pybindings
