// Button rows and angle dimensions as marks of a pattern piece: added with their relations and
// mirrored twins, re-linked and laid again by the refit pass, carried by copies and records, and
// deleted with their line. On the dart piece of PieceTestSupport.h.
#include "TextCodec.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "marks/DrawAngleDimension.h"
#include "marks/DrawButtons.h"

#include "PieceTestSupport.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using piece_test::CheckPieceInvariants;
using piece_test::HoldsMark;
using piece_test::MakeDartPiece;
using piece_test::PieceParts;
using piece_test::Unfold;

namespace {

// Three sew-on buttons from 20 to 60 along element (proportional spacing), laid out.
CDrawButtons* MakeRatioRow(CDrawObj* element, float first = 20.0f)
{
    auto* row = new CDrawButtons(element, 0);
    row->m_dwStyle = BS_RATIOSPACING | 0x2;
    row->m_fFirst = first;
    row->m_fLast = element ? static_cast<const CDrawLineBase*>(element)->GetLength(nullptr, true) - 60.0f : 0.0f;
    row->m_nCount = 3;
    row->m_fRadius = 5.0f;
    row->Layout(nullptr);
    return row;
}

// The angle at (100, 80) from the right side (100,0)-(100,80), taken down from the corner, to the
// top (100,80)-(0,80), taken along it: 270 degrees, outside the piece, when first is the side.
CDrawAngleDimension* MakeCornerAngle(CDrawObj* first, CDrawObj* second)
{
    CDrawPoint vertex(100, 80);
    return new CDrawAngleDimension(first, second, &vertex, 1, 0);
}

std::vector<FloatPoint> ButtonCentres(const CDrawButtons& row)
{
    std::vector<FloatPoint> out;
    for (int i = 0; i < row.GetChildCount(); ++i) {
        const auto* symbol = static_cast<const CDrawComposite*>(row.GetChild(i));
        const auto* circle = static_cast<const CDrawArc*>(symbol->GetChild(0));
        out.push_back({circle->GetCenter().GetPointX(0), circle->GetCenter().GetPointY(0)});
    }
    return out;
}

void ExpectCentres(const CDrawButtons& row, const std::vector<FloatPoint>& expected)
{
    const std::vector<FloatPoint> got = ButtonCentres(row);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, expected[i].x, 1e-3) << i;
        EXPECT_NEAR(got[i].y, expected[i].y, 1e-3) << i;
    }
}

} // namespace

TEST(PieceButtonAngleMarksTest, AButtonRowReplacesTheOlderRowOnItsLine)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    auto* first = MakeRatioRow(p.sides[0]);
    auto* second = MakeRatioRow(p.sides[0], 10.0f);
    auto* other = MakeRatioRow(p.sides[1]);
    ASSERT_TRUE(piece->AddMark(first));
    ASSERT_TRUE(piece->AddMark(other));
    ASSERT_TRUE(piece->AddMark(second));
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    EXPECT_FALSE(HoldsMark(*piece, first));
    EXPECT_EQ(piece->GetRelationPartner(p.sides[0], PRT_BUTTONS), second);
    EXPECT_EQ(piece->GetRelationPartner(p.sides[1], PRT_BUTTONS), other);
    EXPECT_EQ(piece->m_pMarks->GetChild(piece->m_pMarks->GetChildCount() - 1), second);
}

TEST(PieceButtonAngleMarksTest, AnAngleDimensionOnTheSameTwoLinesInEitherOrderReplacesTheOlderOne)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    auto* ab = MakeCornerAngle(p.sides[0], p.sides[1]);
    ASSERT_TRUE(piece->AddMark(ab));
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    EXPECT_GE(piece->m_pRelations->FindPair(p.sides[0], p.sides[1], PRT_ANGLE_PAIR), 0);
    EXPECT_GE(piece->FindRelation(ab, PRT_ANGLE_DIMENSION), 0);
    EXPECT_EQ(piece->GetRelationPartner(p.sides[1], PRT_ANGLE_DIMENSION), ab);

    auto* ba = MakeCornerAngle(p.sides[1], p.sides[0]);
    ASSERT_TRUE(piece->AddMark(ba));
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    EXPECT_FALSE(HoldsMark(*piece, ab));
    EXPECT_TRUE(HoldsMark(*piece, ba));
    EXPECT_EQ(piece->GetRelationPartner(p.sides[0], PRT_ANGLE_DIMENSION), ba);
    EXPECT_EQ(piece->GetRelationPartner(p.sides[1], PRT_ANGLE_DIMENSION), ba);
    EXPECT_GE(piece->m_pRelations->FindPair(p.sides[1], p.sides[0], PRT_ANGLE_PAIR), 0);

    // Its line goes, and the dimension with it.
    EXPECT_TRUE(piece->DeleteMarksOn(p.sides[1]));
    EXPECT_FALSE(HoldsMark(*piece, ba));
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
}

