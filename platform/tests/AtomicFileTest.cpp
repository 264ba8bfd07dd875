#include "AtomicFile.h"
#include "File.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(AtomicFile, NewFilesGetTheUsualPermissionsAndFailuresThrow)
{
    const fs::path dir = fs::temp_directory_path() / ("atomic-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path path = dir / "new.bin";
    const mode_t old = umask(027);
    WriteFileAtomically(path.string(), std::vector<uint8_t>{1, 2, 3});
    umask(old);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::vector<char>(std::istreambuf_iterator<char>(in), {}), (std::vector<char>{1, 2, 3}));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_THROW(WriteFileAtomically((dir / "no" / "such.bin").string(), "x", 1), CFileException);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1) << "no temporary file is left";
    fs::remove_all(dir);
}
