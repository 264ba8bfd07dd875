#include "cutpieces/PieceFile.h"

#include "File.h"
#include "chains/DrawPoly.h"
#include "cutpieces/DrawCutPiece.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <utility>

using namespace piecefile;

namespace {

constexpr size_t kMarkOffset = 10;
// A grading-line entry holds q1, q2 and q3 for this many sizes, one float each.
constexpr size_t kGradeLineSizes = 60;

[[noreturn]] void Damaged(CFile& file, const std::string& what)
{
    throw CFileException(CFileException::badFormat, what, file.GetFilePath());
}

std::string FieldText(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

int32_t ReadIntAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t v = 0;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

// Reads a record whose int32 byte count comes first: the count is checked, then the whole record
// (count included) is read. min: the smallest count accepted; less: bytes of the count not on file.
std::vector<uint8_t> ReadCountedRecord(CFile& file, int64_t min, int64_t less, const char* what)
{
    const int64_t count = file.ReadI32();
    if (count < min)
        Damaged(file, std::string(what) + " of " + std::to_string(count) + " bytes");
    const uint64_t onFile = static_cast<uint64_t>(count - less);
    file.CheckCount(onFile - 4, 1);
    std::vector<uint8_t> bytes(static_cast<size_t>(onFile));
    std::memcpy(bytes.data(), &count, 4);
    file.ReadExact(bytes.data() + 4, bytes.size() - 4);
    return bytes;
}

void ReadSection(CFile& file, PieceFileGrading& grading)
{
    const int64_t length = file.ReadI32();
    if (length < static_cast<int64_t>(kMinSectionSize))
        Damaged(file, "grading section of " + std::to_string(length) + " bytes");
    file.CheckCount(static_cast<uint64_t>(length) - 4, 1);
    grading.section.resize(static_cast<size_t>(length));
    std::memcpy(grading.section.data(), &length, 4);
    file.ReadExact(grading.section.data() + 4, grading.section.size() - 4);

    // The section is read from its own bytes: no count inside it reaches beyond it.
    CMemFile in(grading.section);
    in.Seek(4, CFile::begin);
    char base[kBaseSizeField];
    in.ReadExact(base, sizeof base);
    grading.baseSize = FieldText(base, sizeof base);

    const int32_t groups = in.ReadI32();
    if (groups < 0)
        Damaged(file, "negative group count");
    in.CheckCount(static_cast<uint64_t>(groups), PieceGroupRecord::kHeaderSize);
    grading.groups.reserve(static_cast<size_t>(groups));
    for (int32_t g = 0; g < groups; ++g) {
        PieceGroupRecord record;
        // Held with one spare entry that is not on file.
        record.bytes = ReadCountedRecord(in, PieceGroupRecord::kHeaderSize + PieceGroupRecord::kEntrySize,
                                         PieceGroupRecord::kEntrySize, "piece group record");
        const int64_t entries = ReadIntAt(record.bytes, PieceGroupRecord::kEntryCountOffset);
        if (entries < 0 || PieceGroupRecord::kHeaderSize + entries * PieceGroupRecord::kEntrySize >
                               static_cast<int64_t>(record.bytes.size()))
            Damaged(file, "piece group record with " + std::to_string(entries) + " entries past its end");
        record.lines.reserve(static_cast<size_t>(entries));
        for (int64_t e = 0; e < entries; ++e) {
            // The entry's last 4 bytes held the writer's pointer to the line: the line is kept
            // beside the record and the bytes stay zero.
            const size_t last =
                PieceGroupRecord::kHeaderSize + static_cast<size_t>(e + 1) * PieceGroupRecord::kEntrySize - 4;
            std::memset(record.bytes.data() + last, 0, 4);
            record.lines.push_back(std::make_unique<CDrawPoly>(&in));
        }
        grading.groups.push_back(std::move(record));
    }

    const int32_t points = in.ReadI32();
    if (points < 0)
        Damaged(file, "negative grading point count");
    in.CheckCount(static_cast<uint64_t>(points), kGradePointSize);
    grading.points.resize(static_cast<size_t>(points));
    for (GradePointRecord& r : grading.points) {
        in.ReadExact(&r, sizeof r);
        if (r.linkCount < 0 || r.linkCount > GradePointRecord::kMaxLinks)
            Damaged(file, "grading point with " + std::to_string(r.linkCount) + " links");
        // A point between vertices keeps the position it has here, and its following is measured
        // from it; the angle turns the amounts typed for it.
        if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.angle))
            Damaged(file, "grading point whose position or angle is no number");
    }

