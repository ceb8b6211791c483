#pragma once
// A measured I–V curve read from a text table: a voltage and a current column separated by
// commas, semicolons, tabs or blanks, an optional header line naming the columns (and their
// units), "#" comment lines, an instrument's metadata lines before the table. The file is
// streamed line by line and only the two chosen columns are kept, as doubles in V and A, with
// the current turned to the model's sign (negative while the cell delivers power).

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fit {

/// Bad input and where it is: "FILE:LINE: what is wrong", or "FILE: what is wrong" when it
/// concerns the whole file.
class CurveError : public std::runtime_error {
public:
    /// `line` 0 leaves the line out of the message.
    CurveError(const std::string &file, std::size_t line, const std::string &problem);
    /// The 1-based line the problem is on, 0 for the whole file.
    std::size_t line() const { return m_line; }

private:
    std::size_t m_line;
};

/// How a file gives the current.
enum class CurrentSign {
    Generated, ///< positive between 0 V and Voc, as measuring equipment writes it
    Model,     ///< the model's own sign, negative between 0 V and Voc (as `--points` writes it)
};

/// "generated" or "model".
const char *currentSignName(CurrentSign sign);

/// One column of the table: by 1-based number, or by its name in the header line; neither
/// (the default) leaves the choice to the header's names.
struct ColumnSelector {
    std::size_t number = 0; ///< 1-based; 0 when chosen by name or not chosen
    std::string name;
    /// Whether a number or a name chooses the column.
    bool chosen() const { return number != 0 || !name.empty(); }
};

/// The units of the voltage and the current column as powers of ten of V and A (mV: -3).
struct UnitScale {
    int voltage = 0;
    int current = 0;
};

/// Reads "V,I" of a column choice: two 1-based numbers or header names; throws
/// std::invalid_argument with a message for anything else.
std::pair<ColumnSelector, ColumnSelector> parseColumnChoice(std::string_view text);

/// Reads "mV,mA" (a voltage and a current unit: V or A with k, m, µ, u, n or p before it);
/// throws std::invalid_argument with a message for anything else.
UnitScale parseUnitChoice(std::string_view text);

/// What to read and how.
struct ReadOptions {
    /// Both chosen, or neither: then the header's names pick the columns (V, Voltage, Spannung,
    /// I, Current, Strom …), else a table of two columns is read as voltage, current.
    ColumnSelector voltage;
    ColumnSelector current;
    std::optional<CurrentSign> sign; ///< none: told by the current's trend against the voltage
    std::optional<UnitScale> units;  ///< none: the header's units, V and A without them
    bool decimalComma = false;       ///< "0,5" is a half in every row (else only in rows split by ';' or tabs)
};

/// A measured curve, in file order.
struct MeasuredCurve {
    std::vector<double> V;                 ///< terminal voltages, V
    std::vector<double> I;                 ///< currents in the model's sign, A
    CurrentSign sign = CurrentSign::Model; ///< how the file gave the current
    bool signForced = false;               ///< whether the sign was given instead of detected
    std::optional<double> irradiance;      ///< W/m², where a line before the table gives it
    std::optional<double> temperature;     ///< K, where a line before the table gives it
    std::vector<std::string> warnings;     ///< "FILE:LINE: …" on those lines, each a sentence without its full stop
};

/// The irradiances a file may give without a warning, W/m².
inline constexpr double plausibleIrradiance[2] = {10, 2000};

/// The fewest points a curve may have.
inline constexpr std::size_t minimumPoints = 6;

/// Reads a curve from a stream; `name` stands for the file in messages. Throws CurveError.
MeasuredCurve readCurve(std::istream &in, const std::string &name, const ReadOptions &options = {});

/// Reads a curve from a file. Throws CurveError, also when the file cannot be read.
MeasuredCurve readCurveFile(const std::string &path, const ReadOptions &options = {});

/// A curve given as numbers (the current as `sign` says, none: told by its trend), checked as a
/// file's rows are: `name` stands for the file in messages, the point's number from 1 for its
/// line. Throws CurveError.
MeasuredCurve pointsCurve(std::vector<double> V, std::vector<double> I, const std::string &name,
                          std::optional<CurrentSign> sign = {});

} // namespace fit
