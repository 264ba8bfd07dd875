#include "File.h"
#include "PatternDataFakes.h"
#include "RecordTestSupport.h"
#include "curves/DrawCurve.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "lines/DrawRect.h"
#include "pieces/DrawPleat.h"
#include "store/PatternData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using fakes::Slots;

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> PatternData(CPatternData& doc)
{
    CMemFile file;
    doc.WritePatternData(&file, 1);
    return file.Data();
}

void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// A document with an entity of every kind the model reads, links and a nested block.
void FillSample(CPatternData& doc)
{
    auto* point = new CDrawPoint(12.5f, -3.25f);
    point->m_nDotShape = 6;
    auto* rect = new CDrawRect(0, 0, 40, 20);
    auto* line = new CDrawLine(0, 0, 100, 50);
    line->m_bLinked = 1;
    line->m_linkIds = {4, 9};
    auto* block = new CDrawBlock;
    block->m_strName = "\xbf\xe9"; // GB bytes
    block->AddChild(new CDrawPoint(1, 2));
    auto* inner = new CDrawBlock;
    inner->AddChild(new CDrawLine(5, 5, 6, 9));
    block->AddChild(inner);
    auto* pleat = new CDrawPleat;
    pleat->m_nKind = 2 + 8 * 3;
    pleat->m_fUpperAmount = 1.5f;
    auto* composite = new CDrawComposite;
    composite->AddChild(new CDrawLine(0, 0, 10, 0));
    composite->AddChild(new CDrawLine(10, 0, 10, 10));
    auto* curve = new CDrawCurve;
    for (const FloatPoint p : {FloatPoint{0, 0}, FloatPoint{30, 20}, FloatPoint{70, -10}, FloatPoint{100, 15}})
        curve->AppendNode(p.x, p.y, 1.0f, true);
    curve->OffsetParallel(2, 3, 0, 0);
    CDrawObj* objs[] = {point, rect, line, block, pleat, curve, composite};
    doc.AddObjects(objs, 7);
}

class PatternFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "pattern-file-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    // The names in the test directory, to show that no temporary file was left behind.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_dir;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Layout and round trip

