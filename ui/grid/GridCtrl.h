// CGridCtrl: the spreadsheet-like grid on which the table dialogs are built. A rectangle of
// typed cells in rows and columns; the first rows and columns may be header (fixed) rows and
// columns that never scroll. The owner fills it through the cell operations, learns of the
// user's changes through notifications (GridCellNotify, sent to the owner's CNotifyTarget) and
// reads the values back by kind.
//
// The widget is a QAbstractScrollArea: its viewport is the grid's client area, and the scroll
// bars hold the scroll positions in pixels of the body (the body rows and columns scrolled
// away). The grid "has a window" once Create has run; before that it sends nothing and paints
// nothing, as the owner is still filling it.
//
// Sources: GridCtrl.cpp (construction, rows and columns, notifications), GridCtrlCells.cpp (the
// cells and their kinds), GridCtrlDraw.cpp (painting), GridCtrlLayout.cpp (cell geometry,
// scrolling, fonts and sizing), GridCtrlSelect.cpp (selection), GridCtrlMouse.cpp (the mouse),
// GridCtrlKeys.cpp (the keyboard), GridCtrlEdit.cpp (in-place editing), GridCtrlClipboard.cpp
// (clipboard, drag and drop, sorting), GridCtrlPrint.cpp (printing).
#pragma once

#include "Font.h"
#include "GridTypes.h"
#include "PrintInfo.h"

#include <QAbstractScrollArea>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CBitmap;
class CGridDropHandler;
class CGridTipWnd;
class COleDataObject;
class COleDataSource;
class QImage;
class QPainter;


// What the mouse is doing (m_nMouseState).
enum GridMouseState : int {
    GMS_IDLE = 0,
    GMS_SELECT_ALL = 1,
    GMS_SELECT_COLUMNS = 2,
    GMS_SELECT_ROWS = 3,
    GMS_SELECT_CELLS = 4,
    GMS_OVER_ROW_DIVIDER = 6,
    GMS_SIZING_ROW = 7,
    GMS_OVER_COL_DIVIDER = 8,
    GMS_SIZING_COLUMN = 9,
    GMS_PRESSED_CURRENT = 10,
    GMS_PRESSED_SELECTED = 11,
    GMS_DRAGGING = 12,
};

// The child ids of the in-place edit box and drop-down, and the auto-scroll timer's id.
enum : unsigned { IDC_GRID_EDIT = 1001, IDC_GRID_CHOOSER = 1002, kGridAutoScrollTimer = 513 };

class CGridCtrl : public QAbstractScrollArea, public CNotifyTarget {
public:
    explicit CGridCtrl(int rows = 0, int cols = 0, int headerRows = 0, int headerCols = 0);
    ~CGridCtrl() override;

    // ---- Window ----

    // Makes the grid a child window of the parent with the rectangle (parent's client
    // coordinates), the control id and the WS_ styles (WS_VISIBLE shows it, WS_BORDER frames
    // it, WS_TABSTOP lets Tab reach it); gives every row the default height and every column the
    // default width and sets the scroll bars.
    bool Create(const CRect& rect, QWidget* parent, unsigned id, unsigned style);
    bool HasWindow() const { return m_bCreated; }
    unsigned GetDlgCtrlID() const { return m_nID; }
    // The receiver of the grid's notifications; without one the parent widget receives them
    // when it is a CNotifyTarget.
    void SetOwner(CNotifyTarget* owner) { m_pOwner = owner; }

    // ---- Rows and columns ----

    bool SetNumRows(int n);
    bool SetNumColumns(int n);
    bool SetNumHeaderRows(int n);
    bool SetNumHeaderColumns(int n);
    // Inserts a column before `before` (appends with -1) with the heading in row 0 and the
    // format in every cell; answers its index, or -1.
    int AddColumn(const std::string& heading, unsigned format, int before = -1);
    int AddRow(const std::string& heading, int before = -1);
    bool RemoveColumn(int col);
    bool RemoveRow(int row);
    bool RemoveAllCells();

    int HeightOfRow(int row) const;
    int WidthOfColumn(int col) const;
    bool SetHeightOfRow(int row, int height);
    bool SetWidthOfColumn(int col, int width);
    int HeaderRowsHeight() const;
    int HeaderColumnsWidth() const;
    int TotalRowsHeight() const;
    int TotalColumnsWidth() const;

    // ---- Cells of any kind ----

