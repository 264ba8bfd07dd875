// The cut-piece bar's upkeep of its cut pieces (the document's notifier) and the synchronisation
// of a graded set's sizes with the edits of the base-size pattern piece.
//
// Mapping: an entity of the base piece is found in a target (a cut piece of another size) at the
// same place: by its entity-order index, or by its position in the outline or the inner block.
// Every member maps all that an edit concerns before it changes a target; a target that lacks one
// of those entities, or holds one of another kind there (or without the point the edit names), is
// left as it is, and the other targets are still edited.
#include "bars/PieceBar.h"

#include "app/DesignDoc.h"
#include "base/DrawObj.h"
#include "base/EntityRelationTable.h"
#include "base/PointList.h"
#include "curves/DrawCurve.h"
#include "cutpieces/DrawCutPiece.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLineBase.h"
#include "lines/DrawRect.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawPiece.h"
#include "process/Profile.h"
#include "store/EditRecord.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <typeinfo>
#include <utility>

namespace {

// Handlers and observers that tests install.
CPieceBar::SyncPointMoveHandler& SyncPointMoveHandlerSlot()
{
    static CPieceBar::SyncPointMoveHandler handler;
    return handler;
}

CPieceBar::SyncElementPointMoveHandler& SyncElementPointMoveHandlerSlot()
{
    static CPieceBar::SyncElementPointMoveHandler handler;
    return handler;
}

CPieceBar::SyncLineModifyHandler& SyncLineModifyHandlerSlot()
{
    static CPieceBar::SyncLineModifyHandler handler;
    return handler;
}

CPieceBar::SyncStretchObserver& SyncStretchObserverSlot()
{
    static CPieceBar::SyncStretchObserver observer;
    return observer;
}

CPieceBar::SyncCallObserver& SyncCallObserverSlot()
{
    static CPieceBar::SyncCallObserver observer;
    return observer;
}

void RecordSyncCall(const char* member, CDrawPiece* base)
{
    if (const CPieceBar::SyncCallObserver& observer = SyncCallObserverSlot())
        observer(member, base);
}

// The profile section that carries the counts of the last cut piece taken out to the next new one.
constexpr const char* kClothInfo = "Cloth Info";

bool SyncHasTriple(const CDrawCutPiece* p, const std::string& name, const std::string& size,
                   const std::string& material)
{
    return p->m_info.GetText(CutPieceInfo::kName) == name && p->m_info.GetText(CutPieceInfo::kSizeName) == size &&
           p->m_info.GetText(CutPieceInfo::kMaterial) == material;
}

// Whether the target's entity stands where the base piece's does: the same class and type word.
bool SameKind(const CDrawObj* base, const CDrawObj* target)
{
    return base && target && typeid(*base) == typeid(*target) && base->m_dwType == target->m_dwType;
}

// Whether the target has the base piece's parts: as many outline elements and inner entities
// (and seam lines, when the mapping counts them), so that positions and indices correspond.
bool Corresponds(const CDrawPiece& base, const CDrawPiece& target, bool withSeam)
{
    return base.GetEntityCount(CDrawPiece::PART_OUTLINE) == target.GetEntityCount(CDrawPiece::PART_OUTLINE) &&
           base.GetEntityCount(CDrawPiece::PART_INNER) == target.GetEntityCount(CDrawPiece::PART_INNER) &&
           (!withSeam || base.GetEntityCount(CDrawPiece::PART_SEAM) == target.GetEntityCount(CDrawPiece::PART_SEAM));
}

// Whether the target's inner entities are the base piece's with one more at `removed`: the base
// piece has already lost it (its kind cannot be checked), every other inner entity corresponds.
bool CorrespondsButOneInner(const CDrawPiece& base, const CDrawPiece& target, int removed)
{
    const int count = base.GetEntityCount(CDrawPiece::PART_INNER);
    if (target.GetEntityCount(CDrawPiece::PART_INNER) != count + 1 ||
        base.GetEntityCount(CDrawPiece::PART_OUTLINE) != target.GetEntityCount(CDrawPiece::PART_OUTLINE) ||
        base.GetEntityCount(CDrawPiece::PART_SEAM) != target.GetEntityCount(CDrawPiece::PART_SEAM))
        return false;
    for (int k = 0; k < count; ++k)
        if (!SameKind(base.GetInnerEntity(k), target.GetInnerEntity(k < removed ? k : k + 1)))
            return false;
    return true;
}

// The target's entity at the base entity's index, when it is of the same kind; else null.
CDrawObj* MapByIndex(const CDrawPiece& target, const CDrawObj* baseEntity)
{
    if (!baseEntity)
        return nullptr;
    CDrawObj* mapped = target.GetEntity(baseEntity->m_nIndex);
    return SameKind(baseEntity, mapped) ? mapped : nullptr;
}

// Every listed entity mapped; false when one is missing.
bool MapAll(const CDrawPiece& target, CDrawObj* const* elements, int count, std::vector<CDrawObj*>* out)
{
    out->clear();
    for (int i = 0; i < count; ++i) {
        CDrawObj* mapped = MapByIndex(target, elements ? elements[i] : nullptr);
        if (!mapped)
            return false;
        out->push_back(mapped);
    }
    return true;
}

// Whether the point moves of a key point reach the inner entity.
bool TakesPointMoves(const CDrawObj* e)
{
    const uint32_t type = e->m_dwType;
    if (type & DOT_TEXT)
        return false;
    if (e->m_dwState & DOS_HIDDEN)
        return false;
    if ((type & DOT_COMPOSITE) && !(type & DOT_POLY))
        return false;
    return e->m_nRole != 13;
}

// Whether a seam step at the signed distance lies strictly inside the element, as AddSeamStep
// asks (it tells the user otherwise; a graded size that is too short is passed over quietly).
bool StepFits(const CDrawPiece& piece, const CDrawObj* element, float distance)
{
    const float length = piece.GetMeasuredLength(element);
    const float position = distance < 0.0f ? length + distance : distance;
    return position > 0.0f && position < length;
}

bool Near(float value, float at)
{
    // The float difference, compared as a double.
    return std::fabs(static_cast<double>(value - at)) <= 0.01;
}

} // namespace