TEST_F(PatternFileTest, AnEmptyDocumentIsHeaderCountAndNoteLength)
{
    CPatternData doc;
    const std::vector<uint8_t> data = PatternData(doc);
    const std::vector<uint8_t> want = {'D', 'F', '1', '.', '0', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(data, want) << "19 bytes of pattern data";

    const fs::path path = m_dir / "empty.bpd";
    doc.SavePatternFile(path.string(), "");
    std::vector<uint8_t> file = want;
    file.insert(file.end(), {0, 0, 0, 0});
    EXPECT_EQ(ReadBytes(path), file) << "23 bytes in a pattern file";
}

TEST_F(PatternFileTest, PatternFilesRoundTripByteForByte)
{
    CPatternData doc;
    FillSample(doc);
    CDrawObj* gone = doc.GetObjectAt(1);
    doc.RemoveObject(gone, true); // a null slot, closed when the data is written
    const int kept = static_cast<int>(Slots(doc).size()) - 1;
    const std::string note = std::string("\xb1\xb8\xd7\xa2", 4) + std::string(1, '\0') + "line 2\r\n";

    const fs::path first = m_dir / "first.bpd";
    doc.SavePatternFile(first.string(), note);
    EXPECT_EQ(doc.GetObjectCount(), kept) << "writing compacts the array";
    EXPECT_EQ(doc.GetObjectAt(1)->m_nIndex, 1);

    // The layout: pattern data, then the note's length and bytes.
    const std::vector<uint8_t> bytes = ReadBytes(first);
    const std::vector<uint8_t> data = PatternData(doc);
    ASSERT_EQ(bytes.size(), data.size() + 4 + note.size());
    EXPECT_TRUE(std::equal(data.begin(), data.end(), bytes.begin()));
    EXPECT_EQ(bytes[15], kept) << "the entity count";
    EXPECT_EQ(bytes[data.size()], note.size());
    EXPECT_EQ(std::string(bytes.end() - static_cast<long>(note.size()), bytes.end()), note);

    CPatternData reread;
    std::string readNote;
    reread.LoadPatternFile(first.string(), &readNote);
    EXPECT_EQ(readNote, note);
    ASSERT_EQ(reread.GetObjectCount(), kept);
    for (int i = 0; i < kept; ++i)
        EXPECT_EQ(reread.GetObjectAt(i)->m_dwType, doc.GetObjectAt(i)->m_dwType);

    const fs::path second = m_dir / "second.bpd";
    reread.SavePatternFile(second.string(), readNote);
    EXPECT_EQ(ReadBytes(second), bytes);
    EXPECT_EQ(Names(), (std::vector<std::string>{"first.bpd", "second.bpd"})) << "no temporary file is left";
}

TEST_F(PatternFileTest, ReadingSizesTheArrayAndStartsAFreshChain)
{
    struct Case {
        int count;
        int capacity;
    };
    for (const Case& c : {Case{0, 50}, Case{49, 50}, Case{50, 100}}) {
        SCOPED_TRACE(c.count);
        CPatternData source;
        for (int i = 0; i < c.count; ++i)
            source.AddObject(new CDrawPoint(static_cast<float>(i), 0));
        CMemFile data(PatternData(source));

        CPatternData doc;
        doc.AddObject(new CDrawPoint(1, 1));
        doc.SetStep(2, 32771);
        doc.PushPicked(new CDrawPoint(2, 2), 32771);
        CDrawObj* first = doc.GetObjectAt(0);
        doc.AddToSelection(&first, 1, false, false);
        doc.AllocIndexArray(3);
        doc.NextLinkId = 17;
        doc.RecordFilePath = "/nowhere/KEST1.tmp";
        doc.RecordFileActive = true;

        doc.ReadPatternData(&data);
        EXPECT_EQ(doc.GetObjectCount(), c.count);
        EXPECT_EQ(doc.GetObjectCapacity(), c.capacity);
        EXPECT_FALSE(doc.Undo()) << "undo does not reach back past a read";
        EXPECT_EQ(doc.GetSelectionCount(), 0);
        EXPECT_EQ(doc.GetPickedCount(), 0);
        EXPECT_EQ(doc.GetIndexArray(), nullptr);
        EXPECT_EQ(doc.GetStepCommand(), 0u);
        EXPECT_EQ(doc.GetStep(0), 0);
        EXPECT_EQ(doc.NextLinkId, 17u);
        EXPECT_EQ(doc.RecordFilePath, "/nowhere/KEST1.tmp");
        EXPECT_TRUE(doc.RecordFileActive);
    }
}

TEST_F(PatternFileTest, EmptyAndAutosaveFilesRead)
{
    // An empty autosave file (a document never edited) is an empty document; an empty pattern
    // file is damaged: the save writes at least the header, the count and the note length.
    CPatternData doc;
    doc.AddObject(new CDrawPoint(1, 1));
    const fs::path empty = m_dir / "KEST1.tmp";
    WriteBytes(empty, {});
    std::string note = "old";
    try {
        doc.LoadPatternFile(empty.string(), &note);
        FAIL() << "an empty pattern file was read";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::badFormat);
        EXPECT_NE(std::string(e.what()).find("empty"), std::string::npos) << e.what();
    }
    EXPECT_EQ(doc.GetObjectCount(), 1);
    EXPECT_EQ(note, "old");
    doc.LoadPatternFile(empty.string(), nullptr);
    EXPECT_EQ(doc.GetObjectCount(), 0) << "an empty autosave file is an empty document";

    // Without a note the reader stops after the records, whatever follows them.
    CPatternData source;
    source.AddObject(new CDrawPoint(3, 4));
    std::vector<uint8_t> bytes = PatternData(source);
    bytes.insert(bytes.end(), {0xFF, 0xFF});
    const fs::path autosave = m_dir / "KEST2.tmp";
    WriteBytes(autosave, bytes);
    doc.LoadPatternFile(autosave.string(), nullptr);
    ASSERT_EQ(doc.GetObjectCount(), 1);
    EXPECT_EQ(doc.GetObjectAt(0)->GetPointX(0), 3.0f);
}

