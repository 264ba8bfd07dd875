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
