#include "ExtendFile.h"

#include "File.h"
#include "GradingTestSupport.h"
#include "MessageBox.h"
#include "PieceTestSupport.h"
#include "Spreading.h"
#include "cutpieces/PieceFile.h"
#include "lines/DrawLine.h"
#include "marks/DrawTopstitch.h"
#include "pieces/DrawPleat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace extend_file_test {

using namespace grading_test;

// Bytes put together field by field, little endian.
struct Bytes {
    std::vector<uint8_t> b;
    Bytes& I32(int32_t v) { return Raw(&v, 4); }
    Bytes& F32(float v) { return Raw(&v, 4); }
    Bytes& Raw(const void* p, size_t n)
    {
        const auto* c = static_cast<const uint8_t*>(p);
        b.insert(b.end(), c, c + n);
        return *this;
    }
    Bytes& Text(const std::string& text, size_t field)
    {
        std::vector<uint8_t> f(field, 0);
        std::memcpy(f.data(), text.data(), text.size());
        return Raw(f.data(), field);
    }
    Bytes& Zeros(size_t n) { return Raw(std::vector<uint8_t>(n, 0).data(), n); }
};

std::vector<uint8_t> Header(const char* text)
{
    Bytes h;
    h.Text(text, 10).Raw("EXT", 3).Zeros(7);
    return h.b;
}

// A size record as the library makes it (Sizes(): colour SizeColour(k), shown).
std::vector<uint8_t> SizeBytes(const std::string& name, int k, bool base)
{
    Bytes s;
    s.I32(60).Text(name, 20).I32(static_cast<int32_t>(SizeColour(k)));
    const uint8_t flags[4] = {static_cast<uint8_t>(base ? 1 : 0), 1, 0, 0};
    s.Raw(flags, 4).I32(0).Zeros(24);
    return s.b;
}

std::vector<uint8_t> Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> Record(CDrawObj& e)
{
    CMemFile f;
    e.Save(&f, false);
    return f.Detach();
}

std::vector<uint8_t> Slice(const std::vector<uint8_t>& v, size_t from, size_t n)
{
    return {v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(from + n)};
}

// Where two byte strings first differ (their common length when one starts the other), for the
// failure messages; -1 when they are equal.
long FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a == b)
        return -1;
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return static_cast<long>(i);
    return static_cast<long>(n);
}

// The width of a piece's outline.
float OutlineWidth(const CDrawPiece& piece)
{
    const CDrawRect bounds = piece.m_pOutline->GetBounds();
    return bounds.GetPointX(1) - bounds.GetPointX(0);
}

std::vector<std::string> Order(const GradingSpace& space)
{
    std::vector<std::string> out;
    for (const auto& p : space.pieces)
        out.push_back(GbToUtf8(PieceName(p.get())) + "/" + PieceSizeName(p.get()));
    return out;
}

class ExtendFileTest : public ::testing::Test {
protected:
    DeliverableGuard m_library{Deliverable::Gradlib};
    GradingSpace m_space;
    std::string m_dir;

