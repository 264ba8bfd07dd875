// The piece's mark pass: adding marks with their relations and twins, the refit pass, deleting the
// marks on a line and picking the grain line or a direction line. Real wave pleats and dimensions
// on the dart piece of PieceTestSupport.h.
#include "Deliverable.h"
#include "lines/DrawComposite.h"
#include "marks/DrawDimension.h"
#include "marks/DrawDirectionLine.h"
#include "marks/DrawText.h"
#include "marks/DrawTopstitch.h"
#include "marks/DrawWavePleat.h"

#include "PieceTestSupport.h"
#include "RecordTestSupport.h"
#include "SeamTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using piece_test::CheckPieceInvariants;
using piece_test::MakeDartPiece;
using piece_test::PieceParts;

namespace {

// A dimension of the kind along the stretch 20 … 60 of element.
CDrawDimension* MakeDimension(CDrawObj* element, int kind)
{
    auto* dim = new CDrawDimension(element, 20.0f, 60.0f, 5.0f);
    dim->m_nKind = kind;
    dim->Update(nullptr, -1.0f, -1.0f, 0.0f);
    return dim;
}

bool HoldsMark(const CDrawPiece& piece, const CDrawObj* mark)
{
    for (const CDrawObj* m : piece.m_pMarks->m_children)
        if (m == mark)
            return true;
    return false;
}

CDrawObj* PartnerOf(const CDrawPiece& piece, const CDrawObj* e, int code)
{
    return piece.GetRelationPartner(e, code);
}

// The right side (100,0)-(100,80) and the left side (0,80)-(0,0) of the dart piece as mirror twins
// about the axis x = 50, the piece shown unfolded.
void Unfold(CDrawPiece* piece, const PieceParts& p)
{
    auto* axis = new CDrawLine(50, -20, 50, 100);
    piece->AddInnerEntity(axis, PER_SYMMETRY_AXIS);
    piece->AddEntityRelation(p.sides[0], p.sides[2], PRT_MIRROR_TWIN);
    p.sides[2]->m_dwType |= DOT_MIRRORED;
    piece->m_dwFlags |= 0x1;
}

} // namespace

TEST(DrawPieceMarksTest, AddingAMarkReplacesTheOlderOneOfTheSameKindOnly)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    CDrawObj* line = p.sides[0];

    auto* wave1 = new CDrawWavePleat(line, 10.0f, 50.0f);
    auto* wave2 = new CDrawWavePleat(line, 20.0f, 70.0f);
    auto* height = MakeDimension(line, DIM_HEIGHT);
    auto* width = MakeDimension(line, DIM_WIDTH);
    ASSERT_TRUE(piece->AddMark(wave1));
    ASSERT_TRUE(piece->AddMark(height));
    ASSERT_TRUE(piece->AddMark(wave2));
    ASSERT_TRUE(piece->AddMark(width));
    EXPECT_EQ(CheckPieceInvariants(*piece), "");

    EXPECT_FALSE(HoldsMark(*piece, wave1)) << "the second wave pleat on the line replaces the first";
    EXPECT_EQ(PartnerOf(*piece, line, PRT_WAVE_PLEAT), wave2);
    EXPECT_EQ(PartnerOf(*piece, line, int(PRT_DIMENSION) + DIM_HEIGHT), height) << "dimensions of other kinds stay";
    EXPECT_EQ(PartnerOf(*piece, line, int(PRT_DIMENSION) + DIM_WIDTH), width);
    // The marks keep the order they came in (the dart piece's own mark first).
    ASSERT_EQ(piece->m_pMarks->GetChildCount(), 4);
    EXPECT_EQ(piece->m_pMarks->GetChild(1), height);
    EXPECT_EQ(piece->m_pMarks->GetChild(2), wave2);
    EXPECT_EQ(piece->m_pMarks->GetChild(3), width);
    EXPECT_FALSE(wave2->m_dwType & DOT_MIRRORED) << "no mirror bit on a piece that is not unfolded";
}

