#include "cutpieces/GradePointList.h"

#include "Deliverable.h"
#include "TextCodec.h"
#include "cutpieces/DrawCutPiece.h"
#include "pieces/DrawPiece.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

struct CGradePointList::Node {
    GradePointRecord record;
    Node* prev = nullptr;
    Node* next = nullptr;
    uint64_t serial = 0;
};

namespace {

constexpr float kHitTolerance = 1.0f;
constexpr uint32_t kAnyType = 0xFFFFFFFFu;

// Positions match when each difference truncated towards zero is at most 1 in magnitude, that is
// less than 2.0.
bool Matches(const GradePointRecord& r, float x, float y)
{
    return std::fabs(std::trunc(r.x - x)) <= 1.0f && std::fabs(std::trunc(r.y - y)) <= 1.0f;
}

bool Near(float ax, float ay, float bx, float by)
{
    return std::fabs(ax - bx) <= kHitTolerance && std::fabs(ay - by) <= kHitTolerance;
}

bool Hits(CDrawObj* e, float x, float y)
{
    float hx = x, hy = y;
    return e->HitTest(&hx, &hy, kHitTolerance, kAnyType) != nullptr;
}

std::string FieldText(const char* field)
{
    return std::string(field, strnlen(field, GradePointRecord::kTextSize));
}

void SetField(char* field, const std::string& keyText)
{
    std::memset(field, 0, GradePointRecord::kTextSize);
    std::memcpy(field, keyText.data(), keyText.size());
}

std::string CutPieceName(const CDrawCutPiece* piece)
{
    return piece->m_info.GetText(CutPieceInfo::kName);
}
std::string CutPieceMaterial(const CDrawCutPiece* piece)
{
    return piece->m_info.GetText(CutPieceInfo::kMaterial);
}

bool LinksPart(const GradePointRecord& r, int part)
{
    for (int i = 0; i < r.linkCount; ++i)
        if (r.partIndex[i] == part)
            return true;
    return false;
}

// The count of the inner block, 0 without one.
int InnerCount(const CDrawPiece* piece)
{
    return piece->GetEntityCount(CDrawPiece::PART_INNER);
}

// Where the inner block starts in the piece's entity order.
int InnerBase(const CDrawPiece* piece)
{
    return piece->GetEntityCount(CDrawPiece::PART_OUTLINE) + piece->GetEntityCount(CDrawPiece::PART_SEAM);
}

// Where the marks block starts.
int MarksBase(const CDrawPiece* piece)
{
    return InnerBase(piece) + InnerCount(piece) + piece->GetEntityCount(CDrawPiece::PART_FEATURES);
}

// The count of the piece's parts (the entity order's positions).
int PartCount(const CDrawPiece* piece)
{
    return MarksBase(piece) + piece->GetEntityCount(CDrawPiece::PART_MARKS);
}

} // namespace

CGradePointList::~CGradePointList()
{
    RemoveAll();
}

std::string CGradePointList::KeyText(const std::string& text)
{
    return CutGbToField(text.substr(0, text.find('\0')), GradePointRecord::kTextSize - 1);
}

std::pair<std::string, std::string> CGradePointList::RecordKey(const GradePointRecord& record)
{
    return {KeyText(FieldText(record.name)), KeyText(FieldText(record.material))};
}

void CGradePointList::Swap(CGradePointList& other) noexcept
{
    std::swap(m_pHead, other.m_pHead);
    std::swap(m_pTail, other.m_pTail);
    std::swap(m_nCount, other.m_nCount);
    m_pieces.swap(other.m_pieces);
}

void CGradePointList::RemoveAll()
{
    for (Node* n = m_pHead; n;) {
        Node* next = n->next;
        delete n;
        n = next;
    }
    m_pHead = m_pTail = nullptr;
    m_nCount = 0;
    m_pieces.clear();
}

CGradePointList::Node* CGradePointList::Append(const GradePointRecord& record)
{
    // Serials are counted over every list of the process, so that none is ever given twice.
    static std::atomic<uint64_t> s_lastSerial{0};
    auto* node = new Node{record};
    node->serial = ++s_lastSerial;
    node->prev = m_pTail;
    if (m_pTail)
        m_pTail->next = node;
    else
        m_pHead = node;
    m_pTail = node;
    ++m_nCount;
    m_pieces[RecordKey(record)].push_back(node);
    return node;
}

