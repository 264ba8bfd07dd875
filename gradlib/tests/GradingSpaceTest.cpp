#include "GradingSpace.h"

#include "ExtendFile.h"
#include "GradingTestSupport.h"
#include "LineGrade.h"
#include "SeamTestSupport.h"
#include "Spreading.h"
#include "chains/DrawPoly.h"
#include "cutpieces/PieceFile.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace grading_space_test {

using namespace grading_test;

// A cut piece that counts how many of its kind are alive (its copies are plain cut pieces).
class CountedCutPiece : public CDrawCutPiece {
public:
    explicit CountedCutPiece(const CDrawPiece& piece) : CDrawCutPiece(piece, 0) { ++s_alive; }
    ~CountedCutPiece() override { --s_alive; }
    static inline int s_alive = 0;
};

std::unique_ptr<CDrawCutPiece> CountedRectangle(const std::string& size)
{
    auto piece = cut_test::PathPiece(cut_test::RectanglePath(0, 0, 100, 80));
    piece->m_strName = Utf8ToGb("前片");
    piece->m_strMaterial = Utf8ToGb("面料");
    piece->m_strSize = size;
    return std::make_unique<CountedCutPiece>(*piece);
}

// The rectangle with the inner line (25,0)-(25,40), whose first end lies in the middle of outline
// element 0.
std::unique_ptr<CDrawCutPiece> RectangleWithInnerLine(const std::string& size)
{
    auto piece = cut_test::PathPiece(cut_test::RectanglePath(0, 0, 100, 80));
    piece->AddInnerEntity(new CDrawLine(25, 0, 25, 40), 0);
    return CutOf(std::move(piece), "前片", "面料", size);
}

bool AddTo(GradingSpace& space, std::unique_ptr<CDrawCutPiece> piece)
{
    return AddCutPiece(piece, &space);
}

float GroupFloat(const PieceGroupRecord& g, size_t offset)
{
    float v = 0;
    std::memcpy(&v, g.bytes.data() + offset, 4);
    return v;
}

class GradingSpaceTest : public ::testing::Test {
protected:
    DeliverableGuard m_library{Deliverable::Gradlib};
    GradingSpace m_space;

    void SetUp() override { ASSERT_TRUE(SetSizeTable(Sizes({"S", "M", "L"}, 1), &m_space)); }

    bool Add(std::unique_ptr<CDrawCutPiece> piece) { return AddCutPiece(piece, &m_space); }
};

