#include "lines/DrawBlock.h"
#include "CommonTestSupport.h"
#include "DC.h"
#include "File.h"
#include "RecordTestSupport.h"
#include "arcs/DrawArc.h"
#include "base/PlotBuffer.h"
#include "curves/DrawCurve.h"
#include "factory/EntityFactory.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "lines/DrawRect.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

Pt Base(const CDrawBlock& block)
{
    FloatPoint p;
    block.GetBasePoint(&p);
    return {p.x, p.y};
}

// Offset of the child count in the record of a block (it has no points of its own).
constexpr size_t kCountOffset = 4 + 44;

} // namespace

// ---------------------------------------------------------------------------------------------
// Records

TEST(DrawBlockTest, AnEmptyBlockRecord)
{
    CDrawBlock block;
    EXPECT_EQ(block.m_dwType, static_cast<uint32_t>(DOT_BLOCK));
    EXPECT_TRUE(block.m_dwState & DOS_VALID);
    block.SetBasePoint(2.5f, -4);
    const std::vector<uint8_t> record = Record(block);

    // Count 0, three empty strings, the base point.
    CMemFile expected;
    expected.Write(record.data(), kCountOffset);
    expected.WriteU32(0);
    expected.WriteU32(0);
    expected.WriteU32(0);
    expected.WriteU32(0);
    expected.WriteF32(2.5f);
    expected.WriteF32(-4);
    EXPECT_EQ(record, expected.Data());

    const auto loaded = Read(record);
    auto* copy = dynamic_cast<CDrawBlock*>(loaded.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetChildCount(), 0);
    EXPECT_EQ(Base(*copy), (Pt{2.5f, -4}));
    EXPECT_TRUE(copy->m_strName.empty());
    const CDrawRect bounds = copy->GetBounds();
    EXPECT_EQ(PtAt(&bounds, 0), (Pt{-FLT_MAX, -FLT_MAX}));
    EXPECT_EQ(PtAt(&bounds, 1), (Pt{FLT_MAX, FLT_MAX}));
}

TEST(DrawBlockTest, ChildrenAndTextsRoundTripByteForByte)
{
    CDrawBlock block;
    block.m_strName = "\xBF\xE9" "A"; // GB bytes, kept as they are
    block.m_strCategory = "cat";
    block.m_strDescription = "a description";
    block.SetBasePoint(1, 2);
    block.AddChild(new CDrawLine(0, 0, 10, 0));
    block.AddChild(new CDrawPoint(3, 4));
    auto* nested = new CDrawBlock;
    nested->AddChild(new CDrawRect(0, 0, 5, 5));
    auto* group = new CDrawComposite;
    group->AddChild(new CDrawPoint(7, 7));
    nested->AddChild(group);
    block.AddChild(nested);

    const std::vector<uint8_t> record = Record(block);
    const auto loaded = Read(record);
    auto* copy = dynamic_cast<CDrawBlock*>(loaded.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->m_bOwnsChildren);
    ASSERT_EQ(copy->GetChildCount(), 3);
    EXPECT_NE(dynamic_cast<CDrawLine*>(copy->GetChild(0)), nullptr);
    EXPECT_NE(dynamic_cast<CDrawPoint*>(copy->GetChild(1)), nullptr);
    auto* inner = dynamic_cast<CDrawBlock*>(copy->GetChild(2));
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->GetChildCount(), 2);
    EXPECT_NE(dynamic_cast<CDrawRect*>(inner->GetChild(0)), nullptr);
    EXPECT_NE(dynamic_cast<CDrawComposite*>(inner->GetChild(1)), nullptr);
    EXPECT_EQ(copy->m_strName, block.m_strName);
    EXPECT_EQ(copy->m_strDescription, block.m_strDescription);
    EXPECT_TRUE(copy->IsSameAs(&block));
    EXPECT_EQ(Record(*copy), record);

    // Load into an existing block: its children go, the record's come.
    CCountedPoint::s_nAlive = 0;
    CDrawBlock target;
    target.AddChild(new CCountedPoint(0, 0));
    CMemFile file(record);
    file.ReadU32();
    target.Load(&file);
    EXPECT_EQ(CCountedPoint::s_nAlive, 0);
    EXPECT_EQ(Record(target), record);
}

