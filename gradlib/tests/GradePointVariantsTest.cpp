// The grading points of one piece as each program builds them, and the grading program's list
// operations.
#include "GradingSpace.h"

#include "GradingTestSupport.h"
#include "fills/DrawMarkRegion.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLine.h"
#include "marks/DrawNotches.h"
#include "marks/DrawText.h"
#include "pieces/DrawPiece.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace grade_point_variants_test {

using namespace grading_test;

// The square (0,0)-(100,100), outline elements 0-3; inner members: a mark region (part 4) on
// (20,20), (40,20), (40,40), a hidden line (part 5), a text (part 6); a notch group (part 7) with
// its notch on the corner (100,100).
std::unique_ptr<CDrawCutPiece> FixturePiece()
{
    auto piece = cut_test::PathPiece({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}});
    auto* region = new CDrawMarkRegion;
    region->CDrawObj::AddPoint(20, 20);
    region->CDrawObj::AddPoint(40, 20);
    region->CDrawObj::AddPoint(40, 40);
    piece->AddInnerEntity(region, 0);
    auto* hidden = new CDrawLine(60, 20, 80, 20);
    hidden->m_dwState |= DOS_HIDDEN;
    piece->AddInnerEntity(hidden, 0);
    auto* text = new CDrawText;
    text->CDrawObj::AddPoint(70, 70);
    piece->AddInnerEntity(text, 0);
    auto* notch = new CDrawNotches;
    notch->CDrawObj::AddPoint(100, 100);
    piece->m_pMarks = new CDrawBlock;
    piece->m_pMarks->AddChild(notch);
    return CutOf(std::move(piece), "前片", "面料1", "M");
}

struct Expected {
    float x, y;
    uint8_t grading, key;
    std::vector<Link> links;
    uint32_t kind;
};

TEST(GradePointVariantsTest, EachProgramBuildsThePiecesRecordsItsOwnWay)
{
    constexpr uint32_t N = GradePointRecord::kNotchKind;
    const std::vector<Expected> corners = {
        {0, 0, 1, 1, {{0, 0}, {3, 1}}, 0},
        {100, 0, 1, 1, {{0, 1}, {1, 0}}, 0},
        {100, 100, 1, 1, {{1, 1}, {2, 0}}, 0},
        {0, 100, 1, 1, {{2, 1}, {3, 0}}, 0},
    };
    auto with = [&](std::vector<Expected> rows, std::vector<Expected> more) {
        rows.insert(rows.end(), more.begin(), more.end());
        return rows;
    };
    std::vector<Expected> merged = corners;
    merged[2] = {100, 100, 1, 1, {{1, 1}, {2, 0}, {7, 0}}, N};
    struct Case {
        Deliverable program;
        std::vector<Expected> rows;
    };
    const Case cases[] = {
        // The pattern program: no mark region, the notch a record of its own.
        {Deliverable::Velmora, with(corners, {{100, 100, 1, 1, {{7, 0}}, N}})},
        // The library: the mark region's points too; the notch in the corner's record.
        {Deliverable::Gradlib,
         with(merged, {{20, 20, 1, 1, {{4, 0}}, 0}, {40, 20, 0, 0, {{4, 1}}, 0}, {40, 40, 1, 1, {{4, 2}}, 0}})},
        // The grading program: no mark region; the notch in the corner's record.
        {Deliverable::Gradora, merged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DeliverableName(c.program));
        DeliverableGuard guard(c.program);
        auto piece = FixturePiece();
        CGradePointList list;
        list.AddPiecePoints(piece.get());
        ASSERT_EQ(list.GetCount(), static_cast<int>(c.rows.size()));
        for (size_t i = 0; i < c.rows.size(); ++i) {
            SCOPED_TRACE(i);
            const GradePointRecord* r = list.GetAt(static_cast<int>(i));
            const Expected& e = c.rows[i];
            EXPECT_EQ(r->x, e.x);
            EXPECT_EQ(r->y, e.y);
            EXPECT_EQ(r->grading, e.grading);
            EXPECT_EQ(r->key, e.key);
            EXPECT_EQ(Links(*r), e.links);
            EXPECT_EQ(r->kind, e.kind);
            EXPECT_EQ(CGradePointList::RecordKey(*r).first, Utf8ToGb("前片"));
        }
    }
}

// A record holds 20 links: the library's AddPoint drops a 21st as the pattern program's does.
TEST(GradePointVariantsTest, ATwentyFirstLinkIsDropped)
{
    for (Deliverable d : {Deliverable::Velmora, Deliverable::Gradlib, Deliverable::Gradora}) {
        SCOPED_TRACE(DeliverableName(d));
        DeliverableGuard guard(d);
        CGradePointList list;
        for (int part = 0; part < 21; ++part)
            list.AddPoint("A", "B", 5, 5, part, 0, 1, 1, nullptr);
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_EQ(list.GetAt(0)->linkCount, 20);
        EXPECT_EQ(list.GetAt(0)->partIndex[19], 19);
    }
}

GradePointRecord Record(const char* name, float x)
{
    GradePointRecord r;
    std::strcpy(r.name, name);
    std::strcpy(r.material, "m");
    r.x = x;
    r.linkCount = 1;
    return r;
}

