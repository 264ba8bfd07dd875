// Shared by the shell tests: the Qt application object, private cache and runtime folders for the
// test process, and a clean slate of the program's settings and temporary files.
#pragma once

#include "SettingsStore.h"
#include "process/FilePaths.h"
#include "process/Profile.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace shelltest {

// One QApplication for the whole test process, made on first use and deleted when the tests
// end (its font caches are released with it).
class QtAppEnvironment : public ::testing::Environment {
public:
    void TearDown() override
    {
        delete QCoreApplication::instance();
    }
};

inline void EnsureQtApp()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "pattern_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        static bool registered = false;
        if (!registered) {
            registered = true;
            ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);
        }
    }
}

inline void ProcessEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A new folder under the system's temporary folder; removed by the caller.
inline std::string MakeTempDir(const char* stem)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    char* dir = ::mkdtemp(pattern.data());
    return dir ? std::string(dir) : std::string();
}

// The cache and runtime folders of the test process, so no test touches the user's own: every
// test program that includes this header sets them up once, before its first test.
class PrivateFoldersEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_cache = MakeTempDir("pattern-cache");
        m_runtime = MakeTempDir("pattern-runtime");
        ::setenv("XDG_CACHE_HOME", m_cache.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(m_cache, ec);
        std::filesystem::remove_all(m_runtime, ec);
    }

private:
    std::string m_cache, m_runtime;
};

[[maybe_unused]] inline ::testing::Environment* const g_privateFolders =
    ::testing::AddGlobalTestEnvironment(new PrivateFoldersEnvironment);

// Forgets the program's settings sections and empties the private temporary folder.
inline void ResetProgramState()
{
    auto& store = CSettingsStore::Instance();
    for (const char* s : {"AutoSave File Section", "Settings", "Recent File List", "Clipboard", "File Dialog"})
        store.DeleteKey(ProfileKey(s));
    std::string dir = PrivateTempDirectory();
    std::error_code ec;
    if (!dir.empty())
        for (const auto& e : std::filesystem::directory_iterator(dir, ec))
            std::filesystem::remove_all(e.path(), ec);
}

// Once a program has started, the window system's own dialogs and buttons speak Chinese: the file
// dialog's columns and the standard buttons.
inline void ExpectWindowSystemTextsInChinese()
{
    QFileSystemModel model;
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("名称"));
    QDialogButtonBox buttons(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Open)->text(), QStringLiteral("打开"));
}

inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    return bytes;
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// Of a recording device context's calls, only those that put something on the device (not the
// pen, brush, raster operation and background mode changes).
inline std::vector<std::string> DrawingCalls(const std::vector<std::string>& calls)
{
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.rfind("Pen(", 0) != 0 && c.rfind("Brush(", 0) != 0 && c.rfind("ROP2(", 0) != 0 &&
            c.rfind("BkMode(", 0) != 0)
            out.push_back(c);
    return out;
}

// A fixture member that makes sure of the Qt application before the fixture's other members.
struct CQtApp {
    CQtApp() { EnsureQtApp(); }
};

} // namespace shelltest
