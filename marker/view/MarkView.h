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
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CMarkDoc;
class QKeyEvent;
class CPostTarget;
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class CMarkDoc;
class CLayProgressDlg;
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
    // width × 10 millimetres, redrawn and scrolled to the origin (ShowFabricStart).
    void SetFabric(const CClothInfo* fabric) override;
    // Shows the fabric's start corner, the model origin, at the window's lower left with the
    // fabric above and right of it. Until something scrolls the view elsewhere, it keeps showing
    // it as its window changes size (bars shown or hidden, scroll bars coming and going), where
    // the shared view keeps its centre.
    void ShowFabricStart();
    void OnSize(unsigned type, int cx, int cy) override;
    // The document's piece being placed becomes a copy of the piece; non-zero when copies of it
    // remain to lay. Under 同号型裁片180度旋转 a copy that would face against the laid copies of
    // its size and may not turn is not taken (0, told).
    int BeginPlacePiece(CDrawCutPiece* piece) override;
    // What the prompt says of a copy that would face against its size and may not turn.
    static constexpr const char* kAgainstItsSizeText = "布料纱向限制：同号型的裁片须朝同一方向，此裁片不允许旋转";
    // Whether the copy faces the way the laid copies of its size face (always, but under
    // 同号型裁片180度旋转).
    bool FacesItsSize(const CDrawCutPiece& copy) const;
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
    // to the piece bar (a bar entry holding CPieceBar::kMaxCount copies keeps it in hand, told).
    void OnLButtonDown(unsigned flags, CPoint point) override;
    void OnRButtonUp(unsigned flags, CPoint point) override;
    // Otherwise a press on a laid piece selects it and drags it (MarkViewOperations.cpp): a copy
    // follows the pointer and, let go, the pieces stay where they fit, else where they were.
    void OnLButtonUp(unsigned flags, CPoint point) override;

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
    const CDrawCutPiece* CopyInHand() const override;
    void GiveCopyBack() override { CancelPlacing(); }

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

    // ---- Stripe and plaid matching (MarkViewPlaid.cpp) ----
    // In plaid state on a fabric with stripes, a plaid piece (a main piece, or one matched to a
    // laid main piece) goes to its plaid place nearest where it lies, the nearest where it fits
    // when there is one; true when it moved. Nothing for other pieces or outside plaid state.
    bool AlignToPlaid(CDrawCutPiece* piece);
    // An arrow nudge (dx, dy) of a plaid piece in plaid state becomes the step to its next plaid
    // place that way (0 on an axis that has none).
    void PlaidNudgeStep(CDrawCutPiece* piece, float* dx, float* dy);
    // AlignToPlaid for a selection moved, turned or flipped as one: the first plaid piece goes
    // to its place and the others keep their places relative to it. True when they moved.
    bool AlignPiecesToPlaid(const std::vector<CDrawCutPiece*>& pieces);
    // Plaid state turned on: each laid plaid piece but a locked one goes to its plaid place
    // nearest where it lies, the main pieces first; a piece whose place does not fit stays where
    // it is. The number of pieces left so.
    int AlignLaidPiecesToPlaid();
    // An arrow nudge of one plaid piece in plaid state: 1 stepped to its next plaid place, 0 the
    // step was refused, -1 not a plaid step (the plain nudge applies).
    int NudgePlaidPiece(CDrawCutPiece* piece, int dx, int dy, int cells);
    // The automatic lay's first step in plaid state on a striped fabric: the plaid pieces among
    // pending (main pieces, then the pieces matched to them) each laid at its first place on the
    // stripes, along the fabric first and then across it, clear of what is laid; those laid leave
    // pending. The number laid.
    int LayPlaidPiecesFirst(std::vector<CDrawCutPiece*>& pending);
    // 关键点显示 toggled: on, a new definition of matching points begins (the bar's and the
    // lay's go); off, the frame checks that every bar piece can be matched.
    void OnKeyPointCommand();
    // In key-point display a click on a laid piece's key point: a main matching point, or with
    // Ctrl a matching point linked to the main one taken up last. True when the click was taken.
    bool OnPlaidMouseDown(unsigned flags, CPoint point);
    // ---- Automatic lay (取下所有裁片 lays the copies taken down with the lay engine) ----
    // The budget of a lay: seconds 0 takes the settings' time limit (60 s by default); an
    // iteration budget and a seed give a lay independent of timing; threads 0 for every core.
    struct AutoLayBudget {
        double seconds = 0.0;
        uint64_t iterations = 0;
        uint64_t seed = 1;
        int threads = 0;
    };
    AutoLayBudget m_layBudget;
    // Lays the document's pieces from slot firstNew on (those just taken down) around the pieces
    // laid before, under the progress window; copies that find no place go back to the piece bar.
    void AutoLay(int firstNew);
    // A lay running: ask it to stop and wait for its thread (new, open, a fabric switch, closing).
    void StopAutoLay();
    bool AutoLayRunning() const { return m_layThread.joinable(); }
    CLayProgressDlg* LayProgress() const { return m_pLayProgress; }
    // Called with the progress window once it is up (tests press its Stop button from here).
    std::function<void(CLayProgressDlg&)> m_onLayProgressShown;
    // Plaid-matched pieces laid first, on the stripe crossings, and taken out of pending; answers
    // how many (they are then laid around like the pieces laid before).
    int LayPlaidMatchedFirst(std::vector<CDrawCutPiece*>& pending);
    // ---- Print, print preview and plot of the marker (MarkViewPrint.cpp, MarkViewPlot.cpp) ----
    // 打印 (57607), 打印预览 (57609) and 打印到绘图仪 (33143): handled here, offered while
    // pieces lie on the fabric.
    bool OnOutputCommand(unsigned id, CCmdUI* ui);
    // The printed marker: the fabric band and the laid pieces fitted to one landscape page.
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    // Where a print into a file went, in the frame's prompt pane: the next prompt replaces it.
    void ShowPrintedFile(const std::string& text) override;
    // The marker's extent in mm: the fabric's width, and its length up to the far end of the laid
    // pieces (the fabric's own length when nothing is laid).
    FloatPoint MarkerExtent() const;
    // The laid pieces of the document, in their order.
    std::vector<CDrawCutPiece*> LaidPieces() const;
    // Each part of a laid piece that its output shows under the display switches, as the
    // painter shows them: inner lines, net outline, seam outline, marks, grain line.
    void EachOutputPart(CDrawCutPiece* piece, const std::function<void(CDrawObj*)>& fn) const;
    // Whether a laid piece's outline (net edge) is shown: under 净边显示, and under 缝边显示 for a
    // piece cut on its outline (one without a seam line for every edge).
    bool ShowsOutline(const CDrawCutPiece& piece) const;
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
        // What the pages cover (model mm): from the fabric's start corner to the far end of the
        // laid pieces and across the fabric's width, grown to hold every laid piece.
        FloatPoint origin;
        FloatPoint extent;
    };
    // The page grid of the marker at full size over the paper: every laid piece lies on a page.
    void LayOutMarkerPlot(MarkerPlot& plot) const;
    // The pages first to last of the plot (from 1, across then down; downwards when last is
    // before first), at full size, into the buffer, each between the model's page framing; with
    // pageEnds each page's end is recorded in PlotPageEnds. A plot of more than one page marks
    // each page in its lower left corner with its number and its place in the page grid. dc
    // measures the labels.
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

    // ---- Operations on laid pieces (MarkViewOperations.cpp): selection as the user makes it,
    // blocks, dragging a not-XOR copy, turns, flips, locks, pushing together, arrow nudges, the
    // context menu and the cursor of each operation ----
