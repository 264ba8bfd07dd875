// CPieceBar: the cut-piece bar (裁片管理器) of the main frame, docked on the right and hidden at
// start. It holds the cut pieces made from the pattern pieces of the active document and shows
// them as a row or a column of 60 x 60 thumbnails, one per piece name of the current material;
// the other sizes of a name hang behind its thumbnail. The user reorders thumbnails by dragging,
// reads a tip with name, size and material, chooses the material and deletes a cut piece (its
// pattern piece goes, undoably) or brings it back into the drawing through the context menus.
//
// The bar keeps one document's cut pieces at a time; switching to another document keeps the
// content of the one left (ReleaseDocument drops it), so the settings given in the piece settings
// dialog survive window switches.
//
// Client coordinates are the bar's thumbnail area (Client()); the handlers that take a point are
// public so that tests reach them as the window system would.
#pragma once

#include "cutpieces/CutPieceNotifier.h"
#include "cutpieces/GradePointList.h"
#include "cutpieces/PieceGrading.h"

#include <QDockWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CDesignDoc;
class CDesignView;
class CDrawComposite;
class CDrawCutPiece;
class CDrawNotches;
class CDrawObj;
class CDrawPiece;
class CDrawRect;
class CDataTipWnd;
class CPieceBarExtendWnd;
class QScrollBar;
struct PieceFileContent;

// One thumbnail: the piece it shows (one of the bar's pieces, not owned), the piece name of the
// entry (empty for an unnamed piece) and the number of pieces counted into it.
struct PieceBarEntry {
    CDrawCutPiece* m_pShown = nullptr;
    std::string m_strName; // GB bytes
    int m_nCount = 0;
};

// The program-wide number of the next automatically named piece ("新建N") is g_nNewPieceNumber
// (view/NewPieceNames.h), shared with the child frame and the piece tools.

class CPieceBar : public QDockWidget, public CCutPieceNotifier {
public:
    static constexpr int kCellSize = 60;
    static constexpr int kTipDelayMs = 200;
    static constexpr unsigned kFirstMaterialCommand = 1004;
    static constexpr unsigned kLastMaterialCommand = 1104;

    explicit CPieceBar(QWidget* parent);
    ~CPieceBar() override;

    // The widget the thumbnails are drawn on; its coordinates are the bar's client coordinates.
    QWidget* Client() const { return m_pClient; }

    // ---- Entry operations ----

    // Takes ownership of a cut piece and files it under its entry. False (the caller keeps the
    // piece) when an entry carries the piece's name and the bar already holds a piece with the
    // same name, size and material.
    bool AddCutPiece(CDrawCutPiece* piece);
    // Takes a piece of the bar out of the list and the entries without deleting it (the caller
    // owns it then); the next piece filed takes its place. The materials follow the pieces that
    // remain. False when the piece is not the bar's.
    bool RemoveCutPiece(CDrawCutPiece* piece);
    // The entries again from the pieces and the current material; the selection goes.
    void RebuildEntries();
    // Deletes every piece and entry and forgets the document's content (style number, path,
    // materials, flags); the temporary grading file is deleted.
    void RemoveAll();
    // The entry under a client point, -1 for none.
    int HitTestThumbnail(int x, int y) const;
    // Lays the cells out along the longer side and shows the scroll bar that is needed.
    void UpdateScrollBar();

    // ---- Messages and calls from outside ----

    // A pattern piece for the bar (WM_ADDCUTPIECE), sent by the view that made it: a test's
    // handler answers in the user's place when one is installed (see SetAddCutPieceHandler),
    // otherwise OnAddCutPiece runs. Answers 1 when a cut piece was added, 0 otherwise.
    int AddCutPiece(CDrawPiece* piece, QWidget* view);
    // Makes the cut piece of pattern piece D of the document (the settings dialog for an
    // unnamed piece, default names, the question before replacing a piece of the same name,
    // size and material); 1 when a cut piece was added, 0 otherwise.
    int OnAddCutPiece(CDrawPiece* piece, CDesignDoc* doc);

    using AddCutPieceHandler = std::function<void(CDrawPiece& piece)>;
    // Installs a handler that stands in for the bar's handling of WM_ADDCUTPIECE and answers the
    // old one; an empty handler restores the bar's own handling. The handler names the piece,
    // leaves it nameless or clears its m_bReplaceAccepted, as the user's answers would.
    static AddCutPieceHandler SetAddCutPieceHandler(AddCutPieceHandler handler);

