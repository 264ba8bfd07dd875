#include "factory/RecordFileReader.h"

#include "File.h"
#include "factory/EntityFactory.h"

std::string RecordFileEntryName(const RecordFileWording& wording, uint32_t i)
{
    return "第" + std::to_string(i + 1) + wording.measure + wording.noun;
}

bool ReadRecordFile(const uint8_t* data, size_t size, uint64_t skip, uint64_t minEntrySize,
                    const RecordFileWording& wording, const ReadRecordEntry& readEntry, std::string& error)
{
    error.clear();
    if (size == 0)
        return true;
    if (data == nullptr) {
        error = "没有数据";
        return false;
    }
    CMemFile file(data, size);
    try {
        if (skip != 0)
            file.Seek(static_cast<int64_t>(skip), CFile::begin);
        const uint32_t count = file.ReadU32();
        // A count the rest cannot hold is refused before anything is read for it.
        file.CheckCount(count, minEntrySize);
        for (uint32_t i = 0; i < count; ++i)
            if (!readEntry(file, i, error))
                return false;
        if (file.BytesLeft() != 0) {
            error = std::string("最后一") + wording.measure + wording.noun + "之后还有多余的数据";
            return false;
        }
    } catch (const CFileException&) {
        error = "文件不完整或数目超出文件的长度";
        return false;
    }
    return true;
}

std::unique_ptr<CDrawObj> ReadTypedRecord(CFile& file, uint32_t i, uint32_t classBit, const RecordFileWording& wording,
                                          std::string& error)
{
    const uint64_t start = file.GetPosition();
    const uint32_t word = file.ReadU32();
    if (!TypeWordNamesClass(word, classBit)) {
        error = RecordFileEntryName(wording, i) + "不是" + wording.noun + "的记录";
        return nullptr;
    }
    file.Seek(static_cast<int64_t>(start), CFile::begin);
    std::unique_ptr<CDrawObj> obj(CreateObjectFromStream(&file));
    if (!obj)
        error = RecordFileEntryName(wording, i) + "的记录已损坏";
    return obj;
}
