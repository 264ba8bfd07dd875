#include "file/PieceDocumentFile.h"

#include "File.h"
#include "base/DrawObj.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"
#include "cutpieces/PieceFile.h"
#include "pieces/DrawPiece.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace {

using GroupKey = std::pair<std::string, std::string>;
// The longest size name a size record holds.
constexpr size_t kSizeNameBytes = 19;

GroupKey KeyOf(const CDrawCutPiece* piece)
{
    return {CGradePointList::KeyText(PieceName(piece)), CGradePointList::KeyText(PieceMaterial(piece))};
}

PieceDocumentRead Refused(PieceDocumentFault fault, std::string error)
{
    PieceDocumentRead read;
    read.fault = fault;
    read.error = std::move(error);
    return read;
}

std::string FormatError(const char* what)
{
    return FileErrorText(CFileException(CFileException::badFormat, what));
}

// The form every piece read takes: its texts from its information block, shown, folded to its
// half with its pleats closed, inner members sorted and parts numbered.
void NormalisePiece(CDrawCutPiece* piece)
{
    piece->m_strName = piece->m_info.GetText(CutPieceInfo::kName);
    piece->m_strMaterial = piece->m_info.GetText(CutPieceInfo::kMaterial);
    piece->m_strSize = piece->m_info.GetText(CutPieceInfo::kSizeName);
    piece->m_dwState &= ~static_cast<uint32_t>(DOS_HIDDEN);
    BringIntoWorkspaceForm(piece, true);
}

// The groups of the pieces in the order they first appear.
std::vector<GroupKey> GroupsInOrder(const std::vector<std::unique_ptr<CDrawCutPiece>>& pieces)
{
    std::vector<GroupKey> keys;
    std::set<GroupKey> seen;
    for (const auto& p : pieces) {
        GroupKey key = KeyOf(p.get());
        if (seen.insert(key).second)
            keys.push_back(std::move(key));
    }
    return keys;
}

// Group-major, size-minor: for each group in order of first appearance, its piece of every size
// in table order. False when the pieces do not fill groups × sizes exactly.
bool ArrangeGroupMajor(GradingSpace& space)
{
    const size_t S = space.sizes.size();
    const size_t N = space.pieces.size();
    if (S == 0 || N % S != 0)
        return false;
    const std::vector<GroupKey> groups = GroupsInOrder(space.pieces);
    if (groups.size() != N / S)
        return false;
    std::vector<std::unique_ptr<CDrawCutPiece>> order;
    order.reserve(N);
    for (const GroupKey& group : groups)
        for (const PieceSizeRecord& size : space.sizes) {
            const std::string sizeName = size.Name();
            auto it = std::find_if(space.pieces.begin(), space.pieces.end(), [&](const auto& p) {
                return p && KeyOf(p.get()) == group && PieceSizeName(p.get()) == sizeName;
            });
            if (it == space.pieces.end())
                return false;
            order.push_back(std::move(*it));
        }
    space.pieces = std::move(order);
    return true;
}

// Every piece has the record of its group.
void EnsureGroupRecords(GradingSpace& space)
{
    for (const auto& p : space.pieces) {
        const GroupKey key = KeyOf(p.get());
        const bool found = std::any_of(space.groups.begin(), space.groups.end(), [&](const PieceGroupRecord& g) {
            return g.Name() == key.first && g.Material() == key.second;
        });
        if (!found) {
            RebuildPieceGroups(&space);
            return;
        }
    }
}

