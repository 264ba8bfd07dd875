#include "cutpieces/PieceFile.h"

#include "PieceFileTestSupport.h"
#include "File.h"
#include "cutpieces/GradePointList.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <stdlib.h>

using namespace piece_file_test;

namespace {

Bytes Write(const std::vector<CDrawCutPiece*>& pieces, const PieceFileGradingRef* grading)
{
    CMemFile f;
    WritePieceFile(f, pieces, grading, FixedThumbnail);
    return f.Data();
}

std::vector<CDrawCutPiece*> Raw(const std::vector<std::unique_ptr<CDrawCutPiece>>& pieces)
{
    std::vector<CDrawCutPiece*> out;
    for (const auto& p : pieces)
        out.push_back(p.get());
    return out;
}

// Reads bytes; the exception's cause, or 0 when the file was accepted.
int Read(const Bytes& bytes, PieceFileContent& content)
{
    CMemFile f(bytes);
    try {
        ReadPieceFile(f, content);
    } catch (const CFileException& e) {
        return e.m_cause;
    }
    return 0;
}

// What a reader holds after reading: its lists as the bar keeps them.
struct Held {
    CGradePointList points;
    std::vector<PieceGroupRecord> groups;
    std::vector<PieceSizeRecord> sizes;
};

Bytes WriteHeld(const std::vector<std::unique_ptr<CDrawCutPiece>>& pieces, Held& held)
{
    PieceFileGradingRef ref{&held.groups, &held.points, &held.sizes};
    return Write(Raw(pieces), &ref);
}

std::vector<int32_t> Ordinals(const CGradePointList& list)
{
    std::vector<int32_t> out;
    for (auto pos = list.GetHeadPosition(); pos; pos = CGradePointList::GetNext(pos))
        out.push_back(CGradePointList::GetRecord(pos)->ordinal);
    return out;
}

} // namespace

TEST(PieceFile, TwoPiecesWithoutSectionAreWrittenByteForByte)
{
    auto a = NamedPiece("front", "M", "fabric1");
    auto b = NamedPiece("back", "M", "fabric1", 80, 50);
    Bytes expected = Header(false);
    PutI32(expected, 2);
    PutThumbnailBlock(expected, *a);
    PutThumbnailBlock(expected, *b);
    for (CDrawCutPiece* p : {a.get(), b.get()}) {
        Bytes r = PieceRecord(*p);
        expected.insert(expected.end(), r.begin(), r.end());
    }
    const Bytes written = Write({a.get(), b.get()}, nullptr);
    EXPECT_EQ(written, expected);

    PieceFileContent content;
    ASSERT_EQ(Read(written, content), 0);
    EXPECT_TRUE(content.headerAccepted);
    EXPECT_FALSE(content.graded);
    EXPECT_FALSE(content.grading);
    ASSERT_EQ(content.pieces.size(), 2u);
    EXPECT_EQ(content.pieces[0]->m_info.GetText(CutPieceInfo::kName), "front");
    EXPECT_EQ(content.pieces[1]->m_info.GetText(CutPieceInfo::kName), "back");
    EXPECT_EQ(Write(Raw(content.pieces), nullptr), expected);
}

