// The libFuzzer harness of one reader (FUZZ_READER names it): every input goes through the
// reader's check; a check that fails aborts, so libFuzzer keeps the input as a crash.
#include "ReaderChecks.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const ReaderCheck* g_pCheck = nullptr;
std::string g_strSettingsDir;

void RemoveSettingsDir()
{
    std::error_code ec;
    std::filesystem::remove_all(g_strSettingsDir, ec);
}

} // namespace

// Read by the leak checker. Fontconfig keeps blocks of the configuration it parses while Qt fills
// its font database (a harness whose check makes a window with text), in places the checker
// cannot see; they are the system library's, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_pCheck = FindReaderCheck(FUZZ_READER);
    if (!g_pCheck) {
        std::fprintf(stderr, "no reader check named %s\n", FUZZ_READER);
        std::abort();
    }
    // Settings (pens, and the settings reader itself) go to a directory of this process's own,
    // so that parallel workers never share a file and the user's settings stay untouched.
    // In memory where the machine has it: the settings reader's check writes files at every input.
    const std::filesystem::path base =
        ::access("/dev/shm", W_OK) == 0 ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    std::string dir = (base / "fuzz-settings-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    g_strSettingsDir = dir;
    ::setenv("SUITE_SETTINGS_DIR", dir.c_str(), 1);
    std::atexit(&RemoveSettingsDir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string fault = g_pCheck->check(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "%s: %s\n", g_pCheck->name, fault.c_str());
        std::abort();
    }
    return 0;
}
