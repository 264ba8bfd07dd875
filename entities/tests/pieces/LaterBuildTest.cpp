// Where the four programs' builds of the entities and the pattern piece differ: one row per
// difference, the value each program's build gives, in the order Velmora, Gradlib, Gradora,
// Layora. Rows that need more than a probe have their own tests beside the table.
#include "Bitmap.h"
#include "CommonTestSupport.h"
#include "CurveTestSupport.h"
#include "DC.h"
#include "Deliverable.h"
#include "Dib.h"
#include "MessageBox.h"
#include "PieceTestSupport.h"
#include "RecordTestSupport.h"
#include "SeamTestSupport.h"
#include "StrokeFontBuilder.h"
#include "TextCodec.h"
#include "arcs/DrawArc.h"
#include "base/EntityRelationTable.h"
#include "base/PlotBuffer.h"
#include "base/PointDefaults.h"
#include "chains/DrawPoly.h"
#include "cutpieces/DrawCutPiece.h"
#include "curves/DrawCurve.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "fills/DrawMarkRegion.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "lines/DrawRect.h"
#include "marks/DrawAngleDimension.h"
#include "marks/DrawDimension.h"
#include "marks/DrawDirectionLine.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawNotches.h"
#include "marks/DrawText.h"
#include "marks/DrawTopstitch.h"
#include "pieces/DrawPiece.h"
#include "pieces/DrawPleat.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using piece_test::CheckPieceInvariants;
using piece_test::PieceParts;
using seam_test::AddSeamLines;
using seam_test::CollectLeaves;
using seam_test::FirstPointOf;
using seam_test::LastPointOf;
using seam_test::LeafPath;
using seam_test::MakePolygonPiece;
using seam_test::SeamRecord;
using seam_test::SetStep;

constexpr std::array<Deliverable, 4> kBuilds = {Deliverable::Velmora, Deliverable::Gradlib, Deliverable::Gradora,
                                                Deliverable::Layora};

class BuildScope {
public:
    explicit BuildScope(Deliverable d) : m_old(CurrentDeliverable()) { SetCurrentDeliverable(d); }
    ~BuildScope() { SetCurrentDeliverable(m_old); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

private:
    Deliverable m_old;
};

std::string Fixed(float v, int digits = 1)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, static_cast<double>(v));
    const std::string text = buf;
    // A zero is a zero whichever side it was rounded from.
    return text.find_first_not_of("-0.") == std::string::npos && text[0] == '-' ? text.substr(1) : text;
}

std::string PointsText(const CPointList& list)
{
    std::string out;
    for (const FloatPoint& p : Points(list))
        out += "(" + Fixed(p.x) + "," + Fixed(p.y) + ")";
    return out;
}

// The font heights and texts a drawing selected and wrote, in order.
std::string FontsAndTexts(const CRecordingDC& dc)
{
    std::string out;
    for (const std::string& c : dc.m_calls) {
        const size_t comma = c.find(',');
        if (c.rfind("TextOut", 0) == 0)
            out += "Text:" + c.substr(c.rfind(',') + 1, c.size() - c.rfind(',') - 2) + " ";
        else if (c.rfind("Font", 0) == 0 && comma != std::string::npos)
            out += "Font:" + c.substr(comma + 1, c.find(',', comma + 1) - comma - 1) + " ";
    }
    return out;
}

std::string GrainLabel(const std::string& text, float scale)
{
    CDrawGrainLine grain(0, 0, 100, 0);
    grain.m_strText = text;
    grain.m_logFont.lfHeight = -33;
    CRecordingDC dc;
    grain.Draw(nullptr, &dc, scale, &kOrigin, 1, -1.0f, "L1", "L2");
    const std::string out = FontsAndTexts(dc);
    return grain.m_logFont.lfHeight == -33 ? out : out + " stored height changed";
}

std::string TextDrawn(int fontHeight)
{
    CDrawText text;
    text.SetBox(0, 0, 30, 10, 0, "A");
    text.m_lfFont.lfHeight = fontHeight;
    CRecordingDC dc;
    text.Draw(nullptr, &dc, 1.0f, &kOrigin, 1, -1.0f, "", "");
    for (const std::string& c : dc.m_calls)
        if (c.rfind("Font", 0) == 0)
            return c.substr(c.find(',') + 1, c.find(',', c.find(',') + 1) - c.find(',') - 1);
    return "none";
}

std::string TopstitchSpan(float length)
{
    CDrawLine edge(0, 0, length, 0);
    const float d[1] = {5.0f};
    CDrawTopstitch stitch(&edge, d, nullptr, 1);
    if (stitch.GetChildCount() != 1)
        return "none";
    const CDrawObj* line = stitch.GetChild(0);
    return Fixed(line->GetPointX(0)) + "-" + Fixed(line->GetPointX(line->GetPointCount() - 1));
}

std::string DimensionHeight(int kind)
{
    CDrawLine element(0, 0, 100, 50);
    CDrawDimension dim(&element, 0.0f, element.GetLength(nullptr, true), 10.0f);
    dim.m_nKind = kind;
    dim.m_label.m_lfFont.lfHeight = -40;
    dim.Update(nullptr, -1.0f, -1.0f, 0.0f);
    return std::to_string(dim.m_label.m_lfFont.lfHeight);
}

std::string SplitNearEnds(FloatPoint at)
{
    CDrawPoly chain;
    chain.AddChild(new CDrawLine(0, 0, 10, 0));
    chain.AddChild(new CDrawLine(10, 0, 10, 10));
    CPointList cuts;
    cuts.Add(at);
    CDrawComposite out;
    if (!chain.SplitAtPoints(&cuts, &out) || out.GetChildCount() == 0)
        return "no split";
    const CDrawObj* first = out.GetChild(0);
    const FloatPoint end = PointOf(first, first->GetPointCount() - 1);
    return "first piece to (" + Fixed(end.x) + "," + Fixed(end.y) + ")";
}

// How many records, colours and weights an entity's polyline output gives.
std::string OutputCounts(CDrawObj& e)
{
    std::vector<CPoint> records;
    std::vector<COLORREF> colours;
    std::vector<int> weights;
    e.GetOutputPolyline(records, colours, weights, 0, 0, 1.0f, -1.0f);
    return std::to_string(records.size()) + "/" + std::to_string(colours.size()) + "/" +
           std::to_string(weights.size());
}

std::string LineOutput()
{
    CDrawLine line(0, 0, 100, 0);
    return OutputCounts(line);
}

std::string NotchLinkAfterReplace()
{
    CDrawLine oldLine(0, 0, 100, 0), newLine(0, 0, 50, 0);
    CDrawNotches notches;
    notches.m_pElement = &oldLine;
    CEntityRelationTable table;
    table.Add(&oldLine, &notches, 16);
    table.ReplaceEntity(&oldLine, &newLine);
    CDrawObj *a = nullptr, *b = nullptr;
    table.GetAt(0, &a, &b, nullptr, nullptr);
    const bool tableMoved = a == &newLine || b == &newLine;
    return std::string(tableMoved ? "table new, " : "table old, ") +
           (notches.m_pElement == &newLine ? "link new" : "link old");
}

// The dart piece with a topstitch along its bottom chain (the dart in it) whose chain is replaced
// by a copy, the dart kept: how many stitch lines the topstitch has before and after.
std::string TopstitchAfterReplacingItsChain()
{
    piece_test::PieceParts p{};
    std::unique_ptr<CDrawPiece> piece(piece_test::MakeDartPiece(&p));
    const float distances[1] = {3.0f};
    auto* stitch = new CDrawTopstitch(p.edge, distances, piece.get(), 1);
    piece->AddMark(stitch);
    piece->AddEntityRelation(p.edge, stitch, PRT_TOPSTITCH);
    const std::string before = std::to_string(stitch->GetChildCount());
    piece->ReplaceEntity(p.edge, CloneObject(p.edge), true);
    delete p.edge;
    return before + " lines, then " + std::to_string(stitch->GetChildCount());
}

// An L of six edges with seam lines of 10, parallel-line corners on all but the first: where the
// seam line of the edge (100, 50)-(50, 50) ends, cut back at the next seam line or not.
std::string CornerPassWithACornerMissing()
{
    auto piece = MakePolygonPiece({{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50, 100}, {0, 100}}, 10.0f);
    for (int i = 1; i < 6; ++i)
        piece->AddEntityRelation(nullptr, piece->GetOutlineElement(i), PRT_SEAM_CORNER,
                                 CDrawPiece::NewSeamCornerRecord(SCK_PARALLEL, 1, 0, 0));
    piece_test::RunPasses(*piece);
    const std::vector<FloatPoint> path = LeafPath(piece->GetSeamLine(piece->GetOutlineElement(2)));
    return path.empty() ? "none" : "(" + Fixed(path.back().x) + "," + Fixed(path.back().y) + ")";
}

// A text plotted with the view's context and a stroke font that has its character: the answer,
// whether anything reached the buffer, and whether the stored escapement was touched.
std::string TextPlot()
{
    CDrawText text;
    text.SetBox(0, 0, 30, 10, 0, "A");
    text.m_lfFont.lfEscapement = 123;
    CPlotBuffer buffer;
    buffer.SetStrokeFont(strokefont::TestFont());
    CDC dc;
    const float answer = text.Plot(&buffer, nullptr, 1.0f, nullptr, &dc, 2.0f, &kOrigin, 1, -1.0f, "", "");
    return Fixed(answer) + (buffer.m_arrSlots.empty() && buffer.GetText().empty() ? " nothing" : " output") +
           (text.m_lfFont.lfEscapement == 123 ? "" : ", turned");
}

std::string GrainPlot()
{
    CDrawGrainLine grain(0, 0, 100, 0);
    grain.m_strText = "AB";
    CPlotBuffer buffer;
    const float answer = grain.Plot(&buffer, nullptr, 1.0f, nullptr, nullptr, 2.0f, &kOrigin, 1, -1.0f, "", "");
    return Fixed(answer) + (buffer.m_arrSlots.empty() && buffer.GetText().empty() ? " nothing" : " output");
}

std::string ReferenceOfTwoElements()
{
    // The mean of the two first points is (50, 0); the centre of the bounds (50, 50).
    CDrawPiece piece;
    piece.m_pOutline = new CDrawFill;
    piece.m_pOutline->CDrawComposite::AddChild(new CDrawLine(0, 0, 100, 0));
    piece.m_pOutline->CDrawComposite::AddChild(new CDrawLine(100, 0, 0, 100));
    piece.CenterReferencePoint();
    const CDrawPoint ref = piece.GetReferencePoint();
    return "(" + Fixed(ref.GetPointX(0)) + "," + Fixed(ref.GetPointY(0)) + ")";
}

std::string PathText(const std::vector<FloatPoint>& path)
{
    std::string out;
    for (const FloatPoint& p : path)
        out += "(" + Fixed(p.x) + "," + Fixed(p.y) + ")";
    return out;
}