TEST(DrawPieceMarksTest, AddMarkRefusesDimensionKindsWithoutARelationCodeAndAppendsOtherMarks)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    const int rows = piece->GetEntityCount(CDrawPiece::PART_RELATIONS);

    // 22 + 4 would be the mirror-twin code.
    for (int kind : {4, -1, 1000}) {
        std::unique_ptr<CDrawDimension> dim(MakeDimension(p.sides[0], DIM_HEIGHT));
        dim->m_nKind = kind;
        EXPECT_FALSE(piece->AddMark(dim.get())) << kind;
    }
    EXPECT_FALSE(piece->AddMark(nullptr));
    EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_RELATIONS), rows);
    EXPECT_EQ(piece->m_pMarks->GetChildCount(), 1);

    // A mark of no annotation class, and a wave pleat naming no line, are only appended.
    auto* text = new CDrawText;
    auto* loose = new CDrawWavePleat(nullptr, 10.0f, 20.0f);
    EXPECT_TRUE(piece->AddMark(text));
    EXPECT_TRUE(piece->AddMark(loose));
    EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_RELATIONS), rows);
    EXPECT_EQ(piece->m_pMarks->GetChild(1), text);
    EXPECT_EQ(piece->m_pMarks->GetChild(2), loose);

    // A piece without marks or relations gets both.
    CDrawPiece bare;
    CDrawLine element(0, 0, 100, 0);
    EXPECT_TRUE(bare.AddMark(new CDrawWavePleat(&element, 10.0f, 50.0f)));
    ASSERT_NE(bare.m_pRelations, nullptr);
    EXPECT_EQ(bare.m_pRelations->GetCount(), 1);
}

TEST(DrawPieceMarksTest, RefitRelinksWithoutRebuildAndLaysAgainWithIt)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    auto* wave = new CDrawWavePleat(p.sides[0], 20.0f, 60.0f);
    auto* dim = MakeDimension(p.sides[0], DIM_CURVELENGTH);
    piece->AddMark(wave);
    piece->AddMark(dim);
    const float waveX = wave->GetPointX(0);
    const float dimX = dim->GetPointX(0);

    // The relation rows move to another line (as a replace of the line does) and the links go
    // stale.
    auto* other = new CDrawLine(120, 0, 120, 160);
    piece->AddInnerEntity(other, PER_INNER);
    piece->m_pRelations->ReplaceEntity(p.sides[0], other);

    piece->RefitMarks(false);
    EXPECT_EQ(wave->m_pElement, other);
    EXPECT_EQ(dim->m_pElement, other);
    EXPECT_FLOAT_EQ(wave->GetPointX(0), waveX) << "no geometry changes without rebuild";
    EXPECT_FLOAT_EQ(dim->GetPointX(0), dimX);

    piece->RefitMarks(true);
    // The wave keeps its fractions (a quarter off each end): 40 … 120 on the new line, 11 nodes.
    ASSERT_EQ(wave->GetPointCount(), 11);
    EXPECT_NEAR(wave->GetPointX(1), 120.0f, 1e-3) << "odd wave nodes lie on the new line";
    EXPECT_NEAR(wave->GetPointY(1), 48.0f, 1e-3);
    // The dimension keeps its lengths: 20 … 60 along the new line, 5 off it.
    EXPECT_NEAR(std::fabs(dim->GetPointX(0) - 120.0f), 5.0f, 1e-3);
    EXPECT_NEAR(dim->GetPointY(0), 20.0f, 1e-3);
    EXPECT_NEAR(dim->GetPointY(1), 60.0f, 1e-3);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");

    // A mark whose row is gone loses its link but keeps its geometry.
    piece->m_pRelations->RemoveEntity(wave);
    const float y1 = wave->GetPointY(1);
    piece->RefitMarks(true);
    EXPECT_EQ(wave->m_pElement, nullptr);
    EXPECT_EQ(wave->GetPointY(1), y1);
}

TEST(DrawPieceMarksTest, CopiedAndLoadedPiecesLinkTheirMarksToTheirOwnMembers)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    piece->AddMark(new CDrawWavePleat(p.sides[0], 20.0f, 60.0f));
    // Of a kind other than the fixture's own width dimension of the top, so both stay.
    piece->AddMark(MakeDimension(p.sides[1], DIM_DISTANCE));

    CDrawPiece copy(*piece);
    std::unique_ptr<CDrawObj> read = Read(Record(*piece));
    auto* loaded = dynamic_cast<CDrawPiece*>(read.get());
    ASSERT_NE(loaded, nullptr);
    CDrawPiece target;
    CMemFile file(Record(*piece));
    file.ReadU32(); // the type word
    target.Load(&file);

    for (CDrawPiece* other : {&copy, loaded, &target}) {
        ASSERT_EQ(other->m_pMarks->GetChildCount(), 3);
        const auto* wave = dynamic_cast<const CDrawWavePleat*>(other->m_pMarks->GetChild(1));
        const auto* dim = dynamic_cast<const CDrawDimension*>(other->m_pMarks->GetChild(2));
        ASSERT_TRUE(wave && dim);
        EXPECT_EQ(wave->m_pElement, other->GetOutlineElement(1));
        EXPECT_EQ(dim->m_pElement, other->GetOutlineElement(2));
        EXPECT_EQ(CheckPieceInvariants(*other), "");
    }
}