// ---- The document's notifier ----

void CPieceBar::AnnouncePiece(CDrawObj* obj)
{
    auto* piece = dynamic_cast<CDrawPiece*>(obj);
    if (piece && !(piece->m_dwType & DOT_CUTPIECE))
        UpdateCutPiece(piece->m_strName, piece->m_strMaterial, piece->m_strSize, piece);
}

void CPieceBar::WithdrawPiece(CDrawObj* obj)
{
    auto* piece = dynamic_cast<CDrawPiece*>(obj);
    if (piece && !(piece->m_dwType & DOT_CUTPIECE))
        UpdateCutPiece(piece->m_strName, piece->m_strMaterial, piece->m_strSize, nullptr);
}

// ---- Upkeep ----

void CPieceBar::UpdateCutPiece(const std::string& name, const std::string& material, const std::string& size,
                               CDrawPiece* piece)
{
    RecordSyncCall("UpdateCutPiece", piece);
    if (!m_bAutoUpdate || name.empty() || material.empty() || size.empty())
        return;
    // The bar compares the texts as its information blocks keep them.
    CutPieceInfo key;
    key.SetText(CutPieceInfo::kName, name);
    key.SetText(CutPieceInfo::kMaterial, material);
    key.SetText(CutPieceInfo::kSizeName, size);
    const std::string n = key.GetText(CutPieceInfo::kName), m = key.GetText(CutPieceInfo::kMaterial),
                      s = key.GetText(CutPieceInfo::kSizeName);
    CDrawCutPiece* old = nullptr;
    for (CDrawCutPiece* p : m_pieces)
        if (SyncHasTriple(p, n, s, m)) {
            old = p;
            break;
        }

    if (!old) {
        if (!piece || piece->m_strName.empty() || piece->m_strMaterial.empty() || piece->m_strSize.empty())
            return;
        piece->NumberParts();
        auto cut = std::make_unique<CDrawCutPiece>(*piece, 0);
        cut->m_info.SetText(CutPieceInfo::kName, piece->m_strName);
        cut->m_info.SetText(CutPieceInfo::kMaterial, piece->m_strMaterial);
        cut->m_info.SetText(CutPieceInfo::kSizeName, piece->m_strSize);
        cut->m_info.SetInt(CutPieceInfo::kFlippedCount, GetProfileInt(kClothInfo, "Flip Num", 1));
        cut->m_info.SetInt(CutPieceInfo::kPieceCount, GetProfileInt(kClothInfo, "Piece Num", 1));
        cut->m_info.SetColour(piece->m_crColor);
        if (AddCutPiece(cut.get()))
            (void)cut.release();
        Repaint();
        return;
    }

    if (!piece) {
        WriteProfileInt(kClothInfo, "Flip Num", old->m_info.GetInt(CutPieceInfo::kFlippedCount));
        WriteProfileInt(kClothInfo, "Piece Num", old->m_info.GetInt(CutPieceInfo::kPieceCount));
        WriteProfileInt(kClothInfo, "Sym Flag", old->m_info.GetInt(CutPieceInfo::kSymmetric));
        RemoveCutPiece(old);
        delete old;
        return;
    }

    // The piece changed in place: its new cut piece keeps the old one's information block and
    // its place in the list and in the thumbnail that shows it.
    piece->NumberParts();
    auto* fresh = new CDrawCutPiece(*piece, 0);
    fresh->m_info = old->m_info;
    CloseStrip();
    *std::find(m_pieces.begin(), m_pieces.end(), old) = fresh;
    for (PieceBarEntry& entry : m_entries)
        if (entry.m_pShown == old)
            entry.m_pShown = fresh;
    delete old;
    m_bModified = true;
    Repaint();
}

// ---- The frame of the synchronisation ----

