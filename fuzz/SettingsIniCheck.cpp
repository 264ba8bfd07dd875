#include "ReaderChecks.h"

#include "SettingsStore.h"

#include <fstream>
#include <iterator>

namespace {

// The settings file of a program named only here, in the store's directory.
const char* const kProgramKey = "Software\\Fuzz\\FuzzSettings";
const char* const kFileName = "FuzzSettings.ini";
// A section added and deleted again: that makes the store save what it read, untouched.
const char* const kScratchKey = "Software\\Fuzz\\FuzzSettings\\~scratch~";

std::string FilePath()
{
    return CSettingsStore::Directory() + "/" + kFileName;
}

bool WriteFile(const std::string& bytes)
{
    std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

std::string ReadFile()
{
    std::ifstream in(FilePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads the file afresh and saves what the store made of it; false when the store could not
// save.
bool ReadAndSave()
{
    CSettingsStore& store = CSettingsStore::Instance();
    store.Reload();
    (void)store.KeyExists(kProgramKey);
    return store.SetDword(kScratchKey, "v", 1) && store.DeleteKey(kScratchKey);
}

} // namespace

std::string CheckSettingsIni(const uint8_t* data, size_t size)
{
    if (!WriteFile(std::string(reinterpret_cast<const char*>(data), size)))
        return {}; // the directory is not writable: nothing to check
    if (!ReadAndSave())
        return "the settings store cannot save what it read";
    const std::string first = ReadFile();
    if (!ReadAndSave())
        return "the settings store cannot save what it read back";
    const std::string second = ReadFile();
    CSettingsStore::Instance().Reload();
    if (first != second)
        return "settings saved and read again change:\n--- saved\n" + first + "\n--- saved again\n" + second;
    return {};
}