TEST(DrawPieceMarksTest, UnfoldedPiecesLayAMirroredTwinOnTheTwinLine)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    Unfold(piece.get(), p);

    // Right side runs up from (100,0); its twin, the left side, runs down from (0,80).
    auto* wave = new CDrawWavePleat(p.sides[0], 20.0f, 60.0f);
    auto* dim = MakeDimension(p.sides[2], DIM_HEIGHT);
    ASSERT_TRUE(piece->AddMark(wave));
    ASSERT_TRUE(piece->AddMark(dim));
    EXPECT_EQ(CheckPieceInvariants(*piece), "");

    struct Case {
        CDrawObj* mark;
        CDrawObj* line;
        CDrawObj* twinLine;
        int code;
    };
    for (const Case& c : {Case{wave, p.sides[0], p.sides[2], PRT_WAVE_PLEAT},
                          Case{dim, p.sides[2], p.sides[0], int(PRT_DIMENSION) + DIM_HEIGHT}}) {
        CDrawObj* twin = piece->GetMirrorTwin(c.mark);
        ASSERT_NE(twin, nullptr);
        ASSERT_TRUE(HoldsMark(*piece, twin));
        EXPECT_EQ(PartnerOf(*piece, c.twinLine, c.code), twin);
        EXPECT_EQ(PartnerOf(*piece, c.line, c.code), c.mark);
        EXPECT_EQ((c.mark->m_dwType & DOT_MIRRORED) != 0, (c.line->m_dwType & DOT_MIRRORED) != 0);
        EXPECT_EQ((twin->m_dwType & DOT_MIRRORED) != 0, (c.twinLine->m_dwType & DOT_MIRRORED) != 0);
        // The twin is the mark mirrored about x = 50 (the twin line runs the other way round the
        // outline, so its points come in the other order).
        const int n = twin->GetPointCount();
        ASSERT_EQ(n, c.mark->GetPointCount());
        ASSERT_GT(n, 1);
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(twin->GetPointX(k), 100.0f - c.mark->GetPointX(n - 1 - k), 1e-3);
            EXPECT_NEAR(twin->GetPointY(k), c.mark->GetPointY(n - 1 - k), 1e-3);
        }
    }
    // The wave's twin sits in the block right after it; the order is mark, twin, mark, twin.
    ASSERT_EQ(piece->m_pMarks->GetChildCount(), 5);
    EXPECT_EQ(piece->m_pMarks->GetChild(2), wave);
    EXPECT_EQ(piece->m_pMarks->GetChild(1), piece->GetMirrorTwin(wave));

    // A new wave pleat on the line replaces the old one and the old one's twin.
    auto* again = new CDrawWavePleat(p.sides[0], 10.0f, 30.0f);
    ASSERT_TRUE(piece->AddMark(again));
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    int waves = 0;
    for (const CDrawObj* m : piece->m_pMarks->m_children)
        waves += (m->m_dwType & DOT_WAVEPLEAT) ? 1 : 0;
    EXPECT_EQ(waves, 2);
    EXPECT_EQ(PartnerOf(*piece, p.sides[2], PRT_WAVE_PLEAT), piece->GetMirrorTwin(again));

    // Without a twin line, or on a piece that is not unfolded, only the mark is added.
    auto* top = new CDrawWavePleat(p.sides[1], 10.0f, 30.0f);
    ASSERT_TRUE(piece->AddMark(top));
    EXPECT_EQ(piece->GetMirrorTwin(top), nullptr);
    piece->m_dwFlags &= ~0x1u;
    auto* folded = MakeDimension(p.sides[0], DIM_WIDTH);
    ASSERT_TRUE(piece->AddMark(folded));
    EXPECT_EQ(piece->GetMirrorTwin(folded), nullptr);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
}

