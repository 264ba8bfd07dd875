// The pattern view's text labels: the tool 文字标注 (32925), which places a label on a pattern
// piece or free in the drawing, and the text menu (345) with 属性, 移动 and 旋转.
//
// A label on a piece is put into an edited copy of the piece, which replaces the piece as one undo
// step; the document is not touched before that. The tool keeps the piece by its slot in the index
// array and holds only its own rubber rectangle on the pick stack. The menu's 属性 finds a label of
// a piece again in the piece's copy by its part index.
#include "tools/ToolHelpers.h"
#include "view/DesignView.h"

#include "Dialog.h"
#include "MessageBox.h"
#include "VirtualKeys.h"
#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "base/DrawObj.h"
#include "dialogs/TextSettingDlg.h"
#include "document/CmdUI.h"
#include "factory/EntityFactory.h"
#include "lines/DrawRect.h"
#include "marks/DrawText.h"
#include "pieces/DrawPiece.h"

#include <cmath>
#include <memory>

namespace textlabeltools {
namespace {

constexpr unsigned kTextLabel = CDesignView::kTextLabelCommand;
constexpr unsigned kMoveToolCommand = 32820;
constexpr unsigned kRotateToolCommand = 32821;
// π as the labels' angles are converted with.
constexpr float kLabelPi = 3.1415927f;
// A rectangle this small or smaller either way makes no label.
constexpr float kSmallestBox = 5.0f;
// A client point far outside any window: a right release there only ends a tool's picking.
constexpr int kFarAway = -5000;

using toolhelpers::AsPiece;

std::unique_ptr<CDrawObj> Clone(const CDrawObj* e)
{
    return std::unique_ptr<CDrawObj>(e ? CloneObject(e) : nullptr);
}

// The pattern piece of the document that holds the label as an inner entity; null when none does.
CDrawPiece* PieceHolding(CPatternData& doc, const CDrawObj* label, CDrawPiece* likely)
{
    if (likely && likely->IsInnerEntity(label))
        return likely;
    for (int i = 0; i < doc.GetObjectCount(); ++i)
        if (CDrawPiece* piece = AsPiece(doc.GetObjectAt(i)))
            if (piece->IsInnerEntity(label))
                return piece;
    return nullptr;
}

float Distance(const CDrawObj& e, int a, int b)
{
    return std::hypot(e.GetPointX(b) - e.GetPointX(a), e.GetPointY(b) - e.GetPointY(a));
}

} // namespace
} // namespace textlabeltools

// ---- 文字标注 (32925) ----

void CDesignView::ToolTextLabel(unsigned kind, float x, float y)
{
    using namespace textlabeltools;
    CDesignDoc* doc = GetDocument();
    if (!(kind & 0x1u)) {
        EndTool();
        return;
    }
    const int step = doc->GetStep(kTextLabel);
    const float tol = 5.0f / Scale;

    if (step == 0 || step == 1) {
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        if (step == 0) {
            doc->AllocIndexArray(1);
            doc->GetIndexArray()[0] = -1;
            if (CDrawPiece* piece = AsPiece(doc->HitTest(x, y, DOT_PIECE, 0, tol))) {
                piece->NumberParts();
                KeepPiece(&doc->GetIndexArray()[0], piece);
                CDC* dc = GetDC();
                dc->SetROP2(R2_MASKNOTPEN);
                CBrush* oldBrush = dc->SelectObject(&HollowBrush);
                DrawVertexMarks(dc, piece, 1);
                dc->SelectObject(oldBrush);
                ReleaseDC(dc);
                SnapMarkerShown = 0;
                SetToolStep(kTextLabel, 1);
                return;
            }
        }
        // The click is the rectangle's first corner (a first click on empty space is one).
        auto band = std::make_unique<CDrawRect>(x, y, x, y);
        CDrawObj* shown = band.get();
        doc->PushPicked(band.release(), kTextLabel);
        SetToolStep(kTextLabel, 2);
        CXorDrawing(*this).Draw(shown);
        return;
    }

    if (step != 2 || doc->GetIndexCount() < 1)
        return;
    // The click's own point is not read: the rectangle closes where the last mouse move left it.
    std::unique_ptr<CDrawObj> popped(doc->PopPicked(kTextLabel));
    auto* band = dynamic_cast<CDrawRect*>(popped.get());
    if (!band) {
        RestartTool();
        return;
    }
    CXorDrawing(*this).Draw(band);
    band->Normalize();
    const float x0 = band->GetPointX(0), y0 = band->GetPointY(0);
    const float x1 = band->GetPointX(1), y1 = band->GetPointY(1);
    // A label on a piece: the piece is found again by the view's key (its slot may have closed
    // up); a piece that left the document starts the tool over without a label.
    const bool onPiece = doc->GetIndexArray()[0] >= 0;
    CDrawPiece* piece = onPiece ? KeptPiece(&doc->GetIndexArray()[0]) : nullptr;
    if (!(x1 - x0 > kSmallestBox) || !(y1 - y0 > kSmallestBox) || (onPiece && !piece)) {
        RestartTool();
        return;
    }

    // The dialog starts with this view's colour (the one it is opened for).
    CTextSettingDlg dlg(&TextFont, nullptr);
    dlg.m_crColor = TextColor;
    if (dlg.DoModal() != IDOK || dlg.m_strText.empty()) {
        RestartTool();
        return;
    }
    // The dialog's OK gives its colour to the active view; the label takes the colour chosen.
    TextColor = dlg.m_crColor;
    auto label = std::make_unique<CDrawText>();
    label->m_lfFont = TextFont;
    label->SetBox(x0, y1, x1 - x0, y1 - y0, static_cast<float>(dlg.m_nAngle) * kLabelPi / 180.0f, dlg.m_strText);
    label->m_crTextColor = TextColor;
    {
        CDC* dc = GetDC();
        label->UpdateBox(dc);
        ReleaseDC(dc);
    }

    if (!onPiece) {
        if (doc->AddObject(label.get()))
            (void)label.release();
    } else {
        std::unique_ptr<CDrawObj> copied = Clone(piece);
        if (auto* copy = dynamic_cast<CDrawPiece*>(copied.get())) {
            copy->AddInnerEntity(label.release(), 0);
            copy->NumberParts();
            if (doc->ReplaceObject(piece, copy))
                (void)copied.release();
        }
    }
    RestartTool();
}

