// The main function of every test executable. Each test process gets a settings directory of its
// own (the toolkit's configuration folder too), so no test touches the user's settings and tests running side by side never share one;
// GUI classes run on the offscreen platform.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Read by the leak checker of the sanitizer build. Fontconfig keeps blocks of the configuration it
// parses while Qt fills its font database for the life of the process, in places the checker
// cannot see; they are the system library's, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    std::string pattern = (std::filesystem::temp_directory_path() / "suite-test-XXXXXX").string();
    char* dir = mkdtemp(pattern.data());
    if (!dir)
        return 2;
    setenv("SUITE_SETTINGS_DIR", dir, 1);
    // The toolkit keeps its own dialogs' state (the file dialog's last folder, ...) under the
    // configuration folder; a test's goes with the rest of its settings.
    setenv("XDG_CONFIG_HOME", dir, 1);

    int rc = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return rc;
}
