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

CPieceBar::SelectCutPieceHandler& SelectCutPieceHandlerSlot()
{
    static CPieceBar::SelectCutPieceHandler handler;
    return handler;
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

void CPieceBar::OnSelectCutPiece(CDrawPiece* piece)
{
    if (const SelectCutPieceHandler& handler = SelectCutPieceHandlerSlot())
        handler(piece);
}

CPieceBar::SelectCutPieceHandler CPieceBar::SetSelectCutPieceHandler(SelectCutPieceHandler handler)
{
    return std::exchange(SelectCutPieceHandlerSlot(), std::move(handler));
}