namespace {

// The graded sizes that an edit of the base piece moved along, kept with the edit's step: each a
// copy of a cut piece of the bar as it was before the step (after an undo: as it was after it).
struct GradedSizesCompanion : CStepCompanion {
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
};

bool SameTriple(const CDrawCutPiece& a, const CDrawCutPiece& b)
{
    return SyncHasTriple(&a, b.m_info.GetText(CutPieceInfo::kName), b.m_info.GetText(CutPieceInfo::kSizeName),
                         b.m_info.GetText(CutPieceInfo::kMaterial));
}

// Whether the step put in or took out a pattern piece with the texts of base.
bool StepConcerns(const CEditRecord& step, const CDrawPiece& base)
{
    for (const std::vector<CDrawObj*>* list : {&step.Added, &step.Removed})
        for (const CDrawObj* e : *list) {
            const auto* piece = e && (e->m_dwType & DOT_PIECE) ? dynamic_cast<const CDrawPiece*>(e) : nullptr;
            if (piece && piece->m_strName == base.m_strName && piece->m_strSize == base.m_strSize &&
                piece->m_strMaterial == base.m_strMaterial)
                return true;
        }
    return false;
}

} // namespace

void CPieceBar::KeepSizesForUndo(const CDrawPiece* base, const std::vector<CDrawCutPiece*>& targets)
{
    CEditRecord* step = m_pDocument && base ? m_pDocument->GetUndoCurrent() : nullptr;
    if (!step || !step->Prev || targets.empty() || !StepConcerns(*step, *base))
        return;
    if (!step->Companion)
        step->Companion = std::make_unique<GradedSizesCompanion>();
    auto* kept = dynamic_cast<GradedSizesCompanion*>(step->Companion.get());
    if (!kept)
        return;
    for (CDrawCutPiece* target : targets) {
        const bool already = std::any_of(kept->pieces.begin(), kept->pieces.end(),
                                         [&](const std::unique_ptr<CDrawCutPiece>& k) { return SameTriple(*k, *target); });
        if (already)
            continue;
        std::unique_ptr<CDrawObj> copy(CloneObject(target));
        if (auto* piece = dynamic_cast<CDrawCutPiece*>(copy.get())) {
            (void)copy.release();
            kept->pieces.emplace_back(piece);
        }
    }
}

void CPieceBar::ExchangeStepCompanion(CStepCompanion& companion)
{
    auto* kept = dynamic_cast<GradedSizesCompanion*>(&companion);
    if (!kept)
        return;
    CloseStrip();
    for (std::unique_ptr<CDrawCutPiece>& k : kept->pieces) {
        const auto it = std::find_if(m_pieces.begin(), m_pieces.end(),
                                     [&](const CDrawCutPiece* p) { return SameTriple(*p, *k); });
        if (it == m_pieces.end())
            continue;
        CDrawCutPiece* live = *it;
        // The shape comes back; the settings given in the bar since stay.
        k->m_info = live->m_info;
        CDrawCutPiece* back = k.release();
        *it = back;
        for (PieceBarEntry& entry : m_entries)
            if (entry.m_pShown == live)
                entry.m_pShown = back;
        k.reset(live);
    }
    Repaint();
}

std::vector<CDrawCutPiece*> CPieceBar::SyncTargets(const CDrawPiece* base)
{
    std::vector<CDrawCutPiece*> targets;
    if (!base || !m_bGradedSet || base->m_strSize != m_strBaseSize)
        return targets;
    CutPieceInfo key;
    key.SetText(CutPieceInfo::kName, base->m_strName);
    key.SetText(CutPieceInfo::kMaterial, base->m_strMaterial);
    const std::string name = key.GetText(CutPieceInfo::kName), material = key.GetText(CutPieceInfo::kMaterial);
    for (CDrawCutPiece* p : m_pieces)
        if (p->m_info.GetText(CutPieceInfo::kName) == name && p->m_info.GetText(CutPieceInfo::kMaterial) == material &&
            p->m_info.GetText(CutPieceInfo::kSizeName) != base->m_strSize && p != base)
            targets.push_back(p);
    KeepSizesForUndo(base, targets);
    return targets;
}

void CPieceBar::FinishTarget(CDrawCutPiece* target, bool passes)
{
    if (passes) {
        target->RebuildSeamAllowance();
        target->RebuildSeamCorners(false);
        target->RefitMarks(true);
    }
    target->ResetBounds();
}

// ---- Point moves ----

void CPieceBar::SyncPointMove(float x, float y, float newX, float newY, CDrawPiece* base)
{
    RecordSyncCall("SyncPointMove", base);
    if (const SyncPointMoveHandler& handler = SyncPointMoveHandlerSlot())
        handler(x, y, newX, newY, base);
    const std::vector<CDrawCutPiece*> targets = SyncTargets(base);
    if (targets.empty())
        return;
    // Every matching point of the base piece: (outline position, point), then (outline count +
    // inner position, point).
    struct Match {
        int entity, point;
        const CDrawObj* source;
    };
    std::vector<Match> matches;
    const int outlineCount = base->GetEntityCount(CDrawPiece::PART_OUTLINE);
    const int innerCount = base->GetEntityCount(CDrawPiece::PART_INNER);
    for (int i = 0; i < outlineCount; ++i)
        if (const CDrawObj* e = base->GetOutlineElement(i))
            for (int j = 0; j < e->GetPointCount(); ++j)
                if (Near(e->GetPointX(j), x) && Near(e->GetPointY(j), y))
                    matches.push_back({i, j, e});
    for (int k = 0; k < innerCount; ++k)
        if (const CDrawObj* e = base->GetInnerEntity(k); e && TakesPointMoves(e))
            for (int j = 0; j < e->GetPointCount(); ++j)
                if (Near(e->GetPointX(j), x) && Near(e->GetPointY(j), y))
                    matches.push_back({outlineCount + k, j, e});
    if (matches.empty())
        return;
    const float dx = newX - x, dy = newY - y;
    std::vector<CDrawObj*> mapped;
    for (CDrawCutPiece* target : targets) {
        mapped.clear();
        if (!Corresponds(*base, *target, false))
            continue;
        for (const Match& match : matches) {
            CDrawObj* e = match.entity < outlineCount ? target->GetOutlineElement(match.entity)
                                                      : target->GetInnerEntity(match.entity - outlineCount);
            if (!SameKind(match.source, e) || match.point >= e->GetPointCount())
                break;
            mapped.push_back(e);
        }
        if (mapped.size() != matches.size())
            continue;
        for (size_t i = 0; i < matches.size(); ++i)
            mapped[i]->MovePoint(matches[i].point, dx, dy);
        FinishTarget(target, true);
    }
    Repaint();
}

