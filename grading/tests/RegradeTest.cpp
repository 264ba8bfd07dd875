// Re-grading after a size change: the groups rebuilt for the new sizes, formula points moved with
// the new measurements (hand-computed offsets on a rectangle 100 × 80 graded S, M, L with chest
// "P3"), line amounts per size, and the tables RegradeAllPieces refuses.
#include "CutPieceTestSupport.h"
#include "Deliverable.h"
#include "GradingSpace.h"
#include "MessageBox.h"
#include "ShellTestSupport.h"
#include "TextCodec.h"
#include "cutpieces/CutPieceInfo.h"
#include "grade/Regrade.h"
#include "marks/DrawGrainLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

namespace {

const std::string kChest = Utf8ToGb("P3(胸围)");

PieceSizeRecord Size(const std::string& name, float chest, bool base = false, COLORREF colour = 0x112233)
{
    return MakeGradeSizeRecord(name, colour, base, {{kChest, chest}});
}

// The rectangle (0,0)-(100,80) as eight outline elements, of group (name, "fabric1").
std::unique_ptr<CDrawCutPiece> Rectangle(const std::string& name, const std::string& size)
{
    auto piece = cut_test::PathPiece(cut_test::RectanglePath(0, 0, 100, 80));
    auto cut = std::make_unique<CDrawCutPiece>(*piece, 0);
    cut->m_info.SetText(CutPieceInfo::kName, name);
    cut->m_info.SetText(CutPieceInfo::kSizeName, size);
    cut->m_info.SetText(CutPieceInfo::kMaterial, "fabric1");
    return cut;
}

class RegradeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::EnsureQtApp();
        SetCurrentDeliverable(Deliverable::Gradora);
    }
    void TearDown() override { SetCurrentDeliverable(Deliverable::Velmora); }

    // Group "front" in S, M (base), L: S and L copies of M; chest 880 at M, steps −40 and +40.
    void Grade(std::vector<PieceSizeRecord> sizes = {Size("S", -40), Size("M", 880, true), Size("L", 40)})
    {
        ASSERT_TRUE(SetSizeTable(std::move(sizes), &space));
        auto piece = Rectangle("front", "M");
        ASSERT_TRUE(AddCutPiece(piece, &space));
    }
    GradePointRecord* PointAt(float x, float y)
    {
        auto pos = space.points.FindIndexAt("front", "fabric1", x, y);
        return pos ? CGradePointList::GetRecord(pos) : nullptr;
    }
    // The point of the record's first link in the piece of that size.
    FloatPoint Where(const GradePointRecord* r, const std::string& size)
    {
        const CDrawCutPiece* p = FindPieceOfSize("front", "fabric1", size, &space);
        EXPECT_NE(p, nullptr) << size;
        return p ? GetPartPoint(p, r->partIndex[0], r->pointIndex[0], &space) : FloatPoint{};
    }
    std::vector<std::string> Slots()
    {
        std::vector<std::string> out;
        for (const auto& p : space.pieces)
            out.push_back(PieceName(p.get()) + "/" + PieceSizeName(p.get()));
        return out;
    }
    std::vector<FloatPoint> Outline(const std::string& size)
    {
        std::vector<FloatPoint> out;
        const CDrawCutPiece* p = FindPieceOfSize("front", "fabric1", size, &space);
        for (int e = 0; p && e < p->GetEntityCount(CDrawPiece::PART_OUTLINE); ++e)
            out.push_back(GetPartPoint(p, e, 0, &space));
        return out;
    }
    RegradeRefusal Regrade(std::vector<PieceSizeRecord> sizes)
    {
        CMessageBoxCapture quiet;
        const RegradeRefusal result = RegradeAllPieces(sizes, &space);
        EXPECT_TRUE(quiet.m_requests.empty());
        if (result == RegradeRefusal::none) {
            EXPECT_TRUE(sizes.empty());
        }
        return result;
    }

    GradingSpace space;
};

// Equal but for the rounding of a turn by 90 degrees.
bool Same(FloatPoint a, FloatPoint b)
{
    return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f;
}

TEST_F(RegradeTest, SizeRecordsCarryTheirPartsAndALibraryRecordHasNone)
{
    const PieceSizeRecord r = MakeGradeSizeRecord("XL", 0x010203, true, {{kChest, 920.5f}, {"P4(x)", -2.0f}});
    ASSERT_EQ(r.bytes.size(), 36u + 48u);
    int32_t length = 0;
    std::memcpy(&length, r.bytes.data(), 4);
    EXPECT_EQ(length, 84);
    EXPECT_EQ(r.Name(), "XL");
    EXPECT_TRUE(r.IsBase());
    const std::vector<SizePart> parts = GetSizeParts(r);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].heading, kChest);
    EXPECT_EQ(parts[0].value, 920.5f);
    EXPECT_EQ(PartVariable(parts[1].heading), "P4");
    EXPECT_TRUE(GetSizeParts(MakeSizeRecord("M", 0, true)).empty());
    // A part count the bytes do not hold reads as the entries that are there.
    PieceSizeRecord cut = r;
    cut.bytes.resize(36 + 24 + 10);
    EXPECT_EQ(GetSizeParts(cut).size(), 1u);
}

