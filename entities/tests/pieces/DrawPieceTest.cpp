#include "PieceTestSupport.h"
#include "RecordTestSupport.h"

#include "arcs/DrawArc.h"
#include "lines/DrawRect.h"
#include "pieces/DrawPleat.h"
#include "pieces/PieceOperations.h"
#include "store/PatternData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

using namespace piece_test;

namespace {

CDrawFill* RectangleFill(float w, float h)
{
    auto* fill = new CDrawFill;
    fill->CDrawComposite::AddChild(new CDrawLine(0, 0, w, 0));
    fill->CDrawComposite::AddChild(new CDrawLine(w, 0, w, h));
    fill->CDrawComposite::AddChild(new CDrawLine(w, h, 0, h));
    fill->CDrawComposite::AddChild(new CDrawLine(0, h, 0, 0));
    fill->m_dwState |= DOS_VALID;
    return fill;
}

std::unique_ptr<CDrawPiece> Clone(const CDrawPiece& piece)
{
    return std::unique_ptr<CDrawPiece>(dynamic_cast<CDrawPiece*>(CloneObject(&piece)));
}

} // namespace

TEST(DrawPieceTest, ConstructorsSetUpThePiece)
{
    CDrawPiece empty;
    EXPECT_EQ(empty.m_dwType, static_cast<uint32_t>(DOT_PIECE));
    ASSERT_EQ(empty.GetPointCount(), 1);
    EXPECT_EQ(empty.GetPointX(0), 0.0f);
    EXPECT_EQ(empty.m_pOutline, nullptr);
    EXPECT_EQ(empty.m_bReplaceAccepted, 1);
    EXPECT_EQ(empty.m_bBlocksGrouped, 1);
    EXPECT_EQ(empty.GetEntity(0), nullptr);

    std::unique_ptr<CDrawFill> fill(RectangleFill(100, 60));
    CDrawPiece piece(*fill);
    ASSERT_NE(piece.m_pOutline, nullptr);
    EXPECT_TRUE(piece.m_dwState & DOS_VALID);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(piece.GetOutlineElement(i)->m_nIndex, i);
        EXPECT_TRUE(piece.GetOutlineElement(i)->m_dwType & DOT_PIECE);
        EXPECT_NE(piece.GetOutlineElement(i), fill->GetChild(i)) << "the outline is a copy";
    }
    EXPECT_EQ(piece.GetReferencePoint().GetPointX(0), 50.0f);
    EXPECT_EQ(piece.GetReferencePoint().GetPointY(0), 30.0f);

    // An outline that is not valid gives a piece without one (and no centre to move to).
    fill->m_dwState &= ~static_cast<uint32_t>(DOS_VALID);
    CDrawPiece none(*fill);
    EXPECT_EQ(none.m_pOutline, nullptr);
    EXPECT_FALSE(none.m_dwState & DOS_VALID);
    EXPECT_EQ(none.GetReferencePoint().GetPointX(0), 0.0f);
}