// A rectangle 100 x 80 with a pleat line down x = 50 and, on its right, an inner point at (80, 60)
// and an inner line from (60, 20) to (90, 20).
std::unique_ptr<CDrawPiece> PleatPiece(CDrawObj** pleatLine)
{
    auto piece = std::make_unique<CDrawPiece>();
    piece->m_pOutline = new CDrawFill;
    const float pts[4][4] = {{0, 0, 100, 0}, {100, 0, 100, 80}, {100, 80, 0, 80}, {0, 80, 0, 0}};
    for (const auto& p : pts)
        piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(p[0], p[1], p[2], p[3]));
    piece->m_pOutline->m_dwState |= DOS_VALID;
    piece->m_dwState |= DOS_VALID;
    *pleatLine = new CDrawLine(50, 90, 50, -10);
    piece->AddInnerEntity(*pleatLine, PER_INNER);
    piece->AddInnerEntity(new CDrawPoint(80, 60), PER_INNER);
    piece->AddInnerEntity(new CDrawLine(60, 20, 90, 20), PER_INNER);
    piece->MarkMembers();
    return piece;
}

// Four folds of 2 mm each way: the division points lie 0.5 apart.
std::string PleatOfHalfMillimetreFolds()
{
    CDrawObj* line = nullptr;
    auto piece = PleatPiece(&line);
    return piece->MakePleats(line, 2.0f, 2.0f, 2 | (2 << PLEAT_COUNT_SHIFT), nullptr, false) ? "made" : "refused";
}

// The inner point and the inner line on the moving side after a pleat of 20.
std::string InnerPartsAfterPleat()
{
    CDrawObj* line = nullptr;
    auto piece = PleatPiece(&line);
    if (!piece->MakePleats(line, 20.0f, 20.0f, 10, nullptr, false))
        return "refused";
    std::string out;
    for (const CDrawObj* m : piece->m_pInner->m_children)
        if (m && (m->m_dwType & DOT_POINT))
            out += "point " + Fixed(m->GetPointX(0)) + " ";
        else if (m && (m->m_dwType & DOT_LINE) && m->GetPointCount() == 2 && std::fabs(m->GetPointY(0) - 20) < 0.1f)
            out += "line " + Fixed(m->GetPointX(0)) + " ";
    return out;
}

// The pleat of 20 with the rectangle's left edge drawn against the outline's run, (0,0)-(0,80):
// where that edge starts afterwards, and the ends of the pleat's fold mark.
std::string PleatWithAnEdgeAgainstTheRun()
{
    CDrawObj* line = nullptr;
    auto piece = PleatPiece(&line);
    piece->GetOutlineElement(3)->ReversePoints();
    if (!piece->MakePleats(line, 20.0f, 20.0f, 10, nullptr, false))
        return "refused";
    std::string out = "left edge from ";
    for (int i = 0; i < piece->m_pOutline->GetChildCount(); ++i) {
        const CDrawObj* e = piece->m_pOutline->GetChild(i);
        if (e && std::fabs(FirstPointOf(e).x) < 0.01f && std::fabs(LastPointOf(e).x) < 0.01f)
            out += PathText({FirstPointOf(e)});
    }
    out += ", mark ";
    for (const CDrawObj* m : piece->m_pInner->m_children)
        if (m && m->m_nRole == PER_PLEAT_MARK)
            out += PathText({FirstPointOf(m), LastPointOf(m)});
    return out;
}

// A pleat of 20 at its start and 10 at its end down x = 50 across a rectangle whose bottom, right
// and top edges are one chain, crossed twice (at the bottom first): where the segment of the upper
// amount (the start crossing's) lies.
std::string PleatAcrossOneElementTwice()
{
    auto piece = std::make_unique<CDrawPiece>();
    piece->m_pOutline = new CDrawFill;
    auto* u = new CDrawPoly;
    u->CDrawComposite::AddChild(new CDrawLine(0, 0, 100, 0));
    u->CDrawComposite::AddChild(new CDrawLine(100, 0, 100, 80));
    u->CDrawComposite::AddChild(new CDrawLine(100, 80, 0, 80));
    piece->m_pOutline->CDrawComposite::AddChild(u);
    piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(0, 80, 0, 0));
    piece->m_pOutline->m_dwState |= DOS_VALID;
    piece->m_dwState |= DOS_VALID;
    auto* line = new CDrawLine(50, 90, 50, -10);
    piece->AddInnerEntity(line, PER_INNER);
    piece->MarkMembers();
    CDrawPleat* pleat = piece->MakePleats(line, 20.0f, 10.0f, 10, nullptr, false);
    if (!pleat)
        return "refused";
    const CDrawObj* upper = piece->GetRelationPartner(pleat, PRT_PLEAT_SEGMENT1);
    return upper ? "upper segment from " + PathText({FirstPointOf(upper)}) : "no upper segment";
}

// A pleat of 20 each way across a rectangle whose crossed edges are short pieces of 10
// ((45,0)-(55,0) and (55,80)-(45,80)): built or refused, and the messages shown.
std::string PleatLongerThanTheEdge()
{
    CDrawPiece piece;
    piece.m_pOutline = new CDrawFill;
    const float pts[8][4] = {{0, 0, 45, 0},     {45, 0, 55, 0},   {55, 0, 100, 0}, {100, 0, 100, 80},
                             {100, 80, 55, 80}, {55, 80, 45, 80}, {45, 80, 0, 80}, {0, 80, 0, 0}};
    for (const auto& p : pts)
        piece.m_pOutline->CDrawComposite::AddChild(new CDrawLine(p[0], p[1], p[2], p[3]));
    piece.m_pOutline->m_dwState |= DOS_VALID;
    piece.m_dwState |= DOS_VALID;
    auto* line = new CDrawLine(50, 90, 50, -10);
    piece.AddInnerEntity(line, PER_INNER);
    piece.MarkMembers();
    CMessageBoxCapture boxes;
    const bool made = piece.MakePleats(line, 20.0f, 20.0f, 10, nullptr, false) != nullptr;
    return std::string(made ? "made" : "refused") + ", " + std::to_string(boxes.m_requests.size()) + " messages";
}

// A pleat line that crosses the outline once: the answer and whether the piece changed.
std::string PleatLineCrossingOnce()
{
    CDrawObj* line = nullptr;
    auto piece = PleatPiece(&line);
    auto* half = new CDrawLine(50, 40, 50, -10);
    piece->AddInnerEntity(half, PER_INNER);
    piece->MarkMembers();
    const std::vector<uint8_t> before = Record(*piece);
    CMessageBoxCapture boxes;
    const bool made = piece->MakePleats(half, 20.0f, 20.0f, 10, nullptr, false) != nullptr;
    return std::string(made ? "made" : "null") + (Record(*piece) == before ? ", unchanged" : ", changed");
}

std::string ReferenceOfACircle()
{
    CDrawPiece piece;
    piece.m_pOutline = new CDrawFill;
    piece.m_pOutline->CDrawComposite::AddChild(new CDrawArc(30, 40, 25, 0.0f, 2.0f * 3.1415927f));
    piece.CenterReferencePoint();
    const CDrawPoint ref = piece.GetReferencePoint();
    return "(" + Fixed(ref.GetPointX(0)) + "," + Fixed(ref.GetPointY(0)) + ")";
}

// A U-shaped chain (0,0)-(100,0)-(100,50)-(0,50) closed by a line, widths 10 and 20 with a
// vertical step at 200 (on the top member, at x = 50): the vertical line there crosses each offset
// at the bottom first and then at the top.
std::string VerticalStepOnAU()
{
    auto piece = std::make_unique<CDrawPiece>();
    piece->m_pOutline = new CDrawFill;
    auto* u = new CDrawPoly;
    u->CDrawComposite::AddChild(new CDrawLine(0, 0, 100, 0));
    u->CDrawComposite::AddChild(new CDrawLine(100, 0, 100, 50));
    u->CDrawComposite::AddChild(new CDrawLine(100, 50, 0, 50));
    piece->m_pOutline->CDrawComposite::AddChild(u);
    piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(0, 50, 0, 0));
    piece->MarkMembers();
    AddSeamLines(*piece, 10.0f);
    SetStep(*piece, 0, SLK_STEP | SLK_STEP_VERTICAL, 10.0f, 20.0f, 200.0f, 0.0f, 0);
    piece->RebuildSeamAllowance();
    const CDrawObj* seam = piece->GetSeamLine(piece->GetOutlineElement(0));
    std::vector<const CDrawObj*> leaves;
    if (seam)
        CollectLeaves(seam, leaves);
    for (const CDrawObj* leaf : leaves)
        if (std::fabs(FirstPointOf(leaf).x - 50) < 0.01f && std::fabs(LastPointOf(leaf).x - 50) < 0.01f)
            return "step " + PathText({FirstPointOf(leaf), LastPointOf(leaf)});
    return "no step";
}

// A straight edge of 100, widths 10 and 10.5, a step at 50 with a step line at 45 degrees: the
// step line meets the second offset 0.5 from the end of the first part.
std::string AngledStepCloseToTheFirstPart()
{
    auto piece = MakePolygonPiece({{0, 0}, {100, 0}, {100, 80}, {0, 80}}, 10.0f);
    SetStep(*piece, 0, SLK_STEP | SLK_STEP_ANGLE, 10.0f, 10.5f, 50.0f, 45.0f, 0);
    piece->RebuildSeamAllowance();
    const CDrawObj* seam = piece->GetSeamLine(piece->GetOutlineElement(0));
    const std::string path = seam ? PathText(LeafPath(seam)) : "";
    return path == "(0.0,0.0)(100.0,0.0)" ? "not built" : path; // the seam line as it was
}

// The corner after the second edge of a square, whose seam line (by hand) is a chain that doubles
// back: two lines that cross each other, an arc, and a line that runs through the next seam line
// x = 0 and crosses the first of the two lines once and the arc twice (the pass finds the arc
// before the two lines once it has cut the chain at x = 0). The previous seam line is
// x = 100; the last edge has no seam line, so only this corner is repaired. The repair's path
// starts on the last member; the library lets the arc join it (two crossings with it), the other
// builds the first line (it crosses the last member and the second line).
std::string LoopRepairThroughADoubleCrossing()
{
    auto piece = std::make_unique<CDrawPiece>();
    piece->m_pOutline = new CDrawFill;
    const float pts[4][4] = {{100, -100, 100, 100}, {100, 100, 0, 100}, {0, 100, 0, -100}, {0, -100, 100, -100}};
    for (const auto& p : pts)
        piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(p[0], p[1], p[2], p[3]));
    piece->MarkMembers();
    piece->m_pSeamOutline = new CDrawComposite;
    auto* chain = new CDrawPoly;
    chain->CDrawComposite::AddChild(new CDrawLine(10, -20, 15, 20));
    chain->CDrawComposite::AddChild(new CDrawLine(5, 15, 110, 40));
    chain->CDrawComposite::AddChild(new CDrawArc(27, -25, 65, 13, 102.42f, -31.6f));
    chain->CDrawComposite::AddChild(new CDrawLine(98, 0, -10, 0));
    CDrawObj* seams[3] = {new CDrawLine(100, -100, 100, 100), chain, new CDrawLine(0, -100, 0, 100)};
    for (int i = 0; i < 3; ++i) {
        piece->m_pSeamOutline->AddChild(seams[i]);
        piece->AddEntityRelation(piece->GetOutlineElement(i), seams[i], PRT_SEAM_LINE,
                                 CDrawPiece::NewSeamLineRecord(SLK_PLAIN, 10, 10));
    }
    for (int i = 0; i < 4; ++i)
        piece->AddEntityRelation(nullptr, piece->GetOutlineElement(i), PRT_SEAM_CORNER,
                                 CDrawPiece::NewSeamCornerRecord(SCK_PARALLEL, 1, 0, 0));
    piece->MarkMembers();
    piece->RebuildSeamCorners(false);
    const CDrawObj* seam = piece->GetSeamLine(piece->GetOutlineElement(1));
    std::vector<const CDrawObj*> leaves;
    if (seam)
        CollectLeaves(seam, leaves);
    std::string out;
    for (const CDrawObj* leaf : leaves)
        out += std::string(dynamic_cast<const CDrawArc*>(leaf) ? "arc" : "line") + PathText({FirstPointOf(leaf), LastPointOf(leaf)}) + " ";
    return out;
}


