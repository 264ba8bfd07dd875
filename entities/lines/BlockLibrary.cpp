#include "lines/BlockLibrary.h"

#include "AtomicFile.h"
#include "File.h"
#include "MessageBox.h"
#include "base/DrawObj.h"
#include "factory/EntityFactory.h"
#include "factory/RecordFileReader.h"
#include "lines/DrawBlock.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

std::string BlockLibraryPath;

std::vector<uint8_t> WriteBlockFile(const std::vector<CDrawBlock*>& blocks)
{
    CMemFile file;
    uint32_t count = 0;
    for (const CDrawBlock* block : blocks)
        if (block)
            ++count;
    file.WriteU32(count);
    for (CDrawBlock* block : blocks)
        if (block)
            block->Save(&file, true);
    return file.Detach();
}

bool ReadBlockFile(const uint8_t* data, size_t size, std::vector<std::unique_ptr<CDrawBlock>>& blocks,
                   std::string& error)
{
    blocks.clear();
    static constexpr RecordFileWording kWording{"个", "块"};
    std::vector<std::unique_ptr<CDrawBlock>> read;
    // Every record of a block file is a block; the piece-member bit may come with it. Each takes
    // at least a type word and a base part.
    const bool whole = ReadRecordFile(
        data, size, 0, kMinEntityRecordSize, kWording,
        [&](CFile& file, uint32_t i, std::string& why) {
            std::unique_ptr<CDrawBlock> block = ReadTypedRecordAs<CDrawBlock>(file, i, DOT_BLOCK, kWording, why);
            if (!block)
                return false;
            read.push_back(std::move(block));
            return true;
        },
        error);
    if (!whole)
        return false;
    blocks = std::move(read);
    return true;
}

CBlockLibrary::~CBlockLibrary() { Clear(); }

bool CBlockLibrary::ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
                                  bool& missing)
{
    missing = false;
    bytes.clear();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
        missing = true;
        error = "文件不存在";
        return false;
    }
    try {
        CFile file(path, CFile::modeRead);
        const uint64_t length = file.GetLength();
        if (length > kMaxFileSize) {
            error = "文件过大";
            return false;
        }
        bytes.resize(static_cast<size_t>(length));
        file.ReadExact(bytes.data(), bytes.size());
        if (file.BytesLeft() != 0) {
            error = "文件在读取时被改变";
            return false;
        }
    } catch (const CFileException& e) {
        bytes.clear();
        error = e.what();
        return false;
    }
    return true;
}

bool CBlockLibrary::LoadInternal(bool report)
{
    Clear();
    InternalComplete = false;
    std::vector<uint8_t> bytes;
    std::string error;
    bool missing = false;
    std::vector<std::unique_ptr<CDrawBlock>> blocks;
    if (ReadWholeFile(BlockLibraryPath, bytes, error, missing) && ReadBlockFile(bytes.data(), bytes.size(), blocks, error)) {
        for (std::unique_ptr<CDrawBlock>& block : blocks)
            InternalBlocks.push_back(block.release());
    } else if (!missing) {
        Source = -1;
        if (report)
            ShowMessageBox("块库文件无法读取，块库中的块不可用，也不会写入该文件：\n" + BlockLibraryPath + "\n" + error,
                           MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    InternalComplete = true;
    Source = 0;
    return true;
}

bool CBlockLibrary::SaveInternal()
{
    if (!InternalComplete)
        return false;
    const std::vector<uint8_t> bytes = WriteBlockFile(InternalBlocks);
    try {
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::path(BlockLibraryPath).parent_path();
        if (!folder.empty())
            std::filesystem::create_directories(folder, ec);
        WriteFileAtomically(BlockLibraryPath, bytes);
    } catch (const CFileException& e) {
        ShowMessageBox("无法保存块库文件：\n" + BlockLibraryPath + "\n" + e.what(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

bool CBlockLibrary::LoadFile(const std::string& path)
{
    Clear();
    std::vector<uint8_t> bytes;
    std::string error;
    bool missing = false;
    std::vector<std::unique_ptr<CDrawBlock>> blocks;
    if (!ReadWholeFile(path, bytes, error, missing) || !ReadBlockFile(bytes.data(), bytes.size(), blocks, error)) {
        Source = -1;
        ShowMessageBox("打开指定文件时发生错误！\n" + path + "\n" + error, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    for (std::unique_ptr<CDrawBlock>& block : blocks)
        FileBlocks.push_back(block.release());
    Source = 1;
    return true;
}

bool CBlockLibrary::AddBlock(const CDrawBlock* block)
{
    if (block == nullptr || !InternalComplete)
        return false;
    std::unique_ptr<CDrawObj> copy(CloneObject(block));
    auto* copied = dynamic_cast<CDrawBlock*>(copy.get());
    if (copied == nullptr)
        return false;
    // The file reader bounds the nesting of records: a block it would refuse is never written,
    // or the next load would refuse the whole library.
    {
        const std::vector<uint8_t> bytes = WriteBlockFile({copied});
        std::vector<std::unique_ptr<CDrawBlock>> back;
        std::string error;
        if (!ReadBlockFile(bytes.data(), bytes.size(), back, error)) {
            ShowMessageBox("块的嵌套层数超过块库文件所能读取的" + std::to_string(CFile::kMaxNestingDepth) +
                               "层，不能存入块库！",
                           MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    for (const CDrawBlock* kept : InternalBlocks)
        if (kept->m_strName == copied->m_strName && kept->m_strCategory == copied->m_strCategory) {
            ShowMessageBox("指定的名称已经存在！", MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    InternalBlocks.push_back(copied);
    copy.release();
    return true;
}

bool CBlockLibrary::DeleteBlock(const std::string& category, const std::string& name)
{
    if (Source != 0 || InternalBlocks.empty())
        return false;
    for (size_t i = 0; i < InternalBlocks.size(); ++i) {
        CDrawBlock* block = InternalBlocks[i];
        if (block->m_strCategory == category && block->m_strName == name) {
            InternalBlocks.erase(InternalBlocks.begin() + static_cast<std::ptrdiff_t>(i));
            // A file that cannot be written keeps the block: the list stays what the file holds.
            if (!SaveInternal()) {
                InternalBlocks.insert(InternalBlocks.begin() + static_cast<std::ptrdiff_t>(i), block);
                return false;
            }
            delete block;
            return true;
        }
    }
    return false;
}

void CBlockLibrary::GetBlockInfo(std::vector<LibraryEntryInfo>& list) const
{
    list.clear();
    if (Source != 0 && Source != 1)
        return;
    for (const CDrawBlock* block : ShownBlocks())
        list.push_back({block->m_strCategory, block->m_strName, block->m_strDescription});
}

void CBlockLibrary::Clear()
{
    const bool any = !FileBlocks.empty() || !InternalBlocks.empty();
    for (CDrawBlock* block : FileBlocks)
        delete block;
    FileBlocks.clear();
    for (CDrawBlock* block : InternalBlocks)
        delete block;
    InternalBlocks.clear();
    // Emptied, the internal list is no longer known to be the file's content.
    InternalComplete = false;
    if (any)
        Source = -1;
}
