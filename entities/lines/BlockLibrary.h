// Block files and the block library (CBlockLibrary).
//
// Blocks are kept outside pattern documents in block files: the internal block library of the
// program (one file, BlockLibraryPath) and external block files ("*.BLK") that the user chooses.
// Both have one layout, little-endian, without header, trailer or checksum:
//   u32 N, the number of blocks;
//   N block records, in list order, each the record that CDrawBlock::Save (file, true) writes:
//     its type word (DOT_BLOCK; a block saved from inside a pattern piece keeps the piece-member
//     bit DOT_PIECE as well), the base part, then the block part (the child count, description,
//     category and name, base point and the children's records; a child may be a block itself).
//
// A block file comes from outside: every count, length and nesting is bounded by the bytes
// present, a record that is not a block is refused, and so are bytes after the last block. A
// damaged file is refused whole: the library then holds nothing of it, tells the user why, and
// never writes the internal file until it has read it completely again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDrawBlock;

// One block (or one curve template) as the library dialogs list it. Texts are GB bytes, as the
// blocks keep them.
struct LibraryEntryInfo {
    std::string m_strCategory;
    std::string m_strName;
    std::string m_strDescription;
    bool operator==(const LibraryEntryInfo&) const = default;
};

// The full path of the internal block library file (UTF-8); the program sets it once at start.
extern std::string BlockLibraryPath;

// The bytes of a block file holding the blocks, in order (null entries are left out).
std::vector<uint8_t> WriteBlockFile(const std::vector<CDrawBlock*>& blocks);

// Reads a whole block file. False, with blocks empty and the reason (UTF-8) in error, for bytes
// that are not a whole block file: a count or record cut short or larger than the bytes left, a
// record that is not a block, nesting deeper than the file reader takes, or bytes after the last
// block. Empty data is a file of no blocks.
bool ReadBlockFile(const uint8_t* data, size_t size, std::vector<std::unique_ptr<CDrawBlock>>& blocks,
                   std::string& error);

class CBlockLibrary {
public:
    // Files larger than this are refused before they are read.
    static constexpr uint64_t kMaxFileSize = 256ull << 20;

    CBlockLibrary() = default;
    CBlockLibrary(const CBlockLibrary&) = delete;
    CBlockLibrary& operator=(const CBlockLibrary&) = delete;
    virtual ~CBlockLibrary();

    // Replaces the content by the blocks of the internal library file: Source 0 and true. A
    // missing file is a library of no blocks. A file that cannot be read or is damaged gives an
    // empty library, Source -1, a message naming the file and the reason (unless report is false:
    // a caller that already told the user), and false.
    bool LoadInternal(bool report = true);
    // Writes InternalBlocks as the whole internal library file, replacing the old one in one step
    // (a new file renamed over it). Only after LoadInternal has read the file completely (or
    // found none): otherwise false and nothing is written, so that a list read in part never
    // replaces the file. A write that fails is reported with a message, leaves the old file and
    // answers false.
    bool SaveInternal();
    // Replaces the content by the blocks of an external block file: Source 1 and true; a file that
    // cannot be opened or read, or is damaged, gives "打开指定文件时发生错误！" (with the reason), an
    // empty library, Source -1 and false.
    bool LoadFile(const std::string& path);
    // Appends a copy of the block (children copied too) to InternalBlocks, without writing the
    // file. A block whose name and category (exact bytes) an internal block already has is refused
    // with "指定的名称已经存在！"; a block nested deeper than the file reader takes is refused with
    // a message saying so; any block is refused while the internal list is not the file's
    // complete content (false, no message: its load reported it). Refused, the list is unchanged.
    bool AddBlock(const CDrawBlock* block);
    // With the internal library shown: removes the first internal block of that category and
    // name (exact bytes) and writes the file. False, and nothing changes, otherwise; also when
    // the file cannot be written (the block stays in the list, as in the file).
    bool DeleteBlock(const std::string& category, const std::string& name);
    // One entry per block of the current source, in list order; empty for none.
    void GetBlockInfo(std::vector<LibraryEntryInfo>& list) const;
    // Deletes every block of both lists; when one was deleted, Source becomes -1. The internal
    // list may not be written afterwards until LoadInternal reads the file again.
    void Clear();

    // The blocks shown: those of the internal library (Source 0) or of the external file (1).
    const std::vector<CDrawBlock*>& ShownBlocks() const { return Source == 1 ? FileBlocks : InternalBlocks; }

    std::vector<CDrawBlock*> InternalBlocks; // owned
    std::vector<CDrawBlock*> FileBlocks;     // owned
    int Source = -1;                         // -1 none, 0 the internal library, 1 an external file
    // The internal list is the whole content of the internal file as last read or written, so it
    // may be written back.
    bool InternalComplete = false;

    // The bytes of a file (no more than kMaxFileSize); false with the reason when it cannot be
    // read. A missing file answers false with missing set. The curve library reads its files so
    // as well.
    static bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
                              bool& missing);
};
