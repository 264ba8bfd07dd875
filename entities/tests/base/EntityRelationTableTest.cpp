#include "base/EntityRelationTable.h"

#include "File.h"
#include "base/DrawObj.h"
#include "base/RelationInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// An extra record that counts the live ones, so a test sees which records the table deleted.
class CCountedInfo : public CRelationInfo {
public:
    explicit CCountedInfo(int tag = 0)
    {
        m_nTag = tag;
        ++s_nAlive;
    }
    ~CCountedInfo() override { --s_nAlive; }
    static inline int s_nAlive = 0;
};

std::unique_ptr<CRelationInfo> Counted(int tag = 0) { return std::make_unique<CCountedInfo>(tag); }

struct Row {
    CDrawObj* a = nullptr;
    CDrawObj* b = nullptr;
    int type = 0;
    CRelationInfo* extra = nullptr;
};

Row RowAt(const CEntityRelationTable& table, int i)
{
    Row row;
    table.GetAt(i, &row.a, &row.b, &row.type, &row.extra);
    return row;
}

// True when row i relates x and y (in either order) with the given type.
bool Relates(const CEntityRelationTable& table, int i, const CDrawObj* x, const CDrawObj* y, int type)
{
    const Row row = RowAt(table, i);
    return row.type == type && ((row.a == x && row.b == y) || (row.a == y && row.b == x));
}

class EntityRelationTableTest : public testing::Test {
protected:
    void SetUp() override { CCountedInfo::s_nAlive = 0; }
    void TearDown() override
    {
        CEntityRelationTable::s_pfnRepointNotches = nullptr;
        EXPECT_EQ(CCountedInfo::s_nAlive, 0) << "an extra record outlived its table";
    }

    CDrawObj m_a, m_b, m_c, m_e, m_f;
};

} // namespace

TEST_F(EntityRelationTableTest, AddRefusesAnEntityWithItselfAndDeletesTheRefusedRecord)
{
    CEntityRelationTable table;
    EXPECT_EQ(table.Add(&m_a, &m_a, 2, Counted()), -1);
    EXPECT_EQ(table.Add(nullptr, nullptr, 5, Counted()), -1);
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(CCountedInfo::s_nAlive, 0);
}

TEST_F(EntityRelationTableTest, OnePairHasOneRowWhateverTheType)
{
    CEntityRelationTable table;
    EXPECT_EQ(table.Add(&m_a, &m_b, 2), 0);
    // The same pair in the other order, another type and a record: the first row answers, and
    // the record, not stored, is deleted rather than leaked.
    EXPECT_EQ(table.Add(&m_b, &m_a, 4, Counted()), 0);
    EXPECT_EQ(CCountedInfo::s_nAlive, 0);
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_TRUE(Relates(table, 0, &m_a, &m_b, 2));
    EXPECT_EQ(RowAt(table, 0).extra, nullptr);

    auto info = Counted(7);
    CRelationInfo* raw = info.get();
    EXPECT_EQ(table.Add(&m_c, &m_a, 4, std::move(info)), 1);
    EXPECT_TRUE(Relates(table, 1, &m_a, &m_c, 4));
    EXPECT_EQ(RowAt(table, 1).extra, raw);
    EXPECT_EQ(CCountedInfo::s_nAlive, 1);

    // A row that SetAt or ReplaceEntity left holding its ends against address order still
    // answers for its pair, whichever way round it is asked.
    CDrawObj* lo = std::less<CDrawObj*>()(&m_e, &m_f) ? &m_e : &m_f;
    CDrawObj* hi = lo == &m_e ? &m_f : &m_e;
    table.SetAt(0, hi, lo, 2, nullptr);
    EXPECT_EQ(table.Add(lo, hi, 3), 0);
    EXPECT_EQ(table.Add(hi, lo, 3), 0);
    EXPECT_EQ(table.GetCount(), 2);
}

// Two entities keep the order they were given in, whichever lies lower in memory, so a piece and
// its copy write their rows alike.
TEST_F(EntityRelationTableTest, AddKeepsTheOrderGivenNotTheAddressOrder)
{
    CDrawObj* lo = std::less<CDrawObj*>()(&m_e, &m_f) ? &m_e : &m_f;
    CDrawObj* hi = lo == &m_e ? &m_f : &m_e;
    CEntityRelationTable table;
    ASSERT_EQ(table.Add(hi, lo, 3), 0);
    ASSERT_EQ(table.Add(&m_a, &m_b, 4), 1);
    EXPECT_EQ(RowAt(table, 0).a, hi);
    EXPECT_EQ(RowAt(table, 0).b, lo);
    EXPECT_EQ(RowAt(table, 1).a, &m_a);
    EXPECT_EQ(RowAt(table, 1).b, &m_b);
}