// Only the order changes: every piece comes from the old piece of its size, and nothing moves.
TEST_F(RegradeTest, ReorderingOnlyMovesNothing)
{
    Grade();
    GradePointRecord* corner = PointAt(100, 80);
    ASSERT_NE(corner, nullptr);
    std::strcpy(corner->dxRule, "P3/4");
    ASSERT_EQ(Regrade({Size("S", -40), Size("M", 880, true), Size("L", 40)}), RegradeRefusal::none);
    // The same measurements: the formula point keeps its place.
    EXPECT_TRUE(Same(Where(corner, "L"), {100, 80}));
    const auto before = std::map<std::string, std::vector<FloatPoint>>{{"S", Outline("S")}, {"L", Outline("L")}};

    ASSERT_EQ(Regrade({Size("L", 40, false, 0xAA), Size("M", 880, true), Size("S", -40)}), RegradeRefusal::none);
    EXPECT_EQ(Slots(), (std::vector<std::string>{"front/L", "front/M", "front/S"}));
    for (const auto& [size, outline] : before) {
        const std::vector<FloatPoint> now = Outline(size);
        ASSERT_EQ(now.size(), outline.size());
        for (size_t i = 0; i < now.size(); ++i)
            EXPECT_TRUE(Same(now[i], outline[i])) << size << " " << i;
    }
    EXPECT_EQ(space.pieces[0]->m_crColor, 0xAAu);
    EXPECT_EQ(space.pieces[0]->m_info.GetColour(), 0xAAu);
}

// New measurements move formula points; a new XL copies L and then takes its own formula value; a
// rotated rule moves along its turned axes; the base never moves; a refused formula leaves its
// point, and a refused variable before P3 shifts nothing.
TEST_F(RegradeTest, FormulaPointsMoveByHandComputedOffsets)
{
    Grade();
    GradePointRecord* corner = PointAt(100, 80);
    GradePointRecord* turned = PointAt(0, 80);
    GradePointRecord* refused = PointAt(100, 0);
    ASSERT_TRUE(corner && turned && refused);
    std::strcpy(corner->dxRule, "P3/4");
    std::strcpy(turned->dxRule, "P3/4");
    turned->angleMode = 1;
    turned->angle = 90.0f;
    std::strcpy(refused->dxRule, "P3/0");
    const std::vector<FloatPoint> base = Outline("M");

    // L's chest step grows from 40 to 48 (P3/4 = 12), S's from −40 to −48, an XL of 80 comes last;
    // a part whose variable the parser refuses ("X") stands first in every record.
    auto size = [](const std::string& name, float chest, bool isBase = false) {
        return MakeGradeSizeRecord(name, 0x445566, isBase, {{"X(bad)", 1.0f}, {kChest, chest}});
    };
    ASSERT_EQ(Regrade({size("S", -48), size("M", 880, true), size("L", 48), size("XL", 80)}), RegradeRefusal::none);
    ASSERT_EQ(space.pieces.size(), 4u);
    EXPECT_EQ(Slots(), (std::vector<std::string>{"front/S", "front/M", "front/L", "front/XL"}));

    // L's and S's formula points take their new values (P3/4: 12 and -12, the turned one along
    // +y); XL copies L and is then moved by its own value (20).
    const struct {
        const char* size;
        FloatPoint corner, turned;
    } first[] = {
        {"S", {88, 80}, {0, 68}},
        {"L", {112, 80}, {0, 92}},
        {"XL", {120, 80}, {0, 100}},
    };
    for (const auto& c : first) {
        EXPECT_TRUE(Same(Where(corner, c.size), c.corner)) << c.size;
        EXPECT_TRUE(Same(Where(turned, c.size), c.turned)) << c.size;
        EXPECT_TRUE(Same(Where(refused, c.size), {100, 0})) << c.size;
    }

    // Back to steps of 40: S and L move again; XL keeps its value and does not move.
    ASSERT_EQ(Regrade({size("S", -40), size("M", 880, true), size("L", 40), size("XL", 80)}), RegradeRefusal::none);
    const struct {
        const char* size;
        FloatPoint corner, turned;
    } cases[] = {
        {"S", {90, 80}, {0, 70}},
        {"L", {110, 80}, {0, 90}},
        {"XL", {120, 80}, {0, 100}}, // the same value: not moved again
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Same(Where(corner, c.size), c.corner)) << c.size;
        EXPECT_TRUE(Same(Where(turned, c.size), c.turned)) << c.size;
        EXPECT_TRUE(Same(Where(refused, c.size), {100, 0})) << c.size;
    }
    const std::vector<FloatPoint> after = Outline("M");
    ASSERT_EQ(after.size(), base.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_TRUE(Same(after[i], base[i])) << i;
}