TEST(DrawPieceTest, PartsArePositionedInEntityOrder)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_OUTLINE), 4);
    EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_SEAM), 4);
    EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_INNER), 2);
    EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_FEATURES), 1);
    EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_MARKS), 1);
    EXPECT_EQ(piece->GetEntityCount(CDrawPiece::PART_RELATIONS), 8);
    EXPECT_EQ(piece->GetEntityCount(3), 10);

    piece->NumberParts();
    const CDrawObj* order[] = {p.edge,     p.sides[0], p.sides[1],  p.sides[2],   p.seams[0], p.seams[1],
                               p.seams[2], p.seams[3], p.innerLine, p.innerPoint, p.dart,     p.mark};
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(piece->GetEntity(k), order[k]) << k;
        EXPECT_EQ(order[k]->m_nIndex, k) << k;
    }
    EXPECT_EQ(piece->GetEntity(12), nullptr);
    EXPECT_EQ(piece->GetEntity(-1), nullptr);
    // Elements of the outline chain are numbered inside it; the next element runs on.
    EXPECT_EQ(p.edge->GetChild(1), p.legs);
    EXPECT_EQ(p.legs->m_nIndex, 1);
    EXPECT_EQ(p.edge->GetChild(2)->m_nIndex, 2);
    int c = 0, k = 0;
    EXPECT_TRUE(piece->FindInOutline(p.legs, &c, &k));
    EXPECT_EQ(c, 0);
    EXPECT_EQ(k, 1);
    EXPECT_FALSE(piece->FindInOutline(p.sides[0], &c, &k));
    EXPECT_EQ(c, -1);
    EXPECT_EQ(k, -1);

    // Relations are found from either end; a seam corner row keeps its null as end A.
    EXPECT_EQ(piece->GetDartSidePartner(p.dart), p.legs);
    EXPECT_EQ(piece->GetDartEdgePartner(p.dart), p.edge);
    EXPECT_EQ(piece->GetSeamLine(p.sides[1]), p.seams[2]);
    EXPECT_GE(piece->FindRelation(p.sides[1], PRT_SEAM_CORNER), 0);
    EXPECT_EQ(piece->AddEntityRelation(p.seams[2], p.sides[1], PRT_MIRROR_TWIN, Widths(1, 2)),
              piece->FindRelation(p.sides[1], PRT_SEAM_LINE))
        << "a pair keeps its one row";
    EXPECT_EQ(piece->AddEntityRelation(p.edge, p.edge, PRT_MIRROR_TWIN), -1);

    // Dart points: the first opening point, the tip, the second opening point.
    EXPECT_EQ(piece->GetDartPoint(p.dart, 0).GetPointX(0), 40.0f);
    EXPECT_EQ(piece->GetDartPoint(p.dart, 1).GetPointY(0), 30.0f);
    EXPECT_EQ(piece->GetDartPoint(p.dart, 2).GetPointX(0), 60.0f);
    EXPECT_EQ(piece->GetDartPoint(p.dart, 3).GetPointX(0), 0.0f) << "no cap";

    const CDrawPoint inside(50, 50), outside(150, 50);
    EXPECT_TRUE(piece->IsInsideOutline(&inside, false));
    EXPECT_FALSE(piece->IsInsideOutline(&inside, true));
    EXPECT_FALSE(piece->IsInsideOutline(&outside, false));
    EXPECT_TRUE(piece->ContainsEntity(p.dart));
    EXPECT_FALSE(piece->ContainsEntity(p.mark)) << "marks are not looked at";
}

TEST(DrawPieceTest, InnerMembersKeepCornerRolesLastAndSortTextsLast)
{
    CDrawPiece piece;
    auto* a = new CDrawLine(0, 0, 1, 1);
    auto* b = new CDrawLine(0, 0, 2, 2);
    auto* c = new CDrawLine(0, 0, 3, 3);
    piece.AddInnerEntity(a, 0);
    piece.AddInnerEntity(b, PER_CORNER_PIECE);
    piece.AddInnerEntity(c, PER_ROUND_CORNER);
    auto* plain = new CDrawLine(0, 0, 4, 4);
    EXPECT_EQ(piece.AddInnerEntity(plain, 0), 1);
    auto* round = new CDrawLine(0, 0, 5, 5);
    EXPECT_EQ(piece.AddInnerEntity(round, PER_ROUND_CORNER), 4);
    EXPECT_TRUE(plain->m_dwType & DOT_PIECE);
    EXPECT_EQ(piece.GetInnerEntity(2), b);

    plain->m_nRole = PER_PLEAT_MARK;
    piece.SortInnerEntities();
    const CDrawObj* sorted[] = {a, b, c, round, plain};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(piece.GetInnerEntity(i), sorted[i]) << i;
    EXPECT_EQ(piece.AddInnerEntityCopy(nullptr, 0), -1);
}

