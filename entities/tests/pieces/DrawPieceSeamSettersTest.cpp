// Setting seam widths and seam corners on a pattern piece: widths carried along the outline, the
// mirrored half of a piece shown unfolded, corners stored at the picked corner and refused at the
// symmetry axis.
#include "PieceTestSupport.h"
#include "RecordTestSupport.h"
#include "SeamTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <tuple>

using namespace piece_test;
using namespace seam_test;

namespace {

// The hexagon used for the spreading: six straight elements, each with a plain seam line of 10.
std::unique_ptr<CDrawPiece> MakeHexagon()
{
    return MakePolygonPiece({{0, 0}, {100, 0}, {150, 50}, {100, 100}, {0, 100}, {-50, 50}}, 10.0f);
}

struct Width {
    int element; // -1: a line that is no member of the piece
    int atEnd;
    float width;
};

void Set(CDrawPiece& piece, const std::vector<Width>& given)
{
    CDrawLine stranger(0, 0, 5, 5);
    std::vector<CDrawObj*> elements;
    std::vector<int> ends;
    std::vector<float> widths;
    for (const Width& w : given) {
        elements.push_back(w.element < 0 ? &stranger : piece.GetOutlineElement(w.element));
        ends.push_back(w.atEnd);
        widths.push_back(w.width);
    }
    piece.SetSeamAllowance(elements.data(), ends.data(), widths.data(), static_cast<int>(given.size()));
}

// The widths of each element's seam-line record.
std::vector<std::pair<float, float>> RecordedWidths(CDrawPiece& piece)
{
    std::vector<std::pair<float, float>> out;
    for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_OUTLINE); ++i) {
        const CRelationInfo* info = SeamRecord(piece, i);
        out.emplace_back(info ? info->GetFloat(1) : NAN, info ? info->GetFloat(2) : NAN);
    }
    return out;
}

// The rectangle (0,0)-(100,80) run counter-clockwise, shown unfolded about x = 50: elements 0 to 2
// are the right half, 3 to 5 their mirrored twins (5 of 0, 4 of 1, 3 of 2); element 0 has no twin
// row when twinless.
std::unique_ptr<CDrawPiece> MakeUnfoldedPiece(bool twinless = false)
{
    auto piece = MakePolygonPiece({{50, 0}, {100, 0}, {100, 80}, {50, 80}, {0, 80}, {0, 0}}, 10.0f);
    piece->AddInnerEntity(new CDrawLine(50, -20, 50, 100), PER_SYMMETRY_AXIS);
    for (int i = twinless ? 1 : 0; i < 3; ++i)
        piece->AddEntityRelation(piece->GetOutlineElement(i), piece->GetOutlineElement(5 - i), PRT_MIRROR_TWIN);
    for (int i = 3; i < 6; ++i)
        piece->GetOutlineElement(i)->m_dwType |= DOT_MIRRORED;
    piece->m_dwFlags = 0x3;
    return piece;
}

const CRelationInfo* CornerRecord(const CDrawPiece& piece, int element)
{
    const int row = piece.FindRelation(piece.GetOutlineElement(element), PRT_SEAM_CORNER);
    if (row < 0)
        return nullptr;
    CRelationInfo* info = nullptr;
    piece.m_pRelations->GetAt(row, nullptr, nullptr, nullptr, &info);
    return info;
}

} // namespace