CPieceBar::SyncPointMoveHandler CPieceBar::SetSyncPointMoveHandler(SyncPointMoveHandler handler)
{
    return std::exchange(SyncPointMoveHandlerSlot(), std::move(handler));
}

void CPieceBar::SyncElementPointMove(int entityIndex, int pointIndex, float newX, float newY, CDrawPiece* basePiece)
{
    if (!basePiece)
        return;
    RecordSyncCall("SyncElementPointMove", basePiece);
    if (const SyncElementPointMoveHandler& handler = SyncElementPointMoveHandlerSlot())
        handler(entityIndex, pointIndex, newX, newY, *basePiece);
    const CDrawObj* source = basePiece->GetEntity(entityIndex);
    if (!source || pointIndex < 0 || pointIndex >= source->GetPointCount())
        return;
    const float dx = newX - source->GetPointX(pointIndex), dy = newY - source->GetPointY(pointIndex);
    for (CDrawCutPiece* target : SyncTargets(basePiece)) {
        CDrawObj* e = target->GetEntity(entityIndex);
        if (!Corresponds(*basePiece, *target, true) || !SameKind(source, e) || pointIndex >= e->GetPointCount())
            continue;
        e->MovePoint(pointIndex, dx, dy);
        FinishTarget(target, true);
    }
    Repaint();
}

CPieceBar::SyncElementPointMoveHandler CPieceBar::SetSyncElementPointMoveHandler(SyncElementPointMoveHandler handler)
{
    return std::exchange(SyncElementPointMoveHandlerSlot(), std::move(handler));
}

void CPieceBar::SyncLineModify(int mode, int entityIndex, int pointIndex, CDrawPiece* basePiece, float x, float y)
{
    if (!basePiece)
        return;
    RecordSyncCall("SyncLineModify", basePiece);
    if (const SyncLineModifyHandler& handler = SyncLineModifyHandlerSlot())
        handler(mode, entityIndex, pointIndex, *basePiece, x, y);
    const std::vector<CDrawCutPiece*> targets = SyncTargets(basePiece);
    if (targets.empty() || (mode != 1 && mode != 2))
        return;
    for (CDrawCutPiece* target : targets) {
        CDrawObj* e = target->GetEntity(entityIndex);
        auto* curve = dynamic_cast<CDrawCurve*>(e);
        if (!curve || !SameKind(basePiece->GetEntity(entityIndex), e) || !Corresponds(*basePiece, *target, true) ||
            pointIndex < 0 || pointIndex > curve->GetPointCount() ||
            (mode == 2 && pointIndex == curve->GetPointCount()))
            continue;
        if (mode == 1)
            curve->InsertNode(pointIndex, x, y);
        else
            curve->RemoveNodes(pointIndex, 1);
        curve->m_bComputed = 0;
        curve->m_bTangentsFixed = 0;
        curve->RecomputeSpline();
        FinishTarget(target, true);
    }
    if (mode == 1)
        m_gradePoints.InsertPoint(entityIndex, pointIndex, basePiece, x, y);
    else
        m_gradePoints.RemovePoint(entityIndex, pointIndex, basePiece);
    Repaint();
}

CPieceBar::SyncLineModifyHandler CPieceBar::SetSyncLineModifyHandler(SyncLineModifyHandler handler)
{
    return std::exchange(SyncLineModifyHandlerSlot(), std::move(handler));
}

// ---- Stretch ----

