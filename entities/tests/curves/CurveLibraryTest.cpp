// Curve libraries and curve preview files: their layouts and byte-for-byte round trips, damaged
// files refused whole, appending to a preview file, the name checks of adding and deleting, and
// a library that can no longer be written after a load that failed.
#include "curves/CurveLibrary.h"

#include "File.h"
#include "MessageBox.h"
#include "curves/DrawCurve.h"
#include "lines/DrawLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace curvelibrarytest {

std::unique_ptr<CDrawCurve> MakeCurve(float x0, float lift)
{
    auto curve = std::make_unique<CDrawCurve>();
    curve->AppendNode(x0, 0.0f, 1.0f, false);
    curve->AppendNode(x0 + 20.0f, lift, 1.0f, false);
    curve->AppendNode(x0 + 40.0f, 0.0f, 1.0f, true);
    return curve;
}

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> CurveRecord(CDrawCurve* curve, bool withType)
{
    CMemFile file;
    curve->Save(&file, withType);
    return file.Detach();
}

class CurveLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "curvelibXXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_savedPath = CurveLibraryPath;
        CurveLibraryPath = m_dir + "/InternalCurve.Cur";
    }
    void TearDown() override
    {
        CurveLibraryPath = m_savedPath;
        std::error_code ec;
        std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_dir, ec);
    }

    // A library file of three templates, two of one name in different categories, one whose
    // curve comes from inside a piece.
    std::vector<uint8_t> ThreeTemplates()
    {
        auto a = MakeCurve(0.0f, 10.0f);
        auto b = MakeCurve(50.0f, -5.0f);
        auto c = MakeCurve(100.0f, 30.0f);
        c->m_dwType |= DOT_PIECE;
        return WriteCurveLibraryFile({a.get(), b.get(), c.get()},
                                     {{"领", "a", "desc a"}, {"袖", "a", ""}, {"袖", "c", "desc c"}});
    }

    std::string m_dir;
    std::string m_savedPath;
};

TEST_F(CurveLibraryTest, LibraryLayoutIsTheCountThenEachRecordWithItsTypeWordAndThreeTexts)
{
    auto a = MakeCurve(0.0f, 10.0f);
    const std::vector<uint8_t> record = CurveRecord(a.get(), true);
    const std::vector<uint8_t> bytes = WriteCurveLibraryFile({a.get()}, {{"ab", "c", ""}});
    std::vector<uint8_t> expected{1, 0, 0, 0};
    expected.insert(expected.end(), record.begin(), record.end());
    for (int b : {2, 0, 0, 0, int('a'), int('b'), 1, 0, 0, 0, int('c'), 0, 0, 0, 0})
        expected.push_back(static_cast<uint8_t>(b));
    EXPECT_EQ(bytes, expected);
}

TEST_F(CurveLibraryTest, LibraryFilesRoundTripByteForByteAndLoadAsAFileInMode1)
{
    const std::vector<uint8_t> bytes = ThreeTemplates();
    WriteAll(CurveLibraryPath, bytes);
    CCurveLibrary library;
    ASSERT_TRUE(library.Load(""));
    EXPECT_EQ(library.Mode, 0);
    ASSERT_EQ(library.Curves.size(), 3u);
    EXPECT_EQ(library.GetEntry(1), (LibraryEntryInfo{"袖", "a", ""}));
    EXPECT_EQ(library.Curves[2]->m_dwType & DOT_PIECE, static_cast<uint32_t>(DOT_PIECE));
    EXPECT_EQ(WriteCurveLibraryFile(library.Curves, library.Entries), bytes);

    // Saved in mode 0 and copied under another name: the same templates in mode 1.
    ASSERT_TRUE(library.Save());
    EXPECT_EQ(ReadAll(CurveLibraryPath), bytes);
    const std::string copy = m_dir + "/copy.CUR";
    std::filesystem::copy_file(CurveLibraryPath, copy);
    CCurveLibrary file;
    ASSERT_TRUE(file.Load(copy));
    EXPECT_EQ(file.Mode, 1);
    EXPECT_EQ(file.FilePath, copy);
    EXPECT_EQ(file.Entries, library.Entries);
    EXPECT_EQ(WriteCurveLibraryFile(file.Curves, file.Entries), bytes);
    // A file loaded is only read: deleting from it changes nothing.
    EXPECT_FALSE(file.DeleteCurve("袖", "a"));
    EXPECT_EQ(file.Curves.size(), 3u);
    EXPECT_EQ(ReadAll(copy), bytes);
}