TEST(DrawPieceSeamSettersTest, WidthsAreCarriedAlongTheOutlineFromTheFirstEntry)
{
    using W = std::vector<std::pair<float, float>>;
    const struct {
        const char* name;
        std::vector<Width> given;
        W want;
    } cases[] = {
        {"every element a start width",
         {{0, 0, 7}, {1, 0, 7}, {2, 0, 7}, {3, 0, 7}, {4, 0, 7}, {5, 0, 7}},
         {{7, 7}, {7, 7}, {7, 7}, {7, 7}, {7, 7}, {7, 7}}},
        {"elements 1 and 3, in that order",
         {{1, 0, 2}, {1, 1, 3}, {3, 0, 4}, {3, 1, 5}},
         {{10, 10}, {2, 3}, {3, 3}, {4, 5}, {10, 10}, {10, 10}}},
        {"elements 3 and 1, in that order",
         {{3, 0, 4}, {3, 1, 5}, {1, 0, 2}, {1, 1, 3}},
         {{5, 5}, {2, 3}, {10, 10}, {4, 5}, {5, 5}, {5, 5}}},
        {"a later entry for the same end wins",
         {{2, 0, 4}, {2, 0, 6}},
         {{10, 10}, {10, 10}, {6, 6}, {10, 10}, {10, 10}, {10, 10}}},
        {"the first entry only an end width",
         {{2, 1, 6}},
         {{10, 10}, {10, 10}, {10, 10}, {10, 10}, {10, 10}, {10, 10}}},
        {"the first entry no member",
         {{-1, 0, 3}, {4, 0, 4}},
         {{10, 10}, {10, 10}, {10, 10}, {10, 10}, {4, 4}, {10, 10}}},
        {"a width that is no number is not given",
         {{4, 0, 4}, {4, 1, NAN}},
         {{10, 10}, {10, 10}, {10, 10}, {10, 10}, {4, 4}, {10, 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = MakeHexagon();
        Set(*piece, c.given);
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        EXPECT_EQ(RecordedWidths(*piece), c.want);
        EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_SEAM), 6);
        for (int i = 0; i < 6; ++i) {
            const CRelationInfo* info = SeamRecord(*piece, i);
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->m_nTag, PRT_SEAM_LINE);
            EXPECT_EQ(info->m_values[0], static_cast<int32_t>(SLK_PLAIN));
        }
    }
}

// What the seam-allowance tool does with a plain piece: every element a start width, then
// extended corners everywhere. The seam outline is the rectangle grown by the width.
TEST(DrawPieceSeamSettersTest, WidthsAndExtendedCornersGiveTheGrownOutline)
{
    auto piece = std::make_unique<CDrawPiece>();
    piece->m_pOutline = new CDrawFill;
    const FloatPoint corners[] = {{0, 0}, {100, 0}, {100, 80}, {0, 80}};
    for (int i = 0; i < 4; ++i)
        piece->m_pOutline->CDrawComposite::AddChild(
            new CDrawLine(corners[i].x, corners[i].y, corners[(i + 1) % 4].x, corners[(i + 1) % 4].y));
    piece->MarkMembers();
    Set(*piece, {{0, 0, 10}, {1, 0, 10}, {2, 0, 10}, {3, 0, 10}});
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    CDrawObj* all[] = {piece->GetOutlineElement(0), piece->GetOutlineElement(1), piece->GetOutlineElement(2),
                       piece->GetOutlineElement(3)};
    const int sides[] = {0, 0, 0, 0};
    piece->SetExtendedCorners(all, sides, 4);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    ExpectPath(ClosedOutline(SeamOutlinePath(*piece)), {{-10, -10}, {110, -10}, {110, 90}, {-10, 90}});
    for (int i = 0; i < 4; ++i) {
        const CRelationInfo* corner = CornerRecord(*piece, i);
        ASSERT_NE(corner, nullptr);
        EXPECT_EQ(corner->m_values[0], SCK_EXTENDED);
    }
}

