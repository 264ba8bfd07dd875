// Reads a lay instance from its JSON form: `strip_height` (the fabric width) and `items`, each with
// `id`, `demand`, `allowed_orientations` (degrees), an optional `flippable` and `shape.data` (the
// outline as a list of [x, y] points). The file is untrusted: anything malformed or absurd is
// refused with a CNestError saying what and where.
#pragma once

#include "NestInstance.h"

#include <string>

namespace nest {

class CInstanceReader {
public:
    static CNestInstance ReadText(const std::string& text);
    static CNestInstance ReadFile(const std::string& path);

    static constexpr size_t kMaxFileBytes = 64u << 20;
    // Bounds on the JSON text, checked before it is parsed (see CheckSize in the reader).
    static constexpr int kMaxDepth = 32;
    static constexpr size_t kMaxValues = 1u << 22;
    static constexpr size_t kMaxMembers = 1u << 16;
};

} // namespace nest
