#include "GridDropHandler.h"

#include "GridCtrl.h"
#include "OleData.h"
#include "VirtualKeys.h"

#include <QDropEvent>

namespace {

Qt::DropAction ActionOf(unsigned effect)
{
    return effect == DROPEFFECT_COPY ? Qt::CopyAction : effect == DROPEFFECT_MOVE ? Qt::MoveAction : Qt::IgnoreAction;
}

} // namespace

bool CGridDropHandler::RegisterGrid(CGridCtrl* grid)
{
    if (m_bRegistered || !grid || !grid->HasWindow())
        return false;
    m_pGrid = grid;
    grid->viewport()->setAcceptDrops(true);
    grid->viewport()->installEventFilter(this);
    m_bRegistered = true;
    return true;
}

void CGridDropHandler::Revoke()
{
    m_bRegistered = false;
    if (m_pGrid) {
        m_pGrid->viewport()->removeEventFilter(this);
        m_pGrid->viewport()->setAcceptDrops(false);
    }
}

bool CGridDropHandler::eventFilter(QObject* watched, QEvent* event)
{
    CGridCtrl* grid = m_pGrid;
    if (!grid || watched != grid->viewport())
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* de = static_cast<QDropEvent*>(event);
        COleDataObject data;
        data.Attach(de->mimeData());
        const QPoint q = de->position().toPoint();
        const unsigned keys = MouseKeyFlags(de->modifiers(), de->buttons());
        const unsigned effect = event->type() == QEvent::DragEnter ? grid->DragEnterCell(&data, keys, {q.x(), q.y()})
                                                                  : grid->DragOverCell(&data, keys, {q.x(), q.y()});
        // The grid keeps hearing of the drag when it enters on a cell that takes nothing.
        if (effect != DROPEFFECT_NONE || event->type() == QEvent::DragEnter) {
            de->setDropAction(ActionOf(effect));
            de->accept();
        } else {
            de->ignore();
        }
        if (event->type() == QEvent::DragEnter && effect == DROPEFFECT_NONE)
            de->setDropAction(Qt::IgnoreAction);
        return true;
    }
    case QEvent::DragLeave:
        grid->DragLeaveGrid();
        return true;
    case QEvent::Drop: {
        auto* de = static_cast<QDropEvent*>(event);
        COleDataObject data;
        data.Attach(de->mimeData());
        const QPoint q = de->position().toPoint();
        const unsigned effect = (de->modifiers() & Qt::ControlModifier) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
        if (grid->DropOnCell(&data, effect, {q.x(), q.y()})) {
            de->setDropAction(ActionOf(effect));
            de->accept();
        } else {
            de->ignore();
        }
        return true;
    }
    default:
        return false;
    }
}