void CGradePointList::Unlink(Node* node)
{
    auto it = m_pieces.find(RecordKey(node->record));
    if (it != m_pieces.end()) {
        auto& nodes = it->second;
        nodes.erase(std::find(nodes.begin(), nodes.end(), node));
        if (nodes.empty())
            m_pieces.erase(it);
    }
    (node->prev ? node->prev->next : m_pHead) = node->next;
    (node->next ? node->next->prev : m_pTail) = node->prev;
    --m_nCount;
    delete node;
}

std::vector<CGradePointList::Node*>* CGradePointList::PieceNodes(const std::string& name, const std::string& material)
{
    auto it = m_pieces.find({KeyText(name), KeyText(material)});
    return it == m_pieces.end() ? nullptr : &it->second;
}

const std::vector<CGradePointList::Node*>* CGradePointList::PieceNodes(const std::string& name,
                                                                       const std::string& material) const
{
    auto it = m_pieces.find({KeyText(name), KeyText(material)});
    return it == m_pieces.end() ? nullptr : &it->second;
}

void CGradePointList::DropLink(GradePointRecord& r, int i)
{
    for (int k = i; k + 1 < r.linkCount; ++k) {
        r.partIndex[k] = r.partIndex[k + 1];
        r.pointIndex[k] = r.pointIndex[k + 1];
    }
    --r.linkCount;
    r.partIndex[r.linkCount] = 0;
    r.pointIndex[r.linkCount] = 0;
}

void CGradePointList::AddPoint(const std::string& name, const std::string& material, float x, float y, int part,
                               int point, uint8_t grading, uint8_t key, const CDrawPiece* piece)
{
    const Deliverable d = CurrentDeliverable();
    if (d == Deliverable::Gradlib || d == Deliverable::Gradora)
        AddPointMergedNotch(name, material, x, y, part, point, grading, key, piece);
    else
        AddPointOwnNotch(name, material, x, y, part, point, grading, key, piece);
}

void CGradePointList::AddPointMergedNotch(const std::string& name, const std::string& material, float x, float y,
                                          int part, int point, uint8_t grading, uint8_t key, const CDrawPiece* piece)
{
    Position found = FindIndexAt(name, material, x, y);
    const CDrawObj* entity = piece ? piece->GetEntity(part) : nullptr;
    const bool notch = entity && (entity->m_dwType & DOT_NOTCHES);
    if (!found) {
        GradePointRecord r;
        SetField(r.name, KeyText(name));
        SetField(r.material, KeyText(material));
        r.x = x;
        r.y = y;
        if (notch && point >= 0 && point < entity->GetPointCount()) {
            r.x = entity->GetPointX(point);
            r.y = entity->GetPointY(point);
        }
        r.linkCount = 1;
        r.partIndex[0] = part;
        r.pointIndex[0] = point;
        r.grading = grading;
        r.key = key;
        if (notch)
            r.kind = GradePointRecord::kNotchKind;
        Append(r);
        return;
    }
    GradePointRecord& r = found->record;
    if (!LinksPart(r, part) && r.linkCount < GradePointRecord::kMaxLinks) {
        r.partIndex[r.linkCount] = part;
        r.pointIndex[r.linkCount] = point;
        ++r.linkCount;
    }
    if (notch) {
        r.grading = 1;
        r.key = 1;
        r.kind = GradePointRecord::kNotchKind;
    }
}

void CGradePointList::AddPointOwnNotch(const std::string& name, const std::string& material, float x, float y,
                                       int part, int point, uint8_t grading, uint8_t key, const CDrawPiece* piece)
{
    Position found = FindIndexAt(name, material, x, y);
    const CDrawObj* entity = piece ? piece->GetEntity(part) : nullptr;
    const bool notch = entity && (entity->m_dwType & DOT_NOTCHES);
    if (notch || !found) {
        GradePointRecord r;
        SetField(r.name, KeyText(name));
        SetField(r.material, KeyText(material));
        r.x = x;
        r.y = y;
        r.linkCount = 1;
        r.partIndex[0] = part;
        r.pointIndex[0] = point;
        r.grading = grading;
        r.key = key;
        if (notch)
            r.kind = GradePointRecord::kNotchKind;
        Append(r);
        return;
    }
    GradePointRecord& r = found->record;
    if (LinksPart(r, part) || r.linkCount >= GradePointRecord::kMaxLinks)
        return;
    r.partIndex[r.linkCount] = part;
    r.pointIndex[r.linkCount] = point;
    ++r.linkCount;
}

