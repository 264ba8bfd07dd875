// Unfolding a symmetric half about its axis, folding it back and cancelling the symmetry.
#include "CommonTestSupport.h"
#include "curves/DrawCurve.h"
#include "marks/DrawAngleDimension.h"
#include "marks/DrawButtons.h"
#include "marks/DrawTopstitch.h"
#include "marks/DrawWavePleat.h"
#include "pieces/DrawPleat.h"

#include "PieceTestSupport.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace piece_test;

namespace {

// ---- Writing a piece out so that two pieces can be compared --------------------------------

std::string Num(float v)
{
    float r = std::round(v * 100.0f) / 100.0f;
    if (r == 0.0f)
        r = 0.0f; // no negative zero
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(r));
    return buf;
}

// An entity: its type word (without the member bit), role, points and members.
std::string Describe(const CDrawObj* e)
{
    if (!e)
        return "null";
    std::string s = std::to_string(e->m_dwType & ~static_cast<uint32_t>(DOT_PIECE)) + "/" + std::to_string(e->m_nRole);
    for (int k = 0; k < e->GetPointCount(); ++k)
        s += " " + Num(e->GetPointX(k)) + "," + Num(e->GetPointY(k));
    if (const auto* group = dynamic_cast<const CDrawComposite*>(e)) {
        s += " [";
        for (const CDrawObj* child : group->GetChildren())
            s += Describe(child) + ";";
        s += "]";
    }
    return s;
}

std::string Sorted(std::vector<std::string> items)
{
    std::sort(items.begin(), items.end());
    std::string s;
    for (const std::string& i : items)
        s += i + "\n";
    return s;
}

std::string Members(const std::vector<CDrawObj*>& children)
{
    std::vector<std::string> items;
    for (const CDrawObj* e : children)
        if (e)
            items.push_back(Describe(e));
    return Sorted(items);
}

// The outline in order, every other part and the relation rows as sets (the passes may put seam
// lines and rows in another order), the reference point, the grain line and the flags.
struct Picture {
    std::string outline, seams, inner, features, marks, rows, rest;
};

Picture Snapshot(const CDrawPiece& piece)
{
    Picture p;
    for (const CDrawObj* e : piece.m_pOutline->GetChildren())
        p.outline += Describe(e) + "\n";
    if (piece.m_pSeamOutline)
        p.seams = Members(piece.m_pSeamOutline->GetChildren());
    if (piece.m_pInner)
        p.inner = Members(piece.m_pInner->m_children);
    if (piece.m_pFeatures)
        p.features = Members(piece.m_pFeatures->m_children);
    if (piece.m_pMarks)
        p.marks = Members(piece.m_pMarks->m_children);
    std::vector<std::string> rows;
    for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_RELATIONS); ++i) {
        CDrawObj *a = nullptr, *b = nullptr;
        int type = 0;
        CRelationInfo* info = nullptr;
        piece.m_pRelations->GetAt(i, &a, &b, &type, &info);
        std::string ends[2] = {Describe(a), Describe(b)};
        std::sort(ends, ends + 2);
        std::string row = std::to_string(type) + " | " + ends[0] + " | " + ends[1];
        if (info)
            for (int32_t v : info->m_values)
                row += " " + std::to_string(v);
        rows.push_back(row);
    }
    p.rows = Sorted(rows);
    p.rest = Describe(&piece.m_ptReference) + " grain " + Describe(piece.m_pGrainLine) + " flags " +
             std::to_string(piece.m_dwFlags);
    return p;
}

void ExpectSamePicture(const Picture& a, const Picture& b)
{
    EXPECT_EQ(a.outline, b.outline);
    EXPECT_EQ(a.seams, b.seams);
    EXPECT_EQ(a.inner, b.inner);
    EXPECT_EQ(a.features, b.features);
    EXPECT_EQ(a.marks, b.marks);
    EXPECT_EQ(a.rows, b.rows);
    EXPECT_EQ(a.rest, b.rest);
}

// ---- The half pieces --------------------------------------------------------------------------

// An unfolded piece survives the passes, and folding it (and running the passes again) gives the
// half it came from: the picture taken before the unfold.
void ExpectPassesThenFoldBack(CDrawPiece& piece, const Picture& before)
{
    RunPasses(piece);
    EXPECT_EQ(CheckPieceInvariants(piece), "");
    ASSERT_TRUE(piece.FoldSymmetric(nullptr));
    EXPECT_EQ(CheckPieceInvariants(piece), "");
    RunPasses(piece);
    ExpectSamePicture(Snapshot(piece), before);
}

// Gives every outline element a seam line with the record (plain 10 wide unless given).
void AddSeamLinesStepped(CDrawPiece& piece, CDrawObj* stepped = nullptr, std::unique_ptr<CRelationInfo> step = nullptr)
{
    piece.m_pSeamOutline = new CDrawComposite;
    for (CDrawObj* e : piece.m_pOutline->GetChildren()) {
        if (e->m_nRole == PER_SYMMETRY_AXIS)
            continue;
        CDrawObj* seam = CloneObject(e);
        piece.m_pSeamOutline->AddChild(seam);
        piece.AddEntityRelation(e, seam, PRT_SEAM_LINE,
                                e == stepped ? std::move(step) : CDrawPiece::NewSeamLineRecord(SLK_PLAIN, 10.0f, 10.0f));
    }
}

// A closed outline of the elements, the axis among them with role 7, the piece folded.
CDrawPiece* MakeHalf(const std::vector<CDrawObj*>& elements, CDrawObj* axis)
{
    auto* piece = new CDrawPiece;
    piece->m_pOutline = new CDrawFill;
    for (CDrawObj* e : elements)
        piece->m_pOutline->CDrawComposite::AddChild(e);
    piece->m_pOutline->m_dwState |= DOS_VALID;
    piece->m_dwState |= DOS_VALID;
    axis->m_nRole = PER_SYMMETRY_AXIS;
    piece->m_dwFlags = 0x2;
    piece->m_pRelations = new CEntityRelationTable;
    piece->MarkMembers();
    return piece;
}

// A chain of the straight lines through the points.
CDrawPoly* NewChain(std::initializer_list<FloatPoint> points)
{
    auto* chain = new CDrawPoly;
    const FloatPoint* prev = nullptr;
    for (const FloatPoint& p : points) {
        if (prev)
            chain->CDrawComposite::AddChild(new CDrawLine(prev->x, prev->y, p.x, p.y));
        prev = &p;
    }
    return chain;
}