TEST(DrawBlockTest, AStoredTextEndsAtItsFirstZeroByte)
{
    CDrawBlock block;
    std::vector<uint8_t> record = Record(block);
    const size_t nameAt = kCountOffset + 4 + 4 + 4;
    record.erase(record.begin() + static_cast<long>(nameAt), record.begin() + static_cast<long>(nameAt) + 4);
    const uint8_t name[] = {5, 0, 0, 0, 'a', 'b', 0, 'c', 'd'};
    record.insert(record.begin() + static_cast<long>(nameAt), std::begin(name), std::end(name));
    const auto loaded = Read(record);
    auto* copy = dynamic_cast<CDrawBlock*>(loaded.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_strName, "ab");
}

TEST(DrawBlockTest, DamagedRecordsGiveNullWithoutLeaks)
{
    CDrawBlock block;
    block.m_strName = "name";
    block.AddChild(new CDrawPoint(1, 2));
    auto* nested = new CDrawBlock;
    nested->AddChild(new CDrawLine(0, 0, 10, 0));
    block.AddChild(nested);
    const std::vector<uint8_t> record = Record(block);

    for (size_t cut = 4; cut < record.size(); ++cut)
        EXPECT_EQ(Read(std::vector<uint8_t>(record.begin(), record.begin() + static_cast<long>(cut))), nullptr)
            << "cut at " << cut;

    // Counts and lengths the rest of the record cannot hold.
    for (uint32_t count : {3u, 100u, 0x80000000u, 0xFFFFFFFFu}) {
        std::vector<uint8_t> bad = record;
        PutU32At(bad, kCountOffset, count);
        EXPECT_EQ(Read(bad), nullptr) << "count " << count;
        bad = record;
        PutU32At(bad, kCountOffset + 4, count); // the description's length
        EXPECT_EQ(Read(bad), nullptr) << "length " << count;
    }

    // A child of a kind the model does not know: the rest of the block cannot be read.
    CDrawBlock empty;
    std::vector<uint8_t> unknown = Record(empty);
    PutU32At(unknown, kCountOffset, 2);
    CMemFile tail;
    tail.WriteU32(0x8);
    CDrawPoint point(4, 5);
    point.Save(&tail, true);
    unknown.insert(unknown.end(), tail.Data().begin(), tail.Data().end());
    EXPECT_EQ(Read(unknown), nullptr);

    // Blocks nested beyond the limit.
    auto top = std::make_unique<CDrawBlock>();
    CDrawBlock* inner = top.get();
    for (int i = 0; i < CFile::kMaxNestingDepth; ++i) {
        auto* next = new CDrawBlock;
        inner->AddChild(next);
        inner = next;
    }
    EXPECT_EQ(Read(Record(*top)), nullptr);
}