void CGradePointList::AddInnerPoints(const CDrawObj* e, int part, const std::string& name, const std::string& material,
                                     const CDrawPiece* piece, const CDrawPiece* passPiece)
{
    const int n = e->GetPointCount();
    for (int j = 0; j < n; ++j) {
        const float x = e->GetPointX(j), y = e->GetPointY(j);
        const int c = FindPieceElementAtPoint(x, y, part, piece);
        if ((j == 0 || j == n - 1) && c == -1) {
            AddPoint(name, material, x, y, part, j, 1, 1, passPiece);
        } else {
            AddPoint(name, material, x, y, part, j, 0, 0, passPiece);
            if (c != -1)
                AddPoint(name, material, x, y, c, -1, 0, 0, passPiece);
        }
    }
}

void CGradePointList::AddPiecePoints(const CDrawPiece* piece)
{
    const Deliverable d = CurrentDeliverable();
    const bool library = d == Deliverable::Gradlib;
    // In the grading library and program a cut piece is known by the texts of its information
    // block; a pattern piece, and every piece in the pattern program, by its own.
    std::string name = piece->m_strName, material = piece->m_strMaterial;
    if ((library || d == Deliverable::Gradora) && (piece->m_dwType & DOT_CUTPIECE)) {
        const auto* cut = static_cast<const CDrawCutPiece*>(piece);
        name = CutPieceName(cut);
        material = CutPieceMaterial(cut);
    }
    if (HasPiece(name, material))
        return;
    // The library hands the piece to every point, so that any notch group is recognised.
    const CDrawPiece* pass = library ? piece : nullptr;
    const int outline = piece->GetEntityCount(CDrawPiece::PART_OUTLINE);
    for (int i = 0; i < outline; ++i) {
        const CDrawObj* e = piece->GetOutlineElement(i);
        if (!e)
            continue;
        const int n = e->GetPointCount();
        for (int j = 0; j < n; ++j) {
            const uint8_t g = (j == 0 || j == n - 1) ? 1 : 0;
            AddPoint(name, material, e->GetPointX(j), e->GetPointY(j), i, j, g, g, pass);
        }
    }
    int base = InnerBase(piece);
    const int inner = InnerCount(piece);
    for (int k = 0; k < inner; ++k) {
        const CDrawObj* e = piece->GetInnerEntity(k);
        if (e && TakesInnerPoints(e))
            AddInnerPoints(e, base + k, name, material, piece, pass);
    }
    base += inner + piece->GetEntityCount(CDrawPiece::PART_FEATURES);
    const int marks = piece->GetEntityCount(CDrawPiece::PART_MARKS);
    for (int i = 0; i < marks; ++i) {
        const CDrawObj* m = piece->GetEntity(base + i);
        if (!m || !(m->m_dwType & DOT_NOTCHES))
            continue;
        for (int j = 0; j < m->GetPointCount(); ++j)
            AddPoint(name, material, m->GetPointX(j), m->GetPointY(j), base + i, j, 1, 1, piece);
    }
}

bool CGradePointList::TakesInnerPoints(const CDrawObj* e)
{
    const bool library = CurrentDeliverable() == Deliverable::Gradlib;
    const uint32_t skipped = library ? uint32_t(DOT_TEXT) : uint32_t(DOT_TEXT | DOT_MARKREGION);
    const uint32_t t = e->m_dwType;
    return !((t & skipped) || (e->m_dwState & DOS_HIDDEN) || ((t & DOT_COMPOSITE) && !(t & DOT_POLY)) ||
             e->m_nRole == 13);
}

void CGradePointList::UpdateElementPoints(const CDrawObj* e, int n, const CDrawPiece* piece)
{
    ShiftPartIndices(n, 1, piece);
    const int base = InnerBase(piece);
    const int inner = InnerCount(piece);
    if (n >= base && n < base + inner) {
        AddInnerPoints(e, n, piece->m_strName, piece->m_strMaterial, piece);
    } else if (n >= MarksBase(piece)) {
        for (int j = 0; j < e->GetPointCount(); ++j)
            AddPoint(piece->m_strName, piece->m_strMaterial, e->GetPointX(j), e->GetPointY(j), n, j, 1, 1, piece);
    }
}

void CGradePointList::ShiftPartIndices(int from, int delta, const CDrawPiece* piece)
{
    // A link read from a file may carry any index: one beyond the piece's parts (counted with the
    // part inserted or removed, or without it) names none and stays as it is.
    const int parts = PartCount(piece);
    if (auto* nodes = PieceNodes(piece->m_strName, piece->m_strMaterial))
        for (Node* node : *nodes)
            for (int i = 0; i < node->record.linkCount; ++i)
                if (node->record.partIndex[i] >= from && node->record.partIndex[i] <= parts)
                    node->record.partIndex[i] += delta;
}