// A chain of two lines of no length at (5, 5) offset from width 2 to 6: where its points are.
std::string ChainOfNoLengthOffset()
{
    CDrawPoly chain;
    chain.AddChild(new CDrawLine(5, 5, 5, 5));
    chain.AddChild(new CDrawLine(5, 5, 5, 5));
    chain.OffsetParallel(2, 6, 0, 0);
    CPointList points;
    for (const CDrawObj* member : chain.GetChildren())
        for (int i = 0; i < member->GetPointCount(); ++i)
            points.Add(PointOf(member, i));
    return PointsText(points);
}

// A triangle's fill: its outline, with one colour and one weight for the one record run.
std::string FillOutput()
{
    CDrawFill fill;
    fill.CDrawComposite::AddChild(new CDrawLine(0, 0, 100, 0));
    fill.CDrawComposite::AddChild(new CDrawLine(100, 0, 100, 50));
    fill.CDrawComposite::AddChild(new CDrawLine(100, 50, 0, 0));
    return OutputCounts(fill);
}

// The fonts and texts of the grain line of the dart piece drawn fitted into 600 × 600 (scale 5)
// with its grain line's text "AB" / "CD" and label texts handed in: the pattern program composes
// its labels from the grain line's text, the library's grain line writes its own text, and the
// grading and marker programs' grain lines get empty labels.
std::string GrainTextsOfADrawnPiece()
{
    std::unique_ptr<CDrawPiece> piece(piece_test::MakeDartPiece());
    piece->m_pGrainLine->m_strText = "AB\nCD";
    CRecordingDC dc;
    const float rect[4] = {0, 0, 600, 600};
    piece->DrawPiece(rect, &dc, PDF_SEAM | PDF_MARKS | PDF_LOGICAL_RECT, true, "L1", "L2", {});
    // The grain line's, up to the font it restores; a dimension's label follows.
    const std::string all = FontsAndTexts(dc);
    const size_t restored = all.find("Font:-16 ");
    return restored == std::string::npos ? all : all.substr(0, restored + 9);
}


// ---- Plot output ----

// The byte stream, then the command lists, of a plot into a buffer with strips on or off.
std::string StreamAndSlots(const std::function<void(CPlotBuffer&)>& plot, bool strips)
{
    CPlotBuffer buffer;
    if (strips) {
        buffer.m_bStripMode = 1;
        buffer.m_nStripWidth = 50;
        buffer.m_nStripCount = 3;
        buffer.m_dStripScale = 1.0;
    }
    plot(buffer);
    std::string out = buffer.GetText() + " |";
    for (const std::string& slot : buffer.m_arrSlots)
        out += " " + slot;
    return out;
}

template <typename Entity> std::string PlotOf(Entity& e, bool strips)
{
    return StreamAndSlots(
        [&e](CPlotBuffer& b) { e.Plot(&b, nullptr, 1.0f, nullptr, nullptr, 1.0f, &kOrigin, 1, -1.0f, "", ""); },
        strips);
}

std::string PointPlot(bool strips)
{
    CDrawPoint point(10, 20);
    return PlotOf(point, strips);
}

std::string LinePlotInStrips()
{
    CDrawLine line(10, 20, 120, 30);
    return PlotOf(line, true);
}

std::string CurvePlotInStrips()
{
    auto curve = CurveThrough({{0, 0}, {40, 10}, {80, 0}});
    return PlotOf(*curve, true);
}

// An arc across two strips, plotted into a buffer whose first command list already holds a text:
// the byte stream after the lists are flushed.
std::string ArcPlotFlushed()
{
    CDrawArc arc(50, 0, 40, 0.0f, 3.1415927f);
    CPlotBuffer buffer;
    buffer.m_bStripMode = 1;
    buffer.m_nStripWidth = 5; // 50 plotter units
    buffer.m_nStripCount = 3;
    buffer.m_dStripScale = 1.0;
    buffer.Append("SP1;", 0);
    arc.Plot(&buffer, nullptr, 1.0f, nullptr, nullptr, 1.0f, &kOrigin, 1, -1.0f, "", "");
    buffer.FlushSlots();
    const std::string text = buffer.GetText();
    const size_t pen = text.find("SP1;");
    return pen == 0 ? "lists first" : pen == std::string::npos ? "no lists" : "arc first";
}

std::string DirectionLinePlot()
{
    CDrawDirectionLine line(0, 0, 100, 0);
    return PlotOf(line, true);
}

std::string DimensionPlot()
{
    CDrawLine element(0, 0, 100, 0);
    CDrawDimension dim(&element, 0.0f, 100.0f, 10.0f);
    dim.m_nKind = DIM_WIDTH;
    dim.Update(nullptr, -1.0f, -1.0f, 0.0f);
    return PlotOf(dim, true);
}

std::string MarkRegionPlot()
{
    CDrawMarkRegion region;
    for (const FloatPoint& p : {FloatPoint{0, 0}, {100, 0}, {100, 100}, {0, 100}})
        region.m_points.Add(p);
    std::string answer;
    const std::string out = StreamAndSlots(
        [&](CPlotBuffer& b) {
            answer = Fixed(region.Plot(&b, nullptr, 1.0f, nullptr, nullptr, 1.0f, &kOrigin, 1, -1.0f, "", ""));
        },
        false);
    return answer + (out == " |" ? " nothing" : " output");
}

// ---- Hits, crossings and lengths ----

// A curve whose middle segment, wider than tall, leaves its first point steeply (the nodes
// before and after it lie far below and above).
std::unique_ptr<CDrawCurve> SCurve() { return CurveThrough({{-1, -30}, {0, 0}, {100, 10}, {101, 40}}); }

// A pick 1.5 to the right of the steep start of the middle segment, tolerance 2.
std::string SteepPick()
{
    auto curve = SCurve();
    const FloatPoint p = CurvePointAt(*curve, 1.02f);
    float x = p.x + 1.5f, y = p.y;
    return curve->HitTest(&x, &y, 2.0f, 0xFFFFFFFFu) ? "hit" : "missed";
}

// The length along the curve to a point 0.8 to the right of that steep start.
std::string LengthToAPointBesideTheCurve()
{
    auto curve = SCurve();
    const FloatPoint p = CurvePointAt(*curve, 1.02f);
    return Fixed(curve->GetLengthToXY(p.x + 0.8f, p.y, true));
}

std::string CurveArcHalfApart()
{
    auto curve = StraightRun();
    CDrawArc circle(50, 1.0f, 0.5f, 0.0f, 2.0f * 3.1415927f);
    CPointList out;
    curve->GetIntersections(&circle, &out, 0);
    return PointsText(out);
}

std::unique_ptr<CDrawCurve> OffsetCurve(std::initializer_list<FloatPoint> points)
{
    auto curve = CurveThrough(points);
    curve->m_bOffsetMode = 1;
    return curve;
}

// Two offset curves (of offset 0) whose only contact is the second's last point, 0.8 from the
// first's last point.
std::string OffsetCurvesTouchingAtAnEnd()
{
    auto a = OffsetCurve({{0, 0}, {50, 10}, {100, 0}});
    auto b = OffsetCurve({{100, 60}, {100.5f, 30}, {100.8f, 0}});
    CPointList out;
    a->GetIntersections(b.get(), &out, 0);
    return PointsText(out);
}

// Offset curves (of offset 0) that meet exactly at an end, and that cross: the second's last point
// on the first's middle, the second starting where the first ends, and the second running on
// through the first's middle.
std::string OffsetCurvesMeetingAtAnEnd()
{
    auto a = OffsetCurve({{0, 0}, {50, 10}, {100, 0}});
    std::string out;
    for (auto* b : {OffsetCurve({{50, 60}, {51, 40}, {50, 10}}).release(),
                    OffsetCurve({{100, 0}, {150, -10}, {200, 0}}).release(),
                    OffsetCurve({{50, 60}, {51, 40}, {50, -10}}).release()}) {
        std::unique_ptr<CDrawCurve> owned(b);
        CPointList there, back;
        a->GetIntersections(b, &there, 0);
        b->GetIntersections(a.get(), &back, 0);
        out += PointsText(there) + "|" + PointsText(back) + " ";
    }
    return out;
}

// An offset curve whose last point lies 0.8 from a line that it does not cross.
std::string OffsetCurveEndOnALine()
{
    auto a = OffsetCurve({{0, 0}, {50, 10}, {100, 0}});
    CDrawLine line(100.8f, -50, 100.8f, 50);
    CPointList out;
    a->GetIntersections(&line, &out, 0);
    return PointsText(out);
}

std::string SideOfPoint(float y)
{
    CDrawLine line(0, 0, 100, 0);
    return std::to_string(line.GetSideOfPoint(50, y));
}


// ---- Seam steps ----

// A notch group 50 along the dart piece's bottom chain (40 to the dart, legs of 31.6 each), refitted
// by the piece's passes: the grading program places it along the whole chain, the others by the
// spacing net of the dart.
std::string NotchOnADartedChainAfterThePasses()
{
    piece_test::PieceParts p{};
    std::unique_ptr<CDrawPiece> piece(piece_test::MakeDartPiece(&p));
    auto* notches = new CDrawNotches;
    notches->m_afSpacing = {50.0f};
    notches->m_fWidth = 2;
    notches->m_fDepth = 5;
    piece->AddMark(notches);
    piece->AddEntityRelation(p.edge, notches, PRT_NOTCH);
    piece_test::RunPasses(*piece);
    CPointList points;
    for (int i = 0; i < notches->GetPointCount(); ++i)
        points.Add(PointOf(notches, i));
    return PointsText(points);
}