TEST(DrawPieceSeamSettersTest, AnUnfoldedPieceGivesTheTwinTheWidthsExchanged)
{
    auto piece = MakeUnfoldedPiece(true);
    CDrawObj* right = piece->GetOutlineElement(1);
    CDrawObj* left = piece->GetOutlineElement(4);
    // A notch group on the right edge is cut into its new seam line.
    auto* notches = new CDrawNotches;
    notches->m_afSpacing[0] = 40;
    notches->m_pElement = right;
    notches->m_pPiece = piece.get();
    ASSERT_TRUE(piece->AddMark(notches));

    Set(*piece, {{1, 0, 5}, {1, 1, 8}});
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    EXPECT_EQ(RecordedWidths(*piece)[1], std::make_pair(5.0f, 8.0f));
    EXPECT_EQ(RecordedWidths(*piece)[4], std::make_pair(8.0f, 5.0f));
    EXPECT_TRUE(piece->GetSeamLine(left)->m_dwType & DOT_MIRRORED);
    EXPECT_FALSE(piece->GetSeamLine(right)->m_dwType & DOT_MIRRORED);
    // The left seam line runs from (0,80) widened by 8 down to (0,0) widened by 5.
    ExpectNear(FirstPointOf(piece->GetSeamLine(left)), {-8, 80});
    ExpectNear(LastPointOf(piece->GetSeamLine(left)), {-5, 0});
    EXPECT_EQ(notches->m_pCutEdge, piece->GetSeamLine(right));

    // An element without a twin gets its own seam line only.
    Set(*piece, {{0, 0, 4}});
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    EXPECT_EQ(RecordedWidths(*piece)[0], std::make_pair(4.0f, 4.0f));
    EXPECT_EQ(RecordedWidths(*piece)[5], std::make_pair(10.0f, 10.0f));
}

TEST(DrawPieceSeamSettersTest, TheFoldedAxisGetsNoWidths)
{
    auto piece = MakePolygonPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}}, 10.0f);
    piece->GetOutlineElement(3)->m_nRole = PER_SYMMETRY_AXIS;
    piece->m_dwFlags = 0x2;
    Set(*piece, {{0, 0, 7}, {1, 0, 7}, {2, 0, 7}, {3, 0, 7}});
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    using W = std::vector<std::pair<float, float>>;
    EXPECT_EQ(RecordedWidths(*piece), (W{{7, 7}, {7, 7}, {7, 7}, {0, 0}}));
}

TEST(DrawPieceSeamSettersTest, ACornerIsStoredAtThePickedCorner)
{
    const struct {
        const char* name;
        int element, kind, side;
        int cornerElement;
        float valueA, valueB;
    } cases[] = {
        {"side 0 on the first element: the last element's corner", 0, SCK_REVERSED, 0, 3, 0.0f, 0.3f},
        {"side 1: the element's own corner", 1, SCK_ANGLE, 1, 1, 0.0f, 0.3f},
        {"a round corner keeps its radius", 2, SCK_ROUND, 1, 2, 6.0f, 0.3f},
        {"a bevel keeps both cuts", 2, SCK_BEVEL, 0, 1, 4.0f, 5.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = MakePolygonPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}}, 10.0f);
        piece->SetSeamCorner(piece->GetOutlineElement(c.element), c.kind, c.side, 0, 0.3f, 6.0f, 4.0f, 5.0f);
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        const CRelationInfo* corner = CornerRecord(*piece, c.cornerElement);
        ASSERT_NE(corner, nullptr);
        EXPECT_EQ(corner->m_nTag, PRT_SEAM_CORNER);
        EXPECT_EQ(corner->m_values[0], c.kind);
        EXPECT_EQ(corner->m_values[1], c.side);
        EXPECT_EQ(corner->GetFloat(2), c.valueA);
        EXPECT_EQ(corner->GetFloat(3), c.valueB);
        int cornerRows = 0;
        for (int row = piece->FindRelation(nullptr, PRT_SEAM_CORNER); row >= 0;
             row = piece->FindRelation(nullptr, PRT_SEAM_CORNER, row + 1))
            ++cornerRows;
        EXPECT_EQ(cornerRows, 1);
    }
}