void CDesignView::PreviewTextLabel(unsigned, float x, float y)
{
    using namespace textlabeltools;
    CDesignDoc* doc = GetDocument();
    if (doc->GetStep(kTextLabel) != 2 || !std::isfinite(x) || !std::isfinite(y))
        return;
    auto* band = dynamic_cast<CDrawRect*>(doc->TopPicked(kTextLabel));
    if (!band)
        return;
    CXorDrawing xor_(*this);
    xor_.Draw(band);
    band->SetPoint(1, x, y);
    xor_.Draw(band);
}

// ---- The text menu (345) ----

bool CDesignView::OnTextMenuCmdMsg(unsigned id, CCmdUI* ui)
{
    void (CDesignView::*run)() = nullptr;
    switch (id) {
    case ID_TEXT_PROPERTIES:
        run = &CDesignView::OnTextMenuProperties;
        break;
    case ID_TEXT_MOVE:
        run = &CDesignView::OnTextMenuMove;
        break;
    case ID_TEXT_ROTATE:
        run = &CDesignView::OnTextMenuRotate;
        break;
    default:
        return false;
    }
    if (ui)
        ui->Enable(true);
    else
        (this->*run)();
    return true;
}

void CDesignView::OnTextMenuProperties()
{
    using namespace textlabeltools;
    CDesignDoc* doc = GetDocument();
    const float tol = 5.0f / Scale;
    CDrawObj* hit = doc->HitTest(MenuPoint.x, MenuPoint.y, 0xFFFFFFFFu, 0, tol);
    auto* label = dynamic_cast<CDrawText*>(hit);
    if (!label)
        return;

    // The entity to replace (the label, or its piece) and the copy that takes its place.
    CDrawObj* original = label;
    std::unique_ptr<CDrawObj> copy;
    CDrawText* edited = nullptr;
    if (label->m_dwType & DOT_PIECE) {
        CDrawPiece* piece = PieceHolding(*doc, label, AsPiece(doc->HitTest(MenuPoint.x, MenuPoint.y, DOT_PIECE, 0, tol)));
        if (!piece)
            return;
        piece->NumberParts();
        const int part = label->m_nIndex;
        copy = Clone(piece);
        auto* pieceCopy = dynamic_cast<CDrawPiece*>(copy.get());
        if (!pieceCopy)
            return;
        pieceCopy->NumberParts();
        edited = dynamic_cast<CDrawText*>(pieceCopy->GetEntity(part));
        original = piece;
    } else {
        copy = Clone(label);
        edited = dynamic_cast<CDrawText*>(copy.get());
    }
    if (!edited)
        return;

    const float ox = edited->GetPointX(0), oy = edited->GetPointY(0);
    const float width = Distance(*edited, 0, 1), height = Distance(*edited, 0, 2);
    CTextSettingDlg dlg(&edited->m_lfFont, nullptr);
    dlg.m_crColor = TextColor;
    dlg.m_strText = edited->m_strText;
    const float degrees = edited->m_fAngle * 180.0f / kLabelPi;
    dlg.m_nAngle = std::isfinite(degrees) ? static_cast<int>(std::trunc(std::fmod(degrees, 360.0f))) : 0;
    if (dlg.DoModal() != IDOK || dlg.m_strText.empty())
        return;

    edited->SetBox(ox, oy, width, height, static_cast<float>(dlg.m_nAngle) * kLabelPi / 180.0f, dlg.m_strText);
    edited->m_crTextColor = dlg.m_crColor;
    {
        CDC* dc = GetDC();
        edited->UpdateBox(dc);
        ReleaseDC(dc);
    }
    edited->m_dwState &= ~static_cast<uint32_t>(DOS_SELECTED);
    if (doc->ReplaceObject(original, copy.get()))
        (void)copy.release();
    EndTool();
}

void CDesignView::OnTextMenuMove()
{
    RunTextMenuTransform(textlabeltools::kMoveToolCommand);
}

void CDesignView::OnTextMenuRotate()
{
    RunTextMenuTransform(textlabeltools::kRotateToolCommand);
}

void CDesignView::RunTextMenuTransform(unsigned command)
{
    using namespace textlabeltools;
    // A label of a pattern piece moves and turns with its piece only.
    const CDrawObj* hit = GetDocument()->HitTest(MenuPoint.x, MenuPoint.y, 0xFFFFFFFFu, 0, 5.0f / Scale);
    if (!dynamic_cast<const CDrawText*>(hit) || (hit->m_dwType & DOT_PIECE))
        return;
    OnEditCommand(command);
    // The label picked, the picking ended, the base point at the menu point: the tool then waits
    // for its target.
    OnLButtonUp(MK_LBUTTON, MenuClientPoint);
    OnRButtonUp(MK_RBUTTON, CPoint(kFarAway, kFarAway));
    OnLButtonUp(MK_LBUTTON, MenuClientPoint);
}
