// Curve templates kept outside pattern documents, and the two file kinds that hold curves.
//
// The curve library (CCurveLibrary): the internal library file of the user (CurveLibraryPath) or a
// curve-template file "*.CUR" chosen by the user. One layout, little-endian, no header:
//   u32 N, the number of templates;
//   N entries, each the curve's entity record with its type word (CDrawCurve::Save (file, true);
//   a curve taken from inside a piece keeps the piece-member bit), then the category, the name and
//   the description, each a u32 byte length n and n bytes of GB text without a terminator (a text
//   read back ends at its first zero byte).
//
// The curve preview file ("*.cur"), written by the register tool:
//   20 bytes of header, the text "CURVE1.0" and zero bytes;
//   u32 N, the number of records;
//   N curve records without type word (CDrawCurve::Save (file, false)).
//
// Both come from outside: every count and length is bounded by the bytes present, a record that
// is not a curve is refused, and so are bytes after the last record. A damaged file is refused
// whole; nothing of it is kept.
#pragma once

#include "lines/BlockLibrary.h" // LibraryEntryInfo, the bounded file reading

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDrawCurve;
class CDrawObj;

// The full path of the internal curve library file (UTF-8); the program sets it once at start.
extern std::string CurveLibraryPath;

// The preview file's header: "CURVE1.0" followed by zero bytes up to this size.
constexpr size_t kCurvePreviewHeaderSize = 20;

// The bytes of a curve library file of those curves with their entries (entry i describes curve
// i; missing entries are written empty).
std::vector<uint8_t> WriteCurveLibraryFile(const std::vector<CDrawCurve*>& curves,
                                           const std::vector<LibraryEntryInfo>& entries);
// Reads a whole curve library file. False, with nothing in curves and entries and the reason
// (UTF-8) in error, for bytes that are not a whole library file: a count, record or text cut
// short or larger than the bytes left, a record that is not a curve, or bytes after the last
// entry. Empty data is a library of no templates.
bool ReadCurveLibraryFile(const uint8_t* data, size_t size, std::vector<std::unique_ptr<CDrawCurve>>& curves,
                          std::vector<LibraryEntryInfo>& entries, std::string& error);

// Whether the first 20 bytes, read as a zero-terminated text, are "CURVE1.0".
bool IsCurvePreviewHeader(const uint8_t* data, size_t size);
// The bytes of a preview file of those curves.
std::vector<uint8_t> WriteCurvePreviewFile(const std::vector<CDrawCurve*>& curves);
// Reads a whole preview file; false with the reason for one whose header is not "CURVE1.0" or
// whose count, records or length do not agree, nothing kept.
bool ReadCurvePreviewFile(const uint8_t* data, size_t size, std::vector<std::unique_ptr<CDrawCurve>>& curves,
                          std::string& error);
// The bytes of a preview file that holds the records of the complete preview file old, then the
// records of the curves added, with the count of both. False, out empty, when old is not a
// complete preview file (error says why).
bool AppendToCurvePreviewFile(const std::vector<uint8_t>& old, const std::vector<CDrawCurve*>& added,
                              std::vector<uint8_t>& out, std::string& error);

class CCurveLibrary {
public:
    CCurveLibrary() = default;
    CCurveLibrary(const CCurveLibrary&) = delete;
    CCurveLibrary& operator=(const CCurveLibrary&) = delete;
    ~CCurveLibrary();

    // Empty path: the internal library (Mode 0; a missing file is a library of no templates).
    // A path: that curve-template file (Mode 1, FilePath = path). The library is cleared first;
    // a file that cannot be opened answers false without a message, a damaged one with a message
    // naming the file and the reason; either way the library stays empty with Mode -1.
    bool Load(const std::string& path);
    // Writes the templates back to the file they were loaded from, replacing it in one step (a
    // new file renamed over it). False with nothing written in Mode -1 (nothing loaded, or a load
    // that failed); a write that fails is reported with a message and leaves the old file.
    bool Save();
    // Appends a copy of the curve with its entry (at the curve's index: entries without a curve
    // stay after it), without writing. A curve whose name and category
    // (exact bytes) an entry already has is refused with "指定的名称或者类型已经存在！"; so is
    // anything that is not a curve (no message).
    bool AddCurve(const CDrawObj* curve, const std::string& name, const std::string& category,
                  const std::string& description);
    // In Mode 0 only: removes the first template of that category and name and writes the file.
    // False when none matches, and when the write failed (reported; the template is gone from
    // memory but not from the file, so the caller reads the library again).
    bool DeleteCurve(const std::string& category, const std::string& name);
    // Deletes every curve and every entry; Mode -1.
    void Clear();
    // A copy of entry i (empty outside the list).
    LibraryEntryInfo GetEntry(int i) const;
    // Appends an entry and answers its index.
    int AddEntry(const LibraryEntryInfo& entry);

    std::string FilePath;
    std::vector<CDrawCurve*> Curves; // owned
    std::vector<LibraryEntryInfo> Entries;
    int Mode = -1; // -1 nothing loaded, 0 the internal library, 1 the file FilePath
};
