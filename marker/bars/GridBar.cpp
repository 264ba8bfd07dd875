#include "bars/GridBar.h"

#include "WindowCodes.h"
#include "app/ClothInfo.h"
#include "app/MainFrame.h"
#include "app/MarkerMessages.h"
#include "app/MarkerStrings.h"
#include "app/MessageTarget.h"
#include "bars/PiecePropertyGrid.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"

#include <QResizeEvent>

#include <algorithm>
#include <new>

namespace {

constexpr char kFabricGridHeading[] = "布料属性";

} // namespace

CGridBar::CGridBar(QWidget* parent)
    : QDockWidget(QStringLiteral("GridBar"), parent), m_pFabric(std::make_unique<CClothInfo>()),
      m_pPiece(std::make_unique<CDrawCutPiece>())
{
    setObjectName(QString::number(kBarId));
    m_pClient = new QWidget(this);
    setWidget(m_pClient);
    m_grid.SetOwner(this);
}

CGridBar::~CGridBar()
{
    // The fabric record goes first, then the piece; the grid is a member and goes with the bar.
    m_pFabric.reset();
    m_pPiece.reset();
}

bool CGridBar::OnCreate()
{
    if (!m_grid.Create({0, 0, 0, 0}, m_pClient, kGridId, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP))
        return false;
    m_grid.setFrameShape(QFrame::StyledPanel); // the client edge
    OnWindowPosChanged(width(), height());
    return true;
}

void CGridBar::ShowFabric(const CClothInfo* fabric)
{
    if (fabric)
        *m_pFabric = *fabric;
    m_pFabric->FillPropertyGrid(&m_grid);
    m_grid.FitColumnToContents(0); // every label whole, "Y向留边量(mm)" the longest
    m_grid.viewport()->update();
}

void CGridBar::ShowPiece(CDrawCutPiece* piece)
{
    m_grid.m_bRowMode = false;
    m_pPiece.reset();
    if (piece) {
        piece->NumberParts();
        try {
            m_pPiece = std::make_unique<CDrawCutPiece>(*piece);
        } catch (const std::bad_alloc&) {
            m_pPiece.reset();
        }
    }
    if (m_pPiece) {
        FillPropertyGrid(&m_grid, *m_pPiece);
        m_grid.FitColumnToContents(0);
    } else {
        m_grid.SetNumRows(0);
        m_grid.SetNumColumns(0);
    }
    m_grid.viewport()->update();
}

void CGridBar::ShowPieceValues()
{
    if (!m_pPiece || m_grid.GetCellText(0, 0) == kFabricGridHeading)
        return;
    ShowPieceRows(&m_grid, m_pPiece->m_info);
    m_grid.viewport()->update();
}

void CGridBar::Clear()
{
    m_grid.RemoveAllCells();
    m_grid.viewport()->update();
}

long CGridBar::OnNotify(unsigned id, const NMHDR* hdr)
{
    if (id == kGridId && hdr && hdr->code == LVN_ENDLABELEDIT)
        OnEndEdit(reinterpret_cast<const GridCellNotify*>(hdr));
    return 0;
}

void CGridBar::OnEndEdit(const GridCellNotify* notify)
{
    if (!notify)
        return;
    if (m_grid.GetCellText(0, 0) != kFabricGridHeading) {
        // The piece grid (a bar without a piece has nothing to store the edit into).
        if (!m_pPiece)
            return;
        std::string refused;
        ParsePropertyGrid(&m_grid, *notify, m_pPiece.get(), &refused);
        const uint8_t* name = m_pPiece->m_info.bytes.data() + CutPieceInfo::kName;
        SendToOwner(WM_PIECE_PROPERTIES_EDITED, reinterpret_cast<uintptr_t>(m_pPiece.get()),
                    reinterpret_cast<intptr_t>(name));
        // A value refused is said on the status line, last.
        if (CMainFrame* frame = GetMainFrame(); frame && !refused.empty())
            frame->SetPromptF("%s", refused.c_str());
        return;
    }
    CClothInfo& fabric = *m_pFabric;
    fabric.ParsePropertyGrid(&m_grid, notify);
    const auto record = reinterpret_cast<uintptr_t>(&fabric);
    const auto name = reinterpret_cast<intptr_t>(fabric.m_block.name);
    const std::string label = m_grid.GetCellText(notify->row, 0);
    if (label == MarkerString(IDS_FABRIC_NAME))
        SendToOwner(WM_FABRIC_NAME_CHANGED, record, name);
    if (label == MarkerString(IDS_FABRIC_LENGTH) || label == MarkerString(IDS_FABRIC_PRESET_USAGE)) {
        // The preset usage is at most the length, and 0 means the length.
        if (fabric.m_block.presetUsage == 0 || fabric.m_block.presetUsage > fabric.m_block.length) {
            fabric.m_block.presetUsage = fabric.m_block.length;
            m_grid.SetCellInteger(CClothInfo::RowPresetUsage, 1, fabric.m_block.length);
            m_grid.viewport()->update();
        }
    }
    if (m_grid.GetCellBoolean(CClothInfo::RowStriped, 1) &&
        (label == MarkerString(IDS_FABRIC_H_START) || label == MarkerString(IDS_FABRIC_V_START) ||
         label == MarkerString(IDS_FABRIC_H_SPACING) || label == MarkerString(IDS_FABRIC_V_SPACING)))
        SendToOwner(WM_FABRIC_STRIPES_CHANGED, record, name);
    m_grid.viewport()->update();
    SendToOwner(WM_FABRIC_EDITED, record, 1);
}

void CGridBar::OnWindowPosChanged(int cx, int cy)
{
    if (m_grid.HasWindow())
        m_grid.setGeometry(0, 0, std::max(0, cx - kGridInset), std::max(0, cy - kGridInset));
    m_grid.viewport()->update();
}

void CGridBar::resizeEvent(QResizeEvent* event)
{
    QDockWidget::resizeEvent(event);
    OnWindowPosChanged(event->size().width(), event->size().height());
}

intptr_t CGridBar::SendToOwner(unsigned message, uintptr_t wParam, intptr_t lParam)
{
    CMessageTarget* target = m_pOwner ? m_pOwner : dynamic_cast<CMessageTarget*>(parentWidget());
    return target ? target->SendMessage(message, wParam, lParam) : 0;
}