    const int32_t sizes = in.ReadI32();
    if (sizes < 0)
        Damaged(file, "negative size count");
    in.CheckCount(static_cast<uint64_t>(sizes), PieceSizeRecord::kMinSize);
    grading.sizes.reserve(static_cast<size_t>(sizes));
    for (int32_t s = 0; s < sizes; ++s)
        grading.sizes.push_back({ReadCountedRecord(in, PieceSizeRecord::kMinSize, 0, "size record")});
    if (in.BytesLeft() != 0)
        Damaged(file, "grading section longer than its records");

    // The grading lines' openings of the file's sizes are millimetres that grading moves points
    // by: one that is no finite number would leave the piece without coordinates.
    const size_t used = std::min<size_t>(grading.sizes.size(), kGradeLineSizes);
    for (const PieceGroupRecord& g : grading.groups)
        for (int e = 0; e < g.EntryCount(); ++e)
            if (const uint8_t* entry = g.Entry(e))
                for (size_t which = 0; which < 3; ++which)
                    for (size_t k = 0; k < used; ++k) {
                        float v = 0.0f;
                        std::memcpy(&v, entry + (which * kGradeLineSizes + k) * 4, 4);
                        if (!std::isfinite(v))
                            Damaged(file, "grading line opening that is no number");
                    }
}

void WriteSection(CFile& file, const PieceFileGradingRef& grading, bool renumber)
{
    static const std::vector<PieceGroupRecord> noGroups;
    static const std::vector<PieceSizeRecord> noSizes;
    const std::vector<PieceGroupRecord>& groups = grading.groups ? *grading.groups : noGroups;
    const std::vector<PieceSizeRecord>& sizes = grading.sizes ? *grading.sizes : noSizes;

    const uint64_t start = file.GetPosition();
    file.WriteI32(0);
    char base[kBaseSizeField];
    BaseSizeField(sizes, base);
    file.Write(base, sizeof base);

    file.WriteI32(static_cast<int32_t>(groups.size()));
    for (const PieceGroupRecord& g : groups) {
        // The bytes as held, each entry's pointer field zero, then the lines entry by entry.
        std::vector<uint8_t> bytes = g.bytes;
        const int entries = g.EntryCount();
        for (int e = 0; e < entries; ++e) {
            const size_t last =
                PieceGroupRecord::kHeaderSize + static_cast<size_t>(e + 1) * PieceGroupRecord::kEntrySize - 4;
            if (last + 4 <= bytes.size())
                std::memset(bytes.data() + last, 0, 4);
        }
        file.Write(bytes.data(), static_cast<unsigned>(bytes.size()));
        for (int e = 0; e < entries; ++e) {
            if (CDrawPoly* line = g.Line(e))
                line->Save(&file, false);
            else
                CDrawPoly().Save(&file, false);
        }
    }

    if (grading.points) {
        if (renumber)
            RenumberGradePoints(*grading.points);
        file.WriteI32(grading.points->GetCount());
        for (auto pos = grading.points->GetHeadPosition(); pos; pos = CGradePointList::GetNext(pos))
            file.Write(CGradePointList::GetRecord(pos), kGradePointSize);
    } else
        file.WriteI32(0);

    file.WriteI32(static_cast<int32_t>(sizes.size()));
    for (const PieceSizeRecord& s : sizes)
        file.Write(s.bytes.data(), static_cast<unsigned>(s.bytes.size()));

    const uint64_t end = file.GetPosition();
    file.Seek(static_cast<int64_t>(start), CFile::begin);
    file.WriteI32(static_cast<int32_t>(end - start));
    file.Seek(static_cast<int64_t>(end), CFile::begin);
}

} // namespace

