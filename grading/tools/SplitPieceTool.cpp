#include "tools/SplitPieceTool.h"

#include "DC.h"
#include "MessageBox.h"
#include "PieceSettingDlg.h"
#include "TextCodec.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "base/DrawObj.h"
#include "base/PointList.h"
#include "chains/DrawPoly.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"
#include "cutpieces/GradePointList.h"
#include "file/GradingFileWriter.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLineBase.h"
#include "marks/DrawGrainLine.h"
#include "pieces/DrawDart.h"
#include "view/DesignView.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {

int SplitPartOf(const CDrawPiece* piece, const CDrawObj* e)
{
    for (int i = 0; i < 100000; ++i) {
        const CDrawObj* p = piece->GetEntity(i);
        if (!p)
            return -1;
        if (p == e)
            return i;
    }
    return -1;
}

// The darts of the piece whose legs one of the lines crosses are dissolved (the grading build
// asks nothing). A line that a dissolution took out of the piece no longer cuts.
void DissolveCrossedDarts(CDrawPiece& piece, std::vector<CDrawObj*>& lines)
{
    for (CDrawObj* line : lines) {
        if (!piece.ContainsEntity(line))
            continue;
        std::vector<uint32_t> serials;
        for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_FEATURES); ++i)
            if (const CDrawObj* r = piece.GetFeatureRecord(i); r && (r->m_dwType & DOT_DART))
                serials.push_back(r->m_nSerial);
        for (uint32_t serial : serials) {
            CDrawDart* dart = nullptr;
            for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_FEATURES) && !dart; ++i)
                if (CDrawObj* r = piece.GetFeatureRecord(i); r && r->m_nSerial == serial)
                    dart = dynamic_cast<CDrawDart*>(r);
            if (!dart || !piece.ContainsEntity(line))
                continue;
            const auto* legs = dynamic_cast<const CDrawLineBase*>(piece.GetDartSidePartner(dart));
            CPointList crossings;
            if (legs && legs->GetIntersections(line, &crossings, 0) && crossings.GetSize() > 0)
                piece.DissolveDart(dart);
        }
    }
    lines.erase(std::remove_if(lines.begin(), lines.end(), [&](CDrawObj* l) { return !piece.ContainsEntity(l); }),
                lines.end());
}

// The parts of a copy of piece split along its entities with the given numbers; empty when it
// does not divide into at least two.
std::vector<std::unique_ptr<CDrawPiece>> SplitSizePiece(const CDrawCutPiece& piece, const std::vector<int>& parts)
{
    CDrawCutPiece copy(piece);
    copy.NumberParts();
    std::vector<CDrawObj*> lines;
    for (int part : parts)
        if (CDrawObj* e = copy.GetEntity(part))
            lines.push_back(e);
    DissolveCrossedDarts(copy, lines);
    std::vector<std::unique_ptr<CDrawPiece>> out;
    if (lines.empty())
        return out;
    CDrawPoly cutter;
    cutter.SetOwnsChildren(false);
    for (CDrawObj* l : lines)
        cutter.CDrawComposite::AddChild(l);
    CDrawBlock block;
    block.m_bOwnsChildren = 0;
    const bool split = copy.SplitPiece(&cutter, &block);
    for (int i = 0; i < block.GetChildCount(); ++i)
        if (auto* p = dynamic_cast<CDrawPiece*>(block.GetChild(i)))
            out.emplace_back(p);
        else
            delete block.GetChild(i);
    if (!split || out.size() < 2)
        out.clear();
    return out;
}