// A seam step on the bottom edge of a square of 100 at the distance: where it was recorded.
std::string SeamStepAt(float distance)
{
    auto piece = MakePolygonPiece({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 10.0f);
    CMessageBoxCapture boxes;
    if (!piece->AddSeamStep(piece->GetOutlineElement(0), 10.0f, 20.0f, distance, 0, 0.0f, 0))
        return "refused" + std::string(boxes.m_requests.empty() ? "" : " with a message");
    return "at " + Fixed(SeamRecord(*piece, 0)->GetFloat(3));
}

// A step 20 back from the end of the dart piece's bottom chain (80 without the dart's legs of
// 31.6 each).
std::string SeamStepBackOnADartedChain()
{
    std::unique_ptr<CDrawPiece> piece(piece_test::MakeDartPiece());
    CMessageBoxCapture boxes;
    if (!piece->AddSeamStep(piece->GetOutlineElement(0), 10.0f, 20.0f, -20.0f, 0, 0.0f, 1))
        return "refused";
    return "at " + Fixed(SeamRecord(*piece, 0)->GetFloat(3));
}

// A seam step at 70 on the dart piece's bottom chain (40 to the dart, legs of 31.6 each), built by
// the seam pass: where the step stands, at x = 90 (measured without the dart's legs) or on the
// dart's first leg (measured along the whole chain).
std::string SeamStepBuiltOnADartedChain()
{
    std::unique_ptr<CDrawPiece> piece(piece_test::MakeDartPiece());
    CMessageBoxCapture boxes;
    if (!piece->AddSeamStep(piece->GetOutlineElement(0), 10.0f, 20.0f, 70.0f, 0, 0.0f, 0))
        return "refused";
    piece->RebuildSeamAllowance();
    const CDrawObj* seam = piece->GetSeamLine(piece->GetOutlineElement(0));
    if (!seam)
        return "no seam line";
    bool at90 = false, onTheLeg = false;
    for (const FloatPoint& p : LeafPath(seam)) {
        at90 = at90 || (std::fabs(p.x - 90.0f) < 0.01f && std::fabs(std::fabs(p.y) - 20.0f) < 0.01f);
        onTheLeg = onTheLeg || (p.x > 40.0f && p.x < 60.0f && p.y > 20.0f);
    }
    return std::string(at90 ? "at x = 90" : "") + (onTheLeg ? "on the dart's leg" : "");
}

// The dart piece drawn fitted with its seam outline and marks asked for, once with every switch of
// a view on and once with all of them off: whether the second drawing left anything out.
std::string PieceDrawnWithTheViewShowingNothing()
{
    PieceDisplayOptions nothing;
    nothing.m_bShowSeamEdges = nothing.m_bShowNetEdges = nothing.m_bShowMarks = false;
    auto calls = [](const PieceDisplayOptions& options) {
        std::unique_ptr<CDrawPiece> piece(piece_test::MakeDartPiece());
        piece->m_pGrainLine->m_strText.clear();
        CRecordingDC dc;
        const float rect[4] = {0, 0, 600, 600};
        piece->DrawPiece(rect, &dc, PDF_SEAM | PDF_MARKS | PDF_LOGICAL_RECT, true, "", "", options);
        return dc.m_calls;
    };
    const std::vector<std::string> all = calls({}), none = calls(nothing);
    return none == all ? "all drawn" : none.size() < all.size() ? "parts left out" : "other";
}


// ---- The grading program's piece passes ----

// A square folded on its left edge, the symmetry axis, with relations but no seam composite:
// what the seam pass puts into the seam composite.
std::string SeamOfAFoldedAxisWithoutAComposite()
{
    auto piece = std::make_unique<CDrawPiece>();
    piece->m_pOutline = new CDrawFill;
    const float pts[4][4] = {{0, 0, 100, 0}, {100, 0, 100, 100}, {100, 100, 0, 100}, {0, 100, 0, 0}};
    for (const auto& p : pts)
        piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(p[0], p[1], p[2], p[3]));
    piece->MarkMembers();
    piece->GetOutlineElement(3)->m_nRole = PER_SYMMETRY_AXIS;
    piece->AddEntityRelation(nullptr, piece->GetOutlineElement(0), PRT_SEAM_CORNER,
                             CDrawPiece::NewSeamCornerRecord(SCK_PARALLEL, 1, 0, 0));
    piece->RebuildSeamAllowance();
    if (!piece->m_pSeamOutline)
        return "no composite";
    const CDrawObj* line = piece->GetSeamLine(piece->GetOutlineElement(3));
    return std::to_string(piece->m_pSeamOutline->GetChildCount()) + (line ? " with the axis's line" : "");
}

// Dissolving the dart of the dart piece (seam lines on its four edges): the questions asked and
// the seam lines left.
std::string DissolvingADartOfAPieceWithSeams()
{
    piece_test::PieceParts p{};
    std::unique_ptr<CDrawPiece> piece(piece_test::MakeDartPiece(&p));
    CMessageBoxCapture boxes;
    if (!piece->DissolveDart(p.dart))
        return "refused";
    const int seams = piece->m_pSeamOutline ? piece->m_pSeamOutline->GetChildCount() : 0;
    return std::to_string(boxes.m_requests.size()) + " asked, " + std::to_string(seams) + " seam lines";
}

// A curve through (0, 0), (40, 10) and (80, 0): in strips, and whole in the byte stream.
constexpr const char* kCurveInStrips =
    " | PU;PA0,0;PD1,0;PD2,1;PD3,1;PD4,2;PD6,2;PD8,3;PD10,4;PD12,5;PD14,5;PD17,6;PD19,7;PD22,7;PD25,8;PD28,8;PD31,9;"
    "PD34,9;PD37,9;PD40,10;PU;PA40,10;PD42,9;PU;PA42,9;PD45,9;PD48,9;PD51,8;PD54,8;PD57,7;PD60,7;PD62,6;PD65,5;PD67,4;"
    "PD69,4;PD71,3;PD73,2;PD75,2;PD76,1;PD77,1;PD78,0;PD79,0;PD80,0;";
constexpr const char* kCurveWhole =
    "PU;PA0,0;PD0,0,0,0,1,0,2,1,3,1,4,2,6,2,8,3,10,4,12,5,14,5,17,6,19,7,22,7,25,8,28,8,31,9,34,9,37,9,40,10;"
    "PU;PA40,10;PD42,9,45,9,48,9,51,8,54,8,57,7,60,7,62,6,65,5,67,4,69,4,71,3,73,2,75,2,76,1,77,1,78,0,79,0,79,0,80,"
    "0; |";

// A width dimension of a line of 100 at 10, in the command lists and in the byte stream.
constexpr const char* kDimensionInLists = " | PU;PA0,-10;PD100,-10;PU;PA0,-10;PD0,-30;PU;PA100,-10;PD100,-"
                                          "30;PU;PA0,-10;PD0,-15;PU;PA100,-10;PD100,-15;";
constexpr const char* kDimensionWhole = "PU;PA0,-10;PD100,-10;PU;PA0,-10;PD0,-30;PU;PA100,-10;PD100,-"
                                        "30;PU;PA0,-10;PD0,-15;PU;PA100,-10;PD100,-15; |";

struct Row {
    const char* difference;
    std::function<std::string()> probe;
    std::array<const char*, 4> expected; // Velmora, Gradlib, Gradora, Layora
};

} // namespace

