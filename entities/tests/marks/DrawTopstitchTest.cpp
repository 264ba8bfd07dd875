#include "marks/DrawTopstitch.h"
#include "File.h"
#include "arcs/DrawArc.h"
#include "curves/DrawCurve.h"
#include "factory/EntityFactory.h"
#include "lines/DrawLine.h"

#include "PieceTestSupport.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using piece_test::CheckPieceInvariants;
using piece_test::MakeDartPiece;
using piece_test::PieceParts;

namespace {

const CDrawCurve* StitchLine(const CDrawTopstitch& t, int i)
{
    return dynamic_cast<const CDrawCurve*>(t.GetChild(i));
}

// Stitch line i runs straight at height y from x0 to x1 with the given node count.
void ExpectStraightAlongX(const CDrawTopstitch& t, int i, float y, float x0, float x1, int nodes)
{
    SCOPED_TRACE(i);
    const CDrawCurve* c = StitchLine(t, i);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->GetPointCount(), nodes);
    for (int k = 0; k < nodes; ++k) {
        EXPECT_NEAR(c->GetPointX(k), x0 + (x1 - x0) * static_cast<float>(k) / static_cast<float>(nodes - 1), 2e-3);
        EXPECT_NEAR(c->GetPointY(k), y, 2e-3);
    }
}

std::vector<float> StitchPoints(const CDrawTopstitch& t)
{
    std::vector<float> out;
    for (int i = 0; i < t.GetChildCount(); ++i)
        for (int k = 0; k < t.GetChild(i)->GetPointCount(); ++k) {
            out.push_back(t.GetChild(i)->GetPointX(k));
            out.push_back(t.GetChild(i)->GetPointY(k));
        }
    return out;
}

} // namespace

TEST(DrawTopstitchTest, TrimRules)
{
    struct Case {
        float len;
        bool member;
        float d0, start, end;
    };
    for (const Case& c : {Case{200, true, 5, 25, 175}, Case{100, true, 5, 20, 80}, Case{40, true, 5, 8, 32},
                          Case{100, false, 3, 3, 97}, Case{100, false, 0.5f, 0.5f, 99.5f}}) {
        float s = 0, e = 0;
        CDrawTopstitch::TrimLengths(c.len, c.member, c.d0, &s, &e);
        EXPECT_FLOAT_EQ(s, c.start) << c.len;
        EXPECT_FLOAT_EQ(e, c.end) << c.len;
    }
}

TEST(DrawTopstitchTest, AWholeEdgeIsStitchedInsideBetweenTheFirstDistanceFromItsEnds)
{
    // The moved part's length sets the node count: one division per 10 mm, at most 10.
    struct Case {
        float len, d;
        int nodes;
    };
    for (const Case& c : {Case{200, 5, 11}, Case{100, 5, 11}, Case{45, 5, 5}, Case{20, 2, 3}, Case{14, 5, 2}}) {
        SCOPED_TRACE(c.len);
        CDrawLine edge(0, 0, c.len, 0);
        const float d[1] = {c.d};
        CDrawTopstitch t(&edge, d, nullptr, 1);
        EXPECT_EQ(t.m_dwType, static_cast<uint32_t>(DOT_LINEBASE | DOT_COMPOSITE | DOT_TOPSTITCH));
        EXPECT_EQ(t.m_pEdge, &edge);
        ASSERT_EQ(t.GetChildCount(), 1);
        // Inside is the left of the direction of travel.
        ExpectStraightAlongX(t, 0, c.d, c.d, c.len - c.d, c.nodes);
        EXPECT_TRUE(StitchLine(t, 0)->m_dwState & DOS_VALID);
    }
}