// ---------------------------------------------------------------------------------------------
// Damaged and hostile files

TEST_F(PatternFileTest, ADamagedFileIsRefusedAndChangesNothing)
{
    CPatternData sample;
    FillSample(sample);
    const std::string note = "note";
    CMemFile good;
    sample.WritePatternData(&good, 1);
    const size_t recordsEnd = good.Data().size();
    good.WriteString(note);
    const std::vector<uint8_t> valid = good.Data();
    constexpr size_t kFirstRecord = 19;

    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    for (size_t n = 1; n < valid.size(); ++n)
        if (n != recordsEnd) // the records alone are a file without a note
            cases.push_back({"cut to " + std::to_string(n) + " bytes",
                             std::vector<uint8_t>(valid.begin(), valid.begin() + static_cast<long>(n))});
    auto edited = [&](const std::string& name, auto change) {
        std::vector<uint8_t> bytes = valid;
        change(bytes);
        cases.push_back({name, bytes});
    };
    edited("another format", [](auto& b) { std::memcpy(b.data(), "PF1.0", 5); });
    edited("another version", [](auto& b) { b[4] = '1'; });
    edited("a longer format text", [](auto& b) { b[5] = 'X'; });
    edited("negative count", [](auto& b) { PutU32(b, 15, 0xFFFFFFFF); });
    edited("absurd count", [](auto& b) { PutU32(b, 15, 0x7FFFFFFF); });
    edited("one record too many", [](auto& b) { PutU32(b, 15, 8); });
    edited("a type word of no class", [&](auto& b) { PutU32(b, kFirstRecord, 0x8); });
    edited("a class the model lacks", [&](auto& b) { PutU32(b, kFirstRecord, DOT_FILL); });
    edited("an absurd point count", [&](auto& b) { PutU32(b, kFirstRecord + 4, 0x40000000); });
    edited("an absurd note length", [&](auto& b) { PutU32(b, recordsEnd, 0xFFFFFFF0); });
    edited("a byte after the note", [](auto& b) { b.push_back(0); });
    // The last entity is a group whose last member is a line: that member becomes a whole
    // record of a kind the factory refuses. Read on behind its type word, its body would have
    // become the note.
    const size_t lastMember = recordsEnd - Record(*std::make_unique<CDrawLine>(10, 0, 10, 10)).size();
    edited("a group member of no known kind", [&](auto& b) { PutU32(b, lastMember, 0x8); });

    CPatternData doc;
    CDrawObj* mine[] = {new CDrawPoint(1, 1), new CDrawLine(0, 0, 9, 9)};
    doc.AddObjects(mine, 2);
    const std::vector<CDrawObj*> before = Slots(doc);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemFile file(c.bytes);
        std::string readNote = "mine";
        EXPECT_THROW(doc.ReadPatternData(&file, &readNote), CFileException);
        EXPECT_EQ(Slots(doc), before);
        EXPECT_EQ(readNote, "mine");
        EXPECT_EQ(doc.GetUndoCurrent()->Added.size(), 2u) << "the undo chain stays";
    }

    // Through the file: the error names the file and says what is wrong.
    const fs::path path = m_dir / "bad.bpd";
    auto tooMany =
        std::find_if(cases.begin(), cases.end(), [](const Case& c) { return c.name == "one record too many"; });
    WriteBytes(path, tooMany->bytes);
    try {
        doc.LoadPatternFile(path.string(), nullptr);
        FAIL() << "a file with one record too many was read";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_strFileName, path.string());
        EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("entity 8 of 8"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(doc.Undo());
}

