#pragma once
// A manifest of measured curves of one device: CSV rows "file,G,T" (irradiance W/m², cell
// temperature K), an optional header line naming the columns, "#" comment lines; the files'
// paths relative to the manifest.

#include <cstddef>
#include <string>
#include <vector>

namespace fit {

/// One curve the manifest lists.
struct ManifestEntry {
    std::string file; ///< as written in the manifest
    std::string path; ///< the file's path, the manifest's folder before a relative one
    double G = 0;     ///< W/m²
    double T = 0;     ///< K
    std::size_t line = 0;
};

/// Reads a manifest; throws CurveError ("MANIFEST:LINE: what is wrong").
std::vector<ManifestEntry> readManifest(const std::string &path);

} // namespace fit
