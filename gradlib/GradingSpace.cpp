#include "GradingSpace.h"

#include "File.h"
#include "base/DrawObj.h"
#include "chains/DrawPoly.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/LooseSeamLines.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawRect.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawPleat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <typeinfo>
#include <utility>

GradingSpace DefaultGradingSpace;

namespace {

constexpr int kSizeRecordLength = 60;
constexpr int kSizePartCountOffset = 32;
constexpr int kGroupBaseXOffset = 44;
constexpr int kGroupBaseYOffset = 48;
constexpr int kGroupCentreXOffset = 52;
constexpr int kGroupCentreYOffset = 56;
// The line-grading base point of a group that has none yet.
constexpr float kUnsetBasePoint = 2147483648.0f;

template <typename T> void PutAt(std::vector<uint8_t>& bytes, size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

template <typename T> T GetAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value{};
    if (offset + sizeof value <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// The keys of a cut piece as the records keep them.
std::pair<std::string, std::string> GroupKey(const CDrawCutPiece* piece)
{
    return {CGradePointList::KeyText(PieceName(piece)), CGradePointList::KeyText(PieceMaterial(piece))};
}

bool IsOfGroup(const CDrawCutPiece* piece, const std::string& name, const std::string& material)
{
    return piece && GroupKey(piece) == std::make_pair(CGradePointList::KeyText(name), CGradePointList::KeyText(material));
}

int FindGroupRecord(const GradingSpace* space, const std::pair<std::string, std::string>& key)
{
    for (size_t i = 0; i < space->groups.size(); ++i)
        if (space->groups[i].Name() == key.first && space->groups[i].Material() == key.second)
            return static_cast<int>(i);
    return -1;
}

int FindSizeIndex(const GradingSpace* space, const std::string& sizeName)
{
    for (size_t k = 0; k < space->sizes.size(); ++k)
        if (space->sizes[k].Name() == sizeName)
            return static_cast<int>(k);
    return -1;
}

int FindBaseSizeIndex(const GradingSpace* space)
{
    for (size_t k = 0; k < space->sizes.size(); ++k)
        if (space->sizes[k].IsBase())
            return static_cast<int>(k);
    return -1;
}

// The slots that hold the group's piece of size k, in the workspace's order: one, or none; a
// damaged file read in its own order can give more.
std::vector<size_t> FindGroupSizeSlots(const GradingSpace* space, const std::pair<std::string, std::string>& key, int k)
{
    std::vector<size_t> slots;
    for (size_t i = 0; i < space->pieces.size(); ++i) {
        const CDrawCutPiece* p = space->pieces[i].get();
        if (p && GroupKey(p) == key && FindSizeIndex(space, PieceSizeName(p)) == k)
            slots.push_back(i);
    }
    return slots;
}

// A group record without entries: 64 bytes, the in-memory length of one spare entry more; the
// name and material fields as the cut piece's information block holds them.
PieceGroupRecord NewGroupRecord(const CDrawCutPiece* piece, bool provisional)
{
    PieceGroupRecord record;
    record.bytes.assign(PieceGroupRecord::kHeaderSize, 0);
    PutAt<int32_t>(record.bytes, 0, PieceGroupRecord::kHeaderSize + PieceGroupRecord::kEntrySize);
    const std::string name = CGradePointList::KeyText(PieceName(piece));
    const std::string material = CGradePointList::KeyText(PieceMaterial(piece));
    std::memcpy(record.bytes.data() + PieceGroupRecord::kNameOffset, name.data(), name.size());
    std::memcpy(record.bytes.data() + PieceGroupRecord::kMaterialOffset, material.data(), material.size());
    if (!provisional) {
        PutAt(record.bytes, kGroupBaseXOffset, kUnsetBasePoint);
        PutAt(record.bytes, kGroupBaseYOffset, kUnsetBasePoint);
        const CDrawRect bounds = piece->GetBounds();
        PutAt(record.bytes, kGroupCentreXOffset, (bounds.GetPointX(0) + bounds.GetPointX(1)) / 2.0f);
        PutAt(record.bytes, kGroupCentreYOffset, (bounds.GetPointY(0) + bounds.GetPointY(1)) / 2.0f);
    }
    return record;
}

} // namespace

namespace {

// Whether the piece holds a pleat in the state asked for.
bool HasPleat(const CDrawCutPiece& piece, bool closed)
{
    if (!piece.m_pFeatures)
        return false;
    for (const CDrawObj* r : piece.m_pFeatures->m_children)
        if (const auto* pleat = dynamic_cast<const CDrawPleat*>(r); pleat && (pleat->m_bClosed != 0) == closed)
            return true;
    return false;
}

} // namespace

namespace {

// The record the piece writes, from the piece itself: a copy leaves out the parts that are there
// but empty (as the seam outline of a piece without seam allowance that unfolding left), and would
// write another record.
std::vector<uint8_t> OwnRecordBytes(CDrawCutPiece& piece)
{
    CMemFile file;
    piece.Save(&file, false);
    return file.Detach();
}

// The piece a record holds, read as a piece file's reader reads it; null when it cannot be read.
std::unique_ptr<CDrawCutPiece> PieceFromRecord(const std::vector<uint8_t>& record)
{
    try {
        CMemFile file(record);
        return std::make_unique<CDrawCutPiece>(&file);
    } catch (const CFileException&) {
        return nullptr;
    }
}

// The members of a block as its parts are numbered (its empty slots left out), in one walk.
std::vector<const CDrawObj*> Members(const ChildList* children)
{
    std::vector<const CDrawObj*> out;
    if (children)
        for (const CDrawObj* child : *children)
            if (child)
                out.push_back(child);
    return out;
}

std::vector<const CDrawObj*> OutlineOf(const CDrawPiece* piece)
{
    return Members(piece && piece->m_pOutline ? &piece->m_pOutline->GetChildren() : nullptr);
}

// The points of a part in one walk: a chain finds a point by walking its elements at every call,
// so its elements' points are taken in turn (a joint once).
std::vector<FloatPoint> PointsOf(const CDrawObj* part)
{
    std::vector<FloatPoint> out;
    const int n = part->GetPointCount();
    if (typeid(*part) == typeid(CDrawPoly)) {
        const auto* chain = static_cast<const CDrawPoly*>(part);
        for (const CDrawObj* element : chain->GetChildren()) {
            if (!element || element->GetPointCount() < 2) {
                out.clear();
                break;
            }
            for (int j = out.empty() ? 0 : 1; j < element->GetPointCount(); ++j)
                out.push_back({element->GetPointX(j), element->GetPointY(j)});
        }
        if (static_cast<int>(out.size()) == n)
            return out;
        out.clear();
    }
    out.reserve(static_cast<size_t>(std::max(0, n)));
    for (int i = 0; i < n; ++i)
        out.push_back({part->GetPointX(i), part->GetPointY(i)});
    return out;
}

// The grading points of a group follow its base-size piece given anew, as a reader of the
// workspace's file places them: each takes the point its first link names in the new piece (one
// whose first link names no point of the part keeps its position). They do so only where they
// still describe the new piece as they described the one before it (old): every record's links
// meet in the new piece at the same corner as in the old one (a vertex put in beside a corner, or
// an element of other points, gives another corner), and every vertex of the new outline is
// linked or lies at a linked one's place. Otherwise (a piece of other parts, an element put in or split, a curve where there was
// a line) they are made anew from it, as for a new group.
void FollowBaseSizePiece(GradingSpace* space, const std::pair<std::string, std::string>& key, CDrawCutPiece* base,
                         const CDrawCutPiece* old)
{
    const std::vector<const CDrawObj*> elements = OutlineOf(base);
    const int outline = static_cast<int>(elements.size());
    std::vector<std::vector<char>> linked(elements.size());
    for (size_t e = 0; e < elements.size(); ++e)
        linked[e].assign(static_cast<size_t>(std::max(0, elements[e]->GetPointCount())), 0);
    bool fits = true;
    for (auto pos = space->points.GetHeadPosition(); pos && fits; pos = CGradePointList::GetNext(pos)) {
        const GradePointRecord& r = *CGradePointList::GetRecord(pos);
        if (CGradePointList::RecordKey(r) != key)
            continue;
        fits = LinksMeetIn(r, base, old, true, space);
        for (int i = 0; fits && i < r.linkCount; ++i) {
            const int e = r.partIndex[i], p = r.pointIndex[i];
            if (e >= 0 && e < outline && p >= 0 && static_cast<size_t>(p) < linked[static_cast<size_t>(e)].size())
                linked[static_cast<size_t>(e)][static_cast<size_t>(p)] = 1;
        }
    }
    // A vertex no record links lies at the place of a linked one (the list links one point of a
    // part to a record, and a vertex at its place moves with it), or the records miss it.
    std::vector<FloatPoint> at;
    std::vector<FloatPoint> missed;
    for (size_t e = 0; e < elements.size() && fits; ++e) {
        const std::vector<FloatPoint> points = PointsOf(elements[e]);
        for (size_t p = 0; p < linked[e].size() && p < points.size(); ++p)
            (linked[e][p] ? at : missed).push_back(points[p]);
    }
    for (size_t i = 0; i < missed.size() && fits; ++i)
        fits = std::any_of(at.begin(), at.end(), [&](FloatPoint q) {
            return std::fabs(std::trunc(q.x - missed[i].x)) <= 1.0f && std::fabs(std::trunc(q.y - missed[i].y)) <= 1.0f;
        });
    if (fits) {
        space->points.RefreshPositions(
            [&](const GradePointRecord& r) -> const CDrawObj* {
                return CGradePointList::RecordKey(r) == key ? GetPiecePart(base, r.partIndex[0], space) : nullptr;
            },
            true);
        return;
    }
    space->points.RemovePieceRecords(key.first, key.second);
    space->points.AddPiecePoints(base);
}

} // namespace

void BringIntoWorkspaceForm(CDrawCutPiece* piece, bool keepReadForm)
{
    // Only a piece that holds its pleats open, as every writer leaves them, is kept as read: its
    // written form is then the one the writer would make. It is kept as the record it writes, so
    // that it is written again with every part it was read with.
    std::vector<uint8_t> read;
    if (keepReadForm && HasPleat(*piece, false) && !HasPleat(*piece, true))
        read = OwnRecordBytes(*piece);
    piece->m_readForm.reset();
    const bool folded = piece->SetUnfolded(0) != 0;
    piece->m_nIndex = folded ? -1 : 0;
    const bool closed = piece->ClosePleat(nullptr);
    if (folded || closed) {
        piece->RebuildSeamAllowance();
        piece->RebuildSeamCorners(false);
        piece->RefitMarks(true);
    }
    piece->SortInnerEntities();
    piece->NumberParts();
    if (!read.empty() && closed)
        piece->m_readForm = std::make_shared<const CDrawCutPiece::ReadForm>(
            CDrawCutPiece::ReadForm{CutPieceRecordBytes(*piece), std::move(read)});
}

void RebuildOnOutline(CDrawCutPiece& piece, GradingSpace* space)
{
    piece.RefitClosedPleatMarks();
    piece.RebuildSeamAllowance();
    // Seam lines that name no element are built again from the base size's, as the others are
    // from their elements.
    space = ResolveSpace(space);
    if (!IsBaseSizePiece(&piece, space))
        if (const CDrawCutPiece* base = FindBaseSizePieceOf(&piece, space))
            loose_seam_lines::Follow(*base, piece);
    piece.RebuildSeamCorners(false);
    piece.RefitMarks(true);
    RebuildOutlineNotches(piece);
}

void RebuildOutlineNotches(CDrawCutPiece& piece)
{
    if (!piece.m_pOutline)
        return;
    // One walk of the outline's elements in order (its empty slots passed over); laying a notch
    // group's marks changes no part of the piece.
    const std::vector<CDrawObj*> elements = piece.m_pOutline->GetChildren();
    for (CDrawObj* element : elements) {
        if (!element || piece.FindRelation(element, PRT_NOTCH) < 0)
            continue;
        auto* notches = dynamic_cast<CDrawNotches*>(piece.GetRelationPartner(element, PRT_NOTCH));
        CDrawObj* seam = piece.GetSeamLine(element);
        if (notches && seam)
            notches->BuildMarks(element, seam);
    }
}

std::vector<uint8_t> CutPieceRecordBytes(const CDrawCutPiece& piece)
{
    CDrawCutPiece copy(piece);
    CMemFile file;
    copy.Save(&file, false);
    return file.Detach();
}

namespace {

bool ReadFormMatches(const CDrawCutPiece& piece)
{
    return piece.m_readForm && !piece.m_readForm->read.empty() && CutPieceRecordBytes(piece) == piece.m_readForm->held;
}

} // namespace

std::unique_ptr<CDrawCutPiece> CopyForWriting(const CDrawCutPiece& piece)
{
    std::unique_ptr<CDrawCutPiece> copy = ReadFormMatches(piece) ? PieceFromRecord(piece.m_readForm->read) : nullptr;
    if (!copy)
        return std::make_unique<CDrawCutPiece>(piece);
    copy->m_nIndex = piece.m_nIndex;
    return copy;
}

void ChangeKeepingReadForm(CDrawCutPiece& piece, const std::function<void(CDrawCutPiece&)>& change)
{
    const bool matched = ReadFormMatches(piece);
    change(piece);
    if (!matched)
        return;
    std::unique_ptr<CDrawCutPiece> read = PieceFromRecord(piece.m_readForm->read);
    if (!read) {
        piece.m_readForm.reset();
        return;
    }
    change(*read);
    piece.m_readForm = std::make_shared<const CDrawCutPiece::ReadForm>(
        CDrawCutPiece::ReadForm{CutPieceRecordBytes(piece), OwnRecordBytes(*read)});
}

GradingSpace* ResolveSpace(GradingSpace* space)
{
    return space ? space : &DefaultGradingSpace;
}

void ClearGradingSpace(GradingSpace* space)
{
    space = ResolveSpace(space);
    space->pieces.clear();
    space->groups.clear();
    space->sizes.clear();
    space->points.RemoveAll();
}

PieceSizeRecord MakeSizeRecord(const std::string& name, COLORREF colour, bool base)
{
    PieceSizeRecord record;
    record.bytes.assign(kSizeRecordLength, 0);
    PutAt<int32_t>(record.bytes, 0, kSizeRecordLength);
    const std::string text = CGradePointList::KeyText(name);
    std::memcpy(record.bytes.data() + PieceSizeRecord::kNameOffset, text.data(), text.size());
    PutAt<uint32_t>(record.bytes, PieceSizeRecord::kColourOffset, static_cast<uint32_t>(colour));
    record.bytes[PieceSizeRecord::kBaseOffset] = base ? 1 : 0;
    record.bytes[PieceSizeRecord::kShownOffset] = 1;
    PutAt<int32_t>(record.bytes, kSizePartCountOffset, 0);
    return record;
}

COLORREF GetSizeColour(const PieceSizeRecord& size)
{
    return static_cast<COLORREF>(GetAt<uint32_t>(size.bytes, PieceSizeRecord::kColourOffset));
}

bool IsSizeShown(const PieceSizeRecord& size)
{
    return size.bytes.size() >= PieceSizeRecord::kMinSize && size.bytes[PieceSizeRecord::kShownOffset] != 0;
}

bool SetSizeTable(std::vector<PieceSizeRecord> sizes, GradingSpace* space)
{
    if (sizes.size() > static_cast<size_t>(kMaxGradingSizes))
        return false;
    for (const PieceSizeRecord& s : sizes)
        if (s.bytes.size() < PieceSizeRecord::kMinSize)
            return false;
    space = ResolveSpace(space);
    // Pieces are filed at group × sizes + size: another number of sizes under filed pieces would
    // put a new group's pieces into another group's slots.
    if (!space->pieces.empty() && sizes.size() != space->sizes.size())
        return false;
    space->sizes = std::move(sizes);
    return true;
}

bool AddCutPiece(std::unique_ptr<CDrawCutPiece>& piece, GradingSpace* space)
{
    space = ResolveSpace(space);
    const int S = space->SizeCount();
    if (!piece || S < 1 || S > kMaxGradingSizes)
        return false;
    const int k = FindSizeIndex(space, PieceSizeName(piece.get()));
    const int b = FindBaseSizeIndex(space);
    if (k < 0 || b < 0)
        return false;

    // 1. The group's column: where its pieces lie (the group records may be in any order, or
    // missing, after a file was read); a new group gets a column of empty slots after the last.
    const auto key = GroupKey(piece.get());
    const int at = FindGroupPosition(key.first, key.second, space);
    const bool newGroup = at < 0;
    const bool withoutRecord = FindGroupRecord(space, key) < 0;
    size_t first = static_cast<size_t>(at);
    if (newGroup) {
        const size_t columns = (space->pieces.size() + static_cast<size_t>(S) - 1) / static_cast<size_t>(S);
        first = columns * static_cast<size_t>(S);
    }

    // 2. The slot: the one that holds the group's piece of this size, wherever it lies (a file
    // whose pieces are not group-major keeps its own order); else the empty slot of the size in
    // the group's column. A slot that holds any other piece takes none: another group's, or
    // another size's of the same group. A workspace that holds the group's piece of this size
    // twice (a damaged file) takes none either: which of the two it replaces is not known, and a
    // save would write the size twice.
    size_t slot = first + static_cast<size_t>(k);
    if (!newGroup) {
        const std::vector<size_t> held = FindGroupSizeSlots(space, key, k);
        if (held.size() > 1)
            return false;
        if (held.size() == 1)
            slot = held.front();
        else if (slot >= space->pieces.size() || space->pieces[slot])
            return false;
    }

    // The workspace form.
    BringIntoWorkspaceForm(piece.get());
    if (newGroup)
        space->pieces.resize(first + static_cast<size_t>(S));
    // The group's base-size piece given anew: the group's grading points follow it.
    std::unique_ptr<CDrawCutPiece> before = std::move(space->pieces[slot]);
    const bool baseGivenAnew = !newGroup && k == b && before;
    space->pieces[slot] = std::move(piece);
    if (baseGivenAnew)
        FollowBaseSizePiece(space, key, space->pieces[slot].get(), before.get());
    before.reset();

    if (newGroup || withoutRecord) {
        // 3. Every other size of the group starts as a copy of the piece just added (or of the
        // group's nearest piece before it); another group's piece is left alone.
        CDrawCutPiece* source = nullptr;
        auto ofGroup = [&](size_t i) {
            CDrawCutPiece* p = space->pieces[i].get();
            return p && GroupKey(p) == key ? p : nullptr;
        };
        for (int size = 0; size < S && first + static_cast<size_t>(size) < space->pieces.size(); ++size) {
            const size_t i = first + static_cast<size_t>(size);
            std::unique_ptr<CDrawCutPiece>& here = space->pieces[i];
            if (here) {
                if (CDrawCutPiece* own = ofGroup(i))
                    source = own;
                continue;
            }
            if (!source)
                for (int after = size + 1; after < S && first + static_cast<size_t>(after) < space->pieces.size() && !source;
                     ++after)
                    source = ofGroup(first + static_cast<size_t>(after));
            if (!source)
                continue;
            source->NumberParts();
            auto copy = std::make_unique<CDrawCutPiece>(*source);
            const PieceSizeRecord& record = space->sizes[static_cast<size_t>(size)];
            copy->m_info.SetText(CutPieceInfo::kSizeName, record.Name());
            copy->m_info.SetColour(GetSizeColour(record));
            here = std::move(copy);
            source = here.get();
        }

        // 4. The grading points of the base-size piece (none are made for a group that has some),
        // found by its group and size: in a file kept in its own order the group's column need
        // not hold it at the base size's place.
        if (const std::vector<size_t> bases = FindGroupSizeSlots(space, key, b); !bases.empty())
            space->points.AddPiecePoints(space->pieces[bases.front()].get());
    }

    // 5. and 6.
    RebuildPieceGroups(space);
    NumberGradePoints(space);
    return true;
}

void RebuildPieceGroups(GradingSpace* space)
{
    space = ResolveSpace(space);
    std::vector<PieceGroupRecord> old = std::move(space->groups);
    space->groups.clear();
    for (const auto& piece : space->pieces) {
        if (!piece)
            continue;
        const auto key = GroupKey(piece.get());
        if (FindGroupRecord(space, key) >= 0)
            continue;
        bool kept = false;
        for (PieceGroupRecord& record : old)
            if (!record.bytes.empty() && record.Name() == key.first && record.Material() == key.second) {
                space->groups.push_back(std::move(record));
                record.bytes.clear();
                kept = true;
                break;
            }
        if (!kept)
            space->groups.push_back(NewGroupRecord(piece.get(), false));
    }
}

void NumberGradePoints(GradingSpace* space)
{
    space = ResolveSpace(space);
    CGradePointList& list = space->points;
    CGradePointList::Position run = list.GetHeadPosition();
    while (run) {
        const auto key = CGradePointList::RecordKey(*CGradePointList::GetRecord(run));
        CGradePointList::Position end = run;
        while (end && CGradePointList::RecordKey(*CGradePointList::GetRecord(end)) == key)
            end = CGradePointList::GetNext(end);
        int32_t number = 0;
        for (auto pos = run; pos != end; pos = CGradePointList::GetNext(pos)) {
            GradePointRecord* r = CGradePointList::GetRecord(pos);
            r->ordinal = r->key ? number++ : -1;
        }
        for (auto pos = run; pos != end; pos = CGradePointList::GetNext(pos)) {
            GradePointRecord* r = CGradePointList::GetRecord(pos);
            if (r->grading && r->ordinal == -1)
                r->ordinal = number++;
        }
        run = end;
    }
}

std::string PieceName(const CDrawCutPiece* piece)
{
    return piece->m_info.GetText(CutPieceInfo::kName);
}

std::string PieceMaterial(const CDrawCutPiece* piece)
{
    return piece->m_info.GetText(CutPieceInfo::kMaterial);
}

std::string PieceSizeName(const CDrawCutPiece* piece)
{
    return piece->m_info.GetText(CutPieceInfo::kSizeName);
}

int FindGroupPosition(const std::string& name, const std::string& material, GradingSpace* space)
{
    space = ResolveSpace(space);
    for (size_t i = 0; i < space->pieces.size(); ++i)
        if (IsOfGroup(space->pieces[i].get(), name, material))
            return static_cast<int>(i);
    return -1;
}

CDrawCutPiece* ListGetNext(int& pos, GradingSpace* space)
{
    space = ResolveSpace(space);
    if (pos < 0 || static_cast<size_t>(pos) >= space->pieces.size()) {
        pos = -1;
        return nullptr;
    }
    CDrawCutPiece* piece = space->pieces[static_cast<size_t>(pos)].get();
    pos = static_cast<size_t>(pos) + 1 < space->pieces.size() ? pos + 1 : -1;
    return piece;
}

bool IsBaseSizeName(const std::string& sizeName, GradingSpace* space)
{
    space = ResolveSpace(space);
    const int k = FindSizeIndex(space, sizeName);
    return k >= 0 && space->sizes[static_cast<size_t>(k)].IsBase();
}

bool IsBaseSizePiece(const CDrawCutPiece* piece, GradingSpace* space)
{
    return piece && IsBaseSizeName(PieceSizeName(piece), space);
}

CDrawCutPiece* FindBaseSizePiece(const std::string& name, const std::string& material, GradingSpace* space)
{
    space = ResolveSpace(space);
    return GetGroupPieceAt(name, material, FindBaseSizeIndex(space), space);
}

CDrawCutPiece* FindBaseSizePieceOf(const CDrawCutPiece* piece, GradingSpace* space)
{
    return piece ? FindBaseSizePiece(PieceName(piece), PieceMaterial(piece), space) : nullptr;
}

CDrawObj* GetPiecePart(const CDrawPiece* piece, int part, GradingSpace*)
{
    if (!piece || part < 0)
        return nullptr;
    const int outline = piece->GetEntityCount(CDrawPiece::PART_OUTLINE);
    const int seam = piece->GetEntityCount(CDrawPiece::PART_SEAM);
    const int inner = piece->GetEntityCount(CDrawPiece::PART_INNER);
    const int features = piece->GetEntityCount(CDrawPiece::PART_FEATURES);
    if (part < outline)
        return piece->GetOutlineElement(part);
    if (part < outline + seam)
        return nullptr;
    if (part < outline + seam + inner)
        return piece->GetInnerEntity(part - outline - seam);
    if (part < outline + seam + inner + features)
        return nullptr;
    CDrawObj* mark = piece->GetEntity(part);
    return mark && (mark->m_dwType & DOT_NOTCHES) ? mark : nullptr;
}

void ApplySizeColour(CDrawCutPiece* piece, GradingSpace* space)
{
    space = ResolveSpace(space);
    if (!piece)
        return;
    const std::string sizeName = PieceSizeName(piece);
    for (const PieceSizeRecord& size : space->sizes)
        if (size.Name() == sizeName) {
            piece->m_crColor = GetSizeColour(size);
            piece->m_info.SetColour(GetSizeColour(size));
        }
}

FloatPoint GetPartPoint(const CDrawPiece* piece, int part, int point, GradingSpace*)
{
    if (!piece || part < 0)
        return {0.0f, 0.0f};
    const CDrawObj* e = piece->GetEntity(part);
    if (!e || !(e->m_dwType & (DOT_POINT | DOT_LINEBASE)))
        return {0.0f, 0.0f};
    const int marksBase = piece->GetEntityCount(CDrawPiece::PART_OUTLINE) +
                          piece->GetEntityCount(CDrawPiece::PART_SEAM) +
                          piece->GetEntityCount(CDrawPiece::PART_INNER) +
                          piece->GetEntityCount(CDrawPiece::PART_FEATURES);
    if (part >= marksBase && !(e->m_dwType & (DOT_LINEBASE | DOT_NOTCHES)))
        return {0.0f, 0.0f};
    if (point < 0 || point >= e->GetPointCount())
        return {0.0f, 0.0f};
    return {e->GetPointX(point), e->GetPointY(point)};
}

FloatPoint GetGroupCentre(const std::string& name, const std::string& material, GradingSpace* space)
{
    space = ResolveSpace(space);
    const int g = FindGroupRecord(space, {CGradePointList::KeyText(name), CGradePointList::KeyText(material)});
    if (g < 0)
        return {0.0f, 0.0f};
    const PieceGroupRecord& record = space->groups[static_cast<size_t>(g)];
    return {GetAt<float>(record.bytes, kGroupCentreXOffset), GetAt<float>(record.bytes, kGroupCentreYOffset)};
}

FloatPoint GetPieceGroupCentre(const CDrawCutPiece* piece, GradingSpace* space)
{
    return piece ? GetGroupCentre(PieceName(piece), PieceMaterial(piece), space) : FloatPoint{0.0f, 0.0f};
}

bool IsSizeNameShown(const std::string& sizeName, GradingSpace* space)
{
    space = ResolveSpace(space);
    const int k = FindSizeIndex(space, sizeName);
    return k >= 0 && IsSizeShown(space->sizes[static_cast<size_t>(k)]);
}

bool IsPieceSizeShown(const CDrawCutPiece* piece, GradingSpace* space)
{
    return piece && IsSizeNameShown(PieceSizeName(piece), space);
}

bool IsBaseSizeIndex(int k, GradingSpace* space)
{
    space = ResolveSpace(space);
    return k >= 0 && k < space->SizeCount() && space->sizes[static_cast<size_t>(k)].IsBase();
}

namespace {

// Whether a text field of the piece's information block is the key, read as a key (KeyText)
// without making a string: a text within 19 bytes is its own key; only a whole 20-byte field is cut.
bool FieldIsKey(const CDrawCutPiece* piece, size_t offset, std::string_view key)
{
    const char* p = reinterpret_cast<const char*>(piece->m_info.bytes.data() + offset);
    const std::string_view text(p, strnlen(p, CutPieceInfo::kTextSize));
    if (text.size() < CutPieceInfo::kTextSize)
        return text == key;
    return CGradePointList::KeyText(std::string(text)) == key;
}

// Whether the piece's size name is that name.
bool HasSizeName(const CDrawCutPiece* piece, std::string_view sizeName)
{
    const char* p = reinterpret_cast<const char*>(piece->m_info.bytes.data() + CutPieceInfo::kSizeName);
    return std::string_view(p, strnlen(p, CutPieceInfo::kTextSize)) == sizeName;
}

} // namespace

CDrawCutPiece* GetGroupPieceAt(const std::string& name, const std::string& material, int k, GradingSpace* space)
{
    space = ResolveSpace(space);
    if (k < 0 || k >= space->SizeCount())
        return nullptr;
    const std::string sizeName = space->sizes[static_cast<size_t>(k)].Name();
    const std::string nameKey = CGradePointList::KeyText(name), materialKey = CGradePointList::KeyText(material);
    std::vector<size_t> held;
    size_t column = space->pieces.size(); // the group's first piece
    for (size_t i = 0; i < space->pieces.size(); ++i) {
        const CDrawCutPiece* p = space->pieces[i].get();
        if (!p || !FieldIsKey(p, CutPieceInfo::kName, nameKey) || !FieldIsKey(p, CutPieceInfo::kMaterial, materialKey))
            continue;
        column = std::min(column, i);
        if (HasSizeName(p, sizeName))
            held.push_back(i);
    }
    if (held.empty())
        return nullptr;
    std::vector<size_t> alike; // the sizes named so
    for (size_t j = 0; j < space->sizes.size(); ++j)
        if (space->sizes[j].Name() == sizeName)
            alike.push_back(j);
    if (alike.size() < 2)
        return held.size() == 1 ? space->pieces[held.front()].get() : nullptr;
    // Sizes named alike: the group's column tells them apart; a piece that lies in the column of
    // none of them is the first one's, as the workspace files a piece of that name.
    const auto holds = [&](size_t slot) { return std::find(held.begin(), held.end(), slot) != held.end(); };
    if (holds(column + static_cast<size_t>(k)))
        return space->pieces[column + static_cast<size_t>(k)].get();
    if (static_cast<size_t>(k) != alike.front())
        return nullptr;
    std::vector<size_t> astray;
    for (size_t slot : held)
        if (std::none_of(alike.begin(), alike.end(), [&](size_t j) { return slot == column + j; }))
            astray.push_back(slot);
    return astray.size() == 1 ? space->pieces[astray.front()].get() : nullptr;
}

CDrawCutPiece* FindPieceOfSize(const std::string& name, const std::string& material, const std::string& sizeName,
                               GradingSpace* space)
{
    space = ResolveSpace(space);
    for (const auto& piece : space->pieces)
        if (IsOfGroup(piece.get(), name, material) && PieceSizeName(piece.get()) == sizeName)
            return piece.get();
    return nullptr;
}

void CollectPiecesOfSize(std::vector<CDrawCutPiece*>& out, const std::string& sizeName, GradingSpace* space)
{
    space = ResolveSpace(space);
    for (const auto& piece : space->pieces)
        if (piece && PieceSizeName(piece.get()) == sizeName)
            out.push_back(piece.get());
}

namespace {

// How far two float coordinates of about that size may differ by the rounding of the moves that
// made them: 0.01 mm, or 64 float steps of the larger coordinate when that is more.
float RoundingSlack(float a, float b)
{
    return std::fmax(0.01f, 64.0f * std::numeric_limits<float>::epsilon() * std::fmax(std::fabs(a), std::fabs(b)));
}

// Whether two parts are of one kind with as many points: a size's part is its base-size part moved.
bool SameKind(const CDrawObj* a, const CDrawObj* b)
{
    return a && b && typeid(*a) == typeid(*b) && a->GetPointCount() == b->GetPointCount();
}

} // namespace

bool LinksMeetIn(const GradePointRecord& r, const CDrawCutPiece* piece, const CDrawCutPiece* reference, bool ownPosition,
                 GradingSpace* space, float slack)
{
    space = ResolveSpace(space);
    if (!piece || r.linkCount < 1 || r.linkCount > GradePointRecord::kMaxLinks)
        return false;
    // Without a reference, positions match as the grading point list matches them (it links the
    // vertices it finds at one position to one record): truncated towards zero, they differ by at
    // most 1 in x and in y.
    const auto match = [](FloatPoint a, FloatPoint b) {
        return std::fabs(std::trunc(a.x - b.x)) <= 1.0f && std::fabs(std::trunc(a.y - b.y)) <= 1.0f;
    };
    bool placed = false;
    FloatPoint at{r.x, r.y};
    FloatPoint referenceAt{r.x, r.y};
    if (ownPosition && r.pointIndex[0] < 0)
        placed = true; // placed by its position, as a reader places it
    for (int i = 0; i < r.linkCount; ++i) {
        const CDrawObj* part = GetPiecePart(piece, r.partIndex[i], space);
        if (!part)
            return false;
        const CDrawObj* referencePart = reference ? GetPiecePart(reference, r.partIndex[i], space) : nullptr;
        if (reference && !referencePart)
            return false;
        const int p = r.pointIndex[i];
        if (p < 0)
            continue;
        if (p >= part->GetPointCount() || (referencePart && p >= referencePart->GetPointCount()))
            return false;
        const FloatPoint vertex{part->GetPointX(p), part->GetPointY(p)};
        if (!std::isfinite(vertex.x) || !std::isfinite(vertex.y))
            return false;
        FloatPoint referenceVertex{};
        if (referencePart) {
            referenceVertex = {referencePart->GetPointX(p), referencePart->GetPointY(p)};
            if (!std::isfinite(referenceVertex.x) || !std::isfinite(referenceVertex.y))
                return false;
        }
        if (!placed) {
            at = vertex;
            referenceAt = referenceVertex;
            placed = true;
            continue;
        }
        if (!referencePart) {
            if (!match(at, vertex))
                return false;
            continue;
        }
        // The same corner: the point lies off the first one named as it lies in the reference (the
        // group's base-size piece, or the one before it), so that a vertex put in beside a corner
        // is never taken for it.
        const float dx = (vertex.x - at.x) - (referenceVertex.x - referenceAt.x);
        const float dy = (vertex.y - at.y) - (referenceVertex.y - referenceAt.y);
        if (std::fabs(dx) > std::fmax(slack, RoundingSlack(vertex.x, referenceVertex.x)) ||
            std::fabs(dy) > std::fmax(slack, RoundingSlack(vertex.y, referenceVertex.y)))
            return false;
    }
    // A point on a part between two of its points lies on that part.
    for (int i = 0; i < r.linkCount && placed; ++i)
        if (r.pointIndex[i] == -1 &&
            !CGradePointList::IsPointOnElement(at.x, at.y, GetPiecePart(piece, r.partIndex[i], space)))
            return false;
    return true;
}

namespace {

// The largest turn of the sides of a size's outline against its base-size piece's that is taken as
// a grade (NumberedAsBase): tan 15 degrees.
constexpr double kTanLargestTurn = 0.2679491924311227;
// An outline whose area is less than this share of the area its sides sweep round its middle
// holds none to tell which way it runs round.
constexpr double kNoAreaShare = 1e-3;

// The marks a piece holds of its own: the seam corners' ticks and round and bevel marks are laid
// anew from each size's own corners (an extended corner has its ticks only where the outline turns
// outward), so a size graded at a vertex of a finely divided curve can hold more or fewer of them
// than its base-size piece and still hold every part of it.
std::vector<const CDrawObj*> MarksOwnedBy(const CDrawCutPiece* piece)
{
    std::vector<const CDrawObj*> out;
    for (const CDrawObj* mark : Members(piece->m_pMarks ? &piece->m_pMarks->m_children : nullptr))
        if (mark->m_nRole != PER_CORNER_PIECE && mark->m_nRole != PER_ROUND_CORNER &&
            mark->m_nRole != PER_BEVEL_CORNER)
            out.push_back(mark);
    return out;
}

// Whether the size's outline is read from the base's start: no reading of it from another element
// on pairs its sides with the base's better than reading it from its first. A grade that moves
// the top of a piece far sideways against its bottom (a tab whose top is moved 25 mm on 40, a
// corner at a time) turns its sides by more than any reading of a finely divided outline a side
// or two on, and is still a grade: each side of the size runs nearest the base's side of its own
// place, and a reading from another corner pairs the sides of one edge with those of another. An
// outline read from another corner is paired best at the corner it starts from. Each pair costs
// one less the cosine of the angle between its sides, whatever their lengths (nothing where the two
// run alike, two where they run opposite ways), so that the long sides of a narrow strip leaning
// far do not outweigh its short ones; the readings
// are compared by their sums, each stopped once it costs more than the size's own.
bool PairedBestFromItsStart(const std::vector<const CDrawObj*>& base, const std::vector<const CDrawObj*>& size)
{
    struct Side {
        double x, y, length;
    };
    // Each element's sides between its own points, in turn.
    const auto sidesOf = [](const std::vector<const CDrawObj*>& outline) {
        std::vector<std::vector<Side>> out;
        for (const CDrawObj* element : outline) {
            const std::vector<FloatPoint> points = PointsOf(element);
            std::vector<Side> sides;
            for (size_t i = 1; i < points.size(); ++i) {
                const double x = double(points[i].x) - points[i - 1].x, y = double(points[i].y) - points[i - 1].y;
                sides.push_back({x, y, std::hypot(x, y)});
            }
            out.push_back(std::move(sides));
        }
        return out;
    };
    const std::vector<std::vector<Side>> from = sidesOf(base), own = sidesOf(size);
    const size_t m = from.size();
    if (own.size() != m)
        return false;
    const auto cost = [&](size_t shift, double stop) {
        double sum = 0.0;
        for (size_t e = 0; e < m && sum <= stop; ++e) {
            const std::vector<Side>& a = from[e];
            const std::vector<Side>& b = own[(e + shift) % m];
            if (a.size() != b.size())
                return std::numeric_limits<double>::infinity(); // no reading: the elements differ
            for (size_t i = 0; i < a.size(); ++i)
                if (a[i].length > 0.0 && b[i].length > 0.0)
                    sum += 1.0 - (a[i].x * b[i].x + a[i].y * b[i].y) / (a[i].length * b[i].length);
        }
        return sum;
    };
    const double own0 = cost(0, std::numeric_limits<double>::infinity());
    if (!std::isfinite(own0))
        return false;
    for (size_t shift = 1; shift < m; ++shift)
        if (cost(shift, own0) < own0)
            return false;
    return true;
}

} // namespace

bool HoldsPartsOf(const CDrawCutPiece* piece, const CDrawCutPiece* base)
{
    if (!piece || !base)
        return false;
    for (int block : {CDrawPiece::PART_SEAM, CDrawPiece::PART_FEATURES})
        if (piece->GetEntityCount(block) != base->GetEntityCount(block))
            return false;
    const auto alike = [](const std::vector<const CDrawObj*>& a, const std::vector<const CDrawObj*>& b, bool notchesOnly) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if ((!notchesOnly || (b[i]->m_dwType & DOT_NOTCHES)) && !SameKind(a[i], b[i]))
                return false;
        return true;
    };
    return alike(OutlineOf(piece), OutlineOf(base), false) &&
           alike(Members(piece->m_pInner ? &piece->m_pInner->m_children : nullptr),
                 Members(base->m_pInner ? &base->m_pInner->m_children : nullptr), false) &&
           alike(MarksOwnedBy(piece), MarksOwnedBy(base), true);
}

bool NumberedAsBase(const CDrawCutPiece* piece, const CDrawCutPiece* base)
{
    if (!HoldsPartsOf(piece, base))
        return false;
    // The outline's points in turn, every element's own (an element's end and the next one's
    // start are both taken: the side between them is of no length where the outline is closed).
    std::vector<FloatPoint> own, from;
    for (const CDrawObj* element : OutlineOf(piece))
        for (const FloatPoint p : PointsOf(element))
            own.push_back(p);
    for (const CDrawObj* element : OutlineOf(base))
        for (const FloatPoint p : PointsOf(element))
            from.push_back(p);
    if (own.size() != from.size())
        return false;
    const size_t n = from.size();
    if (n < 3)
        return true;
    // A size is its base-size piece with moved points: each side of its outline runs much as the
    // base's, a little longer or shorter, a little slanted where the grades differ along it. Read
    // from another corner, each side of the size lies on the base's side a corner or more on; read
    // the other way round, the outline runs round the other way. So the sides are compared, not
    // the points: the turn that best takes the base's sides onto the size's (each weighted by its
    // length and the size's), read from the sums of their dot and cross products. A grade turns
    // the sides little however far it slides the vertices along the outline, and a vertex moved
    // alone turns its two sides opposite ways; a top moved 20 mm sideways against a middle 200 mm
    // below turns them by under 2 degrees. An outline read from a corner on turns them by the
    // angle between its sides, 90 degrees for a rectangle. On an outline of many short sides a
    // reading a side or two on turns them as little as a grade and is taken as numbered alike:
    // each grade puts its vertex where the base piece has it, a short side from where it lay.
    double cx = 0.0, cy = 0.0;
    for (const FloatPoint p : from) {
        cx += p.x;
        cy += p.y;
    }
    cx /= static_cast<double>(n);
    cy /= static_cast<double>(n);
    double area2 = 0.0, ownArea2 = 0.0, swept2 = 0.0, dot = 0.0, cross = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const double bx0 = from[i].x - cx, by0 = from[i].y - cy, bx1 = from[j].x - cx, by1 = from[j].y - cy;
        const double ox0 = own[i].x - cx, oy0 = own[i].y - cy, ox1 = own[j].x - cx, oy1 = own[j].y - cy;
        const double side = bx0 * by1 - bx1 * by0;
        area2 += side;
        swept2 += std::fabs(side);
        ownArea2 += ox0 * oy1 - ox1 * oy0;
        const double ax = bx1 - bx0, ay = by1 - by0, sx = ox1 - ox0, sy = oy1 - oy0;
        dot += ax * sx + ay * sy;
        cross += ax * sy - ay * sx;
    }
    // The other way round, or inside out. An outline that holds no area (its parts run back over
    // each other, or two lobes of a figure eight cancel) runs round neither way.
    if (std::fabs(area2) > kNoAreaShare * swept2 && !(ownArea2 / area2 > 0.0))
        return false;
    if (dot == 0.0 && cross == 0.0)
        return std::isfinite(ownArea2); // no sides of any length to compare
    if (dot > 0.0 && std::fabs(cross) <= kTanLargestTurn * dot)
        return true;
    return PairedBestFromItsStart(OutlineOf(base), OutlineOf(piece));
}

