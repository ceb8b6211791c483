/*
 * Turns a manifest's text into a list of curve entries, stopping at the first bad row with a
 * CurveError that carries its line. Blank and "#" lines are skipped, and the first line left may
 * be a header that reorders the columns for the rows after it. Rows are only parsed here; the
 * curve files they name are not opened.
 */
#include "fit/curvemanifest.h"

#include "fit/curvereader.h"
#include "platform/linesource.h"
#include "platform/textfield.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

namespace fit {

namespace {

std::vector<std::string_view> fields(std::string_view line)
{
    std::vector<std::string_view> out;
    platform::splitFields(line, ',', out);
    return out;
}

// The whole text must be one finite number: "1000" passes, while "1000 W", an empty field, "inf"
// and "nan" give nullopt.
std::optional<double> numberOf(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::vector<ManifestEntry> readManifest(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    // Some platforms let a stream open a directory, so that is tested separately; passing ec keeps
    // the test itself from throwing.
    if (!in || std::filesystem::is_directory(path, ec))
        throw CurveError(path, 0, "cannot open the manifest");
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::array<std::size_t, 3> column = {0, 1, 2}; // file, G, T
    std::vector<ManifestEntry> entries;
    bool first = true;
    try {
        platform::LineSource lines(in);
        std::string_view line;
        while (lines.next(line)) {
            line = platform::trimmed(line);
            if (line.empty() || line.front() == '#')
                continue;
            const std::vector<std::string_view> f = fields(line);
            const std::size_t n = lines.number();
            if (first) {
                first = false;
                // A second field that is no number marks a header, so "a.csv,1000,298" is already
                // data.
                if (f.size() >= 2 && !numberOf(f[1])) {
                    // A header: the columns by their names.
                    const std::array<const char *, 3> names = {"file", "g", "t"};
                    for (std::size_t k = 0; k < names.size(); ++k) {
                        // Names match in either case, and the first of two equal names wins.
                        const auto at = std::find_if(
                            f.begin(), f.end(), [&](std::string_view w) { return platform::lowered(w) == names[k]; });
                        if (at == f.end())
                            throw CurveError(path, n,
                                             "the header names no column '" +
                                                 std::string(k ? (k == 1 ? "G" : "T") : "file") +
                                                 "'; it needs file,G,T");
                        column[k] = static_cast<std::size_t>(at - f.begin());
                    }
                    continue;
                }
            }
            // The highest index in use sets the least width: a header "T,G,note,file" gives
            // columns 3, 1, 0, so rows need four fields. Further fields are ignored.
            if (f.size() <= *std::max_element(column.begin(), column.end()))
                throw CurveError(path, n, "a row needs a file, an irradiance G and a temperature T");
            ManifestEntry e;
            e.file = std::string(f[column[0]]);
            if (e.file.empty())
                throw CurveError(path, n, "no file named");
            const auto G = numberOf(f[column[1]]);
            const auto T = numberOf(f[column[2]]);
            if (!G || !(*G > 0))
                throw CurveError(path, n, "the irradiance G must be a number greater than 0");
            if (!T || !(*T > 0))
                throw CurveError(path, n, "the temperature T must be a number of kelvins greater than 0");
            e.G = *G;
            e.T = *T;
            e.line = n;
            const std::filesystem::path file(e.file);
            // In "data/m.csv", "a.csv" becomes "data/a.csv"; a manifest named without a folder
            // leaves it unchanged.
            e.path = (file.is_absolute() ? file : folder / file).string();
            entries.push_back(std::move(e));
        }
    } catch (const platform::LineError &e) {
        throw CurveError(path, e.line(), e.what());
    }
    // A manifest holding just a header or comments ends here.
    if (entries.empty())
        throw CurveError(path, 0, "the manifest lists no curves");
    return entries;
}

} // namespace fit
