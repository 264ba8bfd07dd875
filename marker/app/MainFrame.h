// CMainFrame: the main window of the marker program: the marker view in the middle, toolbars 128
// (top) and 524 (bottom), the status bar with the prompt and six panes, and three docking bars:
// the piece bar (407, top), the fabric tree bar (408, in the piece bar's row) and the property
// grid bar (409, right). It routes every command from the menus and toolbars along view, document,
// frame and application, and it is the relay between the bars, the document and the view: they
// never call one another, each sends or posts a message to this frame, whose handler calls the
// part that acts (SendMessage holds the table).
#pragma once

#include "app/MessageTarget.h"
#include "document/CmdTarget.h"

#include <QMainWindow>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CClothInfo;
namespace markfile {
struct MarkFabric;
}
class CDrawCutPiece;
class CFile;
struct CutPieceInfo;
class CGridBar;
class CGridBarInterface;
class CMarkDoc;
class CMarkDocInterface;
class CMarkView;
class CMarkViewInterface;
class CPieceBar;
class CPieceBarInterface;
class CTreeBar;
class CTreeBarInterface;
class QAction;
class QDockWidget;
class QLabel;
class QTimer;
class QToolBar;

class CMainFrame : public QMainWindow, public CCmdTarget, public CMessageTarget {
public:
    static constexpr int kPaneCount = 7;
    // The panes' ids and widths, pane 0 (the prompt) stretching.
    static const unsigned kPaneIds[kPaneCount];
    static const int kPaneWidths[kPaneCount];
    static constexpr size_t kPromptSize = 256;

    explicit CMainFrame(CMarkDoc* doc);
    ~CMainFrame() override;

    // WM_CREATE: the toolbars, the bars, the status bar and the docking; false when one cannot
    // be made.
    bool OnCreate();
    // The tree bar into the piece bar's row (the application's last step of start-up).
    void DockTreeBar();

    // ---- Command routing ----
    bool RouteCommand(unsigned id, CCmdUI* ui);
    // Runs a command as its menu item or button would: nothing when it is disabled.
    void OnCommand(unsigned id);
    void UpdateCommandUI();
    bool OnCmdMsg(unsigned id, CCmdUI* ui) override;
    QAction* GetAction(unsigned id) const;

    // ---- The relay ----
    intptr_t SendMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override;
    // Queued: the handler runs from the message loop, after the caller has returned.
    void PostMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override;
    // The parts the relay calls; the frame's own bars, view and document unless a test gives
    // stand-ins (null keeps the part as it is).
    void SetParts(CPieceBarInterface* pieceBar, CTreeBarInterface* treeBar, CGridBarInterface* gridBar,
                  CMarkViewInterface* view, CMarkDocInterface* doc);

    // The handlers of the table that do more than one call.
    intptr_t OnTakeDownAllPieces();
    // WM_SHOW_PIECE_PROPERTIES: the grid shows the piece; the frame keeps its block as shown and
    // whether it is a laid copy (a piece that is not the bar's).
    void OnShowPieceProperties(CDrawCutPiece* piece);
    // WM_PIECE_PROPERTIES_EDITED: the bar piece of the edited piece's name, size and material takes
    // the rows the edit changed; a laid copy's counts are not the bar's and stay out of it. With no
    // such bar piece (a part of a split, an entry deleted) nothing is taken: the grid shows the
    // stored values again and the status line says why.
    void OnPiecePropertiesEdited(CDrawCutPiece* piece);
    // The property grid shows a bar piece's counts (套中片数, 反转片数) as the piece has them: the
    // bar's and the copy of it in hand. After the bar or the hand changed they follow
    // (MainFramePieceGrid.cpp); the grid of a laid copy keeps its own.
    void FollowShownCounts();
    intptr_t OnMakeMaterialFabrics(CClothInfo* fabric, intptr_t view);
    void OnCopyMatchPoints(const CDrawCutPiece* piece);
    void OnCopyMainMatchPoints(const CDrawCutPiece* piece);
    // WM_UPDATE_BAR_PIECE (MainFrameTakeBack.cpp): the bar entry of the piece's name, size and
    // material counts one more copy to lay (and one more flipped for a mirrored copy without permission);
    // a piece whose entry is gone comes back into the bar with that count. 1; 0, nothing changed,
    // when its entry holds CPieceBar::kMaxCount copies already.
    intptr_t OnUpdateBarPiece(CDrawCutPiece* piece);