// A round corner or bevel that cannot be shaped is not stored: stored, it would only take the
// plain join away, and the seam would stand open at the corner from (100,-10) to (110,0).
TEST(DrawPieceSeamSettersTest, ACornerThatCannotBeShapedIsRefused)
{
    const struct {
        const char* name;
        int kind;
        float radius, cut1, cut2;
    } cases[] = {
        {"radius 0", SCK_ROUND, 0.0f, 0.0f, 0.0f},
        {"negative radius", SCK_ROUND, -5.0f, 0.0f, 0.0f},
        {"radius not a number", SCK_ROUND, NAN, 0.0f, 0.0f},
        {"radius beyond the cap", SCK_ROUND, 1e9f, 0.0f, 0.0f},
        {"bevel cut longer than the corner element", SCK_BEVEL, 0.0f, 120.0f, 20.0f},
        {"bevel cut longer than the next element", SCK_BEVEL, 0.0f, 20.0f, 90.0f},
        {"bevel cut of no length", SCK_BEVEL, 0.0f, 0.0f, 20.0f},
        {"bevel cut not a number", SCK_BEVEL, 0.0f, 20.0f, NAN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The corner at the bottom edge's end (100,0): the bottom is 100 long, the right side 80.
        auto piece = MakePolygonPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}}, 10.0f);
        piece->RebuildSeamAllowance();
        piece->RebuildSeamCorners(false);
        const std::vector<uint8_t> before = Record(*piece);
        piece->SetSeamCorner(piece->GetOutlineElement(0), c.kind, 1, 0, 0.0f, c.radius, c.cut1, c.cut2);
        EXPECT_EQ(CornerRecord(*piece, 0), nullptr);
        EXPECT_EQ(Record(*piece), before);
    }
    // The largest radius and cuts as long as their elements are still taken.
    for (const auto& [kind, radius, cut1, cut2] : {std::tuple{SCK_ROUND, CDrawPiece::kMaxCornerRadius, 0.0f, 0.0f},
                                                   std::tuple{SCK_BEVEL, 0.0f, 100.0f, 80.0f}}) {
        auto piece = MakePolygonPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}}, 10.0f);
        piece->SetSeamCorner(piece->GetOutlineElement(0), kind, 1, 0, 0.0f, radius, cut1, cut2);
        const CRelationInfo* corner = CornerRecord(*piece, 0);
        ASSERT_NE(corner, nullptr);
        EXPECT_EQ(corner->m_values[0], kind);
        EXPECT_EQ(corner->GetFloat(2), kind == SCK_ROUND ? radius : cut1);
    }
}

TEST(DrawPieceSeamSettersTest, TheMirroredHalfGetsTheSameCornerWithTheOtherSide)
{
    auto piece = MakeUnfoldedPiece();
    // The bevel at the right edge's end (100,80); its mirror image (0,80) is element 3's end. The
    // cuts change places: the first lies along the corner element, which is the top's twin there.
    piece->SetSeamCorner(piece->GetOutlineElement(1), SCK_BEVEL, 1, 0, 0.0f, 0.0f, 4.0f, 6.0f);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    const CRelationInfo* own = CornerRecord(*piece, 1);
    const CRelationInfo* twin = CornerRecord(*piece, 3);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->m_values[0], SCK_BEVEL);
    EXPECT_EQ(own->m_values[1], 1);
    EXPECT_EQ(twin->m_values[1], 0);
    EXPECT_EQ(twin->GetFloat(2), 6.0f);
    EXPECT_EQ(twin->GetFloat(3), 4.0f);

    // Extended corners: the left edge's end (0,0) and, through its twin, the right edge's start
    // (100,0); the corner where the halves meet at the axis (50,80) loses its row and gets none.
    piece->AddEntityRelation(piece->GetOutlineElement(2), nullptr, PRT_SEAM_CORNER,
                             CDrawPiece::NewSeamCornerRecord(SCK_ROUND, 1, 5.0f, 0.0f));
    CDrawObj* picks[] = {piece->GetOutlineElement(4), piece->GetOutlineElement(2)};
    const int sides[] = {1, 1};
    piece->SetExtendedCorners(picks, sides, 2);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    ASSERT_NE(CornerRecord(*piece, 4), nullptr);
    ASSERT_NE(CornerRecord(*piece, 0), nullptr);
    EXPECT_EQ(CornerRecord(*piece, 4)->m_values[0], SCK_EXTENDED);
    EXPECT_EQ(CornerRecord(*piece, 0)->m_values[0], SCK_EXTENDED);
    EXPECT_EQ(CornerRecord(*piece, 2), nullptr);

    // A corner where the halves meet is refused.
    const auto before = Record(*piece);
    piece->SetSeamCorner(piece->GetOutlineElement(0), SCK_ROUND, 0, 0, 0.0f, 5.0f, 0.0f, 0.0f);
    EXPECT_EQ(Record(*piece), before);

    // An element without a twin gets its own corner only.
    auto twinless = MakeUnfoldedPiece(true);
    twinless->SetSeamCorner(twinless->GetOutlineElement(0), SCK_ROUND, 1, 0, 0.0f, 5.0f, 0.0f, 0.0f);
    CDrawObj* pick[] = {twinless->GetOutlineElement(0)};
    const int side[] = {1};
    twinless->SetExtendedCorners(pick, side, 1);
    EXPECT_EQ(CheckPieceInvariants(*twinless), "");
    ASSERT_NE(CornerRecord(*twinless, 0), nullptr);
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(CornerRecord(*twinless, i), nullptr) << i;
}