    // The first piece with the pattern piece's name, size and material takes its hidden state
    // (WM_SELECTCUTPIECE); 0 when a piece was found, 1 otherwise. A test's handler, when one is
    // installed, is told first.
    int OnSelectCutPiece(CDrawPiece* piece);
    using SelectCutPieceHandler = std::function<void(CDrawPiece* piece)>;
    static SelectCutPieceHandler SetSelectCutPieceHandler(SelectCutPieceHandler handler);

    // The document window became active: the bar shows that document's cut pieces. The content
    // of the document left is kept, its graded set included; pieces filed while no document was
    // shown go. A document met for the first time, without a path yet: its unnamed pieces are
    // named "新建N" (size "3", material "面料1" where empty) and every pattern piece is handed to
    // the bar as WM_ADDCUTPIECE does. Answers whether the content was made now (false: kept
    // content came back, or the document was already shown).
    bool SwitchDocument(CDesignDoc* doc);
    // The document's window is going: its kept content goes (with its temporary grading file);
    // the bar empties (its modified flag cleared) when it shows that document. The content of the
    // document shown, flag included, stays when another document goes.
    void ReleaseDocument(const CDesignDoc* doc);
    const CDesignDoc* GetDocument() const { return m_pDocument; }
    // Whether the bar holds cut pieces of the document, shown or kept for it while another is
    // shown; changedOnly: pieces changed since they were last read or written.
    bool HoldsPiecesOf(const CDesignDoc* doc, bool changedOnly) const;
    // Whether the piece file beside the pattern file path does not hold the document's cut pieces
    // (shown or kept) as the bar has them: changed since they were last read or written, or last
    // written beside another pattern file. With no cut piece of the document left, only while a
    // piece file stands beside path (it still holds pieces the pattern no longer has).
    bool PiecesOfNeedWriting(const CDesignDoc* doc, const std::string& path) const;
    // Whether the document's cut pieces (shown or kept) changed since they were last read or
    // written: some changed, or every one is gone while the piece file beside path still stands.
    bool PiecesOfChanged(const CDesignDoc* doc, const std::string& path) const;
    // A regular file stands where the piece file of the pattern file path goes.
    static bool PieceFileStandsBeside(const std::string& path);
    // WritePieceFile for the document's pieces, shown or kept: kept content is brought in for the
    // write and kept again after it (its modified flag as the write left it), the content shown
    // coming back. True when there was nothing of the document to write.
    bool WritePieceFileOf(const CDesignDoc* doc, const char* path);

    // ---- Piece files (PieceBarFiles.cpp) ----

public:
    // Writes the bar's pieces (and the grading section of a graded set) to the piece file beside
    // the pattern file at path (its extension replaced by "pie"); null: the save dialog asks for
    // the pattern path. Nothing is written when nothing changed since the file at path was read
    // or written. The file is replaced whole; a failure is told and keeps the modified flag.
    // False when nothing was written for a failure or a cancelled dialog.
    bool WritePieceFile(const char* path);
    // addTemporary false: the bar is emptied and bound to the pattern file at path, and the piece
    // file beside it (when there is one) brings its pieces, hidden. addTemporary true: the pieces
    // and grading data of the digitizer's piece file at path join what the bar holds. A file
    // that is no piece file is refused; a damaged one is told, the pieces read before the damage
    // stay and a damaged grading section brings no graded set. False when the file was refused
    // or damaged.
    bool ReadPieceFile(const char* path, bool addTemporary);
    // 打开文件: the marked pieces of a chosen file (all when none is marked) replace the bar's.
    void OnOpenPieceFile();
    // 保存文件: all pieces to a chosen file (the grading section only while its temporary copy
    // exists); the modified flag and the document path stay.
    void OnSavePieceFile();
    // 添加裁片: the marked pieces of a chosen file join the bar's; the graded set goes.
    void OnAddPieces();

    // The graded set's piece group records (each with its grading lines beside it) and size
    // records, in file order; empty without a graded set. Emptied by RemoveAll.
    std::vector<PieceGroupRecord> m_pieceGroups;
    std::vector<PieceSizeRecord> m_sizes;