TEST(DrawPieceMarksTest, DeleteMarksOnTakesOnlyTheMarksOfTheLine)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    auto* wave = new CDrawWavePleat(p.sides[0], 20.0f, 60.0f);
    auto* dim = MakeDimension(p.sides[0], DIM_WIDTH);
    auto* elsewhere = MakeDimension(p.sides[2], DIM_WIDTH);
    piece->AddMark(wave);
    piece->AddMark(dim);
    piece->AddMark(elsewhere);
    // Two lines joined only by an angle pair row carry no mark of their own.
    piece->AddEntityRelation(p.innerLine, p.sides[1], PRT_ANGLE_PAIR);

    EXPECT_FALSE(piece->DeleteMarksOn(p.innerLine));
    EXPECT_FALSE(piece->DeleteMarksOn(elsewhere)) << "asked about a mark, its line stays";
    EXPECT_TRUE(piece->IsOutlineElement(p.sides[2]));
    EXPECT_TRUE(piece->DeleteMarksOn(p.sides[0]));
    EXPECT_FALSE(HoldsMark(*piece, wave));
    EXPECT_FALSE(HoldsMark(*piece, dim));
    EXPECT_TRUE(HoldsMark(*piece, elsewhere));
    EXPECT_TRUE(piece->IsOutlineElement(p.sides[0]));
    EXPECT_FALSE(piece->DeleteMarksOn(p.sides[0]));
    EXPECT_EQ(CheckPieceInvariants(*piece), "");

    CDrawPiece bare;
    EXPECT_FALSE(bare.DeleteMarksOn(p.sides[0]));
}

TEST(DrawPieceMarksTest, FindsTheGrainLineBeforeDirectionLines)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p)); // grain line (50,10)-(50,70)
    auto* across = new CDrawDirectionLine(20, 20, 80, 20);
    auto* lower = new CDrawDirectionLine(20, 30, 80, 30);
    auto* plain = new CDrawLine(20, 50, 80, 50);
    piece->AddMark(plain);
    piece->AddMark(across);
    piece->AddMark(lower);

    EXPECT_EQ(piece->FindGrainOrDirectionLineAt(50.0f, 20.0f, 1.0f), piece->m_pGrainLine);
    EXPECT_EQ(piece->FindGrainOrDirectionLineAt(30.0f, 20.5f, 1.0f), across);
    EXPECT_EQ(piece->FindGrainOrDirectionLineAt(30.0f, 25.0f, 6.0f), across) << "the first one hit";
    EXPECT_EQ(piece->FindGrainOrDirectionLineAt(30.0f, 50.0f, 1.0f), nullptr) << "a plain line is no direction line";
    EXPECT_EQ(piece->FindGrainOrDirectionLineAt(30.0f, 40.0f, 1.0f), nullptr);
}

TEST(DrawPieceMarksTest, RefitRebuildsTheDartCapTicksOnTheSeamLine)
{
    // The dart's legs run (40,0)-(50,30)-(60,0); the edge's seam line lies at y = -10. Each tick
    // starts on the seam line where the leg's tangent meets it and runs 3 back toward the leg. A
    // first tick that misses the seam line either way is dropped, and the second is not made.
    struct Case {
        float seamX1, seamX2;
        int ticks;
    };
    for (const Case& c : {Case{0.0f, 100.0f, 2}, Case{0.0f, 30.0f, 0}, Case{30.0f, 50.0f, 1}, Case{50.0f, 100.0f, 0}}) {
        SCOPED_TRACE(c.seamX2);
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        p.seams[0]->SetPoint(0, c.seamX1, -10.0f);
        p.seams[0]->SetPoint(1, c.seamX2, -10.0f);
        auto* cap = new CDrawComposite;
        cap->m_nRole = PER_SEAM_DART_CAP;
        cap->AddChild(new CDrawLine(0, 0, 1, 1));
        piece->AddMark(cap);
        piece->AddEntityRelation(p.dart, cap, PRT_SEAM_DART_CAP);

        piece->RefitMarks(false);
        EXPECT_EQ(cap->GetChildCount(), 1) << "the ticks wait for rebuild";
        piece->RefitMarks(true);
        ASSERT_EQ(cap->GetChildCount(), c.ticks);
        if (c.ticks > 0) {
            const float ux = 10.0f / std::sqrt(1000.0f), uy = 30.0f / std::sqrt(1000.0f);
            const float expected[2][4] = {{40.0f - 10.0f / 3.0f, -10.0f, 40.0f - 10.0f / 3.0f + 3 * ux, -10.0f + 3 * uy},
                                          {60.0f + 10.0f / 3.0f, -10.0f, 60.0f + 10.0f / 3.0f - 3 * ux, -10.0f + 3 * uy}};
            for (int t = 0; t < c.ticks; ++t) {
                const CDrawObj* tick = cap->GetChild(t);
                EXPECT_NEAR(tick->GetPointX(0), expected[t][0], 1e-3);
                EXPECT_NEAR(tick->GetPointY(0), expected[t][1], 1e-3);
                EXPECT_NEAR(tick->GetPointX(1), expected[t][2], 1e-3);
                EXPECT_NEAR(tick->GetPointY(1), expected[t][3], 1e-3);
            }
        }
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
    }
}

