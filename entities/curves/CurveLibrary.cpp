#include "curves/CurveLibrary.h"

#include "AtomicFile.h"
#include "File.h"
#include "MessageBox.h"
#include "base/DrawObj.h"
#include "curves/DrawCurve.h"
#include "factory/EntityFactory.h"
#include "factory/RecordFileReader.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

std::string CurveLibraryPath;

namespace {

constexpr char kPreviewHeaderText[] = "CURVE1.0";
// A curve record without its type word takes at least the base part.
constexpr uint64_t kMinBareRecordSize = kMinEntityRecordSize - 4;

void WriteText(CFile& file, const std::string& text)
{
    file.WriteU32(static_cast<uint32_t>(text.size()));
    if (!text.empty())
        file.Write(text.data(), static_cast<unsigned>(text.size()));
}

// A stored text: its length, bounded by the bytes left, and its bytes up to the first zero.
std::string ReadText(CFile& file)
{
    const uint32_t n = file.ReadU32();
    file.CheckCount(n, 1);
    std::string text(n, '\0');
    if (n)
        file.ReadExact(text.data(), n);
    const size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    return text;
}

void WritePreviewHeader(CFile& file, uint32_t count)
{
    uint8_t header[kCurvePreviewHeaderSize] = {};
    std::memcpy(header, kPreviewHeaderText, sizeof kPreviewHeaderText - 1);
    file.Write(header, sizeof header);
    file.WriteU32(count);
}

constexpr RecordFileWording kCurveWording{"条", "曲线"};

// Reads the preview records after the header: false with the reason for a file that is not one.
bool ReadPreviewRecords(const uint8_t* data, size_t size, std::vector<std::unique_ptr<CDrawCurve>>& curves,
                        std::string& error)
{
    curves.clear();
    error.clear();
    if (!IsCurvePreviewHeader(data, size)) {
        error = "不是曲线预显文件";
        return false;
    }
    std::vector<std::unique_ptr<CDrawCurve>> read;
    const bool whole = ReadRecordFile(
        data, size, kCurvePreviewHeaderSize, kMinBareRecordSize, kCurveWording,
        [&](CFile& file, uint32_t, std::string&) {
            read.push_back(std::make_unique<CDrawCurve>(&file));
            return true;
        },
        error);
    if (!whole)
        return false;
    curves = std::move(read);
    return true;
}

} // namespace

std::vector<uint8_t> WriteCurveLibraryFile(const std::vector<CDrawCurve*>& curves,
                                           const std::vector<LibraryEntryInfo>& entries)
{
    CMemFile file;
    file.WriteU32(static_cast<uint32_t>(curves.size()));
    for (size_t i = 0; i < curves.size(); ++i) {
        curves[i]->Save(&file, true);
        const LibraryEntryInfo entry = i < entries.size() ? entries[i] : LibraryEntryInfo{};
        WriteText(file, entry.m_strCategory);
        WriteText(file, entry.m_strName);
        WriteText(file, entry.m_strDescription);
    }
    return file.Detach();
}

bool ReadCurveLibraryFile(const uint8_t* data, size_t size, std::vector<std::unique_ptr<CDrawCurve>>& curves,
                          std::vector<LibraryEntryInfo>& entries, std::string& error)
{
    curves.clear();
    entries.clear();
    std::vector<std::unique_ptr<CDrawCurve>> readCurves;
    std::vector<LibraryEntryInfo> readEntries;
    // Each entry takes a framed record and three text lengths at least.
    const bool whole = ReadRecordFile(
        data, size, 0, kMinEntityRecordSize + 12, kCurveWording,
        [&](CFile& file, uint32_t i, std::string& why) {
            std::unique_ptr<CDrawCurve> curve = ReadTypedRecordAs<CDrawCurve>(file, i, DOT_CURVE, kCurveWording, why);
            if (!curve)
                return false;
            readCurves.push_back(std::move(curve));
            LibraryEntryInfo entry;
            entry.m_strCategory = ReadText(file);
            entry.m_strName = ReadText(file);
            entry.m_strDescription = ReadText(file);
            readEntries.push_back(std::move(entry));
            return true;
        },
        error);
    if (!whole)
        return false;
    curves = std::move(readCurves);
    entries = std::move(readEntries);
    return true;
}

bool IsCurvePreviewHeader(const uint8_t* data, size_t size)
{
    if (data == nullptr || size < kCurvePreviewHeaderSize)
        return false;
    const char* text = reinterpret_cast<const char*>(data);
    const size_t length = strnlen(text, kCurvePreviewHeaderSize);
    return std::string(text, length) == kPreviewHeaderText;
}

std::vector<uint8_t> WriteCurvePreviewFile(const std::vector<CDrawCurve*>& curves)
{
    CMemFile file;
    WritePreviewHeader(file, static_cast<uint32_t>(curves.size()));
    for (CDrawCurve* curve : curves)
        curve->Save(&file, false);
    return file.Detach();
}