public:
    // The arrow keys' steps: plain 1 mm, with Shift 10 mm, with Ctrl 0.1 mm (one grid cell).
    static constexpr int kNudgeCells = 10;
    static constexpr int kShiftNudgeCells = 100;
    static constexpr int kCtrlNudgeCells = 1;
    // The tool cursor of each operation (indices of the marker's cursor table).
    enum OperationCursor {
        CursorSelect = 0,    // pointing at the lay
        CursorPlacing = 3,   // a copy from the piece bar follows the pointer
        CursorDragging = 4,  // the selection is dragged to a place where it fits
        CursorPushing = 5,   // the selection is pushed together with its neighbours
        CursorNoDrop = 14,   // the dragged selection would not fit here (shown, not remembered)
        CursorBoxSelect = 2, // a band is dragged over empty fabric
    };
    // The laid pieces selected, in the order they were picked (a block's members together).
    std::vector<CDrawCutPiece*> SelectedPieces() const;
    // Selects the pieces (a block member brings its whole block), replacing the selection.
    void SelectPieces(const std::vector<CDrawCutPiece*>& pieces);
    bool IsLocked(const CDrawCutPiece* piece) const;
    // The block that holds the piece (its members), empty when it is in none.
    std::vector<CDrawCutPiece*> BlockOf(const CDrawCutPiece* piece) const;
    int BlockCount() const { return static_cast<int>(m_blocks.size()); }
    // Turns the selection by 90 or 180 degrees about the centre of its bounds, as the fabric's
    // grain limit and each piece's rotation rule allow; refused (with a prompt) when a piece is
    // locked or the turn would overlap another piece or leave the band.
    bool TurnSelection(int degrees);
    // Mirrors every selected piece (CDrawCutPiece::Mirror with the fabric's stripe repeats);
    // refused with a prompt when a piece may not be flipped, is locked, or would not fit after.
    bool FlipSelection();
    // Pushes the unlocked selected pieces, as one, along an axis (dx, dy one of ±1, 0) until the
    // next 0.1 mm step would share a cell with another piece or leave the band. True when they moved.
    bool PushSelection(int dx, int dy);
    // Moves the unlocked selection by up to cells grid steps along (dx, dy), shortened to the step
    // that touches what lies in the way; refused while a selected piece is locked.
    bool NudgeSelection(int dx, int dy, int cells);
    // The grid steps (0.1 mm) the pieces can move along (dx, dy) before they would share a cell
    // with a laid piece outside them or leave the band, at most limit; -1 when a region cannot be
    // made.
    int ContactSteps(const std::vector<CDrawCutPiece*>& pieces, int dx, int dy, int limit);
    // Whether the pieces lie inside the band and share no cell with a laid piece outside them.
    DropCheck CheckPiecesFit(const std::vector<CDrawCutPiece*>& pieces);
    // The cursor index the view shows for the operation under way.
    int GetOperationCursor() const { return m_nOperationCursor; }
    bool IsDragging() const { return m_drag.active; }
    // The copies being dragged (drawn on the view with not-XOR), empty outside a drag.
    const std::vector<std::unique_ptr<CDrawCutPiece>>& DragCopies() const { return m_drag.copies; }
    void OnBoxSelect(CRect r) override;
    void OnPointClick(CPoint pt) override;