void CPieceBar::SyncStretch(const CDrawRect& window, float x0, float y0, float x1, float y1, CDrawPiece* piece,
                            const CDrawComposite* sources, int first, int k, const std::vector<int>& bounds)
{
    RecordSyncCall("SyncStretch", piece);
    if (const SyncStretchObserver& observer = SyncStretchObserverSlot())
        observer(window, x0, y0, x1, y1, piece, sources, first, k, bounds);
    if (!sources || k < 0 || static_cast<size_t>(k) >= bounds.size() || !CommandDocument())
        return;
    const std::vector<CDrawCutPiece*> targets = SyncTargets(piece);
    const int last = std::min(bounds[static_cast<size_t>(k)], sources->GetChildCount());
    if (targets.empty() || first < 0 || first >= last)
        return;
    const int n = last - first;
    std::vector<CDrawObj*> lines;
    for (int t = 0; t < n; ++t)
        lines.push_back(sources->GetChild(first + t));

    const float ax = std::fmin(window.GetPointX(0), window.GetPointX(1)),
                ay = std::fmin(window.GetPointY(0), window.GetPointY(1)),
                bx = std::fmax(window.GetPointX(0), window.GetPointX(1)),
                by = std::fmax(window.GetPointY(0), window.GetPointY(1));
    // The box as a whole-number rectangle (corners cut toward zero), its far borders outside.
    const int ix0 = static_cast<int>(ax), iy0 = static_cast<int>(ay), ix1 = static_cast<int>(bx),
              iy1 = static_cast<int>(by);
    auto inIntBox = [&](float px, float py) {
        const int qx = static_cast<int>(px), qy = static_cast<int>(py);
        return ix0 <= qx && qx < ix1 && iy0 <= qy && qy < iy1;
    };
    const float dx = x1 - x0, dy = y1 - y0;

    for (CDrawCutPiece* target : targets) {
        std::vector<CDrawObj*> mapped;
        if (!Corresponds(*piece, *target, true) || !MapAll(*target, lines.data(), n, &mapped))
            continue;
        // Copies of the target's entities, edited as the base lines were.
        CDrawComposite copies;
        copies.SetOwnsChildren(false);
        std::vector<std::unique_ptr<CDrawObj>> owned;
        for (CDrawObj* e : mapped) {
            owned.emplace_back(CloneObject(e));
            copies.CDrawComposite::AddChild(owned.back().get());
        }
        bool complete = true;
        for (const auto& c : owned)
            complete = complete && c != nullptr;
        if (!complete)
            continue;
        for (int t = 0; t < n; ++t) {
            const CDrawObj* b = lines[static_cast<size_t>(t)];
            CDrawObj* c = owned[static_cast<size_t>(t)].get();
            const int count = b->GetPointCount();
            if (count < 1 || c->GetPointCount() < 1)
                continue;
            const bool firstIn = window.ContainsPoint(b->GetPointX(0), b->GetPointY(0));
            const bool lastIn = window.ContainsPoint(b->GetPointX(count - 1), b->GetPointY(count - 1));
            auto* line = dynamic_cast<CDrawLineBase*>(c);
            const int cLast = c->GetPointCount() - 1;
            if (firstIn && lastIn) {
                c->Offset(dx, dy);
            } else if (firstIn) {
                if (line)
                    line->SetEndPoint(0, c->GetPointX(0) + dx, c->GetPointY(0) + dy);
                else
                    c->MovePoint(0, dx, dy);
            } else if (lastIn) {
                if (line)
                    line->SetEndPoint(1, c->GetPointX(cLast) + dx, c->GetPointY(cLast) + dy);
                else
                    c->MovePoint(cLast, dx, dy);
            }
        }
        // Inner lines keep their ends on the outline elements they lay on.
        for (int a = 0; a < n; ++a) {
            const CDrawObj* baseA = lines[static_cast<size_t>(a)];
            if (!piece->IsInnerEntity(baseA))
                continue;
            auto* copyA = dynamic_cast<CDrawLineBase*>(owned[static_cast<size_t>(a)].get());
            const int countA = baseA->GetPointCount();
            if (!copyA || countA < 1)
                continue;
            for (int b = 0; b < n; ++b) {
                CDrawObj* baseB = lines[static_cast<size_t>(b)];
                auto* onB = dynamic_cast<CDrawLineBase*>(baseB);
                const auto* copyB = dynamic_cast<const CDrawLineBase*>(owned[static_cast<size_t>(b)].get());
                if (!piece->IsOutlineElement(baseB) || !onB || !copyB || baseB->GetPointCount() < 1)
                    continue;
                const int ends[2] = {0, countA - 1};
                for (int end = 0; end < 2; ++end) {
                    float hx = baseA->GetPointX(ends[end]), hy = baseA->GetPointY(ends[end]);
                    if (!baseB->HitTest(&hx, &hy, 1.0f, 0xFFFFFFFFu))
                        continue;
                    float px = baseA->GetPointX(ends[end]), py = baseA->GetPointY(ends[end]);
                    onB->PlacePointOn(&px, &py);
                    const float along = onB->LengthToXY(px, py, 1);
                    if (!(along >= 0.0f))
                        continue;
                    const bool fromStart = inIntBox(baseB->GetPointX(0), baseB->GetPointY(0)) ==
                                           inIntBox(baseA->GetPointX(ends[end]), baseA->GetPointY(ends[end]));
                    const float length = fromStart ? along : onB->GetLength(nullptr, false) - along;
                    CPointList found;
                    if (!copyB->PointsAtDistance(fromStart ? length : -length, &found, nullptr) || found.GetSize() < 1)
                        continue;
                    copyA->SetEndPoint(end, found[0].x, found[0].y);
                }
            }
        }
        for (int t = 0; t < n; ++t) {
            CDrawObj* edited = owned[static_cast<size_t>(t)].release();
            target->ReplaceEntity(mapped[static_cast<size_t>(t)], edited, true);
            delete mapped[static_cast<size_t>(t)];
        }
        FinishTarget(target, true);
    }
    Repaint();
}

