// CMarkView: the marker view, the fabric with the pieces laid on it. As far as the frame needs it
// here: it shows the document's fabric and lay, keeps the display switches that its menu toggles,
// and its commands that concern the bars go to the main frame as the frame's messages (sent or
// posted as each command needs). Laying by hand and the automatic lay build on it.
#pragma once

#include "app/MarkerParts.h"
#include "document/CmdTarget.h"
#include "drawview/DrawView.h"

#include <functional>
#include <string>
#include <vector>

class CMarkDoc;
class CPlotBuffer;

class CMarkView : public CDrawView, public CMarkViewInterface, public CCmdTarget {
public:
    // The display switches, in their order; the piece painter reads them.
    enum Switch {
        ShowSeamAllowance,
        ShowNetEdge,
        ShowInnerLines,
        ShowAnnotations,
        ShowSeamMarks,
        ShowGrainText,
        ShowStyleNumber,
        ShowPieceName,
        ShowMaterialName,
        ShowSizeName,
        ShowPiecesPerSet,
        SwitchCount
    };

    explicit CMarkView(CMarkDoc* doc, QWidget* parent = nullptr);
    ~CMarkView() override;

    CMarkDoc* GetDocument() const { return m_pDoc; }

    // ---- What the frame calls ----
    // The document's fabric takes the record's values; the world becomes length × 10 by
    // width × 10 millimetres, redrawn and scrolled to the origin.
    void SetFabric(const CClothInfo* fabric) override;
    // The document's piece being placed becomes a copy of the piece; non-zero when copies of it
    // remain to lay.
    int BeginPlacePiece(CDrawCutPiece* piece) override;
    // No key-point or plaid display, no pieces waiting to be laid out.
    void ResetLayState() override;

    bool OnCmdMsg(unsigned id, CCmdUI* ui) override;

    // ---- Window handlers ----
    void OnDraw(CDC* dc) override;
    // Every move posts the model position to the frame.
    void OnMouseMove(unsigned flags, CPoint point) override;
    // A double click on a laid piece shows its properties.
    void OnLButtonDblClk(unsigned flags, CPoint point) override;
    // While a copy is being placed: a left click drops it where it lies when it fits (the lay takes
    // it), else tells why and keeps placing; a right click ends the placing and gives the copy back
    // to the piece bar.
    void OnLButtonDown(unsigned flags, CPoint point) override;
    void OnRButtonUp(unsigned flags, CPoint point) override;
    // Otherwise a press on a laid piece selects it and drags it: it follows the pointer and, let
    // go, stays where it fits, else goes back to where it was.
    void OnLButtonUp(unsigned flags, CPoint point) override;
    // The arrow keys nudge the selected laid piece 1 mm; a step that would overlap a laid piece or
    // leave the band is not made.
    bool NudgeSelected(float dx, float dy);

    // Whether a piece may lie where it is: inside the fabric's usable band and sharing no cell of
    // the 0.1 mm grid with a laid piece (other than skip). A piece whose region cannot be made is
    // refused (NoRegion) after the regions were freed and one more try.
    enum DropCheck { DropFits, DropOutsideBand, DropOverlaps, DropNoRegion };
    DropCheck CheckDrop(CDrawCutPiece* piece, const CDrawCutPiece* skip = nullptr);
    // Whether two pieces share a cell of the 0.1 mm grid (their bounds tested first); -1 when a
    // region could not be made.
    static int PiecesOverlap(CDrawCutPiece* a, CDrawCutPiece* b);
    bool IsPlacing() const { return m_bPlacingCopy; }
    // Before the lay changes under the view (fabric switch, take-down): a drag ends with the piece
    // where it was and a copy being placed goes back to the piece bar.
    void EndOperations();
    // Ends the placing: the copy goes back to the piece bar (WM_UPDATE_BAR_PIECE) and is dropped.
    void CancelPlacing();

    bool GetSwitch(Switch s) const { return m_switches[s]; }

    // The two lines of a laid piece's grain-line label as the switches compose them from the
    // stored text (first line style number, piece name and pieces per set; second size name,
    // one separator character and material) and the owner piece's name and material; both empty
    // without an owner. Names are found on character boundaries of GB text.
    struct GrainLabel {
        std::string first;
        std::string second;
    };
    static GrainLabel ComposeGrainLabel(const std::string& text, const CDrawCutPiece* owner, const bool* switches);
    // The painting mode of the laid pieces: 2 in key-point display, else 1 in plaid state, else 0.
    int PaintMode() const;
    bool m_bKeyPointDisplay = false; // 关键点显示
    bool m_bPlaidState = false;      // 条格排料状态

    // ---- Print, print preview and plot of the marker (MarkViewPrint.cpp, MarkViewPlot.cpp) ----
    // 打印 (57607), 打印预览 (57609) and 打印到绘图仪 (33143): handled here, offered while
    // pieces lie on the fabric.
    bool OnOutputCommand(unsigned id, CCmdUI* ui);
    // The printed marker: the fabric band and the laid pieces fitted to one landscape page.
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    // The marker's extent in mm: the fabric's width, and its length up to the far end of the laid
    // pieces (the fabric's own length when nothing is laid).
    FloatPoint MarkerExtent() const;
    // The laid pieces of the document, in their order.
    std::vector<CDrawCutPiece*> LaidPieces() const;
    // Each part of a laid piece that its output shows under the display switches, as the
    // painter shows them: inner lines, net outline, seam outline, marks, grain line.
    void EachOutputPart(CDrawCutPiece* piece, const std::function<void(CDrawObj*)>& fn) const;
    // The two lines of a laid piece's grain-line label as printed and plotted: both empty when
    // the grain text is switched off or the piece has no label.
    GrainLabel OutputGrainLabel(CDrawCutPiece* piece) const;
    // What a plot of the marker is laid out with (the plotter dialog's and the settings' values).
    struct MarkerPlot {
        std::string model;
        int paperLength = 1000; // mm, along the fabric's length
        int paperWidth = 900;   // mm, across it
        float factor = 1.0f;    // plotter units per 0.1 mm
        float errorX = 1.0f;    // plotted length / drawn length
        float errorY = 1.0f;
        bool segmented = false;
        int segmentLength = 300;
        int across = 0; // pages along the length and across the width
        int down = 0;
    };
    // The page grid of the marker at full size over the paper.
    void LayOutMarkerPlot(MarkerPlot& plot) const;
    // The pages first to last of the plot (from 1, across then down; downwards when last is
    // before first), at full size, into the buffer, each between the model's page framing; with
    // pageEnds each page's end is recorded in PlotPageEnds. dc measures the labels.
    void BuildMarkerPlot(CPlotBuffer& buffer, CDC* dc, const MarkerPlot& plot, int first, int last, bool pageEnds);
    // 打印到绘图仪: the plotter dialog, the range dialog, the job to the writer.
    void OnPlotToPlotter();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void PaintCutPiece(CDrawCutPiece* piece, CDC* dc, int mode) override;

private:
    CMarkDoc* m_pDoc;
    bool m_switches[SwitchCount];
    bool m_bFullScreen = false;
    bool m_bPlacingCopy = false; // the document's placing copy follows the pointer
    // The laid piece being dragged, from press to release only, and where the drag began.
    CDrawCutPiece* m_pDragPiece = nullptr;
    FloatPoint m_dragStart{};  // the pointer at the press, model
    FloatPoint m_dragCorner{}; // the piece's corner at the press
};