// Without old sizes each group is copied once per size, named and coloured; the grain line's
// label keeps its first line and takes the size and material.
TEST_F(RegradeTest, WithoutOldSizesEachGroupIsCopiedPerSize)
{
    auto a = Rectangle("a", "M");
    a->m_pGrainLine = nullptr;
    space.pieces.push_back(std::move(a));
    space.pieces.push_back(Rectangle("b", "M"));
    auto grain = std::make_unique<CDrawGrainLine>(50.0f, 10.0f, 50.0f, 70.0f);
    grain->m_strText = "coat-b*2\nold";
    space.pieces.back()->SetGrainLine(grain.release());
    space.points.AddPiecePoints(space.pieces[0].get());
    space.points.AddPiecePoints(space.pieces[1].get());
    RebuildPieceGroups(&space);

    ASSERT_EQ(Regrade({Size("S", -40, false, 0x0000FF), Size("M", 880, true, 0xFFFFFF)}), RegradeRefusal::none);
    EXPECT_EQ(Slots(), (std::vector<std::string>{"a/S", "a/M", "b/S", "b/M"}));
    EXPECT_EQ(space.pieces[2]->m_crColor, 0x0000FFu);
    EXPECT_EQ(space.pieces[3]->m_info.GetColour(), 0xFFFFFFu);
    EXPECT_EQ(space.pieces[2]->m_strSize, "S");
    ASSERT_NE(space.pieces[2]->m_pGrainLine, nullptr);
    EXPECT_EQ(space.pieces[2]->m_pGrainLine->m_strText, "coat-b*2\nSfabric1");
    EXPECT_EQ(space.groups.size(), 2u);
    ASSERT_EQ(space.SizeCount(), 2);
    EXPECT_TRUE(IsSizeShown(space.sizes[0]));
}

// Each grading line's formulas are evaluated with each size's measurements; a refused formula
// leaves its amount.
TEST_F(RegradeTest, LineAmountsAreEvaluatedPerSize)
{
    Grade();
    PieceGroupRecord& group = space.groups.at(0);
    group.bytes.resize(PieceGroupRecord::kHeaderSize + 2 * PieceGroupRecord::kEntrySize, 0);
    const int32_t one = 1;
    std::memcpy(group.bytes.data() + PieceGroupRecord::kEntryCountOffset, &one, 4);
    uint8_t* entry = group.bytes.data() + PieceGroupRecord::kHeaderSize;
    std::strcpy(reinterpret_cast<char*>(entry + 720), "P3/2");
    std::strcpy(reinterpret_cast<char*>(entry + 920), "P9/0");
    const float kept = 7.5f;
    for (int k = 0; k < 3; ++k)
        std::memcpy(entry + 480 + 4 * k, &kept, 4);

    ASSERT_EQ(Regrade({Size("S", -40), Size("M", 880, true), Size("L", 44)}), RegradeRefusal::none);
    entry = space.groups.at(0).bytes.data() + PieceGroupRecord::kHeaderSize;
    const float q1[3] = {-20.0f, 440.0f, 22.0f};
    for (int k = 0; k < 3; ++k) {
        float v = 0, q3 = 0;
        std::memcpy(&v, entry + 4 * k, 4);
        std::memcpy(&q3, entry + 480 + 4 * k, 4);
        EXPECT_EQ(v, q1[k]) << k;
        EXPECT_EQ(q3, kept) << k;
    }
}

TEST_F(RegradeTest, TablesThatWouldLoseThePiecesAreRefused)
{
    Grade();
    EXPECT_EQ(Regrade({}), RegradeRefusal::noSizes);
    std::vector<PieceSizeRecord> many;
    for (int k = 0; k <= kMaxGradingSizes; ++k)
        many.push_back(Size("T" + std::to_string(k), 0, k == 0));
    EXPECT_EQ(Regrade(many), RegradeRefusal::tooManySizes);
    EXPECT_EQ(space.pieces.size(), 3u);
    EXPECT_EQ(space.SizeCount(), 3);
    EXPECT_EQ(GetWorkspacePieceAt(2, &space), space.pieces[2].get());
    EXPECT_EQ(GetWorkspacePieceAt(3, &space), nullptr);
    EXPECT_EQ(GetWorkspacePieceAt(-1, &space), nullptr);
    const std::vector<int*> list;
    EXPECT_EQ(ListGetAt(list, 0), nullptr);
}

} // namespace