void CGradePointList::InsertPoint(int part, int point, const CDrawPiece* piece, float x, float y)
{
    auto* nodes = PieceNodes(piece->m_strName, piece->m_strMaterial);
    if (!nodes)
        return;
    const bool exists = std::any_of(nodes->begin(), nodes->end(), [&](const Node* node) {
        return node->record.partIndex[0] == part && node->record.pointIndex[0] == point;
    });
    if (!exists)
        return;
    GradePointRecord r;
    SetField(r.name, KeyText(piece->m_strName));
    SetField(r.material, KeyText(piece->m_strMaterial));
    r.x = x;
    r.y = y;
    r.linkCount = 1;
    r.partIndex[0] = part;
    r.pointIndex[0] = point;
    // Every link to the part's later points, the first link of a record or another, moves up. A
    // link read from a file may carry any index: one that names no point of the part (beyond its
    // points, counted with the point inserted or without it) stays as it is.
    const CDrawObj* e = piece->GetEntity(part);
    const int points = e ? e->GetPointCount() : 0;
    for (Node* node : *nodes)
        for (int i = 0; i < node->record.linkCount; ++i)
            if (node->record.partIndex[i] == part && node->record.pointIndex[i] >= point &&
                node->record.pointIndex[i] <= points)
                ++node->record.pointIndex[i];
    Append(r);
}

void CGradePointList::RemovePoint(int part, int point, const CDrawPiece* piece)
{
    auto* found = PieceNodes(piece->m_strName, piece->m_strMaterial);
    if (!found)
        return;
    const std::vector<Node*> nodes = *found; // records may go below
    for (Node* node : nodes) {
        GradePointRecord& r = node->record;
        // Later links to the removed point go; those to later points of the part move down.
        for (int i = r.linkCount - 1; i >= 1; --i) {
            if (r.partIndex[i] != part)
                continue;
            if (r.pointIndex[i] == point)
                DropLink(r, i);
            else if (r.pointIndex[i] > point)
                --r.pointIndex[i];
        }
        if (r.partIndex[0] == part && r.pointIndex[0] == point) {
            // The record's own point is gone: it keeps its place only through another point.
            const bool anotherPoint =
                std::any_of(r.pointIndex + 1, r.pointIndex + r.linkCount, [](int32_t p) { return p >= 0; });
            if (r.linkCount > 1 && anotherPoint)
                DropLink(r, 0);
            else
                Unlink(node);
        } else if (r.partIndex[0] == part && r.pointIndex[0] > point) {
            --r.pointIndex[0];
        }
    }
}

void CGradePointList::RemovePart(int removed, const CDrawPiece* piece)
{
    auto* found = PieceNodes(piece->m_strName, piece->m_strMaterial);
    if (!found)
        return;
    const std::vector<Node*> nodes = *found;
    CDrawObj* removedEntity = piece->GetEntity(removed);
    // 1. Following points at the ends of their parts that lie on the removed part become grading
    // points.
    for (Node* node : nodes) {
        GradePointRecord& r = node->record;
        if (r.grading || r.key || !removedEntity)
            continue;
        const CDrawObj* own = piece->GetEntity(r.partIndex[0]);
        if (!own || r.pointIndex[0] < 0)
            continue;
        if (r.pointIndex[0] != 0 && r.pointIndex[0] != own->GetPointCount() - 1)
            continue;
        if (IsPointOnElement(r.x, r.y, removedEntity))
            r.grading = 1;
    }
    // 2. Records made for the removed part.
    for (Node* node : nodes) {
        GradePointRecord& r = node->record;
        if (r.partIndex[0] != removed)
            continue;
        const bool anotherPoint =
            std::any_of(r.pointIndex + 1, r.pointIndex + r.linkCount, [](int32_t p) { return p >= 0; });
        if (r.linkCount > 1 && anotherPoint)
            DropLink(r, 0);
        else
            Unlink(node);
    }
    // 3. and 4. Later links to it go; links to later parts move down.
    if (auto* left = PieceNodes(piece->m_strName, piece->m_strMaterial))
        for (Node* node : *left) {
            GradePointRecord& r = node->record;
            for (int i = r.linkCount - 1; i >= 1; --i)
                if (r.partIndex[i] == removed)
                    DropLink(r, i);
            for (int i = 0; i < r.linkCount; ++i)
                if (r.partIndex[i] > removed)
                    --r.partIndex[i];
        }
}