    // ---- Status bar ----
    // printf-style into pane 0: at most 255 bytes, cut on a character boundary; kept as the
    // current prompt.
    void SetPromptF(const char* format, ...);
    // "%5.0f,%5.0f" into pane 41000.
    void ShowCursorPosition(float x, float y);
    // The framework's message string: a text goes into pane 0 and becomes the prompt; the idle
    // id shows the current prompt; another id its string's first line.
    void OnSetMessageString(unsigned id, const char* text);
    // A shown pane (1 to 5) grows to the width its text needs, never shrinks below it.
    void SetPaneInfo(int index, unsigned id, bool disabled, int width);
    void ShowPaneText(int index, const QString& text);
    QLabel* GetPane(int index) const { return m_panes[index]; }
    QString GetPaneText(int index) const;
    const std::string& GetPrompt() const { return m_strPrompt; }

    // Whether the fabrics are confirmed (布料确认, or a confirmed marker opened).
    int IsMarkerLoaded() const;
    // ---- The fabrics' lays ----
    // WM_SWITCH_FABRIC: the lay in memory goes whole into the left fabric's lay file and the
    // selected fabric's lay comes from its own (none written yet: an empty lay). A lay file that
    // cannot be written or read is told, and the left fabric stays selected with its lay (0).
    intptr_t OnSwitchFabric(CClothInfo* left, CClothInfo* selected);
    // WM_CONFIRM_FABRIC (布料确认): each material of the bar's pieces needs a fabric of its name,
    // and each fabric a material; otherwise pane 0 says which is missing (0).
    intptr_t OnConfirmFabric();
    // One lay file per fabric of names (the tree's order), each with its material's bar pieces and
    // laid pieces only (the copy in hand given back to its bar piece first); then the bar is
    // emptied and the selected fabric's lay read back. False, with error, when a file cannot be
    // written; nothing in memory has changed then but the copy in hand, which is the bar's again.
    bool WriteFabricLayFiles(const std::vector<std::string>& names, std::string* error);
    // A mark file that was read: the fabrics after the first into the tree, each lay into its
    // fabric's lay file; the first fabric, selected, last, with its lay in memory. A marker saved
    // before 布料确认 (markfile::WasConfirmed) comes back unconfirmed, every fabric's lay gathered
    // into the one in memory. False, with error, when a lay file cannot be written.
    bool LoadMarker(std::vector<markfile::MarkFabric>&& fabrics, std::string* error);
    // Whether the last marker read had counts brought within the bar's rule (told to the user):
    // it differs from its file, a marker to save.
    bool MarkerReadWithFixes() const { return m_bMarkerReadWithFixes; }
    // 调入裁片 (add 0) or 添加裁片 (add 1) once the fabrics are confirmed: the file dialog, then each
    // piece of the file goes to the fabric of its material (as 布料确认 gave them: the fabric whose
    // name is the material, or, renamed since, whose pieces are of it), the selected fabric's to
    // the bar in memory, the others' to their lay
    // files; 调入 replaces every fabric's pieces to lay. A piece of a material no fabric has is
    // refused and told. 0 when nothing changed (a cancelled dialog, a file that cannot be read or
    // gives nothing to take, a lay file that cannot be read or written: told).
    intptr_t LoadPiecesToFabrics(int add);
    // The panes 已排 and 未排 of the lay in memory: its laid copies, the copies its bar holds to lay
    // (with the copy being placed). Shown whenever a lay replaces the one in memory (打开, a fabric
    // switch, 布料确认) and with the lay's figures whenever the view shows them (a copy dropped or
    // taken back, …); while they show, they follow the bar (调入裁片, 清除, 裁片删除, an edit).
    void ShowLayCounts();
    // The mark file's content: the selected fabric (or the document's when the tree has none)
    // with the lay in memory (the copy in hand given back to its bar piece first), then the
    // tree's other fabrics in its order with their lay files (none before 布料确认); each entry
    // says whether the fabrics were confirmed.
    bool WriteMarker(CFile& file, std::string* error);
    // 打开: the file dialog, then the mark file chosen.
    void OnFileOpen();