std::vector<uint8_t> piecefile::ReadWholeFile(const std::string& path)
{
    CFile file(path, CFile::modeRead);
    std::vector<uint8_t> bytes = file.Guarded([&] {
        const uint64_t length = file.GetLength();
        if (length > kMaxFileSize)
            throw CFileException(CFileException::badFormat, "larger than any piece file", path);
        std::vector<uint8_t> whole(static_cast<size_t>(length));
        file.ReadExact(whole.data(), whole.size());
        return whole;
    });
    file.Close();
    return bytes;
}

void ReadPieceFile(CFile& file, PieceFileContent& content, const std::vector<std::string>& heads, bool gradedOnly)
{
    content = PieceFileContent{};
    file.Guarded([&] {
        char header[kHeaderSize] = {};
        if (file.Read(header, sizeof header) != sizeof header ||
            std::find(heads.begin(), heads.end(), FieldText(header, sizeof header)) == heads.end())
            Damaged(file, "not a piece file");
        content.headerAccepted = true;
        content.graded = std::memcmp(header + kMarkOffset, "EXT", 3) == 0;
        if (gradedOnly && !content.graded)
            return;

        const int32_t count = file.ReadI32();
        if (count < 0)
            Damaged(file, "negative piece count");
        // Every piece has at least its thumbnail length and its information block.
        file.CheckCount(static_cast<uint64_t>(count), 4 + kInfoSize);
        for (int32_t i = 0; i < count; ++i) {
            const int64_t length = file.ReadU32();
            file.CheckCount(static_cast<uint64_t>(length) + kInfoSize, 1);
            file.Seek(length + static_cast<int64_t>(kInfoSize), CFile::current);
        }
        content.pieces.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            content.pieces.push_back(std::make_unique<CDrawCutPiece>(&file));
        if (content.graded) {
            PieceFileGrading grading;
            ReadSection(file, grading);
            content.grading = std::move(grading);
        }
    });
}

PackedDib MakePieceThumbnail(CDrawCutPiece& piece)
{
    std::unique_ptr<PackedDib> dib;
    const CSize size{60, 60};
    if (!piece.MakePieceBitmap(&dib, &size) || !dib)
        return {};
    return std::move(*dib);
}

void WritePieceFile(CFile& file, const std::vector<CDrawCutPiece*>& pieces, const PieceFileGradingRef* grading,
                    const PieceThumbnailMaker& thumbnail)
{
    WritePieceFile(file, pieces, grading, thumbnail, PieceFileWriting{});
}

void WritePieceFile(CFile& file, const std::vector<CDrawCutPiece*>& pieces, const PieceFileGradingRef* grading,
                    const PieceThumbnailMaker& thumbnail, const PieceFileWriting& how)
{
    char header[kHeaderSize] = {};
    const char* text = how.headText ? how.headText : kPieceHeadText;
    std::memcpy(header, text, strnlen(text, kMarkOffset - 1));
    if (grading)
        std::memcpy(header + kMarkOffset, "EXT", 3);
    file.Write(header, sizeof header);
    file.WriteI32(static_cast<int32_t>(pieces.size()));
    for (CDrawCutPiece* p : pieces) {
        const PackedDib dib = thumbnail ? thumbnail(*p) : PackedDib{};
        file.WriteU32(static_cast<uint32_t>(dib.size()));
        if (!dib.empty())
            file.Write(dib.data(), static_cast<unsigned>(dib.size()));
        file.Write(p->m_info.bytes.data(), kInfoSize);
    }
    for (CDrawCutPiece* p : pieces) {
        if (how.beforeRecord)
            how.beforeRecord(*p);
        p->SortInnerEntities();
        p->NumberParts();
        p->Save(&file, false);
        if (how.afterRecord)
            how.afterRecord(*p);
    }
    if (grading)
        WriteSection(file, *grading, how.renumberPoints);
}

