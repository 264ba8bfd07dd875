// The clipboard's entity block: the layout written field by field, the read-back, and bytes from
// another program that are cut short, oversized, nested too deeply or of the wrong kind, which
// give nothing.
#include "lines/ClipboardBlock.h"

#include "RecordTestSupport.h"

#include "File.h"
#include "base/PenDefaults.h"
#include "factory/EntityFactory.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace clipboardblocktest {

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutF32(std::vector<uint8_t>& out, float f)
{
    uint32_t v;
    std::memcpy(&v, &f, sizeof v);
    PutU32(out, v);
}

// The bytes of a block with the given children, as written by hand from the layout.
// Without a centre (withCentre false) it is the record of a block as a child record holds it after
// its type word.
std::vector<uint8_t> HandBlock(const std::vector<std::vector<uint8_t>>& children, float cx, float cy,
                               uint32_t type = DOT_BLOCK, uint32_t count = ~0u, bool withCentre = true)
{
    const PenDefaults& pen = GetPenDefaults();
    std::vector<uint8_t> out;
    PutU32(out, 0);    // no points
    PutU32(out, type); // type word
    PutU32(out, ~0u);  // index -1
    PutU32(out, 0);    // two reserved words
    PutU32(out, 0);
    PutU32(out, 0);         // role
    PutU32(out, DOS_VALID); // state
    PutU32(out, pen.m_crColor);
    PutU32(out, static_cast<uint32_t>(pen.m_nLineStyle));
    PutU32(out, static_cast<uint32_t>(pen.m_nLineWeight));
    PutU32(out, 0); // reserved
    PutU32(out, count == ~0u ? static_cast<uint32_t>(children.size()) : count);
    PutU32(out, 0); // three empty strings
    PutU32(out, 0);
    PutU32(out, 0);
    PutF32(out, 0.0f); // base point
    PutF32(out, 0.0f);
    for (const auto& child : children)
        out.insert(out.end(), child.begin(), child.end());
    if (withCentre) {
        PutF32(out, cx);
        PutF32(out, cy);
    }
    return out;
}

TEST(ClipboardBlockTest, WritesTheLayoutFieldByFieldAndReadsItBack)
{
    CDrawLine line(10.0f, 20.0f, 110.0f, -30.5f);
    line.m_dwState |= DOS_SELECTED;
    CDrawPoint point(-4.0f, 7.25f);
    CDrawObj* objs[] = {&line, nullptr, &point};
    const std::vector<uint8_t> bytes = WriteClipboardBlock(objs, 3, {12.5f, -200.0f});
    EXPECT_EQ(bytes, HandBlock({Record(line), Record(point)}, 12.5f, -200.0f));

    FloatPoint centre{1.0f, 1.0f};
    std::unique_ptr<CDrawBlock> block = ReadClipboardBlock(bytes.data(), bytes.size(), &centre);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(centre.x, 12.5f);
    EXPECT_EQ(centre.y, -200.0f);
    ASSERT_EQ(block->GetChildCount(), 2);
    EXPECT_EQ(block->m_bOwnsChildren, 1);
    EXPECT_EQ(Record(*block->GetChild(0)), Record(line));
    EXPECT_EQ(Record(*block->GetChild(1)), Record(point));

    // Nothing copied: a block of no children, and the centre.
    const std::vector<uint8_t> empty = WriteClipboardBlock(nullptr, 0, {0.0f, 0.0f});
    EXPECT_EQ(empty, HandBlock({}, 0.0f, 0.0f));
    block = ReadClipboardBlock(empty.data(), empty.size(), &centre);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetChildCount(), 0);
}

// Data longer than the block is read up to the centre; the rest does not matter.
TEST(ClipboardBlockTest, BytesAfterTheCentreAreIgnored)
{
    CDrawLine line(0.0f, 0.0f, 5.0f, 5.0f);
    std::vector<uint8_t> bytes = HandBlock({Record(line)}, 3.0f, 4.0f);
    bytes.insert(bytes.end(), 1000, 0xAB);
    FloatPoint centre;
    std::unique_ptr<CDrawBlock> block = ReadClipboardBlock(bytes.data(), bytes.size(), &centre);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetChildCount(), 1);
    EXPECT_EQ(centre.x, 3.0f);
    EXPECT_EQ(centre.y, 4.0f);
}

// Every block cut short, the centre included, gives nothing and leaves the centre as it was.
TEST(ClipboardBlockTest, EveryTruncationGivesNothing)
{
    CDrawLine line(1.0f, 2.0f, 3.0f, 4.0f);
    CDrawPoint point(5.0f, 6.0f);
    const std::vector<uint8_t> bytes = HandBlock({Record(line), Record(point)}, 7.0f, 8.0f);
    for (size_t n = 0; n < bytes.size(); ++n) {
        SCOPED_TRACE(n);
        FloatPoint centre{-1.0f, -1.0f};
        EXPECT_EQ(ReadClipboardBlock(bytes.data(), n, &centre), nullptr);
        EXPECT_EQ(centre.x, -1.0f);
        EXPECT_EQ(centre.y, -1.0f);
    }
    FloatPoint centre;
    EXPECT_EQ(ReadClipboardBlock(nullptr, 0, &centre), nullptr);
}

// Counts and lengths larger than the bytes, a record that is not a block's, a child that cannot be
// read, a centre that is no point, and blocks nested past the readers' depth: each gives nothing.
TEST(ClipboardBlockTest, HostileBlocksGiveNothing)
{
    CDrawLine line(1.0f, 2.0f, 3.0f, 4.0f);
    const std::vector<uint8_t> lineRecord = Record(line);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    std::vector<uint8_t> longName = HandBlock({lineRecord}, 0.0f, 0.0f);
    const size_t nameAt = 11 * 4 + 4;
    longName[nameAt + 3] = 0x7F; // the first string's length: about 2 GB
    std::vector<uint8_t> badChild = lineRecord;
    badChild[0] = 0; // a type word that names no class
    badChild[1] = 0;
    badChild[2] = 0;
    badChild[3] = 0;

    // Blocks nested 100 deep, each holding the next.
    std::vector<uint8_t> nested = lineRecord;
    for (int i = 0; i < 100; ++i) {
        std::vector<uint8_t> outer;
        PutU32(outer, DOT_BLOCK);
        const std::vector<uint8_t> inner = HandBlock({nested}, 0.0f, 0.0f, DOT_BLOCK, ~0u, false);
        outer.insert(outer.end(), inner.begin(), inner.end());
        nested = outer;
    }

    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"count past the bytes", HandBlock({lineRecord}, 0.0f, 0.0f, DOT_BLOCK, 2)},
        {"huge count", HandBlock({lineRecord}, 0.0f, 0.0f, DOT_BLOCK, 0x7FFFFFFF)},
        {"huge string length", longName},
        {"a line's record in place of the block", HandBlock({lineRecord}, 0.0f, 0.0f, DOT_LINE)},
        {"no type word", HandBlock({lineRecord}, 0.0f, 0.0f, 0)},
        {"unreadable child", HandBlock({lineRecord, badChild}, 0.0f, 0.0f)},
        {"not-a-number centre", HandBlock({lineRecord}, nan, 0.0f)},
        {"infinite centre", HandBlock({lineRecord}, 0.0f, -inf)},
        {"nested too deeply", HandBlock({nested}, 0.0f, 0.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FloatPoint centre{-1.0f, -1.0f};
        EXPECT_EQ(ReadClipboardBlock(c.bytes.data(), c.bytes.size(), &centre), nullptr);
        EXPECT_EQ(centre.x, -1.0f);
    }
}

} // namespace clipboardblocktest