TEST(DrawPieceTest, CopyIsIndependentAndNamesItsOwnMembers)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> src(MakeDartPiece(&p));
    // A feature held by reference: the legs of the dart, a member of the outline chain.
    src->m_pFeatures->AddChild(p.legs);
    std::unique_ptr<CDrawPiece> copy = Clone(*src);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(CheckPieceInvariants(*copy), "");
    EXPECT_TRUE(copy->IsSameAs(src.get()));
    EXPECT_EQ(copy->m_strName, src->m_strName);
    EXPECT_EQ(copy->GetEntityCount(CDrawPiece::PART_RELATIONS), 8);
    EXPECT_EQ(copy->m_pGrainLine->m_strText, src->m_pGrainLine->m_strText);

    // No row of the copy names an entity of the source.
    std::vector<const CDrawObj*> sourceEntities;
    for (int k = 0; src->GetEntity(k); ++k) {
        sourceEntities.push_back(src->GetEntity(k));
        CollectDescendants(src->GetEntity(k), sourceEntities);
    }
    for (int i = 0; i < copy->m_pRelations->GetCount(); ++i) {
        CDrawObj *a = nullptr, *b = nullptr;
        copy->m_pRelations->GetAt(i, &a, &b, nullptr, nullptr);
        for (const CDrawObj* e : sourceEntities) {
            EXPECT_NE(a, e) << "row " << i;
            EXPECT_NE(b, e) << "row " << i;
        }
    }
    // The copy's feature held by reference is the copy's own outline member.
    CDrawObj* copiedLegs = copy->GetDartSidePartner(copy->GetFeatureRecord(0));
    int c = -1, k = -1;
    EXPECT_TRUE(copy->FindInOutline(copiedLegs, &c, &k));
    EXPECT_EQ(copy->GetFeatureRecord(1), copiedLegs);
    // The copy's dimension measures the copy's top edge, not the source's.
    const auto* dim = dynamic_cast<const CDrawDimension*>(copy->m_pMarks->GetChild(0));
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->m_pElement, copy->GetOutlineElement(2));

    // Change one, the other stays; deleting the source leaves the copy whole.
    const CDrawRect before = src->GetBounds();
    copy->Offset(500, 0);
    EXPECT_EQ(src->GetBounds().GetPointX(0), before.GetPointX(0));
    EXPECT_FALSE(copy->IsSameAs(src.get()));
    src.reset();
    EXPECT_EQ(CheckPieceInvariants(*copy), "");
    EXPECT_EQ(copy->GetBounds().GetPointX(0), before.GetPointX(0) + 500.0f);

    // An empty seam outline is not copied.
    CDrawPiece bare;
    bare.m_pOutline = RectangleFill(10, 10);
    bare.m_pSeamOutline = new CDrawComposite;
    std::unique_ptr<CDrawPiece> bareCopy = Clone(bare);
    EXPECT_EQ(bareCopy->m_pSeamOutline, nullptr);
}

TEST(DrawPieceTest, TransformsMoveEveryPart)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    const float markX = p.mark->GetPointX(0), labelX = p.mark->m_label.GetPointX(0);
    piece->Offset(10, 0);
    EXPECT_EQ(p.sides[0]->GetPointX(0), 110.0f);
    EXPECT_EQ(p.legs->GetChild(0)->GetPointX(1), 60.0f) << "members of outline chains";
    EXPECT_EQ(p.seams[1]->GetPointX(0), 120.0f);
    EXPECT_EQ(p.innerLine->GetPointX(0), 30.0f);
    EXPECT_EQ(p.innerPoint->GetPointX(0), 60.0f);
    EXPECT_EQ(p.mark->GetPointX(0), markX + 10.0f);
    EXPECT_EQ(p.mark->m_label.GetPointX(0), labelX + 10.0f) << "the dimension's label";
    EXPECT_EQ(piece->m_pGrainLine->GetPointX(0), 60.0f);
    EXPECT_EQ(piece->GetReferencePoint().GetPointX(0), 60.0f);
    EXPECT_EQ(piece->GetPointX(0), 0.0f) << "the own point stays";

    // A member held by both the outline and the feature block moves once.
    piece->m_pFeatures->AddChild(p.legs);
    piece->Offset(-10, 0);
    EXPECT_EQ(p.legs->GetChild(0)->GetPointX(1), 50.0f);

    piece->Scale(0, 0, 2, 2);
    EXPECT_EQ(p.sides[0]->GetPointX(0), 200.0f) << "scaling reaches the parts";
    EXPECT_EQ(piece->m_pGrainLine->GetPointY(1), 140.0f);
    EXPECT_EQ(piece->GetReferencePoint().GetPointY(0), 80.0f);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
}

