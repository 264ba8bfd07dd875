#include "process/Profile.h"

#include "Deliverable.h"
#include "SettingsStore.h"

#include <cstdint>
#include <cstdlib>

const char* const kProgramKey = "Software\\KEST Software\\Velmora";

std::string ProfileKey(const std::string& section)
{
    std::string key = kProgramKey;
    key += '\\';
    key += section;
    return key;
}

int GetProfileInt(const std::string& section, const std::string& name, int defaultValue)
{
    auto& store = CSettingsStore::Instance();
    uint32_t v = 0;
    if (store.GetDword(ProfileKey(section), name, v))
        return static_cast<int>(v);
    // A number written as a text reads as that number, as the framework's profile does.
    std::string s;
    if (store.GetString(ProfileKey(section), name, s))
        return static_cast<int>(std::strtol(s.c_str(), nullptr, 10));
    return defaultValue;
}

bool WriteProfileInt(const std::string& section, const std::string& name, int value)
{
    return CSettingsStore::Instance().SetDword(ProfileKey(section), name, static_cast<uint32_t>(value));
}

std::string GetProfileString(const std::string& section, const std::string& name, const std::string& defaultValue)
{
    std::string s;
    if (CSettingsStore::Instance().GetString(ProfileKey(section), name, s))
        return s;
    return defaultValue;
}

bool WriteProfileString(const std::string& section, const std::string& name, const std::string& value)
{
    return CSettingsStore::Instance().SetString(ProfileKey(section), name, value);
}

const char* OwnProgramKey()
{
    return CurrentDeliverable() == Deliverable::Layora ? "Software\\Kest Software\\Layora" : kProgramKey;
}

std::string OwnProfileKey(const std::string& section)
{
    std::string key = OwnProgramKey();
    key += '\\';
    key += section;
    return key;
}

std::string GetOwnProfileString(const std::string& section, const std::string& name, const std::string& defaultValue)
{
    std::string s;
    if (CSettingsStore::Instance().GetString(OwnProfileKey(section), name, s))
        return s;
    return defaultValue;
}

bool WriteOwnProfileString(const std::string& section, const std::string& name, const std::string& value)
{
    return CSettingsStore::Instance().SetString(OwnProfileKey(section), name, value);
}