TEST_F(CurveLibraryTest, TextsEndAtTheirFirstZeroByte)
{
    auto a = MakeCurve(0.0f, 10.0f);
    const std::vector<uint8_t> bytes =
        WriteCurveLibraryFile({a.get()}, {{std::string("ab\0cd", 5), "n", std::string("x\0", 2)}});
    std::vector<std::unique_ptr<CDrawCurve>> curves;
    std::vector<LibraryEntryInfo> entries;
    std::string error;
    ASSERT_TRUE(ReadCurveLibraryFile(bytes.data(), bytes.size(), curves, entries, error)) << error;
    EXPECT_EQ(entries.front(), (LibraryEntryInfo{"ab", "n", "x"}));
}

TEST_F(CurveLibraryTest, DamagedLibraryFilesAreRefusedWholeWithAReason)
{
    const std::vector<uint8_t> good = ThreeTemplates();
    auto line = std::make_unique<CDrawLine>(0.0f, 0.0f, 10.0f, 0.0f);
    CMemFile other;
    other.WriteU32(1);
    line->Save(&other, true);
    for (int i = 0; i < 3; ++i)
        other.WriteU32(0);
    std::vector<uint8_t> huge = good;
    huge[0] = 0xFF, huge[1] = 0xFF, huge[2] = 0xFF, huge[3] = 0x7F;
    std::vector<uint8_t> longText = good;
    // The last description's length grows past the end of the file.
    longText[longText.size() - 10] = 0x40;
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 3)},
        {"count beyond the bytes", huge},
        {"text beyond the bytes", longText},
        {"a record that is no curve", other.Detach()},
        {"bytes after the last entry", trailing},
        {"count only", {2, 0, 0}},
    };
    for (const auto& [name, bytes] : cases) {
        std::vector<std::unique_ptr<CDrawCurve>> curves;
        std::vector<LibraryEntryInfo> entries;
        std::string error;
        EXPECT_FALSE(ReadCurveLibraryFile(bytes.data(), bytes.size(), curves, entries, error)) << name;
        EXPECT_TRUE(curves.empty() && entries.empty()) << name;
        EXPECT_FALSE(error.empty()) << name;
    }

    // The library shows the reason and keeps nothing; it cannot be saved over the file.
    WriteAll(CurveLibraryPath, trailing);
    CMessageBoxCapture boxes;
    CCurveLibrary library;
    EXPECT_FALSE(library.Load(""));
    EXPECT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(library.Mode, -1);
    EXPECT_FALSE(library.Save());
    EXPECT_EQ(ReadAll(CurveLibraryPath), trailing);
}

