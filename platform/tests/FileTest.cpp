#include "File.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <unistd.h>

TEST(MemFile, WritesLittleEndianAndReadsBack)
{
    CMemFile f;
    f.WriteU8(0xAB);
    f.WriteI16(-2);
    f.WriteI32(0x01020304);
    f.WriteU32(0xFFFFFFFEu);
    f.WriteF32(1.5f);
    f.WriteF64(-2.25);
    f.WriteString("ab");
    const std::vector<uint8_t> expectedHead = {0xAB, 0xFE, 0xFF, 0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF,
                                               0x00, 0x00, 0xC0, 0x3F};
    ASSERT_EQ(f.GetLength(), 1u + 2 + 4 + 4 + 4 + 8 + 4 + 2);
    EXPECT_EQ(std::vector<uint8_t>(f.Data().begin(), f.Data().begin() + 15), expectedHead);

    f.SeekToBegin();
    EXPECT_EQ(f.ReadU8(), 0xAB);
    EXPECT_EQ(f.ReadI16(), -2);
    EXPECT_EQ(f.ReadI32(), 0x01020304);
    EXPECT_EQ(f.ReadU32(), 0xFFFFFFFEu);
    EXPECT_EQ(f.ReadF32(), 1.5f);
    EXPECT_EQ(f.ReadF64(), -2.25);
    EXPECT_EQ(f.ReadString(), "ab");
    EXPECT_EQ(f.BytesLeft(), 0u);
}

TEST(MemFile, ShortReadsThrowAndPlainReadCountsBytes)
{
    CMemFile f(std::vector<uint8_t>{1, 2, 3});
    EXPECT_THROW(f.ReadI32(), CFileException);
    f.SeekToBegin();
    uint8_t buf[8];
    EXPECT_EQ(f.Read(buf, 8), 3u);
    EXPECT_EQ(f.Read(buf, 8), 0u);
    try {
        f.ReadU8();
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::endOfFile);
    }
}

TEST(MemFile, CountsAndLengthsAreCheckedAgainstTheBytesLeft)
{
    CMemFile f;
    f.WriteU32(0x7FFFFFFF); // a string length far beyond the data
    f.WriteU32(5);
    f.SeekToBegin();
    try {
        f.ReadString();
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::badFormat);
    }
    f.SeekToBegin();
    EXPECT_NO_THROW(f.CheckCount(1, 8));
    EXPECT_THROW(f.CheckCount(2, 8), CFileException);
    EXPECT_THROW(f.CheckCount(UINT64_MAX, 8), CFileException);
}

TEST(MemFile, NestingIsLimited)
{
    CMemFile f;
    std::function<void(int)> nest = [&](int depth) {
        CFile::NestingGuard guard(&f);
        if (depth > 0)
            nest(depth - 1);
    };
    EXPECT_NO_THROW(nest(CFile::kMaxNestingDepth - 1));
    EXPECT_THROW(nest(CFile::kMaxNestingDepth), CFileException);
    EXPECT_NO_THROW(nest(3)); // the depth unwinds after a failure
}

TEST(MemFile, GuardedReadersFailOnlyWithTheFileException)
{
    CMemFile file;
    EXPECT_EQ(file.Guarded([] { return 7; }), 7);

    auto causeOf = [&](const std::function<void()>& read) {
        try {
            file.Guarded(read);
        } catch (const CFileException& e) {
            return e.m_cause;
        }
        return CFileException::generic;
    };
    // Memory a count asks for, or any other failure of the reader: the content cannot be read.
    EXPECT_EQ(causeOf([] { throw std::bad_alloc(); }), CFileException::badFormat);
    EXPECT_EQ(causeOf([] { throw std::length_error("vector"); }), CFileException::badFormat);
    // The file's own errors pass unchanged.
    EXPECT_EQ(causeOf([] { throw CFileException(CFileException::diskFull, "full"); }), CFileException::diskFull);
}

TEST(DiskFile, RoundTripAndOpenFailure)
{
    auto dir = std::filesystem::temp_directory_path() / ("filetest-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "a.bin").string();
    {
        CFile f(path, CFile::modeCreate | CFile::modeWrite);
        f.WriteI32(42);
        f.WriteString("hello");
    }
    {
        CFile f(path, CFile::modeRead);
        EXPECT_EQ(f.GetLength(), 13u);
        EXPECT_EQ(f.ReadI32(), 42);
        EXPECT_EQ(f.ReadString(), "hello");
        EXPECT_THROW(f.ReadU8(), CFileException);
    }
    CFile missing;
    CFileException* error = nullptr;
    EXPECT_FALSE(missing.Open((dir / "none.bin").string(), CFile::modeRead, &error));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->m_cause, CFileException::fileNotFound);
    delete error;
    EXPECT_THROW(CFile((dir / "none.bin").string(), CFile::modeRead), CFileException);
    std::filesystem::remove_all(dir);
}