TEST(DrawPieceTest, MirroringKeepsTheOutlineSenseAndMovesCornerRelations)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    std::unique_ptr<CDrawPiece> before = Clone(*piece);

    EXPECT_FALSE(piece->MirrorAboutLine(50, 0, 50, 0.5f));
    CDrawLine invalid(50, 0, 50, 0.5f);
    EXPECT_FALSE(piece->MirrorAboutLineObj(&invalid));
    EXPECT_TRUE(piece->IsSameAs(before.get())) << "a refused mirror changes nothing";

    ASSERT_TRUE(piece->MirrorAboutLine(50, -100, 50, 100));
    // The outline runs the other way round: e3, e2, e1, e0, each reversed.
    EXPECT_EQ(piece->GetOutlineElement(0), p.sides[2]);
    EXPECT_EQ(piece->GetOutlineElement(3), p.edge);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(piece->GetOutlineElement(i)->m_nIndex, i);
    EXPECT_EQ(p.sides[2]->GetPointX(0), 100.0f);
    EXPECT_EQ(p.sides[2]->GetPointY(0), 0.0f);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    // The corner that followed the top edge (p.sides[1]) now follows the element before it,
    // the right side's mirror image; its side word flipped.
    const int corner = piece->FindRelation(nullptr, PRT_SEAM_CORNER);
    ASSERT_GE(corner, 0);
    CDrawObj *a = nullptr, *b = nullptr;
    CRelationInfo* extra = nullptr;
    piece->m_pRelations->GetAt(corner, &a, &b, nullptr, &extra);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, p.sides[2]);
    EXPECT_EQ(extra->m_values[1], 1);
    // Seam widths run the other way.
    const int seam = piece->FindRelation(p.sides[0], PRT_SEAM_LINE);
    piece->m_pRelations->GetAt(seam, nullptr, nullptr, nullptr, &extra);
    EXPECT_EQ(extra->GetFloat(1), 11.0f);
    EXPECT_EQ(extra->GetFloat(2), 10.0f);

    ASSERT_TRUE(piece->MirrorAboutLine(50, -100, 50, 100));
    EXPECT_EQ(CompareShapes(*piece, *before), "") << "mirroring twice restores the piece";

    CDrawLine axis(50, -100, 50, 100);
    ASSERT_TRUE(piece->MirrorAboutLineObj(&axis));
    ASSERT_TRUE(piece->MirrorAboutLineObj(&axis));
    EXPECT_EQ(CompareShapes(*piece, *before), "");
}

TEST(DrawPieceTest, HitTestHonoursTheMask)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    auto* arc = new CDrawArc(50, 50, 10, 0.0f, 3.0f);
    piece->AddInnerEntity(arc, 0);
    auto hit = [&](float x, float y, uint32_t mask) {
        float hx = x, hy = y;
        return piece->HitTest(&hx, &hy, 1.0f, mask);
    };
    const CDrawPoint ref = piece->GetReferencePoint();
    EXPECT_EQ(hit(ref.GetPointX(0), ref.GetPointY(0), DOT_LINE), piece.get()) << "the reference point";
    EXPECT_EQ(hit(100, 40, 0), piece.get());
    EXPECT_EQ(hit(100, 40, DOT_PIECE), piece.get());
    EXPECT_EQ(hit(100, 40, DOT_LINE), p.sides[0]);
    EXPECT_EQ(hit(20, 40, DOT_LINE), p.innerLine);
    EXPECT_EQ(hit(60, 50, DOT_LINE), nullptr) << "an arc is no straight line";
    EXPECT_EQ(hit(60, 50, DOT_ARC), arc);
    EXPECT_EQ(hit(45, 15, DOT_DART), p.dart) << "the dart's legs";
    EXPECT_EQ(hit(45, 15, DOT_LINE), nullptr) << "the legs sit in a chain";
    EXPECT_EQ(hit(50, -10, 0), nullptr) << "the seam outline is not hit";
    EXPECT_EQ(hit(300, 300, 0xFFFFFFFF), nullptr);
    const CDrawPoint at(100, 40);
    EXPECT_EQ(piece->HitTestPointObj(&at, 1.0f, DOT_LINE), p.sides[0]);
}

TEST(DrawPieceTest, BoundsGrainLineAndCentre)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    EXPECT_EQ(piece->GetBounds().GetPointX(0), -10.0f) << "seam outline with one line per element";
    piece->RemoveEntity(p.seams[3], true);
    EXPECT_EQ(piece->GetBounds().GetPointX(0), 0.0f) << "the outline";

    piece->SetGrainLine(new CDrawGrainLine(0, 0, 0, 100));
    EXPECT_EQ(piece->GetReferencePoint().GetPointX(0), 0.0f);
    EXPECT_EQ(piece->GetReferencePoint().GetPointY(0), 50.0f);

    // Two elements: the centre of the bounds, not the mean of the two start points.
    CDrawPiece half;
    half.m_pOutline = new CDrawFill;
    half.m_pOutline->CDrawComposite::AddChild(new CDrawLine(-50, 0, 50, 0));
    half.m_pOutline->CDrawComposite::AddChild(new CDrawArc(0, 0, 50, 0.0f, 3.1415927f));
    half.CenterReferencePoint();
    EXPECT_NEAR(half.GetReferencePoint().GetPointX(0), 0.0f, 0.01f);
    EXPECT_NEAR(half.GetReferencePoint().GetPointY(0), 25.0f, 0.01f);
}

