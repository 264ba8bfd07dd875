// The digitizer tablet's records: gathering 16-byte records from the bytes of the port, and
// reading a record's button and position.
#include "DigitizerRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace digitizerrecordtest {

struct Parsed {
    bool ok;
    int button;
    int32_t x, y;
    bool operator==(const Parsed&) const = default;
};

// The record's 16 bytes from a text of exactly 16 bytes, read from a heap block of that size, so
// that a read beyond the record is reported by the address sanitizer.
Parsed Parse(const std::string& text)
{
    EXPECT_EQ(text.size(), 16u) << text;
    auto record = std::make_unique<uint8_t[]>(kDigitizerRecordLength);
    std::memcpy(record.get(), text.data(), kDigitizerRecordLength);
    Parsed p{false, -7, -7, -7}; // left as they were when refused
    p.ok = ParseDigitizerRecord(*reinterpret_cast<const uint8_t(*)[kDigitizerRecordLength]>(record.get()), p.button,
                                p.x, p.y);
    return p;
}

// The complete records that a stream of bytes gives, and the count of bytes left gathered.
std::vector<std::string> Assemble(const std::string& bytes, int* left = nullptr)
{
    uint8_t buffer[kDigitizerRecordLength] = {};
    int count = 0;
    std::vector<std::string> records;
    for (unsigned char c : bytes)
        if (AddDigitizerRecordByte(buffer, count, c))
            records.emplace_back(reinterpret_cast<const char*>(buffer), kDigitizerRecordLength);
    if (left)
        *left = count;
    return records;
}

} // namespace digitizerrecordtest

using namespace digitizerrecordtest;

// The button byte '1' … '@' is button 0 … 15; the text starts with "%d,%d" within 32 bits.
TEST(DigitizerRecordTest, ReadsTheButtonAndTwoNumbersOrRefusesTheRecord)
{
    const struct {
        const char* what;
        std::string text;
        Parsed want;
    } cases[] = {
        {"a plain record", "01234,05678,  1\r", {true, 0, 1234, 5678}},
        {"the last byte is not looked at", "01234,05678,  3Z", {true, 2, 1234, 5678}},
        {"the last button", "00007,00008,  @\r", {true, 15, 7, 8}},
        {"signs", "-1234,+0567,  1\r", {true, 0, -1234, 567}},
        {"blanks before each number", "   12,   34,  5\r", {true, 4, 12, 34}},
        {"a tab and a newline before the numbers", "\t12,\n34xxxxxxx:\r", {true, 9, 12, 34}},
        {"the second number runs into the button byte", "1,0000000000012\r", {true, 1, 1, 12}},
        {"digits to the sixteenth byte", "1,00000000000011", {true, 0, 1, 11}},
        {"the 32-bit limits", "-2147483648,0 2\r", {true, 1, INT32_MIN, 0}},
        {"the largest number", "0,2147483647  3\r", {true, 2, 0, INT32_MAX}},
        {"button byte '0'", "00001,00002,  0\r", {false, -7, -7, -7}},
        {"button byte 'A'", "00001,00002,  A\r", {false, -7, -7, -7}},
        {"button byte 0xFF", "00001,00002,  \xff\r", {false, -7, -7, -7}},
        {"button byte zero", std::string("00001,00002,  \0\r", 16), {false, -7, -7, -7}},
        {"no first number", "abcde,05678,  1\r", {false, -7, -7, -7}},
        {"a sign alone", "-,05678,xxxx  1\r", {false, -7, -7, -7}},
        {"no comma", "01234;05678,  1\r", {false, -7, -7, -7}},
        {"a blank before the comma", "01234 ,5678,  1\r", {false, -7, -7, -7}},
        {"no second number", "01234,x5678,  1\r", {false, -7, -7, -7}},
        {"a zero byte after the first number", std::string("12\0", 3) + "345678901  1\r", {false, -7, -7, -7}},
        {"a zero byte before the second number", std::string("12,\0", 4) + "45678901  1\r", {false, -7, -7, -7}},
        {"the first number beyond 32 bits", "2147483648,1  1\r", {false, -7, -7, -7}},
        {"the second number beyond 32 bits", "1,-2147483649 1\r", {false, -7, -7, -7}},
        {"an overlong number", "99999999999999 1", {false, -7, -7, -7}},
        {"digits to the end beyond 32 bits", "1,11111111111111", {false, -7, -7, -7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Parse(c.text), c.want);
    }
}

// A record is 16 bytes whatever the last one is; a carriage return as one of the first fifteen
// drops what was gathered, and the record starts after it.
TEST(DigitizerRecordTest, GathersRecordsOfSixteenBytes)
{
    const std::string a = "01234,05678,  1\r", b = "00010,00020,  2Z";
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> records;
        int left;
    } cases[] = {
        {"one record", a, {a}, 0},
        {"two records, the second without CR", a + b, {a, b}, 0},
        {"CR as the eleventh byte", "0123456789\r" + a, {a}, 0},
        {"CR as the first byte", "\r" + b, {b}, 0},
        {"CR as the fifteenth byte", "01234,05678,  \r" + a, {a}, 0},
        {"fifteen bytes gathered", a + b.substr(0, 15), {a}, 15},
        {"a CR alone leaves nothing", a + "\r", {a}, 0},
        {"a zero byte is a byte like any other", std::string(16, '\0'), {std::string(16, '\0')}, 0},
        {"nothing", "", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int left = -1;
        EXPECT_EQ(Assemble(c.bytes, &left), c.records);
        EXPECT_EQ(left, c.left);
    }
}