TEST(LaterBuildTest, EachDifferenceAndTheBuildsThatHaveIt)
{
    const int oldDotShape = g_nDotShape;
    g_nDotShape = 3;
    const std::vector<Row> rows = {
        // Landed before.
        {"a new point's mark style", [] { return std::to_string(CDrawPoint(1, 2).m_nDotShape); }, {"3", "0", "0", "0"}},
        {"the text's default height", [] { return std::to_string(CDrawText::DefaultFont().lfHeight); },
         {"-12", "-14", "-12", "-12"}},
        {"the angle dimension's label",
         [] {
             CDrawLine first(0, 0, 100, 0), second(0, 0, 0, 100);
             CDrawPoint vertex(0, 0);
             CDrawAngleDimension d(&first, &second, &vertex, 0, 0);
             return std::to_string(d.m_label.m_strText.size());
         },
         {"15", "13", "15", "15"}},
        {"the rectangle's plot in strips",
         [] {
             CDrawRect rect(0, 0, 100, 200);
             return PlotOf(rect, true);
         },
         {" | PU;PA0,200;PD0,0;PD100,0;PD100,200;PD0,200;", " | PU;PA0,200;PD0,0;PD100,0;PD100,200;PD0,200;",
          "PU;PA0,0;PD0,200;PD100,200;PD100,0;PD0,0; |", "PU;PA0,0;PD0,200;PD100,200;PD100,0;PD0,0; |"}},
        {"a topstitch along a darted chain, then after the chain was replaced", TopstitchAfterReplacingItsChain,
         {"2 lines, then 2", "2 lines, then 2", "1 lines, then 1", "1 lines, then 1"}},
        {"the corner pass on a piece with a corner missing", CornerPassWithACornerMissing,
         {"(50.0,60.0)", "(60.0,60.0)", "(50.0,60.0)", "(60.0,60.0)"}},
        // Entities.
        {"a line's points at 30 from a point at 40 on it",
         [] {
             CDrawLine line(0, 0, 100, 0);
             CDrawPoint ref(40, 0);
             CPointList out;
             line.PointsAtDistance(30, &out, &ref);
             return PointsText(out);
         },
         {"(10.0,0.0)(70.0,0.0)", "(10.0,0.0)", "(10.0,0.0)", "(10.0,0.0)"}},
        {"the grain line's label at scale 1", [] { return GrainLabel("AB\nCD", 1.0f); },
         {"Font:-20 Text:L1 Text:L2 Font:-16 ", "Font:-7 Text:AB Text:CD Font:-16 ",
          "Font:-6 Text:AB Text:CD Font:-16 ", "Font:-6 Text:AB Text:CD Font:-16 "}},
        {"the grain line's plot", GrainPlot, {"2.0 output", "0.0 nothing", "2.0 output", "2.0 output"}},
        {"a width dimension's label height", [] { return DimensionHeight(DIM_WIDTH); }, {"-40", "-18", "-40", "-40"}},
        {"a height dimension's label height", [] { return DimensionHeight(DIM_HEIGHT); },
         {"-40", "-14", "-40", "-40"}},
        {"a topstitch along a whole edge of 100", [] { return TopstitchSpan(100); },
         {"5.0-95.0", "20.0-80.0", "20.0-80.0", "20.0-80.0"}},
        {"a text whose scaled height is 2", [] { return TextDrawn(-8); }, {"-20", "none", "none", "none"}},
        {"a text whose scaled height is 3", [] { return TextDrawn(-12); }, {"-20", "-3", "-3", "-3"}},
        {"a text's plot", TextPlot, {"2.0 output, turned", "2.0 nothing", "2.0 output, turned", "2.0 output, turned"}},
        {"a chain cut 0.5 from its last joint", [] { return SplitNearEnds({10, 9.5f}); },
         {"no split", "first piece to (10.0,10.0)", "first piece to (10.0,10.0)", "first piece to (10.0,10.0)"}},
        {"a chain cut 0.5 from its first joint", [] { return SplitNearEnds({0.5f, 0}); },
         {"no split", "no split", "no split", "no split"}},
        {"a line's output: records/colours/weights", LineOutput, {"3/1/1", "0/0/0", "3/1/1", "3/1/1"}},
        {"a fill's output: records/colours/weights", FillOutput, {"5/1/1", "5/1/1", "5/1/1", "5/1/1"}},
        {"a chain of no length offset from 2 to 6", ChainOfNoLengthOffset,
         {"(5.0,5.0)(5.0,5.0)(5.0,5.0)(5.0,5.0)", "(5.0,5.0)(5.0,5.0)(5.0,5.0)(5.0,5.0)",
          "(5.0,5.0)(5.0,5.0)(5.0,5.0)(5.0,5.0)", "(5.0,5.0)(5.0,5.0)(5.0,5.0)(5.0,5.0)"}},
        {"replacing the element a notch group marks", NotchLinkAfterReplace,
         {"table new, link new", "table new, link old", "table new, link old", "table new, link old"}},
        // Plot output, hits and crossings of the grading and marker programs.
        {"a point's plot: stream | lists", [] { return PointPlot(false); },
         {" | PU;PA12,22;PD7,17;PU;PA12,17;PD7,22;", " | PU;PA12,22;PD7,17;PU;PA12,17;PD7,22;",
          "PU;PA12,22;PD7,17;PU;PA12,17;PD7,22; |", "PU;PA12,22;PD7,17;PU;PA12,17;PD7,22; |"}},
        {"a point's plot in strips", [] { return PointPlot(true); },
         {" | PU;PA12,22;PD7,17;PU;PA12,17;PD7,22;", " | PU;PA12,22;PD7,17;PU;PA12,17;PD7,22;", "PU;PA12,22;PD7,17;PU;PA12,17;PD7,22; |", "PU;PA12,22;PD7,17;PU;PA12,17;PD7,22; |"}},
        {"a line's plot in strips", LinePlotInStrips,
         {" | PU;PA10,20;PD120,30;", " | PU;PA10,20;PD120,30;", "PU;PA10,20;PD120,30; |", " | PU;PA10,20;PD120,30;"}},
        {"a curve's plot in strips", CurvePlotInStrips, {kCurveInStrips, kCurveInStrips, kCurveWhole, kCurveInStrips}},
        {"an arc's plot in strips, flushed", ArcPlotFlushed, {"lists first", "lists first", "arc first", "arc first"}},
        {"a direction line's plot in strips", DirectionLinePlot,
         {" | PU;PA0,0;PD100,0;PU;PA100,0;PD95,-2;PD100,0;PD95,2;", " | PU;PA0,0;PD100,0;PU;PA100,0;PD95,-2;PD100,0;PD95,2;",
          "PU;PA0,0;PD100,0;PU;PA95,-2;PD100,0;PD95,2; |", "PU;PA0,0;PD100,0;PU;PA95,-2;PD100,0;PD95,2; |"}},
        {"a width dimension's plot in strips", DimensionPlot,
         {kDimensionInLists, kDimensionInLists, kDimensionWhole, kDimensionWhole}},
        {"a mark region's plot", MarkRegionPlot, {"1.0 output", "1.0 output", "-1.0 nothing", "-1.0 nothing"}},
        {"a pick 1.5 beside a steep stretch of a wide segment", SteepPick, {"hit", "hit", "missed", "hit"}},
        {"a curve and a circle of radius 0.5 that passes 0.5 from it", CurveArcHalfApart, {"", "", "(50.0,0.0)", ""}},
        {"offset curves whose only contact is a last point 0.8 from the other", OffsetCurvesTouchingAtAnEnd,
         {"(100.8,0.0)", "(100.8,0.0)", "", "(100.8,0.0)"}},
        {"offset curves meeting exactly at an end, and crossing", OffsetCurvesMeetingAtAnEnd,
         {"(50.0,10.0)|(50.0,10.0) (100.0,0.0)|(100.0,0.0) (50.9,10.0)|(50.9,10.0) ",
          "(50.0,10.0)|(50.0,10.0) (100.0,0.0)|(100.0,0.0) (50.9,10.0)|(50.9,10.0) ",
          "| | (50.9,10.0)|(50.9,10.0) ",
          "(50.0,10.0)|(50.0,10.0) (100.0,0.0)|(100.0,0.0) (50.9,10.0)|(50.9,10.0) "}},
        {"an offset curve whose last point lies 0.8 from a line", OffsetCurveEndOnALine,
         {"(100.0,0.0)", "(100.0,0.0)", "", "(100.0,0.0)"}},
        {"the length along a curve to a point 0.8 beside it", LengthToAPointBesideTheCurve, {"0.0", "0.0", "-1.0", "0.0"}},
        {"the side of a point 0.5 from a line", [] { return SideOfPoint(0.5f); }, {"-1", "-1", "0", "-1"}},
        {"the side of a point 1.0 from a line", [] { return SideOfPoint(-1.0f); }, {"1", "1", "1", "1"}},
        {"the side of a point from a line of no length",
         [] { return std::to_string(CDrawLine(5, 5, 5, 5).GetSideOfPoint(1, 1)); }, {"-2", "-2", "-2", "-2"}},
        // The pattern piece.
        {"the seam pass on a folded axis without a seam composite", SeamOfAFoldedAxisWithoutAComposite,
         {"no composite", "no composite", "1 with the axis's line", "no composite"}},
        {"dissolving a dart of a piece with seam lines", DissolvingADartOfAPieceWithSeams,
         {"1 asked, 0 seam lines", "1 asked, 0 seam lines", "0 asked, 3 seam lines", "1 asked, 0 seam lines"}},
        {"a notch group 50 along a darted chain after the piece passes", NotchOnADartedChainAfterThePasses,
         {"(70.0,0.0)", "(70.0,0.0)", "(43.2,9.5)", "(70.0,0.0)"}},
        {"a seam step 150 along an edge of 100", [] { return SeamStepAt(150.0f); },
         {"refused with a message", "refused with a message", "at 150.0", "at 150.0"}},
        {"a seam step 150 back from the end of an edge of 100", [] { return SeamStepAt(-150.0f); },
         {"refused with a message", "refused with a message", "at -50.0", "at -50.0"}},
        {"a seam step 20 back from the end of a chain with a dart", SeamStepBackOnADartedChain,
         {"at 60.0", "at 60.0", "at 123.2", "at 123.2"}},
        {"the reference point of a two-element outline", ReferenceOfTwoElements,
         {"(50.0,50.0)", "(50.0,0.0)", "(50.0,50.0)", "(50.0,50.0)"}},
        {"a seam step at 70 on a chain with a dart, built by the seam pass", SeamStepBuiltOnADartedChain,
         {"at x = 90", "on the dart's leg", "on the dart's leg", "at x = 90"}},
        {"a piece drawn with seam and marks while a view shows nothing", PieceDrawnWithTheViewShowingNothing,
         {"parts left out", "all drawn", "all drawn", "all drawn"}},
        {"the grain line's texts in a drawn piece", GrainTextsOfADrawnPiece,
         {"Font:-60 Text:AB Text:CD Font:-16 ", "Font:-35 Text:AB Text:CD Font:-16 ",
          "Font:-30 Text:AB Text:CD Font:-16 ", "Font:-30 Text:AB Text:CD Font:-16 "}},
        {"the reference point of an outline of one full circle", ReferenceOfACircle,
         {"(30.0,40.0)", "(30.0,40.0)", "(30.0,40.0)", "(30.0,40.0)"}},
        {"a pleat whose division points lie 0.5 apart", PleatOfHalfMillimetreFolds,
         {"made", "refused", "refused", "refused"}},
        {"a pleat whose upper amount exceeds the crossed edge", PleatLongerThanTheEdge,
         {"refused, 1 messages", "refused, 1 messages", "made, 0 messages", "made, 0 messages"}},
        {"a pleat across an outline with an edge against the run", PleatWithAnEdgeAgainstTheRun,
         {"left edge from (0.0,80.0), mark (50.0,40.0)(90.0,80.0)", "left edge from (0.0,80.0), mark (50.0,40.0)(90.0,80.0)",
          "left edge from (0.0,0.0), mark (50.0,40.0)(70.0,60.0)", "left edge from (0.0,0.0), mark (50.0,40.0)(70.0,60.0)"}},
        {"a pleat of 20 then 10 across one element crossed twice", PleatAcrossOneElementTwice,
         {"upper segment from (70.0,78.8)", "upper segment from (70.0,78.8)", "upper segment from (70.0,78.8)",
          "upper segment from (70.0,78.8)"}},
        {"a pleat line that crosses the outline once", PleatLineCrossingOnce,
         {"null, unchanged", "null, unchanged", "null, unchanged", "null, unchanged"}},
        {"an inner point at 80 and a line from 60 on the moving side of a pleat of 20", InnerPartsAfterPleat,
         {"point 100.0 line 80.0 ", "point 80.0 line 80.0 ", "point 80.0 line 80.0 ", "point 80.0 line 80.0 "}},
        {"a vertical step line crossing each offset at the bottom and then at the top", VerticalStepOnAU,
         {"step (50.0,60.0)(50.0,70.0)", "step (50.0,-10.0)(50.0,-20.0)", "step (50.0,60.0)(50.0,70.0)",
          "step (50.0,60.0)(50.0,70.0)"}},
        {"an angled step line meeting the offset within 1.0 of the first part", AngledStepCloseToTheFirstPart,
         {"not built", "(0.0,-10.0)(50.0,-10.0)(49.5,-10.5)(100.0,-10.5)", "not built", "not built"}},
        {"a looping seam line with a member that crosses the repair's last member twice",
         LoopRepairThroughADoubleCrossing,
         {"line(110.0,40.0)(14.7,17.3) line(14.7,17.3)(12.5,0.0) line(12.5,0.0)(0.0,0.0) ",
          "arc(102.4,-31.6)(36.4,0.0) line(36.4,0.0)(0.0,0.0) ",
          "line(110.0,40.0)(14.7,17.3) line(14.7,17.3)(12.5,0.0) line(12.5,0.0)(0.0,0.0) ",
          "line(110.0,40.0)(14.7,17.3) line(14.7,17.3)(12.5,0.0) line(12.5,0.0)(0.0,0.0) "}},
    };
    for (const Row& row : rows) {
        for (size_t i = 0; i < kBuilds.size(); ++i) {
            BuildScope scope(kBuilds[i]);
            EXPECT_EQ(row.probe(), row.expected[i]) << row.difference << " in " << DeliverableName(kBuilds[i]);
        }
    }
    g_nDotShape = oldDotShape;
}

TEST(LaterBuildTest, PointsAtADistanceFromAPointOnALineAreMeasuredFromItsStart)
{
    const struct {
        float at;
        const char* points;
    } cases[] = {{0, "(30.0,0.0)"}, {100, "(70.0,0.0)"}, {40, "(10.0,0.0)"}};
    for (Deliverable d : {Deliverable::Gradlib, Deliverable::Gradora, Deliverable::Layora}) {
        BuildScope scope(d);
        for (const auto& c : cases) {
            CDrawLine line(0, 0, 100, 0);
            CDrawPoint ref(c.at, 0);
            CPointList out;
            EXPECT_TRUE(line.PointsAtDistance(30, &out, &ref));
            EXPECT_EQ(PointsText(out), c.points) << c.at << " in " << DeliverableName(d);
        }
    }
}