TEST(DrawPieceTest, TheDocumentStoreReachesThePieceParts)
{
    CPieceOperations* ops = CPieceOperations::Installed();
    ASSERT_NE(ops, nullptr);
    PieceParts p;
    CDrawPiece* piece = MakeDartPiece(&p);
    EXPECT_EQ(ops->GetOutline(piece), piece->m_pOutline);
    EXPECT_EQ(ops->GetInnerBlock(piece), piece->m_pInner);
    EXPECT_EQ(ops->GetSeamAllowance(piece), piece->m_pSeamOutline);
    EXPECT_EQ(ops->GetReferencePointEntity(piece), piece->GetReferencePointEntity());

    CPatternData doc;
    doc.AddObject(piece);
    p.innerLine->Select(true);
    p.sides[0]->Select(true);
    p.sides[1]->Select(true);
    p.sides[1]->m_dwState |= DOS_PICKED;
    CDrawBlock block;
    EXPECT_EQ(doc.CollectSelected(&block, 0x7FFFFFFF, 0), 2);
    EXPECT_EQ(block.GetChild(0), p.innerLine) << "inner members first";
    EXPECT_EQ(block.GetChild(1), p.sides[0]);
    EXPECT_EQ(doc.HitTest(100, 40, 0xFFFFFFFF, 0, 1.0f), p.sides[0]);

    // A piece that comes into the store is numbered and its marks re-linked to its own lines.
    auto* edited = new CDrawPiece(*piece);
    auto* dim = dynamic_cast<CDrawDimension*>(edited->m_pMarks->GetChild(0));
    ASSERT_NE(dim, nullptr);
    dim->m_pElement = nullptr;
    edited->GetOutlineElement(3)->m_nIndex = -1;
    CDrawObj* olds[] = {piece};
    CDrawObj* news[] = {edited};
    ASSERT_TRUE(doc.ReplaceObjects(olds, 1, news, 1));
    EXPECT_EQ(dim->m_pElement, edited->GetOutlineElement(2));
    EXPECT_EQ(edited->GetOutlineElement(3)->m_nIndex, 3);
}

TEST(DrawPieceTest, WindowSelectionPlacesAPieceByItsReferencePoint)
{
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece());
    piece->SetReferencePoint(50, 40);
    EXPECT_EQ(CDrawRect(0, 0, 60, 60).ClassifyEntity(piece.get()), 1);
    EXPECT_EQ(CDrawRect(60, 0, 120, 60).ClassifyEntity(piece.get()), -1)
        << "the outline's corner inside counts nothing";
}

