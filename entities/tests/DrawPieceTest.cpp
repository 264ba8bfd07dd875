#include "PieceTestSupport.h"
#include "RecordTestSupport.h"

#include "DrawArc.h"
#include "DrawPleat.h"
#include "DrawRect.h"
#include "PatternData.h"
#include "PieceOperations.h"

#include <gtest/gtest.h>

#include <memory>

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
    piece->Offset(10, 0);
    EXPECT_EQ(p.sides[0]->GetPointX(0), 110.0f);
    EXPECT_EQ(p.legs->GetChild(0)->GetPointX(1), 60.0f) << "members of outline chains";
    EXPECT_EQ(p.seams[1]->GetPointX(0), 120.0f);
    EXPECT_EQ(p.innerLine->GetPointX(0), 30.0f);
    EXPECT_EQ(p.innerPoint->GetPointX(0), 60.0f);
    EXPECT_EQ(p.mark->GetPointX(0), 10.0f);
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
}

TEST(DrawPieceTest, WindowSelectionPlacesAPieceByItsReferencePoint)
{
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece());
    piece->SetReferencePoint(50, 40);
    EXPECT_EQ(CDrawRect(0, 0, 60, 60).ClassifyEntity(piece.get()), 1);
    EXPECT_EQ(CDrawRect(60, 0, 120, 60).ClassifyEntity(piece.get()), -1)
        << "the outline's corner inside counts nothing";
}