TEST(PieceFile, GradedSetReadsAndWritesBackWithItsPointsRenumbered)
{
    // Scrambled numbers in the file; the writer numbers (1, 0), (0, 1), (1, 1), (0, 0) as 2, 0, 1, -1.
    GradedFixture fixture(7);
    const Bytes input = fixture.File({7, 7, 7, 7});
    const Bytes expected = fixture.File({2, 0, 1, -1});

    PieceFileContent content;
    ASSERT_EQ(Read(input, content), 0);
    ASSERT_TRUE(content.graded);
    ASSERT_TRUE(content.grading);
    const PieceFileGrading& g = *content.grading;
    EXPECT_EQ(g.baseSize, "M");
    ASSERT_EQ(g.groups.size(), 1u);
    EXPECT_EQ(g.groups[0].Name(), "front");
    EXPECT_EQ(g.groups[0].Material(), "fabric1");
    EXPECT_EQ(g.groups[0].EntryCount(), 2);
    EXPECT_EQ(g.groups[0].bytes.size(), 64u + 2 * 1028);
    EXPECT_EQ(g.groups[0].GetInt(0), 64 + 3 * 1028);
    ASSERT_EQ(g.groups[0].lines.size(), 2u);
    EXPECT_EQ(PolyRecord(*g.groups[0].lines[0]), PolyRecord(*fixture.lines[0]));
    EXPECT_EQ(PolyRecord(*g.groups[0].lines[1]), PolyRecord(*fixture.lines[1]));
    ASSERT_EQ(g.points.size(), 4u);
    ASSERT_EQ(g.sizes.size(), 3u);
    EXPECT_EQ(g.sizes[1].Name(), "M");
    EXPECT_TRUE(g.sizes[1].IsBase());
    EXPECT_EQ(g.section, fixture.Section({7, 7, 7, 7}));
    ASSERT_EQ(content.pieces.size(), 3u);

    Held held;
    MergePieceGrading(std::move(*content.grading), held.points, held.groups, held.sizes);
    EXPECT_EQ(WriteHeld(content.pieces, held), expected);
    EXPECT_EQ(Ordinals(held.points), (std::vector<int32_t>{2, 0, 1, -1}));
}

TEST(PieceFile, PointerBytesOfTheGradingLinesAreZeroInMemoryAndOnFile)
{
    GradedFixture fixture;
    PieceFileContent content;
    ASSERT_EQ(Read(fixture.File({2, 0, 1, -1}, 0x12345678), content), 0);
    ASSERT_TRUE(content.grading);
    const PieceGroupRecord& group = content.grading->groups[0];
    for (int e = 0; e < 2; ++e) {
        const uint8_t* entry = group.Entry(e);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(std::memcmp(entry + 1024, "\0\0\0\0", 4), 0) << e;
    }
    Held held;
    MergePieceGrading(std::move(*content.grading), held.points, held.groups, held.sizes);
    EXPECT_EQ(WriteHeld(content.pieces, held), fixture.File({2, 0, 1, -1}));
}

TEST(PieceFile, RenumberingCountsEachPieceApart)
{
    // Two pieces interleaved: each is numbered on its own, key points first.
    CGradePointList list;
    for (const GradePointRecord& r :
         {Point("a", "m", 0, 0, 1, 0, 9), Point("b", "m", 0, 0, 1, 1, 9), Point("a", "m", 5, 0, 0, 1, 9),
          Point("b", "n", 0, 0, 0, 0, 9), Point("a", "m", 9, 0, 1, 1, 9), Point("b", "m", 5, 5, 1, 0, 9)})
        list.AppendRecord(r);
    RenumberGradePoints(list);
    EXPECT_EQ(Ordinals(list), (std::vector<int32_t>{2, 0, 0, -1, 1, 1}));
}

TEST(PieceFile, BaseSizeNameIsTheFlaggedSizeElseTheLast)
{
    char field[20];
    BaseSizeField({}, field);
    EXPECT_EQ(std::string(field, 20), std::string(20, '\0'));
    BaseSizeField({{SizeBytes("S", 0, false)}, {SizeBytes("M", 0, true)}, {SizeBytes("L", 0, true)}}, field);
    EXPECT_STREQ(field, "M");
    BaseSizeField({{SizeBytes("S", 0, false)}, {SizeBytes("XL", 0, false)}}, field);
    EXPECT_STREQ(field, "XL");
}