// At the symmetry axis of a folded piece (element 3 here) no corner is set: the piece's record
// stays as it was. Without a relation table nothing happens either.
TEST(DrawPieceSeamSettersTest, CornersAtTheAxisAreRefused)
{
    const struct {
        const char* name;
        int element, side;
    } refused[] = {
        {"the axis picked", 3, 1},
        {"the corner before the axis", 2, 1},
        {"the axis's own corner", 0, 0},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        auto piece = MakePolygonPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}}, 10.0f);
        piece->GetOutlineElement(3)->m_nRole = PER_SYMMETRY_AXIS;
        piece->m_dwFlags = 0x2;
        const auto before = Record(*piece);
        piece->SetSeamCorner(piece->GetOutlineElement(c.element), SCK_ROUND, c.side, 0, 0.0f, 5.0f, 0.0f, 0.0f);
        EXPECT_EQ(Record(*piece), before);
    }

    auto bare = MakePolygonPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}}, 10.0f);
    delete bare->m_pRelations;
    bare->m_pRelations = nullptr;
    const auto before = Record(*bare);
    bare->SetSeamCorner(bare->GetOutlineElement(1), SCK_ROUND, 1, 0, 0.0f, 5.0f, 0.0f, 0.0f);
    EXPECT_EQ(Record(*bare), before);

    // Extended corners skip the axis corners but take away what they had.
    auto folded = MakePolygonPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}}, 10.0f);
    folded->GetOutlineElement(3)->m_nRole = PER_SYMMETRY_AXIS;
    folded->m_dwFlags = 0x2;
    folded->AddEntityRelation(folded->GetOutlineElement(2), nullptr, PRT_SEAM_CORNER,
                              CDrawPiece::NewSeamCornerRecord(SCK_ROUND, 1, 5.0f, 0.0f));
    CDrawObj* picks[] = {folded->GetOutlineElement(2), folded->GetOutlineElement(1)};
    const int sides[] = {1, 1};
    folded->SetExtendedCorners(picks, sides, 2);
    EXPECT_EQ(CheckPieceInvariants(*folded), "");
    EXPECT_EQ(CornerRecord(*folded, 2), nullptr);
    ASSERT_NE(CornerRecord(*folded, 1), nullptr);
    EXPECT_EQ(CornerRecord(*folded, 1)->m_values[0], SCK_EXTENDED);
}