    bool IsCellInRange(int row, int col) const;
    bool IsCellIdInRange(GridCellId cell) const { return IsCellInRange(cell.row, cell.col); }
    virtual std::string GetCellText(int row, int col) const;
    bool IsCellTextEmpty(int row, int col) const;
    // Stores a text through the cell's kind; false for a bad cell or an owner-drawn one.
    bool SetCellTextByKind(int row, int col, const std::string& text);
    // Empties the cell's text, whatever its kind, when the cell exists (the point grading dialog
    // clears its amount cells so); the kind and its value stay.
    void ClearCellText(int row, int col);
    bool GetCellRecord(GridItemRecord* rec) const;
    unsigned GetCellState(int row, int col) const;
    bool SetCellState(int row, int col, unsigned state);
    unsigned GetCellFormat(int row, int col) const;
    bool SetCellFormat(int row, int col, unsigned format);
    int GetCellImage(int row, int col) const;
    const LOGFONT* GetCellFont(int row, int col) const;
    bool SetCellFont(int row, int col, const LOGFONT* lf);
    bool SetCellEditable(int row, int col, bool editable);
    unsigned GetCellKind(int row, int col) const;
    bool SetCellKind(int row, int col, unsigned kind);
    bool CanEditCell(int row, int col) const;
    bool CanEditCellId(GridCellId cell) const { return CanEditCell(cell.row, cell.col); }
    void MarkChanged(bool changed, int row, int col);
    // Sends a GridCellNotify to the owner; its answer, 0 without a window or a receiver.
    long NotifyOwner(int row, int col, int code);
    // A new cell with the defaults (the format of the cell above it); the caller owns it.
    virtual GridCellRecord* NewCell(int row, int col);
    // Resets the cell's state and value; the kind stays (a list or owner-drawn cell gets a
    // fresh block of its own).
    virtual void DisposeCellValue(GridCellRecord* cell, int row, int col);

    // ---- Cells by kind ----

    bool SetCellInteger(int row, int col, int value);
    // The value of an integer or boolean cell; 0 for a cell of another kind or outside the grid.
    int GetCellInteger(int row, int col) const;
    int GetCellBoolean(int row, int col) const;
    float GetCellReal(int row, int col) const;
    // A real cell keeps a finite value: an infinity is stored as the largest float of its sign,
    // a NaN as 0.
    bool SetCellReal(int row, int col, float value);
    // A text as a whole number and as a real cell's value, read as atol and atof read it, but
    // saturated rather than wrapped: "99999999999" is 2147483647, "1e39" the largest float.
    static int TextToWholeNumber(const std::string& text);
    static float TextToReal(const std::string& text);
    bool SelectListChoice(int row, int col, const std::string& text);
    bool SetCellBoolean(int row, int col, int value);
    const LOGFONT* GetCellFontValue(int row, int col) const;
    bool SetCellFontValue(int row, int col, const LOGFONT* lf);
    bool SetCellBitmap(int row, int col, unsigned resourceId);
    COLORREF GetCellColor(int row, int col) const;
    bool SetCellColor(int row, int col, COLORREF color);
    bool GetCellCheck(int row, int col) const;
    bool SetCellCheck(int row, int col, int value);
    bool GetCellRadio(int row, int col) const;
    bool SetCellRadio(int row, int col, int value);

    // ---- List and user-data cells (the marker program's grids) ----

    // A user-data cell (kind 10): its text emptied, each value that is not zero (a null callback)
    // stored into its slot of the block; false for a cell outside the grid or of another kind.
    bool SetCellUserData(int row, int col, uint32_t userValue, GridDrawCallback draw);
    // Makes the cell a list cell, editable (kind 3) or pick-only (kind 4): a list cell keeps its
    // block, another gets a new one; nothing chosen, the choices (TAB-separated) or the string
    // resource given, the text emptied. False for a cell outside the grid.
    bool SetCellListChoices(int row, int col, const std::string& choices, bool editable);
    bool SetCellListResource(int row, int col, unsigned stringId, bool editable);
    // The chosen index of a list cell (-1 none); -2 for another kind; 0 outside the grid.
    int GetCellListIndex(int row, int col) const;
    // The text a list cell shows (its chosen item); empty for another kind or outside the grid.
    std::string GetCellListText(int row, int col) const;

    // ---- Current cell and selection ----