TEST_F(EntityRelationTableTest, SeamCornerKeepsTheNullMemberFirst)
{
    CEntityRelationTable table;
    table.Add(&m_a, &m_b, 4);
    EXPECT_EQ(table.Add(&m_e, nullptr, 5, Counted(5)), 1);
    const Row row = RowAt(table, 1);
    EXPECT_EQ(row.a, nullptr);
    EXPECT_EQ(row.b, &m_e);
    EXPECT_EQ(row.extra->m_nTag, 5);
    EXPECT_EQ(table.Find(&m_e, 5), 1);
    EXPECT_EQ(table.Find(nullptr, 5), 1);
    EXPECT_EQ(table.Find(&m_e, 4), -1);
    // The element alone again, from the other side: the same pair.
    EXPECT_EQ(table.Add(nullptr, &m_e, 5, Counted()), 1);
    EXPECT_EQ(table.GetCount(), 2);
}

TEST_F(EntityRelationTableTest, FindAndFindPair)
{
    CEntityRelationTable table;
    table.Add(&m_a, &m_b, 2);
    table.Add(&m_a, &m_c, 2);
    table.Add(&m_b, &m_c, 3);
    const int count = table.GetCount();

    EXPECT_EQ(table.Find(&m_a, 2), 0);
    EXPECT_EQ(table.Find(&m_a, 2, 1), 1); // the next one from the found index plus one
    EXPECT_EQ(table.Find(&m_a, 2, 2), -1);
    EXPECT_EQ(table.Find(&m_c, 2, 0), 1);
    EXPECT_EQ(table.Find(&m_a, 3), -1);
    EXPECT_EQ(table.Find(&m_a, 2, count), -1);
    EXPECT_EQ(table.Find(&m_a, 2, count + 5), -1);
    EXPECT_EQ(table.Find(&m_a, 2, -3), 0);

    EXPECT_EQ(table.FindPair(&m_a, &m_b, 2), 0);
    EXPECT_EQ(table.FindPair(&m_b, &m_a, 2), 0);
    EXPECT_EQ(table.FindPair(&m_a, &m_b, 3), -1);
    EXPECT_EQ(table.FindPair(&m_c, &m_b, 3), 2);
    EXPECT_EQ(table.FindPair(&m_a, &m_b, 2, 1), -1);
    EXPECT_EQ(table.FindPair(&m_a, &m_e, 2), -1);

    // Backwards from a row, whatever the type; a start past the end counts from the last row.
    EXPECT_EQ(table.FindLastNaming(&m_c, count + 5), 2);
    EXPECT_EQ(table.FindLastNaming(&m_c, 1), 1);
    EXPECT_EQ(table.FindLastNaming(&m_c, 0), -1);
    EXPECT_EQ(table.FindLastNaming(&m_a, 2), 1);
    EXPECT_EQ(table.FindLastNaming(&m_e, count), -1);
    EXPECT_EQ(table.FindLastNaming(&m_a, -1), -1);
}

TEST_F(EntityRelationTableTest, RemoveEntityKeepsTheOtherRowsInOrder)
{
    CEntityRelationTable table;
    table.Add(&m_e, &m_a, 2, Counted());
    table.Add(&m_b, &m_e, 3, Counted());
    table.Add(&m_a, &m_b, 4, Counted(42));
    table.Add(&m_e, &m_c, 17, Counted());
    table.Add(&m_b, &m_c, 21, Counted(43));
    ASSERT_EQ(CCountedInfo::s_nAlive, 5);

    table.RemoveEntity(&m_e);
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_TRUE(Relates(table, 0, &m_a, &m_b, 4));
    EXPECT_TRUE(Relates(table, 1, &m_b, &m_c, 21));
    EXPECT_EQ(RowAt(table, 0).extra->m_nTag, 42);
    EXPECT_EQ(RowAt(table, 1).extra->m_nTag, 43);
    EXPECT_EQ(CCountedInfo::s_nAlive, 2);
    EXPECT_EQ(table.Find(&m_e, 2), -1);
}

