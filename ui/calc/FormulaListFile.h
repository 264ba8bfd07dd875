// CFormulaListFile: the calculator's list of kept formulas ("Fomula.fla"). Little-endian, no
// header: the count, then each formula as a counted string of GB bytes without a terminating
// zero, in list order.
//   count:  uint16; 0xFFFF is followed by the count as uint32.
//   string: a length L, then L bytes. L < 255 is one byte; 255 <= L < 0xFFFE is the byte 0xFF
//           and L as uint16; larger is the byte 0xFF, the uint16 0xFFFF and L as uint32.
//
// The file is outside input: every count and length is checked against the bytes left before
// anything is kept, and a damaged file (short, a length form that the writer never makes, bytes
// after the last formula) is refused with its reason and gives no list at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CFormulaListFile {
public:
    // The file's name; it lives in the user's settings directory.
    static constexpr const char* kFileName = "Fomula.fla";
    // Files larger than this are refused before they are read.
    static constexpr size_t kMaxFileSize = 16u << 20;

    enum LoadResult {
        loaded,  // the list was read
        missing, // there is no file, or it cannot be opened: an empty list
        damaged, // the file is damaged or unreadable: an empty list, the reason in the error text
    };

    // The bytes of the list.
    static std::vector<uint8_t> Encode(const std::vector<std::string>& formulas);
    // Reads a whole list; false with the reason (UTF-8) for a damaged one, formulas then empty.
    static bool Decode(const uint8_t* data, size_t size, std::vector<std::string>& formulas, std::string& error);

    // One counted array of strings (the count, then each string) appended to out; other files of
    // the same archive form (the grading program's formula library) put several in a row.
    static void AppendStrings(std::vector<uint8_t>& out, const std::vector<std::string>& strings);
    // Reads one counted array from data at *pos (moved past it); false with the reason (UTF-8)
    // when a count or a length runs past the bytes or takes a form the writer never makes,
    // strings then empty.
    static bool ReadStrings(const uint8_t* data, size_t size, size_t* pos, std::vector<std::string>& strings,
                            std::string& error);

    // Reads the file at path into formulas (emptied first).
    static LoadResult Load(const std::string& path, std::vector<std::string>& formulas, std::string& error);
    // Replaces the file at path with the list in one step; false with the reason (UTF-8) when it
    // cannot be written, the old file then left as it was.
    static bool Save(const std::string& path, const std::vector<std::string>& formulas, std::string& error);
};