TEST(DrawPieceTest, PleatLinesAreKnownHitAndMirroredWithTheirPleat)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    // An open pleat: its lines composite (two lines) and its mark line; a closed pleat: its fold
    // line and mark line.
    auto* open = new CDrawPleat;
    auto* closed = new CDrawPleat;
    closed->m_bClosed = 1;
    piece->AddFeatureRecord(open, 0);
    piece->AddFeatureRecord(closed, 0);
    auto* lines = new CDrawComposite;
    auto* first = new CDrawLine(30, 0, 30, 80);
    auto* last = new CDrawLine(35, 0, 35, 80);
    lines->CDrawComposite::AddChild(first);
    lines->CDrawComposite::AddChild(last);
    auto* openMark = new CDrawLine(30, 50, 35, 60);
    auto* fold = new CDrawLine(70, 0, 70, 80);
    auto* closedMark = new CDrawLine(70, 50, 75, 60);
    piece->AddInnerEntity(lines, PER_PLAIN);
    piece->AddInnerEntity(openMark, PER_PLEAT_MARK);
    piece->AddInnerEntity(fold, PER_PLAIN);
    piece->AddInnerEntity(closedMark, PER_PLEAT_MARK);
    piece->AddEntityRelation(open, lines, PRT_PLEAT_LINES);
    piece->AddEntityRelation(open, openMark, PRT_PLEAT_MARK);
    piece->AddEntityRelation(closed, fold, PRT_PLEAT_FOLD);
    piece->AddEntityRelation(closed, closedMark, PRT_PLEAT_MARK);
    piece->MarkMembers();

    struct Line {
        const char* what;
        const CDrawObj* e;
        bool pleatLine;
    };
    const Line cases[] = {
        {"the open pleat's lines", lines, true},
        {"a line inside them (no inner member itself)", last, false},
        {"the closed pleat's fold", fold, true},
        {"a mark line", openMark, false},
        {"another inner line", p.innerLine, false},
        {"an outline element", p.sides[0], false},
        {"nothing", nullptr, false},
    };
    for (const Line& c : cases)
        EXPECT_EQ(piece->IsPleatLine(c.e), c.pleatLine) << c.what;
    CDrawPiece bare;
    bare.AddInnerEntity(new CDrawLine(0, 0, 1, 1), PER_PLAIN);
    EXPECT_FALSE(bare.IsPleatLine(bare.GetInnerEntity(0))) << "no relation table";

    // A pleat record is hit through its mark line when the mask asks for pleats.
    auto hit = [&](float x, float y, uint32_t mask) {
        float hx = x, hy = y;
        return piece->HitTest(&hx, &hy, 1.0f, mask);
    };
    EXPECT_EQ(hit(32.5f, 55, DOT_PLEAT), open);
    EXPECT_EQ(hit(72.5f, 55, DOT_PLEAT), closed);
    EXPECT_EQ(hit(32.5f, 55, DOT_LINE), openMark) << "the line itself for a line mask";
    EXPECT_EQ(hit(30, 20, DOT_PLEAT), nullptr) << "the pleat lines are not the record";

    // Mirroring turns the open pleat's lines round (the last first); the closed one has none.
    ASSERT_TRUE(piece->MirrorAboutLine(50, -100, 50, 100));
    EXPECT_EQ(lines->GetChild(0), last);
    EXPECT_EQ(lines->GetChild(0)->GetPointX(0), 65.0f);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    ASSERT_TRUE(piece->MirrorAboutLine(50, -100, 50, 100));
    EXPECT_EQ(lines->GetChild(0), first);
}