TEST_F(EntityRelationTableTest, RemovalsDeleteTheirRecords)
{
    auto table = std::make_unique<CEntityRelationTable>();
    table->Add(&m_a, &m_b, 5, Counted());
    table->Add(&m_a, &m_c, 4, Counted());
    table->Add(&m_b, &m_c, 5, Counted());
    table->Add(nullptr, &m_e, 5, Counted());
    table->Add(&m_e, &m_f, 4, Counted());
    table->Add(&m_a, &m_e, 26);

    table->RemoveType(5);
    ASSERT_EQ(table->GetCount(), 3);
    EXPECT_TRUE(Relates(*table, 0, &m_a, &m_c, 4));
    EXPECT_TRUE(Relates(*table, 1, &m_e, &m_f, 4));
    EXPECT_TRUE(Relates(*table, 2, &m_a, &m_e, 26));
    EXPECT_EQ(CCountedInfo::s_nAlive, 2);

    table->RemoveAt(0);
    EXPECT_TRUE(Relates(*table, 0, &m_e, &m_f, 4));
    EXPECT_EQ(CCountedInfo::s_nAlive, 1);

    // A range that is not all rows removes nothing.
    EXPECT_THROW(table->RemoveAt(1, 2), std::out_of_range);
    EXPECT_THROW(table->RemoveAt(-1, 1), std::out_of_range);
    EXPECT_EQ(table->GetCount(), 2);

    table->RemoveAll();
    EXPECT_EQ(table->GetCount(), 0);
    EXPECT_EQ(CCountedInfo::s_nAlive, 0);

    table->Add(&m_a, &m_b, 4, Counted());
    table->Add(&m_b, &m_c, 4, Counted());
    table.reset();
    EXPECT_EQ(CCountedInfo::s_nAlive, 0);
}

TEST_F(EntityRelationTableTest, SetAtOwnsTheNewRecordAndKeepsTheSameOne)
{
    CEntityRelationTable table;
    table.Add(&m_a, &m_b, 4, Counted(1));
    CRelationInfo* first = RowAt(table, 0).extra;

    // The same record passed again stays, and the table deletes it once, when the row goes
    // (a second delete would stop the sanitizer build).
    table.SetAt(0, &m_b, &m_c, 5, std::unique_ptr<CRelationInfo>(first));
    Row row = RowAt(table, 0);
    EXPECT_EQ(row.a, &m_b); // stored as passed, not reordered
    EXPECT_EQ(row.b, &m_c);
    EXPECT_EQ(row.type, 5);
    EXPECT_EQ(row.extra, first);
    EXPECT_EQ(CCountedInfo::s_nAlive, 1);

    // Another record replaces the old one, which is deleted.
    auto second = Counted(2);
    CRelationInfo* raw = second.get();
    table.SetAt(0, &m_b, &m_c, 5, std::move(second));
    EXPECT_EQ(RowAt(table, 0).extra, raw);
    EXPECT_EQ(CCountedInfo::s_nAlive, 1);

    table.SetAt(0, &m_b, &m_c, 5, nullptr);
    EXPECT_EQ(RowAt(table, 0).extra, nullptr);
    EXPECT_EQ(CCountedInfo::s_nAlive, 0);

    table.SetAt(0, &m_a, &m_b, 4, Counted(3));
    EXPECT_EQ(CCountedInfo::s_nAlive, 1);
}

TEST_F(EntityRelationTableTest, IndexOutsideTheRowsThrows)
{
    CEntityRelationTable table;
    table.Add(&m_a, &m_b, 4);
    CDrawObj* a = nullptr;
    EXPECT_THROW(table.GetAt(1, &a, nullptr, nullptr, nullptr), std::out_of_range);
    EXPECT_THROW(table.GetAt(-1, &a, nullptr, nullptr, nullptr), std::out_of_range);
    EXPECT_THROW(table.SetAt(1, &m_a, &m_c, 4, Counted()), std::out_of_range);
    EXPECT_EQ(CCountedInfo::s_nAlive, 0);
    EXPECT_TRUE(Relates(table, 0, &m_a, &m_b, 4));
}