bool ReadCurvePreviewFile(const uint8_t* data, size_t size, std::vector<std::unique_ptr<CDrawCurve>>& curves,
                          std::string& error)
{
    return ReadPreviewRecords(data, size, curves, error);
}

bool AppendToCurvePreviewFile(const std::vector<uint8_t>& old, const std::vector<CDrawCurve*>& added,
                              std::vector<uint8_t>& out, std::string& error)
{
    out.clear();
    std::vector<std::unique_ptr<CDrawCurve>> kept;
    if (!ReadPreviewRecords(old.data(), old.size(), kept, error))
        return false;
    const uint64_t total = kept.size() + added.size();
    if (total > UINT32_MAX) {
        error = "曲线数目过多";
        return false;
    }
    // The old records stay as they are stored; only the count before them changes.
    CMemFile file;
    WritePreviewHeader(file, static_cast<uint32_t>(total));
    const size_t recordsStart = kCurvePreviewHeaderSize + 4;
    file.Write(old.data() + recordsStart, static_cast<unsigned>(old.size() - recordsStart));
    for (CDrawCurve* curve : added)
        curve->Save(&file, false);
    out = file.Detach();
    return true;
}

// ---- CCurveLibrary ----

CCurveLibrary::~CCurveLibrary() { Clear(); }

bool CCurveLibrary::Load(const std::string& path)
{
    Clear();
    const bool internal = path.empty();
    const std::string& file = internal ? CurveLibraryPath : path;
    std::vector<uint8_t> bytes;
    std::string error;
    bool missing = false;
    if (!CBlockLibrary::ReadWholeFile(file, bytes, error, missing)) {
        if (internal && missing) {
            Mode = 0;
            return true;
        }
        return false;
    }
    std::vector<std::unique_ptr<CDrawCurve>> curves;
    std::vector<LibraryEntryInfo> entries;
    if (!ReadCurveLibraryFile(bytes.data(), bytes.size(), curves, entries, error)) {
        ShowMessageBox("曲线板文件无法读取，其中的曲线不可用：\n" + file + "\n" + error, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    for (std::unique_ptr<CDrawCurve>& curve : curves)
        Curves.push_back(curve.release());
    Entries = std::move(entries);
    if (internal)
        Mode = 0;
    else {
        FilePath = path;
        Mode = 1;
    }
    return true;
}

bool CCurveLibrary::Save()
{
    if (Mode != 0 && Mode != 1)
        return false;
    const std::string& path = Mode == 0 ? CurveLibraryPath : FilePath;
    const std::vector<uint8_t> bytes = WriteCurveLibraryFile(Curves, Entries);
    try {
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        if (!folder.empty())
            std::filesystem::create_directories(folder, ec);
        WriteFileAtomically(path, bytes);
    } catch (const CFileException& e) {
        ShowMessageBox("无法保存曲线板文件：\n" + path + "\n" + e.what(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

bool CCurveLibrary::AddCurve(const CDrawObj* curve, const std::string& name, const std::string& category,
                             const std::string& description)
{
    if (curve == nullptr)
        return false;
    std::unique_ptr<CDrawObj> copy(CloneObject(curve));
    auto* copied = dynamic_cast<CDrawCurve*>(copy.get());
    if (copied == nullptr || !TypeWordNamesClass(copied->m_dwType, DOT_CURVE))
        return false;
    for (const LibraryEntryInfo& entry : Entries)
        if (entry.m_strName == name && entry.m_strCategory == category) {
            ShowMessageBox("指定的名称或者类型已经存在！", MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    // Entry i describes curve i: curves without an entry get empty ones, and entries added
    // without a curve stay after the new pair.
    const size_t at = Curves.size();
    if (Entries.size() < at)
        Entries.resize(at);
    Entries.insert(Entries.begin() + static_cast<std::ptrdiff_t>(at), LibraryEntryInfo{category, name, description});
    Curves.push_back(copied);
    copy.release();
    return true;
}

bool CCurveLibrary::DeleteCurve(const std::string& category, const std::string& name)
{
    if (Mode != 0)
        return false;
    for (size_t i = 0; i < Entries.size() && i < Curves.size(); ++i) {
        if (Entries[i].m_strCategory == category && Entries[i].m_strName == name) {
            Entries.erase(Entries.begin() + static_cast<std::ptrdiff_t>(i));
            delete Curves[i];
            Curves.erase(Curves.begin() + static_cast<std::ptrdiff_t>(i));
            // A write that failed was reported; the file still holds the template.
            return Save();
        }
    }
    return false;
}

void CCurveLibrary::Clear()
{
    for (CDrawCurve* curve : Curves)
        delete curve;
    Curves.clear();
    Entries.clear();
    Mode = -1;
}

LibraryEntryInfo CCurveLibrary::GetEntry(int i) const
{
    if (i < 0 || static_cast<size_t>(i) >= Entries.size())
        return {};
    return Entries[static_cast<size_t>(i)];
}

int CCurveLibrary::AddEntry(const LibraryEntryInfo& entry)
{
    Entries.push_back(entry);
    return static_cast<int>(Entries.size()) - 1;
}