    void SetUp() override
    {
        char pattern[] = "/tmp/extend-file-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        ASSERT_TRUE(SetSizeTable(Sizes({"S", "M", "L"}, 1), &m_space));
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    void Add(const std::string& name)
    {
        auto piece = RectangleCut(name, "面料", "M");
        ASSERT_TRUE(AddCutPiece(piece, &m_space));
    }
    // Writes the pieces given in that order with the workspace's grading section, as another
    // program may.
    std::vector<uint8_t> WriteInOrder(const std::vector<int>& slots, bool withSizes = true)
    {
        std::vector<CDrawCutPiece*> pieces;
        for (int s : slots)
            pieces.push_back(m_space.pieces[static_cast<size_t>(s)].get());
        const std::vector<PieceSizeRecord> none;
        const PieceFileGradingRef grading{&m_space.groups, &m_space.points, withSizes ? &m_space.sizes : &none};
        CMemFile f;
        PieceFileWriting how;
        how.headText = kExtendHeadText;
        WritePieceFile(f, pieces, &grading, MakePieceThumbnail, how);
        return f.Detach();
    }
};

// No pieces, no groups, one size: the header for the name, no pieces, a section of 96 bytes.
TEST_F(ExtendFileTest, TheHeaderFollowsTheNameAndAnEmptyWorkspaceHasASectionOf96)
{
    ASSERT_TRUE(SetSizeTable(Sizes({"M"}, 0), &m_space));
    const struct {
        const char* name;
        const char* head;
    } cases[] = {{"x.EXT", "EF1.0"}, {"x.pie", "PF1.0"}, {"x.tmp", "PF1.0"}, {"y.Ext", "EF1.0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteExtendFile(Path(c.name), &m_space));
        Bytes want;
        want.Raw(Header(c.head).data(), 20).I32(0);
        want.I32(96).Text("M", 20).I32(0).I32(0).I32(1);
        const auto size = SizeBytes("M", 0, true);
        want.Raw(size.data(), size.size());
        EXPECT_EQ(Slurp(Path(c.name)), want.b);
    }
    CMessageBoxCapture box;
    EXPECT_FALSE(WriteExtendFile(Path("x.txt"), &m_space));
    ASSERT_EQ(box.m_requests.size(), 1u);
    EXPECT_EQ(box.m_requests[0].text, "非法文件名");
    EXPECT_FALSE(std::filesystem::exists(Path("x.txt")));
}

// One piece in S, M, L: three thumbnail blocks of 60 × 60 in 32 bits, the information blocks and
// the records in the sizes' colours, a group record of 64 bytes (size field 1092), the grading
// points, three 60-byte sizes. The workspace keeps its own colours.
TEST_F(ExtendFileTest, OnePieceInThreeSizesIsWrittenByteForByte)
{
    Add("前片");
    ASSERT_EQ(m_space.pieces.size(), 3u);
    m_space.pieces[0]->m_crColor = 0;
    m_space.pieces[1]->m_info.SetColour(0x010203);
    std::vector<CDrawCutPiece> written;
    written.reserve(m_space.pieces.size());
    for (const auto& p : m_space.pieces) {
        written.emplace_back(*p);
        ApplySizeColour(&written.back(), &m_space);
    }
    Bytes want;
    want.Raw(Header("EF1.0").data(), 20).I32(3);
    for (CDrawCutPiece& p : written) {
        const PackedDib dib = MakePieceThumbnail(p);
        ASSERT_EQ(dib.size(), 14440u);
        want.I32(14440).Raw(dib.data(), dib.size()).Raw(p.m_info.bytes.data(), 236);
    }
    const std::vector<uint8_t> file = MakeExtendFileBytes(kExtendHeadText, &m_space);
    EXPECT_EQ(m_space.pieces[0]->m_crColor, 0u);
    EXPECT_EQ(m_space.pieces[1]->m_info.GetColour(), 0x010203u);
    for (CDrawCutPiece& p : written) {
        const auto record = Record(p);
        want.Raw(record.data(), record.size());
    }
    Bytes section;
    section.Text("M", 20).I32(1);
    section.I32(1092).Text(Utf8ToGb("前片"), 20).Text(Utf8ToGb("面料"), 20);
    section.F32(2147483648.0f).F32(2147483648.0f).F32(50.0f).F32(40.0f).I32(0);
    section.I32(m_space.points.GetCount());
    for (auto pos = m_space.points.GetHeadPosition(); pos; pos = CGradePointList::GetNext(pos))
        section.Raw(CGradePointList::GetRecord(pos), 436);
    section.I32(3);
    for (int k = 0; k < 3; ++k) {
        const auto size = SizeBytes(k == 0 ? "S" : k == 1 ? "M" : "L", k, k == 1);
        section.Raw(size.data(), size.size());
    }
    want.I32(static_cast<int32_t>(section.b.size() + 4)).Raw(section.b.data(), section.b.size());
    EXPECT_EQ(FirstDifference(file, want.b), -1) << file.size() << " " << want.b.size();
}

// A group with two entries: 64 + 2 × 1028 bytes (size field 64 + 3 × 1028, pointer bytes zero),
// then the two grading lines in entry order.
TEST_F(ExtendFileTest, AGroupWithTwoEntriesIsFollowedByItsTwoLines)
{
    Add("前片");
    PieceGroupRecord& g = m_space.groups[0];
    g.bytes.resize(64 + 2 * 1028, 0);
    const int32_t inMemory = 64 + 3 * 1028, entries = 2;
    std::memcpy(g.bytes.data(), &inMemory, 4);
    std::memcpy(g.bytes.data() + 60, &entries, 4);
    const float q1 = 1.5f;
    std::memcpy(g.bytes.data() + 64 + 1028 + 4, &q1, 4);
    std::memcpy(g.bytes.data() + 64 + 720, "S+1", 3);
    std::memset(g.bytes.data() + 64 + 1024, 0x5a, 4); // a reference held in memory
    for (int e = 0; e < 2; ++e) {
        auto line = std::make_unique<CDrawPoly>();
        line->AddChild(new CDrawLine(10.0f * e, 0, 10.0f * e, 50));
        g.lines.push_back(std::move(line));
    }
    const std::vector<uint8_t> file = MakeExtendFileBytes(kPieceHeadText, &m_space);

    int32_t length = 0;
    const size_t points = static_cast<size_t>(m_space.points.GetCount()) * 436;
    const size_t groupStart = file.size() - (4 + 3 * 60) - (4 + points) - 0;
    std::vector<uint8_t> want = g.bytes;
    std::memset(want.data() + 64 + 1024, 0, 4);
    for (int e = 0; e < 2; ++e) {
        const auto line = Record(*g.lines[static_cast<size_t>(e)]);
        want.insert(want.end(), line.begin(), line.end());
    }
    ASSERT_GE(groupStart, want.size());
    EXPECT_EQ(Slice(file, groupStart - want.size(), want.size()), want);
    std::memcpy(&length, file.data() + groupStart - want.size() - 28, 4);
    EXPECT_EQ(static_cast<size_t>(length), file.size() - (groupStart - want.size() - 28));
}

// A piece written unfolded, or with its pleat open, in its size's colour: the thumbnail, its
// information block and the records show it so. The workspace's pieces stay exactly as they were,
// colours included, at the first write as at any other and also when a write fails, so that the
// workspace writes the same bytes each time; this holds too for a pleat laid to its line's other
// side, which does not come back to the very same piece when opened and closed again.
TEST_F(ExtendFileTest, PiecesAreWrittenUnfoldedAndOpenAndTheWorkspaceStaysAsItWas)
{
    const struct {
        const char* what;
        bool pleat; // else a symmetric piece made unfolded
        int pleatSide;
        int writtenIndex;
        int writtenElements;
        float writtenWidth;
        bool closesWithinRounding; // read back, the pleat closes to within a float's rounding only
    } cases[] = {
        {"unfolded", false, 0, -1, 6, 200.0f, false},
        {"a knife pleat of 20 mm", true, 0, 0, 4, 120.0f, false},
        {"a knife pleat of 20 mm laid to the other side", true, PLEAT_FOLD_SIDE, 0, 4, 120.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GradingSpace space;
        ASSERT_TRUE(SetSizeTable(Sizes({"S", "M", "L"}, 1), &space));
        std::unique_ptr<CDrawPiece> piece;
        if (c.pleat) {
            piece = KnifePleatPiece(c.pleatSide);
        } else {
            piece = cut_test::PathPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}, {0, 0}});
            piece->GetOutlineElement(3)->m_nRole = PER_SYMMETRY_AXIS;
            piece->m_dwFlags = 0x2;
        }
        auto cut = CutOf(std::move(piece), "前片", "面料", "M");
        if (!c.pleat) {
            ASSERT_EQ(cut->SetUnfolded(1), 1);
        }
        ASSERT_TRUE(AddCutPiece(cut, &space));
        ASSERT_EQ(space.pieces.size(), 3u);
        // The pieces' colours are not their sizes'.
        std::vector<std::vector<uint8_t>> before;
        for (const auto& p : space.pieces) {
            EXPECT_EQ(p->GetEntityCount(CDrawPiece::PART_OUTLINE), 4);
            EXPECT_FLOAT_EQ(OutlineWidth(*p), 100.0f);
            EXPECT_NE(p->m_crColor, SizeColour(1));
            before.push_back(Record(*p));
        }
        // Grading-point numbers other than a renumbering would give, as a file may bring them:
        // written as held and left so.
        int32_t number = 40;
        for (auto pos = space.points.GetHeadPosition(); pos; pos = CGradePointList::GetNext(pos))
            CGradePointList::GetRecord(pos)->ordinal = number--;
        const auto pointBytes = [](const CGradePointList& list) {
            Bytes b;
            for (auto pos = list.GetHeadPosition(); pos; pos = CGradePointList::GetNext(pos))
                b.Raw(CGradePointList::GetRecord(pos), 436);
            return b.b;
        };
        const std::vector<uint8_t> points = pointBytes(space.points);
        ASSERT_FALSE(points.empty());
        const auto unchanged = [&] {
            for (size_t k = 0; k < space.pieces.size(); ++k)
                EXPECT_EQ(FirstDifference(Record(*space.pieces[k]), before[k]), -1) << k;
            EXPECT_EQ(FirstDifference(pointBytes(space.points), points), -1);
        };
        CDrawCutPiece opened(*space.pieces[0]);
        ApplySizeColour(&opened, &space);
        if (c.pleat) {
            ASSERT_NE(opened.OpenPleat(nullptr), nullptr);
        } else {
            ASSERT_EQ(opened.SetUnfolded(1), 1);
        }
        opened.RebuildSeamAllowance();
        opened.RebuildSeamCorners(false);
        opened.RefitMarks(true);
        opened.SortInnerEntities();
        opened.NumberParts();
        const PackedDib thumbnail = MakePieceThumbnail(opened);
        CDrawCutPiece closed(*space.pieces[0]);
        ASSERT_NE(MakePieceThumbnail(closed), thumbnail);

        const std::vector<uint8_t> file = MakeExtendFileBytes(kPieceHeadText, &space);
        EXPECT_EQ(Slice(file, 28, thumbnail.size()), thumbnail);
        unchanged();
        EXPECT_EQ(FirstDifference(MakeExtendFileBytes(kPieceHeadText, &space), file), -1);
        // The information blocks of the thumbnails carry the colours the records do.
        size_t at = 24;
        for (int k = 0; k < 3; ++k) {
            int32_t length = 0;
            ASSERT_LE(at + 4, file.size());
            std::memcpy(&length, file.data() + at, 4);
            CutPieceInfo info;
            ASSERT_LE(at + 4 + static_cast<size_t>(length) + 236, file.size());
            std::memcpy(info.bytes.data(), file.data() + at + 4 + length, 236);
            EXPECT_EQ(info.GetColour(), SizeColour(k)) << k;
            at += 4 + static_cast<size_t>(length) + 236;
        }
        const size_t pointsAt = file.size() - (4 + 3 * 60) - points.size();
        EXPECT_EQ(Slice(file, pointsAt, points.size()), points);
        PieceFileContent content;
        CMemFile in(file);
        ReadPieceFile(in, content);
        ASSERT_EQ(content.pieces.size(), 3u);
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(content.pieces[k]->GetEntityCount(CDrawPiece::PART_OUTLINE), c.writtenElements) << k;
            EXPECT_FLOAT_EQ(OutlineWidth(*content.pieces[k]), c.writtenWidth) << k;
            EXPECT_EQ(content.pieces[k]->m_nIndex, c.writtenIndex);
            EXPECT_EQ(content.pieces[k]->m_info.GetColour(), SizeColour(static_cast<int>(k)));
        }
        // Read by the library: in the workspace's form again.
        std::unique_ptr<GradingSpace> read = ReadExtendBytes(file);
        ASSERT_NE(read, nullptr);
        for (const auto& p : read->pieces) {
            if (c.closesWithinRounding)
                EXPECT_NEAR(OutlineWidth(*p), 100.0f, 1e-3f);
            else
                EXPECT_FLOAT_EQ(OutlineWidth(*p), 100.0f);
        }

