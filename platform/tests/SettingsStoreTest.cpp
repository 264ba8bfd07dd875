#include "SettingsStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* kKey = "Software\\KEST Software\\Velmora\\Settings";

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::remove_all(CSettingsStore::Directory());
        CSettingsStore::Instance().Reload();
    }
    CSettingsStore& store = CSettingsStore::Instance();
};

} // namespace

TEST_F(SettingsStoreTest, TestsUseAPrivateDirectory)
{
    const char* dir = std::getenv("SUITE_SETTINGS_DIR");
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(CSettingsStore::Directory(), dir);
}

TEST_F(SettingsStoreTest, MissingKeyAndMissingValueAreTold)
{
    uint32_t v = 7;
    EXPECT_FALSE(store.KeyExists(kKey));
    EXPECT_FALSE(store.GetDword(kKey, "Color", v));
    store.CreateKey(kKey);
    EXPECT_TRUE(store.KeyExists(kKey));
    EXPECT_FALSE(store.GetDword(kKey, "Color", v));
    EXPECT_EQ(v, 7u);
    EXPECT_FALSE(store.KeyExists("Software\\KEST Software\\Velmora\\Plotter"));
}

TEST_F(SettingsStoreTest, ValuesSurviveAReloadFromDisk)
{
    const std::string gbText = "\xB4\xF2\xB0\xE5\n=[x]\\"; // GB bytes with characters that need escaping
    uint64_t gen = store.Generation();
    ASSERT_TRUE(store.SetDword(kKey, "Color", 0x00FF00));
    ASSERT_TRUE(store.SetBinary(kKey, "Raw", {1, 2, 3, 4}));
    ASSERT_TRUE(store.SetString("Software\\KEST Software\\Velmora\\AutoSave File Section", "File=1", gbText));
    EXPECT_GT(store.Generation(), gen);

    store.Reload();
    uint32_t v = 0;
    EXPECT_TRUE(store.GetDword(kKey, "Color", v));
    EXPECT_EQ(v, 0x00FF00u);
    // A raw 4-byte block reads as an integer, little-endian.
    EXPECT_TRUE(store.GetDword(kKey, "Raw", v));
    EXPECT_EQ(v, 0x04030201u);
    std::string s;
    EXPECT_TRUE(store.GetString("Software\\KEST Software\\Velmora\\AutoSave File Section", "File=1", s));
    EXPECT_EQ(s, gbText);
    // A string is not an integer.
    EXPECT_FALSE(store.GetDword("Software\\KEST Software\\Velmora\\AutoSave File Section", "File=1", v));
    EXPECT_EQ(store.GetValueNames(kKey), (std::vector<std::string>{"Color", "Raw"}));

    EXPECT_TRUE(store.DeleteValue(kKey, "Color"));
    EXPECT_FALSE(store.GetDword(kKey, "Color", v));
    EXPECT_TRUE(store.DeleteKey(kKey));
    EXPECT_FALSE(store.KeyExists(kKey));
}

TEST_F(SettingsStoreTest, ProgramsKeepFilesOfTheirOwn)
{
    store.SetDword("Software\\KEST Software\\GRADORA\\Standard Size Series", "Count", 3);
    store.SetDword(kKey, "Count", 5);
    EXPECT_TRUE(std::filesystem::exists(CSettingsStore::Directory() + "/GRADORA.ini"));
    EXPECT_TRUE(std::filesystem::exists(CSettingsStore::Directory() + "/Velmora.ini"));
    uint32_t v = 0;
    store.GetDword("Software\\KEST Software\\GRADORA\\Standard Size Series", "Count", v);
    EXPECT_EQ(v, 3u);
    // A key too short to name a program, or one that climbs out of the directory, is refused.
    EXPECT_FALSE(store.SetDword("Software\\KEST Software", "x", 1));
    EXPECT_FALSE(store.SetDword("Software\\KEST Software\\..\\x", "x", 1));
}