std::vector<float> OutlineJointGaps(const CDrawPiece* piece)
{
    std::vector<float> gaps;
    const std::vector<const CDrawObj*> outline = OutlineOf(piece);
    const size_t n = outline.size();
    for (size_t e = 0; e < n; ++e) {
        const CDrawObj* a = outline[e];
        const CDrawObj* b = outline[(e + 1) % n];
        if (a->GetPointCount() < 1 || b->GetPointCount() < 1) {
            gaps.push_back(std::numeric_limits<float>::infinity());
            continue;
        }
        const int last = a->GetPointCount() - 1;
        gaps.push_back(std::hypot(a->GetPointX(last) - b->GetPointX(0), a->GetPointY(last) - b->GetPointY(0)));
    }
    return gaps;
}

void RefreshPositions(GradingSpace* space, bool keepWithinRounding)
{
    space = ResolveSpace(space);
    space->points.RefreshPositions(
        [space](const GradePointRecord& r) -> const CDrawObj* {
            const auto key = CGradePointList::RecordKey(r);
            const CDrawCutPiece* base = FindBaseSizePiece(key.first, key.second, space);
            return base ? GetPiecePart(base, r.partIndex[0], space) : nullptr;
        },
        keepWithinRounding);
}

int FindGroupIndex(const std::string& name, const std::string& material, GradingSpace* space)
{
    return FindGroupRecord(ResolveSpace(space), {CGradePointList::KeyText(name), CGradePointList::KeyText(material)});
}