TEST(DrawPieceTest, MirroringMovesCornerMarksAndMeasuredSeamWidths)
{
    // The seam line of the right side carries a width measured from its start (kind bit 0x2).
    // A round-corner mark sits at the corner after the right side, a bevel-corner mark at the
    // corner after the top; the seam corner of the top has kind 0 here.
    struct Case {
        const char* what;
        bool lineObj;   // mirror about a line entity, else about two points
        bool sideFlips; // of the kind-0 seam corner
    };
    const Case cases[] = {{"about two points", false, true}, {"about a line entity", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        auto* round = new CDrawLine(100, 75, 95, 80);
        round->m_nRole = PER_ROUND_CORNER;
        auto* bevel = new CDrawLine(5, 80, 0, 75);
        bevel->m_nRole = PER_BEVEL_CORNER;
        piece->m_pMarks->AddChild(round);
        piece->m_pMarks->AddChild(bevel);
        piece->AddEntityRelation(p.sides[0], round, PRT_ROUND_CORNER);
        piece->AddEntityRelation(bevel, p.sides[1], PRT_BEVEL_CORNER);
        CRelationInfo* seam = nullptr;
        piece->m_pRelations->GetAt(piece->FindRelation(p.sides[0], PRT_SEAM_LINE), nullptr, nullptr, nullptr, &seam);
        seam->m_values[0] |= 0x2;
        seam->SetFloat(3, 30.0f);
        CRelationInfo* corner = nullptr;
        piece->m_pRelations->GetAt(piece->FindRelation(p.sides[1], PRT_SEAM_CORNER), nullptr, nullptr, nullptr,
                                   &corner);
        corner->m_values[0] = 0;
        std::unique_ptr<CDrawPiece> before(dynamic_cast<CDrawPiece*>(CloneObject(piece.get())));

        CDrawLine axis(50, -100, 50, 100);
        auto mirror = [&] {
            return c.lineObj ? piece->MirrorAboutLineObj(&axis) : piece->MirrorAboutLine(50, -100, 50, 100);
        };
        ASSERT_TRUE(mirror());
        // New outline: left, top, right, bottom, each reversed; a corner after the right side now
        // comes after the top, one after the top after the left side.
        EXPECT_EQ(piece->GetRelationPartner(round, PRT_ROUND_CORNER), p.sides[1]);
        EXPECT_EQ(piece->GetRelationPartner(bevel, PRT_BEVEL_CORNER), p.sides[2]);
        EXPECT_EQ(round->GetPointX(0), 5.0f) << "the mark is mirrored and reversed";
        EXPECT_EQ(round->GetPointY(0), 80.0f);
        EXPECT_FLOAT_EQ(seam->GetFloat(3), 50.0f) << "measured from the other end of the 80 long side";
        EXPECT_EQ(corner->m_values[1], c.sideFlips ? 1 : 0);
        EXPECT_EQ(CheckPieceInvariants(*piece), "");

        ASSERT_TRUE(mirror());
        EXPECT_EQ(CompareShapes(*piece, *before), "") << "twice restores points, rows and records";
        EXPECT_EQ(piece->GetRelationPartner(round, PRT_ROUND_CORNER), p.sides[0]);
    }
}

TEST(DrawPieceTest, EveryTransformReachesEveryPart)
{
    const float half = 1.5707964f;
    const CDrawPoint origin(0, 0), centre(50, 40), by(3, 4);
    struct Case {
        const char* what;
        std::function<void(CDrawPiece&)> apply;
        std::function<std::pair<float, float>(float, float)> map;
    };
    const Case cases[] = {
        {"Rotate", [&](CDrawPiece& q) { q.Rotate(0, 0, half); }, [](float x, float y) { return std::pair{-y, x}; }},
        {"RotateAboutPointObj", [&](CDrawPiece& q) { q.RotateAboutPointObj(&origin, half); },
         [](float x, float y) { return std::pair{-y, x}; }},
        {"MirrorAboutPoint", [&](CDrawPiece& q) { q.MirrorAboutPoint(50, 40); },
         [](float x, float y) { return std::pair{100 - x, 80 - y}; }},
        {"MirrorAboutPointObj", [&](CDrawPiece& q) { q.MirrorAboutPointObj(&centre); },
         [](float x, float y) { return std::pair{100 - x, 80 - y}; }},
        {"OffsetByPointObj", [&](CDrawPiece& q) { q.OffsetByPointObj(&by); },
         [](float x, float y) { return std::pair{x + 3, y + 4}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
        piece->m_pFeatures->AddChild(p.legs); // held twice, moved once
        struct At {
            const char* what;
            const CDrawObj* e;
            int k;
        };
        const At points[] = {{"outline", p.sides[0], 0},      {"chain member", p.legs->GetChild(0), 1},
                             {"seam", p.seams[1], 0},         {"inner", p.innerPoint, 0},
                             {"grain line", piece->m_pGrainLine, 1}, {"mark", p.mark, 1},
                             {"reference point", piece->GetReferencePointEntity(), 0}};
        std::vector<std::pair<float, float>> expected;
        for (const At& a : points)
            expected.push_back(c.map(a.e->GetPointX(a.k), a.e->GetPointY(a.k)));
        c.apply(*piece);
        for (size_t i = 0; i < std::size(points); ++i) {
            EXPECT_NEAR(points[i].e->GetPointX(points[i].k), expected[i].first, 0.001f) << points[i].what;
            EXPECT_NEAR(points[i].e->GetPointY(points[i].k), expected[i].second, 0.001f) << points[i].what;
        }
        EXPECT_EQ(piece->GetPointX(0), 0.0f) << "the own point stays";
        EXPECT_EQ(piece->GetPointY(0), 0.0f);
        EXPECT_EQ(CheckPieceInvariants(*piece), "");
    }
}

TEST(DrawPieceTest, HiddenStateAndBlockChildren)
{
    CDrawLine line(0, 0, 1, 1);
    line.m_dwState = DOS_SELECTED | DOS_NODRAW;
    line.SetHidden(true);
    EXPECT_EQ(line.m_dwState, static_cast<uint32_t>(DOS_SELECTED | DOS_NODRAW | DOS_HIDDEN));
    line.SetHidden(false);
    EXPECT_EQ(line.m_dwState, static_cast<uint32_t>(DOS_SELECTED | DOS_NODRAW)) << "only the hidden bit goes";

    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    EXPECT_EQ(piece->m_pInner->GetChildEntity(1), p.innerPoint);
    EXPECT_EQ(piece->m_pFeatures->GetChildEntity(0), p.dart);
}