TEST(PieceFile, HostileFilesAreRefusedKeepingThePiecesBeforeTheDamage)
{
    GradedFixture fixture;
    const Bytes good = fixture.File({2, 0, 1, -1});
    // Where things lie in the good file.
    size_t records = 20 + 4;
    for (int i = 0; i < 3; ++i)
        records += 4 + 8 + 236;
    size_t section = records;
    for (auto& p : fixture.pieces)
        section += PieceRecord(*p).size();
    const size_t group = section + 4 + 20 + 4;
    size_t points = group + 64 + 2 * 1028;
    for (auto& l : fixture.lines)
        points += PolyRecord(*l).size();
    const size_t sizes = points + 4 + 4 * 436;

    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        bool header;   // the header was accepted
        size_t pieces; // the pieces that stay
    };
    const std::vector<Case> cases = {
        {"EF1.0", [](Bytes& b) { std::memcpy(b.data(), "EF1.0", 5); }, false, 0},
        {"empty", [](Bytes& b) { b.clear(); }, false, 0},
        {"N 2^31", [](Bytes& b) { PutAt(b, 20, INT32_MIN); }, true, 0},
        {"N 2^31 - 1", [](Bytes& b) { PutAt(b, 20, INT32_MAX); }, true, 0},
        {"thumbnail length past the end", [](Bytes& b) { PutAt(b, 24, 0x7FFFFFF0); }, true, 0},
        {"thumbnail length 2^32 - 1", [](Bytes& b) { PutAt(b, 24, -1); }, true, 0},
        {"last piece record cut", [&](Bytes& b) { b.resize(section - 10); }, true, 2},
        {"section length past the end", [&](Bytes& b) { PutAt(b, section, 0x7FFFFFFF); }, true, 3},
        {"section length too short", [&](Bytes& b) { PutAt(b, section, 8); }, true, 3},
        {"section shorter than its records",
         [&](Bytes& b) { PutAt(b, section, static_cast<int32_t>(b.size() - section - 4)); }, true, 3},
        {"group count 2^31 - 1", [&](Bytes& b) { PutAt(b, group - 4, INT32_MAX); }, true, 3},
        {"group byte count 1000", [&](Bytes& b) { PutAt(b, group, 1000); }, true, 3},
        {"group byte count past the section", [&](Bytes& b) { PutAt(b, group, 0x7FFFFFFF); }, true, 3},
        {"entries past the record", [&](Bytes& b) { PutAt(b, group + 60, 3); }, true, 3},
        {"negative entries", [&](Bytes& b) { PutAt(b, group + 60, -1); }, true, 3},
        {"grading point count past the end", [&](Bytes& b) { PutAt(b, points, 1000000); }, true, 3},
        {"21 links", [&](Bytes& b) { PutAt(b, points + 4 + 52, 21); }, true, 3},
        {"negative links", [&](Bytes& b) { PutAt(b, points + 4 + 52, -1); }, true, 3},
        {"size count past the end", [&](Bytes& b) { PutAt(b, sizes, 1000); }, true, 3},
        {"12-byte size record", [&](Bytes& b) { PutAt(b, sizes + 4, 12); }, true, 3},
        {"size record past the end", [&](Bytes& b) { PutAt(b, sizes + 4, 0x7FFFFFFF); }, true, 3},
    };
    for (const Case& c : cases) {
        Bytes bytes = good;
        c.damage(bytes);
        PieceFileContent content;
        const int cause = Read(bytes, content);
        EXPECT_TRUE(cause == CFileException::badFormat || cause == CFileException::endOfFile) << c.what << cause;
        EXPECT_EQ(content.headerAccepted, c.header) << c.what;
        EXPECT_EQ(content.pieces.size(), c.pieces) << c.what;
        EXPECT_FALSE(content.grading) << c.what;
    }
}

