#include "process/ClipboardFormat.h"

#include <mutex>
#include <vector>

namespace {

std::mutex g_mutex;
std::vector<std::string>& Names()
{
    static std::vector<std::string> names;
    return names;
}

constexpr uint32_t kFirstId = 0xC000;

} // namespace

uint32_t RegisterClipboardFormat(const std::string& name)
{
    if (name.empty())
        return 0;
    std::lock_guard lock(g_mutex);
    auto& names = Names();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return kFirstId + static_cast<uint32_t>(i);
    names.push_back(name);
    return kFirstId + static_cast<uint32_t>(names.size() - 1);
}

std::string ClipboardFormatMimeType(uint32_t id)
{
    std::lock_guard lock(g_mutex);
    const auto& names = Names();
    if (id < kFirstId || id - kFirstId >= names.size())
        return {};
    std::string mime = "application/x-";
    for (char c : names[id - kFirstId]) {
        if (c >= 'A' && c <= 'Z')
            mime += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-')
            mime += c;
        else
            mime += '-';
    }
    return mime;
}