TEST(GradePointVariantsTest, TheGradingProgramsListOperations)
{
    DeliverableGuard guard(Deliverable::Gradora);
    auto a = RectangleCut("A", "m", "M");
    auto b = RectangleCut("B", "m", "M");
    CGradePointList list;
    // A at 0 and 10, B at 0, A at 20 (out of the usual order, for the walk that steps over B).
    for (auto [name, x] : {std::pair{"A", 0.0f}, {"A", 10.0f}, {"B", 0.0f}, {"A", 20.0f}})
        list.AppendRecord(Record(name, x));
    const GradePointRecord outside = Record("A", 0);

    struct Case {
        const char* what;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"GetAt: 0 and below the first record, past the end null",
         [&] {
             EXPECT_EQ(list.GetAt(0), CGradePointList::GetRecord(list.GetHeadPosition()));
             EXPECT_EQ(list.GetAt(-3), list.GetAt(0));
             EXPECT_EQ(list.GetAt(3)->x, 20.0f);
             EXPECT_EQ(list.GetAt(4), nullptr);
             CGradePointList empty;
             EXPECT_EQ(empty.GetAt(0), nullptr);
             EXPECT_EQ(empty.GetAt(-1), nullptr);
         }},
        {"GetNextPointOfPiece: the piece's run, the last record leaving the position null",
         [&] {
             auto pos = list.FindPieceRecord(a.get());
             EXPECT_EQ(GetNextPointOfPiece(a.get(), pos)->x, 0.0f);
             ASSERT_NE(pos, nullptr);
             EXPECT_EQ(GetNextPointOfPiece(a.get(), pos)->x, 10.0f);
             EXPECT_EQ(pos, nullptr); // B follows
             auto last = list.FindPieceRecord(b.get());
             EXPECT_EQ(CGradePointList::RecordKey(*GetNextPointOfPiece(b.get(), last)).first, "B");
             EXPECT_EQ(last, nullptr);
             EXPECT_EQ(GetNextPointOfPiece(b.get(), last), nullptr);
         }},
        {"GetNextOfPiece steps over other pieces' records and wraps when asked",
         [&] {
             auto pos = list.FindPieceRecord(a.get());
             list.GetNextOfPiece(a.get(), pos, false);
             list.GetNextOfPiece(a.get(), pos, false);
             EXPECT_EQ(CGradePointList::GetRecord(pos)->x, 20.0f);
             auto end = pos;
             EXPECT_EQ(list.GetNextOfPiece(a.get(), end, false)->x, 20.0f);
             EXPECT_EQ(end, nullptr);
             EXPECT_EQ(list.GetNextOfPiece(a.get(), pos, true)->x, 20.0f);
             EXPECT_EQ(pos, list.FindPieceRecord(a.get()));
         }},
        {"IndexOf: a record's index, -1 for one not in the list",
         [&] {
             EXPECT_EQ(list.IndexOf(list.GetAt(2)), 2);
             EXPECT_EQ(list.IndexOf(&outside), -1);
         }},
        {"RemovePointAt: the record given as its own position goes; no match, nothing",
         [&] {
             const float nowhere[2] = {500, 500};
             list.RemovePointAt("A", "m", nowhere);
             EXPECT_EQ(list.GetCount(), 4);
             GradePointRecord* second = list.GetAt(1);
             list.RemovePointAt("A", "m", &second->x);
             ASSERT_EQ(list.GetCount(), 3);
             EXPECT_EQ(list.GetAt(1)->x, 0.0f);
             EXPECT_EQ(CGradePointList::RecordKey(*list.GetAt(1)).first, "B");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.check();
    }
}

// Positions follow the base-size piece; a record without its piece or part keeps its own.
TEST(GradePointVariantsTest, RefreshPositionsTakesEachPositionFromTheBasePiece)
{
    DeliverableGuard guard(Deliverable::Gradora);
    GradingSpace space;
    ASSERT_TRUE(SetSizeTable(Sizes({"S", "M"}, 1), &space));
    auto piece = RectangleCut("A", "m", "M");
    ASSERT_TRUE(AddCutPiece(piece, &space));
    CDrawCutPiece* base = space.pieces[1].get();
    base->GetOutlineElement(0)->MovePoint(1, 3, 4); // (50,0) of element 0 to (53,4)
    GradePointRecord* middle = RecordAt(space.points, 50, 0);
    ASSERT_NE(middle, nullptr);
    GradePointRecord* corner = RecordAt(space.points, 100, 0);
    ASSERT_NE(corner, nullptr);
    corner->partIndex[0] = 40; // names no part
    GradePointRecord orphan = Record("Z", 7);
    space.points.AppendRecord(orphan);

    RefreshPositions(&space);
    EXPECT_EQ(middle->x, 53.0f);
    EXPECT_EQ(middle->y, 4.0f);
    EXPECT_EQ(corner->x, 100.0f);
    EXPECT_EQ(space.points.GetAt(space.points.GetCount() - 1)->x, 7.0f);
    EXPECT_EQ(Links(*middle), (std::vector<Link>{{0, 1}, {1, 0}}));
}

} // namespace grade_point_variants_test
