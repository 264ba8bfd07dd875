// Writes a finished lay: as JSON (the figures and every placement, coordinates at full precision)
// and as an SVG picture of the fabric with every copy, so a person can look at it. Files are
// replaced only once the new content is complete.
#pragma once

#include "LayResult.h"
#include "NestInstance.h"

#include <string>

namespace nest {

class CLayWriter {
public:
    static std::string JsonText(const CLayResult& lay);
    static std::string SvgText(const CNestInstance& instance, const CLayResult& lay);
    // Throws CNestError, with the system's cause, when no file can be written at `path` (its folder is
    // missing or not writable, or it names a folder). Leaves nothing behind and changes no file.
    static void CheckWritable(const std::string& path);
    // Throw CNestError when the file cannot be written.
    static void WriteJson(const std::string& path, const CLayResult& lay);
    static void WriteSvg(const std::string& path, const CNestInstance& instance, const CLayResult& lay);
};

} // namespace nest