    const std::vector<PieceGroupRecord>& GetPieceGroups() const { return m_pieceGroups; }
    const std::vector<PieceSizeRecord>& GetSizes() const { return m_sizes; }
    // The group record of a piece name and material; null when none.
    const PieceGroupRecord* FindPieceGroup(const std::string& name, const std::string& material) const
    {
        for (const PieceGroupRecord& g : m_pieceGroups)
            if (g.Name() == CGradePointList::KeyText(name) && g.Material() == CGradePointList::KeyText(material))
                return &g;
        return nullptr;
    }
    // The index of a size name in the size list (the index of the grading lines' per-size
    // values); -1 when none.
    int FindSize(const std::string& size) const
    {
        for (size_t i = 0; i < m_sizes.size(); ++i)
            if (m_sizes[i].Name() == size)
                return static_cast<int>(i);
        return -1;
    }
    // The size record with the base-size flag (the last one when none has it); -1 when none.
    int BaseSizeIndex() const
    {
        for (size_t i = 0; i < m_sizes.size(); ++i)
            if (m_sizes[i].IsBase())
                return static_cast<int>(i);
        return static_cast<int>(m_sizes.size()) - 1;
    }

private:
    // The grain line labels of every piece from the style, as the file records them.
    void LabelGrainLines();
    // Writes the pieces to file (exactly that path), with the grading section when withGrading;
    // a failure is told. True when written.
    bool WritePieces(const std::string& file, bool withGrading);
    // Files the pieces of a file read (hidden or not; only the marked ones, all when marks is
    // empty) and takes its grading section when it has one, as TakePieceFileContent does; false
    // (nothing taken) when the file's header was refused.
    bool TakeFileContent(PieceFileContent& content, bool hidden, const std::vector<int>& marks, bool withGrading);
    // Keeps a byte copy of a grading section in a new temporary file; false when none can be made.
    bool KeepGradeFile(const std::vector<uint8_t>& section);

public:
    // ---- Cut-piece properties (PieceBarProperties.cpp) ----

    // 裁片属性: the piece settings dialog on the selected entry's shown piece; the thumbnails, the
    // materials, the other sizes of a graded base piece, the pattern piece of the document and
    // the grading records follow its new name and material. A name, size and material that
    // another piece of the bar has already is refused ("裁片名重复") and the piece keeps what it
    // had.
    void OnCutPieceProperties();

public:
    // ---- Upkeep and synchronisation of graded sizes (PieceBarSync.cpp) ----
    //
    // The bar is the notifier of the document it shows: each pattern piece that comes, changes
    // or goes reaches UpdateCutPiece. The Sync members repeat an edit of a base-size pattern
    // piece on the cut pieces of the other sizes of a graded set; they do nothing without a
    // graded set or for a piece of another size. A target whose parts do not correspond to the
    // base piece's (an entity missing or of another kind) is left unchanged.

    void AnnouncePiece(CDrawObj* piece) override;
    void WithdrawPiece(CDrawObj* piece) override;
    // Undo or redo of a step that moved the graded sizes along: the sizes kept with the step and
    // the bar's pieces of the same name, size and material change places (each keeping the
    // bar's information block).
    void ExchangeStepCompanion(CStepCompanion& companion) override;