TEST_F(PatternFileTest, EveryEntityReadKnowsItsSlot)
{
    // The indexes stored in the records are not trusted: the store tells by an entity's index
    // whether it holds the entity, and an entity it takes for a stranger could be added twice.
    CPatternData source;
    CDrawObj* points[] = {new CDrawPoint(1, 1), new CDrawPoint(2, 2), new CDrawPoint(3, 3)};
    source.AddObjects(points, 3);
    std::vector<uint8_t> bytes = PatternData(source);
    const size_t pointRecord = Record(*points[0]).size();
    for (size_t i = 0; i < 3; ++i)
        PutU32(bytes, 19 + i * pointRecord + 4 + 4 + 8 + 4, 0); // every record says slot 0

    CPatternData doc;
    CMemFile file(bytes);
    doc.ReadPatternData(&file);
    ASSERT_EQ(doc.GetObjectCount(), 3);
    for (int i = 0; i < 3; ++i) {
        CDrawObj* obj = doc.GetObjectAt(i);
        EXPECT_EQ(obj->m_nIndex, i);
        EXPECT_FALSE(doc.AddObject(obj)) << "slot " << i << " is already in the document";
    }
    EXPECT_EQ(doc.GetObjectCount(), 3);
}

TEST_F(PatternFileTest, MissingAndHugeFilesAreRefusedBeforeReading)
{
    CPatternData doc;
    doc.AddObject(new CDrawPoint(1, 1));
    try {
        doc.LoadPatternFile((m_dir / "none.bpd").string(), nullptr);
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    }

    // A sparse file: no disk space, and it must not be loaded into memory.
    const fs::path huge = m_dir / "huge.bpd";
    WriteBytes(huge, {'D', 'F', '1', '.', '0'});
    fs::resize_file(huge, CPatternData::kMaxFileSize + 1);
    try {
        doc.LoadPatternFile(huge.string(), nullptr);
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::badFormat);
    }
    EXPECT_EQ(doc.GetObjectCount(), 1);
}

// ---------------------------------------------------------------------------------------------
// Writing in one piece

TEST_F(PatternFileTest, SavingReplacesTheWholeFileOrNothing)
{
    CPatternData doc;
    FillSample(doc);

    // A file that cannot be replaced (a directory stands there): an error, and nothing is left.
    const fs::path blocked = m_dir / "blocked.bpd";
    fs::create_directory(blocked);
    EXPECT_THROW(doc.SavePatternFile(blocked.string(), ""), CFileException);
    EXPECT_TRUE(fs::is_directory(blocked));
    EXPECT_EQ(Names(), std::vector<std::string>{"blocked.bpd"});

    // Replacing keeps the permission bits of the old file, and a link keeps pointing at it.
    const fs::path target = m_dir / "target.bpd";
    WriteBytes(target, std::vector<uint8_t>(5000, 0xAB));
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::path link = m_dir / "link.bpd";
    fs::create_symlink(target, link);
    doc.SavePatternFile(link.string(), "n");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::vector<uint8_t> want = PatternData(doc);
    want.insert(want.end(), {1, 0, 0, 0, 'n'});
    EXPECT_EQ(ReadBytes(target), want) << "no byte of the longer old file is left";
    EXPECT_EQ(Names(), (std::vector<std::string>{"blocked.bpd", "link.bpd", "target.bpd"}));
}