// The half of a bodice, the axis the left edge x = 0:
//   bottom: chain (0,0)-(40,0), dart legs (40,0)-(50,30)-(60,0), (60,0)-(100,0)
//   right (100,0)-(100,80), top (100,80)-(0,80), axis (0,80)-(0,0)
// Inner: a line square to the axis ending on it, a slanted one, a point. Seam lines 10 wide, the
// top a square seam step at 30 (10 then 15), a reversed corner at the right edge's end. Marks: a
// dimension of the top's width, notch groups on the right edge and on the axis. A grain line.
struct Half {
    std::unique_ptr<CDrawPiece> piece;
    CDrawPoly* bottom;
    CDrawPoly* legs;
    CDrawLine* right;
    CDrawLine* top;
    CDrawLine* axis;
    CDrawDart* dart;
    CDrawLine* square;
    CDrawLine* slanted;
    CDrawDimension* width;
    CDrawNotches* notches;
};

Half MakeBodice()
{
    Half h{};
    h.bottom = new CDrawPoly;
    h.bottom->CDrawComposite::AddChild(new CDrawLine(0, 0, 40, 0));
    h.legs = NewChain({{40, 0}, {50, 30}, {60, 0}});
    h.legs->m_dwType |= DOT_CHAINMEMBER;
    h.bottom->CDrawComposite::AddChild(h.legs);
    h.bottom->CDrawComposite::AddChild(new CDrawLine(60, 0, 100, 0));
    h.right = new CDrawLine(100, 0, 100, 80);
    h.top = new CDrawLine(100, 80, 0, 80);
    h.axis = new CDrawLine(0, 80, 0, 0);
    h.piece.reset(MakeHalf({h.bottom, h.right, h.top, h.axis}, h.axis));
    CDrawPiece& piece = *h.piece;

    h.dart = new CDrawDart;
    piece.AddFeatureRecord(h.dart, 0);
    piece.AddEntityRelation(h.bottom, h.dart, PRT_DART_EDGE);
    piece.AddEntityRelation(h.dart, h.legs, PRT_DART_SIDE);

    h.square = new CDrawLine(40, 50, 0, 50);
    h.slanted = new CDrawLine(40, 60, 0, 53);
    piece.AddInnerEntity(h.square, PER_INNER);
    piece.AddInnerEntity(h.slanted, PER_INNER);
    piece.AddInnerEntity(new CDrawPoint(30, 70), PER_INNER);

    auto step = CDrawPiece::NewSeamLineRecord(SLK_STEP | SLK_STEP_PERPENDICULAR, 10.0f, 15.0f);
    step->SetFloat(3, 30.0f);
    AddSeamLinesStepped(piece, h.top, std::move(step));
    piece.AddEntityRelation(nullptr, h.right, PRT_SEAM_CORNER, CDrawPiece::NewSeamCornerRecord(SCK_REVERSED, 1, 0, 0));

    piece.m_pMarks = new CDrawBlock;
    h.width = new CDrawDimension(h.top, 20.0f, 60.0f, 5.0f);
    h.width->m_nKind = DIM_WIDTH;
    h.width->Update(nullptr, -1.0f, -1.0f, 0.0f);
    piece.AddMark(h.width);
    h.notches = new CDrawNotches;
    h.notches->m_fWidth = 3.0f;
    h.notches->m_fDepth = 5.0f;
    h.notches->m_afSpacing[0] = 20.0f;
    h.notches->m_pPiece = &piece;
    h.notches->BuildMarks(h.right, piece.GetSeamLine(h.right));
    piece.AddMark(h.notches);
    auto* onAxis = new CDrawNotches;
    onAxis->m_afSpacing[0] = 30.0f;
    onAxis->m_pPiece = &piece;
    onAxis->BuildMarks(h.axis, nullptr);
    piece.AddMark(onAxis);

    piece.SetGrainLine(new CDrawGrainLine(50, 10, 50, 70));
    piece.MarkMembers();
    piece.CenterReferencePoint();
    RunPasses(piece);
    return h;
}

int CountRows(const CDrawPiece& piece, int code)
{
    int n = 0;
    for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_RELATIONS); ++i) {
        int type = 0;
        piece.m_pRelations->GetAt(i, nullptr, nullptr, &type, nullptr);
        n += type == code;
    }
    return n;
}

} // namespace