TEST(DrawTopstitchTest, ADoubleTopstitchOnADartedChainStitchesEachMemberButTheDart)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p)); // edge (0,0)-(40,0), legs, (60,0)-(100,0)
    const float d[2] = {3, 6};
    CDrawTopstitch t(p.edge, d, piece.get(), 2);
    // Two members of 40, each stitched from 8 to 32 of its length: all first lines, then all
    // second lines.
    ASSERT_EQ(t.GetChildCount(), 4);
    ExpectStraightAlongX(t, 0, 3, 8, 32, 4);
    ExpectStraightAlongX(t, 1, 3, 68, 92, 4);
    ExpectStraightAlongX(t, 2, 6, 8, 32, 4);
    ExpectStraightAlongX(t, 3, 6, 68, 92, 4);

    // A dart cap member is left out as the legs are; without the piece the whole edge is one
    // stretch, trimmed by the first distance.
    piece->AddEntityRelation(p.dart, p.edge->GetChild(2), PRT_DART_CAP);
    ASSERT_TRUE(t.Rebuild(nullptr, piece.get()));
    ASSERT_EQ(t.GetChildCount(), 2);
    ExpectStraightAlongX(t, 0, 3, 8, 32, 4);
    ASSERT_TRUE(t.Rebuild(nullptr, nullptr));
    ASSERT_EQ(t.GetChildCount(), 2);
    EXPECT_NEAR(StitchLine(t, 0)->GetPointX(0), 3.0f, 2e-3);
    EXPECT_NEAR(StitchLine(t, 1)->GetPointY(0), 6.0f, 2e-3);
}

TEST(DrawTopstitchTest, RebuildingAfterALoadKeepsTheExtentItWasMadeWith)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    CDrawLine single(0, 0, 200, 0);
    const float d[1] = {5};
    for (CDrawObj* edge : {static_cast<CDrawObj*>(&single), static_cast<CDrawObj*>(p.edge)}) {
        CDrawTopstitch made(edge, d, piece.get(), 1);
        ASSERT_GT(made.GetChildCount(), 0);
        std::unique_ptr<CDrawObj> read = Read(Record(made));
        auto* loaded = dynamic_cast<CDrawTopstitch*>(read.get());
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->m_pEdge, nullptr);
        EXPECT_EQ(StitchPoints(*loaded), StitchPoints(made));
        ASSERT_TRUE(loaded->Rebuild(edge, piece.get()));
        EXPECT_EQ(StitchPoints(*loaded), StitchPoints(made));
    }
}

TEST(DrawTopstitchTest, StretchesWithoutAMiddlePartGetNoLines)
{
    struct Case {
        float len, d;
        bool stitched;
    };
    // Twice the first distance at least the length; a negative distance (the trim would end
    // beyond the edge); a stretch shorter than 1.
    for (const Case& c : {Case{10, 5, false}, Case{10, 6, false}, Case{100, -3, false}, Case{0.8f, 0.1f, false},
                          Case{100, 0.5f, true}}) {
        SCOPED_TRACE(c.d);
        CDrawLine edge(0, 0, c.len, 0);
        const float d[1] = {c.d};
        CDrawTopstitch t(&edge, d, nullptr, 1);
        EXPECT_EQ(t.GetChildCount(), c.stitched ? 1 : 0);
        EXPECT_EQ(t.Rebuild(nullptr, nullptr), c.stitched);
    }
    // A first distance below 1 stitches from the edge's start.
    CDrawLine edge(0, 0, 100, 0);
    const float d[1] = {0.5f};
    CDrawTopstitch t(&edge, d, nullptr, 1);
    ExpectStraightAlongX(t, 0, 0.5f, 0.0f, 99.5f, 11);

    // No edge, no distances, no lines asked for.
    const float two[2] = {3, 6};
    CDrawTopstitch noEdge(nullptr, two, nullptr, 2);
    CDrawTopstitch noDistances(&edge, nullptr, nullptr, 2);
    CDrawTopstitch noLines(&edge, two, nullptr, 0);
    for (CDrawTopstitch* empty : {&noEdge, &noDistances, &noLines}) {
        EXPECT_EQ(empty->GetChildCount(), 0);
        EXPECT_FALSE(empty->Rebuild(nullptr, nullptr));
    }
    EXPECT_EQ(noDistances.m_nLineCount, 0);
}

TEST(DrawTopstitchTest, CurvedAndArcEdgesAreFollowedAtTheirDistance)
{
    CDrawArc arc(0.0f, 0.0f, 100.0f, 0.0f, 3.1415927f / 2.0f); // counter-clockwise quarter
    ASSERT_GE(arc.GetPointCount(), 2);
    const float d[1] = {10};
    CDrawTopstitch t(&arc, d, nullptr, 1);
    ASSERT_EQ(t.GetChildCount(), 1);
    const CDrawCurve* c = StitchLine(t, 0);
    ASSERT_EQ(c->GetPointCount(), 11);
    // Inside the arc, 10 from it.
    for (int k = 0; k < c->GetPointCount(); ++k)
        EXPECT_NEAR(std::hypot(c->GetPointX(k), c->GetPointY(k)), 90.0f, 1e-2) << k;
}