// A topstitch 5 in from the dart edge: the pattern program stitches the members beside the dart
// each on its own, the other programs the edge alone; the refit pass and the twin laid on an
// unfolded piece follow the same rule.
TEST(DrawPieceMarksTest, TopstitchesAreAddedTwinnedAndRefittedAsEachProgramStitches)
{
    struct Case {
        Deliverable program;
        int lines;
    };
    const Deliverable before = CurrentDeliverable();
    const float distance = 5.0f;
    for (const Case& c : {Case{Deliverable::Velmora, 2}, Case{Deliverable::Gradora, 1}, Case{Deliverable::Layora, 1},
                          Case{Deliverable::Gradlib, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.program));
        SetCurrentDeliverable(c.program);
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        auto* stitch = new CDrawTopstitch(p.edge, &distance, piece.get(), 1);
        ASSERT_TRUE(piece->AddMark(stitch));
        EXPECT_EQ(PartnerOf(*piece, p.edge, PRT_TOPSTITCH), stitch);
        piece->RefitMarks(true);
        EXPECT_EQ(stitch->m_pEdge, p.edge);
        EXPECT_EQ(stitch->GetChildCount(), c.lines);
        EXPECT_EQ(CheckPieceInvariants(*piece), "");

        // On the unfolded piece a stitch of the right side gets its twin on the left side, and a
        // second one replaces both.
        Unfold(piece.get(), p);
        ASSERT_TRUE(piece->AddMark(new CDrawTopstitch(p.sides[0], &distance, piece.get(), 1)));
        auto* again = new CDrawTopstitch(p.sides[0], &distance, piece.get(), 1);
        ASSERT_TRUE(piece->AddMark(again));
        auto* twin = dynamic_cast<CDrawTopstitch*>(piece->GetMirrorTwin(again));
        ASSERT_NE(twin, nullptr);
        EXPECT_EQ(twin->m_pEdge, p.sides[2]);
        EXPECT_EQ(PartnerOf(*piece, p.sides[2], PRT_TOPSTITCH), twin);
        int stitches = 0;
        for (const CDrawObj* m : piece->m_pMarks->m_children)
            stitches += (m->m_dwType & DOT_TOPSTITCH) ? 1 : 0;
        EXPECT_EQ(stitches, 3);
        ASSERT_EQ(twin->GetChildCount(), 1);
        // Stitched 5 inside the left side (x = 0), as the right side's is inside x = 100.
        EXPECT_NEAR(twin->GetChild(0)->GetPointX(0), 5.0f, 1e-3);
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
    }
    SetCurrentDeliverable(before);
}

