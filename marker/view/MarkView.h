// CMarkView: the marker view, the fabric with the pieces laid on it. As far as the frame needs it
// here: it shows the document's fabric and lay, keeps the display switches that its menu toggles,
// and its commands that concern the bars go to the main frame as the frame's messages (sent or
// posted as each command needs). Laying by hand and the automatic lay build on it.
#pragma once

#include "app/MarkerParts.h"
#include "document/CmdTarget.h"
#include "drawview/DrawView.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class CMarkDoc;
class CLayProgressDlg;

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

    // Automatic lay: the engine's thread, its stop flag and the window over it.
    bool OnAutoLayCommand(unsigned id, CCmdUI* ui);
    std::thread m_layThread;
    std::atomic<bool> m_layStop{false};
    CLayProgressDlg* m_pLayProgress = nullptr;
    bool m_layAbandoned = false; // the lay under a running lay went: its result is not taken
    std::vector<CDrawCutPiece*> m_layPending; // the copies a running lay lays
    // The lay under a running lay goes (a fabric switch, new, open): the lay stops, its thread is
    // joined and its result will not be taken; with giveBack its copies go back to the piece bar first.
    void AbandonAutoLay(bool giveBack);
};
