// The program's profile: the settings under "Software\KEST Software\Velmora" (one section per
// key below it), read and written like the framework's profile integers and strings.
#pragma once

#include <string>

extern const char* const kProgramKey; // "Software\KEST Software\Velmora"

// The full key of a section: kProgramKey + "\" + section.
std::string ProfileKey(const std::string& section);

int GetProfileInt(const std::string& section, const std::string& name, int defaultValue);
bool WriteProfileInt(const std::string& section, const std::string& name, int value);
std::string GetProfileString(const std::string& section, const std::string& name, const std::string& defaultValue = {});
bool WriteProfileString(const std::string& section, const std::string& name, const std::string& value);

// The running program's own key: Velmora's (kProgramKey) in every program but the marker
// program, whose settings live under "Software\Kest Software\Layora".
const char* OwnProgramKey();
std::string OwnProfileKey(const std::string& section);
std::string GetOwnProfileString(const std::string& section, const std::string& name,
                                const std::string& defaultValue = {});
bool WriteOwnProfileString(const std::string& section, const std::string& name, const std::string& value);