// A template whose node is not a number or infinite is refused, in a library and in a preview
// file alike.
TEST_F(CurveLibraryTest, TemplatesWithPointsThatAreNoFiniteNumbersAreRefused)
{
    auto curve = MakeCurve(0.0f, 10.0f);
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        // The middle node's x (20) as the record holds it, replaced.
        auto spoil = [bad](std::vector<uint8_t> bytes) {
            const float twenty = 20.0f;
            uint8_t pattern[4];
            std::memcpy(pattern, &twenty, 4);
            const auto at = std::search(bytes.begin(), bytes.end(), pattern, pattern + 4);
            EXPECT_NE(at, bytes.end());
            if (at != bytes.end())
                std::memcpy(&*at, &bad, 4);
            return bytes;
        };
        const std::vector<uint8_t> library = spoil(WriteCurveLibraryFile({curve.get()}, {{"领", "a", ""}}));
        std::vector<std::unique_ptr<CDrawCurve>> curves;
        std::vector<LibraryEntryInfo> entries;
        std::string error;
        EXPECT_FALSE(ReadCurveLibraryFile(library.data(), library.size(), curves, entries, error));
        EXPECT_TRUE(curves.empty() && entries.empty());
        EXPECT_FALSE(error.empty());

        const std::vector<uint8_t> preview = spoil(WriteCurvePreviewFile({curve.get()}));
        error.clear();
        EXPECT_FALSE(ReadCurvePreviewFile(preview.data(), preview.size(), curves, error));
        EXPECT_TRUE(curves.empty());
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(CurveLibraryTest, AFailedLoadLeavesNoEntryToDeleteAndNothingToSave)
{
    WriteAll(CurveLibraryPath, ThreeTemplates());
    CCurveLibrary library;
    ASSERT_TRUE(library.Load(""));
    // A file that cannot be opened: no message, nothing kept, the internal file untouched.
    CMessageBoxCapture boxes;
    EXPECT_FALSE(library.Load(m_dir + "/missing.CUR"));
    EXPECT_TRUE(boxes.m_requests.empty());
    EXPECT_TRUE(library.Curves.empty());
    EXPECT_TRUE(library.Entries.empty());
    EXPECT_EQ(library.Mode, -1);
    EXPECT_FALSE(library.DeleteCurve("领", "a"));
    EXPECT_FALSE(library.Save());
    EXPECT_EQ(ReadAll(CurveLibraryPath), ThreeTemplates());
}

TEST_F(CurveLibraryTest, AddingChecksNameAndCategoryAndDeletingKeepsTheOtherCategory)
{
    CCurveLibrary library;
    ASSERT_TRUE(library.Load("")); // no file yet: no templates
    EXPECT_EQ(library.Mode, 0);
    auto a = MakeCurve(0.0f, 10.0f);
    EXPECT_TRUE(library.AddCurve(a.get(), "a", "领", "first"));
    EXPECT_TRUE(library.AddCurve(a.get(), "a", "袖", ""));
    {
        CMessageBoxCapture boxes;
        EXPECT_FALSE(library.AddCurve(a.get(), "a", "领", "other description"));
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        EXPECT_EQ(boxes.m_requests[0].text, "指定的名称或者类型已经存在！");
    }
    CDrawLine line(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_FALSE(library.AddCurve(&line, "line", "领", ""));
    ASSERT_EQ(library.Curves.size(), 2u);
    EXPECT_NE(library.Curves[0], a.get());
    ASSERT_TRUE(library.Save());

    EXPECT_TRUE(library.DeleteCurve("领", "a"));
    CCurveLibrary again;
    ASSERT_TRUE(again.Load(""));
    ASSERT_EQ(again.Entries.size(), 1u);
    EXPECT_EQ(again.GetEntry(0), (LibraryEntryInfo{"袖", "a", ""}));
    EXPECT_FALSE(again.DeleteCurve("领", "a"));
}

TEST_F(CurveLibraryTest, ASaveThatFailsIsReportedAndLeavesTheOldFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into any folder";
    WriteAll(CurveLibraryPath, ThreeTemplates());
    CCurveLibrary library;
    ASSERT_TRUE(library.Load(""));
    delete library.Curves.back();
    library.Curves.pop_back();
    library.Entries.pop_back();
    std::filesystem::permissions(m_dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    CMessageBoxCapture boxes;
    EXPECT_FALSE(library.Save());
    EXPECT_EQ(boxes.m_requests.size(), 1u);
    std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadAll(CurveLibraryPath), ThreeTemplates());
}

// A delete whose write fails answers false after reporting it; the file keeps every template, so
// that a library read again shows what is stored. (Written into a folder that is a file, which
// fails for the superuser too.)
TEST_F(CurveLibraryTest, ADeleteWhoseWriteFailsAnswersFalseAndLeavesTheFile)
{
    WriteAll(CurveLibraryPath, ThreeTemplates());
    CCurveLibrary library;
    ASSERT_TRUE(library.Load(""));
    const std::string stored = CurveLibraryPath;
    WriteAll(m_dir + "/plain", {1, 2, 3});
    CurveLibraryPath = m_dir + "/plain/InternalCurve.Cur";
    {
        CMessageBoxCapture boxes;
        EXPECT_FALSE(library.DeleteCurve("袖", "a"));
        EXPECT_EQ(boxes.m_requests.size(), 1u);
    }
    CurveLibraryPath = stored;
    EXPECT_EQ(ReadAll(CurveLibraryPath), ThreeTemplates());
    CCurveLibrary again;
    ASSERT_TRUE(again.Load(""));
    EXPECT_EQ(again.Curves.size(), 3u);
}

// Entry i describes curve i: a curve added after entries that have no curve yet takes the entry
// beside it, the entries without a curve stay after it; curves without entries get empty ones.
TEST_F(CurveLibraryTest, AddingACurveKeepsEveryEntryAndPairsTheNewOneWithItsCurve)
{
    auto a = MakeCurve(0.0f, 10.0f);
    CCurveLibrary library;
    ASSERT_TRUE(library.AddCurve(a.get(), "a", "领", "first"));
    EXPECT_EQ(library.AddEntry({"袖", "spare", "no curve"}), 1);
    EXPECT_EQ(library.AddEntry({"袖", "spare2", ""}), 2);
    ASSERT_TRUE(library.AddCurve(a.get(), "b", "领", "second"));
    ASSERT_EQ(library.Curves.size(), 2u);
    ASSERT_EQ(library.Entries.size(), 4u);
    EXPECT_EQ(library.GetEntry(0), (LibraryEntryInfo{"领", "a", "first"}));
    EXPECT_EQ(library.GetEntry(1), (LibraryEntryInfo{"领", "b", "second"}));
    EXPECT_EQ(library.GetEntry(2), (LibraryEntryInfo{"袖", "spare", "no curve"}));
    EXPECT_EQ(library.GetEntry(3), (LibraryEntryInfo{"袖", "spare2", ""}));
    // An entry without a curve still names a taken name.
    {
        CMessageBoxCapture boxes;
        EXPECT_FALSE(library.AddCurve(a.get(), "spare", "袖", ""));
        EXPECT_EQ(boxes.m_requests.size(), 1u);
    }

    // Curves that lost their entries: empty entries fill the gap before the new one.
    CCurveLibrary bare;
    ASSERT_TRUE(bare.AddCurve(a.get(), "a", "领", ""));
    ASSERT_TRUE(bare.AddCurve(a.get(), "b", "领", ""));
    bare.Entries.clear();
    ASSERT_TRUE(bare.AddCurve(a.get(), "c", "领", "third"));
    ASSERT_EQ(bare.Entries.size(), 3u);
    EXPECT_EQ(bare.GetEntry(0), LibraryEntryInfo{});
    EXPECT_EQ(bare.GetEntry(2), (LibraryEntryInfo{"领", "c", "third"}));
}

TEST_F(CurveLibraryTest, PreviewFilesRoundTripAndAppendKeepingTheOldRecordsFirst)
{
    auto a = MakeCurve(0.0f, 10.0f);
    auto b = MakeCurve(50.0f, -5.0f);
    const std::vector<uint8_t> two = WriteCurvePreviewFile({a.get(), b.get()});
    std::vector<uint8_t> expected{'C', 'U', 'R', 'V', 'E', '1', '.', '0'};
    expected.resize(20, 0);
    for (int v : {2, 0, 0, 0})
        expected.push_back(static_cast<uint8_t>(v));
    for (CDrawCurve* c : {a.get(), b.get()}) {
        const std::vector<uint8_t> r = CurveRecord(c, false);
        expected.insert(expected.end(), r.begin(), r.end());
    }
    EXPECT_EQ(two, expected);

    std::vector<std::unique_ptr<CDrawCurve>> curves;
    std::string error;
    ASSERT_TRUE(ReadCurvePreviewFile(two.data(), two.size(), curves, error)) << error;
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(WriteCurvePreviewFile({curves[0].get(), curves[1].get()}), two);

    // 2 + 3 appended: 5, the old two first.
    auto c = MakeCurve(100.0f, 1.0f), d = MakeCurve(150.0f, 2.0f), e = MakeCurve(200.0f, 3.0f);
    std::vector<uint8_t> five;
    ASSERT_TRUE(AppendToCurvePreviewFile(two, {c.get(), d.get(), e.get()}, five, error)) << error;
    EXPECT_EQ(five, WriteCurvePreviewFile({a.get(), b.get(), c.get(), d.get(), e.get()}));
    ASSERT_TRUE(ReadCurvePreviewFile(five.data(), five.size(), curves, error));
    EXPECT_EQ(curves.size(), 5u);
}

TEST_F(CurveLibraryTest, PreviewFilesWithAnotherHeaderOrDamagedAreRefused)
{
    auto a = MakeCurve(0.0f, 10.0f);
    const std::vector<uint8_t> good = WriteCurvePreviewFile({a.get()});
    std::vector<uint8_t> otherWord = good;
    otherWord[5] = '2';
    std::vector<uint8_t> longerWord = good;
    longerWord[8] = 'X'; // "CURVE1.0X" is not the header
    std::vector<uint8_t> tooMany = good;
    tooMany[20] = 2;
    std::vector<uint8_t> trailing = good;
    trailing.push_back(1);
    std::vector<uint8_t> huge = good;
    huge[23] = 0x7F;
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"other header", otherWord}, {"longer header", longerWord},    {"count above the records", tooMany},
        {"trailing bytes", trailing}, {"count beyond the bytes", huge}, {"header cut short", {'C', 'U'}},
        {"empty", {}},
    };
    for (const auto& [name, bytes] : cases) {
        std::vector<std::unique_ptr<CDrawCurve>> curves;
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(ReadCurvePreviewFile(bytes.data(), bytes.size(), curves, error)) << name;
        EXPECT_TRUE(curves.empty()) << name;
        EXPECT_FALSE(AppendToCurvePreviewFile(bytes, {a.get()}, out, error)) << name;
        EXPECT_TRUE(out.empty()) << name;
    }
}

} // namespace curvelibrarytest