CPieceBar::SyncStretchObserver CPieceBar::SetSyncStretchObserver(SyncStretchObserver observer)
{
    return std::exchange(SyncStretchObserverSlot(), std::move(observer));
}

// ---- Inner entities ----

void CPieceBar::SyncAddElement(CDrawObj* entity, CDrawPiece* base)
{
    RecordSyncCall("SyncAddElement", base);
    const std::vector<CDrawCutPiece*> targets = SyncTargets(base);
    if (targets.empty() || !entity)
        return;
    for (CDrawCutPiece* target : targets) {
        if (CDrawObj* copy = CloneObject(entity)) {
            target->AddInnerEntity(copy, 0);
            FinishTarget(target, false);
        }
    }
    base->NumberParts();
    m_gradePoints.UpdateElementPoints(entity, entity->m_nIndex, base);
    Repaint();
}

void CPieceBar::SyncRemoveElement(int innerIndex, CDrawPiece* base)
{
    RecordSyncCall("SyncRemoveElement", base);
    const std::vector<CDrawCutPiece*> targets = SyncTargets(base);
    if (targets.empty())
        return;
    if (innerIndex < 0)
        return;
    // The base piece comes as the tool left it, without the inner entity: each target must hold
    // the base piece's parts and that one more.
    for (CDrawCutPiece* target : targets) {
        CDrawObj* e = target->GetInnerEntity(innerIndex);
        if (!e || !CorrespondsButOneInner(*base, *target, innerIndex))
            continue;
        // The marks standing on the element leave with it, as they did in the base piece: a notch
        // group kept here would name a line that is no more.
        target->DeleteMarksOn(e);
        if (!target->RemoveEntity(e, true))
            continue;
        target->NumberParts();
        target->RefitMarks(false);
        FinishTarget(target, false);
    }
    m_gradePoints.RemovePart(base->GetEntityCount(CDrawPiece::PART_OUTLINE) +
                                 base->GetEntityCount(CDrawPiece::PART_SEAM) + innerIndex,
                             base);
    Repaint();
}

// ---- Notches ----

void CPieceBar::SyncNotch(CDrawNotches* newGroup, CDrawNotches* previousGroup, int elementIndex, CDrawPiece* base)
{
    RecordSyncCall("SyncNotch", base);
    const std::vector<CDrawCutPiece*> targets = SyncTargets(base);
    if (targets.empty() || !newGroup)
        return;
    const CDrawObj* source = base->GetEntity(elementIndex);
    if (!source)
        return;
    bool existed = false;
    for (CDrawCutPiece* target : targets) {
        CDrawObj* element = target->GetEntity(elementIndex);
        if (!Corresponds(*base, *target, true) || !SameKind(source, element))
            continue;
        CDrawObj* seam = target->GetSeamLine(element);
        auto* current = dynamic_cast<CDrawNotches*>(target->GetRelationPartner(element, 16));
        std::unique_ptr<CDrawNotches> group;
        if (!current) {
            group = std::make_unique<CDrawNotches>();
            for (int i = 0; i < 5; ++i)
                group->m_afSpacing[static_cast<size_t>(i)] = newGroup->m_afSpacing[static_cast<size_t>(i)];
        } else {
            existed = true;
            group = std::make_unique<CDrawNotches>(*current);
            for (size_t i = 0; i < 5; ++i)
                group->m_afSpacing[i] +=
                    newGroup->m_afSpacing[i] - (previousGroup ? previousGroup->m_afSpacing[i] : 0.0f);
        }
        group->m_nNotchType = newGroup->m_nNotchType;
        group->m_fWidth = newGroup->m_fWidth;
        group->m_fDepth = newGroup->m_fDepth;
        group->m_bFromEnd = newGroup->m_bFromEnd;
        group->m_bRatio = newGroup->m_bRatio;
        group->m_pElement = element;
        group->m_pCutEdge = seam;
        group->BuildMarks(element, seam);
        if (target->AddMark(group.get()))
            (void)group.release();
        target->RefitMarks(true);
        target->NumberParts();
        FinishTarget(target, false);
    }
    if (existed)
        m_gradePoints.RemovePart(elementIndex, base);
    base->NumberParts();
    Repaint();
}

// ---- Net edge ----