TEST(PieceButtonAngleMarksTest, RefitRelinksWithoutRebuildAndLaysAgainWithIt)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    auto* row = MakeRatioRow(p.sides[0]);
    auto* angle = MakeCornerAngle(p.sides[0], p.sides[1]);
    piece->AddMark(row);
    piece->AddMark(angle);
    ExpectCentres(*row, {{100, 20}, {100, 40}, {100, 60}});
    const std::vector<uint8_t> angleBefore = Record(*angle);

    // The right side is replaced by a line further out (as a replace of the line does): the
    // links go stale until the pass.
    auto* moved = new CDrawLine(120, 0, 120, 80);
    piece->AddInnerEntity(moved, PER_INNER);
    piece->m_pRelations->ReplaceEntity(p.sides[0], moved);
    auto* top = new CDrawLine(140, 80, 0, 80);
    piece->AddInnerEntity(top, PER_INNER);
    piece->m_pRelations->ReplaceEntity(p.sides[1], top);

    piece->RefitMarks(false);
    EXPECT_EQ(row->m_pElement, moved);
    EXPECT_EQ(angle->m_pLine1, moved);
    EXPECT_EQ(angle->m_pLine2, top);
    ExpectCentres(*row, {{100, 20}, {100, 40}, {100, 60}});
    EXPECT_EQ(Record(*angle), angleBefore) << "no geometry changes without rebuild";

    piece->RefitMarks(true);
    ExpectCentres(*row, {{120, 20}, {120, 40}, {120, 60}});
    EXPECT_NEAR(angle->GetCenter().GetPointX(0), 120.0f, 1e-3);
    EXPECT_NEAR(angle->GetCenter().GetPointY(0), 80.0f, 1e-3);
    EXPECT_EQ(GbToUtf8(angle->m_label.m_strText), "夹角为:270.000度");
    EXPECT_EQ(CheckPieceInvariants(*piece), "");

    // With one of its two rows gone the angle dimension is left alone.
    piece->m_pRelations->RemoveAt(piece->FindRelation(angle, PRT_ANGLE_DIMENSION));
    const std::vector<uint8_t> kept = Record(*angle);
    piece->RefitMarks(true);
    EXPECT_EQ(angle->m_pLine2, top);
    EXPECT_EQ(Record(*angle), kept);
}

TEST(PieceButtonAngleMarksTest, CopiedAndLoadedPiecesLinkTheirMarksToTheirOwnMembers)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    piece->AddMark(MakeRatioRow(p.sides[0]));
    piece->AddMark(MakeCornerAngle(p.sides[0], p.sides[1]));

    CDrawPiece copy(*piece);
    std::unique_ptr<CDrawObj> read = Read(Record(*piece));
    auto* loaded = dynamic_cast<CDrawPiece*>(read.get());
    ASSERT_NE(loaded, nullptr);
    for (CDrawPiece* other : {&copy, loaded}) {
        ASSERT_EQ(other->m_pMarks->GetChildCount(), 3);
        const auto* row = dynamic_cast<const CDrawButtons*>(other->m_pMarks->GetChild(1));
        const auto* angle = dynamic_cast<const CDrawAngleDimension*>(other->m_pMarks->GetChild(2));
        ASSERT_TRUE(row && angle);
        EXPECT_EQ(row->m_pElement, other->GetOutlineElement(1));
        EXPECT_EQ(angle->m_pLine1, other->GetOutlineElement(1));
        EXPECT_EQ(angle->m_pLine2, other->GetOutlineElement(2));
        ExpectCentres(*row, {{100, 20}, {100, 40}, {100, 60}});
        EXPECT_EQ(CheckPieceInvariants(*other), "");
    }
}