// An empty slot in the outline (damaged data: the checker reports it and nothing else) is not
// counted: widths and corners land on the elements picked, and nothing is written beyond them.
TEST(DrawPieceSeamSettersTest, AnEmptyOutlineSlotMovesNothingToAnotherElement)
{
    auto piece = MakeHexagon();
    piece->m_pOutline->InsertChild(0, nullptr);
    const std::string slotOnly = CheckPieceInvariants(*piece);
    Set(*piece, {{5, 0, 3}});
    EXPECT_EQ(CheckPieceInvariants(*piece), slotOnly);
    using W = std::vector<std::pair<float, float>>;
    EXPECT_EQ(RecordedWidths(*piece), (W{{10, 10}, {10, 10}, {10, 10}, {10, 10}, {10, 10}, {3, 3}}));

    piece->SetSeamCorner(piece->GetOutlineElement(0), SCK_ROUND, 0, 0, 0.0f, 5.0f, 0.0f, 0.0f);
    CDrawObj* pick[] = {piece->GetOutlineElement(2)};
    const int side[] = {1};
    piece->SetExtendedCorners(pick, side, 1);
    EXPECT_EQ(CheckPieceInvariants(*piece), slotOnly);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const CRelationInfo* corner = CornerRecord(*piece, i);
        if (i != 2 && i != 5) {
            EXPECT_EQ(corner, nullptr);
            continue;
        }
        ASSERT_NE(corner, nullptr);
        EXPECT_EQ(corner->m_values[0], i == 5 ? SCK_ROUND : SCK_EXTENDED);
    }
}

// The seam lines of the elements from..to, one after the other, as one path (joints once).
std::vector<FloatPoint> SeamPath(const CDrawPiece& piece, int from, int to)
{
    std::vector<FloatPoint> path;
    for (int i = from; i <= to; ++i)
        for (FloatPoint q : LeafPath(piece.GetSeamLine(piece.GetOutlineElement(i))))
            if (path.empty() || std::hypot(q.x - path.back().x, q.y - path.back().y) > 0.01f)
                path.push_back(q);
    return path;
}

// The path mirrored about x = 0 and run the other way.
std::vector<FloatPoint> Mirrored(std::vector<FloatPoint> path)
{
    for (FloatPoint& q : path)
        q.x = -q.x;
    std::reverse(path.begin(), path.end());
    return path;
}

