#include "cutpieces/GradePointList.h"

#include "CutPieceTestSupport.h"
#include "TextCodec.h"
#include "cutpieces/DrawCutPiece.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLine.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawPiece.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace grade_point_test {

// A link of a record: part index and point index.
struct Link {
    int part;
    int point;
    bool operator==(const Link&) const = default;
};

std::vector<Link> Links(const GradePointRecord& r)
{
    std::vector<Link> out;
    for (int i = 0; i < r.linkCount; ++i)
        out.push_back({r.partIndex[i], r.pointIndex[i]});
    return out;
}

// The square piece 前片 of 面料1: outline elements 0 … 3 running (0, 0) → (100, 0) → (100, 100) →
// (0, 100) → (0, 0); inner line 4 from the middle of element 0, (50, 0), to (50, 50); a notch group
// (part 5) with its one notch point on the corner (100, 100).
struct SquarePiece {
    std::unique_ptr<CDrawPiece> piece;
    CDrawNotches* notch = nullptr;

    SquarePiece()
    {
        piece = cut_test::PathPiece({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}});
        piece->m_strName = Utf8ToGb("前片");
        piece->m_strMaterial = Utf8ToGb("面料1");
        piece->AddInnerEntity(new CDrawLine(50, 0, 50, 50), 0);
        notch = new CDrawNotches;
        notch->CDrawObj::AddPoint(100, 100);
        piece->m_pMarks = new CDrawBlock;
        piece->m_pMarks->AddChild(notch);
    }
};

// The records the square piece gives, in list order.
struct Expected {
    const char* what;
    float x, y;
    uint8_t grading, key;
    std::vector<Link> links;
    uint32_t kind;
};

const std::vector<Expected>& SquareRecords()
{
    static const std::vector<Expected> rows = {
        {"corner (0, 0): start of 0, end of 3", 0, 0, 1, 1, {{0, 0}, {3, 1}}, 0},
        {"corner (100, 0)", 100, 0, 1, 1, {{0, 1}, {1, 0}}, 0},
        {"corner (100, 100)", 100, 100, 1, 1, {{1, 1}, {2, 0}}, 0},
        {"corner (0, 100)", 0, 100, 1, 1, {{2, 1}, {3, 0}}, 0},
        {"inner end in the middle of element 0", 50, 0, 0, 0, {{4, 0}, {0, -1}}, 0},
        {"free inner end", 50, 50, 1, 1, {{4, 1}}, 0},
        {"notch on the corner (100, 100): its own record", 100, 100, 1, 1, {{5, 0}}, GradePointRecord::kNotchKind},
    };
    return rows;
}

void ExpectRecords(const CGradePointList& list, const std::vector<Expected>& rows)
{
    ASSERT_EQ(list.GetCount(), static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].what);
        const GradePointRecord* r = list.GetAt(static_cast<int>(i));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->x, rows[i].x);
        EXPECT_EQ(r->y, rows[i].y);
        EXPECT_EQ(r->grading, rows[i].grading);
        EXPECT_EQ(r->key, rows[i].key);
        EXPECT_EQ(Links(*r), rows[i].links);
        EXPECT_EQ(r->kind, rows[i].kind);
    }
}

