/*
 * Formats swept or exact points as delimited text, one line per point; exact curves get header and
 * rows separately, so rows can be appended in batches.
 */
#include "model/pointstext.h"

#include "platform/numbertext.h"

namespace model {

std::string pointsTable(const std::vector<SweepPoint> &points, char delimiter)
{
    // A string, because "V" + delimiter with a char would be pointer arithmetic.
    const std::string d(1, delimiter);
    std::string table = "V" + d + "I" + d + "converged\n";
    for (const SweepPoint &p : points)
        table += fp::shortestText(p.V) + d + fp::shortestText(p.I) + d + (p.converged ? "1" : "0") + '\n';
    return table;
}

std::string curveTableHeader(char delimiter)
{
    return std::string("V") + delimiter + "I\n";
}

std::string curveTableRows(const std::vector<CurvePoint> &points, char delimiter)
{
    std::string rows;
    for (const CurvePoint &p : points)
        rows += fp::shortestText(p.V) + delimiter + fp::shortestText(p.I) + '\n';
    return rows;
}

} // namespace model
