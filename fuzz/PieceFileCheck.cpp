#include "CheckSupport.h"
#include "ReaderChecks.h"

#include "File.h"
#include "cutpieces/DrawCutPiece.h"
#include "cutpieces/PieceFile.h"
#include "lines/DrawLine.h"

#include <cstring>
#include <memory>
#include <set>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace {

// What the cut-piece bar holds of piece files, without its window: the pieces it filed (a second
// piece of one name, size and material is refused, as the bar's entries refuse it) and its graded
// set, which the bar's own merge (TakePieceFileContent) fills.
struct PieceHolder {
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
    CGradePointList points;
    std::vector<PieceGroupRecord> groups;
    std::vector<PieceSizeRecord> sizes;
    std::string baseSize;
    bool graded = false;

    void File(PieceFileContent& content, bool withGrading)
    {
        auto file = [this](CDrawCutPiece* p) {
            auto triple = [](const CDrawCutPiece& c) {
                return std::make_tuple(c.m_info.GetText(CutPieceInfo::kName), c.m_info.GetText(CutPieceInfo::kSizeName),
                                       c.m_info.GetText(CutPieceInfo::kMaterial));
            };
            for (const auto& q : pieces)
                if (triple(*q) == triple(*p))
                    return false;
            pieces.emplace_back(p);
            return true;
        };
        PieceFileTaking how;
        how.withGrading = withGrading;
        TakePieceFileContent(content, how, file, nullptr, {graded, baseSize, points, groups, sizes});
    }

    std::vector<uint8_t> Write()
    {
        std::vector<CDrawCutPiece*> raw;
        for (auto& p : pieces)
            raw.push_back(p.get());
        PieceFileGradingRef ref{&groups, &points, &sizes};
        CMemFile f;
        WritePieceFile(f, raw, graded ? &ref : nullptr, [](CDrawCutPiece&) { return PackedDib{'D', 'I', 'B'}; });
        return f.Data();
    }

    // The lists agree with each other: a grading line for every entry of every group, links
    // within their arrays, size records as long as they say.
    void CheckConsistent() const
    {
        for (const PieceGroupRecord& g : groups) {
            if (g.EntryCount() < 0 || g.lines.size() != static_cast<size_t>(g.EntryCount()))
                throw std::logic_error("a group's grading lines do not match its entries");
            for (int e = 0; e < g.EntryCount(); ++e)
                if (!g.Entry(e) || !g.Line(e) || std::memcmp(g.Entry(e) + 1024, "\0\0\0\0", 4) != 0)
                    throw std::logic_error("a group entry is past its record, lacks its line or keeps a pointer");
        }
        for (auto pos = points.GetHeadPosition(); pos; pos = CGradePointList::GetNext(pos)) {
            const GradePointRecord* r = CGradePointList::GetRecord(pos);
            if (r->linkCount < 0 || r->linkCount > GradePointRecord::kMaxLinks)
                throw std::logic_error("a grading point has links outside its arrays");
        }
        for (const PieceSizeRecord& s : sizes) {
            int32_t length = 0;
            std::memcpy(&length, s.bytes.data(), 4);
            if (s.bytes.size() < PieceSizeRecord::kMinSize || static_cast<size_t>(length) != s.bytes.size())
                throw std::logic_error("a size record is not as long as it says");
        }
    }
};

bool Read(const std::vector<uint8_t>& bytes, PieceFileContent& content)
{
    CMemFile f(bytes);
    try {
        ReadPieceFile(f, content);
        return true;
    } catch (const CFileException&) {
        return false;
    }
}

// A written file reads back whole and writes the same bytes again.
void CheckRoundTrip(const std::vector<uint8_t>& written)
{
    PieceFileContent again;
    if (!Read(written, again))
        throw std::logic_error("a written piece file is refused");
    PieceHolder holder;
    holder.File(again, true);
    if (holder.Write() != written)
        throw std::logic_error("a written piece file reads back to different bytes");
}

// A bar with a graded set: pieces front S/M/L, one group with a grading line, grading points and
// three sizes.
void MakeGradedHolder(PieceHolder& holder)
{
    const char* sizes[] = {"S", "M", "L"};
    for (const char* size : sizes) {
        CDrawPiece piece;
        auto cut = std::make_unique<CDrawCutPiece>(piece, 0);
        cut->m_info.SetText(CutPieceInfo::kName, "front");
        cut->m_info.SetText(CutPieceInfo::kSizeName, size);
        cut->m_info.SetText(CutPieceInfo::kMaterial, "fabric1");
        holder.pieces.push_back(std::move(cut));
        PieceSizeRecord record;
        record.bytes.assign(60, 0);
        const int32_t length = 60;
        std::memcpy(record.bytes.data(), &length, 4);
        std::memcpy(record.bytes.data() + 4, size, std::strlen(size));
        record.bytes[28] = size[0] == 'M';
        holder.sizes.push_back(std::move(record));
    }
    PieceGroupRecord group;
    group.bytes.assign(64 + 1028, 0);
    const int32_t count = 64 + 2 * 1028, entries = 1;
    std::memcpy(group.bytes.data(), &count, 4);
    std::memcpy(group.bytes.data() + 4, "front", 5);
    std::memcpy(group.bytes.data() + 24, "fabric1", 7);
    std::memcpy(group.bytes.data() + 60, &entries, 4);
    auto line = std::make_unique<CDrawPoly>();
    line->AddChild(new CDrawLine(0, 0, 10, 0));
    group.lines.push_back(std::move(line));
    holder.groups.push_back(std::move(group));
    GradePointRecord point;
    std::memcpy(point.name, "front", 5);
    std::memcpy(point.material, "fabric1", 7);
    point.grading = point.key = 1;
    point.linkCount = 1;
    holder.points.AppendRecord(point);
    holder.graded = true;
}

} // namespace

std::string CheckPieceFile(const uint8_t* data, size_t size)
{
    return check::Escaped("the piece file reader", [&] {
        const std::vector<uint8_t> bytes(data, data + size);
        PieceFileContent content;
        const bool accepted = Read(bytes, content);
        if (!content.headerAccepted && (!content.pieces.empty() || content.grading))
            throw std::logic_error("a refused header gave pieces or grading");
        if (!accepted && content.grading)
            throw std::logic_error("a damaged file gave a graded set");
        if (content.grading && !content.graded)
            throw std::logic_error("a grading section read without its mark");
        // Into an empty bar.
        PieceHolder holder;
        holder.File(content, true);
        holder.CheckConsistent();
        if (accepted)
            CheckRoundTrip(holder.Write());
    });
}

std::string CheckPieceFileAdd(const uint8_t* data, size_t size)
{
    return check::Escaped("the piece file reader adding to a graded set", [&] {
        const std::vector<uint8_t> bytes(data, data + size);
        // The three reads that add to what the bar holds: the digitizer's file (pieces and
        // grading), the open command (pieces replaced, grading joined) and the add command
        // (pieces only, the graded set dropped).
        for (int mode = 0; mode < 3; ++mode) {
            PieceHolder holder;
            MakeGradedHolder(holder);
            PieceFileContent content;
            const bool accepted = Read(bytes, content);
            if (!accepted && mode != 0)
                continue; // the commands leave the bar as it was
            if (mode == 1)
                holder.pieces.clear();
            holder.File(content, mode != 2);
            holder.CheckConsistent();
            CheckRoundTrip(holder.Write());
        }
    });
}