TEST(PieceButtonAngleMarksTest, UnfoldedPiecesLayMirroredTwins)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    Unfold(piece.get(), p);

    // A row on the right side: its twin lies on the left side, which runs down from (0, 80), so
    // the twin counts from that line's end.
    auto* row = MakeRatioRow(p.sides[0]);
    ASSERT_TRUE(piece->AddMark(row));
    auto* rowTwin = dynamic_cast<CDrawButtons*>(piece->GetMirrorTwin(row));
    ASSERT_NE(rowTwin, nullptr);
    EXPECT_EQ(rowTwin->m_pElement, p.sides[2]);
    EXPECT_EQ(piece->GetRelationPartner(p.sides[2], PRT_BUTTONS), rowTwin);
    EXPECT_EQ(rowTwin->m_bFromEnd, 1);
    EXPECT_TRUE(rowTwin->m_dwType & DOT_MIRRORED);
    ExpectCentres(*rowTwin, {{0, 20}, {0, 40}, {0, 60}});

    // The corner angle at (100, 80), measured outside the piece: its twin measures the same angle
    // outside the corner at (0, 80), between the left side (the right side's twin) and the top,
    // which has no twin and stands for itself; mirrored, it sweeps clockwise.
    auto* angle = MakeCornerAngle(p.sides[0], p.sides[1]);
    ASSERT_TRUE(piece->AddMark(angle));
    EXPECT_EQ(GbToUtf8(angle->m_label.m_strText), "夹角为:270.000度");
    auto* angleTwin = dynamic_cast<CDrawAngleDimension*>(piece->GetMirrorTwin(angle));
    ASSERT_NE(angleTwin, nullptr);
    EXPECT_EQ(angleTwin->m_pLine1, p.sides[2]);
    EXPECT_EQ(angleTwin->m_pLine2, p.sides[1]);
    EXPECT_EQ(angleTwin->m_nDirection, -1);
    EXPECT_NEAR(angleTwin->GetCenter().GetPointX(0), 0.0f, 1e-3);
    EXPECT_NEAR(angleTwin->GetCenter().GetPointY(0), 80.0f, 1e-3);
    EXPECT_EQ(angleTwin->m_label.m_strText, angle->m_label.m_strText);
    const float m = (angle->m_fStartAngle + angle->m_fEndAngle) / 2;
    const float mt = (angleTwin->m_fStartAngle + angleTwin->m_fEndAngle) / 2;
    EXPECT_NEAR(std::cos(mt), -std::cos(m), 1e-5) << "the twin's arc is the mirror image of the mark's";
    EXPECT_NEAR(std::sin(mt), std::sin(m), 1e-5);
    EXPECT_GE(piece->m_pRelations->FindPair(p.sides[2], p.sides[1], PRT_ANGLE_PAIR), 0);
    EXPECT_EQ(piece->GetRelationPartner(p.sides[2], PRT_ANGLE_DIMENSION), angleTwin);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
    // The refit pass keeps the twin as it was laid.
    const std::vector<uint8_t> twinRecord = Record(*angleTwin);
    piece->RefitMarks(true);
    EXPECT_EQ(Record(*angleTwin), twinRecord);

    // A twin line that is not an outline element (an inner line and its inner twin): the twin
    // row's points are reversed back before it is laid, since the inner twin is not turned round.
    auto* inner = new CDrawLine(70, 10, 70, 70);
    auto* innerTwin = new CDrawLine(30, 10, 30, 70);
    piece->AddInnerEntity(inner, PER_INNER);
    piece->AddInnerEntity(innerTwin, PER_INNER);
    piece->AddEntityRelation(inner, innerTwin, PRT_MIRROR_TWIN);
    auto* innerRow = MakeRatioRow(inner);
    ASSERT_TRUE(piece->AddMark(innerRow));
    auto* innerRowTwin = dynamic_cast<CDrawButtons*>(piece->GetMirrorTwin(innerRow));
    ASSERT_NE(innerRowTwin, nullptr);
    EXPECT_EQ(innerRowTwin->m_bFromEnd, 0);
    ExpectCentres(*innerRowTwin, {{30, 30}, {30, 50}, {30, 70}});
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
}

