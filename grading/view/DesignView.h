// CDesignView: the grading program's view of the piece document. Each piece group the user brings
// into view (a click on the piece manager bar) gets a cell of its own, a nest, in which every
// shown size of the group is drawn superimposed, aligned at the group's centre, the base size on
// top with its grading points. The view serves the grading dialogs with picks of nests, grading
// points, line ends and grading lines (GradePicks.h), moves nests, and takes grading lines as
// polylines. It shows the cursor's position in the status bar and keeps the one-file-at-a-time
// rule: while it is active New, Open and the recent files are disabled.
//
// The pieces keep their workspace coordinates: a nest shows them shifted by its cell's centre
// minus the group's centre, and every pick takes that shift off again. Nests hold their group by
// name and material, never by a pointer into the workspace.
#pragma once

#include "document/CmdTarget.h"
#include "drawview/DrawView.h"
#include "view/GradePicks.h"

#include <cstdint>

#include <climits>
#include <memory>
#include <string>
#include <vector>

class CDesignDoc;
class CPrintInfo;
class CDrawCutPiece;
class CDrawObj;
class CDrawPiece;
class CPlotBuffer;
struct GradePointRecord;

// A nest: the cell given to a group, in model units (y up: top > bottom; cells lie in x >= 0,
// y <= 0), the group's keys, and the drawn extent (the sizes' bounds moved into the cell, with a
// margin of 20 logical units at the scale of the last rebuild).
struct GradeNest {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    std::string name;
    std::string material;
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;

    FloatPoint CellCentre() const { return {(left + right) / 2.0f, (top + bottom) / 2.0f}; }
};

class CDesignView : public CDrawView, public CCmdTarget {
public:
    // The view's own commands.
    enum : unsigned {
        ID_HIDE_NEST = 32842,         // 不显示裁片
        ID_MOVE_NEST = 32893,         // 移动
        ID_SHOW_KEY_POINTS = 32937,   // 显示关键点
        ID_SHOW_GRADE_TRAILS = 32952, // 显示当前推码点各号型的斜线
    };
    // "No point" of the marker and rubber-band coordinates.
    static constexpr float kNoPoint = 2147483648.0f;
    // HitLinkEnd's answer for no hit.
    static constexpr int kNoLinkEnd = INT_MAX;
    // How near the cursor a grading point is taken (logical units): the hover mark's radius.
    static constexpr float kGradePointReach = 18.0f;

    explicit CDesignView(CDesignDoc* doc, QWidget* parent = nullptr);
    ~CDesignView() override;

    CDesignDoc* GetDocument() const { return m_pDocument; }

    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    void OnLButtonDown(unsigned flags, CPoint point) override;
    void OnLButtonUp(unsigned flags, CPoint point) override;
    void OnMouseMove(unsigned flags, CPoint point) override;
    void OnRButtonUp(unsigned flags, CPoint point) override;
    void OnBoxSelect(CRect r) override;
    // A band too small to be one: the click it was.
    void OnPointClick(CPoint point) override;
    bool OnCmdMsg(unsigned id, CCmdUI* ui) override;

    // The workspace was filled or emptied: nests of groups that are gone go, the others are
    // rebuilt, and the view paints again.
    void OnWorkspaceChanged();
    // A group renamed through the piece manager bar: its nest follows it to the new name and
    // material.
    void OnGroupRenamed(const std::string& fromName, const std::string& fromMaterial, const std::string& toName,
                        const std::string& toMaterial);
    // WM_SHOWPIECENEST from the piece manager bar (relayed by the frame): the piece's group is
    // made current, given a nest when it has none, and the view zooms to all nests.
    void OnShowPieceNest(const CDrawCutPiece* piece);

    // ---- Nests ----

    // Gives the piece's group a cell: right of or below the nests there are, whichever keeps all
    // of them fitting the window at the larger scale. The new nest is the last one.
    void AddNest(const CDrawCutPiece* piece);
    // 不显示裁片: the current nest goes.
    void OnHideNest();
    // Every nest's extent again from its group's pieces, then the extent of all cells.
    void UpdateNestFrames();
    int GetNestCount() const { return static_cast<int>(m_nests.size()); }
    const GradeNest& GetNest(int i) const { return *m_nests[static_cast<size_t>(i)]; }
    int GetCurrentNest() const { return m_nCurNest; }
    // The extent of all cells (left, top, right, bottom; all 0 without nests).
    FloatRect GetCellExtent() const { return m_cells; }
    // What a nest adds to its group's coordinates: its cell's centre minus the group's centre.
    FloatPoint NestShift(const GradeNest& nest) const;

    // ---- Hit tests (client pixels) ----

