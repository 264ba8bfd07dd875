#include "AtomicFile.h"
#include "File.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

TEST(AtomicFile, AReplacedFileKeepsItsModeOwnerAndGroup)
{
    const fs::path dir = fs::temp_directory_path() / ("atomic-keep-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "kept.bin").string();
    WriteFileAtomically(path, std::vector<uint8_t>{1});
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    // Another owner and group can only be set up by the superuser; any other user checks that
    // the file stays theirs.
    const bool super = ::geteuid() == 0;
    if (super) {
        ASSERT_EQ(::chown(path.c_str(), 4321, 8765), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    WriteFileAtomically(path, std::vector<uint8_t>{2, 3});
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_size, 2);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    if (super) {
        EXPECT_EQ(after.st_uid, 4321u);
        EXPECT_EQ(after.st_gid, 8765u);
    }
    fs::remove_all(dir);
}

// What is not a regular file is never replaced: a pipe, a link to nothing, a link to a pipe and a
// folder standing at the path stay as they were, the write fails, and no temporary file is left.
// A link to a regular file still replaces the file it leads to.
TEST(AtomicFile, WhatIsNotARegularFileIsLeftAsItIs)
{
    const fs::path dir = fs::temp_directory_path() / ("atomic-special-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path pipe = dir / "pipe.psn";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path dangling = dir / "dangling.psn";
    fs::create_symlink(dir / "nowhere.psn", dangling);
    const fs::path toPipe = dir / "topipe.psn";
    fs::create_symlink(pipe, toPipe);
    const fs::path folder = dir / "folder.psn";
    fs::create_directory(folder);
    struct Case {
        const char* what;
        fs::path path;
        CFileException::Cause cause;
    };
    const Case cases[] = {
        {"a pipe", pipe, CFileException::notRegularFile},
        {"a link to nothing", dangling, CFileException::fileNotFound},
        {"a link to a pipe", toPipe, CFileException::notRegularFile},
        {"a folder", folder, CFileException::CauseFromErrno(EISDIR)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::file_status before = fs::symlink_status(c.path);
        try {
            WriteFileAtomically(c.path.string(), std::vector<uint8_t>{1, 2, 3});
            ADD_FAILURE() << "written";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, c.cause);
            EXPECT_EQ(e.m_strFileName, c.path.string());
        }
        EXPECT_EQ(fs::symlink_status(c.path).type(), before.type());
    }
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe)));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dangling)));
    EXPECT_FALSE(fs::exists(dir / "nowhere.psn"));
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 4) << "no temporary file is left";

    const fs::path file = dir / "file.psn";
    const fs::path toFile = dir / "tofile.psn";
    WriteFileAtomically(file.string(), std::vector<uint8_t>{1});
    fs::create_symlink(file, toFile);
    WriteFileAtomically(toFile.string(), std::vector<uint8_t>{7, 8});
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(toFile)));
    EXPECT_EQ(fs::file_size(file), 2u);
    fs::remove_all(dir);
}