TEST(PieceFile, LinksThatNameNoPartOrPointStayAsTheyAreWhenTheBasePieceChanges)
{
    // A file's links may carry any index (only their count is checked). A node inserted into the
    // base piece, or an element added to it, moves the links after it up by one; adding 1 to
    // 2^31 - 1 overflowed. Links that name no part or point of their piece stay as they are.
    GradedFixture fixture;
    fixture.points[1].partIndex[0] = INT32_MAX;  // (100, 0): no part of the piece
    fixture.points[3].pointIndex[0] = INT32_MAX; // (0, 60): part 0, no point of it
    PieceFileContent content;
    ASSERT_EQ(Read(fixture.File({2, 0, 1, -1}), content), 0);
    ASSERT_TRUE(content.grading);
    Held held;
    MergePieceGrading(std::move(*content.grading), held.points, held.groups, held.sizes);
    ASSERT_EQ(held.points.GetCount(), 4);
    const CDrawPiece& base = *content.pieces[1]; // front, M: a rectangle of four lines
    auto links = [&](float x, float y) {
        std::vector<std::pair<int32_t, int32_t>> out;
        const CGradePointList::Position at = held.points.FindIndexAt("front", "fabric1", x, y);
        if (const GradePointRecord* r = at ? held.points.GetRecord(at) : nullptr)
            for (int i = 0; i < r->linkCount; ++i)
                out.emplace_back(r->partIndex[i], r->pointIndex[i]);
        return out;
    };
    using Links = std::vector<std::pair<int32_t, int32_t>>;

    // A node before point 0 of element 0.
    held.points.InsertPoint(0, 0, &base, 5, 0);
    ASSERT_EQ(held.points.GetCount(), 5);
    EXPECT_EQ(links(0, 0), (Links{{0, 1}}));
    EXPECT_EQ(links(100, 0), (Links{{INT32_MAX, 0}}));
    EXPECT_EQ(links(100, 60), (Links{{0, 1}, {1, 0}}));
    EXPECT_EQ(links(0, 60), (Links{{0, INT32_MAX}}));
    EXPECT_EQ(links(5, 0), (Links{{0, 0}}));

    // An element inserted as part 0.
    held.points.ShiftPartIndices(0, 1, &base);
    EXPECT_EQ(links(0, 0), (Links{{1, 1}}));
    EXPECT_EQ(links(100, 0), (Links{{INT32_MAX, 0}}));
    EXPECT_EQ(links(100, 60), (Links{{1, 1}, {2, 0}}));
    EXPECT_EQ(links(0, 60), (Links{{1, INT32_MAX}}));
    EXPECT_EQ(links(5, 0), (Links{{1, 0}}));
}

TEST(PieceFile, ASectionReplacesTheRecordsOfThePiecesItNamesAndTheSizes)
{
    Held held;
    // Held before: a group and a point of "front" (replaced) and of "back" (kept), sizes X, Y.
    held.groups.push_back({GroupBytes("front", "fabric1", 0), {}});
    held.groups.push_back({GroupBytes("back", "fabric1", 0), {}});
    held.points.AppendRecord(Point("front", "fabric1", 50, 50, 1, 1, 0));
    held.points.AppendRecord(Point("back", "fabric1", 2, 2, 1, 1, 0));
    held.sizes = {{SizeBytes("X", 0, true)}, {SizeBytes("Y", 0, false)}};

    GradedFixture fixture;
    for (int round = 0; round < 2; ++round) {
        // Read twice, as the digitizer's temporary file may be: the records do not double.
        PieceFileContent content;
        ASSERT_EQ(Read(fixture.File({2, 0, 1, -1}), content), 0);
        MergePieceGrading(std::move(*content.grading), held.points, held.groups, held.sizes);
        ASSERT_EQ(held.groups.size(), 2u) << round;
        EXPECT_EQ(held.groups[0].Name(), "back");
        EXPECT_EQ(held.groups[1].Name(), "front");
        EXPECT_EQ(held.groups[1].lines.size(), 2u);
        EXPECT_EQ(held.points.GetCount(), 5) << round;
        EXPECT_TRUE(held.points.HasPiece("back", "fabric1"));
        EXPECT_EQ(held.points.FindIndexAt("front", "fabric1", 50, 50), nullptr);
        ASSERT_EQ(held.sizes.size(), 3u);
        EXPECT_EQ(held.sizes[0].Name(), "S");
        EXPECT_EQ(held.sizes[2].Name(), "L");
    }
}

