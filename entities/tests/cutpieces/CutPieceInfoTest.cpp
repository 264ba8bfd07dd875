#include "cutpieces/CutPieceInfo.h"

#include "TextCodec.h"

#include <gtest/gtest.h>

namespace cutpieceinfotest {

TEST(CutPieceInfo, PieceCountAndRemarkLieAtTheirOffsets)
{
    CutPieceInfo info;
    info.SetInt(CutPieceInfo::kPieceCount, 4);
    info.SetRemark("ab");
    EXPECT_EQ(info.bytes[64], 4);
    EXPECT_EQ(info.bytes[65], 0);
    EXPECT_EQ(info.bytes[92], 'a');
    EXPECT_EQ(info.bytes[93], 'b');
    EXPECT_EQ(info.bytes[94], 0);
    EXPECT_EQ(info.GetRemark(), "ab");
    // The field ends before the material.
    static_assert(CutPieceInfo::kRemark + CutPieceInfo::kRemarkSize <= CutPieceInfo::kMaterial);
}

TEST(CutPieceInfo, RemarkKeepsAtMost49BytesCutOnACharacterBoundary)
{
    struct Case {
        const char* what;
        std::string text; // GB bytes
        std::string kept;
    };
    const std::string han = Utf8ToGb("备");
    std::string han25;
    for (int i = 0; i < 25; ++i)
        han25 += han;
    const Case cases[] = {
        {"60 single bytes keep 49", std::string(60, 'x'), std::string(49, 'x')},
        {"49 single bytes stay", std::string(49, 'y'), std::string(49, 'y')},
        {"25 double-byte characters keep 24", han25, han25.substr(0, 48)},
        {"one byte then 25 characters keep 1 + 24", "z" + han25, "z" + han25.substr(0, 48)},
        {"a zero ends the text", std::string("ab\0cd", 5), "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CutPieceInfo info;
        info.bytes.fill(0x55);
        info.SetRemark(c.text);
        EXPECT_EQ(info.GetRemark(), c.kept);
        // Zeros from the end of the text to the end of the field; the material stays.
        for (size_t i = c.kept.size(); i < CutPieceInfo::kRemarkSize; ++i)
            EXPECT_EQ(info.bytes[CutPieceInfo::kRemark + i], 0) << i;
        EXPECT_EQ(info.bytes[CutPieceInfo::kMaterial], 0x55);
        EXPECT_EQ(info.bytes[CutPieceInfo::kRemark - 1], 0x55);
    }
}

} // namespace cutpieceinfotest
