#include "file/GradeRuleFiles.h"

#include "AtomicFile.h"
#include "File.h"
#include "FormulaListFile.h"
#include "cutpieces/DrawCutPiece.h"

#include <cmath>
#include <cstring>
#include <sys/stat.h>

using namespace gradefile;

namespace {

void RuleHeader(CFile& file, const char* text)
{
    char header[kRuleHeaderSize] = {};
    std::memcpy(header, text, std::strlen(text));
    file.Write(header, sizeof header);
}

void RuleFormulaField(CFile& file, const std::string& text)
{
    char field[kFormulaField] = {};
    std::memcpy(field, text.data(), std::min(text.size(), kFormulaField - 1));
    file.Write(field, sizeof field);
}

// The header field's text (up to its first zero) is the rule's.
bool RuleHeaderIs(const uint8_t* data, size_t size, const char* text)
{
    if (size < kRuleHeaderSize)
        return false;
    const size_t len = strnlen(reinterpret_cast<const char*>(data), kRuleHeaderSize);
    return std::string(reinterpret_cast<const char*>(data), len) == text;
}

// The count that opens a counted array at pos, in the formula list form (uint16; 0xFFFF is
// followed by the count as uint32), and the bytes left after it; false when the bytes end first.
bool PeekArrayCount(const uint8_t* data, size_t size, size_t pos, uint64_t& count, size_t& left)
{
    if (pos > size || size - pos < 2)
        return false;
    count = static_cast<uint64_t>(data[pos]) | (static_cast<uint64_t>(data[pos + 1]) << 8);
    pos += 2;
    if (count == 0xFFFF) {
        if (size - pos < 4)
            return false;
        count = 0;
        for (size_t i = 0; i < 4; ++i)
            count |= static_cast<uint64_t>(data[pos + i]) << (8 * i);
        pos += 4;
    }
    left = size - pos;
    return true;
}

double RuleRadians(float degrees)
{
    return static_cast<double>(degrees) * 3.14159265358979323846 / 180.0;
}

} // namespace

// ---- Formula library ----

std::vector<uint8_t> EncodeFormulaLibrary(const GradeFormulaLibrary& library)
{
    std::vector<uint8_t> out;
    CFormulaListFile::AppendStrings(out, library.formulas);
    CFormulaListFile::AppendStrings(out, library.names);
    CFormulaListFile::AppendStrings(out, library.axes);
    return out;
}

bool DecodeFormulaLibrary(const uint8_t* data, size_t size, GradeFormulaLibrary& library, std::string& error)
{
    library = GradeFormulaLibrary{};
    GradeFormulaLibrary read;
    std::vector<std::string>* const arrays[] = {&read.formulas, &read.names, &read.axes};
    constexpr uint64_t kArrays = 3;
    size_t pos = 0;
    uint64_t rules = 0;
    for (uint64_t a = 0; a < kArrays; ++a) {
        // Every rule takes at least its one length byte in each array still to come, and each
        // later array its two count bytes: a count the bytes cannot back is refused before any
        // list grows for it. A count cut short is the array reader's to tell.
        uint64_t count = 0;
        size_t left = 0;
        if (PeekArrayCount(data, size, pos, count, left)) {
            if (a == 0)
                rules = count;
            else if (count != rules) {
                error = "规则库的公式、名称和方向数目不一致";
                return false;
            }
            // Far more rules than anyone names one by one in 点推码: a library past it is damaged,
            // and the lists never grow with a count only the file's length bounds.
            if (count > kMaxLibraryRules) {
                error = "规则库的规则多于 " + std::to_string(kMaxLibraryRules) + " 条";
                return false;
            }
            const uint64_t arraysLeft = kArrays - a; // the count is at most 2^32 - 1: no overflow
            if (count * arraysLeft + 2 * (arraysLeft - 1) > left) {
                error = "规则数目超出文件长度";
                return false;
            }
        }
        if (!CFormulaListFile::ReadStrings(data, size, &pos, *arrays[a], error))
            return false;
    }
    if (pos != size) {
        error = "规则库后面还有多余的数据";
        return false;
    }
    library = std::move(read);
    return true;
}

// ---- Point rule ----

std::vector<uint8_t> EncodePointRule(const PointRuleData& rule)
{
    CMemFile file;
    RuleHeader(file, kPointRuleHead);
    file.WriteI32(static_cast<int32_t>(rule.pairs.size()));
    for (const FloatPoint& p : rule.pairs) {
        file.WriteF32(p.x);
        file.WriteF32(p.y);
    }
    RuleFormulaField(file, rule.dx);
    RuleFormulaField(file, rule.dy);
    return file.Detach();
}

