// The settings store that stands where the programs keep their registry settings. Keys keep the
// registry's paths ("Software\KEST Software\Velmora\Settings"): the first three components name
// one INI file per program, the rest names the section. Values are typed like registry values:
// 4-byte integers (raw 4-byte values are kept as integers), byte blocks and strings. Key and value
// names are compared without regard to case, as the registry's are.
//
// The files live in the user's configuration directory, or in the directory named by the
// environment variable SUITE_SETTINGS_DIR (tests point it at a directory of their own).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CSettingsStore {
public:
    // The program's store.
    static CSettingsStore& Instance();
    // A store of its own, with its own copy of what it reads: what another program running beside
    // this one holds (tests make one to stand for it).
    CSettingsStore() = default;

    // The directory that holds the settings files.
    static std::string Directory();

    // A key exists once it was created or a value was written under it.
    bool KeyExists(const std::string& key);
    void CreateKey(const std::string& key);
    bool DeleteKey(const std::string& key);
    bool DeleteValue(const std::string& key, const std::string& name);

    // Readers answer false when the key or the value is missing or has another width or type.
    bool GetDword(const std::string& key, const std::string& name, uint32_t& value);
    bool GetBinary(const std::string& key, const std::string& name, std::vector<uint8_t>& value);
    bool GetString(const std::string& key, const std::string& name, std::string& value);
    // Every value name under the key, in file order.
    std::vector<std::string> GetValueNames(const std::string& key);

    bool SetDword(const std::string& key, const std::string& name, uint32_t value);
    bool SetBinary(const std::string& key, const std::string& name, const std::vector<uint8_t>& value);
    bool SetString(const std::string& key, const std::string& name, const std::string& value);

    // Raw 4-byte values (registry value type 3), little-endian: an integer such as a COLORREF,
    // or a single-precision float kept as its bits. GetRawFloat answers false, as the other
    // readers do, when the value is missing or is not 4 bytes.
    bool SetRawDword(const std::string& key, const std::string& name, uint32_t value);
    bool SetRawFloat(const std::string& key, const std::string& name, float value);
    bool GetRawFloat(const std::string& key, const std::string& name, float& value);

    // Grows with every change; caches of settings compare it to know when to read again.
    uint64_t Generation() const { return m_nGeneration; }

    // Forgets what was read, so the next access reads the files again (tests that change the
    // directory call it).
    void Reload();

    // Tests only, for a change to a file that other programs write too (the table of ports):
    // locked is called once the change holds the file's lock, before the file is read again and
    // written; lockBusy each time the change finds the lock held by another, before it waits.
    void SetSharedChangeHooks(std::function<void()> locked, std::function<void()> lockBusy)
    {
        m_locked = std::move(locked);
        m_lockBusy = std::move(lockBusy);
    }

private:
    struct Value {
        enum Kind { Dword, Binary, String } kind = Dword;
        uint32_t dword = 0;
        std::string bytes;
    };
    struct Section {
        std::vector<std::pair<std::string, Value>> values;
        Value* Find(const std::string& name);
    };
    // What tells one state of a file on disk from another: a save replaces the file by a new one.
    struct DiskStamp {
        bool exists = false;
        uint64_t device = 0, inode = 0, size = 0;
        int64_t modified = 0, changed = 0; // nanoseconds
        bool operator==(const DiskStamp&) const = default;
    };
    static DiskStamp StampOf(const std::string& path);
    struct IniFile {
        // The file's name on disk, without ".ini".
        std::string diskName;
        // The files of other spellings read under it (written before names were folded); each
        // save gives them the same content.
        std::vector<std::string> otherNames;
        std::vector<std::pair<std::string, Section>> sections;
        Section* Find(const std::string& name);
        // The file on disk as it was when last read or written here. A file that is not the
        // running program's own (the table of ports, which all three programs share) is read
        // again before its next use once another program has saved it.
        DiskStamp stamp;
    };

    static bool SplitKey(const std::string& key, std::string& file, std::string& section);
    IniFile* Load(const std::string& file);
    // Adds the sections and values of the file at path (a value read again replaces the one read).
    static void ReadIniFile(const std::string& path, IniFile& ini);
    bool Save(const std::string& file);
    // Makes a change (false: there is nothing to change) to the file and writes it. The running
    // program's own file is changed as it was read. A file other programs write too is changed
    // as it is on disk when it is written: under a lock on a file beside it, which every program
    // takes for its change, it is read again, changed and written, so that a change another
    // program saved meanwhile is kept. A lock held by another for more than a few seconds is not
    // waited for any longer: the change is then written without it.
    bool Change(const std::string& file, const std::function<bool(IniFile&)>& change);
    Value* FindValue(const std::string& key, const std::string& name);
    bool SetValue(const std::string& key, const std::string& name, Value v);

    std::mutex m_mutex;
    std::map<std::string, IniFile> m_files; // by the program's name folded to lower case
    uint64_t m_nGeneration = 1;
    std::function<void()> m_locked;
    std::function<void()> m_lockBusy;
};