    // The first nest whose extent holds the point strictly; none: the last nest, or -1 while the
    // equal-division dialog is open or without nests.
    int HitNest(CPoint client) const;
    // Index in the workspace's grading points of the point under the cursor: the nearest within
    // 18 logical units (kGradePointReach), a notch point within them before any other, of points
    // equally near the first in list order; -1 when none or off every nest. The hover mark
    // circles the same point.
    int HitGradePoint(CPoint client) const;
    // The grading point the hover mark circles (HitGradePoint at the cursor's last move); -1 none.
    int GetHoverPoint() const { return m_nHoverPoint; }
    // A line end of the point grading dialog's current point under the cursor: i + 1 for the first
    // point of link i's part, ~i for its last, the index of a point of a notch group's notch line;
    // kNoLinkEnd when none.
    int HitLinkEnd(CPoint client) const;

    // ---- Commands of the view ----

    // 移动: the current nest follows the mouse from the cursor's position until the next left
    // click puts it down (mode 9).
    void OnMoveNest();
    void OnShowKeyPoints() { m_bShowKeyPoints = !m_bShowKeyPoints; Invalidate(); }
    void OnShowGradeTrails() { m_bShowGradeLines = !m_bShowGradeLines; Invalidate(); }
    // 检查对话框, 刀口检查, 拼合检查: the checks across sizes start (modes 11, 12 and 13) with the
    // view's own checks taking the picks (DesignViewChecks.cpp).
    void OnNotchCheck();
    void OnButtonCheck();
    void OnSeamCheck();
    // 点推码: the point grading dialog, modeless beside the view.
    void OnPointGrade();
    // 编辑推码号型, 点推码, 线推码 and 等分放缩 while a grading dialog is open (disabled), and
    // 点推码 itself; false for the commands it leaves to others.
    bool OnGradeDialogCommand(unsigned id, CCmdUI* ui);

    // ---- What the dialogs, checks and tools hand the view ----

    // The running editing tool (owned; null ends it).
    void SetEditTool(std::unique_ptr<IGradeViewTool> tool) { m_pTool = std::move(tool); }
    IGradeViewTool* GetEditTool() const { return m_pTool.get(); }
    // The line checks of modes 11 to 13 (not owned).
    void SetCheckPicks(IGradeCheckPicks* checks) { m_pChecks = checks; }
    int GetCheckStep() const { return m_nCheckStep; }
    // The grading line being entered (model units).
    const std::vector<FloatPoint>& GetEnteredLine() const { return m_linePoints; }

    // ---- Line grading and equal division (DesignViewLineGrade.cpp) ----

    // 线推码 (32883) and 等分放缩 (32888): the dialog opened with the view as its parent; nothing
    // while a grading dialog is open already.
    void OnGradeLine();
    void OnGradeEqual();
    // A pick mode of the line grading dialog's tools (6, 7, 8): its prompt and cursor, no point of
    // a line entered yet.
    void StartGradePick(int mode, const char* prompt);
    // The groups of the nests, in nest order (name, material).
    std::vector<std::pair<std::string, std::string>> GetNestGroups() const;
    // ---- Printing and plotting (DesignViewPrint.cpp, DesignViewPlot.cpp) ----