TEST_F(GradingSpaceTest, AddingPiecesFilesThemByGroupAndSize)
{
    struct Case {
        const char* what;
        std::function<void(GradingSpace&)> check;
    };
    const std::string name = Utf8ToGb("前片"), material = Utf8ToGb("面料");
    const Case cases[] = {
        {"the first piece of a new group, size 1 of 3: copies in slots 0 and 2",
         [&](GradingSpace& s) {
             auto piece = RectangleCut("前片", "面料", "M");
             CDrawCutPiece* added = piece.get();
             ASSERT_TRUE(AddCutPiece(piece, &s));
             EXPECT_EQ(piece, nullptr);
             ASSERT_EQ(s.pieces.size(), 3u);
             EXPECT_EQ(s.pieces[1].get(), added);
             for (int k : {0, 2}) {
                 SCOPED_TRACE(k);
                 ASSERT_NE(s.pieces[k], nullptr);
                 EXPECT_NE(s.pieces[k].get(), added);
                 EXPECT_EQ(PieceSizeName(s.pieces[k].get()), k == 0 ? "S" : "L");
                 EXPECT_EQ(s.pieces[k]->m_info.GetColour(), SizeColour(k));
                 EXPECT_EQ(s.pieces[k]->GetEntityCount(CDrawPiece::PART_OUTLINE), 8);
             }
             EXPECT_EQ(added->m_nIndex, 0);
             EXPECT_EQ(s.points.GetCount(), 8);
             ASSERT_EQ(s.groups.size(), 1u);
             EXPECT_EQ(FindBaseSizePiece(name, material, &s), added);
         }},
        {"a filled slot replaced: no copies, no points, the old piece freed",
         [&](GradingSpace& s) {
             ASSERT_TRUE(AddTo(s, CountedRectangle("S")));
             EXPECT_EQ(CountedCutPiece::s_alive, 1);
             const int points = s.points.GetCount();
             ASSERT_TRUE(AddTo(s, CountedRectangle("S")));
             EXPECT_EQ(CountedCutPiece::s_alive, 1);
             EXPECT_EQ(s.pieces.size(), 3u);
             EXPECT_EQ(s.points.GetCount(), points);
             EXPECT_EQ(s.groups.size(), 1u);
         }},
        {"the group record: 1092 bytes in memory, no entries, base point unset, the piece's centre",
         [&](GradingSpace& s) {
             ASSERT_TRUE(AddTo(s, RectangleCut("前片", "面料", "L")));
             ASSERT_EQ(s.groups.size(), 1u);
             const PieceGroupRecord& g = s.groups[0];
             EXPECT_EQ(g.GetInt(0), 1092);
             EXPECT_EQ(g.bytes.size(), 64u);
             EXPECT_EQ(g.EntryCount(), 0);
             EXPECT_EQ(g.Name(), name);
             EXPECT_EQ(g.Material(), material);
             EXPECT_EQ(GroupFloat(g, 44), 2147483648.0f);
             EXPECT_EQ(GroupFloat(g, 48), 2147483648.0f);
             EXPECT_FLOAT_EQ(GroupFloat(g, 52), 50.0f);
             EXPECT_FLOAT_EQ(GroupFloat(g, 56), 40.0f);
         }},
        {"an inner end in the middle of a child: links (inner, 0) and (child, -1), flags 0",
         [&](GradingSpace& s) {
             ASSERT_TRUE(AddTo(s, RectangleWithInnerLine("M")));
             const GradePointRecord* r = RecordAt(s.points, 25, 0);
             ASSERT_NE(r, nullptr);
             EXPECT_EQ(Links(*r), (std::vector<Link>{{8, 0}, {0, -1}}));
             EXPECT_EQ(r->grading, 0);
             EXPECT_EQ(r->key, 0);
             const GradePointRecord* end = RecordAt(s.points, 25, 40);
             ASSERT_NE(end, nullptr);
             EXPECT_EQ(Links(*end), (std::vector<Link>{{8, 1}}));
             EXPECT_EQ(end->grading, 1);
         }},
        {"shared ends: one record with the links of both children",
         [&](GradingSpace& s) {
             ASSERT_TRUE(AddTo(s, RectangleCut("前片", "面料", "M")));
             const GradePointRecord* corner = RecordAt(s.points, 0, 0);
             ASSERT_NE(corner, nullptr);
             EXPECT_EQ(Links(*corner), (std::vector<Link>{{0, 0}, {7, 1}}));
             const GradePointRecord* middle = RecordAt(s.points, 50, 0);
             ASSERT_NE(middle, nullptr);
             EXPECT_EQ(Links(*middle), (std::vector<Link>{{0, 1}, {1, 0}}));
         }},
        {"numbering: second flags 1, 0, 1 and grading flags 1, 1, 1 give 0, 2, 1; every run from 0",
         [&](GradingSpace& s) {
             const uint8_t keys[] = {1, 0, 1};
             for (const char* piece : {"A", "B"})
                 for (int i = 0; i < 3; ++i) {
                     GradePointRecord r;
                     std::strcpy(r.name, piece);
                     r.x = static_cast<float>(10 * i);
                     r.linkCount = 1;
                     r.grading = 1;
                     r.key = keys[i];
                     s.points.AppendRecord(r);
                 }
             NumberGradePoints(&s);
             const int want[] = {0, 2, 1, 0, 2, 1};
             for (int i = 0; i < 6; ++i)
                 EXPECT_EQ(s.points.GetAt(i)->ordinal, want[i]) << i;
         }},
        {"mended: the grading lines of a group survive the adding of another group",
         [&](GradingSpace& s) {
             ASSERT_TRUE(AddTo(s, RectangleCut("前片", "面料", "M")));
             PieceGroupRecord& g = s.groups[0];
             g.bytes.resize(64 + 1028, 0);
             const int32_t count = 1, length = 64 + 1028 * 2;
             std::memcpy(g.bytes.data() + 60, &count, 4);
             std::memcpy(g.bytes.data(), &length, 4);
             g.bytes[64] = 0x5A;
             g.lines.push_back(std::make_unique<CDrawPoly>());
             const CDrawPoly* line = g.lines[0].get();
             ASSERT_TRUE(AddTo(s, RectangleCut("后片", "面料", "S")));
             ASSERT_EQ(s.groups.size(), 2u);
             EXPECT_EQ(s.groups[0].EntryCount(), 1);
             EXPECT_EQ(s.groups[0].GetInt(0), length);
             EXPECT_EQ(s.groups[0].bytes[64], 0x5A);
             ASSERT_EQ(s.groups[0].lines.size(), 1u);
             EXPECT_EQ(s.groups[0].lines[0].get(), line);
             EXPECT_EQ(s.groups[1].EntryCount(), 0);
             EXPECT_EQ(s.groups[1].Name(), Utf8ToGb("后片"));
             EXPECT_EQ(s.pieces.size(), 6u);
         }},
        {"mended: a group without a base-size piece has none, the next group's is not taken",
         [&](GradingSpace& s) {
             s.pieces.push_back(RectangleCut("前片", "面料", "S"));
             s.pieces.push_back(RectangleCut("后片", "面料", "M"));
             EXPECT_EQ(FindBaseSizePiece(name, material, &s), nullptr);
             EXPECT_EQ(FindBaseSizePiece(Utf8ToGb("后片"), material, &s), s.pieces[1].get());
             EXPECT_EQ(FindBaseSizePiece(Utf8ToGb("袖"), material, &s), nullptr);
         }},
        {"mended: a piece of an unknown size is refused and stays the caller's",
         [&](GradingSpace& s) {
             auto piece = RectangleCut("前片", "面料", "XL");
             EXPECT_FALSE(AddCutPiece(piece, &s));
             EXPECT_NE(piece, nullptr);
             EXPECT_TRUE(s.pieces.empty());
             EXPECT_TRUE(s.groups.empty());
             EXPECT_EQ(s.points.GetCount(), 0);
         }},
        {"mended: a table without a base size takes no piece",
         [&](GradingSpace& s) {
             ASSERT_TRUE(SetSizeTable(Sizes({"S", "M"}, -1), &s));
             auto piece = RectangleCut("前片", "面料", "S");
             EXPECT_FALSE(AddCutPiece(piece, &s));
             EXPECT_NE(piece, nullptr);
             EXPECT_TRUE(s.pieces.empty());
         }},
        {"mended: 61 sizes are refused, 60 taken",
         [&](GradingSpace& s) {
             std::vector<std::string> names;
             for (int k = 0; k < 61; ++k)
                 names.push_back(std::to_string(100 + k));
             EXPECT_FALSE(SetSizeTable(Sizes(names, 0), &s));
             EXPECT_EQ(s.SizeCount(), 3);
             names.pop_back();
             EXPECT_TRUE(SetSizeTable(Sizes(names, 0), &s));
             EXPECT_EQ(s.SizeCount(), 60);
         }},
        {"mended: filed pieces keep the number of sizes their slots were made for",
         [&](GradingSpace& s) {
             ASSERT_TRUE(AddTo(s, RectangleCut("前片", "面料", "M")));
             EXPECT_FALSE(SetSizeTable(Sizes({"S", "M"}, 1), &s));
             EXPECT_EQ(s.SizeCount(), 3);
             EXPECT_TRUE(SetSizeTable(Sizes({"XS", "M", "XL"}, 1), &s));
             ASSERT_TRUE(AddTo(s, RectangleCut("后片", "面料", "M")));
             EXPECT_EQ(s.pieces.size(), 6u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GradingSpace space;
        ASSERT_TRUE(SetSizeTable(Sizes({"S", "M", "L"}, 1), &space));
        c.check(space);
    }
    EXPECT_EQ(CountedCutPiece::s_alive, 0);
}

// A piece of a symmetric group comes in unfolded: it is held folded, its index field -1.
TEST_F(GradingSpaceTest, AnUnfoldedPieceIsHeldFolded)
{
    auto piece = cut_test::PathPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}, {0, 0}});
    piece->GetOutlineElement(3)->m_nRole = PER_SYMMETRY_AXIS;
    piece->m_dwFlags = 0x2;
    auto cut = CutOf(std::move(piece), "前片", "面料", "M");
    ASSERT_EQ(cut->SetUnfolded(1), 1);
    ASSERT_TRUE(Add(std::move(cut)));
    for (const auto& p : m_space.pieces) {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->m_dwFlags & 0x1, 0u);
        EXPECT_EQ(p->GetEntityCount(CDrawPiece::PART_OUTLINE), 4);
    }
    EXPECT_EQ(m_space.pieces[1]->m_nIndex, -1);
    EXPECT_EQ(m_space.points.GetCount(), 4);
}