void CPieceBar::SyncNetEdgeReplace(CDrawComposite* newEdge, CDrawObj* const* replaced, int count, CDrawPiece* base)
{
    RecordSyncCall("SyncNetEdgeReplace", base);
    const std::vector<CDrawCutPiece*> targets = SyncTargets(base);
    if (targets.empty() || !newEdge || newEdge->GetChildCount() < 1 || !replaced || count < 1)
        return;
    const CDrawObj* firstBase = replaced[0];
    const CDrawObj* lastBase = replaced[count - 1];
    if (!firstBase || !lastBase || firstBase->GetPointCount() < 1 || lastBase->GetPointCount() < 1)
        return;
    static constexpr int kPleatTypes[] = {6, 7, 8, 11, 12};
    // The base piece as the tool passes it: with the replaced elements still in its outline, or
    // with the new edge's elements in their place. Either way each target must have had the
    // base piece's outline before the edit.
    const int baseOutline = base->GetEntityCount(CDrawPiece::PART_OUTLINE);
    const bool baseBefore = base->IsOutlineElement(firstBase);
    const int outlineBefore = baseBefore ? baseOutline : baseOutline - newEdge->GetChildCount() + count;
    for (CDrawCutPiece* target : targets) {
        std::vector<CDrawObj*> mapped;
        if (target->GetEntityCount(CDrawPiece::PART_OUTLINE) != outlineBefore ||
            (baseBefore && !Corresponds(*base, *target, true)) || !MapAll(*target, replaced, count, &mapped) ||
            !std::all_of(mapped.begin(), mapped.end(), [&](const CDrawObj* e) { return target->IsOutlineElement(e); }))
            continue;
        auto isMapped = [&](const CDrawObj* e) { return std::find(mapped.begin(), mapped.end(), e) != mapped.end(); };
        // The relations of the replaced elements and of their partners go; the entities that
        // exist only for them are gathered first and removed once each afterwards, so that no
        // removal meets an entity an earlier one took with it.
        std::vector<CDrawObj*> doomed;
        auto doom = [&](CDrawObj* e) {
            if (e && !isMapped(e) && !target->IsOutlineElement(e) &&
                std::find(doomed.begin(), doomed.end(), e) == doomed.end())
                doomed.push_back(e);
        };
        for (CDrawObj* e : mapped) {
            CEntityRelationTable* table = target->m_pRelations;
            if (!table)
                break;
            CDrawObj* partner = nullptr;
            for (int i = 0; i < table->GetCount() && !partner; ++i) {
                CDrawObj *a = nullptr, *b = nullptr;
                table->GetAt(i, &a, &b, nullptr, nullptr);
                if (a == e)
                    partner = b;
                else if (b == e)
                    partner = a;
            }
            for (int i = 0; i < table->GetCount();) {
                CDrawObj *a = nullptr, *b = nullptr;
                int type = 0;
                table->GetAt(i, &a, &b, &type, nullptr);
                const bool involves = a == e || b == e || (partner && (a == partner || b == partner));
                if (!involves) {
                    ++i;
                    continue;
                }
                CDrawObj* other = (a == e || a == partner) ? b : a;
                table->RemoveAt(i);
                const bool pleat =
                    std::find(std::begin(kPleatTypes), std::end(kPleatTypes), type) != std::end(kPleatTypes);
                if (other != e && other != partner && !pleat)
                    doom(other);
            }
            if (partner != e)
                doom(partner);
        }
        // A row between two entities that go would let the first removal delete the second (a
        // mark measuring a line goes with it): those rows go first.
        if (CEntityRelationTable* table = target->m_pRelations)
            for (int i = table->GetCount() - 1; i >= 0; --i) {
                CDrawObj *a = nullptr, *b = nullptr;
                table->GetAt(i, &a, &b, nullptr, nullptr);
                const auto goes = [&](const CDrawObj* x) {
                    return x && std::find(doomed.begin(), doomed.end(), x) != doomed.end();
                };
                if (goes(a) && goes(b))
                    table->RemoveAt(i);
            }
        for (CDrawObj* e : doomed)
            target->RemoveEntity(e, true);
        int position = -1;
        for (int i = 0; i < target->GetEntityCount(CDrawPiece::PART_OUTLINE); ++i)
            if (target->GetOutlineElement(i) == mapped.front())
                position = i;
        if (position < 0 || !target->m_pOutline)
            continue;
        const CDrawObj* firstMapped = mapped.front();
        const CDrawObj* lastMapped = mapped.back();
        const int lastBasePoint = lastBase->GetPointCount() - 1, lastMappedPoint = lastMapped->GetPointCount() - 1;
        const float sx = firstMapped->GetPointX(0) - firstBase->GetPointX(0),
                    sy = firstMapped->GetPointY(0) - firstBase->GetPointY(0),
                    ex = lastMapped->GetPointX(lastMappedPoint) - lastBase->GetPointX(lastBasePoint),
                    ey = lastMapped->GetPointY(lastMappedPoint) - lastBase->GetPointY(lastBasePoint);
        CDrawComposite edge;
        edge.SetOwnsChildren(false);
        for (int i = 0; i < newEdge->GetChildCount(); ++i)
            if (CDrawObj* copy = CloneObject(newEdge->GetChild(i)))
                edge.CDrawComposite::AddChild(copy);
        if (edge.GetChildCount() < 1)
            continue;
        CDrawObj* head = edge.GetChild(0);
        CDrawObj* tail = edge.GetChild(edge.GetChildCount() - 1);
        head->MovePoint(0, sx, sy);
        tail->MovePoint(tail->GetPointCount() - 1, ex, ey);
        // The other replaced elements leave; the first one's slot takes the new edge's elements.
        for (size_t i = 1; i < mapped.size(); ++i)
            target->RemoveEntity(mapped[i], true);
        CDrawObj* old = mapped.front();
        position = target->m_pOutline->FindChild(old);
        if (position < 0 || target->m_pOutline->ReplaceChildByChildren(position, &edge, true) < 0) {
            for (int i = 0; i < edge.GetChildCount(); ++i)
                delete edge.GetChild(i);
            FinishTarget(target, true);
            continue;
        }
        if (target->m_pRelations)
            target->m_pRelations->RemoveEntity(old);
        delete old;
        target->MarkMembers();
        target->NumberParts();
        FinishTarget(target, true);
    }
    m_gradePoints.RemovePiece(base);
    m_gradePoints.AddPiecePoints(base);
    Repaint();
}

