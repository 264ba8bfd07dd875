#include "TextCodec.h"

#include <gtest/gtest.h>

TEST(TextCodec, ConvertsBetweenGbAndUtf8)
{
    const std::string gb = "\xB4\xF2\xB0\xE5" "A"; // 打板A
    const std::string utf8 = "打板A";
    EXPECT_EQ(GbToUtf8(gb), utf8);
    EXPECT_EQ(Utf8ToGb(utf8), gb);
    EXPECT_EQ(GbToUtf8(""), "");
    // A lead byte without its trail byte does not stop the conversion.
    EXPECT_EQ(GbToUtf8("A\xB4"), "A\xEF\xBF\xBD");
    // Malformed UTF-8 becomes '?'.
    EXPECT_EQ(Utf8ToGb("A\xFF" "B"), "A?B");
}

TEST(TextCodec, FieldsAreCutOnACharacterBoundary)
{
    const std::string gb = "A\xB4\xF2\xB0\xE5"; // A打板: 5 bytes
    struct Case {
        size_t max;
        std::string expected;
    } cases[] = {
        {10, gb}, {5, gb}, {4, "A\xB4\xF2"}, {3, "A\xB4\xF2"}, {2, "A"}, {1, "A"}, {0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutGbToField(gb, c.max), c.expected) << c.max;
    // A four-byte GB18030 character is kept whole or dropped whole.
    const std::string four = "\x81\x30\x81\x30" "B";
    EXPECT_EQ(CutGbToField(four, 3), "");
    EXPECT_EQ(CutGbToField(four, 4), "\x81\x30\x81\x30");
}