TEST(LaterBuildTest, TheLibrarysGrainLineLabelsItselfAndPlotsNothing)
{
    BuildScope scope(Deliverable::Gradlib);
    // -14 × scale × 0.5, at most 70 in size; none at a size of 1 or less. The stored height stays.
    EXPECT_EQ(GrainLabel("AB\nCD", 20.0f), "Font:-70 Text:AB Text:CD Font:-16 ");
    CDrawGrainLine grain(0, 0, 100, 0);
    grain.m_strText = "AB\nCD";
    for (const auto& [scale, height] : {std::pair{20.0f, -70}, {1.0f, -7}, {0.1f, 0}}) {
        CRecordingDC dc;
        EXPECT_EQ(grain.Draw(nullptr, &dc, scale, &kOrigin, 1, -1.0f, "", ""), scale);
        std::string font;
        for (const std::string& c : dc.m_calls)
            if (c.rfind("Font", 0) == 0 && font.empty())
                font = c;
        if (height == 0)
            EXPECT_EQ(font, "") << scale;
        else
            EXPECT_NE(font.find("," + std::to_string(height) + ","), std::string::npos) << font;
        EXPECT_EQ(grain.m_logFont.lfHeight, -12);
    }
    // Without a newline all of it is the second line; the first is empty.
    EXPECT_EQ(GrainLabel("ABC", 1.0f), "Font:-7 Text: Text:ABC Font:-16 ");
    // An empty label draws no text.
    EXPECT_EQ(GrainLabel("", 1.0f), "");
    EXPECT_EQ(GrainPlot(), "0.0 nothing");
}

TEST(LaterBuildTest, TheLibrarysTopstitchLeavesAFifthOrAtMost25FreeAtEachEnd)
{
    BuildScope scope(Deliverable::Gradlib);
    EXPECT_EQ(TopstitchSpan(100), "20.0-80.0");
    EXPECT_EQ(TopstitchSpan(200), "25.0-175.0");
    EXPECT_EQ(TopstitchSpan(120), "24.0-96.0");
}

TEST(LaterBuildTest, TheLibrarysChainOffsetSharesTheWidthsByLengthAndCutsAtTheFarthestCrossing)
{
    BuildScope scope(Deliverable::Gradlib);
    {
        // Lengths 10 and 30 from width 2 to 6: 2 to 3, then 3 to 6.
        CDrawPoly chain;
        chain.AddChild(new CDrawLine(0, 0, 10, 0));
        chain.AddChild(new CDrawLine(10, 0, 40, 0));
        ASSERT_TRUE(chain.OffsetParallel(2, 6, 0, 0));
        ASSERT_GE(chain.GetChildCount(), 2);
        const CDrawObj* first = chain.GetChild(0);
        const CDrawObj* last = chain.GetChild(chain.GetChildCount() - 1);
        EXPECT_NEAR(std::fabs(first->GetPointY(0)), 2.0f, 1e-3);
        EXPECT_NEAR(std::fabs(first->GetPointY(1)), 3.0f, 1e-3);
        EXPECT_NEAR(std::fabs(last->GetPointY(0)), 3.0f, 1e-3);
        EXPECT_NEAR(std::fabs(last->GetPointY(1)), 6.0f, 1e-3);
    }
    // The first element is crossed by the third later one near x = 79.4 and by the fifth near 90.6:
    // the library cuts at the fifth's crossing and drops what lies between.
    for (const auto& [build, count, end] : {std::tuple{Deliverable::Gradlib, 3, 90.57f}}) {
        BuildScope inner(build);
        CDrawPoly chain;
        const FloatPoint path[] = {{0, 0},    {100, 1},   {101, 20}, {80, 21},
                                   {79, -10}, {90, -11}, {91, 10},  {95, 5}};
        for (size_t i = 0; i + 1 < std::size(path); ++i)
            chain.AddChild(new CDrawLine(path[i].x, path[i].y, path[i + 1].x, path[i + 1].y));
        ASSERT_TRUE(chain.OffsetParallel(0, 0, 0, 0));
        EXPECT_EQ(chain.GetChildCount(), count) << DeliverableName(build);
        EXPECT_NEAR(chain.GetChild(0)->GetPointX(1), end, 0.05) << DeliverableName(build);
    }
}

namespace {

std::vector<std::string> PieceDrawCalls(CDrawPiece& piece, const PieceDisplayOptions& options, bool thumbnail,
                                        float size = 600)
{
    CRecordingDC dc;
    const float rect[4] = {0, 0, size, size};
    if (thumbnail)
        piece.DrawPieceThumbnail(rect, &dc, PDF_SEAM | PDF_MARKS | PDF_LOGICAL_RECT, true, "L1", "L2", options);
    else
        piece.DrawPiece(rect, &dc, PDF_SEAM | PDF_MARKS | PDF_LOGICAL_RECT, true, "L1", "L2", options);
    return dc.m_calls;
}

} // namespace

// The later builds' piece drawing looks at no view: the switches the pattern program's view
// hands in change nothing, and the grain line gets no label texts.
TEST(LaterBuildTest, ThePieceIsDrawnWhateverTheViewShowsAndWithoutLabels)
{
    PieceDisplayOptions nothing;
    nothing.m_bShowSeamEdges = nothing.m_bShowNetEdges = nothing.m_bShowMarks = false;
    for (Deliverable d : kBuilds) {
        BuildScope scope(d);
        std::unique_ptr<CDrawPiece> piece(piece_test::MakeDartPiece());
        piece->m_pGrainLine->m_strText.clear();
        const std::vector<std::string> all = PieceDrawCalls(*piece, {}, false);
        const std::vector<std::string> none = PieceDrawCalls(*piece, nothing, false);
        if (d == Deliverable::Velmora)
            EXPECT_LT(none.size(), all.size());
        else
            EXPECT_EQ(none, all) << DeliverableName(d);
    }
}

// A text too small to read at a thumbnail's scale: the pattern program raises it to height 20,
// the later builds leave it out.
TEST(LaterBuildTest, AThumbnailLeavesOutTextsTooSmallToRead)
{
    for (Deliverable d : kBuilds) {
        BuildScope scope(d);
        std::unique_ptr<CDrawPiece> piece(piece_test::MakeDartPiece());
        piece->m_pGrainLine->m_strText.clear();
        auto* text = new CDrawText;
        text->SetBox(20, 40, 30, 10, 0, "A");
        piece->AddInnerEntity(text, PER_PLAIN);
        // Fitted at scale 0.75 (the seam outline is 120 wide): the text's height -12 gives 2.
        const std::vector<std::string> calls = PieceDrawCalls(*piece, {}, true, 90);
        bool drawn = false;
        for (const std::string& c : calls)
            drawn = drawn || (c.rfind("TextOut(", 0) == 0 && c.find(",A)") != std::string::npos);
        EXPECT_EQ(drawn, d == Deliverable::Velmora) << DeliverableName(d);
    }
}

// The later builds' replace moves only the relation table's entry of a notch group; the notch
// pass takes the element from there before it reads it, so a deleted element is never read.
TEST(LaterBuildTest, TheNotchPassTakesTheReplacedElementFromTheTable)
{
    for (Deliverable d : kBuilds) {
        BuildScope scope(d);
        PieceParts p;
        std::unique_ptr<CDrawPiece> piece(piece_test::MakeDartPiece(&p));
        auto* notches = new CDrawNotches;
        piece->m_pMarks->AddChild(notches);
        piece->AddEntityRelation(p.sides[0], notches, PRT_NOTCH);
        notches->m_pElement = p.sides[0];
        notches->m_pPiece = piece.get();
        CDrawObj* old = p.sides[0];
        CDrawObj* replacement = CloneObject(old);
        piece->ReplaceEntity(old, replacement, true);
        delete old;
        notches->BuildMarks(nullptr, nullptr);
        EXPECT_EQ(notches->m_pElement, replacement) << DeliverableName(d);
        EXPECT_EQ(CheckPieceInvariants(*piece), "") << DeliverableName(d);
    }
}

// The thumbnail of one piece as the pattern program and the library make it: the outline, seam
// outline and marks alike. Texts need the window system's fonts, which the suite runs without;
// with LATER_BUILD_THUMBNAILS set to a file name the piece gets a grain-line label and a small
// text, and both thumbnails are written side by side (four times enlarged) as a PNG to look at.
TEST(LaterBuildTest, ThumbnailsOfBothBuilds)
{
    const char* file = std::getenv("LATER_BUILD_THUMBNAILS");
    std::unique_ptr<QGuiApplication> app;
    static int argc = 1;
    static char name[] = "entities_tests";
    static char* argv[] = {name, nullptr};
    if (file && !QGuiApplication::instance())
        app = std::make_unique<QGuiApplication>(argc, argv);
    QImage images[2];
    const Deliverable builds[2] = {Deliverable::Velmora, Deliverable::Gradlib};
    for (int i = 0; i < 2; ++i) {
        BuildScope scope(builds[i]);
        std::unique_ptr<CDrawPiece> piece(piece_test::MakeDartPiece());
        piece->m_pGrainLine->m_strText.clear();
        if (file) {
            piece->m_pGrainLine->m_strText = "S01\nM";
            auto* text = new CDrawText;
            text->SetBox(20, 40, 30, 10, 0, "A");
            piece->AddInnerEntity(text, PER_PLAIN);
        }
        std::unique_ptr<PackedDib> dib;
        const CSize size{60, 60};
        ASSERT_TRUE(piece->MakePieceBitmap(&dib, &size));
        CBitmap bitmap;
        ASSERT_TRUE(UnpackDib(dib->data(), dib->size(), bitmap));
        images[i] = bitmap.GetImage()->convertToFormat(QImage::Format_RGB32);
    }
    if (!file) {
        EXPECT_EQ(images[0], images[1]);
        return;
    }
    QImage both(2 * 60 + 8, 60, QImage::Format_RGB32);
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawImage(0, 0, images[0]);
    painter.drawImage(68, 0, images[1]);
    painter.end();
    EXPECT_TRUE(both.scaled(both.width() * 4, both.height() * 4).save(QString::fromLocal8Bit(file)));
}