    // 打印 (57607), 打印预览 (57609), the framework's print command (57608) and 打印到绘图仪
    // (32933); true when the id is one of them.
    bool OnPrintCmdMsg(unsigned id, CCmdUI* ui);
    // 打印预览: the settings dialog in printer mode; on OK the settings are taken and the
    // preview opens.
    void OnPrintPreviewSettings();
    // 打印: the same, then the preview opens and the print command runs.
    void OnPrintSettings();
    // The print job: the nests tiled over printer pages, a size legend on each, and a page map
    // when the tiles form more than one row. Each job keeps its grid, origin and scale.
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    using CDrawView::OnPrepareDC;
    void OnPrepareDC(CDC* dc, CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
    // Where a print into a file went, in the frame's prompt pane: the next prompt replaces it.
    void ShowPrintedFile(const std::string& text) override;
    // 打印到绘图仪: settings, plotter, range; the pages are built into the plot buffer and written
    // to the port by the writer thread while the program stays free.
    void OnPlotToPlotter();
    void PlotToPlotter(CPlotBuffer& buffer);
    // What a print or a plot draws of one nest: its pieces of every size as copies with their
    // passes run, so that the output fits notches and writes label fonts into pieces of its own
    // and the pieces the view shows stay as they are.
    struct OutputNest {
        FloatPoint shift;                                  // cell centre − group centre
        std::vector<std::unique_ptr<CDrawCutPiece>> sizes; // by size index, null for none
        CDrawCutPiece* base = nullptr;                     // the base size's copy, null for none
    };
    using OutputNests = std::vector<OutputNest>;
    // The nests' pieces copied for a print or a plot, the nest frames recomputed.
    std::shared_ptr<OutputNests> CopyPiecesForOutput();
    // Tells the user, before a print or a plot, of the pieces whose seam lines name no edge and
    // are not cut (beside no edge), or are cut on the hull of the piece (a damaged outline).
    void TellSeamLinesNotCut();
    // The plot's page grid over the nests (their pieces copied for it into info's job); the pages
    // into info.
    void LayoutPlotPages(CPrintInfo* info);
    // One page (info->m_nCurPage) of the plot into the buffer, from the pieces LayoutPlotPages
    // copied.
    void BuildHpgl(CPlotBuffer& buffer, CDC* dc, CPrintInfo* info);
    // Notch marks of every outline element with a notch group and a seam line: on the seam line,
    // or on the element itself with the group's seam fit cleared.
    static void FitPieceNotches(CDrawPiece* piece, bool onSeam);
    // The two label lines of a piece's grain line by the print options.
    void GradeLabelLines(const CDrawCutPiece* piece, std::string* first, std::string* second) const;

    // Print options: 缝边, 净边, 标注, 款号, 裁片名, 物料名, 号型名, 套内片数.
    int m_anPrintOptions[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    enum PrintOption { kOptSeam, kOptNet, kOptMarks, kOptStyleNo, kOptPieceName, kOptMaterial, kOptSizeName, kOptSetCount };
    int m_bPrintFit = 1;
    FloatPoint m_ptPrintOrigin{-3.4028235e38f, -3.4028235e38f};
    FloatPoint m_szPrintExtent{0.0f, 0.0f};
    int m_nPagesAcross = 0;
    int m_nPagesDown = 0;
    CRect m_rcPrintPage{};
    // The plot: paper (mm), segments, model and the page grid's layout.
    int m_nPaperWidth = 900;
    int m_nPaperLength = 1000;
    int m_nSegmentCount = 0;
    std::string m_strPlotterModel;
    FloatPoint m_ptPlotOrigin{0.0f, 0.0f};
    int m_nPlotWidth = 0;
    int m_nPlotHeight = 0;
    int m_nPlotPagesAcross = 0;
    int m_nPlotPagesDown = 0;
    int m_bPlotPageByPage = 0;
    CClipRect m_plotClip;

    uint8_t m_bShowKeyPoints = 1;
    uint8_t m_bShowGradeLines = 1;
    uint8_t m_bModifyCurveOn = 0;

    // ---- Commands of the nest menu, zoom, keys and scrolling (DesignViewCommands.cpp) ----

    // The commands below: runs one (ui null) or gives its state; false for another command.
    bool OnViewCommandMsg(unsigned id, CCmdUI* ui);
    // 直立/水平: the current group's grain line turned vertical, or horizontal when it is near
    // the vertical; the grading points turn with the base-size piece only when that piece turned.
    void OnUprightHorizontal();
    // 删除裁片: the current group leaves the workspace after a question; nothing with one group.
    void OnDeletePieceGroup();
    // 放大: the zoom window on or off. 缩小: half the scale.
    void OnZoomWindow();
    void OnZoomOut();
    // 修改曲线: the modify-line tool on or off. 裁片分割: the split tool.
    void OnModifyCurve();
    void OnSplitPiece();
    // Page Up/Down, the arrows: the view scrolls by a page or a line.
    void OnKeyUp(unsigned key, unsigned repeat, unsigned flags) override;
    void OnHScroll(unsigned code, int pos) override;
    void OnVScroll(unsigned code, int pos) override;
    // The view goes: the open grading dialogs are cancelled.
    void OnDestroy();

    // What a pick of the tools found: the entity, its cut piece, the nest and the nest's shift
    // (model point − shift = piece coordinates).
    struct GradedHit {
        CDrawObj* entity = nullptr;
        CDrawCutPiece* piece = nullptr;
        int nest = -1;
        FloatPoint shift;
    };
    // A line (type mask) of a shown size of the nest under the model point, tolerance 2; the
    // nest becomes current. False when nothing is hit.
    bool FindGradedLineAt(FloatPoint model, uint32_t mask, GradedHit* hit);
    // The same over every size of the group, tolerance 5.
    bool FindGradedPieceAt(FloatPoint model, uint32_t mask, GradedHit* hit);
    // Ends the running tool: default cursor, selection cleared, box selection, repainted. The
    // tool object lives on until the next tool comes or the view goes.
    void EndViewTool();
    // The nest of a group leaves the view.
    void RemoveNestOf(const std::string& name, const std::string& material);

    // ---- Piece files (DesignViewFile.cpp) ----

    // 保存, 另存为, 添加裁片.
    void OnFileSave();
    // 保存's steps; true when the workspace was written (the document is then unmodified).
    bool SaveWorkspace();
    void OnFileSaveAs();
    void OnAddPieces();
    // The workspace written whole to path (the header text from its ending); relabel: the grain
    // line labels take the file's title first (另存为). The document takes the path and is no
    // longer modified. False, the file there untouched and the pieces as they were, after
    // "非法文件名" or a file error told.
    bool WriteWorkspaceFile(const std::string& path, bool relabel);

protected:
    // A zoom window that ended (by its band, a click, another button or Escape) leaves the view
    // in plain picking: no box selection, no prompt, the tool's cursor.
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void EndZoomWindowIfOver(int modeBefore);

    // The model point of a client point.
    FloatPoint ClientModel(CPoint client) const;
    // A model point in logical units, truncated.
    CPoint LogicalOf(FloatPoint model) const;
    // The same in view units (the units of the hit tests).
    FloatPoint ViewOf(FloatPoint model) const;
    // The nest of a group; -1 when it has none.
    int FindNest(const std::string& name, const std::string& material) const;
    int FindNest(const GradePointRecord& record) const;
    // The placement test of AddNest; true when the candidate became the best cell.
    bool OfferCell(FloatRect& cell, float W, float H);
    // Validity and fit of a candidate: R and B as found; false when invalid or refused.
    bool JudgeCell(const FloatRect& cell, float* R, float* B) const;
    // The extent of all cells again.
    void RecomputeCellExtent();
    // The client area in model units.
    FloatPoint ClientModelSize() const;
    // Zooms so that all cells fit, centred on them.
    void FitCells();

    // Painting.
    void DrawPieceInCell(CDC* dc, CDrawCutPiece* piece, FloatPoint shift);
    void DrawPieceMarks(CDC* dc, CDrawCutPiece* piece, FloatPoint shift);
    void DrawGradePoints(CDC* dc, const GradeNest& nest, int group);
    void DrawPointAxes(CDC* dc, const GradePointRecord& r, CPoint pq);
    void DrawGradeTrail(CDC* dc, const GradePointRecord& r, int group, FloatPoint shift);
    void DrawGradeLines(CDC* dc, const GradeNest& nest);
    void DrawReferenceMark(CDC* dc, const GradeNest& nest);
    void DrawEnteredLine(CDC* dc);
    // A rectangle of logical units clamped into ±32766.
    static void ClampedRectangle(CDC* dc, FloatRect logical);

    // HitGradePoint, with the point's place in view units (kNoPoint for none).
    int NearestGradePoint(CPoint client, FloatPoint* view) const;
    // Mouse steps.
    void ShowHoverMark(CPoint client, bool show);
    void DrawHoverCircle(FloatPoint logical);
    void TrackDragRect(CPoint client);
    void DrawDragRect();
    void DrawMovePreview();
    void DrawRubberBand();
    void FixedLengthStep(CPoint client);
    void FixedLengthNotchStep(GradePointRecord& r, int hit);
    void PointPickUp(CPoint client, int hit);
    void AddLinePoint(unsigned flags, FloatPoint model);
    void FinishGradeLine();
    void PickGradeLine(FloatPoint model, int nest);
    void EndPickMode();
    void ShowNestMenu(CPoint client);

    CDesignDoc* m_pDocument;
    std::vector<std::unique_ptr<GradeNest>> m_nests;
    FloatRect m_cells;
    int m_nCurNest = -1;

    // The placement under way in AddNest.
    FloatRect m_bestCell;
    bool m_bHasBestCell = false;
    float m_fBestRight = 0.0f;
    float m_fBestBottom = 0.0f;
    FloatPoint m_clientModel;

    // The grading line being entered and its rubber-band end (model units).
    std::vector<FloatPoint> m_linePoints;
    FloatPoint m_lineEnd{kNoPoint, kNoPoint};
    bool m_bLineEndShown = false;
    // The hover mark (logical units) and its record.
    FloatPoint m_hoverMark{kNoPoint, kNoPoint};
    int m_nHoverPoint = -1;
    // Moving a nest: the last preview point and the start (model units).
    FloatPoint m_moveLast{kNoPoint, kNoPoint};
    FloatPoint m_moveStart{0.0f, 0.0f};
    int m_nMoveSavedCursor = 0;
    // The drag rectangle of the point picking (model units) and whether it is on the screen.
    FloatRect m_dragRect;
    bool m_bDragging = false;
    bool m_bDragShown = false;

    std::unique_ptr<IGradeViewTool> m_pTool;
    // A tool that ended itself, kept until it is off the call stack.
    std::unique_ptr<IGradeViewTool> m_pEndedTool;
    bool DeletePieceGroupAsked();
    bool FindGradedHit(FloatPoint model, uint32_t mask, float tol, bool shownOnly, GradedHit* hit);
    IGradeCheckPicks* m_pChecks = nullptr;
    int m_nCheckStep = 0;
    // The checks the view's commands start (made with the first of them).
    std::unique_ptr<IGradeCheckPicks> m_pCheckTool;
    void StartCheck(int mode);
};
