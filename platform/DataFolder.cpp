#include "DataFolder.h"

#include <cstdlib>

std::string SuiteDataDirectory()
{
    if (const char* dir = std::getenv("SUITE_DATA_DIR"); dir && *dir)
        return dir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/KEST Software";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/KEST Software";
    return "KEST Software";
}
