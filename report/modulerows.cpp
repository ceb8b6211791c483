/*
 * Builds the CSV header and rows for a list of modules; the two functions share a column order
 * kept by hand, so a column added to one must be added to the other.
 */
#include "report/modulerows.h"

#include "platform/numbertext.h"
#include "platform/textfield.h"

namespace report {

std::string moduleEachHeader()
{
    return "Name,Technology,N_s,S,Jo,Jph,Rs,Rsh,n,alpha,Isc,Voc,Pmax,error\n";
}

std::string moduleRowText(const fit::ModuleRow &row)
{
    // row.module must point to a module even when the row has no device.
    const fit::LibraryModule &m = *row.module;
    std::string text =
        platform::csvField(m.name()) + ',' + platform::csvField(m.technology()) + ',' + platform::csvField(m.fields[2]);
    if (row.device) {
        const model::DeviceParameters &d = row.device->device;
        const model::ExactFigures &f = row.device->figures;
        for (const double v : {d.cell.S, d.cell.Jo, d.cell.Jph, d.cell.Rs, d.cell.Rsh, d.cell.n, d.temperature.alpha,
                               f.Isc, f.Voc, f.Pmax})
            text += ',' + fp::shortestText(v);
        text += ',';
    } else {
        // Ten empty values with a comma before each, and one more before the error: 11 commas, as
        // the branch above writes.
        text += ",,,,,,,,,,,";
    }
    return text + platform::csvField(row.error) + '\n';
}

} // namespace report