TEST_F(GradingSpaceTest, LookupsAnswerByGroupSizeAndPart)
{
    ASSERT_TRUE(Add(RectangleWithInnerLine("S")));
    ASSERT_TRUE(Add(RectangleCut("后片", "里料", "L")));
    const std::string front = Utf8ToGb("前片"), back = Utf8ToGb("后片"), fabric = Utf8ToGb("面料"),
                      lining = Utf8ToGb("里料");
    CDrawCutPiece* frontM = m_space.pieces[1].get();
    EXPECT_EQ(FindGroupPosition(back, lining, &m_space), 3);
    EXPECT_EQ(FindGroupPosition(back, fabric, &m_space), -1);
    int pos = 2;
    EXPECT_EQ(ListGetNext(pos, &m_space), m_space.pieces[2].get());
    EXPECT_EQ(pos, 3);
    pos = 5;
    ListGetNext(pos, &m_space);
    EXPECT_EQ(pos, -1);
    EXPECT_TRUE(IsBaseSizeName("M", &m_space));
    EXPECT_FALSE(IsBaseSizeName("S", &m_space));
    EXPECT_FALSE(IsBaseSizeName("XL", &m_space));
    EXPECT_EQ(FindBaseSizePieceOf(m_space.pieces[0].get(), &m_space), frontM);
    EXPECT_EQ(GetGroupPieceAt(back, lining, 2, &m_space), m_space.pieces[5].get());
    EXPECT_EQ(FindPieceOfSize(back, lining, "S", &m_space), m_space.pieces[3].get());
    EXPECT_EQ(FindPieceOfSize(back, fabric, "S", &m_space), nullptr);
    std::vector<CDrawCutPiece*> ofL;
    CollectPiecesOfSize(ofL, "L", &m_space);
    EXPECT_EQ(ofL, (std::vector<CDrawCutPiece*>{m_space.pieces[2].get(), m_space.pieces[5].get()}));
    // Parts: outline 0-7, the inner line 8; nothing past them.
    EXPECT_EQ(GetPiecePart(frontM, 0, &m_space), frontM->GetOutlineElement(0));
    EXPECT_EQ(GetPiecePart(frontM, 8, &m_space), frontM->GetInnerEntity(0));
    EXPECT_EQ(GetPiecePart(frontM, 9, &m_space), nullptr);
    EXPECT_EQ(GetPiecePart(frontM, -1, &m_space), nullptr);
    EXPECT_TRUE(Same(GetPartPoint(frontM, 8, 1, &m_space), {25, 40}));
    EXPECT_TRUE(Same(GetPartPoint(frontM, 8, 2, &m_space), {0, 0}));
    EXPECT_TRUE(Same(GetGroupCentre(back, lining, &m_space), {50, 40}));
    EXPECT_TRUE(Same(GetGroupCentre(back, fabric, &m_space), {0, 0}));
    EXPECT_TRUE(IsPieceSizeShown(frontM, &m_space));
    EXPECT_TRUE(IsBaseSizeIndex(1, &m_space));
    EXPECT_FALSE(IsBaseSizeIndex(3, &m_space));
    frontM->m_info.SetText(CutPieceInfo::kSizeName, "L");
    ApplySizeColour(frontM, &m_space);
    EXPECT_EQ(frontM->m_info.GetColour(), SizeColour(2));
    EXPECT_EQ(frontM->m_crColor, SizeColour(2));
}

