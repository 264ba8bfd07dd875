// CClothPreviewView: the view of the piece layout window. It shows one page at a time, a white
// sheet of the output paper's size on grey, with the cut pieces placed on it (CLayoutPages). The
// user drops pieces on the page by dragging them with the right button from the piece bar, moves
// and turns them, sends them back to the bar, adds and deletes pages and pages through them. The
// page size, the layout scale and the output options are set once, when the view is first shown,
// through the plotter dialog (plotter mode) and the print preset dialog. In printer mode the pages
// print through the drawing view's print loop, in plotter mode they are plotted page by page into
// a job that the view's plot writer sends (ClothPreviewOutput.cpp).
#pragma once

#include "document/CmdTarget.h"
#include "drawview/DrawView.h"
#include "layout/LayoutPages.h"
#include "pieces/DrawPiece.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CClothPreviewFrameWnd;
class CDrawFill;

// The plot page size in plotter units: paper length × 10 × factor and paper width × 10 × factor
// (truncated), set by the layout's plotter set-up.
extern int PlotPageLength;
extern int PlotPageWidth;

class CClothPreviewView : public CDrawView, public CCmdTarget {
public:
    // Edit modes.
    enum { ModeNone = 0, ModeMove = 1, ModeRotate = 2, ModeDeletePiece = 3 };

    explicit CClothPreviewView(CClothPreviewFrameWnd* frame, QWidget* parent = nullptr);
    // Deletes every placed piece, every placement and the grabbed outline.
    ~CClothPreviewView() override;

    // ---- Framework operations ----

    // The set-up dialogs of the output mode (LayoutOutputMode). A cancelled dialog, or no printer
    // in printer mode, posts the quit message to the layout thread.
    void OnInitialUpdate() override;
    void OnPrepareDC(CDC* dc) override;
    void OnPrepareDC(CDC* dc, CPrintInfo* info) override;
    // The current page on the screen; nothing when printing.
    void OnDraw(CDC* dc) override;
    void OnBoxSelect(CRect r) override;
    bool OnEraseBkgnd(CDC* dc) override;

    // ---- Printing and plotting (ClothPreviewOutput.cpp) ----

    bool OnPreparePrinting(CPrintInfo* info) override;
    // The job's last page is the page count; the device context in MM_LOMETRIC.
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    // The pieces of page info->m_nCurPage fitted into their boxes and the page line
    // "总 N 页   第 P 页".
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
    // 打印裁片到绘图仪: the pages of the print range dialog as one plotter job.
    void OnPlot();
    // One page (1-based) into the plot buffer, closed by its page end.
    void PlotLayoutPage(int page, CDC* dc);
    // 打印设置: the print dialog, which keeps the printer chosen.
    void OnPrintSetup();

    // ---- Messages of the piece bar ----

    // WM_PIECEDRAG_BEGIN, _MOVE, _DROP: wParam the cut piece, lParam the client point; -1.
    intptr_t SendMessage(unsigned message, uintptr_t wParam, intptr_t lParam);
    void OnPieceDragBegin(CDrawCutPiece* piece, CPoint point);
    void OnPieceDragMove(CDrawCutPiece* piece, CPoint point);
    // The view takes the piece over and places it on the current page at the point.
    void OnPieceDrop(CDrawCutPiece* piece, CPoint point);
    PiecePlacement* AddPieceAt(CDrawCutPiece* piece, float x, float y);

    // ---- Mouse and keys ----

    void OnLButtonDown(unsigned flags, CPoint point) override;
    void OnMouseMove(unsigned flags, CPoint point) override;
    void OnLButtonUp(unsigned flags, CPoint point) override;
    // Leaves the edit mode.
    void OnRButtonUp(unsigned flags, CPoint point) override;
    // Page Up and Page Down page through the pages.
    void OnKeyUp(unsigned key, unsigned repeat, unsigned flags) override;

    // ---- Commands ----

    bool OnCmdMsg(unsigned id, CCmdUI* ui) override;
    void OnPreviousPage();
    void OnNextPage();
    void OnNewPage();
    void OnDeletePage();
    void OnZoomIn();
    void OnZoomOut();
    // Toggles the edit mode with its cursor.
    void ToggleMode(int mode, int cursor);

    // ---- Data ----

    CLayoutPages& Pages() { return m_pages; }
    const CLayoutPages& Pages() const { return m_pages; }
    int GetEditMode() const { return m_nEditMode; }
    int PageWidth() const { return m_nPageWidth; }
    int PageHeight() const { return m_nPageHeight; }
    // What the print preset dialog chose for the pieces' output.
    PieceDisplayOptions DisplayOptions() const { return m_options; }
    const PiecePlacement* GetGrabbed() const { return m_pGrabbed; }

    // Page width W and height H in whole millimetres.
    int m_nPageWidth = 0;
    int m_nPageHeight = 0;
    // The plotter model's name and the print range dialog's choice of the last job.
    std::string m_strPlotterModel;
    int m_nFirstPage = 1;
    int m_nLastPage = 1;
    int m_nRangeMode = 0;
    int m_nPrintMode = 1;

private:
    // Takes the placement off the pages and hands its piece to the frame's bar, deleting it when
    // the bar does not take it.
    void SendBack(PiecePlacement* placement);
    void ReturnToBar(CDrawCutPiece* piece);
    // The quit message of the layout thread.
    void PostQuit();
    // The print preset dialog's results.
    bool RunPresetDialog(bool plotter);
    // A client point as model millimetres.
    FloatPoint ToModel(CPoint point) const;
    // The box of a placement-to-be as client pixels.
    CRect DragRect(CDrawCutPiece* piece, CPoint point);
    // Draws on the view in XOR with the red dashed pen and no fill.
    void XorDraw(const std::function<void(CDC*)>& draw);
    // An XOR outline of a client rectangle with the red dashed pen.
    void XorClientRect(const CRect& rect);
    // The grabbed outline stretched (or, keepShape, fitted) into a model rectangle.
    void DrawOutlineInto(CDC* dc, CDrawFill* outline, const FloatRect& rect, bool keepShape);
    void XorOutline(const FloatRect& rect);
    // The notch marks of the piece's outline elements rebuilt: against the seam lines (screen),
    // or for printing against the elements alone.
    static void RebuildNotches(CDrawPiece* piece, bool printing);
    void ReleaseGrab();

    CClothPreviewFrameWnd* m_pFrame;
    CLayoutPages m_pages;
    int m_nEditMode = ModeNone;
    PieceDisplayOptions m_options;
    // The rectangle last drawn for a piece dragged from the bar (client pixels).
    CRect m_rcDrag;
    bool m_bDragShown = false;
    int m_nDragSavedCursor = 0;
    // The placement under a left press in move or rotate mode, its piece and the outline that
    // follows the mouse (owned).
    PiecePlacement* m_pGrabbed = nullptr;
    CDrawCutPiece* m_pGrabbedPiece = nullptr;
    std::unique_ptr<CDrawFill> m_pGrabOutline;
    FloatPoint m_ptPress;
    FloatPoint m_ptCurrent;
    FloatRect m_rcBand;
    FloatRect m_rcLastDrawn;
};