TEST(DrawPieceSymmetryTest, UnfoldMirrorsTheHalfAndFoldGivesItBack)
{
    Half h = MakeBodice();
    CDrawPiece& piece = *h.piece;
    ASSERT_EQ(CheckPieceInvariants(piece), "");
    const Picture before = Snapshot(piece);

    ASSERT_EQ(piece.UnfoldSymmetric(nullptr), &piece);
    EXPECT_EQ(CheckPieceInvariants(piece), "");
    EXPECT_EQ(piece.m_dwFlags, 0x3u);

    // The outline runs on from the top over the mirror images, each tied to its source.
    const std::vector<FloatPoint> corners = {{0, 0}, {100, 0}, {100, 80}, {0, 80}, {-100, 80}, {-100, 0}};
    ASSERT_EQ(piece.GetEntityCount(CDrawPiece::PART_OUTLINE), 6);
    for (int i = 0; i < 6; ++i) {
        CDrawObj* e = piece.GetOutlineElement(i);
        EXPECT_LT(Dist(First(e), corners[static_cast<size_t>(i)]), 0.01f) << i;
        EXPECT_EQ((e->m_dwType & DOT_MIRRORED) != 0, i >= 3) << i;
    }
    CDrawObj* twinTop = piece.GetOutlineElement(3);
    CDrawObj* twinRight = piece.GetOutlineElement(4);
    CDrawObj* twinBottom = piece.GetOutlineElement(5);
    EXPECT_EQ(piece.GetMirrorTwin(h.top), twinTop);
    EXPECT_EQ(piece.GetMirrorTwin(h.right), twinRight);
    EXPECT_EQ(piece.GetMirrorTwin(h.bottom), twinBottom);
    EXPECT_TRUE(piece.IsInnerEntity(h.axis));
    EXPECT_EQ(piece.GetSymmetryAxis(), h.axis);
    EXPECT_EQ(piece.GetSeamLine(h.axis), nullptr);
    EXPECT_LT(std::fabs(piece.GetReferencePoint().GetPointX(0)), 40.0f);

    // The dart: a twin record on the twin legs, the member of the mirrored chain.
    CDrawObj* twinLegs = piece.GetMirrorTwin(h.legs);
    ASSERT_NE(twinLegs, nullptr);
    EXPECT_EQ(dynamic_cast<CDrawComposite*>(twinBottom)->FindChild(twinLegs), 1);
    auto* twinDart = piece.GetMirrorTwin(h.dart);
    ASSERT_NE(twinDart, nullptr);
    EXPECT_EQ(piece.GetDartEdgePartner(twinDart), twinBottom);
    EXPECT_EQ(piece.GetDartSidePartner(twinDart), twinLegs);

    // The square line runs on over the axis; the slanted one gets an image.
    EXPECT_LT(Dist(First(h.square), {40, 50}), 0.01f);
    EXPECT_LT(Dist(Last(h.square), {-40, 50}), 0.01f);
    EXPECT_EQ(piece.GetMirrorTwin(h.square), nullptr);
    CDrawObj* slantedImage = piece.GetMirrorTwin(h.slanted);
    ASSERT_NE(slantedImage, nullptr);
    EXPECT_LT(Dist(First(slantedImage), {-40, 60}), 0.01f);

    // The step at 30 along the 100 long top, 10 then 15, is at 70 along its twin, 15 then 10.
    const int stepRow = piece.FindRelation(twinTop, PRT_SEAM_LINE);
    ASSERT_GE(stepRow, 0);
    CRelationInfo* step = nullptr;
    piece.m_pRelations->GetAt(stepRow, nullptr, nullptr, nullptr, &step);
    ASSERT_NE(step, nullptr);
    EXPECT_FLOAT_EQ(step->GetFloat(1), 15.0f);
    EXPECT_FLOAT_EQ(step->GetFloat(2), 10.0f);
    EXPECT_FLOAT_EQ(step->GetFloat(3), 70.0f);
    // The corner at the right edge's end is at the end of the twin top, turned round.
    const int cornerRow = piece.FindRelation(twinTop, PRT_SEAM_CORNER);
    ASSERT_GE(cornerRow, 0);
    CRelationInfo* corner = nullptr;
    piece.m_pRelations->GetAt(cornerRow, nullptr, nullptr, nullptr, &corner);
    EXPECT_EQ(corner->m_values[0], SCK_REVERSED);
    EXPECT_EQ(corner->m_values[1], 0);

    // The marks on the top and the right edge have twins on their twins.
    auto* twinWidth = dynamic_cast<CDrawDimension*>(piece.GetMirrorTwin(h.width));
    ASSERT_NE(twinWidth, nullptr);
    EXPECT_EQ(twinWidth->m_pElement, twinTop);
    EXPECT_EQ(piece.GetRelationPartner(twinWidth, PRT_DIMENSION + int{DIM_WIDTH}), twinTop);
    auto* twinNotches = dynamic_cast<CDrawNotches*>(piece.GetMirrorTwin(h.notches));
    ASSERT_NE(twinNotches, nullptr);
    EXPECT_EQ(piece.m_pMarks->GetChild(0), twinNotches);
    EXPECT_EQ(CountRows(piece, PRT_NOTCH), 3);
    EXPECT_EQ(twinNotches->m_pCutEdge, piece.GetSeamLine(twinRight));

    // The passes of the edit that shows it keep it whole, with the seam lines mirrored.
    RunPasses(piece);
    EXPECT_EQ(CheckPieceInvariants(piece), "");
    const CDrawObj* seamRight = piece.GetSeamLine(h.right);
    const CDrawObj* seamTwinRight = piece.GetSeamLine(twinRight);
    ASSERT_TRUE(seamRight && seamTwinRight);
    EXPECT_LT(Dist(First(seamTwinRight), {-Last(seamRight).x, Last(seamRight).y}), 0.01f);

    ASSERT_TRUE(piece.FoldSymmetric(nullptr));
    EXPECT_EQ(CheckPieceInvariants(piece), "");
    RunPasses(piece);
    EXPECT_EQ(CountRows(piece, PRT_MIRROR_TWIN), 0);
    EXPECT_EQ(piece.GetOutlineElement(3), h.axis);
    ExpectSamePicture(Snapshot(piece), before);
}

namespace {

// The square half (0,0)-(100,0)-(100,100)-(0,100), its left edge (0,100)-(0,0) the axis. The
// right edge and the axis may be given (chains with pleat or dart members).
struct Square {
    std::unique_ptr<CDrawPiece> piece;
    CDrawObj* right;
    CDrawObj* axis;
};

Square MakeSquareHalf(CDrawObj* right = nullptr, CDrawObj* axis = nullptr)
{
    Square s;
    s.right = right ? right : new CDrawLine(100, 0, 100, 100);
    s.axis = axis ? axis : new CDrawLine(0, 100, 0, 0);
    s.piece.reset(MakeHalf({new CDrawLine(0, 0, 100, 0), s.right, new CDrawLine(100, 100, 0, 100), s.axis}, s.axis));
    s.piece->CenterReferencePoint();
    return s;
}

// The square half with a dart on its axis: the axis chain holds the legs (0,60)-(30,50)-(0,40).
struct DartOnAxis {
    Square s;
    CDrawPoly* legs;
    CDrawDart* dart;
};

DartOnAxis MakeDartOnAxis()
{
    DartOnAxis d;
    auto* axis = new CDrawPoly;
    axis->CDrawComposite::AddChild(new CDrawLine(0, 100, 0, 60));
    d.legs = NewChain({{0, 60}, {30, 50}, {0, 40}});
    d.legs->m_dwType |= DOT_CHAINMEMBER;
    axis->CDrawComposite::AddChild(d.legs);
    axis->CDrawComposite::AddChild(new CDrawLine(0, 40, 0, 0));
    d.s = MakeSquareHalf(nullptr, axis);
    d.dart = new CDrawDart;
    d.dart->m_bCapped = 0;
    d.s.piece->AddFeatureRecord(d.dart, 0);
    d.s.piece->AddEntityRelation(axis, d.dart, PRT_DART_EDGE);
    d.s.piece->AddEntityRelation(d.dart, d.legs, PRT_DART_SIDE);
    return d;
}

} // namespace

