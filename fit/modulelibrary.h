#pragma once
// A list of modules in the CEC/SAM module list format: a header line naming the columns
// (Name,BIPV,Date,T_NOCT,A_c,N_s,I_sc_ref,V_oc_ref,I_mp_ref,V_mp_ref,alpha_sc,beta_oc,…,
// Technology), a Units line and a [0] line, then one module per row. Columns are found by name,
// so that editions with other columns read too; a field may be quoted ("a, b").

#include "fit/datasheet.h"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fit {

/// A list that cannot be read: "FILE:LINE: what is wrong" (no line when it concerns the whole file).
class LibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The columns a module's datasheet is read from, by their names in the list.
inline constexpr std::array<const char *, 10> libraryColumns{
    "Name", "Technology", "N_s", "A_c", "I_sc_ref", "V_oc_ref", "I_mp_ref", "V_mp_ref", "alpha_sc", "beta_oc"};

/// One module of the list: its fields' texts in the order of libraryColumns (empty when the list
/// has no such column).
struct LibraryModule {
    std::array<std::string, libraryColumns.size()> fields;
    std::size_t line = 0; ///< the line the module is on, from 1

    const std::string &name() const { return fields[0]; }
    const std::string &technology() const { return fields[1]; }
};

/// Reads every module of a list; throws LibraryError when the file cannot be read or lacks one of
/// the columns Name, N_s, I_sc_ref, V_oc_ref, I_mp_ref, V_mp_ref.
std::vector<LibraryModule> readModuleLibrary(const std::string &path);

/// The band gap and its coefficient of a technology as the list names it ("Mono-c-Si", "CdTe",
/// "CIGS", "a-Si", …): silicon's unless it names CdTe, CIGS or CIS, or amorphous silicon.
struct BandGap {
    double Eg = 1.121;         ///< eV
    double dEgdT = -0.0002677; ///< 1/K
};
BandGap technologyBandGap(std::string_view technology);

/// The module's datasheet: S = A_c / N_s (none without A_c), Eg and dEgdT from its technology;
/// throws DatasheetRefusal (DatasheetFault::Value) naming the column of a field that is no number.
Datasheet moduleDatasheet(const LibraryModule &module);

/// The modules whose name is `name`, or else those whose name holds it (case-sensitive).
std::vector<const LibraryModule *> findModules(const std::vector<LibraryModule> &modules, std::string_view name);

} // namespace fit