// The right edge of a rectangle is moved 30 out; the post-edit passes bring its seam line, the
// corners and the marks on it along, and running them again changes nothing.
TEST(DrawPieceMarksTest, MarksFollowAnEditedElementThroughThePostEditPasses)
{
    auto piece = seam_test::MakePolygonPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}}, 10.0f);
    for (int i = 0; i < 4; ++i)
        piece->AddEntityRelation(nullptr, piece->GetOutlineElement(i), PRT_SEAM_CORNER,
                                 CDrawPiece::NewSeamCornerRecord(SCK_EXTENDED, 1, 0, 0));
    CDrawObj* right = piece->GetOutlineElement(1);
    auto* dim = MakeDimension(right, DIM_CURVELENGTH);
    auto* wave = new CDrawWavePleat(right, 20.0f, 60.0f);
    auto* notches = new CDrawNotches;
    notches->m_fWidth = 3.0f;
    notches->m_fDepth = 5.0f;
    notches->m_afSpacing[0] = 30.0f;
    notches->m_pPiece = piece.get();
    notches->BuildMarks(right, piece->GetSeamLine(right));
    const float distance = 5.0f;
    auto* stitch = new CDrawTopstitch(right, &distance, piece.get(), 1);
    for (CDrawObj* mark : std::initializer_list<CDrawObj*>{dim, wave, notches, stitch})
        ASSERT_TRUE(piece->AddMark(mark));
    piece->RebuildSeamAllowance();
    piece->RebuildSeamCorners(false);
    piece->RefitMarks(true);

    // The edit: the right edge and the ends of its neighbours move to x = 130.
    right->SetPoint(0, 130.0f, 0.0f);
    right->SetPoint(1, 130.0f, 80.0f);
    piece->GetOutlineElement(0)->SetPoint(1, 130.0f, 0.0f);
    piece->GetOutlineElement(2)->SetPoint(0, 130.0f, 80.0f);
    piece->RebuildSeamAllowance();
    piece->RebuildSeamCorners(false);
    piece->RefitMarks(true);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");

    seam_test::ExpectPath(seam_test::ClosedOutline(seam_test::SeamOutlinePath(*piece)),
                          seam_test::ClosedOutline({{-10, -10}, {140, -10}, {140, 90}, {-10, 90}}));
    EXPECT_NEAR(dim->GetPointY(0), 20.0f, 1e-3);
    EXPECT_NEAR(std::fabs(dim->GetPointX(0) - 130.0f), 5.0f, 1e-3);
    EXPECT_NEAR(wave->GetPointX(1), 130.0f, 1e-3);
    ASSERT_EQ(notches->GetPointCount(), 1);
    EXPECT_NEAR(notches->GetPointX(0), 130.0f, 1e-3);
    EXPECT_NEAR(notches->GetPointY(0), 30.0f, 1e-3);
    EXPECT_EQ(notches->m_pCutEdge, piece->GetSeamLine(right));
    EXPECT_FALSE(notches->IsCutShort());
    const auto* shape = dynamic_cast<const CDrawComposite*>(notches->GetChild(0));
    ASSERT_NE(shape, nullptr);
    EXPECT_NEAR(shape->GetChild(0)->GetPointX(0), 140.0f, 1e-3) << "cut in from the moved seam line";
    ASSERT_EQ(stitch->GetChildCount(), 1);
    EXPECT_NEAR(stitch->GetChild(0)->GetPointX(0), 125.0f, 1e-3);

    std::unique_ptr<CDrawPiece> once(static_cast<CDrawPiece*>(CloneObject(piece.get())));
    piece->RebuildSeamAllowance();
    piece->RebuildSeamCorners(false);
    piece->RefitMarks(true);
    EXPECT_EQ(piece_test::CompareShapes(*once, *piece), "");
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
}