std::string ReadFormulaField(const uint8_t* field)
{
    const char* text = reinterpret_cast<const char*>(field);
    return std::string(text, strnlen(text, kFormulaField - 1));
}

RuleFileFault DecodePointRule(const uint8_t* data, size_t size, PointRuleData& rule, std::string& error)
{
    rule = PointRuleData{};
    if (!RuleHeaderIs(data, size, kPointRuleHead)) {
        error = "不是点放码规则文件";
        return RuleFileFault::notRuleFile;
    }
    size_t pos = kRuleHeaderSize;
    if (size - pos < 4) {
        error = "文件太短，没有尺码数目";
        return RuleFileFault::damaged;
    }
    int32_t n = 0;
    std::memcpy(&n, data + pos, 4);
    pos += 4;
    // The pairs and the two formula fields must all be there.
    if (n < 0 || static_cast<uint64_t>(n) * 8 + 2 * kFormulaField > size - pos) {
        error = "尺码数目 " + std::to_string(n) + " 超出文件长度";
        return RuleFileFault::damaged;
    }
    PointRuleData read;
    read.pairs.resize(static_cast<size_t>(n));
    for (FloatPoint& p : read.pairs) {
        std::memcpy(&p.x, data + pos, 4);
        std::memcpy(&p.y, data + pos + 4, 4);
        pos += 8;
        // An amount is millimetres: one that is no finite number would carry the point away.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            error = "放码量不是有限的数";
            return RuleFileFault::damaged;
        }
    }
    read.dx = ReadFormulaField(data + pos);
    read.dy = ReadFormulaField(data + pos + kFormulaField);
    rule = std::move(read);
    return RuleFileFault::none;
}

// ---- Whole-piece rule ----

FloatPoint RulePairToXY(const GradePointRecord& record, FloatPoint pair)
{
    if (!record.angleMode)
        return pair;
    const double a = RuleRadians(record.angle), c = std::cos(a), s = std::sin(a);
    return {static_cast<float>(pair.x * c - pair.y * s), static_cast<float>(pair.y * c + pair.x * s)};
}

FloatPoint XYToRulePair(const GradePointRecord& record, FloatPoint d)
{
    if (!record.angleMode)
        return d;
    const double a = RuleRadians(record.angle), c = std::cos(a), s = std::sin(a);
    return {static_cast<float>(d.x * c + d.y * s), static_cast<float>(d.y * c - d.x * s)};
}

std::vector<uint8_t> EncodePieceRule(const PieceRuleSource& source)
{
    CMemFile file;
    RuleHeader(file, kPieceRuleHead);
    file.WriteU32(source.piece ? 1 : 0);
    if (source.piece) {
        file.WriteU32(static_cast<uint32_t>(source.thumbnail.size()));
        if (!source.thumbnail.empty())
            file.Write(source.thumbnail.data(), static_cast<unsigned>(source.thumbnail.size()));
        file.Write(source.piece->m_info.bytes.data(), CutPieceInfo::kSize);
        source.piece->Save(&file, false);
    }
    file.WriteI32(source.sizeCount);
    file.WriteI32(source.baseIndex);
    const uint64_t kAt = file.GetPosition();
    file.WriteI32(0);
    int32_t written = 0;
    for (const PieceRulePoint& p : source.points) {
        file.Write(&p.record, sizeof p.record);
        for (int32_t k = 0; k < source.sizeCount; ++k) {
            const FloatPoint pair = static_cast<size_t>(k) < p.pairs.size() ? p.pairs[static_cast<size_t>(k)] : FloatPoint{};
            file.WriteF32(pair.x);
            file.WriteF32(pair.y);
        }
        ++written;
    }
    // K goes last into the place kept for it.
    const uint64_t end = file.GetPosition();
    file.Seek(static_cast<int64_t>(kAt), CFile::begin);
    file.WriteI32(written);
    file.Seek(static_cast<int64_t>(end), CFile::begin);
    return file.Detach();
}