// The split piece takes the old piece's information but for what the split gave it.
void TakeSplitInfo(CDrawCutPiece& piece, const CutPieceInfo& from)
{
    const CutPieceInfo own = piece.m_info;
    piece.m_info = from;
    auto keep = [&](size_t offset, size_t n) {
        std::copy_n(own.bytes.begin() + static_cast<std::ptrdiff_t>(offset), n,
                    piece.m_info.bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    keep(CutPieceInfo::kMainPiece, 4);
    keep(CutPieceInfo::kExtentY, 4);
    keep(CutPieceInfo::kExtentX, 4);
    keep(CutPieceInfo::kArea, 4);
    keep(CutPieceInfo::kSymmetric, 4);
    keep(88, 4); // lay first
    keep(CutPieceInfo::kMaterial, CutPieceInfo::kTextSize);
    keep(CutPieceInfo::kName, CutPieceInfo::kTextSize);
    keep(CutPieceInfo::kSizeName, CutPieceInfo::kTextSize);
}

bool SplitNameTaken(const GradingSpace& space, const std::vector<std::unique_ptr<CDrawCutPiece>>& made,
                    const CDrawCutPiece& piece)
{
    const std::string name = CGradePointList::KeyText(piece.m_info.GetText(CutPieceInfo::kName));
    const std::string material = CGradePointList::KeyText(piece.m_info.GetText(CutPieceInfo::kMaterial));
    auto same = [&](const CDrawCutPiece* p) {
        return p && p != &piece && CGradePointList::KeyText(PieceName(p)) == name &&
               CGradePointList::KeyText(PieceMaterial(p)) == material;
    };
    return std::any_of(space.pieces.begin(), space.pieces.end(), [&](const auto& p) { return same(p.get()); }) ||
           std::any_of(made.begin(), made.end(), [&](const auto& p) { return same(p.get()); });
}

void SetSplitTexts(CDrawCutPiece& piece, const std::string& name, const std::string& material, const std::string& size)
{
    piece.m_info.SetText(CutPieceInfo::kName, name);
    piece.m_info.SetText(CutPieceInfo::kMaterial, material);
    piece.m_info.SetText(CutPieceInfo::kSizeName, size);
    piece.m_strName = piece.m_info.GetText(CutPieceInfo::kName);
    piece.m_strMaterial = piece.m_info.GetText(CutPieceInfo::kMaterial);
    piece.m_strSize = piece.m_info.GetText(CutPieceInfo::kSizeName);
}

} // namespace

GradedSplitResult SplitGradedGroup(GradingSpace& space, const std::string& name, const std::string& material,
                                   const std::vector<int>& parts, const std::string& title, const SplitRenamer& rename)
{
    GradedSplitResult result;
    const int S = space.SizeCount();
    CDrawCutPiece* K = FindBaseSizePiece(name, material, &space);
    if (!K || parts.empty() || S == 0)
        return result;
    int baseIndex = -1;
    for (int k = 0; k < S; ++k)
        if (GetGroupPieceAt(name, material, k, &space) == K)
            baseIndex = k;
    if (baseIndex < 0)
        return result;

    // Every size on a copy first.
    std::vector<std::vector<std::unique_ptr<CDrawPiece>>> split(static_cast<size_t>(S));
    for (int k = 0; k < S; ++k) {
        const CDrawCutPiece* P = GetGroupPieceAt(name, material, k, &space);
        if (!P)
            continue;
        split[static_cast<size_t>(k)] = SplitSizePiece(*P, parts);
        if (split[static_cast<size_t>(k)].empty())
            return result;
    }
    const size_t count = split[static_cast<size_t>(baseIndex)].size();
    for (int k = 0; k < S; ++k)
        if (GetGroupPieceAt(name, material, k, &space) && split[static_cast<size_t>(k)].size() != count)
            return result;

    // The new base-size pieces with free names.
    std::vector<std::unique_ptr<CDrawCutPiece>> bases;
    for (size_t j = 0; j < count; ++j) {
        auto U = std::make_unique<CDrawCutPiece>(*split[static_cast<size_t>(baseIndex)][j], 0);
        const std::string newName = U->m_info.GetText(CutPieceInfo::kName);
        const std::string newMaterial = U->m_info.GetText(CutPieceInfo::kMaterial);
        TakeSplitInfo(*U, K->m_info);
        SetSplitTexts(*U, newName, newMaterial, PieceSizeName(K));
        if (SplitNameTaken(space, bases, *U)) {
            if (!rename || !rename(U->m_info))
                return result;
            SetSplitTexts(*U, U->m_info.GetText(CutPieceInfo::kName), U->m_info.GetText(CutPieceInfo::kMaterial),
                          PieceSizeName(K));
            if (SplitNameTaken(space, bases, *U))
                return result;
        }
        if (U->m_pGrainLine)
            U->m_pGrainLine->m_strText = GradingGrainLabel(title, *U);
        bases.push_back(std::move(U));
    }

    // Every other size: part j joins the group of base part j, its reference point and grain
    // line placed as the size's reference point lies to the base size's.
    std::vector<std::vector<std::unique_ptr<CDrawCutPiece>>> groups(count);
    std::vector<const CDrawCutPiece*> baseOf;
    for (const auto& U : bases)
        baseOf.push_back(U.get());
    for (auto& g : groups)
        g.resize(static_cast<size_t>(S));
    const CDrawPoint kRef = K->GetReferencePoint();
    for (int k = 0; k < S; ++k) {
        const CDrawCutPiece* P = GetGroupPieceAt(name, material, k, &space);
        if (!P)
            continue;
        for (size_t j = 0; j < count; ++j) {
            if (k == baseIndex) {
                groups[j][static_cast<size_t>(k)] = std::move(bases[j]);
                continue;
            }
            const CDrawCutPiece& U = *baseOf[j];
            auto piece = std::make_unique<CDrawCutPiece>(*split[static_cast<size_t>(k)][j], 0);
            const CDrawPoint pRef = P->GetReferencePoint(), uRef = U.GetReferencePoint(), sRef = piece->GetReferencePoint();
            const float dx = uRef.GetPointX(0) + (pRef.GetPointX(0) - kRef.GetPointX(0)) - sRef.GetPointX(0);
            const float dy = uRef.GetPointY(0) + (pRef.GetPointY(0) - kRef.GetPointY(0)) - sRef.GetPointY(0);
            piece->SetReferencePoint(sRef.GetPointX(0) + dx, sRef.GetPointY(0) + dy);
            if (piece->m_pGrainLine)
                piece->m_pGrainLine->Offset(dx, dy);
            TakeSplitInfo(*piece, K->m_info);
            piece->m_info.SetColour(P->m_info.GetColour());
            piece->m_crColor = P->m_crColor;
            SetSplitTexts(*piece, U.m_info.GetText(CutPieceInfo::kName), U.m_info.GetText(CutPieceInfo::kMaterial),
                          PieceSizeName(P));
            if (piece->m_pGrainLine)
                piece->m_pGrainLine->m_strText = GradingGrainLabel(title, *piece);
            groups[j][static_cast<size_t>(k)] = std::move(piece);
        }
    }

    // Now the workspace changes: the new groups follow the others, group-major.
    std::vector<FloatPoint> gradingAt;
    for (auto pos = space.points.GetHeadPosition(); pos; pos = CGradePointList::GetNext(pos)) {
        const GradePointRecord* r = CGradePointList::GetRecord(pos);
        if (r->grading && CGradePointList::RecordKey(*r) == std::make_pair(CGradePointList::KeyText(name),
                                                                             CGradePointList::KeyText(material)))
            gradingAt.push_back({r->x, r->y});
    }
    for (auto& g : groups) {
        CDrawCutPiece* U = g[static_cast<size_t>(baseIndex)].get();
        result.newBasePieces.push_back(U);
        for (auto& p : g)
            space.pieces.push_back(std::move(p));
        const int before = space.points.GetCount();
        space.points.AddPiecePoints(U);
        // The new records: grading points where the old piece had them, then numbered.
        std::vector<GradePointRecord*> added;
        int index = 0;
        for (auto pos = space.points.GetHeadPosition(); pos; pos = CGradePointList::GetNext(pos), ++index)
            if (index >= before)
                added.push_back(CGradePointList::GetRecord(pos));
        for (GradePointRecord* r : added)
            for (const FloatPoint& at : gradingAt)
                if (std::fabs(r->x - at.x) <= 0.01f && std::fabs(r->y - at.y) <= 0.01f)
                    r->grading = 1;
        int number = 0;
        for (GradePointRecord* r : added)
            r->ordinal = r->key ? number++ : -1;
        for (GradePointRecord* r : added)
            if (r->grading && r->ordinal < 0)
                r->ordinal = number++;
    }
    RebuildPieceGroups(&space);
    result.done = true;
    return result;
}

// ---- The tool ----

void CSplitPieceTool::OnClick(CDesignView& view, unsigned, FloatPoint model)
{
    CDesignView::GradedHit hit;
    if (m_nStep == 0) {
        if (!view.FindGradedPieceAt(model, DOT_PIECE, &hit) || !hit.piece)
            return;
        const CDrawCutPiece* K = FindBaseSizePieceOf(hit.piece, &theGradingSpace);
        if (!K)
            return;
        m_name = PieceName(K);
        m_material = PieceMaterial(K);
        m_parts.clear();
        m_nStep = 1;
        view.Invalidate();
        return;
    }
    if (!view.FindGradedLineAt(model, DOT_LINEBASE, &hit) || !hit.piece || hit.entity == hit.piece)
        return;
    const CDrawCutPiece* K = FindBaseSizePiece(m_name, m_material, &theGradingSpace);
    if (!K || FindBaseSizePieceOf(hit.piece, &theGradingSpace) != K)
        return;
    hit.piece->NumberParts();
    const int part = SplitPartOf(hit.piece, hit.entity);
    if (part < 0 || !K->GetEntity(part))
        return;
    if (std::find(m_parts.begin(), m_parts.end(), part) == m_parts.end())
        m_parts.push_back(part);
    view.Invalidate();
}

bool CSplitPieceTool::OnRightClick(CDesignView& view, unsigned, FloatPoint)
{
    if (m_nStep == 1 && !m_parts.empty() && FindBaseSizePiece(m_name, m_material, &theGradingSpace)) {
        CMainFrame* frame = GetMainFrame();
        CDesignDoc* doc = view.GetDocument();
        const std::string title = Utf8ToGb(GradingFileTitle(doc ? doc->GetPathName() : std::string()));
        const std::string titleNoExt = title.substr(0, title.find_last_of('.'));
        const GradedSplitResult result =
            SplitGradedGroup(theGradingSpace, m_name, m_material, m_parts, titleNoExt, [&view](CutPieceInfo& info) {
                CPieceSettingDlg dialog(&info, &view);
                return dialog.DoModal() == IDOK;
            });
        if (result.done) {
            NoteGradingWorkChanged();
            if (frame)
                frame->RefreshPieceBar();
            view.RemoveNestOf(m_name, m_material);
            for (CDrawCutPiece* piece : result.newBasePieces) {
                if (frame)
                    frame->SendMessage(WM_SHOWPIECENEST, reinterpret_cast<uintptr_t>(piece), 0);
                else
                    view.OnShowPieceNest(piece);
            }
        }
    }
    view.EndViewTool();
    return true;
}

void CSplitPieceTool::OnDraw(CDesignView& view, CDC* dc)
{
    if (m_nStep == 0)
        return;
    CDrawCutPiece* K = FindBaseSizePiece(m_name, m_material, &theGradingSpace);
    const int nest = [&] {
        for (int i = 0; i < view.GetNestCount(); ++i)
            if (view.GetNest(i).name == CGradePointList::KeyText(m_name) &&
                view.GetNest(i).material == CGradePointList::KeyText(m_material))
                return i;
        return -1;
    }();
    if (!K || nest < 0)
        return;
    const FloatPoint shift = view.NestShift(view.GetNest(nest));
    // The chosen lines in red at their place in the nest.
    CPen red(PS_SOLID, 2, 0x000000FF);
    CPen* before = dc->SelectObject(&red);
    for (int part : m_parts) {
        const CDrawObj* e = K->GetEntity(part);
        for (int i = 0; e && i + 1 < e->GetPointCount(); ++i) {
            FloatPoint a{e->GetPointX(i) + shift.x, e->GetPointY(i) + shift.y};
            FloatPoint b{e->GetPointX(i + 1) + shift.x, e->GetPointY(i + 1) + shift.y};
            CPoint la, lb;
            view.ModelToLogical(&a, 1, &la);
            view.ModelToLogical(&b, 1, &lb);
            dc->MoveTo(la.x, la.y);
            dc->LineTo(lb.x, lb.y);
        }
    }
    dc->SelectObject(before);
}
