#include "ReaderChecks.h"

#include "DigitizerRecord.h"

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace digitizerrecordcheck {

using RecordBytes = uint8_t[kDigitizerRecordLength];

struct Reading {
    int button;
    int32_t x, y;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// "%d" at text[i] written out by hand: blanks, a sign, at least one digit, within 32 bits. The
// text ends at its first zero byte or at its end.
std::optional<int32_t> ReadNumber(const std::string& text, size_t& i)
{
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const size_t first = i;
    int64_t value = 0;
    bool beyond = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 2147483648LL) {
            beyond = true;
            value = 2147483648LL;
        }
    }
    if (i == first || beyond)
        return std::nullopt;
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

// What a record should read as, worked out independently of the reader.
std::optional<Reading> Expected(const uint8_t* record)
{
    const int button = static_cast<int>(record[14]) - '1';
    if (button < 0 || button >= kDigitizerButtons)
        return std::nullopt;
    std::string text(reinterpret_cast<const char*>(record), kDigitizerRecordLength);
    text.resize(std::strlen(text.c_str()));
    size_t i = 0;
    const std::optional<int32_t> x = ReadNumber(text, i);
    if (!x || i >= text.size() || text[i] != ',')
        return std::nullopt;
    ++i;
    const std::optional<int32_t> y = ReadNumber(text, i);
    if (!y)
        return std::nullopt;
    return Reading{button, *x, *y};
}

} // namespace digitizerrecordcheck

std::string CheckDigitizerRecord(const uint8_t* data, size_t size)
{
    // The gathering buffer and each record are heap blocks of exactly 16 bytes, so that a read or
    // write beyond them is the address sanitizer's to report.
    auto buffer = std::make_unique<uint8_t[]>(kDigitizerRecordLength);
    auto& gathered = *reinterpret_cast<digitizerrecordcheck::RecordBytes*>(buffer.get());
    int count = 0;
    std::string pending; // the bytes gathered, as a plain model of the stream sees them
    for (size_t n = 0; n < size; ++n) {
        const uint8_t byte = data[n];
        pending.push_back(static_cast<char>(byte));
        bool modelComplete = false;
        if (pending.size() == kDigitizerRecordLength)
            modelComplete = true;
        else if (byte == '\r')
            pending.clear();
        const bool complete = AddDigitizerRecordByte(gathered, count, byte);
        if (complete != modelComplete)
            return complete ? "a record was completed before its sixteenth byte"
                            : "sixteen bytes without a carriage return before the last did not complete a record";
        if (!complete) {
            if (count != static_cast<int>(pending.size()))
                return "the count of gathered bytes is not the bytes since the last record or carriage return";
            continue;
        }
        if (count != 0)
            return "a completed record left bytes gathered";
        if (std::memcmp(buffer.get(), pending.data(), kDigitizerRecordLength) != 0)
            return "a completed record does not hold the last sixteen bytes";
        pending.clear();

        auto copy = std::make_unique<uint8_t[]>(kDigitizerRecordLength);
        std::memcpy(copy.get(), buffer.get(), kDigitizerRecordLength);
        int button = -99;
        int32_t x = -99, y = -99;
        const bool read =
            ParseDigitizerRecord(*reinterpret_cast<const digitizerrecordcheck::RecordBytes*>(copy.get()), button, x, y);
        const std::optional<digitizerrecordcheck::Reading> want = digitizerrecordcheck::Expected(copy.get());
        if (read != want.has_value())
            return read ? "a record without a valid button and two numbers was read"
                        : "a record with a valid button and two numbers was refused";
        if (!read) {
            if (button != -99 || x != -99 || y != -99)
                return "a refused record changed the reading";
            continue;
        }
        if (button != want->button || x != want->x || y != want->y)
            return "a record was read with another button or position than its bytes give";
        if (std::memcmp(copy.get(), buffer.get(), kDigitizerRecordLength) != 0)
            return "reading a record changed its bytes";
    }
    return {};
}