TEST(DrawTopstitchTest, RecordRoundTripsAndDamagedRecordsAreRefused)
{
    CDrawLine edge(0, 0, 100, 0);
    const float d[2] = {3, 6};
    CDrawTopstitch t(&edge, d, nullptr, 2);
    t.m_crColor = RGB(1, 2, 3);
    const std::vector<uint8_t> bytes = Record(t);
    // The composite's record, then the count and the distances.
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(U32At(bytes, 0), t.m_dwType);
    EXPECT_EQ(U32At(bytes, bytes.size() - 12), 2u);
    float tail[2];
    std::memcpy(tail, bytes.data() + bytes.size() - 8, 8);
    EXPECT_EQ(tail[0], 3.0f);
    EXPECT_EQ(tail[1], 6.0f);

    std::unique_ptr<CDrawObj> back = Read(bytes);
    auto* read = dynamic_cast<CDrawTopstitch*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_nLineCount, 2);
    EXPECT_EQ(read->m_pfDistances, t.m_pfDistances);
    EXPECT_TRUE(read->IsSameAs(&t));
    EXPECT_EQ(Record(*read), bytes);

    // Load into an existing topstitch takes everything over; the edge link goes.
    CDrawLine other(0, 0, 50, 0);
    const float one[1] = {4};
    CDrawTopstitch target(&other, one, nullptr, 1);
    {
        CMemFile file(bytes);
        file.ReadU32();
        target.Load(&file);
    }
    EXPECT_EQ(target.m_pEdge, nullptr);
    EXPECT_EQ(Record(target), bytes);

    // Damaged tails: a negative count, a count beyond the bytes, a distance that is no number,
    // cut short. The factory gives nothing and Load changes nothing.
    auto withTail = [&](int32_t count, std::vector<float> distances) {
        std::vector<uint8_t> b(bytes.begin(), bytes.end() - 12);
        const size_t at = b.size();
        b.resize(at + 4 + 4 * distances.size());
        std::memcpy(b.data() + at, &count, 4);
        if (!distances.empty())
            std::memcpy(b.data() + at + 4, distances.data(), 4 * distances.size());
        return b;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::vector<uint8_t>> damaged = {withTail(-1, {}), withTail(1000000, {3, 6}),
                                                       withTail(2, {3, nan}), withTail(2, {3}),
                                                       std::vector<uint8_t>(bytes.begin(), bytes.end() - 1)};
    for (size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Read(damaged[i]), nullptr);
        CMemFile file(damaged[i]);
        file.ReadU32();
        EXPECT_THROW(target.Load(&file), CFileException);
        EXPECT_EQ(Record(target), bytes);
    }
}

TEST(DrawTopstitchTest, CopiesHaveTheirOwnLinesAndNoEdge)
{
    CDrawLine edge(0, 0, 100, 0);
    const float d[2] = {3, 6};
    CDrawTopstitch t(&edge, d, nullptr, 2);
    std::unique_ptr<CDrawObj> clone(CloneObject(&t));
    auto* copy = dynamic_cast<CDrawTopstitch*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_pEdge, nullptr);
    EXPECT_EQ(copy->m_pfDistances, t.m_pfDistances);
    ASSERT_EQ(copy->GetChildCount(), 2);
    EXPECT_NE(copy->GetChild(0), t.GetChild(0));
    EXPECT_TRUE(copy->IsSameAs(&t));

    // The transforms are the stitch lines'.
    copy->Offset(10, 20);
    EXPECT_NEAR(copy->GetChild(1)->GetPointX(0), t.GetChild(1)->GetPointX(0) + 10, 1e-3);
    EXPECT_NEAR(copy->GetChild(1)->GetPointY(0), t.GetChild(1)->GetPointY(0) + 20, 1e-3);
    copy->MirrorAboutLine(0, 0, 1, 0);
    EXPECT_NEAR(copy->GetChild(0)->GetPointY(0), -(3.0f + 20.0f), 1e-3);
}