TEST(PieceFile, NamesAreComparedAsKeysWhenNumberingAndMerging)
{
    // A name with bytes after its zero and a 20-byte name without zero are the same piece as their
    // key text (CGradePointList::KeyText: up to the zero, at most 19 bytes).
    const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
    const std::string nineteen = twenty.substr(0, 19);
    struct Case {
        const char* what;
        std::string inFile;  // the name in the section's records
        std::string heldKey; // the name the held records carry
    };
    const std::vector<Case> cases = {
        {"bytes after the zero", std::string("front\0xy", 8), "front"},
        {"20 bytes without zero", twenty, nineteen},
    };
    for (const Case& c : cases) {
        // Numbered as one piece: key points first, then the grading points, whichever spelling.
        CGradePointList list;
        list.AppendRecord(Point(c.inFile, "fabric1", 0, 0, 1, 0, 9));
        list.AppendRecord(Point(c.heldKey, "fabric1", 10, 0, 0, 1, 9));
        list.AppendRecord(Point(c.inFile, "fabric1", 20, 0, 1, 1, 9));
        RenumberGradePoints(list);
        EXPECT_EQ(Ordinals(list), (std::vector<int32_t>{2, 0, 1})) << c.what;

        // A section naming the piece replaces its records, read once or twice: never doubled.
        Held held;
        held.groups.push_back({GroupBytes(c.heldKey, "fabric1", 0), {}});
        held.points.AppendRecord(Point(c.heldKey, "fabric1", 50, 50, 1, 1, 0));
        for (int round = 0; round < 2; ++round) {
            PieceFileGrading grading;
            PieceGroupRecord group;
            group.bytes = GroupBytes(c.inFile, "fabric1", 0);
            grading.groups.push_back(std::move(group));
            grading.points = {Point(c.inFile, "fabric1", 0, 0, 1, 1, 0), Point(c.inFile, "fabric1", 9, 9, 1, 0, 0)};
            MergePieceGrading(std::move(grading), held.points, held.groups, held.sizes);
            ASSERT_EQ(held.groups.size(), 1u) << c.what << round;
            EXPECT_EQ(held.groups[0].Name(), c.heldKey) << c.what;
            EXPECT_EQ(held.points.GetCount(), 2) << c.what << round;
            EXPECT_EQ(held.points.FindIndexAt(c.heldKey, "fabric1", 50, 50), nullptr) << c.what;
            EXPECT_NE(held.points.FindIndexAt(c.heldKey, "fabric1", 9, 9), nullptr) << c.what;
        }
    }
}

// The whole-file read every piece file reader starts with: the bytes as they are, or the file
// exception its caller reports (the file and the cause), nothing read of a file over the cap.
TEST(PieceFile, AFileIsReadWholeOrRefusedWithItsCause)
{
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "piecefile-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    auto write = [&](const char* name, const Bytes& bytes) {
        std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           static_cast<std::streamsize>(bytes.size()));
        return (dir / name).string();
    };
    const Bytes some = {'P', 'F', '1', '.', '0', 0, 7, 8, 9};
    const std::string huge = write("huge.pie", some);
    fs::resize_file(huge, piecefile::kMaxFileSize + 1); // sparse: no disk space taken
    fs::create_directory(dir / "folder.pie");
    write("folder.pie/inside", some);

    struct Case {
        const char* what;
        std::string path;
        int cause; // -1: read whole
        Bytes bytes;
    };
    std::vector<Case> cases = {
        {"a piece file", write("some.pie", some), -1, some},
        {"an empty file", write("empty.pie", {}), -1, {}},
        {"a missing file", (dir / "none.pie").string(), CFileException::fileNotFound, {}},
        {"a file over the cap", huge, CFileException::badFormat, {}},
    };
    // A folder opens, but its bytes cannot be read.
    cases.push_back({"a folder", (dir / "folder.pie").string(), -2, {}});
    // A system attribute file says it is longer than what it gives: the read comes up short.
    const char* attribute = "/sys/kernel/mm/transparent_hugepage/enabled";
    if (fs::exists(attribute) && fs::file_size(attribute) > 200)
        cases.push_back({"a file shorter than its length", attribute, CFileException::endOfFile, {}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            const Bytes read = piecefile::ReadWholeFile(c.path);
            EXPECT_EQ(c.cause, -1);
            EXPECT_EQ(read, c.bytes);
        } catch (const CFileException& e) {
            EXPECT_NE(c.cause, -1) << e.what();
            if (c.cause >= 0) {
                EXPECT_EQ(e.m_cause, c.cause);
            }
            EXPECT_EQ(e.m_strFileName, c.path);
            if (c.cause == CFileException::badFormat) {
                EXPECT_STREQ(e.what(), "larger than any piece file");
            }
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