void CGradePointList::RemovePiece(const CDrawPiece* piece)
{
    RemovePieceRecords(piece->m_strName, piece->m_strMaterial);
}

void CGradePointList::RemovePieceRecords(const std::string& name, const std::string& material)
{
    auto* found = PieceNodes(name, material);
    if (!found)
        return;
    const std::vector<Node*> nodes = *found;
    for (Node* node : nodes)
        Unlink(node);
}

void CGradePointList::RenamePiece(const std::string& name, const std::string& material, const std::string& newName,
                                  const std::string& newMaterial)
{
    const PieceKey key{KeyText(newName), KeyText(newMaterial)};
    auto it = m_pieces.find({KeyText(name), KeyText(material)});
    if (it == m_pieces.end() || it->first == key)
        return;
    for (Node* node : it->second) {
        SetField(node->record.name, key.first);
        SetField(node->record.material, key.second);
    }
    m_pieces.erase(it);
    // The piece's nodes again in list order, those it had before among them.
    std::vector<Node*>& nodes = m_pieces[key];
    nodes.clear();
    for (Node* node = m_pHead; node; node = node->next)
        if (RecordKey(node->record) == key)
            nodes.push_back(node);
}

bool CGradePointList::HasPiece(const std::string& name, const std::string& material) const
{
    return PieceNodes(name, material) != nullptr;
}

CGradePointList::Position CGradePointList::FindIndexAt(const std::string& name, const std::string& material, float x,
                                                       float y) const
{
    if (const auto* nodes = PieceNodes(name, material))
        for (Node* node : *nodes)
            if (Matches(node->record, x, y))
                return node;
    return nullptr;
}

GradePointRecord* CGradePointList::GetAt(int index) const
{
    if (index >= m_nCount)
        return nullptr;
    Node* node = m_pHead;
    for (int i = 0; node && i < index; ++i)
        node = node->next;
    return node ? &node->record : nullptr;
}

bool CGradePointList::ExistsAt(float x, float y, const std::string& name, const std::string& material) const
{
    Position pos = FindIndexAt(name, material, x, y);
    return pos && pos->record.grading != 0;
}

void CGradePointList::ClearMarks()
{
    for (Node* n = m_pHead; n; n = n->next)
        n->record.mark = 0;
}

CGradePointList::Position CGradePointList::FindFirstOnElement(int part, const CDrawCutPiece* piece) const
{
    if (const auto* nodes = PieceNodes(CutPieceName(piece), CutPieceMaterial(piece)))
        for (Node* node : *nodes)
            if (LinksPart(node->record, part))
                return node;
    return nullptr;
}

GradePointRecord* CGradePointList::FindNextOnElement(Position& pos, int part, const CDrawCutPiece* piece) const
{
    if (!pos)
        return nullptr;
    GradePointRecord* record = &pos->record;
    Position next = nullptr;
    if (const auto* nodes = PieceNodes(CutPieceName(piece), CutPieceMaterial(piece))) {
        auto it = std::find(nodes->begin(), nodes->end(), pos);
        if (it != nodes->end())
            for (++it; it != nodes->end(); ++it)
                if (LinksPart((*it)->record, part)) {
                    next = *it;
                    break;
                }
    }
    pos = next;
    return record;
}

uint64_t CGradePointList::SerialAt(int index) const
{
    if (index < 0 || index >= m_nCount)
        return 0;
    Node* node = m_pHead;
    for (int i = 0; node && i < index; ++i)
        node = node->next;
    return node ? node->serial : 0;
}

int CGradePointList::IndexOfSerial(uint64_t serial) const
{
    if (serial == 0)
        return -1;
    int i = 0;
    for (Node* n = m_pHead; n; n = n->next, ++i)
        if (n->serial == serial)
            return i;
    return -1;
}

int CGradePointList::IndexOf(const GradePointRecord* record) const
{
    int i = 0;
    for (Node* n = m_pHead; n; n = n->next, ++i)
        if (&n->record == record)
            return i;
    return -1;
}

CGradePointList::Position CGradePointList::FindPieceRecord(const CDrawCutPiece* piece) const
{
    const auto* nodes = PieceNodes(CutPieceName(piece), CutPieceMaterial(piece));
    return nodes ? nodes->front() : nullptr;
}