TEST(DrawBlockTest, BlocksAreCopiedByTheirBit)
{
    // A plain block, a piece's inner block (a piece member) and a mirrored block: the copy does
    // not ask which program runs.
    for (uint32_t word : {0x40000000u, 0xC0000000u, 0x42000000u}) {
        SCOPED_TRACE(testing::Message() << std::hex << word);
        CDrawBlock block;
        block.m_dwType = word;
        block.AddChild(new CDrawPoint(1, 1));
        std::unique_ptr<CDrawObj> copy(CloneObject(&block));
        auto* copied = dynamic_cast<CDrawBlock*>(copy.get());
        ASSERT_NE(copied, nullptr);
        EXPECT_EQ(copied->m_dwType, word);
        EXPECT_EQ(copied->GetChildCount(), 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Copies and ownership

TEST(DrawBlockTest, CopiesAreDeepAndAssignmentAppends)
{
    CDrawBlock source;
    source.m_strName = "n";
    source.SetBasePoint(3, 3);
    source.m_nRole = 9;
    source.AddChild(new CDrawPoint(1, 2));
    source.AddChild(new CDrawLine(0, 0, 10, 0));

    CDrawBlock copy(source);
    EXPECT_TRUE(copy.m_bOwnsChildren);
    ASSERT_EQ(copy.GetChildCount(), 2);
    EXPECT_NE(copy.GetChild(0), source.GetChild(0));
    copy.Offset(1, 1);
    EXPECT_EQ(PtAt(source.GetChild(0)), (Pt{1, 2}));
    EXPECT_EQ(copy.m_nRole, 9);

    // Assignment copies the texts and base point and appends clones; what was there stays and
    // the entity fields are not copied.
    CDrawBlock assigned;
    assigned.AddChild(new CDrawPoint(9, 9));
    assigned = source;
    ASSERT_EQ(assigned.GetChildCount(), 3);
    EXPECT_EQ(PtAt(assigned.GetChild(0)), (Pt{9, 9}));
    EXPECT_EQ(PtAt(assigned.GetChild(1)), (Pt{1, 2}));
    EXPECT_EQ(assigned.m_strName, "n");
    EXPECT_EQ(Base(assigned), (Pt{3, 3}));
    EXPECT_EQ(assigned.m_nRole, 0);
}

TEST(DrawBlockTest, OnlyAnOwningBlockDeletesItsChildren)
{
    CCountedPoint::s_nAlive = 0;
    std::vector<std::unique_ptr<CCountedPoint>> owned;
    for (int i = 0; i < 3; ++i)
        owned.push_back(std::make_unique<CCountedPoint>(i, i));
    {
        CDrawBlock wrapper;
        wrapper.m_bOwnsChildren = 0;
        for (auto& p : owned)
            wrapper.AddChild(p.get());
        wrapper.RemovePoints(0, 1);
        EXPECT_EQ(wrapper.GetChildCount(), 2);
    }
    EXPECT_EQ(CCountedPoint::s_nAlive, 3);
    owned.clear();

    CDrawBlock block;
    for (int i = 0; i < 3; ++i)
        block.AddChild(new CCountedPoint(i, i));
    block.RemovePoints(1, 1);
    EXPECT_EQ(CCountedPoint::s_nAlive, 2);
    ASSERT_EQ(block.GetChildCount(), 2);
    EXPECT_EQ(PtAt(block.GetChild(1)), (Pt{2, 2}));
    for (auto [i, n] : std::initializer_list<std::pair<int, int>>{{-1, 1}, {1, 2}, {2, 1}, {0, 0}}) {
        block.RemovePoints(i, n); // not inside the list: nothing removed
        EXPECT_EQ(block.GetChildCount(), 2) << i << ", " << n;
    }
    block.InsertChildAt(3, new CCountedPoint(5, 5)); // past the end: an empty slot, then the child
    ASSERT_EQ(block.GetChildCount(), 4);
    EXPECT_EQ(block.GetChild(2), nullptr);
    EXPECT_EQ(Read(Record(block)) != nullptr, true); // the empty slot is not written
    block.RemoveAllPoints();
    EXPECT_EQ(CCountedPoint::s_nAlive, 0);
    EXPECT_EQ(block.GetChildCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// Geometry

TEST(DrawBlockTest, TransformsMoveTheChildrenAndCarryTheBasePoint)
{
    struct Case {
        const char* name;
        std::function<void(CDrawBlock&)> apply;
        Pt child; // from (3, 4)
        Pt base;  // from (1, 2)
    };
    const CDrawPoint offset(10, 5);
    const CDrawPoint centre(0, 0);
    const CDrawLine axis(0, 0, 0, 10);
    const std::vector<Case> cases = {
        {"Offset", [](CDrawBlock& b) { b.Offset(10, 5); }, {13, 9}, {11, 7}},
        {"OffsetByPointObj", [&](CDrawBlock& b) { b.OffsetByPointObj(&offset); }, {13, 9}, {11, 7}},
        {"MoveBaseTo", [](CDrawBlock& b) { b.MoveBaseTo(0.3f, -7.1f); }, {3 + (0.3f - 1), 4 + (-7.1f - 2)},
         {0.3f, -7.1f}},
        {"MirrorAboutLine keeps the base", [](CDrawBlock& b) { EXPECT_TRUE(b.MirrorAboutLine(0, 0, 0, 10)); },
         {-3, 4}, {1, 2}},
        {"MirrorAboutLineObj moves it", [&](CDrawBlock& b) { EXPECT_TRUE(b.MirrorAboutLineObj(&axis)); }, {-3, 4},
         {-1, 2}},
        {"MirrorAboutPointObj keeps it", [&](CDrawBlock& b) { b.MirrorAboutPointObj(&centre); }, {-3, -4}, {1, 2}},
        {"MirrorAboutPoint moves it", [](CDrawBlock& b) { b.MirrorAboutPoint(0, 0); }, {-3, -4}, {-1, -2}},
        {"Scale", [](CDrawBlock& b) { b.Scale(1, 0, 2, 0.5f); }, {5, 2}, {1, 1}},
        {"MovePoint", [](CDrawBlock& b) { b.MovePoint(0, 5, 5); }, {3, 4}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDrawBlock block;
        block.SetBasePoint(1, 2);
        block.AddChild(new CDrawPoint(3, 4));
        c.apply(block);
        EXPECT_EQ(PtAt(block.GetChild(0)), c.child);
        EXPECT_EQ(Base(block), c.base);
        EXPECT_EQ(block.GetPointCount(), 0);
    }

    CDrawBlock block;
    block.SetBasePoint(1, 0);
    block.AddChild(new CDrawPoint(1, 0));
    block.Rotate(0, 0, 3.14159265f / 2);
    EXPECT_NEAR(block.GetChild(0)->GetPointY(0), 1, 1e-6);
    EXPECT_NEAR(Base(block).y, 1, 1e-6);

    // The mirror answers true only when every child does.
    CDrawBlock empty;
    EXPECT_TRUE(empty.MirrorAboutLine(0, 0, 0, 0));
    EXPECT_FALSE(block.MirrorAboutLine(0, 0, 0, 0));
}

TEST(DrawBlockTest, BoundsCountLinesRectanglesTextsAndPoints)
{
    CDrawBlock onlyNested;
    onlyNested.AddChild(new CDrawBlock);
    const CDrawRect whole = onlyNested.GetBounds();
    EXPECT_EQ(PtAt(&whole, 0), (Pt{-FLT_MAX, -FLT_MAX}));
    EXPECT_EQ(PtAt(&whole, 1), (Pt{FLT_MAX, FLT_MAX}));

    CDrawBlock block;
    block.AddChild(new CDrawPoint(3, 4));
    block.AddChild(new CDrawLine(0, 0, 10, 2));
    block.AddChild(new CDrawBlock);
    const CDrawRect box = block.GetBounds();
    EXPECT_EQ(PtAt(&box, 0), (Pt{0, 0}));
    EXPECT_EQ(PtAt(&box, 1), (Pt{10, 4}));

    // A text is counted by its points 4 and 5, a rectangle by its corners.
    auto* text = new CDrawObj;
    text->m_dwType = DOT_TEXT;
    for (int i = 0; i < 6; ++i)
        text->AddPoint(i == 4 ? -5.0f : (i == 5 ? 1.0f : 100.0f), i == 4 ? -6.0f : (i == 5 ? 1.0f : 100.0f));
    block.AddChild(text);
    block.AddChild(new CDrawRect(2, 2, 12, 3));
    const CDrawRect wider = block.GetBounds();
    EXPECT_EQ(PtAt(&wider, 0), (Pt{-5, -6}));
    EXPECT_EQ(PtAt(&wider, 1), (Pt{12, 4}));
}

TEST(DrawBlockTest, HitsAndOutputGoThroughTheChildren)
{
    CDrawBlock block;
    auto* hidden = new CDrawPoint(0, 0);
    hidden->m_dwState |= DOS_HIDDEN;
    block.AddChild(hidden);
    block.AddChild(new CDrawLine(0, 10, 10, 10));
    auto* hiddenLine = new CDrawLine(0, 20, 10, 20);
    hiddenLine->m_dwState |= DOS_HIDDEN;
    block.AddChild(hiddenLine);

    float x = 5;
    float y = 10.5f;
    EXPECT_EQ(block.HitTest(&x, &y, 1, 0xFFFFFFFFu), &block);
    const CDrawPoint near(0, 0.5f);
    const CDrawPoint far(50, 50);
    EXPECT_EQ(block.HitTestPointObj(&near, 1, 0), &block);
    EXPECT_EQ(block.HitTestPointObj(&far, 1, 0), nullptr);

    // Every child is asked to draw (the hidden point draws itself anyway); the answer is 0.
    CRecordingDC dc;
    const FloatPoint origin{0, 0};
    EXPECT_EQ(block.Draw(nullptr, &dc, 1.0f, &origin, 1, -1.0f, "a", "b"), 0.0f);
    EXPECT_EQ(dc.m_calls.size(), 4u + 2u);
    CPlotBuffer buffer;
    EXPECT_EQ(block.Plot(&buffer, nullptr, 1.0f, nullptr, &dc, 1.0f, &origin, 1, -1.0f, "", ""), -1.0f);
    EXPECT_TRUE(buffer.m_arrSlots.empty());

    // Polylines of the visible line-like children only.
    std::vector<CPoint> records;
    std::vector<COLORREF> colours;
    std::vector<int> weights;
    block.GetOutputPolyline(records, colours, weights, 0, 0, 1, 1);
    EXPECT_EQ(records, (std::vector<CPoint>{{2, 0}, {0, 100}, {100, 100}}));
}

TEST(DrawBlockTest, NothingIsOutputWithoutADeviceContextOrBuffer)
{
    // A block handed no device context passes that on to its members: every kind must then
    // draw nothing and answer its scale, and plot nothing without a buffer.
    CDrawBlock block;
    block.AddChild(new CDrawPoint(1, 1));
    block.AddChild(new CDrawLine(0, 0, 10, 0));
    block.AddChild(new CDrawArc(0, 0, 5, 0, 1.5f));
    auto* curve = new CDrawCurve;
    curve->AppendNode(0, 0, 1.0f, false);
    curve->AppendNode(10, 5, 1.0f, false);
    curve->AppendNode(20, 0, 1.0f, true);
    block.AddChild(curve);
    block.AddChild(new CDrawRect(0, 0, 4, 4));
    auto* group = new CDrawComposite;
    group->AddChild(new CDrawLine(0, 0, 0, 10));
    block.AddChild(group);
    const float rect[4] = {0, 0, 100, 100};
    const FloatPoint origin{0, 0};
    block.Draw(rect, nullptr, 1.0f, &origin, 1, -1.0f, "", "");
    for (int i = 0; i < block.GetChildCount(); ++i) {
        CDrawObj* child = block.GetChild(i);
        SCOPED_TRACE(testing::Message() << std::hex << child->m_dwType);
        EXPECT_EQ(child->Draw(rect, nullptr, 2.0f, &origin, 1, -1.0f, "", ""), 2.0f);
        EXPECT_EQ(child->Plot(nullptr, nullptr, 1.0f, rect, nullptr, 2.0f, &origin, 1, -1.0f, "", ""), 2.0f);
    }
}

TEST(DrawBlockTest, PreviewFitsTheBlockAndMarksTheBasePoint)
{
    CDrawBlock block;
    block.AddChild(new CDrawLine(0, 0, 8, 8));
    auto* hidden = new CDrawLine(0, 8, 8, 0);
    hidden->m_dwState |= DOS_HIDDEN;
    block.AddChild(hidden);

    CRecordingDC dc;
    const float rect[4] = {0, 0, 96, 96}; // one inch: 254 units of 0.1 mm, y up
    block.DrawPreview(rect, &dc, 2.0f, 0, 0, 2.0f);
    // Scale 96 / 8 from the device rectangle, about the bounds' centre (4, 4), centred on
    // (127, -127); the base point (0, 0) crossed in red.
    const std::vector<std::string> expected = {
        "MapMode(2)",       "Brush(hollow,#000000)",     "MoveTo(31,-223)",  "LineTo(223,-31)",   "Pen(0,2,#ff0000)",
        "MoveTo(35,-219)",  "LineTo(27,-227)",   "MoveTo(35,-227)",  "LineTo(27,-219)",
    };
    ASSERT_GE(dc.m_calls.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(dc.m_calls.begin(), dc.m_calls.begin() + static_cast<long>(expected.size())),
              expected);
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);

    // Nothing counted: drawn at scale 1, without dividing by the unbounded box.
    CDrawBlock nested;
    nested.AddChild(new CDrawBlock);
    CRecordingDC other;
    nested.DrawPreview(rect, &other, 2.0f, 0, 0, 2.0f);
    EXPECT_EQ(other.GetMapMode(), MM_TEXT);
}
