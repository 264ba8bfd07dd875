#include "factory/EntityFactory.h"
#include "File.h"
#include "RecordTestSupport.h"
#include "arcs/DrawArc.h"
#include "curves/DrawCurve.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "lines/DrawRect.h"
#include "pieces/DrawPleat.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

std::unique_ptr<CDrawObj> ReadFrom(CFile& file)
{
    return std::unique_ptr<CDrawObj>(CreateObjectFromStream(&file));
}

// A framed record whose frame and base part carry the given words; no point, nothing after.
std::vector<uint8_t> BaseRecord(uint32_t frameWord, uint32_t baseWord, int points = 0)
{
    CMemFile file;
    file.WriteU32(frameWord);
    file.WriteI32(points);
    for (int i = 0; i < points; ++i) {
        file.WriteF32(1);
        file.WriteF32(2);
    }
    file.WriteU32(baseWord);
    for (int i = 0; i < 9; ++i)
        file.WriteU32(0);
    return file.Data();
}

// A memory file whose reads throw error once the position has reached from.
template <typename Error> class CFailingFile : public CMemFile {
public:
    CFailingFile(std::vector<uint8_t> data, uint64_t from, Error error)
        : CMemFile(std::move(data)), m_nFrom(from), m_error(std::move(error))
    {
    }
    unsigned Read(void* buffer, unsigned count) override
    {
        if (GetPosition() >= m_nFrom)
            throw m_error;
        return CMemFile::Read(buffer, count);
    }

private:
    uint64_t m_nFrom;
    Error m_error;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Reading records

TEST(EntityFactoryTest, RebuildsEachClassFromItsRecord)
{
    CDrawPoint point(3, 4);
    point.m_dwType |= DOT_PIECE; // a member written by its piece keeps the member bit
    point.m_nDotShape = 5;
    point.m_nTag = 7;
    point.m_nIndex = 12;
    point.m_nRole = 2;
    CDrawPleat pleat;
    pleat.m_nKind = 10;
    pleat.m_fUpperAmount = 4;
    CDrawRect rect(0, 0, 10, 5);
    rect.m_dwState |= DOS_SELECTED;

    CMemFile file;
    point.Save(&file, true);
    pleat.Save(&file, true);
    rect.Save(&file, true);
    file.SeekToBegin();

    auto p = ReadFrom(file);
    auto q = ReadFrom(file);
    auto r = ReadFrom(file);
    EXPECT_EQ(file.GetPosition(), file.GetLength());

    auto* loadedPoint = dynamic_cast<CDrawPoint*>(p.get());
    ASSERT_NE(loadedPoint, nullptr);
    EXPECT_EQ(loadedPoint->m_dwType, DOT_PIECE | DOT_POINT);
    EXPECT_EQ(loadedPoint->m_nDotShape, 5);
    EXPECT_EQ(loadedPoint->m_nIndex, 12);
    EXPECT_EQ(loadedPoint->m_nRole, 2);
    EXPECT_EQ(loadedPoint->m_nTag, 0);
    EXPECT_NE(loadedPoint->m_nSerial, point.m_nSerial);
    EXPECT_TRUE(loadedPoint->IsSameAs(&point));
    EXPECT_EQ(Record(*loadedPoint), Record(point));

    auto* loadedPleat = dynamic_cast<CDrawPleat*>(q.get());
    ASSERT_NE(loadedPleat, nullptr);
    EXPECT_EQ(Record(*loadedPleat), Record(pleat));

    auto* loadedRect = dynamic_cast<CDrawRect*>(r.get());
    ASSERT_NE(loadedRect, nullptr);
    EXPECT_EQ(Record(*loadedRect), Record(rect));
    EXPECT_EQ(loadedRect->m_dwState, static_cast<uint32_t>(DOS_SELECTED | DOS_VALID));
}

TEST(EntityFactoryTest, AWordThatNamesNoClassConsumesOnlyTheWord)
{
    // Words with no class bit, and words of classes that are not part of the model yet.
    const uint32_t words[] = {0, DOT_LINEBASE, 0x8, DOT_MIRRORED | DOT_CHAINMEMBER};
    for (uint32_t word : words) {
        SCOPED_TRACE(testing::Message() << std::hex << word);
        CMemFile file;
        file.WriteU32(word);
        file.WriteU32(0x12345678); // whatever follows stays unread
        file.SeekToBegin();
        EXPECT_EQ(ReadFrom(file), nullptr);
        EXPECT_EQ(file.GetPosition(), 4u);
    }
}

TEST(EntityFactoryTest, DamagedRecordsGiveNull)
{
    // A stream that ends before or inside the type word.
    for (size_t n = 0; n < 4; ++n) {
        const uint8_t bytes[4] = {1, 0, 0, 0};
        CMemFile file(bytes, n);
        EXPECT_EQ(ReadFrom(file), nullptr) << n << " bytes";
    }

    // Every record cut short anywhere after its type word.
    CDrawPoint point(1, 2);
    CDrawPleat pleat;
    CDrawRect rect(1, 2, 3, 4);
    for (CDrawObj* obj : std::initializer_list<CDrawObj*>{&point, &pleat, &rect}) {
        const std::vector<uint8_t> record = Record(*obj);
        for (size_t cut = 4; cut < record.size(); ++cut) {
            CMemFile file(record.data(), cut);
            EXPECT_EQ(ReadFrom(file), nullptr) << "type " << obj->m_dwType << " cut at " << cut;
        }
    }

    // A point count that the stream cannot hold: refused before anything is allocated.
    std::vector<uint8_t> huge = BaseRecord(DOT_POINT, DOT_POINT);
    huge[4] = 0xFF;
    huge[5] = 0xFF;
    huge[6] = 0xFF;
    huge[7] = 0x7F;
    CMemFile hugeFile(huge);
    EXPECT_EQ(ReadFrom(hugeFile), nullptr);

    // A point without its point or with more than one (a copy would keep only the first), a
    // rectangle without its two corners.
    for (int count : {0, 2}) {
        std::vector<uint8_t> notOnePoint = BaseRecord(DOT_POINT, DOT_POINT, count);
        notOnePoint.resize(notOnePoint.size() + 8, 0); // dot shape and angle
        CMemFile notOnePointFile(notOnePoint);
        EXPECT_EQ(ReadFrom(notOnePointFile), nullptr) << count << " points";
    }
    CMemFile oneCorner(BaseRecord(DOT_RECT, DOT_RECT, 1));
    EXPECT_EQ(ReadFrom(oneCorner), nullptr);
}

TEST(EntityFactoryTest, TheKeptTypeWordMustNameTheClassMade)
{
    struct Case {
        uint32_t frame, base;
        bool accepted;
    };
    const Case cases[] = {
        {DOT_RECT, DOT_RECT, true},
        {DOT_RECT, DOT_RECT | DOT_MIRRORED | DOT_CHAINMEMBER | DOT_PIECE, true}, // flags are fine
        {DOT_RECT | DOT_MIRRORED, DOT_RECT, true},
        {DOT_RECT, DOT_PLEAT, false},              // a rectangle that everyone would take for a pleat
        {DOT_RECT, 0, false},                      // a rectangle of no kind
        {DOT_RECT | DOT_POINT, DOT_RECT | DOT_POINT, false}, // made as a point, but not only a point
        {DOT_RECT, DOT_RECT | DOT_LINE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.frame << " / " << c.base);
        std::vector<uint8_t> record = BaseRecord(c.frame, c.base, 2);
        if (c.frame & DOT_POINT)
            record.resize(record.size() + 8, 0);
        CMemFile file(record);
        auto obj = ReadFrom(file);
        EXPECT_EQ(obj != nullptr, c.accepted);
        if (obj) {
            EXPECT_EQ(obj->m_dwType, c.base);
        }
    }
}

TEST(EntityFactoryTest, HoldsANestingLevelWhileReading)
{
    CDrawPoint point(1, 2);
    CMemFile file(Record(point));
    std::vector<std::unique_ptr<CFile::NestingGuard>> outer;
    for (int i = 0; i < CFile::kMaxNestingDepth - 1; ++i)
        outer.push_back(std::make_unique<CFile::NestingGuard>(&file));
    EXPECT_NE(ReadFrom(file), nullptr); // the deepest level allowed

    outer.push_back(std::make_unique<CFile::NestingGuard>(&file));
    file.SeekToBegin();
    EXPECT_EQ(ReadFrom(file), nullptr); // one level too deep
}

TEST(EntityFactoryTest, ErrorsOfTheFileItselfReachTheCaller)
{
    // Reads that fail after the type word (a device error, not bad content).
    CDrawPoint point(1, 2);
    CFailingFile<CFileException> file(Record(point), 4, CFileException(CFileException::generic, "read error"));
    EXPECT_THROW(CreateObjectFromStream(&file), CFileException);
}

TEST(EntityFactoryTest, MemoryARecordCannotHaveBecomesTheFileError)
{
    // Whatever a record asks for that memory cannot give (here: any allocation fails while the
    // record's body is read) must reach the callers as the record that cannot be read, never as
    // an error that ends the program.
    CDrawComposite group;
    group.AddChild(new CDrawPoint(1, 2));
    CFailingFile<std::bad_alloc> file(Record(group), 8, std::bad_alloc());
    EXPECT_EQ(CreateObjectFromStream(&file), nullptr);

    // Any other failure while reading is the file error too.
    CFailingFile<std::length_error> tooLong(Record(group), 8, std::length_error("vector"));
    EXPECT_EQ(CreateObjectFromStream(&tooLong), nullptr);

    CFailingFile<std::bad_alloc> direct(Record(group, false), 8, std::bad_alloc());
    CDrawComposite target;
    try {
        target.Load(&direct);
        FAIL() << "a record that could not be read was taken";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::badFormat);
    }
}