GradePointRecord* CGradePointList::GetNextOfPiece(const CDrawCutPiece* piece, Position& pos, bool wrap) const
{
    if (!pos)
        return nullptr;
    GradePointRecord* record = &pos->record;
    const PieceKey key{KeyText(CutPieceName(piece)), KeyText(CutPieceMaterial(piece))};
    Position next = pos->next;
    while (next && RecordKey(next->record) != key)
        next = next->next;
    if (!next && wrap)
        next = FindPieceRecord(piece);
    pos = next;
    return record;
}

void CGradePointList::RemovePointAt(const std::string& name, const std::string& material, const float* xy)
{
    if (!xy)
        return;
    const float x = xy[0], y = xy[1];
    if (Position found = FindIndexAt(name, material, x, y))
        Unlink(found);
}

void CGradePointList::RefreshPositions(const std::function<const CDrawObj*(const GradePointRecord&)>& partOf,
                                       bool keepWithinRounding)
{
    for (Node* n = m_pHead; n; n = n->next) {
        GradePointRecord& r = n->record;
        if (r.linkCount < 1)
            continue;
        const CDrawObj* part = partOf(r);
        const int point = r.pointIndex[0];
        if (!part || point < 0 || point >= part->GetPointCount())
            continue;
        const float x = part->GetPointX(point), y = part->GetPointY(point);
        if (keepWithinRounding && IsWithinRounding(r.x, r.y, x, y))
            continue;
        r.x = x;
        r.y = y;
    }
}

bool CGradePointList::IsWithinRounding(float heldX, float heldY, float x, float y)
{
    const auto close = [](float held, float own) {
        const float slack = std::fmax(0.01f, 64.0f * std::numeric_limits<float>::epsilon() * std::fabs(own));
        return std::isfinite(held) && std::isfinite(own) && std::fabs(held - own) <= slack;
    };
    return close(heldX, x) && close(heldY, y);
}

GradePointRecord* GetNextPointOfPiece(const CDrawCutPiece* piece, CGradePointList::Position& pos)
{
    GradePointRecord* record = CGradePointList::GetRecord(pos);
    if (!record)
        return nullptr;
    const CGradePointList::Position next = CGradePointList::GetNext(pos);
    const GradePointRecord* following = CGradePointList::GetRecord(next);
    const auto key = std::make_pair(CGradePointList::KeyText(piece->m_info.GetText(CutPieceInfo::kName)),
                                    CGradePointList::KeyText(piece->m_info.GetText(CutPieceInfo::kMaterial)));
    pos = following && CGradePointList::RecordKey(*following) == key ? next : nullptr;
    return record;
}

GradePointRecord* CGradePointList::GetRecord(Position pos)
{
    return pos ? &pos->record : nullptr;
}

CGradePointList::Position CGradePointList::GetNext(Position pos)
{
    return pos ? pos->next : nullptr;
}

int CGradePointList::FindPieceElementAtPoint(float x, float y, int excluded, const CDrawPiece* piece)
{
    const int outline = piece->GetEntityCount(CDrawPiece::PART_OUTLINE);
    for (int i = 0; i < outline; ++i) {
        if (i == excluded)
            continue;
        if (CDrawObj* e = piece->GetOutlineElement(i); e && IsPointOnElement(x, y, e))
            return i;
    }
    const int base = InnerBase(piece);
    const int inner = InnerCount(piece);
    for (int k = 0; k < inner; ++k) {
        const int part = base + k;
        CDrawObj* e = piece->GetInnerEntity(k);
        if (part == excluded || !e)
            continue;
        const uint32_t t = e->m_dwType;
        if (!(t & DOT_LINEBASE) || (t & DOT_TEXT) || ((t & DOT_COMPOSITE) && !(t & DOT_POLY)))
            continue;
        const int n = e->GetPointCount();
        if (n < 1)
            continue;
        if (!Near(x, y, e->GetPointX(0), e->GetPointY(0)) && !Near(x, y, e->GetPointX(n - 1), e->GetPointY(n - 1)) &&
            Hits(e, x, y))
            return part;
    }
    return -1;
}

bool CGradePointList::IsPointOnElement(float x, float y, CDrawObj* e)
{
    const int n = e->GetPointCount();
    if (n < 1 || !Hits(e, x, y))
        return false;
    return !(Near(x, y, e->GetPointX(0), e->GetPointY(0)) && Near(x, y, e->GetPointX(n - 1), e->GetPointY(n - 1)));
}
