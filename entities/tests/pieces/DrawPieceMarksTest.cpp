// The piece's mark pass: adding marks with their relations and twins, the refit pass, deleting the
// marks on a line and picking the grain line or a direction line. Real wave pleats and dimensions
// on the dart piece of PieceTestSupport.h.
#include "Deliverable.h"
#include "chains/DrawPoly.h"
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
using piece_test::HoldsMark;
using piece_test::MakeDartPiece;
using piece_test::PieceParts;
using piece_test::Unfold;

namespace {

// A dimension of the kind along the stretch 20 … 60 of element.
CDrawDimension* MakeDimension(CDrawObj* element, int kind)
{
    auto* dim = new CDrawDimension(element, 20.0f, 60.0f, 5.0f);
    dim->m_nKind = kind;
    dim->Update(nullptr, -1.0f, -1.0f, 0.0f);
    return dim;
}

CDrawObj* PartnerOf(const CDrawPiece& piece, const CDrawObj* e, int code)
{
    return piece.GetRelationPartner(e, code);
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

// A topstitch 5 in from the dart edge: the pattern program and the library stitch the members
// beside the dart each on its own, the grading and marker programs the edge alone; the refit pass
// and the twin laid on an unfolded piece follow the same rule.
TEST(DrawPieceMarksTest, TopstitchesAreAddedTwinnedAndRefittedAsEachProgramStitches)
{
    struct Case {
        Deliverable program;
        int lines;
    };
    const Deliverable before = CurrentDeliverable();
    const float distance = 5.0f;
    for (const Case& c : {Case{Deliverable::Velmora, 2}, Case{Deliverable::Gradora, 1}, Case{Deliverable::Layora, 1},
                          Case{Deliverable::Gradlib, 2}}) {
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

    // About x = 300 the line becomes (420,50)-(580,50): the piece turns a line carrying notches
    // round, as it does the outline, so it still runs in +x. The notch is now measured from the
    // line's end, and a direction d + r becomes 2 pi/2 - d - r against the turned line's
    // direction 2 pi/2 - d + pi, so the relative angle is -r - pi = -2 pi/3. The shapes are the
    // mirror images x -> 600 - x, above the line at x 529 … 533.
    ASSERT_TRUE(piece->MirrorAboutLine(300, 0, 300, 1));
    EXPECT_EQ(inner->GetPointX(0), 420.0f);
    EXPECT_EQ(inner->GetPointX(1), 580.0f);
    EXPECT_EQ(notches->m_bFromEnd, 1) << "measured from the turned line's end";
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

    // Laid again, the notch stands 50 from the line's end, at x = 530, with its head above the
    // line as in the mirror image.
    piece->RefitMarks(true);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    EXPECT_EQ(notches->m_bFromEnd, 1);
    EXPECT_NEAR(notches->m_afRelAngle[0], static_cast<float>(-2 * M_PI / 3), 1e-5);
    ASSERT_EQ(notches->GetPointCount(), 1);
    EXPECT_NEAR(notches->GetPointX(0), 530.0f, 1e-3);
    EXPECT_NEAR(notches->GetPointY(0), 50.0f, 1e-3);
    float laidTop = 0.0f;
    for (FloatPoint q : ShapePoints(*notches)) {
        EXPECT_GE(q.x, 528.0f);
        EXPECT_LE(q.x, 534.0f);
        EXPECT_GE(q.y, 49.0f);
        laidTop = std::max(laidTop, q.y);
    }
    EXPECT_GT(laidTop, 54.0f);

    // Mirroring back restores the line, the stored angle and the shapes.
    ASSERT_TRUE(piece->MirrorAboutLine(300, 0, 300, 1));
    piece->RefitMarks(true);
    EXPECT_EQ(inner->GetPointX(0), 20.0f);
    EXPECT_EQ(inner->GetPointX(1), 180.0f);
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

namespace {

// An inner line of a notch case: a straight line through two points, or a chain of straight
// lines through more.
CDrawObj* MakeInnerLine(const std::vector<FloatPoint>& points)
{
    if (points.size() == 2)
        return new CDrawLine(points[0].x, points[0].y, points[1].x, points[1].y);
    auto* chain = new CDrawPoly;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        chain->CDrawComposite::AddChild(new CDrawLine(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y));
    return chain;
}

// The placed notch points of a group, in order.
std::vector<FloatPoint> NotchPoints(const CDrawNotches& group)
{
    std::vector<FloatPoint> out;
    for (int k = 0; k < group.GetPointCount(); ++k)
        out.push_back({group.GetPointX(k), group.GetPointY(k)});
    return out;
}

// The points mirrored about x = 300, sorted as ShapePoints sorts when asked.
std::vector<FloatPoint> MirroredAboutX300(const std::vector<FloatPoint>& points, bool sorted)
{
    std::vector<FloatPoint> out;
    for (FloatPoint q : points)
        out.push_back({600.0f - q.x, q.y});
    if (sorted)
        std::sort(out.begin(), out.end(),
                  [](FloatPoint a, FloatPoint b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    return out;
}

void ExpectSamePoints(const char* what, const std::vector<FloatPoint>& actual, const std::vector<FloatPoint>& expected)
{
    SCOPED_TRACE(what);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3);
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3);
    }
}

} // namespace

TEST(DrawPieceMarksTest, NotchesOfAnInnerLineAreBuiltAsTheMirrorImageOnceAMirroredPieceIsLaidAgain)
{
    // Without a cut edge a notch stands on one fixed side of its line's direction, so a mirrored
    // piece must turn the line round for the notch to be laid again where its mirror image lies.
    struct Case {
        const char* name;
        std::vector<FloatPoint> line;
        int type;
        std::vector<float> spacings;
        int fromEnd;
        float relAngle; // 0: not set, the notch square to the line
    };
    const Case cases[] = {
        {"leaning U", {{20, 50}, {180, 50}}, NOTCH_U, {50}, 0, static_cast<float>(-M_PI / 3)},
        {"square V from the end", {{30, 20}, {170, 80}}, NOTCH_V, {40, 60}, 1, 0.0f},
        {"T leaning the other way", {{180, 30}, {20, 70}}, NOTCH_T, {30, 50}, 0, static_cast<float>(-2 * M_PI / 3)},
        {"tadpoles on a chain", {{20, 20}, {100, 20}, {180, 80}}, NOTCH_TADPOLE, {60, 40, 30}, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = seam_test::MakePolygonPiece({{0, 0}, {200, 0}, {200, 100}, {0, 100}}, 10.0f);
        CDrawObj* inner = MakeInnerLine(c.line);
        piece->AddInnerEntity(inner, PER_INNER);
        auto* notches = new CDrawNotches;
        notches->m_nNotchType = c.type;
        notches->m_fWidth = 3.0f;
        notches->m_fDepth = 5.0f;
        for (size_t i = 0; i < c.spacings.size(); ++i) {
            notches->m_afSpacing[i] = c.spacings[i];
            notches->m_afRelAngle[i] = c.relAngle;
        }
        notches->m_bFromEnd = c.fromEnd;
        notches->m_pPiece = piece.get();
        notches->BuildMarks(inner, nullptr);
        ASSERT_TRUE(piece->AddMark(notches));
        // A length along the line measured on it as well: 10 … 50 from its start.
        auto* dim = new CDrawDimension(inner, 10.0f, 50.0f, 5.0f);
        dim->m_nKind = DIM_DISTANCE;
        dim->Update(nullptr, -1.0f, -1.0f, 0.0f);
        ASSERT_TRUE(piece->AddMark(dim));
        piece->RefitMarks(true);
        ASSERT_EQ(notches->m_pCutEdge, nullptr);
        ASSERT_EQ(notches->GetPointCount(), static_cast<int>(c.spacings.size()));
        const std::vector<FloatPoint> shapes = ShapePoints(*notches);
        const std::vector<FloatPoint> points = NotchPoints(*notches);
        const std::vector<FloatPoint> dimEnds{{dim->GetPointX(0), dim->GetPointY(0)},
                                              {dim->GetPointX(1), dim->GetPointY(1)}};
        const CDrawNotches::NotchArray relAngles = notches->m_afRelAngle;
        ASSERT_FALSE(shapes.empty());

        // About x = 300, then laid again as a load lays it.
        ASSERT_TRUE(piece->MirrorAboutLine(300, 0, 300, 1));
        piece->RefitMarks(true);
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        ASSERT_TRUE(piece->IsInnerEntity(inner)) << "the line stays the same member";
        EXPECT_EQ(notches->m_pElement, inner);
        EXPECT_EQ(dim->m_pElement, inner);
        ExpectSamePoints("mirrored shapes", ShapePoints(*notches), MirroredAboutX300(shapes, true));
        // Every notch stands where the mirror image of its old place lies, in the same order.
        ExpectSamePoints("mirrored notch points", NotchPoints(*notches), MirroredAboutX300(points, false));
        // The measured stretch is the mirror image of the old one as well.
        std::vector<FloatPoint> ends{{dim->GetPointX(0), dim->GetPointY(0)}, {dim->GetPointX(1), dim->GetPointY(1)}};
        std::vector<FloatPoint> mirroredEnds = MirroredAboutX300(dimEnds, false);
        std::reverse(mirroredEnds.begin(), mirroredEnds.end());
        ExpectSamePoints("mirrored dimension", ends, mirroredEnds);

        // Written and read back, the piece lays its notches in the same places and writes the
        // same bytes again.
        const std::vector<uint8_t> bytes = Record(*piece);
        std::unique_ptr<CDrawObj> read = Read(bytes);
        auto* loaded = dynamic_cast<CDrawPiece*>(read.get());
        ASSERT_NE(loaded, nullptr);
        ASSERT_NE(loaded->m_pMarks, nullptr);
        const CDrawNotches* loadedNotches = nullptr;
        for (const CDrawObj* m : loaded->m_pMarks->m_children)
            if (const auto* n = dynamic_cast<const CDrawNotches*>(m))
                loadedNotches = n;
        ASSERT_NE(loadedNotches, nullptr);
        ExpectSamePoints("loaded shapes", ShapePoints(*loadedNotches), MirroredAboutX300(shapes, true));
        EXPECT_EQ(Record(*loaded), bytes);

        // A piece read into an existing one links its marks without laying them; mirrored back
        // from there and laid, its notches are where they were at first.
        CDrawPiece target;
        CMemFile file(bytes);
        file.ReadU32(); // the type word
        target.Load(&file);
        ASSERT_TRUE(target.MirrorAboutLine(300, 0, 300, 1));
        target.RefitMarks(true);
        EXPECT_EQ(CheckPieceInvariants(target), "");
        const CDrawNotches* targetNotches = nullptr;
        for (const CDrawObj* m : target.m_pMarks->m_children)
            if (const auto* n = dynamic_cast<const CDrawNotches*>(m))
                targetNotches = n;
        ASSERT_NE(targetNotches, nullptr);
        ExpectSamePoints("read, mirrored back", ShapePoints(*targetNotches), shapes);
        ExpectSamePoints("read, notch points mirrored back", NotchPoints(*targetNotches), points);

        // Mirrored back, everything is where it was at first.
        ASSERT_TRUE(piece->MirrorAboutLine(300, 0, 300, 1));
        piece->RefitMarks(true);
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
        ExpectSamePoints("shapes mirrored back", ShapePoints(*notches), shapes);
        ExpectSamePoints("notch points mirrored back", NotchPoints(*notches), points);
        EXPECT_EQ(notches->m_bFromEnd, c.fromEnd);
        for (size_t i = 0; i < c.spacings.size(); ++i)
            EXPECT_NEAR(notches->m_afRelAngle[i], relAngles[i], 1e-5);
    }
}

TEST(DrawPieceMarksTest, ADimensionOnTheAxisOfAMirroredUnfoldedPieceMeasuresTheMirroredStretch)
{
    // The axis (50,-20)-(50,100) of the unfolded dart piece carries a distance 10 … 50 from its
    // start: the dimension line beside y -10 … 30. The mirror turns the axis round to keep its
    // sense, so the stretch is taken from its other end: 70 … 110, the same y -10 … 30.
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    Unfold(piece.get(), p);
    CDrawObj* axis = piece->GetSymmetryAxis();
    ASSERT_NE(axis, nullptr);
    auto* dim = new CDrawDimension(axis, 10.0f, 50.0f, 5.0f);
    dim->m_nKind = DIM_DISTANCE;
    dim->Update(nullptr, -1.0f, -1.0f, 0.0f);
    ASSERT_TRUE(piece->AddMark(dim));
    piece->RefitMarks(true);
    const FloatPoint a{dim->GetPointX(0), dim->GetPointY(0)}, b{dim->GetPointX(1), dim->GetPointY(1)};

    ASSERT_TRUE(piece->MirrorAboutLine(300, 0, 300, 1));
    piece->RefitMarks(true);
    EXPECT_EQ(axis->GetPointY(0), 100.0f) << "the axis runs the other way";
    EXPECT_FLOAT_EQ(dim->m_fStartLength, 70.0f);
    EXPECT_FLOAT_EQ(dim->m_fEndLength, 110.0f);
    EXPECT_NEAR(dim->GetPointX(0), 600.0f - b.x, 1e-3);
    EXPECT_NEAR(dim->GetPointY(0), b.y, 1e-3);
    EXPECT_NEAR(dim->GetPointX(1), 600.0f - a.x, 1e-3);
    EXPECT_NEAR(dim->GetPointY(1), a.y, 1e-3);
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