    // Makes the cell current (none with (-1, -1)); answers the previous current cell.
    GridCellId SetCurrentCell(int row, int col);
    GridCellId SetCurrentCellId(GridCellId cell) { return SetCurrentCell(cell.row, cell.col); }
    GridCellId GetCurrentCell() const { return m_cellCurrent; }
    // Empties the selection and makes the current cell none.
    void DropSelection();
    // The selected cells as (row, col) pairs.
    const std::set<std::pair<int, int>>& SelectedCells() const { return m_setSelected; }
    // Makes the block the selection (with the kept cells); a bad block empties it.
    void SelectBlock(int minRow, int minCol, int maxRow, int maxCol, bool redraw = true);
    void SelectWholeGrid();
    void SelectColumnSpan(int row, int col);
    void SelectRowSpan(int row, int col);
    void SelectBlockTo(int row, int col);
    // Extends the selection by the mouse state to the cell and makes it current.
    void SelectToCell(GridCellId* cell);
    // The smallest range holding every selected cell; (rows, cols, -1, -1) with none.
    GridCellRange GetSelectionBounds() const;
    virtual void SelectAllCommand();
    virtual void OnHeaderRowClick(GridCellId* cell);
    virtual void OnHeaderColumnClick(GridCellId* cell);
    bool IsOnRowDivider(const CPoint* p) const;
    bool IsOnColumnDivider(const CPoint* p) const;

    // ---- Mouse and keyboard (the window messages; Qt's events call them) ----

    // flags: MK_ bits; points in client coordinates.
    void OnLButtonDown(unsigned flags, CPoint p);
    void OnMouseMove(unsigned flags, CPoint p);
    void OnLButtonUp(unsigned flags, CPoint p);
    void OnLButtonDblClk(unsigned flags, CPoint p);
    void OnTimer(unsigned id);
    // The mouse capture went to another window.
    void OnCaptureChanged();
    int GetMouseState() const { return m_nMouseState; }
    // Ctrl+key before the normal dispatch; true when the key was taken (every Ctrl+key is).
    bool PreTranslateKey(unsigned vk);
    void OnKeyDown(unsigned key, unsigned repeat = 1, unsigned flags = 0);
    void OnChar(unsigned ch, unsigned repeat = 1, unsigned flags = 0);
    // A key released. In the marker program the release of Shift and of Enter is posted to the
    // main window's active view (WM_GRID_KEY_UP, WM_GRID_ENTER_UP); nothing without one.
    void OnKeyUp(unsigned key, unsigned repeat = 1, unsigned flags = 0);
    // Where the marker program's grids find the main window's active view (null: none). Answers
    // the finder it replaces.
    using ActiveViewFinder = std::function<CPostTarget*()>;
    static ActiveViewFinder SetActiveViewFinder(ActiveViewFinder finder);
    unsigned OnGetDlgCode() const;

    // ---- In-place editing ----

    // key: VK_LBUTTON (1) for the mouse, else the virtual key or character that started it.
    virtual void BeginCellEdit(int row, int col, unsigned key);
    virtual void EndCellEdit(int row, int col, const std::string& text);
    // LVN_ENDLABELEDIT from the edit box or drop-down.
    long OnEndInPlaceEdit(const NMHDR* hdr);
    // The notifications of the grid's own child controls.
    long OnNotify(unsigned id, const NMHDR* hdr) override;

    // ---- Clipboard, drag and drop, sorting ----

    // The selection's text (CF_TEXT, GB18030 bytes with a NUL); null without a selection.
    virtual std::unique_ptr<COleDataSource> MakeSelectionData();
    virtual void CopySelection();
    virtual void CutSelection();
    virtual void PasteSelection();
    virtual bool PasteAtCell(int row, int col, COleDataObject* data);
    virtual bool PasteIntoRange(int minRow, int minCol, int maxRow, int maxCol, COleDataObject* data);
    virtual void ClearSelectedText();
    virtual void StartSelectionDrag();
    virtual unsigned DragEnterCell(COleDataObject* data, unsigned keyState, CPoint p);
    virtual unsigned DragOverCell(COleDataObject* data, unsigned keyState, CPoint p);
    virtual void DragLeaveGrid();
    virtual bool DropOnCell(COleDataObject* data, unsigned effect, CPoint p);
    bool SortRowsByColumn(int col, bool ascending);
    bool SortRowRange(int col, bool ascending, int lo, int hi);
    // The text a cell gives the clipboard, and storing such a text back into a cell: every kind
    // reads back its own text as the same value.
    std::string CellTransferText(int row, int col) const;
    bool SetCellTransferText(int row, int col, const std::string& text);

    // ---- Printing (for an owner's print job) ----

