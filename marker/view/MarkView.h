// CMarkView: the marker view, the fabric with the pieces laid on it. As far as the frame needs it
// here: it shows the document's fabric and lay, keeps the display switches that its menu toggles,
// and its commands that concern the bars go to the main frame as the frame's messages (sent or
// posted as each command needs). Laying by hand and the automatic lay build on it.
#pragma once

#include "app/MarkerParts.h"
#include "document/CmdTarget.h"
#include "drawview/DrawView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMarkDoc;
class CPostTarget;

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

    // ---- Taking back, splitting, the length line, the lay's figures and the grid's key releases
    // (MarkViewSplit.cpp, MarkViewFigures.cpp) ----
public:
    // 取回裁片, 分割裁片, 长度线 and 调入临时文件; true for those ids.
    bool OnTakeBackSplitCommand(unsigned id, CCmdUI* ui);
    // The selected laid pieces go back to the piece bar (WM_UPDATE_BAR_PIECE) and leave the lay;
    // the number taken back.
    int TakeBackSelected();
    // Starts the cutting line across the one selected laid piece; false, with a prompt, when
    // there is none or it may not be split.
    bool BeginSplit();
    bool IsSplitting() const { return m_nSplitStep > 0; }
    // Ends the cutting line without a split.
    void CancelSplit();
    // The mouse while the cutting line is drawn: a left press takes its start, then its end (and
    // splits); a move draws the line to the pointer. True when taken.
    bool OnSplitLButtonDown(unsigned flags, CPoint point);
    void OnSplitMouseMove(unsigned flags, CPoint point);
    // A right release ends the cutting line (true: taken); otherwise it shows the lay's figures
    // and the status panes that carry them (WM_SHOW_LAY_STATS 1), and lets the view go on.
    bool OnFiguresRButtonUp(unsigned flags, CPoint point);

    // The lay's figures: the used length (the farthest x of the laid pieces' bounds, whole
    // millimetres rounded up) and the utilisation (the laid pieces' cutting-outline area over
    // the used length times the usable width, the width less both margins, whole percent
    // rounded).
    struct LayFigures {
        int usedLength = 0; // millimetres
        int utilisation = 0; // percent
        double area = 0.0;  // square millimetres
    };
    LayFigures ComputeLayFigures();
    // Sends the figures to the status bar (WM_SHOW_USED_LENGTH, WM_SHOW_UTILISATION).
    void ShowLayFigures();
    void OnLayReplaced() override;
    // In painting: the length line when it is on, the cutting line being drawn, and the figures
    // sent again when the lay changed since they were.
    void DrawLayFigures(CDC* dc);
    // After the event being handled (a drop, a move, a command): the figures follow when the lay
    // changed since they were shown.
    void QueueLayFiguresCheck();
    void CheckLayFigures();
    bool IsLengthLineOn() const { return m_bLengthLine; }

    // The key releases a focused grid passes on (WM_USER+0x3A Shift, WM_USER+0x3B Enter, lParam
    // the repeat count): the view paints afresh; after Enter it shows the lay's figures again.
    void OnGridKeyUp(unsigned message, uintptr_t key, intptr_t repeat);
    struct GridKeyRelease {
        unsigned message = 0;
        uintptr_t key = 0;
        intptr_t repeat = 0;
    };
    const std::vector<GridKeyRelease>& GridKeyReleases() const { return m_gridKeyReleases; }
    // Makes the frame's view the one the grids pass their key releases to.
    void InstallGridKeyTarget();

private:
    void DrawSplitBand(CDC* dc);
    // The piece the cutting line is drawn across, while the lay has not changed since.
    CDrawCutPiece* SplitPieceStillLaid() const;
    void FinishSplit(FloatPoint end);
    bool m_bLengthLine = false;
    bool m_bFiguresCheckQueued = false;
    int m_nSplitStep = 0;                     // 0 none, 1 waiting for the start, 2 for the end
    CDrawCutPiece* m_pSplitPiece = nullptr;   // the piece itself, checked against the lay's changes
    uint64_t m_nSplitChangeCount = 0;         // the lay's change count when the line began
    FloatPoint m_splitStart{}, m_splitEnd{};  // model
    bool m_bSplitBandShown = false;
    struct FiguresKey {
        int usedLength = -1;
        int count = -1;
        uint64_t changes = 0;
        int width = -1;
        int margin = -1;
        bool operator==(const FiguresKey&) const = default;
    };
    FiguresKey FiguresKeyNow() const;
    FiguresKey m_shownFigures;
    uint64_t m_nAreaChanges = ~uint64_t{0}; // the change count the cached area belongs to
    int m_nAreaCount = -1;
    double m_cachedArea = 0.0;
    std::vector<GridKeyRelease> m_gridKeyReleases;
    std::shared_ptr<CPostTarget> m_pGridKeyTarget;
};