template <typename T> void Put(std::vector<uint8_t>& bytes, size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

TEST(GradePointListTest, PieceGivesCornersInnerEndsAndNotchRecords)
{
    SquarePiece sq;
    CGradePointList list;
    list.AddPiecePoints(sq.piece.get());
    ExpectRecords(list, SquareRecords());

    // A piece that has records already gets none.
    list.AddPiecePoints(sq.piece.get());
    EXPECT_EQ(list.GetCount(), 7);
    EXPECT_TRUE(list.HasPiece(Utf8ToGb("前片"), Utf8ToGb("面料1")));
    EXPECT_FALSE(list.HasPiece(Utf8ToGb("前片"), Utf8ToGb("面料2")));
}

TEST(GradePointListTest, RecordIsTheFileLayoutByteForByte)
{
    SquarePiece sq;
    CGradePointList list;
    list.AddPiecePoints(sq.piece.get());

    // The inner end in the middle of element 0, assembled field by field at the file offsets.
    std::vector<uint8_t> bytes(436, 0);
    Put(bytes, 0, 50.0f);
    Put(bytes, 4, 0.0f);
    const std::string name = Utf8ToGb("前片"), material = Utf8ToGb("面料1");
    std::memcpy(bytes.data() + 8, name.data(), name.size());
    std::memcpy(bytes.data() + 28, material.data(), material.size());
    Put<uint8_t>(bytes, 48, 0);
    Put<uint8_t>(bytes, 49, 0);
    Put<int32_t>(bytes, 52, 2);
    Put<int32_t>(bytes, 56, 4);
    Put<int32_t>(bytes, 60, 0);
    Put<int32_t>(bytes, 136, 0);
    Put<int32_t>(bytes, 140, -1);
    const GradePointRecord* inner = list.GetAt(4);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(std::memcmp(bytes.data(), inner, 436), 0);

    // The notch record: flags 1, one link to part 5 at point 0, kind 0x4000000.
    std::vector<uint8_t> notch(436, 0);
    Put(notch, 0, 100.0f);
    Put(notch, 4, 100.0f);
    std::memcpy(notch.data() + 8, name.data(), name.size());
    std::memcpy(notch.data() + 28, material.data(), material.size());
    Put<uint8_t>(notch, 48, 1);
    Put<uint8_t>(notch, 49, 1);
    Put<int32_t>(notch, 52, 1);
    Put<int32_t>(notch, 56, 5);
    Put<uint32_t>(notch, 432, 0x4000000);
    const GradePointRecord* n = list.GetAt(6);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(std::memcmp(notch.data(), n, 436), 0);
}

TEST(GradePointListTest, PositionsMatchWithinTwo)
{
    struct Row {
        float dx, dy;
        bool match;
    };
    const Row rows[] = {
        {1.9f, 0, true},  {-1.9f, 0, true},  {0, 1.9f, true},  {1.9f, -1.9f, true},
        {2.0f, 0, false}, {0, -2.0f, false}, {2.5f, 0, false}, {0, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.dx << ", " << row.dy);
        CGradePointList list;
        list.AddPoint("A", "M", 10, 20, 0, 0, 1, 1, nullptr);
        EXPECT_EQ(list.FindIndexAt("A", "M", 10 + row.dx, 20 + row.dy) != nullptr, row.match);
        // A matching position adds a link to the record, another one makes a record.
        list.AddPoint("A", "M", 10 + row.dx, 20 + row.dy, 1, 0, 0, 0, nullptr);
        EXPECT_EQ(list.GetCount(), row.match ? 1 : 2);
        EXPECT_EQ(list.GetAt(0)->linkCount, row.match ? 2 : 1);
    }
}

TEST(GradePointListTest, GetAtAndIndexOf)
{
    CGradePointList empty;
    EXPECT_EQ(empty.GetAt(-1), nullptr);
    EXPECT_EQ(empty.GetAt(0), nullptr);

    SquarePiece sq;
    CGradePointList list;
    list.AddPiecePoints(sq.piece.get());
    const GradePointRecord* first = list.GetRecord(list.GetHeadPosition());
    EXPECT_EQ(list.GetAt(-1), first);
    EXPECT_EQ(list.GetAt(0), first);
    EXPECT_EQ(list.GetAt(1)->x, 100.0f);
    EXPECT_EQ(list.GetAt(6)->kind, GradePointRecord::kNotchKind);
    EXPECT_EQ(list.GetAt(7), nullptr); // past the count
    EXPECT_EQ(list.GetAt(1000), nullptr);
    EXPECT_EQ(list.IndexOf(list.GetAt(5)), 5);
    GradePointRecord stranger;
    EXPECT_EQ(list.IndexOf(&stranger), -1);
}

TEST(GradePointListTest, RemovePart)
{
    struct Case {
        const char* what;
        int part;
        std::vector<Expected> rows;
    };
    const Case cases[] = {
        {"an outline element: its corner records keep their other link, the inner end on it becomes a grading point",
         0,
         {
             {"(0, 0)", 0, 0, 1, 1, {{2, 1}}, 0},
             {"(100, 0)", 100, 0, 1, 1, {{0, 0}}, 0},
             {"(100, 100)", 100, 100, 1, 1, {{0, 1}, {1, 0}}, 0},
             {"(0, 100)", 0, 100, 1, 1, {{1, 1}, {2, 0}}, 0},
             {"inner end", 50, 0, 1, 0, {{3, 0}}, 0},
             {"free inner end", 50, 50, 1, 1, {{3, 1}}, 0},
             {"notch", 100, 100, 1, 1, {{4, 0}}, GradePointRecord::kNotchKind},
         }},
        {"the inner line: a record whose other links are all between points goes",
         4,
         {
             {"(0, 0)", 0, 0, 1, 1, {{0, 0}, {3, 1}}, 0},
             {"(100, 0)", 100, 0, 1, 1, {{0, 1}, {1, 0}}, 0},
             {"(100, 100)", 100, 100, 1, 1, {{1, 1}, {2, 0}}, 0},
             {"(0, 100)", 0, 100, 1, 1, {{2, 1}, {3, 0}}, 0},
             {"notch", 100, 100, 1, 1, {{4, 0}}, GradePointRecord::kNotchKind},
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SquarePiece sq;
        CGradePointList list;
        list.AddPiecePoints(sq.piece.get());
        list.RemovePart(c.part, sq.piece.get());
        ExpectRecords(list, c.rows);
    }
}

TEST(GradePointListTest, RemovePointDropsTheRemovedPointsLink)
{
    struct Case {
        const char* what;
        int part, point;
        std::vector<Expected> rows;
    };
    const Case cases[] = {
        {"first point of the inner line: its record had only a link between points, so it goes; the next point "
         "moves down",
         4,
         0,
         {
             {"(0, 0)", 0, 0, 1, 1, {{0, 0}, {3, 1}}, 0},
             {"(100, 0)", 100, 0, 1, 1, {{0, 1}, {1, 0}}, 0},
             {"(100, 100)", 100, 100, 1, 1, {{1, 1}, {2, 0}}, 0},
             {"(0, 100)", 0, 100, 1, 1, {{2, 1}, {3, 0}}, 0},
             {"free inner end", 50, 50, 1, 1, {{4, 0}}, 0},
             {"notch", 100, 100, 1, 1, {{5, 0}}, GradePointRecord::kNotchKind},
         }},
        {"last point of element 0: the corner keeps its link to element 1",
         0,
         1,
         {
             {"(0, 0)", 0, 0, 1, 1, {{0, 0}, {3, 1}}, 0},
             {"(100, 0)", 100, 0, 1, 1, {{1, 0}}, 0},
             {"(100, 100)", 100, 100, 1, 1, {{1, 1}, {2, 0}}, 0},
             {"(0, 100)", 0, 100, 1, 1, {{2, 1}, {3, 0}}, 0},
             {"inner end", 50, 0, 0, 0, {{4, 0}, {0, -1}}, 0},
             {"free inner end", 50, 50, 1, 1, {{4, 1}}, 0},
             {"notch", 100, 100, 1, 1, {{5, 0}}, GradePointRecord::kNotchKind},
         }},
        {"first point of element 3: a later link to it goes, a later link to its next point moves down",
         3,
         0,
         {
             {"(0, 0)", 0, 0, 1, 1, {{0, 0}, {3, 0}}, 0},
             {"(100, 0)", 100, 0, 1, 1, {{0, 1}, {1, 0}}, 0},
             {"(100, 100)", 100, 100, 1, 1, {{1, 1}, {2, 0}}, 0},
             {"(0, 100)", 0, 100, 1, 1, {{2, 1}}, 0},
             {"inner end", 50, 0, 0, 0, {{4, 0}, {0, -1}}, 0},
             {"free inner end", 50, 50, 1, 1, {{4, 1}}, 0},
             {"notch", 100, 100, 1, 1, {{5, 0}}, GradePointRecord::kNotchKind},
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SquarePiece sq;
        CGradePointList list;
        list.AddPiecePoints(sq.piece.get());
        list.RemovePoint(c.part, c.point, sq.piece.get());
        ExpectRecords(list, c.rows);
    }
}

TEST(GradePointListTest, TwentyFirstLinkIsRefused)
{
    CGradePointList list;
    for (int part = 0; part < 20; ++part)
        list.AddPoint("A", "M", 5, 5, part, part + 100, 1, 1, nullptr);
    ASSERT_EQ(list.GetCount(), 1);
    GradePointRecord* r = list.GetAt(0);
    ASSERT_EQ(r->linkCount, 20);

    list.AddPoint("A", "M", 5, 5, 20, 120, 0, 0, nullptr);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(r->linkCount, 20);
    // Nothing was written past the part array (into the point array) nor past the point array
    // (into the mark and the angle).
    EXPECT_EQ(r->pointIndex[0], 100);
    EXPECT_EQ(r->partIndex[19], 19);
    EXPECT_EQ(r->pointIndex[19], 119);
    EXPECT_EQ(r->mark, 0);
    EXPECT_EQ(r->angleMode, 0);
}

TEST(GradePointListTest, LongNamesAreCutOnACharacterBoundaryAndStillFound)
{
    struct Row {
        const char* what;
        std::string name;
        std::string stored;
    };
    const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
    const std::string wide = std::string(18, 'x') + Utf8ToGb("袖"); // 18 + 2 bytes
    const Row rows[] = {
        {"19 bytes stay", twenty.substr(0, 19), twenty.substr(0, 19)},
        {"20 bytes keep 19 and the zero", twenty, twenty.substr(0, 19)},
        {"a double-byte character across byte 19 goes whole", wide, std::string(18, 'x')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CGradePointList list;
        list.AddPoint(row.name, row.name + "M", 1, 1, 0, 0, 1, 1, nullptr);
        const GradePointRecord* r = list.GetAt(0);
        EXPECT_EQ(std::string(r->name), row.stored);
        EXPECT_EQ(r->name[19], 0);
        EXPECT_EQ(r->material[19], 0);
        EXPECT_TRUE(list.HasPiece(row.name, row.name + "M"));
        EXPECT_NE(list.FindIndexAt(row.name, row.name + "M", 1, 1), nullptr);
        // The same long name adds a link to the record, not a second record.
        list.AddPoint(row.name, row.name + "M", 1, 1, 1, 0, 1, 1, nullptr);
        EXPECT_EQ(list.GetCount(), 1);
        list.RemovePieceRecords(row.name, row.name + "M");
        EXPECT_EQ(list.GetCount(), 0);
    }
}

TEST(GradePointListTest, InsertPointAndUpdateElementPoints)
{
    SquarePiece sq;
    CGradePointList list;
    list.AddPiecePoints(sq.piece.get());

    // A point inserted before point 1 of the inner line: a following record for it, the old point 1
    // is now point 2.
    list.InsertPoint(4, 1, sq.piece.get(), 50, 25);
    ASSERT_EQ(list.GetCount(), 8);
    EXPECT_EQ(Links(*list.GetAt(5)), (std::vector<Link>{{4, 2}}));
    const GradePointRecord* added = list.GetAt(7);
    EXPECT_EQ(added->x, 50.0f);
    EXPECT_EQ(added->y, 25.0f);
    EXPECT_EQ(added->grading, 0);
    EXPECT_EQ(Links(*added), (std::vector<Link>{{4, 1}}));
    // No record with that first link: nothing.
    list.InsertPoint(4, 7, sq.piece.get(), 1, 1);
    EXPECT_EQ(list.GetCount(), 8);

    // A second inner line (part 5) from (0, 50) on element 3 to (30, 70): the notch moves to 6.
    auto* line = new CDrawLine(0, 50, 30, 70);
    sq.piece->AddInnerEntity(line, 0);
    list.UpdateElementPoints(line, 5, sq.piece.get());
    ASSERT_EQ(list.GetCount(), 10);
    EXPECT_EQ(Links(*list.GetAt(6)), (std::vector<Link>{{6, 0}}));
    EXPECT_EQ(Links(*list.GetAt(8)), (std::vector<Link>{{5, 0}, {3, -1}}));
    EXPECT_EQ(list.GetAt(8)->grading, 0);
    EXPECT_EQ(Links(*list.GetAt(9)), (std::vector<Link>{{5, 1}}));
    EXPECT_EQ(list.GetAt(9)->grading, 1);
}

TEST(GradePointListTest, InsertPointRenumbersLaterLinksToo)
{
    SquarePiece sq;
    const std::string& name = sq.piece->m_strName;
    const std::string& material = sq.piece->m_strMaterial;
    CGradePointList list;
    // Part 4 is the inner line: its points 0 and 1, and 2 once a point is inserted.
    list.AddPoint(name, material, 0, 0, 0, 0, 1, 1, nullptr);
    list.AddPoint(name, material, 0, 0, 4, 2, 0, 0, nullptr); // a later link to point 2 of part 4
    list.AddPoint(name, material, 10, 0, 4, 1, 0, 0, nullptr);
    list.AddPoint(name, material, 20, 0, 4, 0, 0, 0, nullptr);

    list.InsertPoint(4, 1, sq.piece.get(), 5, 0);
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(Links(*list.GetAt(0)), (std::vector<Link>{{0, 0}, {4, 3}}));
    EXPECT_EQ(Links(*list.GetAt(1)), (std::vector<Link>{{4, 2}}));
    EXPECT_EQ(Links(*list.GetAt(2)), (std::vector<Link>{{4, 0}}));
    EXPECT_EQ(Links(*list.GetAt(3)), (std::vector<Link>{{4, 1}}));
    EXPECT_EQ(list.GetAt(3)->x, 5.0f);
}

TEST(GradePointListTest, CutPieceSearchesAndMarks)
{
    SquarePiece sq;
    CGradePointList list;
    list.AddPiecePoints(sq.piece.get());
    list.AddPoint("other", "M", 0, 0, 0, 0, 1, 1, nullptr);
    CDrawCutPiece cut(*sq.piece, 0);

    EXPECT_EQ(list.GetRecord(list.FindPieceRecord(&cut)), list.GetAt(0));
    // The records linking element 0: (0, 0), (100, 0), the inner end on it; not the other piece's.
    std::vector<int> found;
    CGradePointList::Position pos = list.FindFirstOnElement(0, &cut);
    while (pos)
        found.push_back(list.IndexOf(list.FindNextOnElement(pos, 0, &cut)));
    EXPECT_EQ(found, (std::vector<int>{0, 1, 4}));
    EXPECT_EQ(list.FindFirstOnElement(9, &cut), nullptr);

    EXPECT_TRUE(list.ExistsAt(99, 1, sq.piece->m_strName, sq.piece->m_strMaterial));
    EXPECT_FALSE(list.ExistsAt(50, 0, sq.piece->m_strName, sq.piece->m_strMaterial)); // following point
    EXPECT_FALSE(list.ExistsAt(70, 70, sq.piece->m_strName, sq.piece->m_strMaterial));

    list.GetAt(2)->mark = 1;
    list.GetAt(7)->mark = 1;
    list.ClearMarks();
    for (int i = 0; i < list.GetCount(); ++i)
        EXPECT_EQ(list.GetAt(i)->mark, 0);

    list.ShiftPartIndices(4, 10, sq.piece.get());
    EXPECT_EQ(Links(*list.GetAt(4)), (std::vector<Link>{{14, 0}, {0, -1}}));
    EXPECT_EQ(Links(*list.GetAt(7)), (std::vector<Link>{{0, 0}})); // the other piece's

    list.RemovePiece(sq.piece.get());
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(std::string(list.GetAt(0)->name), "other");
    EXPECT_EQ(list.FindPieceRecord(&cut), nullptr);
}

} // namespace grade_point_test