// Two inner lines meeting at (60, 10) and their inner twins, the plain mirror images about x = 50:
// the twin of the right angle between them is the mirror image of the mark's arc, not the arc of
// the opposite quadrant.
TEST(PieceButtonAngleMarksTest, AnAngleBetweenInnerLinesHasTheMirrorImageAsItsTwin)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    Unfold(piece.get(), p);
    auto* across = new CDrawLine(60, 10, 90, 10);
    auto* up = new CDrawLine(60, 10, 60, 60);
    auto* acrossTwin = new CDrawLine(40, 10, 10, 10);
    auto* upTwin = new CDrawLine(40, 10, 40, 60);
    for (CDrawObj* line : {static_cast<CDrawObj*>(across), static_cast<CDrawObj*>(up),
                           static_cast<CDrawObj*>(acrossTwin), static_cast<CDrawObj*>(upTwin)})
        piece->AddInnerEntity(line, PER_INNER);
    piece->AddEntityRelation(across, acrossTwin, PRT_MIRROR_TWIN);
    piece->AddEntityRelation(up, upTwin, PRT_MIRROR_TWIN);

    CDrawPoint vertex(60, 10);
    auto* angle = new CDrawAngleDimension(across, up, &vertex, 0, 0);
    ASSERT_TRUE(piece->AddMark(angle));
    auto* twin = dynamic_cast<CDrawAngleDimension*>(piece->GetMirrorTwin(angle));
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->m_pLine1, acrossTwin);
    EXPECT_EQ(twin->m_pLine2, upTwin);
    EXPECT_EQ(twin->m_bReverse1, 0);
    EXPECT_EQ(twin->m_bReverse2, 0);
    EXPECT_NEAR(twin->GetCenter().GetPointX(0), 40.0f, 1e-3);
    EXPECT_NEAR(twin->GetCenter().GetPointY(0), 10.0f, 1e-3);
    EXPECT_EQ(GbToUtf8(twin->m_label.m_strText), "夹角为:90.000度");
    const float m = (angle->m_fStartAngle + angle->m_fEndAngle) / 2;
    const float mt = (twin->m_fStartAngle + twin->m_fEndAngle) / 2;
    EXPECT_NEAR(std::cos(mt), -std::cos(m), 1e-5);
    EXPECT_NEAR(std::sin(mt), std::sin(m), 1e-5);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
}

TEST(PieceButtonAngleMarksTest, AMirroredPieceKeepsItsAnglesThroughItsRecord)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    auto* angle = MakeCornerAngle(p.sides[1], p.sides[0]);
    piece->AddMark(angle);
    const std::string label = angle->m_label.m_strText;
    ASSERT_EQ(GbToUtf8(label), "夹角为:90.000度");
    const float m = (angle->m_fStartAngle + angle->m_fEndAngle) / 2;

    ASSERT_TRUE(piece->MirrorAboutLine(50, 0, 50, 100));
    std::unique_ptr<CDrawObj> read = Read(Record(*piece));
    auto* loaded = dynamic_cast<CDrawPiece*>(read.get());
    ASSERT_NE(loaded, nullptr);
    const auto* back = dynamic_cast<const CDrawAngleDimension*>(loaded->m_pMarks->GetChild(1));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_label.m_strText, label);
    EXPECT_NEAR(back->GetCenter().GetPointX(0), 0.0f, 1e-3);
    EXPECT_NEAR(back->GetCenter().GetPointY(0), 80.0f, 1e-3);
    const float mb = (back->m_fStartAngle + back->m_fEndAngle) / 2;
    EXPECT_NEAR(std::cos(mb), -std::cos(m), 1e-5);
    EXPECT_NEAR(std::sin(mb), std::sin(m), 1e-5);
    EXPECT_EQ(CheckPieceInvariants(*loaded), "");
}

// A button row on a seam line follows the line the seam pass puts in its place at once, before
// the mark pass: the old seam line is deleted by then.
TEST(PieceButtonAngleMarksTest, ARowOnASeamLineFollowsTheLineThatReplacesIt)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    // The right side's seam line (110,0)-(110,80).
    CDrawButtons* row = MakeRatioRow(p.seams[1]);
    ASSERT_TRUE(piece->AddMark(row));
    ASSERT_EQ(row->m_pElement, p.seams[1]);
    // A plain seam line 11 wide: the seam pass builds it anew.
    CRelationInfo* widths = nullptr;
    const int seamRow = piece->FindRelation(p.sides[0], PRT_SEAM_LINE);
    ASSERT_GE(seamRow, 0);
    piece->m_pRelations->GetAt(seamRow, nullptr, nullptr, nullptr, &widths);
    ASSERT_NE(widths, nullptr);
    widths->m_values[0] = SLK_PLAIN;
    piece->RebuildSeamAllowance();
    CDrawObj* seam = piece->GetSeamLine(p.sides[0]);
    ASSERT_NE(seam, nullptr);
    EXPECT_EQ(piece->GetRelationPartner(row, PRT_BUTTONS), seam);
    EXPECT_NE(seam, p.seams[1]) << "replaced";
    EXPECT_EQ(row->m_pElement, seam);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
}