    // A pattern piece came, changed (piece given) or went (piece null): its cut piece is made,
    // rebuilt in its place keeping its information block, or taken out, its counts kept in the
    // profile ("Cloth Info") for the next new cut piece. Nothing while m_bAutoUpdate is off.
    void UpdateCutPiece(const std::string& name, const std::string& material, const std::string& size,
                        CDrawPiece* piece);
    // Every point of the base piece within 0.01 of (x, y) moves by (newX - x, newY - y) in each
    // other size.
    void SyncPointMove(float x, float y, float newX, float newY, CDrawPiece* base);
    void SyncElementPointMove(int entityIndex, int pointIndex, float newX, float newY, CDrawPiece* basePiece);
    void SyncLineModify(int mode, int entityIndex, int pointIndex, CDrawPiece* basePiece, float x, float y);
    void SyncStretch(const CDrawRect& window, float x0, float y0, float x1, float y1, CDrawPiece* piece,
                     const CDrawComposite* sources, int first, int k, const std::vector<int>& bounds);
    void SyncAddElement(CDrawObj* entity, CDrawPiece* base);
    // The base piece as the tool left it, without the inner entity.
    void SyncRemoveElement(int innerIndex, CDrawPiece* base);
    void SyncNotch(CDrawNotches* newGroup, CDrawNotches* previousGroup, int elementIndex, CDrawPiece* base);
    // The base piece may be passed with the replaced elements still in its outline or already
    // with the new edge in their place.
    void SyncNetEdgeReplace(CDrawComposite* newEdge, CDrawObj* const* replaced, int count, CDrawPiece* base);
    // The tool's own SetSeamAllowance call, entry for entry: element, end flag and width.
    void SyncSeamAllowanceEdges(CDrawObj* const* elements, const int* atEnd, const float* widths, int count,
                                CDrawPiece* base);
    void SyncSeamAllowanceElement(CDrawObj* const* elements, int count, CDrawPiece* base);
    // The tool's own SetExtendedCorners call: a side per element.
    void SyncEdgeGroup(CDrawObj* const* elements, const int* sides, int count, CDrawPiece* base);
    void SyncRecompute(float value1, float value2, CDrawPiece* base);
    // values: first and rest width, signed distance, step type, angle, from-end flag. On a piece
    // shown unfolded the mirror twin takes the same step, as the tool gives it; a size whose
    // element is too short for the step is passed over without a message.
    void SyncSeamStep(CDrawObj* element, const float values[6], CDrawPiece* base);
    void SyncCornerCut(CDrawObj* element, const float values[7], CDrawPiece* base);

    // Test hooks: each is told of its call before the bar's own work.
    using SyncPointMoveHandler = std::function<void(float x, float y, float newX, float newY, CDrawPiece* base)>;
    static SyncPointMoveHandler SetSyncPointMoveHandler(SyncPointMoveHandler handler);
    using SyncElementPointMoveHandler =
        std::function<void(int entityIndex, int pointIndex, float newX, float newY, CDrawPiece& basePiece)>;
    static SyncElementPointMoveHandler SetSyncElementPointMoveHandler(SyncElementPointMoveHandler handler);
    using SyncLineModifyHandler =
        std::function<void(int mode, int entityIndex, int pointIndex, CDrawPiece& basePiece, float x, float y)>;
    static SyncLineModifyHandler SetSyncLineModifyHandler(SyncLineModifyHandler handler);
    using SyncStretchObserver =
        std::function<void(const CDrawRect& window, float x0, float y0, float x1, float y1, CDrawPiece* piece,
                           const CDrawComposite* sources, int first, int k, const std::vector<int>& bounds)>;
    static SyncStretchObserver SetSyncStretchObserver(SyncStretchObserver observer);
    // Every upkeep and synchronisation call by its member name ("UpdateCutPiece", "SyncNotch" …)
    // with its base piece (null for UpdateCutPiece without a piece).
    using SyncCallObserver = std::function<void(const char* member, CDrawPiece* base)>;
    static SyncCallObserver SetSyncCallObserver(SyncCallObserver observer);

    // ---- Window handlers (client coordinates) ----

    void OnSize(int width, int height);
    // A scroll bar request (SB_ codes of WindowCodes.h) of the vertical or horizontal bar.
    void OnScroll(bool vertical, unsigned code, int trackPosition = 0);
    void Paint(class QPainter& painter);
    // A press on a thumbnail with other sizes opens the strip, which takes the mouse; while it
    // holds it, the moves and the release that reach the bar are handed to it.
    void OnLButtonDown(int x, int y);
    void OnLButtonUp(int x, int y);
    virtual void OnMouseMove(int x, int y, bool buttonsOrKeysDown);
    // The context menu at once (the main frame's bar).
    virtual void OnRButtonDown(int x, int y);
    // The base does nothing for a right release; a double click counts as a press.
    virtual void OnRButtonUp(int x, int y);
    virtual void OnRButtonDblClk(int x, int y);
    // The context menu at a client point: over a thumbnail its piece's menu (224), elsewhere the
    // bar's menu (213) with the materials; the command chosen runs.
    void TrackContextMenu(int x, int y);
    // Creates the data tip (popup delay 200 ms for all tips) and the extension strip.
    void OnInitialUpdate();