TEST_F(PatternFileTest, TheAutosaveFileHoldsTheDocumentAfterTheLastEdit)
{
    const fs::path path = m_dir / "KEST7.tmp";
    WriteBytes(path, {}); // made empty when the document is created
    CPatternData doc;
    doc.RecordFilePath = path.string();
    doc.RecordFileActive = true;

    CDrawObj* objs[] = {new CDrawPoint(1, 1), new CDrawLine(0, 0, 50, 0), new CDrawPoint(2, 2)};
    doc.AddObjects(objs, 3);
    const std::vector<uint8_t> full = ReadBytes(path);
    EXPECT_EQ(full, PatternData(doc));

    doc.RemoveObject(objs[0], true);
    EXPECT_EQ(doc.GetObjectAt(0), objs[1]) << "with autosave on every edit closes the null slots";
    const std::vector<uint8_t> smaller = ReadBytes(path);
    EXPECT_EQ(smaller, PatternData(doc)) << "exactly the new content, no tail of the larger state";
    EXPECT_LT(smaller.size(), full.size());

    doc.Undo();
    EXPECT_EQ(ReadBytes(path), smaller) << "undo does not rewrite the autosave file";

    CPatternData recovered;
    recovered.LoadPatternFile(path.string(), nullptr);
    EXPECT_EQ(recovered.GetObjectCount(), 2);

    // Autosave off, or the file gone: nothing is written and nothing is made.
    doc.RecordFileActive = false;
    doc.AddObject(new CDrawPoint(3, 3));
    EXPECT_EQ(ReadBytes(path), smaller);
    doc.RecordFileActive = true;
    fs::remove(path);
    doc.AddObject(new CDrawPoint(4, 4));
    EXPECT_FALSE(fs::exists(path));

    // A rewrite that fails leaves the edit standing and nothing behind.
    fs::create_directory(path);
    EXPECT_TRUE(doc.AddObject(new CDrawPoint(5, 5)));
    EXPECT_EQ(doc.GetObjectCount(), 6);
    EXPECT_EQ(Names(), std::vector<std::string>{"KEST7.tmp"});
}

// Writes a small drawing of every kind the model holds to the test output directory, so that a
// person can open it in the pattern design program and look; it must read back whole.
TEST(PatternFileSample, ADrawingOfEveryKindReadsBackWhole)
{
    CPatternData doc;
    const float outline[][2] = {{0, 0}, {250, 0}, {260, 300}, {180, 420}, {60, 420}, {-10, 300}, {0, 0}};
    for (size_t i = 0; i + 1 < std::size(outline); ++i)
        doc.AddObject(new CDrawLine(outline[i][0], outline[i][1], outline[i + 1][0], outline[i + 1][1]));
    doc.AddObject(new CDrawLine(125, 0, 125, 420));
    // A neckline dipping between the shoulder points.
    auto* neckline = new CDrawCurve;
    for (const FloatPoint p : {FloatPoint{60, 420}, FloatPoint{90, 385}, FloatPoint{125, 372}, FloatPoint{160, 385},
                               FloatPoint{180, 420}})
        neckline->AppendNode(p.x, p.y, 1.0f, true);
    doc.AddObject(neckline);
    for (const auto& p : outline)
        doc.AddObject(new CDrawPoint(p[0], p[1]));
    doc.AddObject(new CDrawRect(320, 0, 520, 150));
    auto* block = new CDrawBlock();
    block->AddChild(new CDrawLine(320, 200, 520, 200));
    block->AddChild(new CDrawLine(420, 200, 420, 400));
    block->AddChild(new CDrawRect(370, 250, 470, 350));
    doc.AddObject(block);

    fs::create_directories(SUITE_TEST_OUTPUT_DIR);
    const std::string path = SUITE_TEST_OUTPUT_DIR "/sample.bpd";
    doc.SavePatternFile(path, "");

    CPatternData reread;
    std::string note;
    reread.LoadPatternFile(path, &note);
    ASSERT_EQ(reread.GetObjectCount(), doc.GetObjectCount());
    for (int i = 0; i < doc.GetObjectCount(); ++i)
        EXPECT_EQ(reread.GetObjectAt(i)->m_dwType, doc.GetObjectAt(i)->m_dwType) << i;
}
