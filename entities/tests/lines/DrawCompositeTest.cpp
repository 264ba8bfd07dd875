#include "lines/DrawComposite.h"
#include "CommonTestSupport.h"
#include "DC.h"
#include "File.h"
#include "RecordTestSupport.h"
#include "base/PointList.h"
#include "factory/EntityFactory.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "lines/DrawRect.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Offset of the child count in the record of a composite without points or link ids: type word,
// base part, line-base part.
constexpr size_t kCompositeCountOffset = 4 + 44 + 13;

CDrawComposite* Group(std::initializer_list<CDrawObj*> children)
{
    auto* group = new CDrawComposite;
    for (CDrawObj* child : children)
        group->AddChild(child);
    return group;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Records

TEST(DrawCompositeTest, NestedRecordsRoundTripByteForByte)
{
    CDrawComposite outer;
    outer.m_bStretchable = 0;
    outer.m_bLinked = 1;
    outer.m_linkIds = {7, 9};
    outer.AddChild(new CDrawPoint(1, 2));
    outer.AddChild(Group({new CDrawLine(0, 0, 10, 0), Group({new CDrawPoint(5, 5)})}));
    outer.AddChild(new CDrawLine(3, 3, 30, 4));

    const std::vector<uint8_t> record = Record(outer);
    // The child count follows the line-base part, and each child record starts with its type
    // word.
    const size_t countAt = kCompositeCountOffset + 2 * 4;
    EXPECT_EQ(U32At(record, 0), static_cast<uint32_t>(DOT_LINEBASE | DOT_COMPOSITE));
    EXPECT_EQ(U32At(record, countAt), 3u);
    EXPECT_EQ(U32At(record, countAt + 4), static_cast<uint32_t>(DOT_POINT));

    const auto loaded = Read(record);
    auto* group = dynamic_cast<CDrawComposite*>(loaded.get());
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->OwnsChildren());
    ASSERT_EQ(group->GetChildCount(), 3);
    EXPECT_NE(dynamic_cast<CDrawPoint*>(group->GetChild(0)), nullptr);
    EXPECT_NE(dynamic_cast<CDrawLine*>(group->GetChild(2)), nullptr);
    auto* inner = dynamic_cast<CDrawComposite*>(group->GetChild(1));
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->GetChildCount(), 2);
    EXPECT_NE(dynamic_cast<CDrawLine*>(inner->GetChild(0)), nullptr);
    EXPECT_NE(dynamic_cast<CDrawComposite*>(inner->GetChild(1)), nullptr);
    EXPECT_TRUE(group->IsSameAs(&outer));
    EXPECT_EQ(Record(*group), record);

    // Load into an existing composite replaces its children.
    CDrawComposite target;
    target.AddChild(new CDrawPoint(9, 9));
    CMemFile file(record);
    file.ReadU32();
    target.Load(&file);
    EXPECT_EQ(Record(target), record);
}