TEST_F(SettingsStoreTest, AFileChangedBehindTheStoresBackIsSeenAfterAReload)
{
    ASSERT_TRUE(store.SetDword(kKey, "Color", 1));
    // Another copy of the program writes the file; the store keeps what it read until told.
    std::ofstream(CSettingsStore::Directory() + "/Velmora.ini") << "[Settings]\nColor=dword:2\n";
    uint32_t v = 0;
    EXPECT_TRUE(store.GetDword(kKey, "Color", v));
    EXPECT_EQ(v, 1u);
    const uint64_t gen = store.Generation();
    store.Reload();
    EXPECT_GT(store.Generation(), gen);
    EXPECT_TRUE(store.GetDword(kKey, "Color", v));
    EXPECT_EQ(v, 2u);
}

TEST_F(SettingsStoreTest, ASharedFileSavedByAnotherProgramIsReadAgainAndNotWrittenBack)
{
    const char* shared = "Software\\KEST Software\\Devices\\Ports";
    ASSERT_TRUE(store.SetString(shared, "LPT1", "/dev/lp0"));
    // Another program saves the file as the store does: a new file in the old one's place.
    const std::string path = CSettingsStore::Directory() + "/Devices.ini";
    std::ofstream(path + ".other") << "[Ports]\nLPT1=sz:/tmp/theirs.plt\n";
    std::filesystem::rename(path + ".other", path);
    std::string v;
    EXPECT_TRUE(store.GetString(shared, "LPT1", v));
    EXPECT_EQ(v, "/tmp/theirs.plt");
    ASSERT_TRUE(store.SetString(shared, "LPT2", "/dev/lp1"));
    store.Reload();
    EXPECT_TRUE(store.GetString(shared, "LPT1", v));
    EXPECT_EQ(v, "/tmp/theirs.plt");
    EXPECT_TRUE(store.GetString(shared, "LPT2", v));
    EXPECT_EQ(v, "/dev/lp1");
}