namespace {

// The points of a notch group's shapes, sorted.
std::vector<FloatPoint> ShapePoints(const CDrawNotches& group)
{
    std::vector<const CDrawObj*> all;
    for (int i = 0; i < group.GetChildCount(); ++i)
        piece_test::CollectDescendants(group.GetChild(i), all);
    std::vector<FloatPoint> out;
    for (const CDrawObj* e : all)
        if (!dynamic_cast<const CDrawComposite*>(e))
            for (int k = 0; k < e->GetPointCount(); ++k)
                out.push_back({e->GetPointX(k), e->GetPointY(k)});
    std::sort(out.begin(), out.end(),
              [](FloatPoint a, FloatPoint b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    return out;
}

} // namespace

TEST(DrawPieceMarksTest, AMirroredPieceKeepsItsMarksWhereTheyWereOnTheEdge)
{
    // A 200 x 100 rectangle; its bottom edge (0,0)-(200,0) carries a width dimension of 20 … 80
    // and a notch 50 along, leaning a third of a turn off the edge and cut in from the seam line.
    auto piece = seam_test::MakePolygonPiece({{0, 0}, {200, 0}, {200, 100}, {0, 100}}, 10.0f);
    CDrawObj* bottom = piece->GetOutlineElement(0);
    auto* dim = new CDrawDimension(bottom, 20.0f, 80.0f, 5.0f);
    dim->m_nKind = DIM_WIDTH;
    dim->Update(nullptr, -1.0f, -1.0f, 0.0f);
    ASSERT_TRUE(piece->AddMark(dim));
    auto* notches = new CDrawNotches;
    notches->m_fWidth = 3.0f;
    notches->m_fDepth = 5.0f;
    notches->m_afSpacing[0] = 50.0f;
    notches->m_afRelAngle[0] = static_cast<float>(-M_PI / 3);
    notches->m_pPiece = piece.get();
    notches->BuildMarks(bottom, piece->GetSeamLine(bottom));
    ASSERT_TRUE(piece->AddMark(notches));
    piece->RefitMarks(true);
    ASSERT_NEAR(dim->GetPointX(0), 20.0f, 1e-3);
    ASSERT_NEAR(dim->GetPointX(1), 80.0f, 1e-3);
    const std::vector<FloatPoint> before = ShapePoints(*notches);
    ASSERT_FALSE(before.empty());

    // About x = 300 the edge becomes (400,0)-(600,0), still running in +x after the outline is
    // turned round; the marks are the mirror images x -> 600 - x of what they were.
    ASSERT_TRUE(piece->MirrorAboutLine(300, 0, 300, 1));
    piece->RefitMarks(true);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    EXPECT_FLOAT_EQ(dim->m_fStartLength, 120.0f);
    EXPECT_FLOAT_EQ(dim->m_fEndLength, 180.0f);
    EXPECT_NEAR(dim->GetPointX(0), 520.0f, 1e-3);
    EXPECT_NEAR(dim->GetPointX(1), 580.0f, 1e-3);
    EXPECT_NEAR(notches->m_afRelAngle[0], static_cast<float>(-2 * M_PI / 3), 1e-5);
    std::vector<FloatPoint> expected;
    for (FloatPoint q : before)
        expected.push_back({600.0f - q.x, q.y});
    std::sort(expected.begin(), expected.end(),
              [](FloatPoint a, FloatPoint b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    const std::vector<FloatPoint> after = ShapePoints(*notches);
    ASSERT_EQ(after.size(), expected.size());
    for (size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(after[i].x, expected[i].x, 1e-2);
        EXPECT_NEAR(after[i].y, expected[i].y, 1e-2);
    }
    // Mirroring back gives the stored stretch and direction of the start.
    ASSERT_TRUE(piece->MirrorAboutLine(300, 0, 300, 1));
    piece->RefitMarks(true);
    EXPECT_FLOAT_EQ(dim->m_fStartLength, 20.0f);
    EXPECT_FLOAT_EQ(dim->m_fEndLength, 80.0f);
    EXPECT_NEAR(notches->m_afRelAngle[0], static_cast<float>(-M_PI / 3), 1e-5);
}

TEST(DrawPieceMarksTest, AMirroredPieceKeepsTheNotchesOfAnInnerLineWhereTheyWereAlongIt)
{
    // A 200 x 100 rectangle with an inner line (20,50)-(180,50) running in +x; a notch 50 along
    // it (x = 70), leaning a sixth of a turn clockwise off the line: its head lies above the line.
    auto piece = seam_test::MakePolygonPiece({{0, 0}, {200, 0}, {200, 100}, {0, 100}}, 10.0f);
    auto* inner = new CDrawLine(20, 50, 180, 50);
    piece->AddInnerEntity(inner, PER_INNER);
    auto* notches = new CDrawNotches;
    notches->m_fWidth = 3.0f;
    notches->m_fDepth = 5.0f;
    notches->m_afSpacing[0] = 50.0f;
    notches->m_afRelAngle[0] = static_cast<float>(-M_PI / 3);
    notches->m_pPiece = piece.get();
    notches->BuildMarks(inner, nullptr);
    ASSERT_TRUE(piece->AddMark(notches));
    piece->RefitMarks(true);
    ASSERT_EQ(notches->m_pElement, inner);
    ASSERT_EQ(notches->GetPointCount(), 1);
    EXPECT_NEAR(notches->GetPointX(0), 70.0f, 1e-3);
    EXPECT_NEAR(notches->GetPointY(0), 50.0f, 1e-3);
    const std::vector<FloatPoint> before = ShapePoints(*notches);
    ASSERT_FALSE(before.empty());
    // The foot lies across the line at x 67 … 71.3, the head above it up to y 54.3.
    float top = 0.0f;
    for (FloatPoint q : before) {
        ASSERT_GE(q.y, 49.0f);
        ASSERT_GE(q.x, 66.0f);
        ASSERT_LE(q.x, 72.0f);
        top = std::max(top, q.y);
    }
    ASSERT_GT(top, 54.0f);

    // About x = 300 the line becomes (580,50)-(420,50) and keeps its sense: the notch is still
    // measured from its start, and a direction d + r becomes 2 pi/2 - d - r against the line's
    // new direction 2 pi/2 - d, so the relative angle is +pi/3. The shapes are the mirror images
    // x -> 600 - x, above the line at x 529 … 533.
    ASSERT_TRUE(piece->MirrorAboutLine(300, 0, 300, 1));
    EXPECT_EQ(notches->m_bFromEnd, 0) << "still measured from the start";
    EXPECT_NEAR(notches->m_afRelAngle[0], static_cast<float>(M_PI / 3), 1e-5);
    std::vector<FloatPoint> expected;
    for (FloatPoint q : before)
        expected.push_back({600.0f - q.x, q.y});
    std::sort(expected.begin(), expected.end(),
              [](FloatPoint a, FloatPoint b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    const std::vector<FloatPoint> after = ShapePoints(*notches);
    ASSERT_EQ(after.size(), expected.size());
    for (size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(after[i].x, expected[i].x, 1e-2);
        EXPECT_NEAR(after[i].y, expected[i].y, 1e-2);
    }

    // Laid again, the notch stands 50 from the line's start, at x = 530, not 50 from its end.
    piece->RefitMarks(true);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    EXPECT_EQ(notches->m_bFromEnd, 0);
    EXPECT_NEAR(notches->m_afRelAngle[0], static_cast<float>(M_PI / 3), 1e-5);
    ASSERT_EQ(notches->GetPointCount(), 1);
    EXPECT_NEAR(notches->GetPointX(0), 530.0f, 1e-3);
    EXPECT_NEAR(notches->GetPointY(0), 50.0f, 1e-3);
    for (FloatPoint q : ShapePoints(*notches)) {
        EXPECT_GE(q.x, 525.0f);
        EXPECT_LE(q.x, 535.0f);
    }

    // Mirroring back restores the stored angle and the shapes.
    ASSERT_TRUE(piece->MirrorAboutLine(300, 0, 300, 1));
    piece->RefitMarks(true);
    EXPECT_EQ(notches->m_bFromEnd, 0);
    EXPECT_NEAR(notches->m_afRelAngle[0], static_cast<float>(-M_PI / 3), 1e-5);
    const std::vector<FloatPoint> back = ShapePoints(*notches);
    ASSERT_EQ(back.size(), before.size());
    for (size_t i = 0; i < back.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(back[i].x, before[i].x, 1e-2);
        EXPECT_NEAR(back[i].y, before[i].y, 1e-2);
    }
}

TEST(DrawPieceMarksTest, ADimensionsTwinOnAnUnfoldedPieceMeasuresTheMirroredStretch)
{
    // The left side runs down from (0,80): 10 … 30 along it is y 70 … 50. Its twin, the right
    // side, runs up from (100,0), so the twin stretch is 50 … 70 along it: the same y 70 … 50.
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    Unfold(piece.get(), p);
    auto* dim = new CDrawDimension(p.sides[2], 10.0f, 30.0f, 5.0f);
    dim->m_nKind = DIM_HEIGHT;
    dim->Update(nullptr, -1.0f, -1.0f, 0.0f);
    ASSERT_TRUE(piece->AddMark(dim));
    auto* twin = dynamic_cast<CDrawDimension*>(piece->GetMirrorTwin(dim));
    ASSERT_NE(twin, nullptr);
    EXPECT_FLOAT_EQ(twin->m_fStartLength, 50.0f);
    EXPECT_FLOAT_EQ(twin->m_fEndLength, 70.0f);
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(twin->GetPointX(k), 100.0f - dim->GetPointX(1 - k), 1e-3);
        EXPECT_NEAR(twin->GetPointY(k), dim->GetPointY(1 - k), 1e-3);
    }
}