TEST(DrawTopstitchTest, APieceKeepsItsTopstitchOnItsEdge)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    const float d[1] = {5};
    // The top side runs from (100,80) to (0,80): stitched at y = 75 from x 95 to 5.
    auto* t = new CDrawTopstitch(p.sides[1], d, piece.get(), 1);
    ASSERT_TRUE(piece->AddMark(t));
    EXPECT_EQ(piece->GetRelationPartner(p.sides[1], PRT_TOPSTITCH), t);
    auto* again = new CDrawTopstitch(p.sides[1], d, piece.get(), 1);
    ASSERT_TRUE(piece->AddMark(again)) << "replaces the first";
    EXPECT_EQ(piece->GetRelationPartner(p.sides[1], PRT_TOPSTITCH), again);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");

    // A copy and a loaded piece stitch their own edge.
    CDrawPiece copy(*piece);
    std::unique_ptr<CDrawObj> read = Read(Record(*piece));
    auto* loaded = dynamic_cast<CDrawPiece*>(read.get());
    ASSERT_NE(loaded, nullptr);
    for (CDrawPiece* other : {&copy, loaded}) {
        auto* stitch = dynamic_cast<CDrawTopstitch*>(other->m_pMarks->GetChild(1));
        ASSERT_NE(stitch, nullptr);
        EXPECT_EQ(stitch->m_pEdge, other->GetOutlineElement(2));
        EXPECT_EQ(StitchPoints(*stitch), StitchPoints(*again));
    }

    // The edge moves (with the ends of its neighbours): the refit pass stitches it again where it
    // now lies.
    p.sides[0]->SetPoint(1, 100, 60);
    p.sides[1]->SetPoint(0, 100, 60);
    p.sides[1]->SetPoint(1, 0, 60);
    p.sides[2]->SetPoint(0, 0, 60);
    piece->RefitMarks(true);
    ASSERT_EQ(again->GetChildCount(), 1);
    EXPECT_NEAR(again->GetChild(0)->GetPointY(0), 55.0f, 1e-3);
    EXPECT_NEAR(again->GetChild(0)->GetPointX(0), 95.0f, 1e-3);

    // Replaced by another line, the topstitch is stitched along it; taken off the line, it goes.
    again->RemoveAllPoints();
    auto* nw = new CDrawLine(100, 60, 0, 60);
    piece->ReplaceEntity(p.sides[1], nw, true);
    delete p.sides[1];
    piece->MarkMembers();
    EXPECT_EQ(again->m_pEdge, nw);
    ASSERT_EQ(again->GetChildCount(), 1);
    EXPECT_NEAR(again->GetChild(0)->GetPointY(0), 55.0f, 1e-3);
    EXPECT_TRUE(piece->DeleteMarksOn(nw));
    EXPECT_EQ(piece->GetRelationPartner(nw, PRT_TOPSTITCH), nullptr);
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
}

TEST(DrawTopstitchTest, AnUnfoldedPieceStitchesTheTwinEdgeAsTheMirrorImage)
{
    PieceParts p;
    std::unique_ptr<CDrawPiece> piece(MakeDartPiece(&p));
    piece->AddInnerEntity(new CDrawLine(50, -20, 50, 100), PER_SYMMETRY_AXIS);
    piece->AddEntityRelation(p.sides[0], p.sides[2], PRT_MIRROR_TWIN);
    piece->m_dwFlags |= 0x1;

    const float d[1] = {5};
    auto* t = new CDrawTopstitch(p.sides[0], d, piece.get(), 1); // x = 95, y 5 … 75
    ASSERT_TRUE(piece->AddMark(t));
    auto* twin = dynamic_cast<CDrawTopstitch*>(piece->GetMirrorTwin(t));
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->m_pEdge, p.sides[2]);
    EXPECT_EQ(piece->GetRelationPartner(p.sides[2], PRT_TOPSTITCH), twin);
    ASSERT_EQ(twin->GetChildCount(), 1);
    const CDrawObj* a = t->GetChild(0);
    const CDrawObj* b = twin->GetChild(0);
    const int n = a->GetPointCount();
    ASSERT_EQ(b->GetPointCount(), n);
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(b->GetPointX(k), 100.0f - a->GetPointX(n - 1 - k), 1e-3);
        EXPECT_NEAR(b->GetPointY(k), a->GetPointY(n - 1 - k), 1e-3);
    }
    EXPECT_EQ(CheckPieceInvariants(*piece), "");
}