protected:
    // Each returns true when it handled the event or command (the view's own handling is skipped).
    bool OnOperationMouseDown(unsigned flags, CPoint point);
    bool OnOperationMouseMove(unsigned flags, CPoint point);
    bool OnOperationMouseUp(unsigned flags, CPoint point);
    bool OnOperationRButtonUp(unsigned flags, CPoint point);
    bool OnOperationKey(QKeyEvent* event);
    bool OnOperationCommand(unsigned id, CCmdUI* ui);
    // Draws the dragged copies again on a repainted view, so that the next erase takes them away.
    void PaintOperationOverlay(CDC* dc);
    // Forgets the selection, the blocks, the locks and a drag (ended with the pieces where they
    // were) before the lay changes under the view.
    void ForgetOperations();

private:
    struct DragState {
        bool pressed = false;         // the button went down on a laid piece
        bool active = false;          // the pointer has moved: the copies follow it
        bool shown = false;           // the copies are drawn on the view's image
        bool fits = true;             // the copies fit where they are
        bool boxAdds = false;         // a band dragged with Ctrl adds to the selection
        FloatPoint start{};           // the pointer at the press (model)
        FloatPoint moved{};           // the copies' displacement so far
        CDrawCutPiece* hit = nullptr; // the piece pressed on
        std::vector<CDrawCutPiece*> pieces;
        std::vector<FloatPoint> corners; // the pieces' corners at the press
        std::vector<std::unique_ptr<CDrawCutPiece>> copies;
    };
    // The copy being placed, drawn with not-XOR where it lies: XorPlacingCopy draws it (a second
    // drawing takes it away); Erase takes it away where it was drawn (the view is repainted when
    // the copy was changed or moved since); Show draws it when it is not shown.
    struct PlacingXor {
        bool shown = false;
        const CDrawCutPiece* piece = nullptr;
        FloatPoint corner{};
    };
    void XorPlacingCopy();
    void ErasePlacingCopy();
    void ShowPlacingCopy();
    void DrawDragCopies();
    // The copies moved to the pieces' corners plus moved, erased and drawn there, and tested.
    void MoveDragCopies(FloatPoint moved);
    // Moves the pieces together up to cells grid steps along (dx, dy), shortened to contact.
    bool MoveByContact(const std::vector<CDrawCutPiece*>& pieces, int dx, int dy, int cells);
    void EndDrag(bool drop);
    // The moved pieces are checked where they lie now and kept there, else put back at corners.
    bool DropMovedPieces(const std::vector<CDrawCutPiece*>& pieces, const std::vector<FloatPoint>& corners);
    void SetOperationCursor(int index);
    CDrawCutPiece* PieceAt(CPoint point);
    void Prompt(const char* text);
    // Drops pointers to pieces that are no longer laid.
    void PruneOperationState();
    std::vector<std::vector<CDrawCutPiece*>> m_blocks;
    std::vector<CDrawCutPiece*> m_locked;
    DragState m_drag;
    PlacingXor m_placingXor;
    int m_nOperationCursor = CursorSelect;
    // Plaid matching: the id of the main matching point that Ctrl-clicks link to; -1 none.
    int m_nMainMatchId = -1;
    int NextPlaidMatchId() const;
    void SendPlaidPoint(CDrawCutPiece* piece, FloatPoint at, bool main, int first, int id);
    void AddPlaidMainPoint(CDrawCutPiece* piece, FloatPoint at);
    void AddPlaidMatchPoint(CDrawCutPiece* piece, FloatPoint at);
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
    // The scroll anchor ShowFabricStart left, while nothing has scrolled the view since; the flag
    // while it scrolls.
    std::optional<ScrollAnchorRecord> m_fabricStartAnchor;
    bool m_bShowingFabricStart = false;
    uint64_t m_nAreaChanges = ~uint64_t{0}; // the change count the cached area belongs to
    int m_nAreaCount = -1;
    double m_cachedArea = 0.0;
    std::vector<GridKeyRelease> m_gridKeyReleases;
    std::shared_ptr<CPostTarget> m_pGridKeyTarget;
    // Automatic lay: the engine's thread, its stop flag and the window over it.
    bool OnAutoLayCommand(unsigned id, CCmdUI* ui);
    std::thread m_layThread;
    std::atomic<bool> m_layStop{false};
    CLayProgressDlg* m_pLayProgress = nullptr;
    bool m_layAbandoned = false; // the lay under a running lay went: its result is not taken
    // From 取下所有裁片 until its lay is applied: the copies taken down lie stacked at the fabric's
    // corner, so the panes show the best lay's figures the engine reports, not the document's.
    bool m_bTakingDown = false;
    // A report of the running lay: its figures into the status panes.
    void ShowLayProgressFigures(const CLayProgressDlg& dialog);
    std::vector<CDrawCutPiece*> m_layPending; // the copies a running lay lays
    // The lay under a running lay goes (a fabric switch, new, open): the lay stops, its thread is
    // joined and its result will not be taken; with giveBack its copies go back to the piece bar first.
    void AbandonAutoLay(bool giveBack);
};
