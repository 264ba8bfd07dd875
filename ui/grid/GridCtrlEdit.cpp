// CGridCtrl: editing cells in place. Text and number cells get an edit box, list cells a
// drop-down; yes/no, check and radio cells toggle; font and colour cells open their dialogs.
#include "GridCtrl.h"

#include "CommonDialogs.h"
#include "Deliverable.h"
#include "GridInPlaceEdit.h"
#include "Resources.h"
#include "VirtualKeys.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

void CGridCtrl::BeginCellEdit(int row, int col, unsigned key)
{
    ScrollCellIntoView(row, col);
    GridCellRecord* cell = Cell(row, col);
    CRect rect;
    if (!cell || !CanEditCell(row, col) || !IsCellOnScreen(row, col) || !CellBounds(row, col, &rect) || !cell->editable)
        return;
    switch (cell->kind) {
    case GCK_TEXT:
    case GCK_INTEGER:
    case GCK_REAL: {
        NotifyOwner(row, col, LVN_BEGINLABELEDIT);
        const unsigned align = (cell->format & DT_RIGHT) ? ES_RIGHT : (cell->format & DT_CENTER) ? ES_CENTER : ES_LEFT;
        new CGridCellEditor(this, &rect, align, IDC_GRID_EDIT, row, col, GetCellText(row, col), key);
        break;
    }
    case GCK_COMBO:
    case GCK_LIST: {
        NotifyOwner(row, col, LVN_BEGINLABELEDIT);
        const std::vector<std::string> items =
            cell->choices ? SplitChoices(*cell->choices) : std::vector<std::string>();
        new CGridCellChooser(this, &rect, cell->kind == GCK_COMBO ? CBS_DROPDOWN : CBS_DROPDOWNLIST, IDC_GRID_CHOOSER,
                             row, col, items, GetCellText(row, col), key);
        break;
    }
    case GCK_BOOL:
        NotifyOwner(row, col, LVN_BEGINLABELEDIT);
        MarkChanged(true, row, col);
        SetCellBoolean(row, col, cell->kindValue ? 0 : 1);
        RepaintCell(row, col);
        NotifyOwner(row, col, LVN_ENDLABELEDIT);
        break;
    case GCK_FONT: {
        NotifyOwner(row, col, LVN_BEGINLABELEDIT);
        LOGFONT lf = cell->font;
        if (ChooseFontDialog(&lf)) {
            SetCellFontValue(row, col, &lf);
            RepaintCell(row, col);
            NotifyOwner(row, col, LVN_ENDLABELEDIT);
        }
        setFocus(Qt::OtherFocusReason);
        break;
    }
    case GCK_COLOR: {
        NotifyOwner(row, col, LVN_BEGINLABELEDIT);
        COLORREF color = GetCellColor(row, col);
        if (ChooseColorDialog(&color)) {
            SetCellColor(row, col, color);
            RepaintCell(row, col);
            NotifyOwner(row, col, LVN_ENDLABELEDIT);
        }
        setFocus(Qt::OtherFocusReason);
        break;
    }
    case GCK_CHECK:
        NotifyOwner(row, col, LVN_BEGINLABELEDIT);
        SetCellCheck(row, col, GetCellCheck(row, col) ? 0 : 1);
        NotifyOwner(row, col, LVN_ENDLABELEDIT);
        RepaintCell(row, col);
        setFocus(Qt::OtherFocusReason);
        break;
    case GCK_RADIO:
        NotifyOwner(row, col, LVN_BEGINLABELEDIT);
        SetCellRadio(row, col, GetCellRadio(row, col) ? 0 : 1);
        NotifyOwner(row, col, LVN_ENDLABELEDIT);
        RepaintCell(row, col);
        setFocus(Qt::OtherFocusReason);
        break;
    default: // bitmap and owner-drawn cells
        RepaintCell(row, col);
        break;
    }
}

namespace {

// The grading program and the library store millimetres and show the display unit: a value typed
// in that unit is converted back before it is set.
float TypedMillimetres(float typed)
{
    constexpr double kToMillimetres[] = {1.0, 10.0, 25.4, 33.333};
    const Deliverable d = CurrentDeliverable();
    const int unit = CGridCtrl::GetDisplayUnit();
    if ((d == Deliverable::Gradora || d == Deliverable::Gradlib) && unit >= 1 && unit <= 3)
        return static_cast<float>(std::clamp(static_cast<double>(typed) * kToMillimetres[unit],
                                             -static_cast<double>(std::numeric_limits<float>::max()),
                                             static_cast<double>(std::numeric_limits<float>::max())));
    return typed;
}

} // namespace

void CGridCtrl::EndCellEdit(int row, int col, const std::string& text)
{
    GridCellRecord* cell = Cell(row, col);
    if (!cell || text == GetCellText(row, col))
        return;
    MarkChanged(true, row, col);
    switch (cell->kind) {
    case GCK_TEXT:
        cell->text = text;
        break;
    case GCK_INTEGER:
        SetCellInteger(row, col, TextToWholeNumber(text));
        break;
    case GCK_REAL:
        SetCellReal(row, col, TypedMillimetres(TextToReal(text)));
        break;
    case GCK_COMBO:
    case GCK_LIST:
        SelectListChoice(row, col, text);
        break;
    default:
        return;
    }
    RepaintCell(row, col);
}

long CGridCtrl::OnNotify(unsigned id, const NMHDR* hdr)
{
    if (hdr && hdr->code == LVN_ENDLABELEDIT && (id == IDC_GRID_EDIT || id == IDC_GRID_CHOOSER))
        return OnEndInPlaceEdit(hdr);
    return 0;
}

long CGridCtrl::OnEndInPlaceEdit(const NMHDR* hdr)
{
    if (!hdr || !m_bCreated)
        return 0;
    const GridItemRecord& item = reinterpret_cast<const GridEditNotify*>(hdr)->item;
    const int row = item.row;
    const int col = item.col;
    EndCellEdit(row, col, item.text);
    InvalidateCell({row, col});
    NotifyOwner(row, col, LVN_ENDLABELEDIT);
    const unsigned key = item.userData;
    if (key == VK_TAB || key == VK_PRIOR || key == VK_NEXT || key == VK_END || key == VK_HOME ||
        (key >= VK_LEFT && key <= VK_DOWN)) {
        OnKeyDown(key);
        BeginCellEdit(m_cellCurrent.row, m_cellCurrent.col, key);
    }
    return 0;
}