// ---- Seam allowance, corners and steps ----

void CPieceBar::SyncSeamAllowanceEdges(CDrawObj* const* elements, const int* atEnd, const float* widths, int count,
                                       CDrawPiece* base)
{
    RecordSyncCall("SyncSeamAllowanceEdges", base);
    if (count < 1 || !elements || !atEnd || !widths)
        return;
    std::vector<CDrawObj*> mapped;
    for (CDrawCutPiece* target : SyncTargets(base)) {
        if (!Corresponds(*base, *target, false) || !MapAll(*target, elements, count, &mapped))
            continue;
        // The same entries as the base piece's, on the size's own elements.
        target->SetSeamAllowance(mapped.data(), atEnd, widths, count);
        FinishTarget(target, false);
    }
    Repaint();
}

void CPieceBar::SyncSeamAllowanceElement(CDrawObj* const* elements, int count, CDrawPiece* base)
{
    RecordSyncCall("SyncSeamAllowanceElement", base);
    std::vector<CDrawObj*> mapped;
    for (CDrawCutPiece* target : SyncTargets(base)) {
        if (count < 1 || !Corresponds(*base, *target, false) || !MapAll(*target, elements, count, &mapped))
            continue;
        target->BuildDartCapsOnSeam(mapped.data(), count);
        FinishTarget(target, false);
    }
    Repaint();
}

void CPieceBar::SyncEdgeGroup(CDrawObj* const* elements, const int* sides, int count, CDrawPiece* base)
{
    RecordSyncCall("SyncEdgeGroup", base);
    if (count < 1 || !elements || !sides)
        return;
    std::vector<CDrawObj*> mapped;
    for (CDrawCutPiece* target : SyncTargets(base)) {
        if (!Corresponds(*base, *target, false) || !MapAll(*target, elements, count, &mapped))
            continue;
        target->SetExtendedCorners(mapped.data(), sides, count);
        FinishTarget(target, false);
    }
    Repaint();
}

void CPieceBar::SyncRecompute(float value1, float value2, CDrawPiece* base)
{
    RecordSyncCall("SyncRecompute", base);
    // The grading points follow the base piece's renumbered parts whether or not other sizes do.
    if (base && std::isfinite(value1) && std::isfinite(value2) && std::fabs(value1) < 1e9f && std::fabs(value2) < 1e9f)
        m_gradePoints.ShiftPartIndices(static_cast<int>(value1), static_cast<int>(value2), base);
    for (CDrawCutPiece* target : SyncTargets(base))
        target->NumberParts();
}

void CPieceBar::SyncSeamStep(CDrawObj* element, const float values[6], CDrawPiece* base)
{
    RecordSyncCall("SyncSeamStep", base);
    if (!element || !values)
        return;
    const float inner = values[0], outer = values[1], signedDistance = values[2], angle = values[4];
    const int shape = static_cast<int>(values[3]), fromEnd = static_cast<int>(values[5]);
    const float distance = std::fabs(signedDistance);
    for (CDrawCutPiece* target : SyncTargets(base)) {
        CDrawObj* mapped = Corresponds(*base, *target, false) ? MapByIndex(*target, element) : nullptr;
        if (!mapped || !StepFits(*target, mapped, signedDistance))
            continue;
        if (!target->AddSeamStep(mapped, inner, outer, signedDistance, shape, angle, fromEnd))
            continue;
        // Shown unfolded: the mirror twin runs the other way along the outline and takes the same
        // step from its other end, the widths exchanged.
        if (target->m_dwFlags & 0x1) {
            CDrawObj* twin = target->GetMirrorTwin(mapped);
            if (twin && target->IsOutlineElement(twin)) {
                const float twinDistance = target->GetMeasuredLength(twin) - distance;
                const float twinSigned = fromEnd ? -twinDistance : twinDistance;
                if (StepFits(*target, twin, twinSigned))
                    target->AddSeamStep(twin, outer, inner, twinSigned, shape, angle, 1 - fromEnd);
            }
        }
        FinishTarget(target, false);
    }
    Repaint();
}

void CPieceBar::SyncCornerCut(CDrawObj* element, const float values[7], CDrawPiece* base)
{
    RecordSyncCall("SyncCornerCut", base);
    if (!element || !values)
        return;
    for (CDrawCutPiece* target : SyncTargets(base)) {
        CDrawObj* mapped = Corresponds(*base, *target, false) ? MapByIndex(*target, element) : nullptr;
        if (!mapped)
            continue;
        target->SetSeamCorner(mapped, static_cast<int>(values[0]), static_cast<int>(values[1]),
                              static_cast<int>(values[2]), values[3], values[4], values[5], values[6]);
        FinishTarget(target, false);
    }
    Repaint();
}

CPieceBar::SyncCallObserver CPieceBar::SetSyncCallObserver(SyncCallObserver observer)
{
    return std::exchange(SyncCallObserverSlot(), std::move(observer));
}