// Two programs change the table they share at the same moment, each from its own copy of it. The
// other program holds the table's lock, about to read it again and write its change, when this one
// comes to write its own: this one waits for the lock and changes the table as the other left it.
// Both changes are kept, also when the change here is a deletion. A program that keeps the lock
// and does not go on is waited for a few seconds only: the change here is written without the lock,
// and the other's change is still kept when it goes on. Then two programs save runs of ports at
// once: every one is kept.
TEST_F(SettingsStoreTest, TwoProgramsChangingTheSharedTableAtOnceKeepBothChanges)
{
    const std::string shared = "Software\\KEST Software\\Devices\\Ports";
    using Names = std::vector<std::string>;
    const struct {
        const char* name;
        std::function<bool()> mine;
        std::function<bool(CSettingsStore&)> theirs;
        Names kept;
        bool otherGoesOnWhileWaited; // else it goes on only once the change here is written
    } cases[] = {
        {"two ports set",
         [&] { return store.SetString(shared, "COM2", "/dev/ttyUSB1"); },
         [&](CSettingsStore& other) { return other.SetString(shared, "COM1", "/dev/ttyUSB0"); },
         {"LPT1", "COM1", "COM2"},
         true},
        {"a port deleted, another set",
         [&] { return store.DeleteValue(shared, "LPT1"); },
         [&](CSettingsStore& other) { return other.SetString(shared, "LPT2", "/tmp/lpt2.plt"); },
         {"LPT2"},
         true},
        {"the other stuck with the lock",
         [&] { return store.SetString(shared, "COM2", "/dev/ttyUSB1"); },
         [&](CSettingsStore& other) { return other.SetString(shared, "COM1", "/dev/ttyUSB0"); },
         {"LPT1", "COM2", "COM1"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.DeleteKey(shared);
        ASSERT_TRUE(store.SetString(shared, "LPT1", "/dev/lp0"));
        // The other program is a process of its own, sequenced through pipes: it says when it holds
        // the lock, goes on when told (or when this end is closed) and says whether it saved.
        int locked[2], go[2], done[2];
        ASSERT_EQ(::pipe(locked), 0);
        ASSERT_EQ(::pipe(go), 0);
        ASSERT_EQ(::pipe(done), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(locked[0]);
            ::close(go[1]);
            ::close(done[0]);
            CSettingsStore other;
            std::string v;
            other.GetString(shared, "LPT1", v);
            other.SetSharedChangeHooks(
                [&] {
                    char byte = 'L';
                    if (::write(locked[1], &byte, 1) != 1)
                        ::_exit(2);
                    // A minute at most, so that a change here that never returns fails the case
                    // rather than leaving both programs waiting on each other.
                    pollfd wait{go[0], POLLIN, 0};
                    ::poll(&wait, 1, 60000);
                },
                nullptr);
            const char saved = c.theirs(other) ? '1' : '0';
            ::_exit(::write(done[1], &saved, 1) == 1 ? 0 : 3);
        }
        ::close(locked[1]);
        ::close(go[0]);
        ::close(done[1]);
        char byte = 0;
        const bool holds = ::read(locked[0], &byte, 1) == 1;
        EXPECT_TRUE(holds);
        int busy = 0;
        bool theirsSaved = false, heard = false;
        const auto hear = [&] {
            heard = ::read(done[0], &byte, 1) == 1;
            theirsSaved = heard && byte == '1';
        };
        store.SetSharedChangeHooks(nullptr, [&] {
            if (busy++ == 0 && c.otherGoesOnWhileWaited && holds) {
                byte = 'G';
                EXPECT_EQ(::write(go[1], &byte, 1), 1);
                hear();
            }
        });
        EXPECT_TRUE(c.mine());
        store.SetSharedChangeHooks(nullptr, nullptr);
        ::close(go[1]);
        if (!heard)
            hear();
        int status = -1;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ::close(locked[0]);
        ::close(done[0]);
        EXPECT_GT(busy, 0) << "the change here did not find the lock held";
        EXPECT_TRUE(theirsSaved);
        CSettingsStore next; // as the next program to start reads the table
        EXPECT_EQ(next.GetValueNames(shared), c.kept);
        EXPECT_EQ(store.GetValueNames(shared), c.kept);
    }

    store.DeleteKey(shared);
    constexpr int kEach = 100;
    const char* leads[] = {"A", "B"};
    std::vector<pid_t> programs;
    for (const char* lead : leads) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            CSettingsStore program;
            bool ok = true;
            for (int i = 0; i < kEach; ++i)
                ok = program.SetString(shared, lead + std::to_string(i), "/dev/null") && ok;
            ::_exit(ok ? 0 : 1);
        }
        programs.push_back(pid);
    }
    for (const pid_t pid : programs) {
        int status = -1;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    CSettingsStore next;
    Names names = next.GetValueNames(shared);
    std::sort(names.begin(), names.end());
    Names expected;
    for (const char* lead : leads)
        for (int i = 0; i < kEach; ++i)
            expected.push_back(lead + std::to_string(i));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

TEST_F(SettingsStoreTest, DamagedLinesAreSkipped)
{
    std::filesystem::create_directories(CSettingsStore::Directory());
    std::ofstream(CSettingsStore::Directory() + "/Velmora.ini")
        << "garbage\n[Settings]\nnovalue\nColor=dword:255\nBad=unknown:1\nHex=hex:0g\n";
    store.Reload();
    uint32_t v = 0;
    EXPECT_TRUE(store.GetDword(kKey, "Color", v));
    EXPECT_EQ(v, 255u);
    EXPECT_FALSE(store.GetDword(kKey, "Bad", v));
    std::vector<uint8_t> bytes{9};
    EXPECT_TRUE(store.GetBinary(kKey, "Hex", bytes));
    EXPECT_TRUE(bytes.empty());
}

// A pipe, a device or a folder of the settings file's name is not read (a pipe would keep the
// program from starting): the settings read as none, and the next change is written as a file.
TEST_F(SettingsStoreTest, ASettingsFileThatIsNoFileReadsAsNone)
{
    const std::string ini = CSettingsStore::Directory() + "/Velmora.ini";
    enum class Kind { Pipe, Device, Folder };
    const struct {
        const char* name;
        Kind kind;
    } cases[] = {{"a device", Kind::Device}, {"a folder", Kind::Folder}, {"a pipe", Kind::Pipe}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(CSettingsStore::Directory());
        std::filesystem::create_directories(CSettingsStore::Directory());
        if (c.kind == Kind::Pipe)
            ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
        else if (c.kind == Kind::Device)
            std::filesystem::create_symlink("/dev/zero", ini);
        else
            std::filesystem::create_directory(ini);
        store.Reload();
        uint32_t v = 7;
        EXPECT_FALSE(store.GetDword(kKey, "Color", v));
        EXPECT_EQ(v, 7u);
        if (c.kind == Kind::Folder)
            continue; // a folder is not replaced
        ASSERT_TRUE(store.SetDword(kKey, "Color", 3));
        store.Reload();
        EXPECT_TRUE(store.GetDword(kKey, "Color", v));
        EXPECT_EQ(v, 3u);
    }
}

TEST_F(SettingsStoreTest, RawFourByteValuesKeepTheirBytes)
{
    ASSERT_TRUE(store.SetRawDword(kKey, "Color", 0x00336699u));
    ASSERT_TRUE(store.SetRawFloat(kKey, "Len", 4.5f));
    ASSERT_TRUE(store.SetRawFloat(kKey, "Width", -0.1f));
    store.Reload();
    // Written as raw bytes, little-endian, and read back as they were.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(store.GetBinary(kKey, "Color", bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x99, 0x66, 0x33, 0x00}));
    uint32_t v = 0;
    EXPECT_TRUE(store.GetDword(kKey, "Color", v));
    EXPECT_EQ(v, 0x00336699u);
    ASSERT_TRUE(store.GetBinary(kKey, "Len", bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x00, 0x00, 0x90, 0x40})); // 4.5f is 0x40900000
    float f = 0.0f;
    EXPECT_TRUE(store.GetRawFloat(kKey, "Len", f));
    EXPECT_EQ(f, 4.5f);
    EXPECT_TRUE(store.GetRawFloat(kKey, "Width", f));
    EXPECT_EQ(f, -0.1f);
    // A value of another width, a text or no value at all is no float; f keeps its value.
    ASSERT_TRUE(store.SetBinary(kKey, "Short", {1, 2, 3}));
    ASSERT_TRUE(store.SetString(kKey, "Text", "4.50"));
    f = 7.0f;
    EXPECT_FALSE(store.GetRawFloat(kKey, "Short", f));
    EXPECT_FALSE(store.GetRawFloat(kKey, "Text", f));
    EXPECT_FALSE(store.GetRawFloat(kKey, "Missing", f));
    EXPECT_EQ(f, 7.0f);
}

// Key and value names are the same in any case, as the registry's: the size series' key
// "…\GRADORA\…" and the grading program's profile "…\Gradora\…" are one file.
TEST_F(SettingsStoreTest, NamesAreComparedWithoutRegardToCase)
{
    const std::string dir = CSettingsStore::Directory();
    ASSERT_TRUE(store.SetString("Software\\KEST Software\\Gradora\\Settings", "Size File Name", "a.psn"));
    ASSERT_TRUE(store.SetDword("Software\\KEST Software\\GRADORA\\SETTINGS\\Sub", "Count", 3));
    ASSERT_TRUE(store.SetDword("Software\\KEST Software\\GRADORA\\settings", "COUNT", 4));
    store.Reload();
    std::string s;
    uint32_t v = 0;
    EXPECT_TRUE(store.GetString("software\\kest software\\gradora\\settings", "size file name", s));
    EXPECT_EQ(s, "a.psn");
    EXPECT_TRUE(store.GetDword("Software\\KEST Software\\Gradora\\Settings", "Count", v));
    EXPECT_EQ(v, 4u);
    EXPECT_TRUE(store.KeyExists("Software\\KEST Software\\GRADORA\\settings\\SUB"));
    EXPECT_EQ(store.GetValueNames("Software\\KEST Software\\Gradora\\Settings").size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(dir + "/Gradora.ini"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/GRADORA.ini"));

    EXPECT_TRUE(store.DeleteValue("Software\\KEST Software\\gradora\\Settings", "count"));
    EXPECT_FALSE(store.GetDword("Software\\KEST Software\\Gradora\\Settings", "Count", v));
    EXPECT_TRUE(store.DeleteKey("Software\\KEST Software\\Gradora\\SETTINGS"));
    EXPECT_FALSE(store.KeyExists("Software\\KEST Software\\Gradora\\Settings\\Sub"));
}

// Files written in two spellings before names were folded are both read: the first in byte order
// is the program's, whoever asks, wins and takes the writes; nothing is deleted.
TEST_F(SettingsStoreTest, FilesOfOtherSpellingsStayReadable)
{
    const std::string dir = CSettingsStore::Directory();
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/GRADORA.ini") << "[Sizes]\nBase=sz:M\nShared=dword:1\n";
    std::ofstream(dir + "/Gradora.ini") << "[Settings]\nUnit=dword:2\n[sizes]\nshared=dword:5\n";
    store.Reload();
    const std::string key = "Software\\KEST Software\\Gradora\\";
    std::string s;
    uint32_t v = 0;
    EXPECT_TRUE(store.GetString(key + "Sizes", "Base", s));
    EXPECT_EQ(s, "M");
    EXPECT_TRUE(store.GetDword(key + "Sizes", "Shared", v));
    EXPECT_EQ(v, 1u);
    EXPECT_TRUE(store.GetDword(key + "Settings", "Unit", v));
    EXPECT_EQ(v, 2u);
    ASSERT_TRUE(store.SetDword(key + "Settings", "Unit", 7));
    store.Reload();
    EXPECT_TRUE(store.GetDword("Software\\KEST Software\\GRADORA\\Settings", "Unit", v));
    EXPECT_EQ(v, 7u);
    EXPECT_TRUE(std::filesystem::exists(dir + "/Gradora.ini"));
    std::ifstream written(dir + "/GRADORA.ini");
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Unit=dword:7"), std::string::npos);
}

// A value deleted or changed in a file read with other spellings stays so at the next reading:
// every spelling takes the content written.
TEST_F(SettingsStoreTest, ADeletionSticksWhateverSpellingsWereRead)
{
    const std::string dir = CSettingsStore::Directory();
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/GRADORA.ini") << "[Recent File List]\nFile1=sz:a.pie\n";
    std::ofstream(dir + "/Gradora.ini") << "[Recent File List]\nFile1=sz:a.pie\nFile2=sz:b.pie\n";
    store.Reload();
    const std::string key = "Software\\KEST Software\\Gradora\\Recent File List";
    std::string s;
    ASSERT_TRUE(store.GetString(key, "File2", s));
    EXPECT_TRUE(store.DeleteValue(key, "File2"));
    ASSERT_TRUE(store.SetString(key, "File1", "c.pie"));
    store.Reload();
    EXPECT_FALSE(store.GetString(key, "File2", s));
    EXPECT_TRUE(store.GetString(key, "File1", s));
    EXPECT_EQ(s, "c.pie");
    EXPECT_TRUE(std::filesystem::exists(dir + "/Gradora.ini"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/GRADORA.ini"));
}