    // ---- Commands ----

    void OnSelectMaterial(unsigned id);
    // 删除裁片: the selected entry's shown piece goes, and the first pattern piece of the active
    // document with its name, size and material leaves the document as one undo step.
    void OnDeleteCutPiece();
    // 修改裁片: the selected entry's shown piece comes back into the drawing: its pattern piece
    // shows again, or a copy of it joins the document as one undo step.
    void OnModifyCutPiece();

    // ---- Data ----

    bool m_bAutoUpdate = true;
    QScrollBar* m_wndHScroll = nullptr;
    QScrollBar* m_wndVScroll = nullptr;
    int m_cxVScroll = 0;
    int m_cyHScroll = 0;
    bool m_bVScrollShown = false;
    bool m_bHScrollShown = false;
    std::vector<CDrawCutPiece*> m_pieces; // owned, display order
    int m_nPieceCount = 0;
    std::vector<PieceBarEntry> m_entries;
    int m_nEntryCount = 0;
    int m_nVisible = 0;
    CDataTipWnd* m_wndTip = nullptr;
    int m_nSelected = -1;
    bool m_bVertical = false;
    int m_nCellSize = kCellSize;
    std::string m_strStyle;   // 款号, GB bytes
    std::string m_strDocPath; // the document whose pieces the bar holds
    bool m_bModified = false;
    std::string m_strMaterial;            // current material, GB bytes
    std::vector<std::string> m_materials; // in order of first appearance
    bool m_bGradedSet = false;
    std::string m_strGradeFile;
    std::string m_strBaseSize;
    int m_nInsertAt = -1;
    // The grading point records of the graded set.
    CGradePointList m_gradePoints;
    // The extension strip that offers the other sizes of a thumbnail (made by OnInitialUpdate;
    // a child of the client area, deleted with it).
    CPieceBarExtendWnd* m_wndExtend = nullptr;

    // The design view whose document the commands on a thumbnail act on: the main frame's active
    // view, or the view a test sets here.
    CDesignView* m_pCommandView = nullptr;
    // The bar stands in a window of its own, without pattern views (the piece layout window): no
    // view is asked, and its commands act on the bar's pieces alone.
    bool m_bOwnWindow = false;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Everything that belongs to one document, kept while another document is shown.
    struct Content;
    std::unique_ptr<Content> TakeContent();
    void PutContent(Content&& content);

    CDesignView* CommandView() const;
    // The cut pieces of the other sizes of a base-size piece of the graded set, in list order;
    // none when the synchronisation is not active for it. Each member of the family asks for them
    // before it edits them, so copies of them as they were go with the step that the edit of the
    // base piece recorded (KeepSizesForUndo), and its undo takes them back too.
    std::vector<CDrawCutPiece*> SyncTargets(const CDrawPiece* base);
    // Copies of the targets as they are now into the companion of the document's current step,
    // when that step put in or took out a pattern piece of the base piece's name, size and
    // material (the step of this edit); a target already kept there is kept as it was first.
    void KeepSizesForUndo(const CDrawPiece* base, const std::vector<CDrawCutPiece*>& targets);
    // The post-edit passes on a target, and its bounds rectangle from its bounds.
    static void FinishTarget(CDrawCutPiece* target, bool passes);
    CDesignDoc* CommandDocument() const;
    int EntryOfName(const std::string& name) const;
    int IndexOfPiece(const CDrawCutPiece* piece) const;
    // The material of a piece left the bar: it leaves the list when no piece holds it any more,
    // and the current material moves to the first one left. True when the current changed.
    bool FollowMaterials(const std::string& material);
    QRect CellRect(int entry) const;
    // The strip hides, lets the mouse go and lets go of its pieces (before any of them may go).
    void CloseStrip();
    // The strip is open and holds the mouse: the moves and the release the bar receives are its.
    bool StripHoldsMouse() const;
    // A client point in the strip's client coordinates.
    QPoint ToStrip(int x, int y) const;
    int ScrollPosition() const;
    void Repaint();

    QWidget* m_pClient = nullptr;
    CDesignDoc* m_pDocument = nullptr;
    std::map<const CDesignDoc*, std::unique_ptr<Content>> m_kept;
};
