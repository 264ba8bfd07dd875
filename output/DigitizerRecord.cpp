#include "DigitizerRecord.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// The leading decimal number of text as "%d" reads it (blanks, a sign, digits), within the range of
// a 32-bit integer; null when there is none.
const char* ReadInt32(const char* text, int32_t& value)
{
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
        return nullptr;
    value = static_cast<int32_t>(v);
    return end;
}

} // namespace

bool AddDigitizerRecordByte(uint8_t (&buffer)[kDigitizerRecordLength], int& count, uint8_t byte)
{
    if (count < 0 || count >= kDigitizerRecordLength)
        count = 0;
    buffer[count++] = byte;
    if (count < kDigitizerRecordLength) {
        // A carriage return before the sixteenth byte: the bytes so far are dropped.
        if (byte == '\r')
            count = 0;
        return false;
    }
    count = 0;
    return true;
}

bool ParseDigitizerRecord(const uint8_t (&record)[kDigitizerRecordLength], int& button, int32_t& x, int32_t& y)
{
    const int b = static_cast<int>(record[14]) - '1';
    if (b < 0 || b >= kDigitizerButtons)
        return false;
    // The record's text, terminated, read as "%d,%d".
    char text[kDigitizerRecordLength + 1];
    std::memcpy(text, record, kDigitizerRecordLength);
    text[kDigitizerRecordLength] = '\0';
    int32_t first, second;
    const char* p = ReadInt32(text, first);
    if (!p || *p != ',' || !ReadInt32(p + 1, second))
        return false;
    button = b;
    x = first;
    y = second;
    return true;
}