// The default workspace serves a null workspace.
TEST_F(GradingSpaceTest, NullMeansTheDefaultWorkspace)
{
    ASSERT_TRUE(SetSizeTable(Sizes({"S", "M"}, 0), nullptr));
    auto piece = RectangleCut("前片", "面料", "M");
    ASSERT_TRUE(AddCutPiece(piece, nullptr));
    EXPECT_EQ(DefaultGradingSpace.pieces.size(), 2u);
    EXPECT_EQ(FindBaseSizePiece(Utf8ToGb("前片"), Utf8ToGb("面料"), nullptr), DefaultGradingSpace.pieces[0].get());
    ClearGradingSpace(nullptr);
    EXPECT_TRUE(DefaultGradingSpace.pieces.empty());
    EXPECT_EQ(DefaultGradingSpace.SizeCount(), 0);
    EXPECT_EQ(DefaultGradingSpace.points.GetCount(), 0);
}

// A piece file carries the pieces as the library's own passes leave them: an L whose corner at
// (100,50) has no row keeps the seam line of its edge (100,50)-(50,50) running past the next one
// in the pattern program's build, and has it cut back at the crossing in the library's.
TEST_F(GradingSpaceTest, APieceFileHoldsThePiecesAsTheLibrarysPassesLeaveThem)
{
    for (const auto& [build, end] : {std::pair{Deliverable::Gradlib, FloatPoint{60, 60}},
                                     std::pair{Deliverable::Velmora, FloatPoint{50, 60}}}) {
        SCOPED_TRACE(DeliverableName(build));
        DeliverableGuard guard(build);
        GradingSpace space;
        ASSERT_TRUE(SetSizeTable(Sizes({"M"}, 0), &space));
        auto piece = seam_test::MakePolygonPiece({{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50, 100}, {0, 100}}, 10.0f);
        for (int i = 1; i < 6; ++i)
            piece->AddEntityRelation(nullptr, piece->GetOutlineElement(i), PRT_SEAM_CORNER,
                                     CDrawPiece::NewSeamCornerRecord(SCK_PARALLEL, 1, 0, 0));
        auto cut = CutOf(std::move(piece), "前片", "面料", "M");
        ASSERT_TRUE(AddCutPiece(cut, &space));
        const std::unique_ptr<GradingSpace> read = ReadExtendBytes(MakeExtendFileBytes(kExtendHeadText, &space));
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->pieces.size(), 1u);
        const CDrawCutPiece& back = *read->pieces[0];
        seam_test::ExpectPath(seam_test::LeafPath(back.GetSeamLine(back.GetOutlineElement(2))), {{100, 60}, end});
    }
}