RuleFileFault DecodePieceRule(const uint8_t* data, size_t size, PieceRuleData& rule, std::string& error)
{
    rule = PieceRuleData{};
    if (!RuleHeaderIs(data, size, kPieceRuleHead)) {
        error = "不是裁片放码规则文件";
        return RuleFileFault::notRuleFile;
    }
    CMemFile file(data, size);
    PieceRuleData read;
    try {
        file.Guarded([&] {
            file.Seek(static_cast<int64_t>(kRuleHeaderSize), CFile::begin);
            const uint32_t count = file.ReadU32();
            // Every piece takes at least its thumbnail length and information block.
            file.CheckCount(count, 4 + CutPieceInfo::kSize);
            read.thumbnails.resize(count);
            for (PieceRuleThumbnail& t : read.thumbnails) {
                const uint32_t length = file.ReadU32();
                file.CheckCount(static_cast<uint64_t>(length) + CutPieceInfo::kSize, 1);
                t.dib.resize(length);
                file.ReadExact(t.dib.data(), length);
                file.ReadExact(t.info.bytes.data(), CutPieceInfo::kSize);
            }
            read.pieces.reserve(count);
            for (uint32_t i = 0; i < count; ++i)
                read.pieces.push_back(std::make_unique<CDrawCutPiece>(&file));
            read.sizeCount = file.ReadI32();
            read.baseIndex = file.ReadI32();
            const int32_t k = file.ReadI32();
            if (read.sizeCount < 1 || read.baseIndex < 0 || read.baseIndex >= read.sizeCount)
                throw CFileException(CFileException::badFormat, "尺码数目 " + std::to_string(read.sizeCount) +
                                                                     "、基码序号 " + std::to_string(read.baseIndex) +
                                                                     " 不对");
            if (k < 0)
                throw CFileException(CFileException::badFormat, "规则点数目为负");
            file.CheckCount(static_cast<uint64_t>(k),
                            sizeof(GradePointRecord) + 8 * static_cast<uint64_t>(read.sizeCount));
            read.points.resize(static_cast<size_t>(k));
            // A pair or an angle that is no finite number would wreck the pieces it is put on.
            const auto noNumber = [] { return CFileException(CFileException::badFormat, "放码量不是有限的数"); };
            for (PieceRulePoint& p : read.points) {
                file.ReadExact(&p.record, sizeof p.record);
                if (!std::isfinite(p.record.angle))
                    throw noNumber();
                p.pairs.resize(static_cast<size_t>(read.sizeCount));
                for (FloatPoint& pair : p.pairs) {
                    pair.x = file.ReadF32();
                    pair.y = file.ReadF32();
                    if (!std::isfinite(pair.x) || !std::isfinite(pair.y))
                        throw noNumber();
                }
            }
        });
    } catch (const CFileException& e) {
        error = e.what();
        return RuleFileFault::damaged;
    }
    rule = std::move(read);
    return RuleFileFault::none;
}

RuleFileFault ReadPieceRulePreview(const uint8_t* data, size_t size, PieceRulePreview& preview, std::string& error)
{
    preview = PieceRulePreview{};
    PieceRuleData rule;
    const RuleFileFault fault = DecodePieceRule(data, size, rule, error);
    if (fault != RuleFileFault::none)
        return fault;
    for (auto& piece : rule.pieces) {
        const std::string name = piece->m_info.GetText(CutPieceInfo::kName);
        const std::string material = piece->m_info.GetText(CutPieceInfo::kMaterial);
        bool seen = false;
        for (const auto& kept : preview.pieces)
            seen = seen || (kept->m_info.GetText(CutPieceInfo::kName) == name &&
                            kept->m_info.GetText(CutPieceInfo::kMaterial) == material);
        if (!seen)
            preview.pieces.push_back(std::move(piece));
    }
    for (const PieceRulePoint& p : rule.points)
        preview.records.push_back(p.record);
    return RuleFileFault::none;
}

// ---- Files ----

bool ReadRuleFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error, bool* missing)
{
    bytes.clear();
    if (missing)
        *missing = false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (missing)
            *missing = true;
        error = SystemErrorText(errno);
        return false;
    }
    // A folder, a pipe or a device is no rule file; a pipe would wait for a writer for ever.
    if (!S_ISREG(st.st_mode)) {
        error = "不是文件";
        return false;
    }
    CFile file;
    CFileException* failure = nullptr;
    if (!file.Open(path, CFile::modeRead, &failure)) {
        error = failure ? FileErrorText(*failure) : "无法打开文件";
        delete failure;
        return false;
    }
    try {
        const uint64_t length = file.GetLength();
        if (length > kMaxRuleFileSize) {
            error = "文件太大";
            return false;
        }
        bytes.resize(static_cast<size_t>(length));
        file.ReadExact(bytes.data(), bytes.size());
    } catch (const CFileException& e) {
        bytes.clear();
        error = FileErrorText(e);
        return false;
    }
    return true;
}

bool WriteRuleFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error)
{
    try {
        WriteFileAtomically(path, bytes);
        return true;
    } catch (const CFileException& e) {
        error = FileErrorText(e);
        return false;
    }
}

bool HasRuleExtension(const std::string& path, const char* upperTwo)
{
    if (path.size() < 2)
        return false;
    for (size_t i = 0; i < 2; ++i) {
        char c = path[path.size() - 2 + i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != upperTwo[i])
            return false;
    }
    return true;
}