    virtual void BeginGridPrint(CDC* printer, CPrintInfo* info);
    virtual void PrintGridPage(CDC* dc, CPrintInfo* info);
    virtual void PrintHeadingRows(CDC* dc, CPrintInfo* info);
    virtual void PrintPageHeader(CDC* dc, CPrintInfo* info);
    virtual void PrintPageFooter(CDC* dc, CPrintInfo* info);
    virtual void EndGridPrint(CDC* dc, CPrintInfo* info);

    // ---- Tips ----

    CGridTipWnd* GetTipWnd() const { return m_pTipWnd.get(); }

    // ---- Painting ----

    virtual void OnDraw(CDC* dc);
    // Rectangles are inclusive: right and bottom are the cell's last pixels.
    virtual bool DrawHeaderCell(CDC* dc, int row, int col, CRect rect, bool erase = false);
    virtual bool DrawCell(CDC* dc, int row, int col, CRect rect, bool erase = false);
    // Draws a visible cell at once into the device context with its grid lines; without one the
    // cell is invalidated for the next paint.
    bool RepaintCell(int row, int col, CDC* dc = nullptr);
    bool RepaintCellId(GridCellId cell, CDC* dc = nullptr) { return RepaintCell(cell.row, cell.col, dc); }
    bool InvalidateCell(GridCellId cell);
    void FillOutsideCells(CDC* dc);
    // Paints the whole client area (or the clip box) into an image: what a repaint shows.
    void RenderTo(QImage& image, const CRect* clip = nullptr);

    // ---- Fonts and colours ----

    // WM_SETFONT: the font becomes the default and every cell's font; the default row height and
    // column width follow its metrics.
    void OnSetFont(const CFont* font, bool redraw = true);
    const CFont* OnGetFont() const { return &m_fontGrid; }
    void OnSysColorChange();

    // ---- Cell geometry ----

    bool CellTopLeft(int row, int col, CPoint* pt) const;
    bool CellIdTopLeft(GridCellId cell, CPoint* pt) const { return CellTopLeft(cell.row, cell.col, pt); }
    bool CellBounds(int row, int col, CRect* rect) const;
    bool CellIdBounds(GridCellId cell, CRect* rect) const { return CellBounds(cell.row, cell.col, rect); }
    bool CellTextBounds(int row, int col, CRect* rect) const;
    GridCellId HitTestCell(int x, int y, bool withHeaders) const;
    GridCellId FirstScrolledCell() const;
    GridCellRange VisibleBodyRange(CRect* covered = nullptr) const;
    GridCellRange WhollyVisibleRange() const;
    bool IsCellOnScreen(int row, int col) const;
    bool IsCellIdOnScreen(GridCellId cell) const { return IsCellOnScreen(cell.row, cell.col); }
    void ScrollCellIntoView(int row, int col);
    // The client area (the viewport) in pixels.
    CRect ClientRect() const;

    // ---- Scrolling ----

    enum { SB_HORZ = 0, SB_VERT = 1 };
    void RecalcScrollBars();
    int ReadScrollPos(int bar, bool tracking = false) const;
    int WriteScrollPos(int bar, int pos, bool redraw = true);
    void OnHScroll(unsigned code);
    void OnVScroll(unsigned code);
    void OnMouseWheel(unsigned keys, int delta, CPoint point);
    void OnSize(unsigned type, int cx, int cy);

    // ---- Sizing ----

    CSize MeasureText(const std::string& text, bool bold);
    virtual void MeasureCell(CSize* size, int row, int col, CDC* dc);
    bool FitColumnToContents(int col);
    bool FitRowToContents(int row);

    // ---- The display unit of real cells in the grading program ----

    // 0 millimetre, 1 centimetre, 2 inch, 3 市寸: the program-wide unit in which the grading
    // program's real cells show millimetres.
    static void SetDisplayUnit(int unit);
    static int GetDisplayUnit();
    // Reads "Scale Int Item" of the pattern program's settings (what a new piece document of the
    // grading program does).
    static void ReadDisplayUnitSetting();

    // ---- Settings ----