// A grading point whose first link lies among the feature and mark members of its group's
// base-size piece takes its position from the first of its links that names a notch group (the
// point that link names), whichever link that is; the other points are as RefreshPositions left
// them.
void RefreshMarkLinkedPositions(GradingSpace& space)
{
    for (auto pos = space.points.GetHeadPosition(); pos; pos = CGradePointList::GetNext(pos)) {
        GradePointRecord* r = CGradePointList::GetRecord(pos);
        if (r->linkCount < 1)
            continue;
        const auto key = CGradePointList::RecordKey(*r);
        const CDrawCutPiece* base = FindBaseSizePiece(key.first, key.second, &space);
        if (!base)
            continue;
        const int marksStart = base->GetEntityCount(CDrawPiece::PART_OUTLINE) +
                               base->GetEntityCount(CDrawPiece::PART_SEAM) +
                               base->GetEntityCount(CDrawPiece::PART_INNER);
        const int marksEnd = marksStart + base->GetEntityCount(CDrawPiece::PART_FEATURES) +
                             base->GetEntityCount(CDrawPiece::PART_MARKS);
        if (r->partIndex[0] < marksStart || r->partIndex[0] >= marksEnd)
            continue;
        const int links = std::min<int>(r->linkCount, GradePointRecord::kMaxLinks);
        for (int i = 0; i < links; ++i) {
            const CDrawObj* part = r->partIndex[i] >= 0 ? base->GetEntity(r->partIndex[i]) : nullptr;
            if (!part || !(part->m_dwType & DOT_NOTCHES))
                continue;
            const int point = r->pointIndex[i];
            if (point >= 0 && point < part->GetPointCount() &&
                !CGradePointList::IsWithinRounding(r->x, r->y, part->GetPointX(point), part->GetPointY(point))) {
                r->x = part->GetPointX(point);
                r->y = part->GetPointY(point);
            }
            break;
        }
    }
}

bool UsableSizeTable(const std::vector<PieceSizeRecord>& sizes)
{
    if (sizes.empty() || sizes.size() > static_cast<size_t>(kMaxGradingSizes))
        return false;
    std::set<std::string> names;
    int bases = 0;
    for (const PieceSizeRecord& s : sizes) {
        if (s.bytes.size() < PieceSizeRecord::kMinSize || !names.insert(s.Name()).second)
            return false;
        bases += s.IsBase() ? 1 : 0;
    }
    return bases == 1;
}

PieceDocumentRead ReadGraded(PieceFileContent& content)
{
    if (!content.grading)
        return Refused(PieceDocumentFault::damaged, FormatError("no grading section"));
    PieceFileGrading& grading = *content.grading;
    if (grading.sizes.empty() || grading.sizes.size() > static_cast<size_t>(kMaxGradingSizes))
        return Refused(PieceDocumentFault::noSizes, FormatError(grading.sizes.empty() ? "no sizes" : "too many sizes"));

    auto space = std::make_unique<GradingSpace>();
    for (auto& piece : content.pieces) {
        NormalisePiece(piece.get());
        space->pieces.push_back(std::move(piece));
    }
    space->groups = std::move(grading.groups);
    for (const GradePointRecord& r : grading.points)
        space->points.AppendRecord(r);
    space->sizes = std::move(grading.sizes);
    if (!ArrangeGroupMajor(*space))
        return Refused(PieceDocumentFault::incomplete, FormatError("the pieces do not fill every group in every size"));
    EnsureGroupRecords(*space);
    RefreshPositions(space.get(), true);
    RefreshMarkLinkedPositions(*space);

    PieceDocumentRead read;
    read.space = std::move(space);
    read.graded = true;
    return read;
}

