#include "process/FilePaths.h"
#include "ShellTestSupport.h"
#include "process/InstanceLock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

TEST(CompanionFiles, ReplaceOnlyTheExtensionOfTheFileName)
{
    struct Case {
        const char* path;
        const char* ext;
        const char* expected;
    } cases[] = {
        {"/home/u/coat.bpd", "psn", "/home/u/coat.psn"},
        {"/home/u/coat.bpd", "pie", "/home/u/coat.pie"},
        {"/home/u/coat.v2.bpd", "psn", "/home/u/coat.v2.psn"},
        {"/home/u/spring.2024/coat", "psn", "/home/u/spring.2024/coat.psn"}, // dotted folder
        {"/home/u/spring.2024/coat.bpd", "bmp", "/home/u/spring.2024/coat.bmp"},
        {"/home/u.name/.hidden", "psn", "/home/u.name/.hidden.psn"},
        {"coat", "psn", "coat.psn"},
        {"/tmp/kest/KESab12Cd.tmp", "psn", "/tmp/kest/KESab12Cd.psn"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceExtension(c.path, c.ext), c.expected) << c.path;
    EXPECT_EQ(FileTitle("/a.b/coat.bpd"), "coat");
    EXPECT_EQ(FileTitle("/a.b/coat"), "coat");
    EXPECT_EQ(FileTitle("/a.b/.rc"), ".rc");
}

TEST(PrivateTempFiles, AreMadeUniqueAndPrivateInAFolderOfTheUser)
{
    std::string dir = PrivateTempDirectory();
    ASSERT_FALSE(dir.empty());
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A folder that others were given access to is made private again.
    ::chmod(dir.c_str(), 0755);
    EXPECT_EQ(PrivateTempDirectory(), dir);
    ::stat(dir.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    std::string a = CreatePrivateTempFile("KEST");
    std::string b = CreatePrivateTempFile("KEST");
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(a.rfind(dir + "/KES", 0), 0u);
    EXPECT_EQ(a.substr(a.size() - 4), ".tmp");
    ::stat(a.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0);
    EXPECT_TRUE(IsPrivateTempFile(a, "KEST"));
    ::unlink(a.c_str());
    ::unlink(b.c_str());
}

TEST(PrivateTempFiles, PathsFromElsewhereAreNotTheProgramsOwn)
{
    std::string dir = PrivateTempDirectory();
    std::string outside = shelltest::MakeTempDir("pattern-foreign");
    std::string foreign = outside + "/KESabc123.tmp";
    shelltest::WriteBytes(foreign, {1, 2, 3});
    std::string link = dir + "/KESlink01.tmp";
    ASSERT_EQ(::symlink(foreign.c_str(), link.c_str()), 0);
    std::string own = CreatePrivateTempFile("KEST");

    struct Case {
        std::string path;
        bool own;
    } cases[] = {
        {own, true},
        {foreign, false},                                      // right name, wrong folder
        {link, false},                                         // a link in the folder
        {dir + "/KESzzzzzz.tmp", false},                       // does not exist
        {dir + "/ABCabc123.tmp", false},                       // another prefix
        {dir + "/KESabc123.bpd", false},                       // another extension
        {dir + "/../KESabc123.tmp", false},                    // leaves the folder
        {dir + "/sub/KESabc123.tmp", false},
        {"", false},
        {"relative/KESabc123.tmp", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPrivateTempFile(c.path, "KEST"), c.own) << c.path;

    ::unlink(link.c_str());
    ::unlink(own.c_str());
    std::filesystem::remove_all(outside);
}

TEST(InstanceLock, OnlyOneHolderAtATime)
{
    CInstanceLock first;
    ASSERT_TRUE(first.Acquire("test-instance.lock"));
    EXPECT_FALSE(first.AlreadyHeld());
    {
        CInstanceLock second;
        EXPECT_FALSE(second.Acquire("test-instance.lock"));
        EXPECT_TRUE(second.AlreadyHeld());
    }
    first.Release();
    CInstanceLock third;
    EXPECT_TRUE(third.Acquire("test-instance.lock"));
}