bool GetGroupReferencePoint(int g, FloatPoint* out, GradingSpace* space)
{
    space = ResolveSpace(space);
    if (g < 0 || static_cast<size_t>(g) >= space->groups.size())
        return false;
    const PieceGroupRecord& record = space->groups[static_cast<size_t>(g)];
    *out = {GetAt<float>(record.bytes, kGroupBaseXOffset), GetAt<float>(record.bytes, kGroupBaseYOffset)};
    return true;
}

bool SetGroupReferencePoint(int g, FloatPoint p, GradingSpace* space)
{
    space = ResolveSpace(space);
    if (g < 0 || static_cast<size_t>(g) >= space->groups.size())
        return false;
    PieceGroupRecord& record = space->groups[static_cast<size_t>(g)];
    if (record.bytes.size() < PieceGroupRecord::kHeaderSize)
        return false;
    PutAt(record.bytes, kGroupBaseXOffset, p.x);
    PutAt(record.bytes, kGroupBaseYOffset, p.y);
    return true;
}

int GetGradeLineKind(int g, int e, GradingSpace* space)
{
    space = ResolveSpace(space);
    if (g < 0 || static_cast<size_t>(g) >= space->groups.size())
        return -1;
    const uint8_t* entry = space->groups[static_cast<size_t>(g)].Entry(e);
    if (!entry)
        return -1;
    int32_t kind = 0;
    std::memcpy(&kind, entry + kGradeLineKindOffset, sizeof kind);
    return kind;
}