TEST(DrawCompositeTest, DamagedRecordsGiveNullWithoutLeaks)
{
    CDrawComposite outer;
    outer.AddChild(new CDrawPoint(1, 2));
    outer.AddChild(Group({new CDrawLine(0, 0, 10, 0), new CDrawPoint(5, 5)}));
    const std::vector<uint8_t> record = Record(outer);

    // Cut short anywhere after the type word, also inside or between children.
    for (size_t cut = 4; cut < record.size(); ++cut)
        EXPECT_EQ(Read(std::vector<uint8_t>(record.begin(), record.begin() + cut)), nullptr) << "cut at " << cut;

    // Child counts the rest of the record cannot hold.
    for (uint32_t count : {3u, 1000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        std::vector<uint8_t> bad = record;
        PutU32At(bad, kCompositeCountOffset, count);
        EXPECT_EQ(Read(bad), nullptr) << count;
    }
}

TEST(DrawCompositeTest, AChildOfAKindTheFactoryRefusesRefusesTheGroup)
{
    // A whole child record whose type word names no class the model builds: the factory stops
    // behind its type word, so reading on would take the child's body for the next records.
    // The group is refused whether the child comes first, between others or last.
    CDrawPoint stranger(4, 5);
    std::vector<uint8_t> strangerRecord = Record(stranger);
    PutU32At(strangerRecord, 0, 0x8);
    const std::vector<uint8_t> pointRecord = Record(*std::make_unique<CDrawPoint>(6, 7));

    CDrawComposite empty;
    for (int at = 0; at < 3; ++at) {
        SCOPED_TRACE(at);
        std::vector<uint8_t> record = Record(empty);
        PutU32At(record, kCompositeCountOffset, 3);
        for (int i = 0; i < 3; ++i) {
            const std::vector<uint8_t>& child = i == at ? strangerRecord : pointRecord;
            record.insert(record.end(), child.begin(), child.end());
        }
        EXPECT_EQ(Read(record), nullptr);
    }
}

TEST(DrawCompositeTest, ChildCountsAreBoundedByTheSmallestRecord)
{
    // Every record takes at least a type word and a base part: a count of children that the
    // bytes left could only hold as bare type words is refused as soon as it is read.
    CDrawComposite group;
    group.AddChild(new CDrawPoint(1, 2));
    std::vector<uint8_t> record = Record(group, false);
    const size_t countAt = kCompositeCountOffset - 4;
    const uint32_t wordsLeft = static_cast<uint32_t>((record.size() - countAt - 4) / 4);
    PutU32At(record, countAt, wordsLeft);
    CMemFile file(record);
    CDrawComposite target;
    EXPECT_THROW(target.Load(&file), CFileException);
    EXPECT_EQ(file.GetPosition(), countAt + 4) << "no child was read for that count";
    EXPECT_EQ(target.GetChildCount(), 0);
}

TEST(DrawCompositeTest, NestingDeeperThanTheLimitGivesNull)
{
    auto nested = [](int depth) {
        auto top = std::make_unique<CDrawComposite>();
        CDrawComposite* inner = top.get();
        for (int i = 1; i < depth; ++i) {
            auto* next = new CDrawComposite;
            inner->AddChild(next);
            inner = next;
        }
        inner->AddChild(new CDrawPoint(1, 1));
        return Record(*top);
    };
    // Every level of records counts, the point inside the innermost group too.
    EXPECT_NE(Read(nested(CFile::kMaxNestingDepth - 1)), nullptr);
    EXPECT_EQ(Read(nested(CFile::kMaxNestingDepth)), nullptr);
    EXPECT_EQ(Read(nested(CFile::kMaxNestingDepth + 5)), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Copies and ownership

TEST(DrawCompositeTest, CopiesAreDeep)
{
    CDrawComposite source;
    source.AddChild(new CDrawPoint(1, 2));
    source.AddChild(Group({new CDrawLine(0, 0, 10, 0)}));
    const std::vector<uint8_t> record = Record(source);

    std::unique_ptr<CDrawObj> clone(CloneObject(&source));
    CDrawComposite copied(source);
    CDrawComposite assigned;
    assigned.AddChild(new CDrawPoint(8, 8)); // replaced by the assignment
    assigned = source;

    for (CDrawObj* obj : {clone.get(), static_cast<CDrawObj*>(&copied), static_cast<CDrawObj*>(&assigned)}) {
        auto* copy = dynamic_cast<CDrawComposite*>(obj);
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->OwnsChildren());
        ASSERT_EQ(copy->GetChildCount(), 2);
        EXPECT_NE(copy->GetChild(0), source.GetChild(0));
        EXPECT_NE(copy->GetChild(1), source.GetChild(1));
        EXPECT_NE(static_cast<CDrawComposite*>(copy->GetChild(1))->GetChild(0),
                  static_cast<CDrawComposite*>(source.GetChild(1))->GetChild(0));
        EXPECT_TRUE(copy->IsSameAs(&source));
        copy->Offset(5, 5);
    }
    EXPECT_EQ(Record(source), record);
    clone.reset();
    EXPECT_EQ(Record(source), record);
}

TEST(DrawCompositeTest, OwnedChildrenAreFreedOnceAndSharedOnesNever)
{
    CCountedPoint::s_nAlive = 0;
    {
        auto a = std::make_unique<CDrawComposite>();
        a->AddChild(new CCountedPoint(1, 1));
        a->AddChild(new CCountedPoint(2, 2));
        CDrawComposite b;
        b.AddChild(new CCountedPoint(0, 0));
        EXPECT_EQ(b.TakeChildrenOf(a.get()), 1);
        EXPECT_FALSE(a->OwnsChildren());
        a.reset(); // no longer the owner
        EXPECT_EQ(CCountedPoint::s_nAlive, 3);
        EXPECT_EQ(PtAt(b.GetChild(2)), (Pt{2, 2}));

        // A view of b's children deletes none of them.
        {
            CDrawComposite view;
            view.AddChild(new CCountedPoint(9, 9)); // its own, deleted when it starts sharing
            EXPECT_TRUE(view.ShareChildren(b.GetChildren()));
            EXPECT_EQ(CCountedPoint::s_nAlive, 3);
            view.RemovePoints(0, 1);
            view.RemoveAllPoints();
        }
        EXPECT_EQ(CCountedPoint::s_nAlive, 3);

        // Removing and replacing delete only while owning, and only what they take out.
        b.RemovePoints(0, 1);
        EXPECT_EQ(CCountedPoint::s_nAlive, 2);
        b.RemovePoints(1, 5); // not inside the list: nothing happens
        EXPECT_EQ(b.GetChildCount(), 2);
        auto* kept = b.GetChild(0);
        EXPECT_EQ(b.ReplaceChild(0, new CCountedPoint(3, 3), true), 0);
        EXPECT_EQ(CCountedPoint::s_nAlive, 3);
        delete kept;
        EXPECT_EQ(b.ReplaceChild(0, new CCountedPoint(4, 4), false), 0);
        EXPECT_EQ(CCountedPoint::s_nAlive, 2);
        CDrawPoint outside;
        EXPECT_EQ(b.ReplaceChild(2, &outside, false), -1);
    }
    EXPECT_EQ(CCountedPoint::s_nAlive, 0);
}

TEST(DrawCompositeTest, ReplaceChildByChildrenMovesThePointers)
{
    CCountedPoint::s_nAlive = 0;
    {
        CDrawComposite target;
        target.AddChild(new CCountedPoint(0, 0));
        target.AddChild(new CCountedPoint(1, 1));
        target.AddChild(new CCountedPoint(2, 2));
        CDrawComposite pieces; // owning, as an operation's output is
        pieces.AddChild(new CCountedPoint(10, 10));
        pieces.AddChild(new CCountedPoint(11, 11));

        EXPECT_EQ(target.ReplaceChildByChildren(1, &pieces, false), 2);
        EXPECT_EQ(pieces.GetChildCount(), 0);
        EXPECT_EQ(CCountedPoint::s_nAlive, 4);
        ASSERT_EQ(target.GetChildCount(), 4);
        const Pt expected[] = {{0, 0}, {10, 10}, {11, 11}, {2, 2}};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(PtAt(target.GetChild(i)), expected[i]) << i;

        EXPECT_EQ(target.ReplaceChildByChildren(7, &pieces, false), -1);
        EXPECT_EQ(target.ReplaceChildByChildren(0, &target, false), -1);
    }
    // Both composites are gone: every child freed once.
    EXPECT_EQ(CCountedPoint::s_nAlive, 0);
}

TEST(DrawCompositeTest, EmptySlotsArePassedOver)
{
    CDrawComposite group;
    group.SetChildCount(2);
    group.InsertChild(3, new CDrawLine(0, 0, 10, 0)); // slots 2 and 3: empty, then the line
    group.SetChild(0, new CDrawPoint(5, 5));
    ASSERT_EQ(group.GetChildCount(), 4);

    group.Offset(1, 1);
    group.Rotate(0, 0, 0.5f);
    group.MirrorAboutLine(0, 0, 0, 10);
    group.Scale(0, 0, 2, 2);
    group.ReversePoints();
    float x = 0;
    float y = 0;
    EXPECT_EQ(group.HitTest(&x, &y, 0.1f, 0xFFFFFFFFu), nullptr);
    CPointList points;
    group.CollectPoints(1.0f, &points, 0);
    EXPECT_EQ(points.GetSize(), 2); // the line's two ends; the point is not line-like
    CRecordingDC dc;
    const FloatPoint origin{0, 0};
    group.Draw(nullptr, &dc, 1.0f, &origin, 1, -1.0f, "", "");
    EXPECT_FALSE(dc.m_calls.empty());
    EXPECT_TRUE(group.IsSameAs(&group));

    // Only the children are written; they come back without empty slots.
    const auto loaded = Read(Record(group));
    auto* copy = dynamic_cast<CDrawComposite*>(loaded.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetChildCount(), 2);
    EXPECT_EQ(CDrawComposite(group).GetChildCount(), 2);
}

// ---------------------------------------------------------------------------------------------
// Geometry

TEST(DrawCompositeTest, TransformsMoveChildrenAndOwnPoints)
{
    struct Case {
        const char* name;
        void (*apply)(CDrawComposite&);
        Pt expected; // of the child and of the own point, both starting at (3, 4)
    };
    const Case cases[] = {
        {"Offset", [](CDrawComposite& g) { g.Offset(1, -2); }, {4, 2}},
        {"OffsetByPointObj", [](CDrawComposite& g) { CDrawPoint p(1, -2); g.OffsetByPointObj(&p); }, {4, 2}},
        {"MirrorAboutPoint", [](CDrawComposite& g) { g.MirrorAboutPoint(1, 1); }, {-1, -2}},
        {"MirrorAboutLine", [](CDrawComposite& g) { EXPECT_TRUE(g.MirrorAboutLine(0, 0, 0, 10)); }, {-3, 4}},
        {"MirrorAboutLine, points 0.5 apart",
         [](CDrawComposite& g) { EXPECT_TRUE(g.MirrorAboutLine(0, 0, 0, 0.5f)); }, {3, 4}},
        {"Scale", [](CDrawComposite& g) { g.Scale(0, 0, 2, 0.5f); }, {6, 2}},
        {"MovePoint", [](CDrawComposite& g) { g.MovePoint(0, 5, 5); }, {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDrawComposite group;
        group.AddPoint(3, 4);
        group.AddChild(new CDrawPoint(3, 4));
        c.apply(group);
        EXPECT_EQ(PtAt(group.GetChild(0)), c.expected);
        EXPECT_EQ(PtAt(&group), c.expected);
    }

    CDrawComposite group;
    group.AddPoint(1, 0);
    group.AddChild(new CDrawPoint(1, 0));
    group.Rotate(0, 0, 3.14159265f / 2);
    EXPECT_NEAR(group.GetChild(0)->GetPointX(0), 0, 1e-6);
    EXPECT_NEAR(group.GetChild(0)->GetPointY(0), 1, 1e-6);
    EXPECT_NEAR(group.GetPointY(0), 1, 1e-6);
}

TEST(DrawCompositeTest, ReversingTurnsTheOrderAndEveryChild)
{
    auto line = [](CDrawComposite& g, int i) { return PtAt(g.GetChild(i)); };
    CDrawComposite group;
    group.AddChild(new CDrawLine(0, 0, 10, 0));  // A
    group.AddChild(new CDrawLine(10, 0, 20, 0)); // B
    group.AddChild(new CDrawLine(20, 0, 30, 0)); // C

    CDrawComposite order(group);
    order.ReverseChildOrder(); // C, B, A, unchanged
    EXPECT_EQ(line(order, 0), (Pt{20, 0}));
    EXPECT_EQ(line(order, 1), (Pt{10, 0}));
    EXPECT_EQ(line(order, 2), (Pt{0, 0}));

    group.ReversePoints(); // C', B', A'
    EXPECT_EQ(line(group, 0), (Pt{30, 0}));
    EXPECT_EQ(line(group, 1), (Pt{20, 0}));
    EXPECT_EQ(line(group, 2), (Pt{10, 0}));
}

TEST(DrawCompositeTest, HitTestAnswersTheDirectChild)
{
    CDrawComposite empty;
    float x = 0;
    float y = 0;
    EXPECT_EQ(empty.HitTest(&x, &y, 100, 0xFFFFFFFFu), nullptr);

    CDrawComposite group;
    group.AddChild(new CDrawPoint(50, 50));
    CDrawComposite* inner = Group({new CDrawPoint(0, 0)});
    group.AddChild(inner);
    // The type mask does not filter: the inner group answers, not its member.
    EXPECT_EQ(group.HitTest(&x, &y, 1, DOT_LINE), inner);
    CDrawPoint pt(50, 50.5f);
    EXPECT_EQ(group.HitTestPointObj(&pt, 1, 0), group.GetChild(0));
}

TEST(DrawCompositeTest, PlacePointOnUsesTheFirstChildWithinFive)
{
    CDrawComposite group;
    group.AddChild(new CDrawLine(0, 0, 10, 0));
    group.AddChild(new CDrawLine(0, 4.5f, 10, 4.5f)); // nearer, but second
    float x = 5;
    float y = 4;
    EXPECT_TRUE(group.PlacePointOn(&x, &y));
    EXPECT_EQ(y, 0);

    x = 5;
    y = 20;
    EXPECT_FALSE(group.PlacePointOn(&x, &y));
}

TEST(DrawCompositeTest, BoundsAndLineAnswers)
{
    CDrawComposite empty;
    const CDrawRect whole = empty.GetBounds();
    EXPECT_EQ(PtAt(&whole, 0), (Pt{-FLT_MAX, -FLT_MAX}));
    EXPECT_EQ(PtAt(&whole, 1), (Pt{FLT_MAX, FLT_MAX}));
    EXPECT_EQ(empty.GetLength(nullptr, true), -1.0f);
    EXPECT_EQ(empty.GetLengthToPoint(0, 0, 1), -1.0f);
    CDrawComposite other;
    EXPECT_TRUE(empty.IsSameAs(&other));
    other.m_dwType |= DOT_MIRRORED;
    EXPECT_FALSE(empty.IsSameAs(&other));

    CDrawComposite group;
    group.AddPoint(-100, -100); // the own points do not count
    group.AddChild(new CDrawLine(0, 5, 10, 0));
    group.AddChild(new CDrawPoint(-3, 7));
    const CDrawRect box = group.GetBounds();
    EXPECT_EQ(PtAt(&box, 0), (Pt{-3, 0}));
    EXPECT_EQ(PtAt(&box, 1), (Pt{10, 7}));

    // Crossings of every child; a vertical line at x = 5 crosses the first child only.
    CDrawLine cutter(5, -10, 5, 10);
    CPointList points;
    EXPECT_TRUE(group.GetIntersections(&cutter, &points, 0));
    ASSERT_EQ(points.GetSize(), 1);
    EXPECT_EQ(points[0].x, 5);
    EXPECT_TRUE(group.Intersects(&cutter));
    EXPECT_TRUE(group.IsNearBounds(10.5f, 0));
    EXPECT_FALSE(group.IsNearBounds(20, 0));
}

// ---------------------------------------------------------------------------------------------
// Output

TEST(DrawCompositeTest, DrawFitsTheChildrenIntoTheRectangle)
{
    struct Case {
        const char* name;
        float scaleX, scaleY;
        bool withOrigin;
        float answer;
        std::vector<std::string> calls;
    };
    // The line (0, 0)-(10, 20) in the rectangle (0, 0)-(100, 100); its bounds centre is (5, 10).
    const Case cases[] = {
        {"fit, centred although an origin is given", -1.0f, -1.0f, true, 5.0f, {"MoveTo(25,0)", "LineTo(75,100)"}},
        {"fit each axis on its own", -1.0f, -2.0f, true, 10.0f, {"MoveTo(0,0)", "LineTo(100,100)"}},
        {"fit, keeping the given origin", -2.0f, -1.0f, true, 5.0f, {"MoveTo(50,50)", "LineTo(100,150)"}},
        {"fit without an origin", -2.0f, -1.0f, false, 5.0f, {"MoveTo(25,0)", "LineTo(75,100)"}},
        {"plain scale without an origin", 2.0f, -1.0f, false, 2.0f, {"MoveTo(40,30)", "LineTo(60,70)"}},
    };
    const float rect[4] = {0, 0, 100, 100};
    const FloatPoint origin{0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDrawComposite group;
        group.AddChild(new CDrawLine(0, 0, 10, 20));
        CRecordingDC dc;
        EXPECT_EQ(group.Draw(rect, &dc, c.scaleX, c.withOrigin ? &origin : nullptr, 1, c.scaleY, "", ""), c.answer);
        EXPECT_EQ(dc.m_calls, c.calls);
    }

    // Nothing to draw: the scale is still the answer.
    CDrawComposite empty;
    CRecordingDC dc;
    EXPECT_EQ(empty.Draw(rect, &dc, 2.0f, &origin, 1, -1.0f, "", ""), 2.0f);
    EXPECT_TRUE(dc.m_calls.empty());
    EXPECT_EQ(empty.Draw(rect, nullptr, 2.0f, &origin, 0, -1.0f, "", ""), 2.0f);
}

TEST(DrawCompositeTest, ModeZeroPreparesTheDeviceContextAndRestoresIt)
{
    CDrawComposite group;
    group.AddChild(new CDrawLine(0, 0, 10, 0));
    CRecordingDC dc;
    const FloatPoint origin{0, 0};
    group.Draw(nullptr, &dc, 1.0f, &origin, 0, -1.0f, "", "");
    EXPECT_EQ(dc.m_calls.front(), "MapMode(2)");
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);

    // The rectangle goes into 0.1 mm units (y up) before the children are centred in it.
    CRecordingDC scaled;
    const float rect[4] = {0, 0, 96, 96}; // one inch at 96 dots per inch: 254 units
    group.Draw(rect, &scaled, 1.0f, &origin, 0, -1.0f, "", "");
    EXPECT_EQ(scaled.m_calls, (std::vector<std::string>{"MapMode(2)", "MoveTo(127,-127)", "LineTo(137,-127)"}));
}

TEST(DrawCompositeTest, HiddenChildrenAreAskedToDrawButGiveNoPolyline)
{
    CDrawComposite group;
    auto* hidden = new CDrawPoint(0, 0);
    hidden->m_dwState |= DOS_HIDDEN;
    group.AddChild(hidden);
    auto* hiddenLine = new CDrawLine(0, 0, 10, 0);
    hiddenLine->m_dwState |= DOS_HIDDEN;
    group.AddChild(hiddenLine);
    group.AddChild(new CDrawLine(0, 0, 0, 10));

    CRecordingDC dc;
    const FloatPoint origin{0, 0};
    group.Draw(nullptr, &dc, 1.0f, &origin, 1, -1.0f, "", "");
    EXPECT_EQ(dc.m_calls.size(), 4u + 2u); // the point's cross and the visible line

    std::vector<CPoint> records;
    std::vector<COLORREF> colours;
    std::vector<int> weights;
    group.GetOutputPolyline(records, colours, weights, 0, 0, 1, 1);
    EXPECT_EQ(colours.size(), 1u);
    EXPECT_EQ(records, (std::vector<CPoint>{{2, 0}, {0, 0}, {0, 100}}));
}