// A seam step at 70 on the outline chain with a dart (40 to the dart, legs of 31.6 each): the
// pattern and marker programs measure without the dart's legs and step at x = 90; the library and
// the grading program take the chain as one entity, measure along the whole of it and step on the
// dart's first leg, and the seam pass builds the step there each time it runs.
TEST(LaterBuildTest, TheLibraryAndTheGradingProgramMeasureASeamStepAlongTheWholeChain)
{
    for (Deliverable d : kBuilds) {
        BuildScope scope(d);
        std::unique_ptr<CDrawPiece> piece(piece_test::MakeDartPiece());
        CMessageBoxCapture boxes;
        ASSERT_TRUE(piece->AddSeamStep(piece->GetOutlineElement(0), 10.0f, 20.0f, 70.0f, 0, 0.0f, 0))
            << DeliverableName(d);
        piece->RebuildSeamAllowance();
        const CDrawObj* seam = piece->GetSeamLine(piece->GetOutlineElement(0));
        ASSERT_NE(seam, nullptr) << DeliverableName(d);
        bool stepAt90 = false, stepOnTheLeg = false;
        for (const FloatPoint& p : LeafPath(seam)) {
            stepAt90 = stepAt90 || (std::fabs(p.x - 90.0f) < 0.01f && std::fabs(std::fabs(p.y) - 20.0f) < 0.01f);
            // 30 along the first leg from (40, 0) to (50, 30): (49.5, 28.5), moved off it.
            stepOnTheLeg = stepOnTheLeg || (p.x > 40.0f && p.x < 60.0f && p.y > 20.0f);
        }
        const bool whole = d == Deliverable::Gradlib || d == Deliverable::Gradora;
        EXPECT_EQ(stepAt90, !whole) << DeliverableName(d);
        EXPECT_EQ(stepOnTheLeg, whole) << DeliverableName(d);
        EXPECT_TRUE(boxes.m_requests.empty()) << DeliverableName(d);
    }
}

// ---- The grading program's notch groups and dimension labels ----

namespace {

std::string Spacings(const CDrawNotches& n)
{
    std::string out;
    for (float v : n.m_afSpacing)
        if (v != 0.0f)
            out += Fixed(v, 2) + " ";
    return out;
}

std::string NotchPointsAlong(const CDrawNotches& n)
{
    std::string out;
    for (int i = 0; i < n.GetPointCount(); ++i)
        out += Fixed(n.GetPointX(i)) + " ";
    return out;
}

} // namespace

TEST(LaterBuildTest, TheGradingProgramKeepsNotchSpacingsFromThePositions)
{
    BuildScope scope(Deliverable::Gradora);
    CDrawLine element(0, 0, 100, 0);
    const struct {
        bool fromEnd;
        std::array<float, 2> positions;
        const char* spacings;
    } cases[] = {{false, {30, 60}, "30.00 30.00 "}, {true, {70, 40}, "30.00 30.00 "}, {false, {0, 60}, "5.00 "}};
    for (const auto& c : cases) {
        CDrawNotches notches;
        notches.m_pElement = &element;
        notches.m_afSpacing = {5.0f};
        notches.m_bRatio = 1;
        notches.m_bFromEnd = c.fromEnd;
        notches.m_afPosition = {c.positions[0], c.positions[1]};
        notches.UpdateSpacings();
        EXPECT_EQ(Spacings(notches), c.spacings) << c.positions[0];
        // A first position of 0 changes nothing, the ratio mode included.
        EXPECT_EQ(notches.IsRatioMode(), c.positions[0] == 0.0f);
    }
    CDrawNotches unlinked;
    unlinked.m_afPosition = {30, 60};
    unlinked.m_afSpacing = {5.0f};
    unlinked.UpdateSpacings();
    EXPECT_EQ(Spacings(unlinked), "5.00 ");
}

TEST(LaterBuildTest, TheGradingProgramBuildsNotchesFromTheSpacingsOrOnTheSeamFromThePositions)
{
    BuildScope scope(Deliverable::Gradora);
    CDrawLine element(0, 0, 100, 0), longer(0, 0, 200, 0), none(5, 5, 5, 5);
    {
        // A sum past the element's end places no notch; the later ones are still tried.
        CDrawNotches notches;
        notches.m_afSpacing = {30.0f, 80.0f, 10.0f};
        notches.m_fWidth = 2;
        notches.m_fDepth = 5;
        EXPECT_TRUE(notches.BuildMarks(&element, nullptr, false));
        EXPECT_EQ(NotchPointsAlong(notches), "30.0 ");
        EXPECT_EQ(notches.GetChildCount(), 1);
    }
    {
        // Ratio mode: fractions of 200, the stored fractions kept; on an element of no length the
        // fractions stay as they were (no notch, nothing divided by 0).
        CDrawNotches notches;
        notches.m_afSpacing = {0.25f, 0.25f};
        notches.m_bRatio = 1;
        EXPECT_TRUE(notches.BuildMarks(&longer, nullptr, false));
        EXPECT_EQ(NotchPointsAlong(notches), "50.0 100.0 ");
        EXPECT_EQ(Spacings(notches), "0.25 0.25 ");
        notches.BuildMarks(&none, nullptr, false);
        EXPECT_EQ(Spacings(notches), "0.25 0.25 ");
        EXPECT_EQ(notches.GetPointCount(), 0);
    }
    {
        // On the seam: the positions from the start, one past the end left out.
        CDrawNotches notches;
        notches.m_afSpacing = {10.0f};
        notches.m_afPosition = {120.0f, 40.0f};
        notches.m_bFromEnd = 1;
        EXPECT_TRUE(notches.BuildMarksOnSeam(false, &element, nullptr));
        EXPECT_EQ(NotchPointsAlong(notches), "40.0 ");
    }
    {
        // The cut edge is taken only with the flag; without it the link is cleared.
        CDrawLine seam(0, -10, 100, -10);
        CDrawNotches notches;
        notches.m_afSpacing = {50.0f};
        notches.m_fWidth = 2;
        notches.m_fDepth = 5;
        notches.BuildMarks(&element, &seam, true);
        EXPECT_EQ(notches.m_pCutEdge, &seam);
        notches.BuildMarks(&element, &seam, false);
        EXPECT_EQ(notches.m_pCutEdge, nullptr);
    }
}

TEST(LaterBuildTest, TheGradingProgramTurnsANotchByItsStoredAngleFromOneHundredthOfARadian)
{
    BuildScope scope(Deliverable::Gradora);
    CDrawLine element(0, 0, 100, 0);
    auto bounds = [&](float angle) {
        CDrawNotches notches;
        notches.m_nNotchType = NOTCH_V;
        notches.m_afSpacing = {50.0f};
        notches.m_afAngle = {angle};
        notches.m_fWidth = 2;
        notches.m_fDepth = 5;
        notches.BuildMarks(&element, nullptr, false);
        const CDrawRect box = notches.GetBounds();
        return "(" + Fixed(box.GetPointX(0)) + "," + Fixed(box.GetPointY(0)) + ")-(" + Fixed(box.GetPointX(1)) + "," +
               Fixed(box.GetPointY(1)) + ")";
    };
    EXPECT_EQ(bounds(0.005f), bounds(0.0f));
    EXPECT_NE(bounds(0.5f), bounds(0.0f));
    // On the seam every notch stands across the element, from the positions or from the spacings.
    for (float position : {50.0f, 0.0f}) {
        CDrawNotches notches;
        notches.m_nNotchType = NOTCH_V;
        notches.m_afSpacing = {50.0f};
        notches.m_afPosition = {position};
        notches.m_afAngle = {0.5f};
        notches.m_fWidth = 2;
        notches.m_fDepth = 5;
        notches.BuildMarksOnSeam(false, &element, nullptr);
        const CDrawRect box = notches.GetBounds();
        EXPECT_EQ(Fixed(box.GetPointX(1) - box.GetPointX(0)), "2.0") << position;
    }
}

TEST(LaterBuildTest, TheGradingProgramsDimensionNamesItsUnitOnce)
{
    BuildScope scope(Deliverable::Gradora);
    const struct {
        int unit;
        int kind;
        const char* label;
    } cases[] = {{1, DIM_WIDTH, "宽度为:12.500厘米"}, {0, DIM_HEIGHT, "高度为:50.000毫米"},
                 {2, DIM_WIDTH, "宽度为:4.921英寸"}, {3, DIM_HEIGHT, "高度为:1.500市寸"}};
    for (const auto& c : cases) {
        const auto old = CDrawDimension::SetDisplayUnitSource([&c] { return c.unit; });
        CDrawLine element(0, 0, 125, 50);
        CDrawDimension dim(&element, 0.0f, element.GetLength(nullptr, true), 10.0f);
        dim.m_nKind = c.kind;
        dim.Update(nullptr, -1.0f, -1.0f, 0.0f);
        EXPECT_EQ(dim.m_label.m_strText, Utf8ToGb(c.label)) << c.unit;
        CDrawDimension::SetDisplayUnitSource(old);
    }
}

// ---- The grading and marker programs' grain line and topstitch ----

TEST(LaterBuildTest, TheGradingAndMarkerProgramsSizeTheGrainLabelByScale)
{
    for (Deliverable d : {Deliverable::Gradora, Deliverable::Layora}) {
        BuildScope scope(d);
        // Drawn: half the base height per unit of scale, none below a third, at most -36.
        EXPECT_EQ(GrainLabel("AB\nCD", 0.33f), "") << DeliverableName(d);
        EXPECT_EQ(GrainLabel("AB\nCD", 0.34f), "Font:-2 Text:AB Text:CD Font:-16 ");
        EXPECT_EQ(GrainLabel("AB\nCD", 7.0f), "Font:-36 Text:AB Text:CD Font:-16 ");
        EXPECT_EQ(GrainLabel("", 1.0f), "");
        // Without a newline, one line on the shaft's middle with no offset across it.
        CDrawGrainLine grain(0, 0, 100, 0);
        grain.m_strText = "ABC";
        CRecordingDC dc;
        grain.Draw(nullptr, &dc, 1.0f, &kOrigin, 1, -1.0f, "L1", "L2");
        std::string second;
        for (const std::string& c : dc.m_calls)
            if (c.rfind("TextOut", 0) == 0)
                second = c;
        ASSERT_FALSE(second.empty());
        EXPECT_NE(second.find(",0,ABC)"), std::string::npos) << second;
        EXPECT_LT(std::stoi(second.substr(8)), 50);
    }
}

TEST(LaterBuildTest, TheGradingAndMarkerProgramsPlotTheGrainLineWholeAndItsLabelFromASixth)
{
    CDC dc;
    for (Deliverable d : {Deliverable::Gradora, Deliverable::Layora}) {
        BuildScope scope(d);
        auto plot = [&](float scale, bool strips) {
            CDrawGrainLine grain(0, 0, 100, 0);
            grain.m_strText = "A\n.";
            CPlotBuffer buffer;
            buffer.SetStrokeFont(strokefont::TestFont());
            buffer.m_bNoClip = 1;
            if (strips) {
                buffer.m_bStripMode = 1;
                buffer.m_nStripWidth = 5;
                buffer.m_nStripCount = 3;
                buffer.m_dStripScale = 1.0;
            }
            EXPECT_EQ(grain.Plot(&buffer, nullptr, 1.0f, nullptr, &dc, scale, &kOrigin, 1, -1.0f, "", ""), scale);
            EXPECT_EQ(grain.m_logFont.lfHeight, -12);
            return buffer.GetText();
        };
        // Below a sixth only the shaft and both heads, straight into the byte stream.
        EXPECT_EQ(plot(0.16f, true), "PU;PA0,0;PD16,0;PU;PA15,0;PD16,0;PD15,0;PU;PA0,0;PD0,0;PD0,0;")
            << DeliverableName(d);
        // The base height per unit of scale, at most -36: the label's two lines after the arrow.
        EXPECT_GT(plot(0.17f, false).size(), plot(0.16f, false).size());
        EXPECT_EQ(plot(10.0f, false), "PU;PA0,0;PD1000,0;PU;PA956,-25;PD1000,0;PD956,25;PU;PA43,25;PD0,0;PD43,-25;"
                                      "PU;PA491,0;PD491,0,509,36,527,0;PU;PA500,18;PD500,18,518,18;PU;PA496,-35;PD496,-35;");
    }
}