// A workspace read from a file in the file's own order: front's size-S piece renamed gront, as one
// damaged byte of its name leaves it, so the groups no longer number the pieces by the sizes and
// the workspace holds gront S, front M, front L, back S, M, L. Every step that grades a group's
// sizes takes front's own piece of a size wherever it lies and none for the S front lacks: back's
// S, which the column counted from front's first piece reaches, and gront's stay as they were.
TEST_F(GradingSpaceTest, GradingStepsTakeTheGroupsOwnPieceOfEachSize)
{
    const std::string front = Utf8ToGb("前片"), fabric = Utf8ToGb("面料");
    ASSERT_TRUE(Add(RectangleWithInnerLine("M")));
    auto back = cut_test::PathPiece(cut_test::RectanglePath(0, 0, 60, 40));
    back->AddInnerEntity(new CDrawLine(15, 0, 15, 20), 0);
    ASSERT_TRUE(Add(CutOf(std::move(back), "后片", "面料", "M")));
    m_space.pieces[0]->m_info.SetText(CutPieceInfo::kName, Utf8ToGb("前片") + "x");
    const std::vector<uint8_t> file = MakeExtendFileBytes(kPieceHeadText, &m_space);

    auto record = [](CDrawCutPiece& piece) {
        CMemFile out;
        piece.Save(&out, false);
        return out.Detach();
    };
    const struct {
        const char* what;
        std::function<void(GradingSpace&)> step;
        bool movesFrontL;
    } cases[] = {
        {"a graded point in S",
         [&](GradingSpace& space) {
             const CDrawCutPiece* base = FindBaseSizePiece(front, fabric, &space);
             const FloatPoint ref{base->m_ptReference.GetPointX(0), base->m_ptReference.GetPointY(0)};
             EXPECT_EQ(
                 ApplyGradedPoint(front, fabric, {100 - ref.x, 80 - ref.y}, {110 - ref.x, 80 - ref.y}, "S", &space), 0);
         },
         false},
        {"the inner line's points in every size",
         [&](GradingSpace& space) { RegradePartAllSizes(8, front, fabric, &space); }, false},
        {"every line of the group in every size",
         [&](GradingSpace& space) {
             const int g = FindGroupIndex(front, fabric, &space);
             auto line = std::make_unique<CDrawPoly>();
             line->AddChild(new CDrawLine(60, -20, 60, 100));
             const int e = AddGradeLineEntry(g, kGradeLineVertical, std::move(line), &space);
             for (int w = 0; w < 3; ++w)
                 for (int k : {0, 2})
                     ASSERT_TRUE(SetGradeLineAmount(g, e, w, k, k ? 10.0f : -10.0f, &space));
             EXPECT_TRUE(GradeGroupAlongLines(front, fabric, &space));
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<GradingSpace> read = ReadExtendBytes(file);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->pieces.size(), 6u);
        EXPECT_EQ(PieceName(read->pieces[0].get()), Utf8ToGb("前片") + "x");
        EXPECT_EQ(GetGroupPieceAt(front, fabric, 0, read.get()), nullptr);
        EXPECT_EQ(GetGroupPieceAt(front, fabric, 2, read.get()), read->pieces[2].get());
        EXPECT_EQ(FindBaseSizePiece(front, fabric, read.get()), read->pieces[1].get());
        std::vector<std::vector<uint8_t>> before;
        for (auto& piece : read->pieces)
            before.push_back(record(*piece));
        c.step(*read);
        for (size_t i = 0; i < 6; ++i)
            if (i != 2 || !c.movesFrontL)
                EXPECT_TRUE(record(*read->pieces[i]) == before[i]) << "piece " << i << " changed";
            else
                EXPECT_FALSE(record(*read->pieces[i]) == before[i]) << "front's L is not graded";
    }
}

// A size table naming M twice (S the base, M, M) and a group of which one M piece is left (the
// other renamed gront, as a damaged byte of its name leaves it): that piece is the group's piece
// of one size only, the one in whose column it lies, and a line grading moves it once, by that
// size's amount (5 for the first M, 10 for the second: the side beyond the line widens by it).
TEST(GradingSpaceSizesNamedAlikeTest, APieceOfASizeNamedTwiceIsTheGroupsPieceOfOneSize)
{
    DeliverableGuard library(Deliverable::Gradlib);
    const std::string front = Utf8ToGb("前片"), fabric = Utf8ToGb("面料");
    for (const size_t renamed : {2u, 1u}) {
        SCOPED_TRACE(renamed);
        const size_t kept = 3 - renamed;
        GradingSpace space;
        ASSERT_TRUE(SetSizeTable(Sizes({"S", "M", "M"}, 0), &space));
        ASSERT_TRUE(AddTo(space, RectangleWithInnerLine("S")));
        ASSERT_EQ(space.pieces.size(), 3u);
        space.pieces[renamed]->m_info.SetText(CutPieceInfo::kName, Utf8ToGb("前片") + "x");
        EXPECT_EQ(GetGroupPieceAt(front, fabric, static_cast<int>(kept), &space), space.pieces[kept].get());
        EXPECT_EQ(GetGroupPieceAt(front, fabric, static_cast<int>(renamed), &space), nullptr);

        const int g = FindGroupIndex(front, fabric, &space);
        auto line = std::make_unique<CDrawPoly>();
        line->AddChild(new CDrawLine(60, -20, 60, 100));
        const int e = AddGradeLineEntry(g, kGradeLineVertical, std::move(line), &space);
        for (int w = 0; w < 3; ++w)
            for (int k : {1, 2})
                ASSERT_TRUE(SetGradeLineAmount(g, e, w, k, k == 1 ? 5.0f : 10.0f, &space));
        EXPECT_TRUE(GradeGroupAlongLines(front, fabric, &space));
        const CDrawRect bounds = space.pieces[kept]->GetBounds();
        EXPECT_NEAR(bounds.GetPointX(1) - bounds.GetPointX(0), kept == 1 ? 105.0f : 110.0f, 0.01f);
    }
}

} // namespace grading_space_test
