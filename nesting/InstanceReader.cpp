#include "InstanceReader.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace nest {

using nlohmann::json;

namespace {

const json& Field(const json& object, const char* name, const std::string& where)
{
    auto it = object.find(name);
    if (it == object.end())
        throw CNestError(where + ": \"" + name + "\" is missing");
    return *it;
}

double Number(const json& value, const std::string& where)
{
    if (!value.is_number())
        throw CNestError(where + ": a number is expected");
    const double v = value.get<double>();
    if (!std::isfinite(v))
        throw CNestError(where + ": the number is not finite");
    return v;
}

int Integer(const json& value, const std::string& where)
{
    if (!value.is_number_integer())
        throw CNestError(where + ": a whole number is expected");
    if (value.is_number_unsigned()) {
        const auto v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<int>::max()))
            throw CNestError(where + ": the number is out of range");
        return static_cast<int>(v);
    }
    const auto v = value.get<int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw CNestError(where + ": the number is out of range");
    return static_cast<int>(v);
}

CNestItem ReadItem(const json& j, size_t index)
{
    std::string where = "item " + std::to_string(index);
    if (!j.is_object())
        throw CNestError(where + ": an object is expected");
    CNestItem item;
    item.m_id = Integer(Field(j, "id", where), where + " id");
    where = "piece " + std::to_string(item.m_id);
    item.m_demand = Integer(Field(j, "demand", where), where + " demand");
    if (item.m_demand < 0 || item.m_demand > kMaxCopies)
        throw CNestError(where + ": demand out of range");
    if (auto it = j.find("allowed_orientations"); it != j.end()) {
        if (!it->is_array() || it->empty() || it->size() > kMaxAngles)
            throw CNestError(where + ": allowed_orientations must list 1 to " + std::to_string(kMaxAngles) +
                             " angles");
        item.m_angles.clear();
        for (const json& a : *it)
            item.m_angles.push_back(Number(a, where + " allowed_orientations"));
    }
    if (auto it = j.find("flippable"); it != j.end()) {
        if (!it->is_boolean())
            throw CNestError(where + ": flippable must be true or false");
        item.m_flippable = it->get<bool>();
    }
    const json& shape = Field(j, "shape", where);
    if (!shape.is_object())
        throw CNestError(where + ": shape must be an object");
    if (auto it = shape.find("type"); it != shape.end() && *it != "simple_polygon")
        throw CNestError(where + ": only simple_polygon shapes are laid");
    const json& data = Field(shape, "data", where + " shape");
    if (!data.is_array())
        throw CNestError(where + ": shape data must be a list of points");
    if (data.size() > kMaxOutlinePoints + 1)
        throw CNestError(where + ": outline has more than " + std::to_string(kMaxOutlinePoints) + " points");
    for (const json& p : data) {
        if (!p.is_array() || p.size() != 2)
            throw CNestError(where + ": every outline point must be [x, y]");
        item.m_outline.push_back({Number(p[0], where + " outline"), Number(p[1], where + " outline")});
    }
    return item;
}

// The parser builds the whole tree before anything is checked: 50 MB of "[" would take gigabytes
// and minutes. So the text's nesting, its values (counted as the lists and objects opened and the
// commas) and its object members are bounded first, in one pass that needs no memory. An instance
// nests six deep; kMaxOutlineWork points (each counts three: its list and two commas) in 2000
// pieces that each allow all kMaxAngles turns come to about 1.3 million values, far below the bound.
void CheckSize(const std::string& text)
{
    int depth = 0;
    size_t values = 1, members = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            if (++depth > CInstanceReader::kMaxDepth)
                throw CNestError("nested more than " + std::to_string(CInstanceReader::kMaxDepth) + " deep");
            [[fallthrough]];
        case ',':
            if (++values > CInstanceReader::kMaxValues)
                throw CNestError("more than " + std::to_string(CInstanceReader::kMaxValues) + " values");
            break;
        case ']':
        case '}': --depth; break;
        case ':':
            if (++members > CInstanceReader::kMaxMembers)
                throw CNestError("more than " + std::to_string(CInstanceReader::kMaxMembers) + " object members");
            break;
        default: break;
        }
    }
}

} // namespace

CNestInstance CInstanceReader::ReadText(const std::string& text)
{
    if (text.size() > kMaxFileBytes)
        throw CNestError("the instance is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
    CheckSize(text);
    json j;
    try {
        j = json::parse(text);
    } catch (const json::exception& e) {
        throw CNestError(std::string("not valid JSON: ") + e.what());
    }
    if (!j.is_object())
        throw CNestError("the instance must be a JSON object");
    CNestInstance instance;
    if (auto it = j.find("name"); it != j.end() && it->is_string())
        instance.m_name = it->get<std::string>();
    instance.m_stripWidth = Number(Field(j, "strip_height", "instance"), "strip_height");
    const json& items = Field(j, "items", "instance");
    if (!items.is_array())
        throw CNestError("items must be a list");
    if (items.size() > static_cast<size_t>(kMaxCopies))
        throw CNestError("too many items");
    for (size_t i = 0; i < items.size(); ++i)
        instance.m_items.push_back(ReadItem(items[i], i));
    instance.Validate();
    return instance;
}

CNestInstance CInstanceReader::ReadFile(const std::string& path)
{
    // Opened without waiting, so that a pipe with no writer is refused below instead of blocking;
    // the cause of a failure is the system's own text ("No such file or directory", "Permission
    // denied").
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        throw CNestError("cannot open " + path + ": " + std::strerror(errno));
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw CNestError("cannot read " + path + ": " + std::strerror(errno));
    // A directory or a pipe is no instance.
    if (!S_ISREG(st.st_mode))
        throw CNestError(path + " is not a file");
    if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes)
        throw CNestError(path + " is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
    // Read to the end, however long the file has become since (never more than the bound).
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw CNestError("cannot read " + path + ": " + std::strerror(errno));
        if (n == 0)
            break;
        if (text.size() + static_cast<size_t>(n) > kMaxFileBytes)
            throw CNestError(path + " is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
        text.append(buffer, static_cast<size_t>(n));
    }
    try {
        return ReadText(text);
    } catch (const CNestError& e) {
        throw CNestError(path + ": " + e.what());
    }
}

} // namespace nest