TEST_F(EntityRelationTableTest, ReplaceEntityRepointsTheNotchGroup)
{
    static std::vector<std::pair<CDrawObj*, CDrawObj*>> calls;
    calls.clear();
    CEntityRelationTable::s_pfnRepointNotches = [](CDrawObj* notches, CDrawObj* element) {
        calls.emplace_back(notches, element);
    };

    CDrawObj notches;
    notches.m_dwType |= DOT_NOTCHES;
    CDrawObj& line = m_a;
    CDrawObj& newLine = m_b;
    CEntityRelationTable table;
    table.Add(&line, &notches, 16);
    table.Add(&line, &m_c, 4, Counted(9));
    table.Add(&m_c, &m_e, 16); // neither member is a notch group
    table.Add(&notches, &m_f, 26);

    table.ReplaceEntity(&line, &newLine);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, &notches);
    EXPECT_EQ(calls[0].second, &newLine);
    ASSERT_EQ(table.GetCount(), 4);
    EXPECT_TRUE(Relates(table, 0, &notches, &newLine, 16));
    EXPECT_TRUE(Relates(table, 1, &newLine, &m_c, 4));
    EXPECT_EQ(RowAt(table, 1).extra->m_nTag, 9);
    EXPECT_EQ(table.Find(&line, 16), -1);
    EXPECT_EQ(table.Find(&line, 4), -1);

    // Replacing the notch group itself, or a member of a row without a notch group, leaves the
    // notch group's element alone.
    calls.clear();
    CDrawObj newNotches;
    newNotches.m_dwType |= DOT_NOTCHES;
    table.ReplaceEntity(&notches, &newNotches);
    table.ReplaceEntity(&m_e, &m_a);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(Relates(table, 0, &newNotches, &newLine, 16));
    EXPECT_TRUE(Relates(table, 2, &m_c, &m_a, 16));
    EXPECT_TRUE(Relates(table, 3, &newNotches, &m_f, 26));

    // Without a hook the rows still change.
    CEntityRelationTable::s_pfnRepointNotches = nullptr;
    table.ReplaceEntity(&newLine, &line);
    EXPECT_TRUE(Relates(table, 0, &newNotches, &line, 16));
}

TEST(RelationInfoTest, RecordRoundTripsAs28Bytes)
{
    CRelationInfo info;
    EXPECT_EQ(info.m_nTag, 0);
    for (int32_t word : info.m_values)
        EXPECT_EQ(word, 0);

    info.m_nTag = 5;
    info.m_values = {2, 1, 0, 0, -7, 0x7FFFFFFF};
    info.SetFloat(2, 12.5f);
    info.SetFloat(3, -0.1f);

    CMemFile out;
    info.Save(&out);
    const std::vector<uint8_t> bytes = out.Data();
    ASSERT_EQ(bytes.size(), 28u);
    const std::vector<uint8_t> head(bytes.begin(), bytes.begin() + 12);
    EXPECT_EQ(head, (std::vector<uint8_t>{5, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0}));
    const std::vector<uint8_t> width(bytes.begin() + 12, bytes.begin() + 16);
    EXPECT_EQ(width, (std::vector<uint8_t>{0x00, 0x00, 0x48, 0x41})); // 12.5f

    CMemFile in(bytes);
    const CRelationInfo back(&in);
    EXPECT_EQ(in.GetPosition(), 28u);
    EXPECT_EQ(back.m_nTag, 5);
    EXPECT_EQ(back.m_values, info.m_values);
    EXPECT_EQ(back.GetFloat(2), 12.5f);
    EXPECT_EQ(back.GetFloat(3), -0.1f);
}

TEST(RelationInfoTest, ShortRecordThrows)
{
    const std::vector<uint8_t> bytes(27, 0);
    CMemFile in(bytes);
    EXPECT_THROW(CRelationInfo info(&in), CFileException);
}

