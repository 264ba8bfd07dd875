// CGridCtrl: what the marker program's grids add: the accessors of list and user-data cells, and
// the key releases passed on to the active view.
#include "GridCtrl.h"

#include "Deliverable.h"
#include "VirtualKeys.h"

#include <QKeyEvent>

#include <utility>

namespace {

CGridCtrl::ActiveViewFinder& ActiveViewFinderSlot()
{
    static CGridCtrl::ActiveViewFinder finder;
    return finder;
}

} // namespace

int CGridCtrl::GetCellInteger(int row, int col) const
{
    const GridCellRecord* cell = Cell(row, col);
    return cell && cell->kind == GCK_INTEGER ? static_cast<int32_t>(cell->kindValue) : 0;
}

int CGridCtrl::GetCellBoolean(int row, int col) const
{
    const GridCellRecord* cell = Cell(row, col);
    return cell && cell->kind == GCK_BOOL ? static_cast<int32_t>(cell->kindValue) : 0;
}

bool CGridCtrl::SetCellUserData(int row, int col, uint32_t userValue, GridDrawCallback draw)
{
    GridCellRecord* cell = Cell(row, col);
    if (!cell || cell->kind != GCK_USERDATA)
        return false;
    if (!cell->ownerDraw)
        cell->ownerDraw = std::make_unique<GridOwnerDraw>();
    cell->text.clear();
    if (userValue)
        cell->ownerDraw->userValue = userValue;
    if (draw)
        cell->ownerDraw->draw = draw;
    return true;
}

bool CGridCtrl::SetCellListChoices(int row, int col, const std::string& choices, bool editable)
{
    GridCellRecord* cell = Cell(row, col);
    if (!cell)
        return false;
    if (cell->kind != GCK_COMBO && cell->kind != GCK_LIST) {
        ReleaseBlock(cell);
        cell->kindValue = 0;
    }
    if (!cell->choices)
        cell->choices = std::make_unique<GridListChoices>();
    cell->kind = editable ? GCK_COMBO : GCK_LIST;
    cell->choices->index = -1;
    cell->choices->choices = choices;
    cell->choices->stringId = 0;
    cell->text.clear();
    return true;
}

bool CGridCtrl::SetCellListResource(int row, int col, unsigned stringId, bool editable)
{
    if (!SetCellListChoices(row, col, std::string(), editable))
        return false;
    Cell(row, col)->choices->stringId = stringId;
    return true;
}

int CGridCtrl::GetCellListIndex(int row, int col) const
{
    const GridCellRecord* cell = Cell(row, col);
    if (!cell)
        return 0;
    if (cell->kind != GCK_COMBO && cell->kind != GCK_LIST)
        return -2;
    return cell->choices ? cell->choices->index : -1;
}

std::string CGridCtrl::GetCellListText(int row, int col) const
{
    const GridCellRecord* cell = Cell(row, col);
    if (!cell || (cell->kind != GCK_COMBO && cell->kind != GCK_LIST))
        return std::string();
    return cell->text;
}

CGridCtrl::ActiveViewFinder CGridCtrl::SetActiveViewFinder(ActiveViewFinder finder)
{
    return std::exchange(ActiveViewFinderSlot(), std::move(finder));
}

void CGridCtrl::OnKeyUp(unsigned key, unsigned repeat, unsigned)
{
    if (CurrentDeliverable() != Deliverable::Layora || (key != VK_SHIFT && key != VK_RETURN))
        return;
    const ActiveViewFinder& finder = ActiveViewFinderSlot();
    CPostTarget* view = finder ? finder() : nullptr;
    if (view)
        view->PostMessage(key == VK_SHIFT ? WM_GRID_KEY_UP : WM_GRID_ENTER_UP, key, static_cast<intptr_t>(repeat));
}

void CGridCtrl::keyReleaseEvent(QKeyEvent* event)
{
    // A key held down repeats its press only: the one release comes when the key is let go, and
    // it counts once.
    const unsigned vk = VirtualKeyFromQt(event->key());
    if (vk && !event->isAutoRepeat())
        OnKeyUp(vk, 1, 0);
    QAbstractScrollArea::keyReleaseEvent(event);
}