TEST(DrawPieceSymmetryTest, ARefusedUnfoldChangesNothing)
{
    struct Case {
        const char* name;
        // Makes the piece and answers the axis argument.
        std::function<CDrawObj*(Square&)> setUp;
    };
    const std::vector<Case> cases = {
        {"no axis",
         [](Square& s) {
             s.axis->m_nRole = 0;
             return nullptr;
         }},
        {"an axis that is no outline element",
         [](Square& s) {
             s.axis->m_nRole = 0;
             auto* inner = new CDrawLine(0, 100, 0, 0);
             s.piece->AddInnerEntity(inner, PER_INNER);
             return inner;
         }},
        {"already unfolded",
         [](Square& s) {
             s.piece->UnfoldSymmetric(nullptr);
             return nullptr;
         }},
        {"a dart edge bent off the axis line",
         [](Square& s) {
             auto* bent = NewChain({{0, 100}, {5, 50}, {0, 0}});
             s.piece->ReplaceEntity(s.axis, bent, false);
             delete s.axis;
             auto* dart = new CDrawDart;
             s.piece->AddFeatureRecord(dart, 0);
             s.piece->AddEntityRelation(bent, dart, PRT_DART_EDGE);
             s.piece->MarkMembers();
             return nullptr;
         }},
        {"a pleat line not square to the axis",
         [](Square& s) {
             auto* pleat = new CDrawPleat;
             pleat->m_bClosed = 1;
             auto* fold = new CDrawLine(0, 50, 100, 60);
             s.piece->AddInnerEntity(fold, 0);
             s.piece->AddFeatureRecord(pleat, 0);
             s.piece->AddEntityRelation(pleat, s.axis, PRT_PLEAT_SIDE1);
             s.piece->AddEntityRelation(pleat, s.right, PRT_PLEAT_SIDE2);
             s.piece->AddEntityRelation(pleat, fold, PRT_PLEAT_FOLD);
             return nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Square s = MakeSquareHalf();
        AddSeamLinesStepped(*s.piece);
        RunPasses(*s.piece);
        CDrawObj* axis = c.setUp(s);
        const std::vector<uint8_t> before = Record(*s.piece);
        EXPECT_EQ(s.piece->UnfoldSymmetric(axis), nullptr);
        EXPECT_EQ(Record(*s.piece), before);
        EXPECT_EQ(CheckPieceInvariants(*s.piece), "");
    }
}

TEST(DrawPieceSymmetryTest, AnUnfoldByTheArgumentMarksItAsTheAxis)
{
    Square s = MakeSquareHalf();
    s.axis->m_nRole = 0;
    s.piece->m_dwFlags = 0;
    ASSERT_EQ(s.piece->UnfoldSymmetric(s.axis), s.piece.get());
    EXPECT_EQ(s.axis->m_nRole, PER_SYMMETRY_AXIS);
    EXPECT_TRUE(s.piece->IsInnerEntity(s.axis));
    EXPECT_EQ(s.piece->m_dwFlags, 0x3u);
    EXPECT_EQ(CheckPieceInvariants(*s.piece), "");
}

TEST(DrawPieceSymmetryTest, ADartOnTheAxisBecomesOneDartAndComesBackOnFolding)
{
    DartOnAxis d = MakeDartOnAxis();
    CDrawPiece& piece = *d.s.piece;
    CDrawPoly* legs = d.legs;
    CDrawDart* dart = d.dart;
    const Picture before = Snapshot(piece);

    ASSERT_EQ(piece.UnfoldSymmetric(nullptr), &piece);
    EXPECT_EQ(CheckPieceInvariants(piece), "");
    // One record for the whole dart: its side the mirrored legs, its cap relation the legs.
    auto* whole = dynamic_cast<CDrawDart*>(piece.GetMirrorTwin(dart));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->m_dwReserved1, 1u);
    EXPECT_EQ(piece.GetDartCapPartner(whole), legs);
    CDrawObj* mirroredLegs = piece.GetDartSidePartner(whole);
    ASSERT_NE(mirroredLegs, nullptr);
    EXPECT_EQ(mirroredLegs->m_dwType & (DOT_MIRRORED | DOT_DART), static_cast<uint32_t>(DOT_MIRRORED));
    EXPECT_TRUE(piece.IsInnerEntity(mirroredLegs));
    EXPECT_LT(Dist(First(mirroredLegs), {0, 60}), 0.01f);
    EXPECT_LT(Dist(PointOf(mirroredLegs, 1), {-30, 50}), 0.01f);
    // The half's record stays tied to its legs, so that folding gives it back.
    EXPECT_EQ(piece.GetDartSidePartner(dart), legs);

    ASSERT_TRUE(piece.FoldSymmetric(nullptr));
    EXPECT_EQ(CheckPieceInvariants(piece), "");
    ExpectSamePicture(Snapshot(piece), before);
}

TEST(DrawPieceSymmetryTest, APleatWithASideOnTheAxisBecomesOnePleatAndIsCutBackOnFolding)
{
    struct Case {
        const char* name;
        bool closed;
        bool axisIsSide1; // else the axis is side 2 and the right edge side 1
    };
    const std::vector<Case> cases = {{"open, side 1 on the axis", false, true},
                                     {"closed, side 1 on the axis", true, true},
                                     {"open, side 2 on the axis", false, false},
                                     {"closed, side 2 on the axis", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool closed = c.closed;
        // The axis and the right edge hold the pleat's top segments between y = 50 and 70.
        CDrawPoly* axis = NewChain({{0, 100}, {0, 70}, {0, 50}, {0, 0}});
        CDrawPoly* right = NewChain({{100, 0}, {100, 50}, {100, 70}, {100, 100}});
        CDrawObj* topOnAxis = axis->GetChild(1);
        CDrawObj* topOnRight = right->GetChild(1);
        topOnAxis->m_dwType |= DOT_CHAINMEMBER;
        topOnRight->m_dwType |= DOT_CHAINMEMBER;
        Square s = MakeSquareHalf(right, axis);
        CDrawPiece& piece = *s.piece;
        // The pleat's lines run from side 1 to side 2.
        CDrawObj* side1 = c.axisIsSide1 ? static_cast<CDrawObj*>(axis) : right;
        CDrawObj* side2 = c.axisIsSide1 ? static_cast<CDrawObj*>(right) : axis;
        CDrawObj* top1 = c.axisIsSide1 ? topOnAxis : topOnRight;
        CDrawObj* top2 = c.axisIsSide1 ? topOnRight : topOnAxis;
        const float from = c.axisIsSide1 ? 0.0f : 100.0f, to = 100.0f - from;
        auto* pleat = new CDrawPleat;
        pleat->m_nKind = PLEAT_KNIFE + (1 << PLEAT_COUNT_SHIFT);
        pleat->m_bClosed = closed ? 1 : 0;
        pleat->m_fUpperAmount = 20.0f;
        piece.AddFeatureRecord(pleat, 0);
        piece.AddEntityRelation(pleat, side1, PRT_PLEAT_SIDE1);
        piece.AddEntityRelation(pleat, side2, PRT_PLEAT_SIDE2);
        // The marks as folding lays them: 45 degrees across the middle of the lines' half.
        CDrawLine* mark = !closed ? new CDrawLine(57.0711f, 52.9289f, 42.9289f, 67.0711f)
                          : c.axisIsSide1 ? new CDrawLine(67.6777f, 77.6777f, 32.3223f, 42.3223f)
                                          : new CDrawLine(32.3223f, 42.3223f, 67.6777f, 77.6777f);
        if (closed) {
            auto* fold = new CDrawLine(from, 60, to, 60);
            piece.AddInnerEntity(fold, 0);
            piece.AddEntityRelation(pleat, fold, PRT_PLEAT_FOLD);
        } else {
            auto* lines = new CDrawComposite;
            lines->AddChild(new CDrawLine(from, 50, to, 50));
            lines->AddChild(new CDrawLine(from, 70, to, 70));
            piece.AddInnerEntity(lines, 0);
            piece.AddEntityRelation(pleat, lines, PRT_PLEAT_LINES);
            piece.AddEntityRelation(pleat, top1, PRT_PLEAT_SEGMENT1);
            piece.AddEntityRelation(pleat, top2, PRT_PLEAT_SEGMENT2);
        }
        piece.AddInnerEntity(mark, PER_PLEAT_MARK);
        piece.AddEntityRelation(pleat, mark, PRT_PLEAT_MARK);
        const Picture before = Snapshot(piece);

        ASSERT_EQ(piece.UnfoldSymmetric(nullptr), &piece);
        EXPECT_EQ(CheckPieceInvariants(piece), "");
        // One pleat from the right edge to its twin; its lines span the whole piece and its mark
        // stands on the axis.
        ASSERT_EQ(piece.GetEntityCount(CDrawPiece::PART_FEATURES), 1);
        CDrawObj* whole = piece.GetFeatureRecord(0);
        CDrawObj* twinRight = piece.GetMirrorTwin(right);
        EXPECT_EQ(c.axisIsSide1 ? piece.GetPleatPartner7(whole) : piece.GetPleatPartner6(whole), right);
        EXPECT_EQ(c.axisIsSide1 ? piece.GetPleatPartner6(whole) : piece.GetPleatPartner7(whole), twinRight);
        const CDrawObj* newMark = piece.GetPleatPartner13(whole);
        ASSERT_NE(newMark, nullptr);
        EXPECT_EQ(newMark->m_nRole, PER_PLEAT_MARK);
        EXPECT_FALSE(piece.IsInnerEntity(mark));
        // Side 1 is the mirror image's side when the axis was side 1.
        const FloatPoint start{c.axisIsSide1 ? -100.0f : 100.0f, 0}, end{-start.x, 0};
        if (closed) {
            const CDrawObj* fold = piece.GetPleatPartner9(whole);
            EXPECT_LT(Dist(First(fold), {start.x, 60}), 0.01f);
            EXPECT_LT(Dist(Last(fold), {end.x, 60}), 0.01f);
            EXPECT_NEAR(Dist(First(newMark), Last(newMark)), 50.0f, 0.01f);
            EXPECT_NEAR((First(newMark).x + Last(newMark).x) * 0.5f, 0.0f, 0.01f);
        } else {
            const auto* lines = dynamic_cast<const CDrawComposite*>(piece.GetPleatPartner10(whole));
            ASSERT_TRUE(lines && lines->GetChildCount() == 2);
            EXPECT_LT(Dist(First(lines->GetChild(1)), {start.x, 70}), 0.01f);
            EXPECT_LT(Dist(Last(lines->GetChild(1)), {end.x, 70}), 0.01f);
            const int own = c.axisIsSide1 ? PRT_PLEAT_SEGMENT2 : PRT_PLEAT_SEGMENT1;
            const int other = c.axisIsSide1 ? PRT_PLEAT_SEGMENT1 : PRT_PLEAT_SEGMENT2;
            EXPECT_EQ(piece.GetRelationPartner(whole, own), topOnRight);
            EXPECT_EQ(piece.GetRelationPartner(whole, other), piece.GetMirrorTwin(topOnRight));
        }
        // Only the pleat's own lines, the axis and the new mark are left inside.
        EXPECT_EQ(piece.GetEntityCount(CDrawPiece::PART_INNER), 3);

        ASSERT_TRUE(piece.FoldSymmetric(nullptr));
        EXPECT_EQ(CheckPieceInvariants(piece), "");
        ExpectSamePicture(Snapshot(piece), before);
    }
}

TEST(DrawPieceSymmetryTest, FoldingKeepsTheSourceMemberOfAChainHoldingMirrorImages)
{
    struct Case {
        const char* name;
        std::vector<bool> mirrored; // the chain's members, from (0,10) on in steps of 10
        std::string left;           // what stands in the chain's place afterwards (type word 6 a
                                    // line, 194 a chain)
    };
    const std::vector<Case> cases = {
        {"image second", {false, true}, "6/5 10.00,10.00 20.00,10.00"},
        {"image first", {true, false}, "6/5 20.00,10.00 30.00,10.00"},
        // No member 1 - i: the images leave, the rest stays a chain.
        {"image third", {false, false, true}, "194/5 10.00,10.00 20.00,10.00 30.00,10.00 [6/0 10.00,10.00 "
                                                "20.00,10.00;6/0 20.00,10.00 30.00,10.00;]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Square s = MakeSquareHalf();
        CDrawPiece& piece = *s.piece;
        ASSERT_TRUE(piece.UnfoldSymmetric(nullptr));
        auto* chain = new CDrawPoly;
        for (size_t i = 0; i < c.mirrored.size(); ++i) {
            const float x = 10.0f * static_cast<float>(i + 1);
            auto* line = new CDrawLine(x, 10, x + 10.0f, 10);
            if (c.mirrored[i])
                line->m_dwType |= DOT_MIRRORED;
            chain->CDrawComposite::AddChild(line);
        }
        piece.AddInnerEntity(chain, PER_INNER);
        ASSERT_TRUE(piece.FoldSymmetric(nullptr));
        EXPECT_EQ(CheckPieceInvariants(piece), "");
        std::string found;
        for (const CDrawObj* e : piece.m_pInner->m_children)
            if (e && e->m_nRole == PER_INNER)
                found = Describe(e);
        EXPECT_EQ(found, c.left);
    }
}

TEST(DrawPieceSymmetryTest, CancellingAnUnfoldedPieceKeepsBothHalvesAsOrdinaryMembers)
{
    Half h = MakeBodice();
    CDrawPiece& piece = *h.piece;
    ASSERT_TRUE(piece.UnfoldSymmetric(nullptr));
    const int twins = CountRows(piece, PRT_MIRROR_TWIN);
    const int outline = piece.GetEntityCount(CDrawPiece::PART_OUTLINE);
    ASSERT_TRUE(piece.CancelSymmetry(nullptr));
    EXPECT_EQ(CheckPieceInvariants(piece), "");
    EXPECT_EQ(piece.m_dwFlags, 0u);
    EXPECT_EQ(h.axis->m_nRole, 0);
    EXPECT_EQ(piece.GetSymmetryAxis(), nullptr);
    EXPECT_EQ(CountRows(piece, PRT_MIRROR_TWIN), twins);
    EXPECT_EQ(piece.GetEntityCount(CDrawPiece::PART_OUTLINE), outline);
    for (int k = 0; piece.GetEntity(k); ++k)
        EXPECT_FALSE(piece.GetEntity(k)->m_dwType & DOT_MIRRORED) << k;

    // Neither folded nor unfolded any more: every symmetry operation is refused.
    const std::vector<uint8_t> before = Record(piece);
    EXPECT_FALSE(piece.FoldSymmetric(h.axis));
    EXPECT_FALSE(piece.CancelSymmetry(h.axis));
    EXPECT_FALSE(piece.CancelUnfoldedSymmetry(h.axis));
    EXPECT_FALSE(piece.CancelFoldedSymmetry(h.axis));
    EXPECT_EQ(Record(piece), before);
}

TEST(DrawPieceSymmetryTest, AnAngleDimensionsTwinMeasuresTheSameAngle)
{
    struct Case {
        const char* name;
        bool outline; // between the right and top edges, else between two inner lines
        int reverse1, reverse2;
    };
    const std::vector<Case> cases = {{"inner lines", false, 0, 0}, {"outline corner", true, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Square s = MakeSquareHalf();
        CDrawPiece& piece = *s.piece;
        CDrawObj *line1 = s.right, *line2 = piece.GetOutlineElement(2);
        CDrawPoint vertex(100, 100);
        if (!c.outline) {
            line1 = new CDrawLine(20, 20, 60, 20);
            line2 = new CDrawLine(20, 20, 50, 50);
            piece.AddInnerEntity(line1, PER_INNER);
            piece.AddInnerEntity(line2, PER_INNER);
            vertex.SetXY(20, 20);
        }
        piece.m_pMarks = new CDrawBlock;
        auto* angle = new CDrawAngleDimension(line1, line2, &vertex, c.reverse1, c.reverse2);
        ASSERT_TRUE(piece.AddMark(angle));
        ASSERT_EQ(piece.UnfoldSymmetric(nullptr), &piece);
        EXPECT_EQ(CheckPieceInvariants(piece), "");
        auto* twin = dynamic_cast<CDrawAngleDimension*>(piece.GetMirrorTwin(angle));
        ASSERT_NE(twin, nullptr);
        EXPECT_EQ(twin->m_pLine1, piece.GetMirrorTwin(line1));
        EXPECT_EQ(twin->m_pLine2, piece.GetMirrorTwin(line2));
        EXPECT_EQ(twin->m_label.m_strText, angle->m_label.m_strText);
        EXPECT_GE(piece.m_pRelations->FindPair(twin->m_pLine1, twin->m_pLine2, PRT_ANGLE_PAIR), 0);
    }
}

TEST(DrawPieceSymmetryTest, CancellingAFoldedPieceGivesTheAxisASeamAllowance)
{
    Square s = MakeSquareHalf();
    CDrawPiece& piece = *s.piece;
    AddSeamLinesStepped(piece);
    piece.SetGrainLine(new CDrawGrainLine(0, 0, 101, 0));
    piece.MarkMembers();
    RunPasses(piece);

    // Not unfolded: the unfolded piece's cancelling is refused.
    const std::vector<uint8_t> before = Record(piece);
    EXPECT_FALSE(piece.CancelUnfoldedSymmetry(nullptr));
    EXPECT_EQ(Record(piece), before);

    ASSERT_TRUE(piece.CancelSymmetry(nullptr));
    EXPECT_EQ(CheckPieceInvariants(piece), "");
    EXPECT_EQ(piece.m_dwFlags, 0u);
    EXPECT_EQ(s.axis->m_nRole, 0);
    EXPECT_TRUE(piece.IsOutlineElement(s.axis));
    // The grain line keeps its length of 101, centred on the reference point, back in the middle
    // of the outline at (50, 50).
    EXPECT_FLOAT_EQ(piece.m_pGrainLine->GetPointX(0), -0.5f);
    EXPECT_FLOAT_EQ(piece.m_pGrainLine->GetPointY(0), 50.0f);
    EXPECT_FLOAT_EQ(piece.m_pGrainLine->GetPointX(1), 100.5f);
    EXPECT_FLOAT_EQ(piece.m_pGrainLine->GetPointY(1), 50.0f);
    // The former axis: seam width 10 at both ends, extended corners at both of its ends.
    const int row = piece.FindRelation(s.axis, PRT_SEAM_LINE);
    ASSERT_GE(row, 0);
    CRelationInfo* widths = nullptr;
    CDrawObj *a = nullptr, *b = nullptr;
    piece.m_pRelations->GetAt(row, &a, &b, nullptr, &widths);
    ASSERT_NE(widths, nullptr);
    EXPECT_EQ(widths->GetFloat(1), CDrawPiece::kCancelledAxisSeamWidth);
    EXPECT_EQ(widths->GetFloat(2), CDrawPiece::kCancelledAxisSeamWidth);
    const CDrawObj* seam = a == s.axis ? b : a;
    EXPECT_NEAR(seam->GetPointX(0), -10.0f, 0.01f);
    for (CDrawObj* e : {piece.GetOutlineElement(2), s.axis}) {
        const int corner = piece.FindRelation(e, PRT_SEAM_CORNER);
        ASSERT_GE(corner, 0);
        CRelationInfo* record = nullptr;
        piece.m_pRelations->GetAt(corner, nullptr, nullptr, nullptr, &record);
        EXPECT_EQ(record->m_values[0], SCK_EXTENDED);
    }
}

TEST(DrawPieceSymmetryTest, AnUnfoldedPieceReadBackFromItsRecordFoldsTheSame)
{
    Half h = MakeBodice();
    const Picture before = Snapshot(*h.piece);
    ASSERT_TRUE(h.piece->UnfoldSymmetric(nullptr));
    std::unique_ptr<CDrawObj> read = Read(Record(*h.piece));
    auto* piece = dynamic_cast<CDrawPiece*>(read.get());
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->m_nDroppedOnLoad, 0);
    EXPECT_EQ(piece->m_dwFlags, 0x3u);
    RunPasses(*piece);
    ASSERT_TRUE(piece->FoldSymmetric(nullptr));
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    RunPasses(*piece);
    ExpectSamePicture(Snapshot(*piece), before);
}

TEST(DrawPieceSymmetryTest, AnUnfoldedDartOnTheAxisKeepsEveryRowThroughItsRecord)
{
    DartOnAxis d = MakeDartOnAxis();
    CDrawPiece& piece = *d.s.piece;
    const Picture half = Snapshot(piece);
    ASSERT_EQ(piece.UnfoldSymmetric(nullptr), &piece);
    const Picture unfolded = Snapshot(piece);
    const std::vector<uint8_t> bytes = Record(piece);

    std::unique_ptr<CDrawObj> read = Read(bytes);
    auto* back = dynamic_cast<CDrawPiece*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_nDroppedOnLoad, 0);
    EXPECT_EQ(CheckPieceInvariants(*back), "");
    ExpectSamePicture(Snapshot(*back), unfolded);
    EXPECT_EQ(Record(*back), bytes);

    // Cancelled as unfolded, the half's dart keeps the former axis (an inner line now) as its
    // edge, and its record keeps that row too.
    CDrawPiece cancelled(*back);
    ASSERT_TRUE(cancelled.CancelUnfoldedSymmetry(nullptr));
    const Picture plain = Snapshot(cancelled);
    std::unique_ptr<CDrawObj> readCancelled = Read(Record(cancelled));
    auto* cancelledBack = dynamic_cast<CDrawPiece*>(readCancelled.get());
    ASSERT_NE(cancelledBack, nullptr);
    EXPECT_EQ(cancelledBack->m_nDroppedOnLoad, 0);
    EXPECT_EQ(CheckPieceInvariants(*cancelledBack), "");
    ExpectSamePicture(Snapshot(*cancelledBack), plain);

    ASSERT_TRUE(back->FoldSymmetric(nullptr));
    EXPECT_EQ(CheckPieceInvariants(*back), "");
    ExpectSamePicture(Snapshot(*back), half);
}

TEST(DrawPieceSymmetryTest, FoldingCutsBackOnlyTheLinesRunOnOverTheAxis)
{
    Square s = MakeSquareHalf();
    CDrawPiece& piece = *s.piece;
    // Square to the axis and ending on it: run on over it, then cut back to its half.
    auto* runOn = new CDrawLine(40, 50, 0, 50);
    // Out over the right edge, and slanted across the axis: never run on, so never cut.
    auto* overTheEdge = new CDrawLine(90, 30, 110, 30);
    auto* slanted = new CDrawLine(-10, 70, 10, 80);
    for (CDrawLine* line : {runOn, overTheEdge, slanted})
        piece.AddInnerEntity(line, PER_INNER);
    piece.MarkMembers();
    const Picture before = Snapshot(piece);

    ASSERT_EQ(piece.UnfoldSymmetric(nullptr), &piece);
    EXPECT_LT(Dist(Last(runOn), {-40, 50}), 0.01f);
    ASSERT_TRUE(piece.FoldSymmetric(nullptr));
    EXPECT_EQ(CheckPieceInvariants(piece), "");
    ExpectSamePicture(Snapshot(piece), before);
}

namespace {

// The points of e and its members, sorted; with mirror, each mirrored about the axis x = 0.
std::string PointsOf(const CDrawObj* e, bool mirror)
{
    std::vector<std::string> points;
    std::function<void(const CDrawObj*)> walk = [&](const CDrawObj* o) {
        if (const auto* group = dynamic_cast<const CDrawComposite*>(o)) {
            for (const CDrawObj* child : group->GetChildren())
                walk(child);
        } else if (o) {
            for (int k = 0; k < o->GetPointCount(); ++k)
                points.push_back(Num(mirror ? -o->GetPointX(k) : o->GetPointX(k)) + "," + Num(o->GetPointY(k)));
        }
    };
    walk(e);
    return Sorted(points);
}

// The seam lines of the square half's three edges, and of their twins, as point sets: equal when
// the left half's seam is the mirror image of the right half's.
void ExpectMirroredSeam(const CDrawPiece& piece)
{
    CDrawComposite right, left;
    right.SetOwnsChildren(false);
    left.SetOwnsChildren(false);
    for (int i = 0; i < 3; ++i) {
        CDrawObj* e = piece.GetOutlineElement(i);
        right.CDrawComposite::AddChild(piece.GetSeamLine(e));
        left.CDrawComposite::AddChild(piece.GetSeamLine(piece.GetMirrorTwin(e)));
    }
    EXPECT_EQ(PointsOf(&left, false), PointsOf(&right, true));
}

} // namespace

// The unfold gives every seam corner of the half, of every kind and either side, to the twin
// corner so that the passes build its mirror image (a bevel's cuts change places).
TEST(DrawPieceSymmetryTest, EveryKindOfSeamCornerIsMirroredByTheUnfold)
{
    for (const int kind : {SCK_EXTENDED, SCK_REVERSED, SCK_RIGHT_ANGLE, SCK_ANGLE, SCK_PARALLEL, SCK_ROUND, SCK_BEVEL})
        for (const int side : {0, 1}) {
            SCOPED_TRACE("kind " + std::to_string(kind) + " side " + std::to_string(side));
            Square s = MakeSquareHalf();
            CDrawPiece& piece = *s.piece;
            AddSeamLinesStepped(piece);
            RunPasses(piece);
            piece.SetSeamCorner(s.right, kind, side, 0, 1.2f, 8.0f, 4.0f, 6.0f);
            ASSERT_EQ(piece.UnfoldSymmetric(nullptr), &piece);
            RunPasses(piece);
            EXPECT_EQ(CheckPieceInvariants(piece), "");
            ExpectMirroredSeam(piece);
        }
}

// An angle step's joint leans at its angle to the x axis from the half that keeps its width. The
// twin made by the unfold, and the element itself when the whole piece is mirrored, run the other
// way: the angle is mirrored and the flag turned, so that the passes build the mirror image of the
// stepped seam.
TEST(DrawPieceSymmetryTest, AnAngleStepIsMirroredByTheUnfoldAndByMirroringThePiece)
{
    for (const bool unfold : {true, false})
        for (const int fromEnd : {0, 1}) {
            SCOPED_TRACE(std::string(unfold ? "unfold" : "mirror") + " from end " + std::to_string(fromEnd));
            Square s = MakeSquareHalf();
            CDrawPiece& piece = *s.piece;
            AddSeamLinesStepped(piece);
            RunPasses(piece);
            CDrawObj* top = piece.GetOutlineElement(2);
            ASSERT_TRUE(piece.AddSeamStep(top, 10.0f, 20.0f, 30.0f, 3, 60.0f, fromEnd));
            RunPasses(piece);
            const std::string mirroredSeam = PointsOf(piece.GetSeamLine(top), true);
            if (unfold)
                ASSERT_EQ(piece.UnfoldSymmetric(nullptr), &piece);
            else
                ASSERT_TRUE(piece.MirrorAboutLine(0, -100, 0, 100));
            RunPasses(piece);
            EXPECT_EQ(CheckPieceInvariants(piece), "");
            CDrawObj* image = unfold ? piece.GetMirrorTwin(top) : top;
            ASSERT_NE(image, nullptr);
            CRelationInfo* record = nullptr;
            piece.m_pRelations->GetAt(piece.FindRelation(image, PRT_SEAM_LINE), nullptr, nullptr, nullptr, &record);
            ASSERT_NE(record, nullptr);
            EXPECT_NEAR(record->GetFloat(4), 120.0f, 0.001f);
            EXPECT_EQ(record->m_values[5], 1 - fromEnd);
            EXPECT_EQ(PointsOf(piece.GetSeamLine(image), false), mirroredSeam);
            if (unfold)
                ExpectMirroredSeam(piece);
        }
}

// Pleats made and closed by the pleat operations, across the bottom and top edges: a twin record
// on the twin edges, and folding gives the half back.
TEST(DrawPieceSymmetryTest, AMadePleatIsMirroredAndFoldsBack)
{
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        Square s = MakeSquareHalf();
        CDrawPiece& piece = *s.piece;
        AddSeamLinesStepped(piece);
        auto* line = new CDrawLine(50, 110, 50, -10);
        piece.AddInnerEntity(line, PER_INNER);
        piece.MarkMembers();
        CDrawPleat* pleat = piece.MakePleats(line, 20.0f, 20.0f, 10, nullptr, false);
        ASSERT_NE(pleat, nullptr);
        if (closed) {
            ASSERT_TRUE(piece.ClosePleat(pleat));
        }
        // The fold centres the reference point of the half.
        piece.CenterReferencePoint();
        RunPasses(piece);
        ASSERT_EQ(CheckPieceInvariants(piece), "");
        const Picture before = Snapshot(piece);

        ASSERT_EQ(piece.UnfoldSymmetric(nullptr), &piece);
        EXPECT_EQ(CheckPieceInvariants(piece), "");
        auto* twin = dynamic_cast<CDrawPleat*>(piece.GetMirrorTwin(pleat));
        ASSERT_NE(twin, nullptr);
        EXPECT_EQ(piece.GetPleatPartner6(twin), piece.GetMirrorTwin(piece.GetPleatPartner6(pleat)));
        EXPECT_EQ(piece.GetPleatPartner7(twin), piece.GetMirrorTwin(piece.GetPleatPartner7(pleat)));
        const int code = closed ? PRT_PLEAT_FOLD : PRT_PLEAT_LINES;
        ASSERT_NE(piece.GetRelationPartner(twin, code), nullptr);
        EXPECT_EQ(PointsOf(piece.GetRelationPartner(twin, code), false),
                  PointsOf(piece.GetRelationPartner(pleat, code), true));
        ASSERT_NO_FATAL_FAILURE(ExpectPassesThenFoldBack(piece, before));
    }
}

// The mark kinds not met above: each gets a twin tied to its line's twin (a corner mark to the
// twin of the element after its own), and folding gives the half back.
TEST(DrawPieceSymmetryTest, EveryMarkKindGetsATwinAndFoldsBack)
{
    Square s = MakeSquareHalf();
    CDrawPiece& piece = *s.piece;
    AddSeamLinesStepped(piece);
    RunPasses(piece);
    CDrawObj* bottom = piece.GetOutlineElement(0);
    CDrawObj* top = piece.GetOutlineElement(2);
    piece.SetSeamCorner(s.right, SCK_ROUND, 1, 0, 0.0f, 8.0f, 0.0f, 0.0f);
    piece.SetSeamCorner(bottom, SCK_BEVEL, 1, 0, 0.0f, 0.0f, 4.0f, 6.0f);
    auto* inner = new CDrawLine(20, 20, 20, 80);
    piece.AddInnerEntity(inner, PER_INNER);
    auto* wave = new CDrawWavePleat(top, 20.0f, 60.0f);
    auto* buttonsOnEdge = new CDrawButtons(s.right, 0);
    auto* buttonsInside = new CDrawButtons(inner, 0);
    const float distances[] = {3.0f, 6.0f};
    auto* stitch = new CDrawTopstitch(top, distances, &piece, 2);
    for (CDrawObj* mark : std::initializer_list<CDrawObj*>{wave, buttonsOnEdge, buttonsInside, stitch})
        ASSERT_TRUE(piece.AddMark(mark));
    piece.MarkMembers();
    RunPasses(piece);
    ASSERT_EQ(CheckPieceInvariants(piece), "");
    const CDrawObj* round = piece.GetRelationPartner(s.right, PRT_ROUND_CORNER);
    const CDrawObj* bevel = piece.GetRelationPartner(bottom, PRT_BEVEL_CORNER);
    ASSERT_TRUE(round && bevel);
    const Picture before = Snapshot(piece);

    ASSERT_EQ(piece.UnfoldSymmetric(nullptr), &piece);
    EXPECT_EQ(CheckPieceInvariants(piece), "");
    struct Expected {
        const CDrawObj* mark;
        int code;
        CDrawObj* line; // the source line whose twin carries the copy
    };
    for (const Expected& x : std::initializer_list<Expected>{{wave, PRT_WAVE_PLEAT, top},
                                                              {buttonsOnEdge, PRT_BUTTONS, s.right},
                                                              {buttonsInside, PRT_BUTTONS, inner},
                                                              {stitch, PRT_TOPSTITCH, top},
                                                              {round, PRT_ROUND_CORNER, top},
                                                              {bevel, PRT_BEVEL_CORNER, s.right}}) {
        SCOPED_TRACE(x.code);
        CDrawObj* copy = piece.GetMirrorTwin(x.mark);
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->m_dwType & DOT_MIRRORED);
        EXPECT_EQ(piece.GetRelationPartner(copy, x.code), piece.GetMirrorTwin(x.line));
        EXPECT_NE(piece.GetRelationPartner(x.mark, x.code), nullptr);
    }
    // The corner marks are the mirror images of the source marks.
    EXPECT_EQ(PointsOf(piece.GetMirrorTwin(round), false), PointsOf(round, true));
    EXPECT_EQ(PointsOf(piece.GetMirrorTwin(bevel), false), PointsOf(bevel, true));
    ExpectPassesThenFoldBack(piece, before);
}