void BaseSizeField(const std::vector<PieceSizeRecord>& sizes, char out[kBaseSizeField])
{
    std::memset(out, 0, kBaseSizeField);
    const PieceSizeRecord* base = sizes.empty() ? nullptr : &sizes.back();
    for (const PieceSizeRecord& s : sizes)
        if (s.IsBase()) {
            base = &s;
            break;
        }
    if (base && base->bytes.size() >= PieceSizeRecord::kNameOffset + kBaseSizeField)
        std::memcpy(out, base->bytes.data() + PieceSizeRecord::kNameOffset, kBaseSizeField);
}

void RenumberGradePoints(CGradePointList& points)
{
    std::vector<GradePointRecord*> records;
    std::vector<std::pair<std::string, std::string>> keys;
    records.reserve(static_cast<size_t>(points.GetCount()));
    keys.reserve(static_cast<size_t>(points.GetCount()));
    for (auto pos = points.GetHeadPosition(); pos; pos = CGradePointList::GetNext(pos)) {
        GradePointRecord* r = CGradePointList::GetRecord(pos);
        r->ordinal = -2;
        records.push_back(r);
        keys.push_back(CGradePointList::RecordKey(*r));
    }
    for (size_t first = 0; first < records.size(); ++first) {
        if (records[first]->ordinal != -2)
            continue;
        const auto& key = keys[first];
        int32_t counter = 0;
        for (size_t i = first; i < records.size(); ++i)
            if (keys[i] == key)
                records[i]->ordinal = records[i]->key ? counter++ : -1;
        for (size_t i = first; i < records.size(); ++i)
            if (keys[i] == key && records[i]->grading && records[i]->ordinal == -1)
                records[i]->ordinal = counter++;
    }
}

void MergePieceGrading(PieceFileGrading&& grading, CGradePointList& points, std::vector<PieceGroupRecord>& groups,
                       std::vector<PieceSizeRecord>& sizes)
{
    std::set<std::pair<std::string, std::string>> named;
    for (const PieceGroupRecord& g : grading.groups)
        named.insert({g.Name(), g.Material()});
    for (const GradePointRecord& r : grading.points)
        named.insert(CGradePointList::RecordKey(r));
    std::erase_if(groups, [&](const PieceGroupRecord& g) { return named.count({g.Name(), g.Material()}) != 0; });
    for (const auto& [name, material] : named)
        points.RemovePieceRecords(name, material);
    for (PieceGroupRecord& g : grading.groups)
        groups.push_back(std::move(g));
    for (const GradePointRecord& r : grading.points)
        points.AppendRecord(r);
    sizes = std::move(grading.sizes);
}

bool TakePieceFileContent(PieceFileContent& content, const PieceFileTaking& how, const PieceFiler& file,
                          const PieceSectionKeeper& keepSection, const PieceGradedSet& set)
{
    if (!content.headerAccepted)
        return false;
    for (size_t i = 0; i < content.pieces.size(); ++i) {
        std::unique_ptr<CDrawCutPiece> piece = std::move(content.pieces[i]);
        if (!how.marks.empty() && std::find(how.marks.begin(), how.marks.end(), static_cast<int>(i)) == how.marks.end())
            continue; // not marked: deleted
        if (how.hidden)
            piece->SetHidden(true);
        if (file(piece.get()))
            piece.release();
    }
    content.pieces.clear();
    if (!how.withGrading) {
        // The graded set no longer matches the pieces: its section is not written any more.
        set.graded = false;
        content.grading.reset();
        return true;
    }
    // A section that did not read whole brings no graded set; nor does one whose copy cannot be
    // kept.
    set.graded =
        content.graded && content.grading.has_value() && (!keepSection || keepSection(content.grading->section));
    if (set.graded) {
        set.baseSize = content.grading->baseSize;
        MergePieceGrading(std::move(*content.grading), set.points, set.groups, set.sizes);
    }
    content.grading.reset();
    return true;
}