        // Where the file should go stands a folder with a file in it: told, false, the folder as
        // it was and the workspace in its form.
        const std::string blocked = Path(c.pleat ? "pleat.pie" : "unfolded.pie");
        std::filesystem::create_directories(blocked);
        std::ofstream(blocked + "/inside") << "kept";
        CMessageBoxCapture box;
        EXPECT_FALSE(WriteExtendFile(blocked, &space));
        ASSERT_EQ(box.m_requests.size(), 1u);
        EXPECT_EQ(box.m_requests[0].text.rfind(blocked + "\n", 0), 0u);
        EXPECT_EQ(Slurp(blocked + "/inside").size(), 4u);
        unchanged();
    }
}

// A knife pleat is closed when its piece is read and opened when it is written, which need not
// give back the very outline the file held (laid to its line's other side it never does): a piece
// still as it was read is written as it was read, and grading points still at their points to
// within rounding keep the positions written. So a file the library wrote, read and written again,
// gives back its bytes, the pleat laid to either side, graded or not, with or without seam
// allowance; and a file whose pleat record was damaged but is read writes, read and written once,
// the same bytes from then on.
TEST_F(ExtendFileTest, APleatedFileReadAndWrittenAgainGivesBackItsBytes)
{
    const struct {
        const char* what;
        int side;
        bool sewn;
        bool graded;
        int damagedByte; // of the pleat record's upper amount, -1 for none
    } cases[] = {
        {"usual side", 0, false, false, -1},
        {"usual side, graded", 0, false, true, -1},
        {"usual side, sewn", 0, true, false, -1},
        {"usual side, sewn and graded", 0, true, true, -1},
        {"other side", PLEAT_FOLD_SIDE, false, false, -1},
        {"other side, graded", PLEAT_FOLD_SIDE, false, true, -1},
        {"other side, sewn", PLEAT_FOLD_SIDE, true, false, -1},
        {"other side, sewn and graded", PLEAT_FOLD_SIDE, true, true, -1},
        {"usual side, sewn, amount damaged", 0, true, false, 1},
        {"other side, amount damaged", PLEAT_FOLD_SIDE, false, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GradingSpace space;
        ASSERT_TRUE(SetSizeTable(Sizes({"S", "M", "L"}, 1), &space));
        auto cut = CutOf(KnifePleatPiece(c.side, c.sewn), "前片", "面料", "M");
        ASSERT_TRUE(AddCutPiece(cut, &space));
        if (c.graded) {
            const CDrawPoint ref = space.pieces[1]->GetReferencePoint();
            const FloatPoint corner{100 - ref.GetPointX(0), 80 - ref.GetPointY(0)};
            for (const char* size : {"S", "L"}) {
                const float step = size[0] == 'S' ? -4.0f : 4.0f;
                ASSERT_EQ(ApplyGradedPoint(Utf8ToGb("前片"), Utf8ToGb("面料"), corner,
                                           {corner.x + step, corner.y + 0.8f * step}, size, &space),
                          1);
            }
            EXPECT_NEAR(OutlineWidth(*space.pieces[2]), 104.0f, 1e-3f);
        }
        std::vector<uint8_t> file = MakeExtendFileBytes(kPieceHeadText, &space);
        if (c.damagedByte >= 0) {
            // The written pleat record: reserved byte, kind, reserved word, closed flag 0 (written
            // open), the two amounts of 20.
            Bytes pleat;
            const uint8_t reserved = 0;
            pleat.Raw(&reserved, 1).I32(PLEAT_KNIFE | c.side | (1 << PLEAT_COUNT_SHIFT)).I32(0).I32(0);
            pleat.F32(20.0f).F32(20.0f);
            const auto at = std::search(file.begin(), file.end(), pleat.b.begin(), pleat.b.end());
            ASSERT_NE(at, file.end());
            at[13 + c.damagedByte] ^= 0x01;
        }
        std::vector<std::vector<uint8_t>> saves{file};
        for (int round = 0; round < 3; ++round) {
            std::unique_ptr<GradingSpace> read = ReadExtendBytes(saves.back());
            ASSERT_NE(read, nullptr) << round;
            saves.push_back(MakeExtendFileBytes(kPieceHeadText, read.get()));
        }
        // A file the library wrote comes back whole; a damaged one the same from its first save on.
        for (size_t k = c.damagedByte >= 0 ? 2 : 1; k < saves.size(); ++k)
            EXPECT_EQ(FirstDifference(saves[k], saves[k - 1]), -1) << k << ": " << saves[k].size();
    }
}

// A damaged file whose outline line beside a pleat runs out to a point very far away (finite, so
// read), and whose pleat is then closed on reading (its closed flag damaged, so the piece is not
// kept as read): the line is turned with the folded side to a point still far away, not to
// infinity, so the file written of it is read again and from then on written with the same bytes.
// On the side the pleat folds back and on the side that stays.
TEST_F(ExtendFileTest, AFarPointBesideAPleatReadAndWrittenIsReadAgain)
{
    const struct {
        const char* what;
        float x; // the outline line (x, 0)-(x, 80) whose lower end is damaged
    } cases[] = {
        {"folded side", 120.0f},
        {"side that stays", 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GradingSpace space;
        ASSERT_TRUE(SetSizeTable(Sizes({"S", "M", "L"}, 1), &space));
        auto cut = CutOf(KnifePleatPiece(0, false), "前片", "面料", "M");
        ASSERT_TRUE(AddCutPiece(cut, &space));
        std::vector<uint8_t> file = MakeExtendFileBytes(kPieceHeadText, &space);
        // The line's two points, either way round, its lower end within rounding of y = 0.
        size_t damaged = 0;
        for (size_t at = 0; at + 16 <= file.size(); ++at) {
            float v[4];
            std::memcpy(v, file.data() + at, 16);
            const bool down = v[0] == c.x && std::fabs(v[1]) < 1e-3f && v[2] == c.x && v[3] == 80.0f;
            const bool up = v[0] == c.x && v[1] == 80.0f && v[2] == c.x && std::fabs(v[3]) < 1e-3f;
            if (down || up) {
                const float far = -5.0e26f;
                std::memcpy(file.data() + at + (down ? 4 : 12), &far, 4);
                ++damaged;
            }
        }
        ASSERT_GT(damaged, 0u);
        // The pleat's closed flag damaged to 2: taken for closed, the piece is not kept as read,
        // and taken for open, the pleat is closed on reading.
        Bytes pleat;
        const uint8_t reserved = 0;
        pleat.Raw(&reserved, 1).I32(PLEAT_KNIFE | (1 << PLEAT_COUNT_SHIFT)).I32(0).I32(0).F32(20.0f).F32(20.0f);
        const auto at = std::search(file.begin(), file.end(), pleat.b.begin(), pleat.b.end());
        ASSERT_NE(at, file.end());
        at[9] = 2;
        std::unique_ptr<GradingSpace> read = ReadExtendBytes(file);
        ASSERT_NE(read, nullptr);
        std::vector<std::vector<uint8_t>> saves{MakeExtendFileBytes(kPieceHeadText, read.get())};
        for (int round = 0; round < 2; ++round) {
            ExtendReadFault fault = ExtendReadFault::none;
            std::string error;
            std::unique_ptr<GradingSpace> again = ReadExtendBytes(saves.back(), &fault, &error);
            ASSERT_NE(again, nullptr) << round << ": " << error;
            EXPECT_EQ(again->pieces.size(), read->pieces.size());
            saves.push_back(MakeExtendFileBytes(kPieceHeadText, again.get()));
        }
        EXPECT_EQ(FirstDifference(saves[2], saves[1]), -1);
    }
}

// Read back: the same bytes written again, group-major, positions from the base-size pieces.
// A topstitch along an outline chain that holds a dart, stitched beside the dart on each side as
// the pattern program lays it: the library's passes, run when it writes the file and when it
// reads it back, lay it again the same way, a stitch line on each side of the dart. The piece is
// small enough for its grain line to label the thumbnails, which are made here, as in a C program,
// without a GUI application and so without the window system's fonts.
TEST_F(ExtendFileTest, ATopstitchBesideADartKeepsItsStretchesThroughAWriteAndARead)
{
    GradingSpace space;
    ASSERT_TRUE(SetSizeTable(Sizes({"S", "M", "L"}, 1), &space));
    piece_test::PieceParts p{};
    std::unique_ptr<CDrawPiece> piece(piece_test::MakeDartPiece(&p));
    const float distance = 5.0f;
    auto* stitch = new CDrawTopstitch(p.edge, &distance, piece.get(), 1);
    ASSERT_TRUE(piece->AddMark(stitch));
    ASSERT_EQ(stitch->GetChildCount(), 2);
    auto cut = CutOf(std::move(piece), "前片", "面料", "M");
    ASSERT_TRUE(AddCutPiece(cut, &space));
    auto stitchesOf = [](const CDrawPiece& piece) {
        std::vector<int> lines;
        for (const CDrawObj* mark : piece.m_pMarks ? piece.m_pMarks->m_children : ChildList{})
            if (const auto* t = dynamic_cast<const CDrawTopstitch*>(mark))
                lines.push_back(t->GetChildCount());
        return lines;
    };
    const std::vector<uint8_t> bytes = MakeExtendFileBytes(kExtendHeadText, &space);
    for (const auto& written : space.pieces)
        EXPECT_EQ(stitchesOf(*written), std::vector<int>{2}) << PieceSizeName(written.get());
    ExtendReadFault fault = ExtendReadFault::none;
    const std::unique_ptr<GradingSpace> read = ReadExtendBytes(bytes, &fault);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->pieces.size(), 3u);
    for (const auto& back : read->pieces)
        EXPECT_EQ(stitchesOf(*back), std::vector<int>{2}) << PieceSizeName(back.get());
}

TEST_F(ExtendFileTest, AFileReadsBackGroupMajorWithItsPositionsTakenAgain)
{
    Add("前片");
    Add("后片");
    GradePointRecord* r = CGradePointList::GetRecord(m_space.points.GetHeadPosition());
    const float x = r->x, y = r->y;
    // Written once, the pieces have their sizes' colours and their information blocks too.
    MakeExtendFileBytes(kExtendHeadText, &m_space);
    const std::vector<uint8_t> written = MakeExtendFileBytes(kExtendHeadText, &m_space);

    std::unique_ptr<GradingSpace> again = ReadExtendBytes(written);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(FirstDifference(MakeExtendFileBytes(kExtendHeadText, again.get()), written), -1) << written.size();

    r->x = r->y = 999.0f;
    // The groups in the order the file first names them.
    const std::vector<std::string> backFirst = {"后片/S", "后片/M", "后片/L", "前片/S", "前片/M", "前片/L"};
    const struct {
        const char* what;
        std::vector<int> slots;
        bool withSizes;
        std::vector<std::string> order; // empty: refused
    } cases[] = {
        {"scrambled", {5, 0, 4, 2, 1, 3}, true, backFirst},
        {"pairs other than N / S", {0, 3, 2}, true, {"前片/S", "后片/S", "前片/L"}},
        {"a group lacking a size", {0, 1, 1, 3, 4, 5}, true, {}},
        {"no sizes", {4, 0}, false, {"后片/M", "前片/S"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExtendReadFault fault = ExtendReadFault::none;
        std::unique_ptr<GradingSpace> read = ReadExtendBytes(WriteInOrder(c.slots, c.withSizes), &fault);
        if (c.order.empty()) {
            EXPECT_EQ(read, nullptr);
            EXPECT_EQ(fault, ExtendReadFault::incomplete);
            continue;
        }
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(Order(*read), c.order);
        if (c.order == backFirst) {
            const GradePointRecord* first = CGradePointList::GetRecord(read->points.GetHeadPosition());
            EXPECT_EQ(first->x, x);
            EXPECT_EQ(first->y, y);
        }
    }
}

// Hostile and foreign files: each refused with a message and nothing kept, except a file without
// the grading mark, refused silently; odd but whole ones are read.
TEST_F(ExtendFileTest, DamagedFilesAreRefusedWithAMessage)
{
    Add("前片");
    const std::vector<uint8_t> whole = MakeExtendFileBytes(kExtendHeadText, &m_space);
    const size_t records = 24 + 3 * (4 + 14440 + 236);
    std::vector<uint8_t> pie;
    {
        std::vector<CDrawCutPiece*> pieces;
        for (const auto& p : m_space.pieces)
            pieces.push_back(p.get());
        CMemFile f;
        WritePieceFile(f, pieces, nullptr, MakePieceThumbnail);
        pie = f.Detach();
    }
    std::vector<uint8_t> foreign = whole;
    std::memcpy(foreign.data(), "XF1.0", 5);
    std::vector<uint8_t> farLink;
    {
        GradePointRecord* r = CGradePointList::GetRecord(m_space.points.GetHeadPosition());
        r->partIndex[0] = 10000;
        r->x = r->y = 7.0f;
        farLink = MakeExtendFileBytes(kExtendHeadText, &m_space);
    }
    const auto cut = [&](size_t n) {
        return std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(n));
    };
    // Where the section, its grading points and its sizes start.
    size_t section = records;
    for (const auto& p : m_space.pieces) {
        CDrawCutPiece copy(*p);
        section += Record(copy).size();
    }
    const size_t points = section + 4 + 20 + 4 + 64;
    const size_t sizes = whole.size() - (4 + 3 * 60);
    const auto with = [](std::vector<uint8_t> bytes, size_t at, int32_t value) {
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    // No size records: the section ends at S = 0.
    std::vector<uint8_t> noSizes = with(cut(sizes + 4), sizes, 0);
    noSizes = with(noSizes, section, static_cast<int32_t>(noSizes.size() - section));
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool read;
        bool message;
    } cases[] = {
        {"whole", whole, true, false},
        {"a link to part 10,000", farLink, true, false},
        {"S 0", noSizes, true, false},
        {"a missing size", WriteInOrder({0, 1, 1}), false, true},
        {"no grading mark", pie, false, false},
        {"no grading mark, cut in the thumbnails", std::vector<uint8_t>(pie.begin(), pie.begin() + 30), false, false},
        {"no grading mark, 2^31 - 1 pieces", with(pie, 20, INT32_MAX), false, false},
        {"another header text", foreign, false, true},
        {"cut in the header", cut(12), false, true},
        {"cut in the thumbnails", cut(30), false, true},
        {"cut in the records", cut(records + 10), false, true},
        {"cut in the group record", cut(section + 28 + 30), false, true},
        {"cut in the grading points", cut(points + 4 + 100), false, true},
        {"cut in the sizes", cut(whole.size() - 30), false, true},
        {"2^31 - 1 pieces", with(whole, 20, INT32_MAX), false, true},
        {"a thumbnail past the end", with(whole, 24, INT32_MAX), false, true},
        {"2^31 - 1 groups", with(whole, section + 24, INT32_MAX), false, true},
        {"2^31 - 1 grading points", with(whole, points, INT32_MAX), false, true},
        {"a size record past the end", with(whole, sizes + 4, INT32_MAX), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Path("x.ext");
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        CMessageBoxCapture box;
        std::unique_ptr<GradingSpace> read = ReadExtendFile(path);
        EXPECT_EQ(read != nullptr, c.read);
        EXPECT_EQ(box.m_requests.size(), c.message ? 1u : 0u);
        if (read && c.bytes == noSizes) {
            EXPECT_EQ(Order(*read), (std::vector<std::string>{"前片/S", "前片/M", "前片/L"}));
        }
        if (read && c.bytes == farLink) {
            const GradePointRecord* r = CGradePointList::GetRecord(read->points.GetHeadPosition());
            EXPECT_EQ(r->x, 7.0f);
            EXPECT_EQ(r->y, 7.0f);
        }
    }
}

} // namespace extend_file_test
