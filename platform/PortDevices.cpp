#include "PortDevices.h"

#include "Deliverable.h"
#include "SettingsStore.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

std::string PortSettingsKey()
{
    return std::string("Software\\KEST Software\\") + DeliverableName(CurrentDeliverable()) + "\\Ports";
}

std::string SharedPortSettingsKey()
{
    return "Software\\KEST Software\\Devices\\Ports";
}

std::string PortDevicePath(const std::string& portName)
{
    std::string path;
    if (CSettingsStore::Instance().GetString(SharedPortSettingsKey(), portName, path) ||
        CSettingsStore::Instance().GetString(PortSettingsKey(), portName, path))
        return path;
    int n = 0;
    char tail = 0;
    if (std::sscanf(portName.c_str(), "COM%d%c", &n, &tail) == 1 && n >= 1 && n <= 256)
        return "/dev/ttyS" + std::to_string(n - 1);
    if (std::sscanf(portName.c_str(), "LPT%d%c", &n, &tail) == 1 && n >= 1 && n <= 256)
        return "/dev/lp" + std::to_string(n - 1);
    return {};
}

PortDeviceKind KindOfPortPath(const std::string& path, const std::string& portName)
{
    auto starts = [&](const char* lead) { return path.rfind(lead, 0) == 0; };
    if (!starts("/dev/"))
        return PortDeviceKind::File;
    if (starts("/dev/lp") || starts("/dev/usb/lp") || starts("/dev/parport"))
        return PortDeviceKind::Parallel;
    if (starts("/dev/tty"))
        return PortDeviceKind::Serial;
    return portName.rfind("LPT", 0) == 0 ? PortDeviceKind::Parallel : PortDeviceKind::Serial;
}

std::vector<std::string> PortDeviceCandidates(PortDeviceKind kind)
{
    std::vector<std::string> out;
    if (kind == PortDeviceKind::File)
        return out;
    auto scan = [&](const char* folder, std::initializer_list<const char*> leads) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
            const std::string name = e.path().filename().string();
            for (const char* lead : leads)
                if (name.rfind(lead, 0) == 0 && name.size() > std::char_traits<char>::length(lead) &&
                    e.is_character_file(ec))
                    out.push_back(e.path().string());
        }
    };
    if (kind == PortDeviceKind::Serial) {
        scan("/dev", {"ttyS", "ttyUSB", "ttyACM"});
    } else {
        scan("/dev", {"lp"});
        scan("/dev/usb", {"lp"});
    }
    std::sort(out.begin(), out.end());
    return out;
}
