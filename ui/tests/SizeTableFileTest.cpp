// The size table file: the documented layout written and read byte for byte, and damaged files
// (cut short, huge counts, texts longer than their field, bytes after the end) refused with a
// reason, leaving what was read before unchanged.
#include "SizeTableFile.h"

#include "File.h"
#include "FormulaListFile.h"
#include "TextCodec.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Bytes in the documented layout, put together by hand.
class Bytes {
public:
    Bytes& I32(int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Bytes& F32(float f)
    {
        int32_t v;
        std::memcpy(&v, &f, 4);
        return I32(v);
    }
    Bytes& Text(const std::string& s)
    {
        I32(static_cast<int32_t>(s.size()));
        m_data.insert(m_data.end(), s.begin(), s.end());
        return *this;
    }
    const std::vector<uint8_t>& Data() const { return m_data; }

private:
    std::vector<uint8_t> m_data;
};

// Sizes S, M (base), L with a chest and a waist column, in millimetres.
std::vector<uint8_t> SmlFile()
{
    return Bytes()
        .I32(3)
        .I32(2)
        .Text(Utf8ToGb("P3(胸围)"))
        .Text(Utf8ToGb("P4(腰围)"))
        .Text("M")
        .Text("S").I32(0x00336699).F32(-40.0f).F32(-35.5f)
        .Text("M").I32(0x00FFFFFF).F32(880.0f).F32(700.0f)
        .Text("L").I32(0x00123456).F32(40.0f).F32(35.5f)
        .Data();
}

std::vector<uint8_t> Written(const CSizeTableFile& table)
{
    CMemFile out;
    table.Write(&out);
    return out.Data();
}

// A table read before, which a refused file must leave as it is.
CSizeTableFile Earlier()
{
    CSizeTableFile t;
    t.m_headings = {"P1(a)"};
    t.m_strBaseName = "X";
    t.m_sizes = {{"X", 0x123, {1.5f}}};
    return t;
}

TEST(SizeTableFile, ReadsTheDocumentedLayoutAndWritesItBackByteForByte)
{
    const std::vector<uint8_t> bytes = SmlFile();
    CMemFile in(bytes);
    CSizeTableFile table;
    ASSERT_TRUE(table.Read(&in));
    EXPECT_EQ(table.m_headings, (std::vector<std::string>{Utf8ToGb("P3(胸围)"), Utf8ToGb("P4(腰围)")}));
    EXPECT_EQ(table.m_strBaseName, "M");
    ASSERT_EQ(table.m_sizes.size(), 3u);
    EXPECT_EQ(table.m_sizes[0], (SizeRecord{"S", 0x00336699, {-40.0f, -35.5f}}));
    EXPECT_EQ(table.m_sizes[2], (SizeRecord{"L", 0x00123456, {40.0f, 35.5f}}));
    EXPECT_EQ(table.BaseIndex(), 1);
    EXPECT_EQ(Written(table), bytes);

    // No variables, one size whose name is at the field's limit: the same.
    const std::string longest(CSizeTableFile::kMaxText, 'n');
    const std::vector<uint8_t> narrow = Bytes().I32(1).I32(0).Text(longest).Text(longest).I32(7).Data();
    CMemFile in2(narrow);
    ASSERT_TRUE(table.Read(&in2));
    EXPECT_EQ(Written(table), narrow);
}

TEST(SizeTableFile, AnEmptyFileHoldsNoTable)
{
    CSizeTableFile table = Earlier();
    CMemFile empty;
    EXPECT_FALSE(table.Read(&empty));
    EXPECT_EQ(table, Earlier());
}

TEST(SizeTableFile, DamagedFilesAreRefusedAndChangeNothing)
{
    const std::vector<uint8_t> good = SmlFile();
    std::vector<std::pair<std::string, std::vector<uint8_t>>> damaged;
    for (size_t cut = 1; cut < good.size(); ++cut)
        damaged.emplace_back("cut at " + std::to_string(cut), std::vector<uint8_t>(good.begin(), good.begin() + cut));
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    damaged.emplace_back("a byte after the last size", longer);
    damaged.emplace_back("huge size count", Bytes().I32(0x7FFFFFFF).I32(0).Text("M").Data());
    damaged.emplace_back("huge variable count", Bytes().I32(1).I32(0x7FFFFFFF).Text("M").Data());
    damaged.emplace_back("negative size count", Bytes().I32(-1).I32(0).Text("M").Data());
    damaged.emplace_back("negative variable count", Bytes().I32(0).I32(-3).Text("M").Data());
    damaged.emplace_back("sizes that need more bytes than follow the headings",
                         Bytes().I32(2).I32(0).Text(std::string(20, 'h')).Text("M").I32(0).Data());
    damaged.emplace_back("text longer than its field",
                         Bytes().I32(0).I32(0).Text(std::string(CSizeTableFile::kMaxText + 1, 'x')).Data());
    damaged.emplace_back("huge text length", Bytes().I32(0).I32(0).I32(0x7FFFFFFF).Data());
    damaged.emplace_back("negative text length", Bytes().I32(0).I32(0).I32(-1).Data());
    damaged.emplace_back("heading longer than its field",
                         Bytes().I32(0).I32(1).Text(std::string(300, 'x')).Text("M").Data());
    // Every value a reader takes comes from the base size.
    damaged.emplace_back("no size at all", Bytes().I32(0).I32(1).Text("P1(a)").Text("M").Data());
    // One size M with one value; the base is named as given.
    const auto oneSize = [](const char* base, float value) {
        return Bytes().I32(1).I32(1).Text("P1(a)").Text(base).Text("M").I32(0).F32(value).Data();
    };
    damaged.emplace_back("a base size name that names none of the sizes", oneSize("XL", 880.0f));
    damaged.emplace_back("an infinite value", oneSize("M", std::numeric_limits<float>::infinity()));
    damaged.emplace_back("a value that is no number", oneSize("M", std::numeric_limits<float>::quiet_NaN()));
    damaged.emplace_back("a base size name that differs in case",
                         Bytes().I32(1).I32(0).Text("m").Text("M").I32(0).Data());

    for (const auto& [what, bytes] : damaged) {
        CSizeTableFile table = Earlier();
        CMemFile in(bytes);
        try {
            table.Read(&in);
            ADD_FAILURE() << what << ": accepted";
        } catch (const CFileException& e) {
            EXPECT_TRUE(e.m_cause == CFileException::badFormat || e.m_cause == CFileException::endOfFile)
                << what << ": " << e.what();
        }
        EXPECT_EQ(table, Earlier()) << what;
    }
}

TEST(SizeTableFile, LoadAndSaveSayWhyTheyFail)
{
    const fs::path dir = fs::path(SUITE_TEST_OUTPUT_DIR) / "sizetable-file";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string good = (dir / "coat.psn").string();
    const std::string bad = (dir / "bad.psn").string();
    {
        const std::vector<uint8_t> bytes = SmlFile();
        std::ofstream(bad, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 40);
    }
    CSizeTableFile table = Earlier();
    std::string error;
    EXPECT_EQ(table.Load(bad, error), CSizeTableFile::failed);
    EXPECT_NE(error.find("文件格式不对或文件已损坏"), std::string::npos) << error;
    EXPECT_NE(error.find(bad), std::string::npos) << error;
    EXPECT_EQ(table, Earlier());

    error.clear();
    EXPECT_EQ(table.Load((dir / "missing.psn").string(), error), CSizeTableFile::failed);
    EXPECT_NE(error.find("文件不存在"), std::string::npos) << error;

    // Saved and loaded again: the same table.
    ASSERT_TRUE(table.Save(good, error)) << error;
    CSizeTableFile again;
    EXPECT_EQ(again.Load(good, error), CSizeTableFile::loaded);
    EXPECT_EQ(again, table);

    // A folder that does not exist: the reason, and no file.
    const std::string nowhere = (dir / "no-such-folder" / "coat.psn").string();
    error.clear();
    EXPECT_FALSE(table.Save(nowhere, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(nowhere));

    // A text too long for any reader: refused before a byte is written, the old file kept.
    CSizeTableFile tooLong = table;
    tooLong.m_sizes[0].m_strName = std::string(CSizeTableFile::kMaxText + 1, 's');
    error.clear();
    EXPECT_FALSE(tooLong.Save(good, error));
    EXPECT_EQ(error, good + "\n尺码名“" + std::string(CSizeTableFile::kMaxText + 1, 's') + "”超过254个字节");
    EXPECT_EQ(again.Load(good, error), CSizeTableFile::loaded);
    EXPECT_EQ(again, table);
    CSizeTableFile ragged = table;
    ragged.m_sizes[0].m_values.push_back(1.0f);
    EXPECT_FALSE(ragged.Save(good, error));

    // No file that a reader would refuse, and no value that is no number: the old file is kept.
    CSizeTableFile noBase = table;
    noBase.m_strBaseName = "Y";
    CSizeTableFile infinite = table;
    infinite.m_sizes[0].m_values[0] = std::numeric_limits<float>::infinity();
    CSizeTableFile notANumber = table;
    notANumber.m_sizes[0].m_values[0] = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const CSizeTableFile& table;
        const char* why;
    } refused[] = {
        {noBase, "基码“Y”不在尺码中"},
        {infinite, "尺码“X”的“P1(a)”不是数字或超出范围"},
        {notANumber, "尺码“X”的“P1(a)”不是数字或超出范围"},
    };
    for (const auto& r : refused) {
        error.clear();
        EXPECT_FALSE(r.table.Save(good, error)) << r.why;
        EXPECT_EQ(error, good + "\n" + r.why);
        EXPECT_EQ(again.Load(good, error), CSizeTableFile::loaded);
        EXPECT_EQ(again, table);
    }
    fs::remove_all(dir);
}

// Why a file cannot be read or written, in Chinese: the cause the system gives, also for a folder
// named as the file, and the number of a system error the program has no words for.
TEST(SizeTableFile, FileErrorsAreToldInChinese)
{
    const fs::path dir = fs::path(SUITE_TEST_OUTPUT_DIR) / "sizetable-errors";
    fs::remove_all(dir);
    fs::create_directories(dir / "folder.psn");
    const std::string missing = (dir / "missing.psn").string();
    const std::string folder = (dir / "folder.psn").string();
    const std::string pipe = (dir / "pipe.psn").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string nowhere = (dir / "no-such-folder" / "coat.psn").string();
    CSizeTableFile table;
    table.m_headings = {"P1(a)"};
    table.m_strBaseName = "X";
    table.m_sizes.push_back({"X", 0, {1.0f}});
    const struct {
        const char* what;
        std::function<std::string()> text;
        std::string expected;
    } cases[] = {
        {"load a missing file",
         [&] {
             CSizeTableFile t;
             std::string error;
             EXPECT_EQ(t.Load(missing, error), CSizeTableFile::failed);
             return error;
         },
         missing + "\n文件不存在"},
        {"load a folder",
         [&] {
             CSizeTableFile t;
             std::string error;
             EXPECT_EQ(t.Load(folder, error), CSizeTableFile::failed);
             return error;
         },
         folder + "\n这是一个文件夹，不是文件"},
        {"load a pipe, which is not waited on",
         [&] {
             CSizeTableFile t;
             std::string error;
             EXPECT_EQ(t.Load(pipe, error), CSizeTableFile::failed);
             return error;
         },
         pipe + "\n这不是普通文件（是管道或设备），不能打开"},
        {"save into a missing folder",
         [&] {
             std::string error;
             EXPECT_FALSE(table.Save(nowhere, error));
             return error;
         },
         nowhere + "\n文件不存在"},
        {"save over a folder",
         [&] {
             std::string error;
             EXPECT_FALSE(table.Save(folder, error));
             return error;
         },
         folder + "\n这是一个文件夹，不是文件"},
        {"formula list read from a folder",
         [&] {
             std::vector<std::string> list;
             std::string error;
             EXPECT_EQ(CFormulaListFile::Load(folder, list, error), CFormulaListFile::damaged);
             return error;
         },
         "这是一个文件夹，不是文件"},
        {"formula list saved over a folder",
         [&] {
             std::string error;
             EXPECT_FALSE(CFormulaListFile::Save(folder, {"1+2"}, error));
             return error;
         },
         "这是一个文件夹，不是文件"},
        {"formula list saved into a missing folder",
         [&] {
             std::string error;
             EXPECT_FALSE(CFormulaListFile::Save(nowhere, {"1+2"}, error));
             return error;
         },
         "文件不存在"},
        {"an error number without words",
         [] { return CSizeTableFile::ErrorText(CFileException(CFileException::generic, "x", "", EOVERFLOW)); },
         "系统错误 " + std::to_string(EOVERFLOW)},
        {"a cause without an error number",
         [] { return CSizeTableFile::ErrorText(CFileException(CFileException::endOfFile, "x")); }, "文件不完整"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text(), c.expected) << c.what;
    const struct {
        int err;
        const char* text;
    } causes[] = {
        {ENOENT, "文件不存在"},         {EACCES, "没有访问该文件的权限"},
        {EROFS, "文件所在的磁盘是只读的"}, {ENOSPC, "磁盘已满"},
        {EISDIR, "这是一个文件夹，不是文件"}, {EMFILE, "打开的文件太多"},
        {EIO, "读写磁盘出错"},          {ENAMETOOLONG, "文件名太长"},
    };
    for (const auto& c : causes)
        EXPECT_EQ(SystemErrorText(c.err), c.text) << c.err;
    fs::remove_all(dir);
}

TEST(SizeTableFile, HeadingsSplitAtTheirFirstParenthesis)
{
    const struct {
        const char* heading;
        const char* name;
        const char* meaning;
    } cases[] = {
        {"P3(胸围)", "P3", "胸围"}, {"P3(胸围) x", "P3", "胸围"}, {"P3(a(b))", "P3", "a(b"},
        {"P3", "P3", ""},          {"P3(胸围", "P3", "胸围"},   {"(x)", "", "x"},
    };
    for (const auto& c : cases) {
        std::string name, meaning;
        CSizeTableFile::SplitHeading(c.heading, name, meaning);
        EXPECT_EQ(name, c.name) << c.heading;
        EXPECT_EQ(meaning, c.meaning) << c.heading;
    }
    EXPECT_EQ(CSizeTableFile::JoinHeading("P9", "腰围"), "P9(腰围)");
    EXPECT_EQ(CSizeTableFile::PathBeside("/a/coat.bpd"), "/a/coat.psn");
    EXPECT_EQ(CSizeTableFile::PathBeside("/a.b/coat"), "/a.b/coat.psn");
    EXPECT_EQ(CSizeTableFile::PathBeside("/a/coat.v1.bpd"), "/a/coat.v1.psn");
    EXPECT_EQ(CSizeTableFile::PathBeside("/a/.hidden"), "/a/.hidden.psn");
}

} // namespace