int AddGradeLineEntry(int g, int kind, std::unique_ptr<CDrawPoly> line, GradingSpace* space)
{
    space = ResolveSpace(space);
    if (g < 0 || static_cast<size_t>(g) >= space->groups.size())
        return -1;
    PieceGroupRecord& record = space->groups[static_cast<size_t>(g)];
    if (record.bytes.size() < PieceGroupRecord::kHeaderSize)
        return -1;
    const int n = std::max(0, record.EntryCount());
    // The entries in use, the new one, and the spare one beyond it (held in memory only).
    const size_t used = PieceGroupRecord::kHeaderSize + static_cast<size_t>(n + 1) * PieceGroupRecord::kEntrySize;
    record.bytes.resize(used, 0);
    uint8_t* entry = record.bytes.data() + used - PieceGroupRecord::kEntrySize;
    std::memset(entry, 0, PieceGroupRecord::kEntrySize);
    const int32_t k = kind;
    std::memcpy(entry + kGradeLineKindOffset, &k, sizeof k);
    PutAt<int32_t>(record.bytes, 0, static_cast<int32_t>(used + PieceGroupRecord::kEntrySize));
    PutAt<int32_t>(record.bytes, PieceGroupRecord::kEntryCountOffset, n + 1);
    record.lines.resize(static_cast<size_t>(n));
    for (auto& kept : record.lines)
        if (!kept)
            kept = std::make_unique<CDrawPoly>();
    record.lines.push_back(line ? std::move(line) : std::make_unique<CDrawPoly>());
    return n;
}
