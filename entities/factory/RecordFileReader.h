// Reading files of typed entity records: a u32 count, then that many entries, each beginning
// with an entity record, and nothing after the last (the block library file, the curve library
// file and the curve preview file).
//
// Such files come from outside. The count is bounded by the bytes left before any entry is read,
// every entry's record must be of the file's one class, and bytes after the last entry are
// refused; a refused file answers the reason in the user's words (UTF-8), naming the entry.
#pragma once

#include "base/DrawObj.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CFile;

// How a file's error texts name its entries: the measure word and the noun ("个" "块" gives
// "第3个块", "不是块的记录" and "最后一个块之后还有多余的数据").
struct RecordFileWording {
    const char* measure;
    const char* noun;
};

// How the error texts name entry i (from 0): "第3个块".
std::string RecordFileEntryName(const RecordFileWording& wording, uint32_t i);

// Reads one entry at the file's position; i counts from 0. False with error set refuses the file;
// a CFileException (cut short, a count beyond the bytes left) refuses it as incomplete.
using ReadRecordEntry = std::function<bool(CFile& file, uint32_t i, std::string& error)>;

// Reads a whole file of entries from data: after skip bytes (a header that the caller has
// checked) the count, bounded by the bytes left at minEntrySize bytes an entry, then each entry
// by readEntry, then no byte may be left. Empty data is a file of no entries; true then without
// calling readEntry. False with the reason in error otherwise: "没有数据" for null data,
// "文件不完整或数目超出文件的长度" for a file cut short or a count too large, what readEntry
// answered, or the trailing bytes after the last entry.
bool ReadRecordFile(const uint8_t* data, size_t size, uint64_t skip, uint64_t minEntrySize,
                    const RecordFileWording& wording, const ReadRecordEntry& readEntry, std::string& error);

// Reads entry i's framed record, which must be of the class that classBit names (the
// piece-member bit may come with it). Null with error set for a record of another class
// ("第N个块不是块的记录") or one that does not read ("第N个块的记录已损坏").
std::unique_ptr<CDrawObj> ReadTypedRecord(CFile& file, uint32_t i, uint32_t classBit, const RecordFileWording& wording,
                                          std::string& error);

// ReadTypedRecord as the class T that classBit names.
template <class T>
std::unique_ptr<T> ReadTypedRecordAs(CFile& file, uint32_t i, uint32_t classBit, const RecordFileWording& wording,
                                     std::string& error)
{
    std::unique_ptr<CDrawObj> obj = ReadTypedRecord(file, i, classBit, wording, error);
    if (!obj)
        return nullptr;
    auto* typed = dynamic_cast<T*>(obj.get());
    if (typed == nullptr) {
        error = RecordFileEntryName(wording, i) + "的记录已损坏";
        return nullptr;
    }
    obj.release();
    return std::unique_ptr<T>(typed);
}
