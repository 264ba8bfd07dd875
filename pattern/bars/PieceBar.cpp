#include "bars/PieceBar.h"

#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "pieces/DrawPiece.h"
#include "view/DesignView.h"
#include "view/NewPieceNames.h"

#include <QListWidget>

#include <utility>

namespace {

CPieceBar::AddCutPieceHandler& AddCutPieceHandlerSlot()
{
    static CPieceBar::AddCutPieceHandler handler;
    return handler;
}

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

CPieceBar::SelectCutPieceHandler& SelectCutPieceHandlerSlot()
{
    static CPieceBar::SelectCutPieceHandler handler;
    return handler;
}

CPieceBar::SyncStretchObserver& SyncStretchObserverSlot()
{
    static CPieceBar::SyncStretchObserver observer;
    return observer;
}

} // namespace

CPieceBar::CPieceBar(QWidget* parent) : QDockWidget(QStringLiteral("Piece Bar"), parent)
{
    setObjectName(QString::number(IDC_PIECE_BAR));
    auto* list = new QListWidget(this);
    list->setViewMode(QListView::IconMode);
    setWidget(list);
    setMinimumSize(70, 200);
}

void CPieceBar::AddCutPiece(CDrawPiece* piece, QWidget* view)
{
    if (!piece)
        return;
    if (const AddCutPieceHandler& handler = AddCutPieceHandlerSlot()) {
        handler(*piece);
        return;
    }
    if (!piece->m_strName.empty())
        return;
    if (auto* designView = dynamic_cast<CDesignView*>(view); designView && designView->GetDocument())
        RenumberNewPieces(*designView->GetDocument());
    piece->m_strName = TakeNewPieceName();
}

CPieceBar::AddCutPieceHandler CPieceBar::SetAddCutPieceHandler(AddCutPieceHandler handler)
{
    return std::exchange(AddCutPieceHandlerSlot(), std::move(handler));
}

void CPieceBar::SyncPointMove(float x, float y, float newX, float newY, CDrawPiece* base)
{
    if (const SyncPointMoveHandler& handler = SyncPointMoveHandlerSlot())
        handler(x, y, newX, newY, base);
}

CPieceBar::SyncPointMoveHandler CPieceBar::SetSyncPointMoveHandler(SyncPointMoveHandler handler)
{
    return std::exchange(SyncPointMoveHandlerSlot(), std::move(handler));
}

void CPieceBar::SyncElementPointMove(int entityIndex, int pointIndex, float newX, float newY, CDrawPiece* basePiece)
{
    if (!basePiece)
        return;
    if (const SyncElementPointMoveHandler& handler = SyncElementPointMoveHandlerSlot())
        handler(entityIndex, pointIndex, newX, newY, *basePiece);
}

CPieceBar::SyncElementPointMoveHandler CPieceBar::SetSyncElementPointMoveHandler(SyncElementPointMoveHandler handler)
{
    return std::exchange(SyncElementPointMoveHandlerSlot(), std::move(handler));
}

void CPieceBar::SyncLineModify(int mode, int entityIndex, int pointIndex, CDrawPiece* basePiece, float x, float y)
{
    if (!basePiece)
        return;
    if (const SyncLineModifyHandler& handler = SyncLineModifyHandlerSlot())
        handler(mode, entityIndex, pointIndex, *basePiece, x, y);
}

CPieceBar::SyncLineModifyHandler CPieceBar::SetSyncLineModifyHandler(SyncLineModifyHandler handler)
{
    return std::exchange(SyncLineModifyHandlerSlot(), std::move(handler));
}

void CPieceBar::OnSelectCutPiece(CDrawPiece* piece)
{
    if (const SelectCutPieceHandler& handler = SelectCutPieceHandlerSlot())
        handler(piece);
}

CPieceBar::SelectCutPieceHandler CPieceBar::SetSelectCutPieceHandler(SelectCutPieceHandler handler)
{
    return std::exchange(SelectCutPieceHandlerSlot(), std::move(handler));
}

void CPieceBar::SyncStretch(const CDrawRect& window, float x0, float y0, float x1, float y1, CDrawPiece* piece,
                            const CDrawComposite* sources, int first, int k, const std::vector<int>& bounds)
{
    if (const SyncStretchObserver& observer = SyncStretchObserverSlot())
        observer(window, x0, y0, x1, y1, piece, sources, first, k, bounds);
}

CPieceBar::SyncStretchObserver CPieceBar::SetSyncStretchObserver(SyncStretchObserver observer)
{
    return std::exchange(SyncStretchObserverSlot(), std::move(observer));
}