PieceDocumentRead ReadPlain(PieceFileContent& content, const PlainFileSizeStep& sizeStep)
{
    auto space = std::make_unique<GradingSpace>();
    for (auto& piece : content.pieces) {
        NormalisePiece(piece.get());
        // The ungrouped form of a piece that the grading program takes in.
        piece->SetInnerGrouping(0);
        CDrawCutPiece* added = piece.get();
        space->pieces.push_back(std::move(piece));
        if (!space->points.HasPiece(PieceName(added), PieceMaterial(added)))
            space->points.AddPiecePoints(added);
    }
    RebuildPieceGroups(space.get());
    // Two pieces of one group in one size cannot both take a size's place: the file is refused
    // before the size step, which would otherwise keep only the first of them.
    // A group of several pieces keeps each only under its size's name, so a piece among them
    // whose size no size record can name (none, or longer than a record's field) is refused too.
    std::set<std::pair<GroupKey, std::string>> taken;
    std::map<GroupKey, int> count;
    std::set<GroupKey> unnamed;
    for (const auto& piece : space->pieces) {
        const std::string size = PieceSizeName(piece.get());
        if (!taken.emplace(KeyOf(piece.get()), CGradePointList::KeyText(size)).second)
            return Refused(PieceDocumentFault::incomplete, FormatError("two pieces of one group and size"));
        ++count[KeyOf(piece.get())];
        if (size.empty() || size.size() > kSizeNameBytes)
            unnamed.insert(KeyOf(piece.get()));
    }
    for (const GroupKey& key : unnamed)
        if (count[key] > 1)
            return Refused(PieceDocumentFault::incomplete, FormatError("a piece of a group without its size"));

    std::vector<PieceSizeRecord> sizes = sizeStep ? sizeStep(*space) : std::vector<PieceSizeRecord>{};
    if (!space->sizes.empty()) {
        // The step graded the pieces into its sizes.
        NumberGradePoints(space.get());
        PieceDocumentRead read;
        read.space = std::move(space);
        return read;
    }
    if (!UsableSizeTable(sizes))
        sizes = StandInSizeTable(*space);
    int base = 0;
    for (size_t k = 0; k < sizes.size(); ++k)
        if (sizes[k].IsBase())
            base = static_cast<int>(k);
    const size_t S = sizes.size();

    // Each piece takes the slot of its size; one whose size is not in the table is the group's
    // base. A group's empty slots take copies of its first piece.
    const std::vector<GroupKey> groups = GroupsInOrder(space->pieces);
    std::vector<std::unique_ptr<CDrawCutPiece>> slots(groups.size() * S);
    std::vector<CDrawCutPiece*> firstOf(groups.size(), nullptr);
    for (auto& piece : space->pieces) {
        const size_t g = static_cast<size_t>(std::find(groups.begin(), groups.end(), KeyOf(piece.get())) - groups.begin());
        const std::string sizeName = PieceSizeName(piece.get());
        size_t k = static_cast<size_t>(base);
        for (size_t i = 0; i < S; ++i)
            if (sizes[i].Name() == sizeName)
                k = i;
        std::unique_ptr<CDrawCutPiece>& slot = slots[g * S + k];
        if (slot)
            return Refused(PieceDocumentFault::incomplete, FormatError("two pieces of one group and size"));
        if (!firstOf[g])
            firstOf[g] = piece.get();
        slot = std::move(piece);
    }
    space->sizes = std::move(sizes);
    for (size_t g = 0; g < groups.size(); ++g)
        for (size_t k = 0; k < S; ++k) {
            std::unique_ptr<CDrawCutPiece>& slot = slots[g * S + k];
            if (!slot)
                slot = std::make_unique<CDrawCutPiece>(*firstOf[g]);
            slot->m_info.SetText(CutPieceInfo::kSizeName, space->sizes[k].Name());
            slot->m_strSize = space->sizes[k].Name();
            ApplySizeColour(slot.get(), space.get());
        }
    space->pieces = std::move(slots);
    NumberGradePoints(space.get());

    PieceDocumentRead read;
    read.space = std::move(space);
    return read;
}

} // namespace

std::vector<PieceSizeRecord> StandInSizeTable(const GradingSpace& space)
{
    const CDrawCutPiece* first = space.pieces.empty() ? nullptr : space.pieces.front().get();
    const std::string name = first ? PieceSizeName(first) : std::string();
    return {MakeSizeRecord(CGradePointList::KeyText(name).empty() ? std::string("1") : name, 0, true)};
}

PieceDocumentRead ReadPieceDocument(std::vector<uint8_t> bytes, const PlainFileSizeStep& sizeStep)
{
    if (bytes.size() > piecefile::kMaxFileSize)
        return Refused(PieceDocumentFault::damaged, FormatError("larger than any piece file"));
    PieceFileContent content;
    try {
        CMemFile file(std::move(bytes));
        ReadPieceFile(file, content, {kPieceHeadText, kExtendHeadText});
    } catch (const CFileException& e) {
        return Refused(content.headerAccepted ? PieceDocumentFault::damaged : PieceDocumentFault::notPieceFile,
                       FileErrorText(e));
    }
    return content.graded ? ReadGraded(content) : ReadPlain(content, sizeStep);
}
