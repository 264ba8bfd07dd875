#include "app/DisplayUnit.h"

#include "SettingsStore.h"

#include <filesystem>
#include <system_error>

namespace {

// The newest modification time of the settings files.
std::filesystem::file_time_type NewestSettingsWrite()
{
    std::filesystem::file_time_type newest{};
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(CSettingsStore::Directory(), ec)) {
        const auto t = entry.last_write_time(ec);
        if (!ec && t > newest)
            newest = t;
    }
    return newest;
}

} // namespace

int MarkerDisplayUnit()
{
    static std::filesystem::file_time_type seen{};
    const std::filesystem::file_time_type newest = NewestSettingsWrite();
    if (newest != seen) {
        CSettingsStore::Instance().Reload();
        seen = newest;
    }
    uint32_t unit = 0;
    if (!CSettingsStore::Instance().GetDword("Software\\KEST Software\\Velmora\\Settings", "Scale Int Item", unit))
        return 0;
    return static_cast<int>(unit);
}