    // The piece bar reads a piece bar section from the file.
    void ReadPieceBarSection(CFile* file);
    // Deletes the whole-lay temporary file when it exists.
    void DeleteLayTempFile();
    const std::string& GetLayTempPath() const { return m_strLayTempPath; }

    // The frame's own parts.
    CMarkView* GetView() const { return m_pView; }
    CMarkDoc* GetDocument() const { return m_pDoc; }
    CPieceBar* m_wndPieceBar = nullptr;
    CTreeBar* m_wndTreeBar = nullptr;
    CGridBar* m_wndGridBar = nullptr;
    QDockWidget* m_pPieceDock = nullptr;
    QDockWidget* m_pTreeDock = nullptr;
    QToolBar* m_wndToolBar = nullptr;
    QToolBar* m_wndToolBar2 = nullptr;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    QToolBar* CreateToolBar(const struct ToolBarInfo& info, Qt::ToolBarArea area);
    // Shows a dock or bar when it is hidden.
    static void ShowWhenHidden(QWidget* bar);
    // A change the user can save: the marker counts as modified.
    void MarkChanged();
    // The copy in hand (picked from the piece bar, following the pointer) goes back to its bar
    // piece and the placing ends. Every command that writes the marker or a fabric's lay file, or
    // loads or replaces the bar or the lay, passes here first, so that what it writes or keeps
    // holds every copy, and no copy outlives its bar piece to come back into another bar. False
    // when the bar refused the copy (its entry is full; the view said so): it is still in hand,
    // and the command stops with nothing written or replaced.
    bool GiveCopyInHandBack();
    // What a command that stopped for the copy in hand says.
    static constexpr const char* kCopyInHandStaysText = "手中的裁片不能放回裁片栏：请先把它排在布料上";
    // The counts again after the bar changed, when the panes show them (not their names).
    void FollowLayCounts();
    // The copy in hand when it is one of the piece of that block's name, size and material: 1
    // copy, and 1 flipped when it counts as flipped (as it would be counted given back); else 0.
    void CopiesInHand(const CutPieceInfo& of, int* copies, int* flipped) const;
    // An edit of a bar piece's grid taken by the bar: the counts shown and typed count the copy in
    // hand, so the bar takes them without it; counts typed below the copy in hand take it back to
    // the bar first. Answers as CPieceBarInterface::TakeEditedRows.
    int TakeBarPieceEdit(CDrawCutPiece* piece, const CutPieceInfo& shown);
    // Pane 5 (用时) for the lay now in memory: the fabric's own last automatic lay time, else the
    // pane's name.
    void ShowLayTimeOf(const std::string& layTime);

    CMarkDoc* m_pDoc;
    CMarkView* m_pView = nullptr;
    // The block of the piece the grid bar shows, as it shows it (null: none shown), and whether
    // that piece is a laid copy.
    std::unique_ptr<CutPieceInfo> m_pGridPieceShown;
    bool m_bGridShowsLaidCopy = false;
    bool m_bGridShowsSplitPart = false; // a laid part of a split
    bool m_bTakingEdit = false;         // the grid's counts do not follow while an edit is taken
    bool m_bMarkerReadWithFixes = false; // see MarkerReadWithFixes
    std::string m_strLayTempPath;
    std::string m_strPrompt;
    QLabel* m_panes[kPaneCount] = {};
    std::map<unsigned, QAction*> m_actions;
    QTimer* m_pIdleTimer = nullptr;
    class CGridBarLink* m_pGridBarLink = nullptr;
    CPieceBarInterface* m_pPieceBarPart = nullptr;
    CTreeBarInterface* m_pTreeBarPart = nullptr;
    CGridBarInterface* m_pGridBarPart = nullptr;
    CMarkViewInterface* m_pViewPart = nullptr;
    CMarkDocInterface* m_pDocPart = nullptr;
};

// The program's main window, null before it is made and after it is gone.
CMainFrame* GetMainFrame();