// A record read into an existing entity is taken over whole or not at all: for every kind, a
// record cut anywhere, or refused for its content after a sound base part, leaves the entity as
// it was.
TEST(EntityFactoryTest, ALoadThatFailsLeavesTheEntityAsItWas)
{
    struct Kind {
        const char* name;
        std::function<std::unique_ptr<CDrawObj>(float)> make;
    };
    const Kind kinds[] = {
        {"point",
         [](float v) {
             auto p = std::make_unique<CDrawPoint>(v, v + 1);
             p->m_nDotShape = 3;
             return p;
         }},
        {"pleat",
         [](float v) {
             auto p = std::make_unique<CDrawPleat>();
             p->AddPoint(v, v);
             p->m_nKind = 5;
             return p;
         }},
        {"rectangle", [](float v) { return std::make_unique<CDrawRect>(v, v, v + 10, v + 5); }},
        {"line",
         [](float v) {
             auto l = std::make_unique<CDrawLine>(v, v, v + 10, v);
             l->m_linkIds = {4};
             return l;
         }},
        {"arc", [](float v) { return std::make_unique<CDrawArc>(v, v, 10.0f, 0.0f, 1.5f); }},
        {"curve",
         [](float v) {
             auto c = std::make_unique<CDrawCurve>();
             c->AppendNode(v, 0, 1.0f, false);
             c->AppendNode(v + 10, 5, 1.0f, false);
             c->AppendNode(v + 20, 0, 1.0f, true);
             return c;
         }},
        {"group",
         [](float v) {
             auto g = std::make_unique<CDrawComposite>();
             g->AddChild(new CDrawPoint(v, v));
             g->AddChild(new CDrawLine(v, 0, v, 9));
             return g;
         }},
        {"block",
         [](float v) {
             auto b = std::make_unique<CDrawBlock>();
             b->m_strName = "b";
             b->AddChild(new CDrawPoint(v, v));
             return b;
         }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<CDrawObj> target = kind.make(1.0f);
        target->m_crColor = RGB(1, 2, 3);
        const std::vector<uint8_t> before = Record(*target);

        std::unique_ptr<CDrawObj> other = kind.make(50.0f);
        other->m_crColor = RGB(9, 9, 9);
        const std::vector<uint8_t> record = Record(*other, false);
        for (size_t cut = 0; cut < record.size(); ++cut) {
            CMemFile file(record.data(), cut);
            EXPECT_THROW(target->Load(&file), CFileException) << "cut at " << cut;
            ASSERT_EQ(Record(*target), before) << "cut at " << cut;
        }
        // A whole record is taken over whole.
        CMemFile whole(record);
        target->Load(&whole);
        EXPECT_EQ(Record(*target), Record(*other));
    }

    // Refused for its own part after a whole base part: a point record without its point.
    CDrawPoint point(7, 8);
    const std::vector<uint8_t> pointBefore = Record(point);
    std::vector<uint8_t> noPoint = BaseRecord(DOT_POINT, DOT_POINT);
    noPoint.resize(noPoint.size() + 8, 0); // dot shape and angle
    CMemFile noPointFile(noPoint.data() + 4, noPoint.size() - 4);
    EXPECT_THROW(point.Load(&noPointFile), CFileException);
    EXPECT_EQ(Record(point), pointBefore);
}

// ---------------------------------------------------------------------------------------------
// Copies

TEST(EntityFactoryTest, ClonesByTheTypeWord)
{
    EXPECT_EQ(CloneObject(nullptr), nullptr);

    CDrawPoint point(1, 2);
    point.m_dwType |= DOT_PIECE;
    point.m_nDotShape = 8;
    point.m_dwState = DOS_SELECTED | DOS_HIDDEN | DOS_VALID;
    CDrawPleat pleat;
    pleat.m_bClosed = 1;
    CDrawRect rect(5, 6, 1, 2);

    for (CDrawObj* src : std::initializer_list<CDrawObj*>{&point, &pleat, &rect}) {
        SCOPED_TRACE(testing::Message() << std::hex << src->m_dwType);
        std::unique_ptr<CDrawObj> copy(CloneObject(src));
        ASSERT_NE(copy, nullptr);
        const CDrawObj& made = *copy;
        EXPECT_EQ(typeid(made), typeid(*src));
        EXPECT_NE(copy->m_nSerial, src->m_nSerial);
        EXPECT_EQ(copy->m_dwState, src->m_dwState);
        EXPECT_EQ(Record(*copy), Record(*src));
    }
}

TEST(EntityFactoryTest, CloneGivesNullForWordsWithoutACopy)
{
    // Words of classes that are not part of the model yet, words of no class, and a word that
    // does not match the object's class.
    const uint32_t words[] = {0, DOT_LINEBASE, DOT_LINE | DOT_LINEBASE, 0x80000006u, DOT_DART,
                              DOT_BLOCK, DOT_BLOCK | DOT_PIECE, DOT_PIECE, DOT_MIRRORED};
    for (uint32_t word : words) {
        SCOPED_TRACE(testing::Message() << std::hex << word);
        CDrawObj obj;
        obj.m_dwType = word;
        EXPECT_EQ(CloneObject(&obj), nullptr);
    }

    CDrawPleat pleat;
    pleat.m_dwType = DOT_POINT; // told to be a point, but is a pleat
    EXPECT_EQ(CloneObject(&pleat), nullptr);
}
