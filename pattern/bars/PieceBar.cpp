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