// A table large enough to keep its index of the rows naming each entity answers every search as
// a scan of its rows does, through thousands of random additions, overwrites, replacements and
// removals (the model below is a plain list of rows searched from end to end).
TEST_F(EntityRelationTableTest, SearchesOfALargeTableAnswerAsAScanOfItsRows)
{
    struct ModelRow {
        CDrawObj* a;
        CDrawObj* b;
        int type;
    };
    std::vector<ModelRow> model;
    CEntityRelationTable table;
    std::vector<CDrawObj> objects(30);
    std::vector<CDrawObj*> entities{nullptr};
    for (CDrawObj& obj : objects)
        entities.push_back(&obj);
    uint32_t seed = 12345;
    auto next = [&](uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % bound);
    };
    auto anyEntity = [&]() { return entities[static_cast<size_t>(next(static_cast<uint32_t>(entities.size())))]; };
    auto holdsPair = [&](const ModelRow& r, const CDrawObj* x, const CDrawObj* y) {
        return (r.a == x && r.b == y) || (r.a == y && r.b == x);
    };
    auto modelAdd = [&](CDrawObj* a, CDrawObj* b, int type) {
        if (a == b)
            return -1;
        for (size_t i = 0; i < model.size(); ++i)
            if (holdsPair(model[i], a, b))
                return static_cast<int>(i);
        model.push_back(b == nullptr ? ModelRow{nullptr, a, type} : ModelRow{a, b, type});
        return static_cast<int>(model.size()) - 1;
    };

    int largest = 0;
    for (int step = 0; step < 6000; ++step) {
        // Mostly additions, so that the table grows past the size from which it keeps its index
        // and removals of many rows at once come now and then.
        const int op = next(1000);
        const int count = static_cast<int>(model.size());
        if (op < 700 || count == 0) {
            CDrawObj* a = anyEntity();
            CDrawObj* b = anyEntity();
            const int type = next(5);
            const bool isNew = a != b && std::none_of(model.begin(), model.end(),
                                                      [&](const ModelRow& r) { return holdsPair(r, a, b); });
            if (isNew && next(2) == 0) {
                ASSERT_EQ(table.AddNewPair(a, b, type), modelAdd(a, b, type));
            } else {
                ASSERT_EQ(table.Add(a, b, type), modelAdd(a, b, type));
            }
        } else if (op < 780) {
            const int i = next(static_cast<uint32_t>(count));
            ModelRow r{anyEntity(), anyEntity(), next(5)};
            table.SetAt(i, r.a, r.b, r.type, nullptr);
            model[static_cast<size_t>(i)] = r;
        } else if (op < 860) {
            CDrawObj* from = anyEntity();
            CDrawObj* to = anyEntity();
            table.ReplaceEntity(from, to);
            for (ModelRow& r : model) {
                if (r.a == from)
                    r.a = to;
                if (r.b == from)
                    r.b = to;
            }
        } else if (op < 960) {
            const int i = next(static_cast<uint32_t>(count));
            const int n = next(static_cast<uint32_t>(std::min(4, count - i) + 1));
            table.RemoveAt(i, n);
            model.erase(model.begin() + i, model.begin() + i + n);
        } else if (op < 985) {
            const CDrawObj* e = anyEntity();
            table.RemoveEntity(e);
            std::erase_if(model, [&](const ModelRow& r) { return r.a == e || r.b == e; });
        } else if (op < 998) {
            const int type = next(5);
            table.RemoveType(type);
            std::erase_if(model, [&](const ModelRow& r) { return r.type == type; });
        } else {
            table.RemoveAll();
            model.clear();
        }

        const int rows = static_cast<int>(model.size());
        largest = std::max(largest, rows);
        ASSERT_EQ(table.GetCount(), rows) << "step " << step;
        for (int i = 0; i < rows; ++i) {
            const Row row = RowAt(table, i);
            ASSERT_TRUE(row.a == model[static_cast<size_t>(i)].a && row.b == model[static_cast<size_t>(i)].b &&
                        row.type == model[static_cast<size_t>(i)].type)
                << "step " << step << " row " << i;
        }
        const int start = next(static_cast<uint32_t>(rows + 2)) - 1;
        for (int probe = 0; probe < 8; ++probe) {
            CDrawObj* x = anyEntity();
            int last = -1;
            for (int i = 0; i <= std::min(start, rows - 1); ++i)
                if (model[static_cast<size_t>(i)].a == x || model[static_cast<size_t>(i)].b == x)
                    last = i;
            ASSERT_EQ(table.FindLastNaming(x, start), last) << "step " << step;
            for (int type = 0; type < 5; ++type) {
                int found = -1;
                for (int i = std::max(start, 0); i < rows && found < 0; ++i)
                    if (model[static_cast<size_t>(i)].type == type &&
                        (model[static_cast<size_t>(i)].a == x || model[static_cast<size_t>(i)].b == x))
                        found = i;
                ASSERT_EQ(table.Find(x, type, start), found) << "step " << step;
                CDrawObj* y = anyEntity();
                int pair = -1;
                for (int i = std::max(start, 0); i < rows && pair < 0; ++i)
                    if (model[static_cast<size_t>(i)].type == type && holdsPair(model[static_cast<size_t>(i)], x, y))
                        pair = i;
                ASSERT_EQ(table.FindPair(x, y, type, start), pair) << "step " << step;
            }
        }
    }
    EXPECT_GE(largest, 2 * CEntityRelationTable::kIndexFrom) << "the table never grew large";
}