namespace {

// The dart piece (100 x 80, a grain line from (50, 10) to (50, 70) labelled with the text) plotted
// by the grading program fitted into 1600 x 1200 plotter units (x scale 13.3) or, small, into 16 x
// 12 (x scale 0.13), the strokes from the test font, or from the glyph outlines without it.
std::string GradingPiecePlot(const std::string& label, bool small, bool strokeFont)
{
    BuildScope scope(Deliverable::Gradora);
    std::unique_ptr<CDrawPiece> piece(piece_test::MakeDartPiece());
    piece->m_pGrainLine->m_strText = label;
    CPlotBuffer buffer;
    if (strokeFont)
        buffer.SetStrokeFont(strokefont::TestFont());
    CDC dc;
    const float size = small ? 0.01f : 1.0f;
    const float rect[4] = {0, 1200 * size, 1600 * size, 0};
    piece->PlotPiece(&buffer, nullptr, 1.0f, rect, &dc, PDF_SEAM | PDF_MARKS | PDF_LOGICAL_RECT, true);
    return buffer.GetText();
}

// The pen-up runs of the first plot that the second lacks.
std::vector<std::string> ExtraRuns(const std::string& with, const std::string& without)
{
    std::vector<std::string> extra;
    size_t at = 0;
    while (at < with.size()) {
        const size_t next = with.find("PU;", at + 1);
        const std::string run = with.substr(at, next == std::string::npos ? std::string::npos : next - at);
        if (without.find(run) == std::string::npos)
            extra.push_back(run);
        at = next == std::string::npos ? with.size() : next;
    }
    return extra;
}

} // namespace

// The grading program plots a piece's grain line with the label of its own text at the base height
// per unit of scale (here held to 3 times the base height), centred on the shaft's middle (800,
// 600); below a sixth it plots no label. A character the stroke font lacks is left out (the pen
// stays). With GRADORA_PIECE_HPGL set to a file name the plot with the glyph outlines of "前片" and
// "M" is written there, with the plotter's set-up, to be rendered and looked at.
TEST(LaterBuildTest, TheGradingProgramPlotsAPiecesGrainLabel)
{
    const std::string bare = GradingPiecePlot("", false, true);
    const std::vector<std::string> label = ExtraRuns(GradingPiecePlot("A\nA\xd6\xd0", false, true), bare);
    // One stroke run for each stroke: "A" (two), and "A" and "中" (one) below it.
    ASSERT_EQ(label.size(), 5u);
    for (const std::string& run : label) {
        int x = 0, y = 0;
        ASSERT_EQ(std::sscanf(run.c_str(), "PU;PA%d,%d;", &x, &y), 2) << run;
        EXPECT_LT(std::abs(x - 800), 80) << run;
        EXPECT_LT(std::abs(y - 600), 80) << run;
    }
    // Characters the test font lacks give nothing, the line's first and second line alike.
    EXPECT_EQ(GradingPiecePlot("\xc7\xb0\xc6\xac\nM", false, true), bare);
    EXPECT_EQ(GradingPiecePlot("A\nA", true, true), GradingPiecePlot("", true, true));

    if (const char* file = std::getenv("GRADORA_PIECE_HPGL")) {
        std::FILE* out = std::fopen(file, "wb");
        ASSERT_NE(out, nullptr);
        const std::string text = "IN;SP1;" + GradingPiecePlot("\xc7\xb0\xc6\xac\nM", false, false) + "PU;SP0;";
        EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), out), text.size());
        std::fclose(out);
    }
}

TEST(LaterBuildTest, TheGradingAndMarkerProgramsStitchADartedChainAlongTheDartsSides)
{
    for (Deliverable d : kBuilds) {
        BuildScope scope(d);
        std::unique_ptr<CDrawPiece> piece(piece_test::MakeDartPiece());
        CDrawObj* edge = piece->GetOutlineElement(0); // the chain with the dart
        const float distances[1] = {3.0f};
        CDrawTopstitch stitch(edge, distances, piece.get(), 1);
        const bool whole = d == Deliverable::Gradora || d == Deliverable::Layora;
        // One stitch line along the whole chain, or one per stretch beside the dart.
        if (whole)
            EXPECT_EQ(stitch.GetChildCount(), 1) << DeliverableName(d);
        else
            EXPECT_GT(stitch.GetChildCount(), 1) << DeliverableName(d);
    }
}

// ---- Assigning a piece ----

TEST(LaterBuildTest, AssigningAPieceTakesOverTheSourcesGeometryAndKeepsItsOwnTexts)
{
    std::unique_ptr<CDrawPiece> source(piece_test::MakeDartPiece());
    auto target = MakePolygonPiece({{0, 0}, {50, 0}, {50, 50}}, 5.0f);
    target->m_strName = "B";
    *target = *source;
    EXPECT_EQ(target->m_strName, "B");
    EXPECT_EQ(CheckPieceInvariants(*target), "");
    // The same record as a copy of the source, but for the texts.
    CDrawPiece copy(*source);
    copy.m_strName = "B";
    copy.m_strSize = target->m_strSize;
    copy.m_strMaterial = target->m_strMaterial;
    EXPECT_EQ(Record(*target), Record(copy));
    // A bare source strips the target of every part it lacks.
    CDrawPiece bare;
    *target = bare;
    EXPECT_EQ(target->m_pOutline, nullptr);
    EXPECT_EQ(target->m_pSeamOutline, nullptr);
    EXPECT_EQ(target->m_pInner, nullptr);
    EXPECT_EQ(target->m_pFeatures, nullptr);
    EXPECT_EQ(target->m_pRelations, nullptr);
    EXPECT_EQ(target->m_pGrainLine, nullptr);
    EXPECT_EQ(target->m_pMarks, nullptr);
    EXPECT_EQ(target->m_strName, "B");
}

TEST(LaterBuildTest, AssigningAPieceLeavesOutARowOfAStrangerAndSurvivesItself)
{
    auto source = MakePolygonPiece({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 10.0f);
    const int rows = source->m_pRelations->GetCount();
    // A row naming an entity that is no part of the piece (as a damaged record may leave): it has
    // nothing to name in the copy and goes with its record.
    CDrawLine stranger(0, 0, 5, 5);
    source->m_pRelations->Add(source->GetOutlineElement(1), &stranger, PRT_NOTCH,
                              CDrawPiece::NewSeamLineRecord(SLK_PLAIN, 1, 1));
    ASSERT_EQ(source->m_pRelations->GetCount(), rows + 1);
    CDrawPiece target;
    target = *source;
    ASSERT_NE(target.m_pRelations, nullptr);
    EXPECT_EQ(target.m_pRelations->GetCount(), rows);
    EXPECT_EQ(CheckPieceInvariants(target), "");
    source->m_pRelations->RemoveAt(rows);

    // Assigned to itself the piece stays whole (the sanitizer build sees any use of its freed parts).
    const std::vector<uint8_t> before = Record(target);
    CDrawPiece& same = target;
    target = same;
    EXPECT_EQ(Record(target), before);
    EXPECT_EQ(CheckPieceInvariants(target), "");
}

// ---- Grouping the blocks among a cut piece's inner entities ----

namespace {

// A cut piece of a square whose inner block holds two blocks of lines (named, described, placed)
// and then two loose points.
std::unique_ptr<CDrawCutPiece> CutPieceWithBlocks(int blocks = 2, int members = 3)
{
    auto piece = MakePolygonPiece({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 10.0f);
    auto cut = std::make_unique<CDrawCutPiece>(*piece, 0);
    for (int b = 0; b < blocks; ++b) {
        auto* block = new CDrawBlock;
        block->m_strName = "B" + std::to_string(b);
        block->m_strDescription = "D";
        block->m_strCategory = "C";
        block->SetBasePoint(static_cast<float>(b), 2.0f);
        for (int m = 0; m < members; ++m)
            block->AddChild(new CDrawLine(static_cast<float>(m), static_cast<float>(b), 50, 50));
        cut->AddInnerEntity(block, PER_INNER);
    }
    cut->AddInnerEntity(new CDrawPoint(10, 10), PER_INNER);
    cut->AddInnerEntity(new CDrawPoint(20, 20), PER_INNER);
    return cut;
}

int BlockCount(const CDrawPiece& piece)
{
    int n = 0;
    for (const CDrawObj* child : piece.m_pInner->m_children)
        n += child && (child->m_dwType & DOT_BLOCK) ? 1 : 0;
    return n;
}

} // namespace

TEST(LaterBuildTest, UngroupingAndGroupingACutPiecesBlocksGivesItsRecordBack)
{
    auto cut = CutPieceWithBlocks();
    const std::vector<uint8_t> before = Record(*cut);
    cut->SetInnerGrouping(0);
    EXPECT_EQ(BlockCount(*cut), 0);
    EXPECT_EQ(cut->m_pInner->GetChildCount(), 8);
    EXPECT_EQ(cut->m_blockRecords.size(), 2u);
    EXPECT_EQ(cut->m_looseTags, (std::vector<int32_t>{6, 7}));
    cut->SetInnerGrouping(0); // already ungrouped
    EXPECT_EQ(cut->m_pInner->GetChildCount(), 8);
    cut->SetInnerGrouping(1);
    EXPECT_EQ(Record(*cut), before);
    cut->SetInnerGrouping(1); // already grouped
    EXPECT_EQ(Record(*cut), before);
    EXPECT_EQ(CheckPieceInvariants(*cut), "");
}

TEST(LaterBuildTest, GroupingKeepsWhatJoinedOrWasCopiedWhileUngrouped)
{
    auto cut = CutPieceWithBlocks();
    cut->SetInnerGrouping(0);
    // A copy made while ungrouped carries the records and groups as its source does.
    CDrawCutPiece copy(*cut);
    // A point that joins while ungrouped carries a tag some member has already.
    auto* joined = new CDrawPoint(30, 30);
    joined->m_nTag = 0;
    cut->AddInnerEntity(joined, PER_INNER);
    cut->SetInnerGrouping(1);
    EXPECT_EQ(BlockCount(*cut), 2);
    EXPECT_EQ(cut->m_pInner->GetChildCount(), 5);
    EXPECT_EQ(cut->m_pInner->GetChild(4), joined);
    copy.SetInnerGrouping(1);
    EXPECT_EQ(BlockCount(copy), 2);
    EXPECT_EQ(copy.m_pInner->GetChildCount(), 4);
    EXPECT_EQ(CheckPieceInvariants(copy), "");
}