    COLORREF m_crCellText;
    COLORREF m_crCellBack;
    COLORREF m_crOutside;
    COLORREF m_crHeaderText;
    COLORREF m_crHeaderBack;
    int m_nLineMode = GLM_BOTH;
    bool m_bEditOn = true;
    bool m_bChanged = false;
    bool m_bDragDropOn = true;
    bool m_bRowMode = false;
    bool m_bOneRowOnly = false;
    bool m_bRedrawOn = true;
    bool m_bSelectOn = true;
    bool m_bSortOnHeader = true;
    bool m_bTabKeyOn = true;
    bool m_bOffscreenPaint = true;
    bool m_bTipsOn = true;
    bool m_bRowSizing = true;
    bool m_bColSizing = true;
    int m_nDividerSlack = 3;
    int m_nTimerPeriod = 25;
    int m_nWheelLines = 3;
    int m_nCellMargin = 0;
    int m_nDefaultColWidth = 30;
    int m_nDefaultRowHeight = 10;
    LOGFONT m_lfDefault;
    // The image list of cell images, all of one size (kept by the owner); none by default.
    const std::vector<CBitmap>* m_pImages = nullptr;

    // ---- Structure (read directly) ----

    int m_nRowCount = 0;
    int m_nColCount = 0;
    int m_nHeaderRows = 0;
    int m_nHeaderCols = 0;
    int m_nVertScrollLimit = 0;
    int m_nHorzScrollLimit = 0;

    // ---- Selection, mouse and sorting state ----

    std::set<std::pair<int, int>> m_setKept;
    GridCellId m_cellAnchor;
    GridCellId m_cellDown;
    CPoint m_ptDown;
    CPoint m_ptLast;
    int m_nMouseState = GMS_IDLE;
    int m_nSortColumn = -1;
    bool m_bSortAscending = true;
    GridCellId m_cellDropTarget;

protected:
    // A device context for measuring text, as a window DC would (the screen's fonts).
    virtual std::unique_ptr<CDC> CreateMeasureDC() const;

    GridCellRecord* Cell(int row, int col) const;

    // Qt events to the handlers.
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    // The pointer's position in client coordinates (what the auto-scroll timer reads); false when
    // it cannot be read.
    virtual bool ReadCursorPos(CPoint* p) const;

private:
    // Releases a list or owner-draw block when the cell takes another kind.
    static void ReleaseBlock(GridCellRecord* cell);
    // Sets a kind whose value is a number: releases a block, sets kind, value and text.
    bool SetKindValue(int row, int col, unsigned kind, uint32_t value, const std::string& text);
    void CellSetState(GridCellRecord* cell, int row, int col, unsigned state);
    void InvalidateAll();
    void InvalidateRect(const CRect& rect);
    void OnScroll(int bar, unsigned code);
    bool FitToContents(bool row, int index);
    // The cell's image from the image list, null when it shows none.
    const CBitmap* CellImage(const GridCellRecord* cell) const;
    void DrawCellImage(CDC* dc, const GridCellRecord* cell, CRect* r);
    void OnScrollBarAction(int bar, int action);
    int ScrollLimit(int bar) const { return bar == SB_HORZ ? m_nHorzScrollLimit : m_nVertScrollLimit; }
    void ReadSysColors();
    void DrawGridLines(CDC* dc, const CRect& cell);
    // Mouse and keyboard helpers.
    bool ViewportMouseEvent(QEvent* event);
    void StartAutoScroll();
    void StopAutoScroll();
    void SetTracker(const CRect& rect); // the inverted sizing line; an empty one removes it
    void AutoScrollTo(CPoint p);
    void PaintTracker(QPainter& painter);
    int BodyRowsOfPage(int firstRow) const;

    std::unique_ptr<CGridDropHandler> m_pDropHandler;
    std::unique_ptr<CGridTipWnd> m_pTipWnd;
    int m_nAutoScrollTimer = 0; // Qt's id of the running auto-scroll timer, 0 none
    bool m_bCapture = false;
    CRect m_rcTracker;          // the sizing line shown, empty none
    int m_nSizingIndex = -1;    // the row or column being resized
    // Printing state.
    CFont m_fontPrint;
    CSize m_szChar;
    CSize m_szPaper;
    CSize m_szLogicalPage;
    int m_nPageBodyHeight = 0;

    std::vector<std::vector<std::unique_ptr<GridCellRecord>>> m_aRows;
    std::vector<int> m_aRowHeight;
    std::vector<int> m_aColWidth;
    GridCellId m_cellCurrent;
    std::set<std::pair<int, int>> m_setSelected;
    CFont m_fontGrid;
    bool m_bCreated = false;
    unsigned m_nID = 0;
    CNotifyTarget* m_pOwner = nullptr;
    // This grid's guard against re-entering OnSize.
    bool m_bInSize = false;
    // The system colours the grid's colours were taken from.
    COLORREF m_crSysWindowText = 0;
    COLORREF m_crSysWindow = 0;
    COLORREF m_crSys3DFace = 0;
    COLORREF m_crSys3DShadow = 0;
};
