#include "view/MarkView.h"

#include "app/ClothInfo.h"
#include "app/MarkDoc.h"
#include "app/MarkerMessages.h"
#include "app/MessageTarget.h"
#include "app/Resource.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"
#include "document/CmdUI.h"

#include <cstdlib>
#include <limits>

namespace {

// The switch each command toggles.
struct SwitchCommand {
    unsigned id;
    CMarkView::Switch which;
};
constexpr SwitchCommand kSwitchCommands[] = {
    {ID_SHOW_INNER_LINES, CMarkView::ShowInnerLines},  {ID_SHOW_SEAM_ALLOWANCE, CMarkView::ShowSeamAllowance},
    {ID_SHOW_NET_EDGE, CMarkView::ShowNetEdge},        {ID_SHOW_STYLE_NUMBER, CMarkView::ShowStyleNumber},
    {ID_SHOW_PIECE_NAME, CMarkView::ShowPieceName},    {ID_SHOW_MATERIAL_NAME, CMarkView::ShowMaterialName},
    {ID_SHOW_SIZE_NAME, CMarkView::ShowSizeName},      {ID_SHOW_PIECES_PER_SET, CMarkView::ShowPiecesPerSet},
    {ID_SHOW_ANNOTATIONS, CMarkView::ShowAnnotations},
};

// The commands that go to the frame: the message and whether it is sent (else posted).
struct FrameCommand {
    unsigned id;
    unsigned message;
    bool sent;
};
constexpr FrameCommand kFrameCommands[] = {
    {ID_MAKE_FABRICS, WM_MAKE_MATERIAL_FABRICS, false}, {ID_LOAD_PIECES, WM_LOAD_PIECE_FILE, false},
    {ID_ADD_PIECES, WM_ADD_PIECE_FILE, false},          {ID_TAKE_DOWN_ALL, WM_TAKE_DOWN_ALL_PIECES, true},
    {ID_CLEAR_PIECES, WM_CLEAR_PIECE_BAR, false},       {ID_DELETE_PIECE, WM_DELETE_BAR_PIECE, false},
    {ID_PIECE_INFO, WM_SHOW_PIECE_INFO, false},         {ID_FABRIC_INFO, WM_SHOW_FABRIC_INFO, false},
    {ID_CONFIRM_FABRIC, WM_CONFIRM_FABRIC, false},
};

// A model coordinate as whole millimetres for the status pane; one past what an int holds (far out
// of the fabric at the smallest zoom) is held at the int's limit.
int WholeMillimetres(float v)
{
    if (!(v > -2147483520.0f))
        return std::numeric_limits<int>::min();
    if (!(v < 2147483520.0f))
        return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

} // namespace

CMarkView::CMarkView(CMarkDoc* doc, QWidget* parent) : CDrawView(parent), m_pDoc(doc)
{
    for (bool& s : m_switches)
        s = true;
    m_switches[ShowNetEdge] = false;
    m_switches[ShowInnerLines] = false;
    SetDocumentData(doc);
    if (doc)
        doc->SetView(this);
}

CMarkView::~CMarkView()
{
    if (m_pDoc)
        m_pDoc->SetView(nullptr);
}

void CMarkView::SetFabric(const CClothInfo* fabric)
{
    if (!fabric || !m_pDoc)
        return;
    *m_pDoc->GetFabric() = *fabric;
    const ClothBlock& b = m_pDoc->GetFabric()->m_block;
    SetWorldSize(b.length * 10, b.width * 10);
    // The marker's world is the fabric itself: its start corner, the model origin, at the world's
    // lower left (the shared view's setting puts the origin at the centre, which would leave the
    // fabric's far half outside what the scroll bars reach). The window shows that corner at its
    // lower left.
    Origin = {0, -(b.width * 10)};
    const CRect client = GetLogicalClientRect();
    const float scale = Scale > 0.0f ? Scale : 1.0f;
    FloatPoint corner{static_cast<float>(std::abs(client.Width())) / 2.0f / scale,
                      static_cast<float>(std::abs(client.Height())) / 2.0f / scale};
    ModelToView(&corner, 1);
    ScrollToLogical(static_cast<int>(corner.x), static_cast<int>(corner.y));
    viewport()->update();
}

int CMarkView::BeginPlacePiece(CDrawCutPiece* piece)
{
    if (!piece || !m_pDoc || piece->m_info.GetInt(CutPieceInfo::kToLay) <= 0)
        return 0;
    m_pDoc->SetPlacingPiece(piece);
    return 1;
}

void CMarkView::ResetLayState()
{
    m_bKeyPointDisplay = false;
    m_bPlaidState = false;
    m_bPlaidCheck = true;
    m_bPiecesAdded = false;
}

bool CMarkView::OnCmdMsg(unsigned id, CCmdUI* ui)
{
    for (const SwitchCommand& c : kSwitchCommands) {
        if (c.id != id)
            continue;
        if (ui)
            ui->SetCheck(m_switches[c.which]);
        else {
            m_switches[c.which] = !m_switches[c.which];
            if (c.which == ShowSeamAllowance)
                m_switches[ShowSeamMarks] = m_switches[ShowSeamAllowance];
            viewport()->update();
        }
        return true;
    }
    CMessageTarget* frame = GetMainWnd();
    for (const FrameCommand& c : kFrameCommands) {
        if (c.id != id)
            continue;
        if (ui)
            ui->Enable(frame != nullptr);
        else if (frame) {
            const uintptr_t w = id == ID_MAKE_FABRICS && m_pDoc ? reinterpret_cast<uintptr_t>(m_pDoc->GetFabric()) : 0;
            const intptr_t l = id == ID_MAKE_FABRICS ? reinterpret_cast<intptr_t>(this) : 0;
            if (c.sent)
                frame->SendMessage(c.message, w, l);
            else
                frame->PostMessage(c.message, w, l);
        }
        return true;
    }
    switch (id) {
    case ID_ZOOM_FULL_SCREEN:
        if (ui)
            ui->SetCheck(m_bFullScreen);
        else if (frame) {
            m_bFullScreen = !m_bFullScreen;
            frame->SendMessage(WM_FULL_SCREEN, m_bFullScreen ? 1 : 0, 0);
        }
        return true;
    case ID_KEY_POINTS:
        if (ui)
            ui->SetCheck(m_bKeyPointDisplay);
        else {
            m_bKeyPointDisplay = !m_bKeyPointDisplay;
            if (frame) {
                frame->SendMessage(WM_CHECK_PLAID_STATE, 0, 0);
                frame->SendMessage(WM_CLEAR_MATCH_POINTS, 0, 0);
            }
            viewport()->update();
        }
        return true;
    case ID_PLAID_STATE:
        if (ui)
            ui->SetCheck(m_bPlaidState);
        else {
            m_bPlaidState = !m_bPlaidState;
            viewport()->update();
        }
        return true;
    default:
        return false;
    }
}

void CMarkView::OnMouseMove(unsigned flags, CPoint point)
{
    CDrawView::OnMouseMove(flags, point);
    FloatPoint model;
    ClientToModel(&point, 1, &model);
    if (CMessageTarget* frame = GetMainWnd())
        frame->PostMessage(WM_SHOW_MOUSE_POS, static_cast<uintptr_t>(static_cast<intptr_t>(WholeMillimetres(model.x))),
                           static_cast<intptr_t>(WholeMillimetres(model.y)));
}

void CMarkView::OnLButtonDblClk(unsigned flags, CPoint point)
{
    CDrawView::OnLButtonDblClk(flags, point);
    if (!m_pDoc)
        return;
    FloatPoint model;
    ClientToModel(&point, 1, &model);
    for (int i = m_pDoc->GetObjectCount() - 1; i >= 0; --i) {
        CDrawCutPiece* piece = m_pDoc->GetPieceAt(i);
        if (piece && piece->ContainsModelPoint(model.x, model.y)) {
            if (CMessageTarget* frame = GetMainWnd())
                frame->SendMessage(WM_SHOW_PIECE_PROPERTIES, reinterpret_cast<uintptr_t>(piece), 0);
            return;
        }
    }
}