// The settings on a piece unfolded by the symmetric unfold itself: the rectangle (0,0)-(100,80)
// folded about its left edge. The twin of the right edge (element 1) is element 4, running
// (-100,80)-(-100,0), and the twin of the top (element 2) is element 3. Folding again keeps what
// was set on the half.
TEST(DrawPieceSeamSettersTest, AReallyUnfoldedPieceGetsTheMirroredSettings)
{
    auto piece = MakePolygonPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}}, 10.0f);
    CDrawObj* axis = piece->GetOutlineElement(3);
    axis->m_nRole = PER_SYMMETRY_AXIS;
    piece->m_dwFlags = 0x2;
    ASSERT_EQ(piece->UnfoldSymmetric(axis), piece.get());
    ASSERT_EQ(CheckPieceInvariants(*piece), "");
    CDrawObj* right = piece->GetOutlineElement(1);
    CDrawObj* top = piece->GetOutlineElement(2);
    CDrawObj* twin = piece->GetMirrorTwin(right);
    ASSERT_EQ(twin, piece->GetOutlineElement(4));
    ASSERT_EQ(piece->GetMirrorTwin(top), piece->GetOutlineElement(3));
    // The seam of the left half (elements 3 and 4) is the mirror image of the right half's.
    auto expectMirrored = [&] { ExpectPath(SeamPath(*piece, 3, 4), Mirrored(SeamPath(*piece, 1, 2))); };

    Set(*piece, {{1, 0, 5}, {1, 1, 8}});
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    EXPECT_EQ(RecordedWidths(*piece)[4], std::make_pair(8.0f, 5.0f));
    ExpectNear(FirstPointOf(piece->GetSeamLine(twin)), {-108, 80});
    ExpectNear(LastPointOf(piece->GetSeamLine(twin)), {-105, 0});

    // A bevel at the right edge's end (100,80), 4 down the right edge and 6 along the top: the
    // twin's corner is at its start (-100,80), the end of element 3, with 6 along element 3 and 4
    // down the twin.
    piece->SetSeamCorner(right, SCK_BEVEL, 1, 0, 0.0f, 0.0f, 4.0f, 6.0f);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    const CRelationInfo* mirrored = CornerRecord(*piece, 3);
    ASSERT_NE(mirrored, nullptr);
    EXPECT_EQ(mirrored->m_values[0], SCK_BEVEL);
    EXPECT_EQ(mirrored->m_values[1], 0);
    EXPECT_EQ(mirrored->GetFloat(2), 6.0f);
    EXPECT_EQ(mirrored->GetFloat(3), 4.0f);
    ASSERT_EQ(LeafPath(piece->GetSeamLine(right)).size(), 3u); // the seam's bevel is its last member
    expectMirrored();

    // A step at 30 on the right edge and, as the seam-step tool makes it, at 80 - 30 on the twin.
    ASSERT_TRUE(piece->AddSeamStep(right, 20.0f, 10.0f, 30.0f, 0, 0.0f, 0));
    ASSERT_TRUE(piece->AddSeamStep(twin, 10.0f, 20.0f, 50.0f, 0, 0.0f, 1));
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    EXPECT_EQ(SeamRecord(*piece, 4)->GetFloat(3), 50.0f);
    expectMirrored();

    ASSERT_TRUE(piece->FoldSymmetric(axis));
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    ASSERT_EQ(piece->GetEntityCount(CDrawPiece::PART_OUTLINE), 4);
    EXPECT_EQ(SeamRecord(*piece, 1)->GetFloat(3), 30.0f);
    const std::vector<FloatPoint> stepped = LeafPath(piece->GetSeamLine(right));
    ASSERT_GE(stepped.size(), 4u);
    ExpectPath({stepped.begin(), stepped.begin() + 4}, {{120, 0}, {120, 30}, {110, 30}, {110, 80}});
    ASSERT_NE(CornerRecord(*piece, 1), nullptr);
    EXPECT_EQ(CornerRecord(*piece, 1)->m_values[0], SCK_BEVEL);
}

// Every corner kind set at the right edge's end of a piece unfolded by the symmetric unfold, picked
// from either side, gives the left half the mirror image of the right half's seam.
TEST(DrawPieceSeamSettersTest, EveryCornerKindIsMirroredOnTheUnfoldedHalf)
{
    for (int kind : {SCK_EXTENDED, SCK_REVERSED, SCK_RIGHT_ANGLE, SCK_ANGLE, SCK_ROUND, SCK_BEVEL}) {
        for (int side : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", side " << side);
            auto piece = MakePolygonPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}}, 10.0f);
            CDrawObj* axis = piece->GetOutlineElement(3);
            axis->m_nRole = PER_SYMMETRY_AXIS;
            piece->m_dwFlags = 0x2;
            ASSERT_EQ(piece->UnfoldSymmetric(axis), piece.get());
            Set(*piece, {{1, 0, 5}, {1, 1, 8}, {2, 0, 12}});
            piece->SetSeamCorner(piece->GetOutlineElement(side != 0 ? 1 : 2), kind, side, 0, 1.2f, 6.0f, 4.0f, 6.0f);
            EXPECT_EQ(CheckPieceInvariants(*piece), "");
            const std::vector<FloatPoint> right = SeamPath(*piece, 1, 2);
            EXPECT_EQ(right.size(), kind == SCK_EXTENDED ? 3u : 4u); // the corner is shaped
            ExpectPath(SeamPath(*piece, 3, 4), Mirrored(right));
        }
    }
}
