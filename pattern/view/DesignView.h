// CDesignView: the pattern view, the drawing view of a pattern document in its child frame. It
// paints the document, handles the view's own commands (undo and redo, the zoom commands, the
// display switches, the autosave and unit settings) and hosts every interactive tool.
//
// A tool is a pair of member functions of the view: a step function that receives clicks and
// typed points, and a preview function that receives mouse moves, both as (kind, x, y) with x and
// y in model millimetres. The command handler of the tool's range installs them from the range's
// tool table (DesignViewTools.cpp); the document keeps the tool's step and its temporary objects
// (the pick stack). A tool ends with EndTool and starts over with RestartTool.
//
// The view's sources: DesignView.cpp (construction, command routing), DesignViewCommands.cpp
// (the view and settings commands), DesignViewTools.cpp (tool
// tables, activation, EndTool and RestartTool, the command state, the right button),
// DesignViewInput.cpp (left button, mouse moves, the piece drag, keys, readout, picking),
// DesignViewMessages.cpp (the program's window messages and the view's end),
// DesignViewLabels.cpp (the length labels beside the mouse), DesignViewDigitizer.cpp (the
// digitizer run), DesignViewSketch.cpp (the fashion sketch beside the pattern file),
// DesignViewPrint.cpp and DesignViewOutput.cpp (printing, the preview, DXF export) and
// DesignViewPlot.cpp (the drawing to the pen plotter).
#pragma once

#include "Bitmap.h"
#include "Font.h"
#include "WindowTimers.h"
#include "base/FloatPoint.h"
#include "document/CmdTarget.h"
#include "drawview/DrawView.h"
#include "lines/DrawPoint.h"
#include "view/DesignViewSnap.h"

#include <cfloat>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDataTipWnd;
class CDC;
class CDesignDoc;
class CDrawObj;
class CDrawPiece;
class CDrawText;
class CPictureWnd;
class QWidget;
struct PieceDisplayOptions;

// The kinds of a tool handler's call. Bit 0x1 is set in every kind that gives a point; bit
// 0x800000 in the typed ones.
enum ToolKind : unsigned {
    TOOL_MOVE = 0,
    TOOL_LCLICK = 1,
    TOOL_RCLICK = 2,
    TOOL_TYPEDREL = 0x800001,
    TOOL_TYPEDABS = 0x1000001,
};

class CDesignView : public CDrawView, public CCmdTarget {
public:
    // A step or preview function of a tool.
    using ToolHandler = void (CDesignView::*)(unsigned kind, float x, float y);

    // One row of a range's tool table. A row whose step function is null belongs to a tool that
    // is not built yet: its command stays disabled.
    struct ToolRow {
        unsigned id;
        ToolHandler step;
        ToolHandler preview; // null: the tool has no preview
        int cursor;          // cursor index set when the tool is activated
        bool box;            // the tool picks objects with a selection box
        // The steps (bit n: step n) at which the tool reads a typed number (a length, radius,
        // angle or count) and no typed point: both arrive in one kind, so a point typed there is
        // refused. Steps that take relative coordinates or a point are not among them.
        uint32_t valueSteps = 0;
        // Of the value steps, those at which a typed relative point gives its x offset as the
        // number (a length typed as "@L,0" along a direction the tool has fixed).
        uint32_t offsetValueSteps = 0;
    };

    // The command ranges of the tools.
    static constexpr unsigned kDrawFirst = 32772, kDrawLast = 32801;
    static constexpr unsigned kEditFirst = 32820, kEditLast = 32836;
    static constexpr unsigned kPieceFirst = 32840, kPieceLast = 32879;
    static constexpr unsigned kSeamFirst = 32941, kSeamLast = 32948;
    static constexpr unsigned kMarkFirst = 32900, kMarkLast = 32930;
    static constexpr unsigned kCheckFirst = 32960, kCheckLast = 32974;
    // Locating a piece for the digitizer: no menu command; the digitizer run installs it.
    static constexpr unsigned kLocatePiece = 33100;
    static constexpr unsigned kPolylineCommand = 32801;
    static constexpr unsigned kBlockReplace = 33155;

    CDesignView(CDesignDoc* doc, QWidget* parent = nullptr);
    ~CDesignView() override;

    CDesignDoc* GetDocument() const { return m_pDocument; }

    // The framework's initial update, then a world of 100000 x 60000 millimetres.
    void OnInitialUpdate() override;

    bool OnCmdMsg(unsigned id, CCmdUI* ui) override;

    // Edit commands: the running tool ends first (its picks may refer to entities that the step
    // takes out), then the document's undo and redo, then a repaint of the whole view.
    void OnEditUndo();
    void OnEditRedo();

    // ---- Tools (DesignViewTools.cpp) ----

    // The five command-range handlers: they activate the tool of the id.
    void OnDrawCommand(unsigned id);
    void OnEditCommand(unsigned id);
    void OnPieceCommand(unsigned id);
    void OnMarkCommand(unsigned id);
    void OnCheckCommand(unsigned id);
    // The command state of every tool command: the seven tools that are never offered, every
    // tool while the digitizer dialog shows and every tool not built yet are disabled; the
    // active tool is checked.
    void OnUpdateToolCommand(CCmdUI* ui);
    // The active tool ends and the view returns to selection.
    void EndTool();
    // A tool that has finished its work starts again at step 0; it stays active.
    void RestartTool();
    // The row of the tool table for id (null: the id has no row). Derived views may offer other
    // tools (tests use stand-ins).
    virtual const ToolRow* FindToolRow(unsigned id) const;
    // Whether id lies in one of the five ranges.
    static bool IsToolCommand(unsigned id);
    // The range's own cursor: 2 for the drawing range, 1 for the others.
    static int RangeCursor(unsigned id);

    // ---- Mouse and keys (DesignViewInput.cpp) ----

    void OnLButtonDown(unsigned flags, CPoint point) override;
    void OnLButtonUp(unsigned flags, CPoint point) override;
    void OnMouseMove(unsigned flags, CPoint point) override;
    void OnRButtonUp(unsigned flags, CPoint point) override;
    void OnLButtonDblClk(unsigned flags, CPoint point) override;
    void OnKeyUp(unsigned key, unsigned repeat, unsigned flags) override;
    // The wheel scrolls as the scroll view does; when the picture moved, the mouse move is played
    // again at the pointer, so that the readout, the marker and the rubber band follow.
    bool OnMouseWheel(unsigned flags, short delta, CPoint point) override;
    // A selection box dragged with no tool (model millimetres, truncated; left above right when
    // dragged up and to the left): a box dragged down and to the right selects the entities
    // wholly inside it, one dragged up and to the left also those crossing it. A box of at most
    // 5 mm a side is a click at the pointer.
    void OnBoxSelect(CRect box) override;
    // A click that made no box: a move to the point, then a release there.
    void OnPointClick(CPoint point) override;
    // The document's entities changed: the view forgets the entities it keeps between events
    // (the highlighted and the dragged piece, the snap entity) and a piece drag ends unchanged.
    void OnUpdate() override;

    // The readout of a model point (made orthogonal to LastPoint when flags hold MK_SHIFT) and
    // its offset from LastPoint in the document's display unit; then the preview of the tool
    // when it has one and its step is not 0.
    void UpdateCursorReadout(unsigned flags, float x, float y);
    // Selects (select true) or deselects the entity under a model point and draws it at once in
    // its new look (a piece with its reference mark, a text with its pick marker, a block with its
    // base point); answers it (null when there is none, whatever its selection was).
    CDrawObj* PickEntity(float x, float y, bool select, uint32_t typeMask, uint32_t excludeMask);
    // SnapPoint for a point: the snapped point into p and the kind of snap found, 0 for none.
    uint32_t SnapPoint(FloatPoint& p);
    // The point made horizontal or vertical from LastPoint: the larger distance keeps its
    // coordinate (equal distances give the vertical).
    FloatPoint Orthogonal(FloatPoint p) const;
    // The move handler of a piece drag: the copy on the pick stack moves with the mouse.
    void PreviewDragPiece(unsigned kind, float x, float y);
    // The pick marker of a text: a rounded square of 20 logical units about its point 0 with a T
    // in it, in a colour chosen by the device context's raster operation. The device context is
    // left with its pen, brush and raster operation.
    void DrawTextMarker(CDC* dc, CDrawText* text);

    // ---- What the drawing tools share (DesignViewTools.cpp) ----

    // XOR drawing of a tool's temporary objects (rubber bands, markers, the curve being drawn):
    // the view's device context, prepared as for painting, with the not-XOR pen and no brush.
    // Drawing an object twice leaves the image as it was, so a tool draws an object once to take
    // it from the screen, changes it and draws it again; between events it stays on the screen
    // without a repaint. The snap marker counts as gone when the drawing ends (it may have been
    // drawn over).
    class CXorDrawing {
    public:
        explicit CXorDrawing(CDesignView& view);
        ~CXorDrawing();
        CXorDrawing(const CXorDrawing&) = delete;
        CXorDrawing& operator=(const CXorDrawing&) = delete;
        // Draws obj (null: nothing).
        void Draw(CDrawObj* obj);
        CDC* DC() const { return m_dc; }

    private:
        CDesignView& m_view;
        CDC* m_dc;
    };

    // The factor that turns millimetres into the document's display unit: 1 (mm), 0.1 (cm),
    // 0.03937008 (inch), 0.0300003 (市寸).
    float DisplayFactor() const;
    // A number typed at a step that asks for a value arrives in millimetres; a tool that asks for
    // a count, a mode or an angle takes it back to the number as typed with this.
    float TypedNumber(float mm) const { return mm * DisplayFactor(); }
    // Shows a value in the command bar (WM_SHOWVALUE to the main window): a length in millimetres
    // converted to the display unit, or (asLength false) a number as it stands, an angle or a count.
    void PostShownValue(float value, bool asLength = true);
    // The text beside the mouse (client pixels) while a tool draws, the length of a line or a
    // curve; the first argument is not read.
    void ShowLengthLabel(int, int x, int y, const std::string& text);

    // The switch of 精确绘制线条开关 (command 33800): the line tool shows its length, and the curve
    // tool's right click opens its pop-up menu instead of finishing the curve.
    int PreciseDrawing = 0;
    // The switch of 显示长度 (command 33111): the curve tool shows the curve's length.
    int ShowLengths = 0;

    // ---- Point tools (tools/PointTools.cpp) ----

    // 任意点 (32772): a point at every click or typed point. With the projection snap the click is
    // a base point, a distance is typed and a line picked: the point of the line at that distance
    // from the base point nearest to the pick. With the relative snap the click is the base of
    // typed relative coordinates.
    void ToolAnyPoint(unsigned kind, float x, float y);
    // 相对点 (32773): a reference click, then a point at the offset typed from it (or at the next
    // click).
    void ToolRelativePoint(unsigned kind, float x, float y);
    // 等分点 (32774): picked lines joined into a chain (a right click ends the picking), a start and
    // an end point on it, then a typed count: the points that divide the stretch between them into
    // that many equal lengths along the chain, added as one undo step.
    void ToolEqualDivisionPoint(unsigned kind, float x, float y);
    // 定长点 (32775): a typed length, picked lines joined into a chain (a right click ends the
    // picking), then a base point: the points of the lines at that distance from it. One is added
    // at once; of several, the one clicked next, or all of them with Enter (kind 0), as one step.
    void ToolFixedLengthPoint(unsigned kind, float x, float y);
    // The largest count that 等分点 takes; a larger one is refused and the step stays.
    static constexpr int kMaxDivisionCount = 10000;

private:
    // A new point at (x, y) in the document (one undo step), drawn in XOR; false, and nothing
    // added, for a coordinate that is not a finite number.
    bool AddPointEntity(float x, float y);
    // The line-like entity under a model point (pick tolerance), null when there is none.
    CDrawObj* HitLineAt(float x, float y, uint32_t typeMask);
    // Marks a picked entity on the screen until the next repaint: drawn once with R2_MASKNOTPEN.
    void MarkPickedEntity(CDrawObj* e);
    // The picking steps of 等分点 and 定长点: the first pick starts the chain on the pick stack, a
    // later one adds a copy where it joins the chain; a pick that the chain takes is selected.
    void StartPickedChain(CDrawObj* hit, unsigned command);
    void AddToPickedChain(CDrawObj* hit);

public:

    // ---- Line tools (tools/LineTools.cpp) ----

    // Command 32776 直线: a chain of straight segments, one document entity (and one undo step)
    // each; the rubber segment on the pick stack runs from the last point to the cursor. The
    // projection snap makes a segment of a typed length ending on a picked line, the relative snap
    // one ending at coordinates typed relative to a clicked base point. A right click ends the
    // chain (the tool stays), a second one the tool.
    void ToolStraightLine(unsigned kind, float x, float y);
    void PreviewStraightLine(unsigned kind, float x, float y);
    // Command 32777 平行线: a copy of a picked straight line through a clicked point, or moved by a
    // typed offset along the line's normal; the pick stack holds the marker from the pick point
    // to the cursor and the rubber parallel (both hidden while the cursor lies within 1 mm of the
    // line).
    void ToolParallelLine(unsigned kind, float x, float y);
    void PreviewParallelLine(unsigned kind, float x, float y);
    // Command 32778 垂线: a segment perpendicular to a picked line-like entity, from a clicked
    // start to the foot of a clicked end, or of a typed (signed) length; the index array holds
    // the perpendicular's normalised equation as float bits.
    void ToolPerpendicularLine(unsigned kind, float x, float y);
    void PreviewPerpendicularLine(unsigned kind, float x, float y);

private:
    // The straight-line tool's segment ends at (x, y): it stays on the screen, goes into the
    // document when its ends are apart, and the next rubber segment starts there (step 1).
    void FinishStraightSegment(float x, float y);
    // Step 2 of the projection snap: the segment of the typed length ending on the line-like
    // entity at (x, y), at its point nearest the click.
    void ProjectStraightSegment(float x, float y);
    // Sets the step of a command and posts its prompt.
    void SetToolStep(unsigned command, int step);
    // The client pixel of a model point.
    CPoint ClientOf(float x, float y) const;

public:
    // ---- Length labels (DesignViewLabels.cpp) ----

    // Command 33111 显示长度 (an item of the drawing tools' pop-up menu): switches ShowLengths and
    // repaints the view; its check mark shows the switch.
    static constexpr unsigned kLengthDisplayCommand = 33111;
    void OnToggleLengthDisplay();
    // Forgets the pixels saved under the label; with repaint, the whole view is repainted first
    // (which takes the label away). Nothing when none are saved.
    void HideLengthLabel(bool repaint);
    // A bitmap of r's size holding the pixels of r in dc (null for an empty rectangle, or when
    // they cannot be copied); the caller owns it.
    std::unique_ptr<CBitmap> SaveUnderRect(CDC* dc, const CRect& r);
    // Copies the bitmap back to r in dc (nothing for null).
    void RestoreUnderRect(CDC* dc, const CBitmap* bitmap, const CRect& r);
    // The view's device context set up for labels in client pixels (MM_TEXT, no origins), with
    // the not-XOR pen, white text drawn transparently; the caller releases it.
    CDC* PrepareLabelDC();
    // The labels' font: Verdana, 12 pixels high, semibold, proof quality.
    void CreateLabelFont();
    // The keyboard focus comes or goes: the label's saved pixels are forgotten and the view is
    // repainted; the first label after the focus returns draws nothing.
    void OnSetFocus() override;
    void OnKillFocus() override;
    // Every repaint of the screen forgets the saved pixels: it has drawn over them.
    void OnDraw(CDC* dc) override;

    std::unique_ptr<CFont> LabelFont;
    uint8_t LabelSuppressed = 0;               // the next label request only clears this
    uint8_t LabelNothingSaved = 1;             // no pixels under a label are saved
    std::unique_ptr<CBitmap> LabelSavedPixels; // the pixels under the last label (null: none)
    CRect LabelRect;                           // client rectangle of the last label
    CRect LabelClientRect;                     // the client rectangle at the last label request

    // ---- Curve tools (tools/CurveTools.cpp) ----

    // Command 32783 曲线: a smooth curve through clicked or typed key points, with a floating last
    // node that follows the cursor; a right click adds the curve without it. The relative snap
    // moves the tool between its point steps (1, 2) and its relative steps (4, 6).
    void ToolCurve(unsigned kind, float x, float y);
    void PreviewCurve(unsigned kind, float x, float y);
    // The text of the curve's length label at the last preview of a key-point step (empty when
    // that preview showed no label).
    std::string CurveLengthText;
    // Commands 32785 绘制吸附式曲线 and 32786 绘制自由式曲线: a straight line (a free one or one of a
    // pattern piece), then a stop point: a new curve from the line's start through the stop point
    // to its end, leaving and reaching the line along it (attached) or the natural spline (free).
    // The line stays; the curve is one undo step.
    void ToolCurveAttached(unsigned kind, float x, float y);
    void PreviewCurveAttached(unsigned kind, float x, float y);
    void ToolCurveFree(unsigned kind, float x, float y);
    void PreviewCurveFree(unsigned kind, float x, float y);

private:
    // The steps and the preview shared by the two curves over a line (mode 0 attached, 1 free).
    void CurveOverLineStep(unsigned command, int mode, unsigned kind, float x, float y);
    void CurveOverLinePreview(unsigned command, int mode, float x, float y);

public:

    // ---- Arc and circle tools (tools/ArcTools.cpp) ----

    // Command 32781 三点弧: an arc through three points; Ctrl held at the second click makes that
    // click the end of the arc and the third the point it passes through.
    void ToolArc3Point(unsigned kind, float x, float y);
    void PreviewArc3Point(unsigned kind, float x, float y);
    // Command 32782 圆规式圆弧: centre, then start point or typed radius, then start direction or
    // typed start angle, then end point or typed end angle (degrees).
    void ToolArcCompass(unsigned kind, float x, float y);
    void PreviewArcCompass(unsigned kind, float x, float y);
    // Command 32784 圆: centre, then a point on the circle or a typed radius.
    void ToolCircle(unsigned kind, float x, float y);
    void PreviewCircle(unsigned kind, float x, float y);

    // ---- Fixed-length line and polyline tools, pieces from polylines (tools/PolylineTools.cpp) ----

    // Command 32800 定长线: a chain of straight segments held to the eight 45° directions from their
    // start (a horizontal or diagonal end keeps the x of the click, a vertical one its y), or of a
    // typed length along the direction the rubber segment shows; one document entity (and one
    // undo step) each. A right click ends the chain (the tool stays), a second one the tool. The
    // preview shows the rubber segment's length in the command bar.
    void ToolFixedLengthLine(unsigned kind, float x, float y);
    void PreviewFixedLengthLine(unsigned kind, float x, float y);
    // Command 32801 多义线: a chain of elements, each a curve through the points clicked for it
    // (its floating node following the cursor) or, with one point clicked, a straight line; a
    // right click finishes an element, another one the tool. Every element enters the document at
    // once (one undo step each). A click near the chain's start closes it and the chain becomes
    // a pattern piece (MakePieceFromPolyline); the tool ends.
    void ToolPolyline(unsigned kind, float x, float y);
    void PreviewPolyline(unsigned kind, float x, float y);
    // The pattern piece of a closed polyline: built from the chain's elements, given a vertical
    // grain line through its reference point, sent to the cut-piece bar (WM_ADDCUTPIECE) to be
    // named, and added unless it stayed nameless or duplicates a piece the user chose to keep;
    // then the elements leave the document (one undo step each: the piece, the elements). A
    // piece that is not added leaves the elements as they were. The chain stays the caller's.
    void MakePieceFromPolyline(class CDrawComposite* chain);
    // 1 from the start of a polyline until a right click ends it: finished elements are added.
    int PolylineActive = 0;

private:
    // Whether (x, y) closes the polyline: the chain has an element and the point lies within
    // 5 pixels of the chain's start.
    bool PolylineClosesAt(const CDrawComposite* chain, float x, float y) const;
    // A finished element into the document and onto the chain's end; false, the element deleted,
    // when it is not valid or the document refused it.
    bool JoinPolylineElement(CDrawComposite* chain, CDrawObj* element);
    // The closing element joined, the tool ended, the piece made; the chain and the other
    // temporary object deleted.
    void ClosePolyline(CDrawComposite* chain, CDrawObj* element, CDrawObj* other);

public:

    // ---- Rectangle, regular polygon and multi-line tools (tools/FigureTools.cpp) ----

    // Command 32779 矩形: an axis-parallel rectangle from two corners, its four edges added as
    // straight lines in one undo step (none for a rectangle not wider and higher than 1 mm).
    void ToolRectangle(unsigned kind, float x, float y);
    void PreviewRectangle(unsigned kind, float x, float y);
    // Command 32780 正多边形: a typed number of sides, the centre, then a vertex, or a typed size
    // mode (circumradius 0, inradius 1, side length 2) followed by a vertex or a typed size; the
    // sides are added as straight lines in one undo step. The preview shows the polygon with a
    // vertex at the cursor.
    void ToolRegularPolygon(unsigned kind, float x, float y);
    void PreviewRegularPolygon(unsigned kind, float x, float y);
    // Command 32792 多重线: a typed number of lines and spacing, then a polyline clicked point by
    // point; a right click adds its segments and those of its parallel copies in one undo step.
    void ToolMultiLine(unsigned kind, float x, float y);
    void PreviewMultiLine(unsigned kind, float x, float y);
    // The largest counts the figure tools take; a larger one is refused and the step stays.
    static constexpr int kMaxPolygonSides = 1000;
    static constexpr int kMaxMultiLineCount = 100;

    // ---- Extension, angle, bisector and division line tools (tools/ConstructionTools.cpp) ----

    // Command 32789 延长线: a free straight line picked near the end to change, then the new end
    // (a click, moved onto the line), a typed extension (negative: shorter) or "t" and the total
    // length. The line is replaced by one from its kept end, in the old line's colour, style and
    // weight; one undo step. The index array holds the line's equation a, b, c and its length.
    void ToolExtendLine(unsigned kind, float x, float y);
    void PreviewExtendLine(unsigned kind, float x, float y);
    // Command 32790 角度线: a base line, a start point, then the angle to the base (typed in
    // degrees or a clicked direction), then the end (a click, or a typed signed length): one new
    // line, one undo step. The index array holds the base angle, then the new line's equation.
    void ToolAngleLine(unsigned kind, float x, float y);
    void PreviewAngleLine(unsigned kind, float x, float y);
    // Command 32791 角平分线: two crossing line-like entities, then the end of the bisector from
    // their first crossing, on the side of the two picks (a click or a typed signed length). Two
    // entities that do not meet end the tool.
    void ToolBisector(unsigned kind, float x, float y);
    void PreviewBisector(unsigned kind, float x, float y);
    // Command 32793 等分线: two chains of picked line-like entities (a right click ends each),
    // then a typed count n: the lines joining the points that divide both chains into n equal
    // lengths, added as one undo step. Counts above kMaxDivisionCount and counts that are not
    // finite numbers are refused at the step; a count that makes no line records no step.
    void ToolDivisionLines(unsigned kind, float x, float y);

    // ---- Tangent and common tangent tools (tools/TangentTools.cpp) ----

    // Command 32787 切线: a picked curve, arc or circle (or a line of a pattern piece), then a start
    // click. On the entity the start moves to the nearest foot of the normals from it, and the
    // tangent there runs from that touching point to the foot of a clicked end or by a typed
    // length (negative: along the entity's direction of travel); the index array holds the
    // tangent's normalised equation as float bits. Off the entity, a click on the entity makes the
    // tangent from the start touching it nearest the click. One line, one undo step; the tool
    // starts again at step 0.
    void ToolTangentLine(unsigned kind, float x, float y);
    // The rubber line: at the touching point's step to the foot of the cursor, with its signed
    // length in the command bar; from an outside start to the cursor.
    void PreviewTangentLine(unsigned kind, float x, float y);
    // Command 32788 公切线: two picked circles, arcs or curves; the line touching both, on the sides
    // on which they were clicked (clicks on opposite sides of the centres' line: the crossing
    // tangent), one undo step. No line when there is no such tangent.
    void ToolCommonTangent(unsigned kind, float x, float y);

private:
    // The three steps of 切线 after the pick: the start (on the picked entity or off it), the end
    // of the tangent at a touching point, and the click that chooses the touching point of the
    // tangent from an outside start.
    void StartTangentLine(CDrawObj* entity, float x, float y);
    void EndTangentAtPoint(unsigned kind, float x, float y);
    void EndTangentFromPoint(CDrawObj* entity, float x, float y);

public:

    // ---- Join tool (tools/JoinTools.cpp) ----

    // Command 顺连接 (32834): two picked free straight lines meet where their infinite lines cross.
    // A line that the crossing cuts keeps the part on the side of its click; one that does not
    // reach the crossing is lengthened at its end nearer it. Both are replaced as one undo step
    // and the tool ends; parallel lines end it with nothing changed.
    void ToolJoin(unsigned kind, float x, float y);

    // ---- Stretch tool (tools/StretchTools.cpp) ----

    // Command 32823 拉伸: two corners of a window, a base point inside it, then the target (a click
    // or a typed point). Free lines with both ends in the window move by the displacement from the
    // base point to the target, lines crossing its edge move only their end inside it; the outline
    // elements of pattern pieces that the window touches stretch alike, the pieces' inner lines
    // and points stay on the outline elements they end on, and each touched piece is rebuilt
    // (seam allowance, corners, marks). Pieces holding a pleat are left as they are. One undo step;
    // the tool starts again at step 0. A window 1 mm or less wide or high, a window that catches
    // nothing or a base point outside it ends the tool.
    void ToolStretch(unsigned kind, float x, float y);
    // The rubber window at step 1; at step 3 the stretched copies and the window displaced by
    // the pointer's travel from the base point.
    void PreviewStretch(unsigned kind, float x, float y);
    // The pattern pieces that the window of this view's stretch touched, in collection order,
    // and for each the number of entities collected up to and including it; kept from the
    // window's second corner to the target and emptied at every new window, after the target
    // and at every right click.
    std::vector<CDrawPiece*> StretchPieceList;
    std::vector<int> StretchPieceBounds;

private:
    // Step 1: the entities the window catches into the selection, clones of them onto the pick
    // stack; false when it catches nothing.
    bool CollectStretchedEntities(class CDrawRect* window);
    // Step 3: the stretch applied to fresh clones of the selection and put into the document.
    void CommitStretch(float x, float y);
    // The window drawn with the grey dashed pen of the stretch tool.
    void DrawStretchWindow(CXorDrawing& xorDrawing, CDrawObj* window);

public:

    // ---- Key point tools (tools/KeyPointTools.cpp) ----

    // 点增加 (32830): a click on a free curve inserts a key point into the segment under it; the
    // new point follows the pointer and the next click places it, the curve replaced as one undo
    // step; the tool starts again. The preview keeps the new point on the pointer.
    void ToolAddKeyPoint(unsigned kind, float x, float y);
    void PreviewAddKeyPoint(unsigned kind, float x, float y);
    // 点删除 (32831): a click near an inner key point of a free curve deletes it (one undo step)
    // and ends the tool; a click elsewhere on the curve picks it, and the next click deletes the
    // inner key point nearest to it, however far. A curve of two points loses none.
    void ToolDeleteKeyPoint(unsigned kind, float x, float y);
    // 点移动 (32832): a point entity (within 5 mm), the free lines that share a point under the
    // click, or the members of a pattern piece that do, then the target: the point moves there in
    // all of them at once (a moved copy of each, one undo step); a piece is rebuilt and the piece
    // bar told. Ctrl at the target slides the point along the picked free lines, or keeps a
    // piece's darts where they are. The preview drags the copies.
    void ToolMoveKeyPoint(unsigned kind, float x, float y);
    void PreviewMoveKeyPoint(unsigned kind, float x, float y);
    // What 点移动 drags between its two steps: free line-like entities (listed in the selection,
    // marked picked and hidden), a point entity, or members of KeyPointPiece.
    enum class KeyPointDrag { FreeEntities, PointEntity, PieceMembers };
    KeyPointDrag KeyPointDragKind = KeyPointDrag::FreeEntities;
    // The pattern piece whose members 点移动 drags; only compared with the document's entities,
    // followed only while the document holds it.
    CDrawObj* KeyPointPiece = nullptr;

private:
    // The target of 点移动 with Ctrl held: the foot nearest (x, y) of the perpendiculars on the
    // free entities it drags (those of the selection list); (x, y) when there is none.
    FloatPoint KeyPointSlideTarget(float x, float y);
    // The two commits of 点移动's target step.
    void CommitKeyPointPieceMove(unsigned kind, float x, float y, bool ctrl);
    void CommitKeyPointFreeMove(unsigned kind, float x, float y, bool ctrl);

public:

    // ---- Modify line tool (tools/ModifyLineTools.cpp) ----

    // What a click of the modify-line tool does, chosen from its pop-up menu: 0 reshapes the
    // line, 1 adds key points to a curve, 2 deletes them.
    int ModifyLineMode = 0;
    // Command 32836 修改线条: a free line-like entity or an element of a pattern piece (an outline
    // element, or an inner curve where one lies under the pointer), then edits of it, each at the
    // pointer (LastMousePoint): in mode 0 a click grabs the defining point within 20 pixels, the
    // mouse or the arrow keys (0.1 mm) move it and a click or End puts it down; in mode 1 a click
    // on a curve adds a key point there (then mode 0 again); in mode 2 a click deletes the inner
    // key point under it (not from a curve of three). Each edit replaces the line, or the piece
    // by an edited copy, as one undo step, tells the piece bar, and keeps the edited element
    // picked for the next edit. A double click ends the tool. The document's entities are never
    // changed outside an undo step: the line-base byte is set on the tool's copies only.
    void ToolModifyLine(unsigned kind, float x, float y);
    // While a point is dragged (step 2, mode 0): the working copy's point and the rubber line
    // from the grab follow the pointer, with the point's marker. Every call first records the
    // pointer in ModifyLineCursor, from which the arrow keys start.
    void PreviewModifyLine(unsigned kind, float x, float y);
    // The kind with which a double click reaches the step function.
    static constexpr unsigned kModifyLineDoubleClick = 0x20;
    static constexpr unsigned kModifyLineCommand = 32836;
    // 1 from the activation until the first edit: the element's own image is still on the screen
    // under its editing image.
    int ModifyLineState = 0;
    // The last pointer position the preview saw, as the arrow keys move it.
    FloatPoint ModifyLineCursor;
    // The pattern piece holding the element being edited (null: a free line); after each edit
    // the piece's edited copy. Only compared with the document's entities before it is used.
    CDrawObj* ModifyLinePiece = nullptr;
    // The keys of the tool while it is the step function and its step is not 0; each answers
    // whether the key was the tool's. An arrow moves ModifyLineCursor (and LastMousePoint) by
    // (dx, dy), shows it in the readout and runs the preview; End is a click at ModifyLineCursor.
    bool NudgeModifyLinePoint(float dx, float dy);
    bool ConfirmModifyLinePoint();
    // A double click while the tool is the step function: step 3, its prompt, then the step
    // function with kModifyLineDoubleClick. False when the tool is not running.
    bool EndModifyLineByDoubleClick(float x, float y);

private:
    // The tool's steps: the pick, the grab and the drop of a point, a key point added or deleted.
    void PickModifiedLine(float x, float y);
    void GrabModifiedPoint(CDrawObj* element, float x, float y);
    void DropModifiedPoint(CDrawObj* element, float x, float y);
    void AddModifiedKeyPoint(CDrawObj* element, float x, float y);
    void DeleteModifiedKeyPoint(CDrawObj* element, float x, float y);
    // The edited copy takes the element's place as one undo step: a free element is replaced, a
    // piece's element is replaced in a copy of the piece (seam allowance, corners and marks
    // rebuilt) that replaces the piece. The copy's line-base byte is set. Answers the copy, now
    // picked as the element of the next edit, with *basePiece the piece as it was (null for a free
    // element), or null with nothing changed (the copy deleted).
    // The edited copy of a curve element (a key point added, mode 1, or deleted, mode 2, at node)
    // recomputed, shown in place of the element and put into the document as one undo step; the
    // bar is told (barX, barY) and the marker drawn at (markX, markY). False when nothing changed.
    bool CommitModifiedCurve(CDrawObj* element, std::unique_ptr<CDrawObj> edited, int mode, int node, float barX,
                             float barY, float markX, float markY);
    CDrawObj* ReplaceModifiedElement(CDrawObj* element, CDrawObj* edited, CDrawPiece** basePiece);
    // The piece bar of the main frame (null: none).
    class CPieceBar* ModifyLinePieceBar() const;
    // The element's editing image (drawn in the dc's raster operation in green, style 0, width 1;
    // its own pen kept), and the marker of a defining point in client pixels.
    void DrawModifyLineImage(CDC* dc, CDrawObj* element);
    void DrawModifyLineMarker(CDC* dc, float x, float y, int rop);
    void DrawModifyLineMarkers(CDrawObj* element);
    // The piece of the edit when it is still in the document, else null.
    CDrawPiece* ModifiedPieceInDocument();

public:

    // ---- Edit commands and the clipboard (DesignViewEdit.cpp) ----

    // The copy mode: 1 while the move, rotate, mirror and scale tools add copies of
    // the chosen entities instead of changing them; toggled by its command.
    int CopyMode = 0;

    // The edit commands and their command state: copy mode (32819), precise drawing (33800),
    // undo (57643), redo (57644), delete (57633), copy (57634), cut (57635), paste (57637), select
    // all (57642), select none (32837) and 放缩 (32838). True when id is one of them: with ui its
    // state is set, without it the command runs.
    bool OnEditCmdMsg(unsigned id, CCmdUI* ui);
    void OnToggleCopyMode();
    void OnUpdateCopyMode(CCmdUI* ui);
    void OnUpdatePreciseDrawing(CCmdUI* ui);
    // Undo and redo: no tool runs and there is a step to undo / redo.
    void OnUpdateEditUndo(CCmdUI* ui);
    void OnUpdateEditRedo(CCmdUI* ui);
    // Every selected entity of the document's array leaves it as one undo step, those a tool had
    // picked too; then the tool, if any, ends. Enabled when no tool runs and something is selected.
    // During a digitizer run only the selection goes: the run's work and picks stay.
    void OnEditDelete();
    void OnUpdateEditDelete(CCmdUI* ui);
    // The selected, unpicked entities (a pattern piece when the piece itself is selected) go onto
    // the clipboard as the entity block, with the model point at the centre of the view. Enabled
    // when something is selected.
    void OnEditCopy();
    void OnUpdateEditCopy(CCmdUI* ui);
    // The copy, then the entities leave the document as one undo step, but only once the clipboard
    // has taken them. Enabled as copy, and only while no tool runs: a tool keeps entities between
    // its steps.
    void OnEditCut();
    void OnUpdateEditCut(CCmdUI* ui);
    // The clipboard's entity block enters the document as one undo step, moved by how far the view's
    // centre is from where it was at the copy; pasted pieces get new "新建N" names. A block that
    // cannot be read whole adds nothing. Enabled when the clipboard holds the block's format.
    void OnEditPaste();
    void OnUpdateEditPaste(CCmdUI* ui);
    // Select all: enabled when some entity of the array is not selected.
    void OnEditSelectAll();
    void OnUpdateEditSelectAll(CCmdUI* ui);
    // Select none: enabled when some entity of the array is selected, or some outline element,
    // inner entity or seam element of a pattern piece.
    void OnEditDeselectAll();
    void OnUpdateDeselectAll(CCmdUI* ui);
    // 放缩: never enabled.
    void OnUpdateScale(CCmdUI* ui);
    // The MIME type under which the entity block travels on the clipboard.
    static std::string ClipboardEntityMimeType();
    // The model point at the centre of the client area.
    FloatPoint ClientCentreModel() const;

private:
    // The entity block of the selection onto the clipboard; the entities copied into collected.
    // False when the clipboard did not take the block.
    bool CopySelectionToClipboard(std::vector<CDrawObj*>& collected);

public:

    // ---- Move, rotate and mirror tools (tools/TransformTools.cpp) ----

    // Commands 32820 移动, 32821 旋转 and 32822 镜像: the chosen entities (picked or boxed, a right
    // click ends the choice), a base point, then the target (move, rotate: a click, a typed point
    // or, for rotate, a typed angle in degrees) or the second point of the mirror axis. Each
    // chosen entity is replaced by its moved, turned or mirrored copy, or in copy mode the copies
    // are added beside it, pieces among them named "新建N"; one undo step either way. The tool
    // stays active and starts again at step 0.
    void ToolMoveEntities(unsigned kind, float x, float y);
    void ToolRotateEntities(unsigned kind, float x, float y);
    void ToolMirrorEntities(unsigned kind, float x, float y);
    // Their previews: the outline of the chosen entities follows the pointer (moved by its
    // travel from the base point, turned to its direction seen from the base point, mirrored
    // about the line from the base point to it) with the line from the base point to the
    // pointer; rotate shows the pointer's direction in degrees.
    void PreviewMoveEntities(unsigned kind, float x, float y);
    void PreviewRotateEntities(unsigned kind, float x, float y);
    void PreviewMirrorEntities(unsigned kind, float x, float y);

    // The outline of a group of copies as the edit tools' previews draw it, child by child: a
    // text as the four edges of its box, a pattern piece as its outline, a block as its children,
    // anything else as itself; line-like entities flattened once into polylines, so that each
    // mouse move only maps their points. Made at the base-point step.
    struct CEditOutline;
    std::shared_ptr<CEditOutline> EditOutline;

private:
    // The three tools' shared steps, for the command's kind of transform.
    void TransformEntitiesStep(unsigned command, unsigned kind, float x, float y);
    // Step 0's right click: the chosen entities go into the working block; false when none is left.
    bool ChooseTransformedEntities(unsigned command);
    // Step 2: the transform applied and the result put into the document.
    void CommitTransform(unsigned command, unsigned kind, float x, float y);
    // The preview of command at (x, y): the outline and the base line drawn again where the
    // pointer puts them.
    void PreviewTransform(unsigned command, float x, float y);
    // Draws the outline (null: nothing) where its present transform puts it.
    void DrawEditOutline(CXorDrawing& xorDrawing, CEditOutline* outline);

public:

    // ---- Trim, break and extend-to tools (tools/TrimTools.cpp) ----

    // Command 32824 修剪: lines picked (clicks or a box; a right click ends the picking; lines of
    // pattern pieces take no part), then each click removes the part of a picked line between
    // its crossings with the others that holds the click. The parts left take part in turn.
    void ToolTrim(unsigned kind, float x, float y);
    // Command 32825 断开: a free line or an inner line of a pattern piece, then the point at which
    // it is split in two (an inner line: the piece is replaced by a copy holding both parts).
    void ToolBreak(unsigned kind, float x, float y);
    // Command 32826 延伸至: walls joined end to end into a chain (a right click ends them), then
    // each picked line is lengthened to the chain: a straight line moves an end, a curve or chain
    // becomes a chain with a straight extension along its end tangent. The walls do not change.
    void ToolExtendTo(unsigned kind, float x, float y);
    // The pattern piece holding the inner line that 断开 picked at step 0 of this view; null for
    // a free line and between breaks.
    CDrawObj* BreakPiece = nullptr;

    // ---- Scale tool (tools/ScaleTools.cpp) ----

    // 放缩 (32838): the chosen entities (picked or boxed, a right click ends the choice; members of
    // pattern pieces and the temporary markers of other tools are left out), a base point, then
    // the factor: the pointer's (300 model units from the base point make 1, shown with the move
    // after; below 0.02 it stays) kept by a click, or a typed ratio greater than 0. The copies,
    // scaled about the base point, replace the chosen entities (copy mode: are added beside
    // them) as one undo step; the tool starts again at step 0. Its menu item is never offered:
    // OnEditScale starts it.
    static constexpr unsigned kScaleCommand = 32838;
    void OnEditScale();
    void ToolScale(unsigned kind, float x, float y);
    void PreviewScale(unsigned kind, float x, float y);

    // ---- Corner fillet tool (tools/FilletTools.cpp) ----

    // 加圆角 (33163): two crossing line-like entities (free or of a pattern piece), each picked near
    // the arm of the corner to round; the fillet's centre then follows the foot of the pointer on
    // the bisector between the two picks, and the arc tangent to both (the radius the centre's
    // distance from the first, at least 2) follows it. A click adds the arc, once a move has
    // shaped it, as a free entity (one undo step); a typed value ends it without one; a right
    // click ends the tool. The index array holds the bisector's equation as float bits.
    static constexpr unsigned kFilletCommand = 33163;
    void OnEditFillet();
    void ToolFillet(unsigned kind, float x, float y);
    void PreviewFillet(unsigned kind, float x, float y);

    // ---- Fill and piece fill tools, the fill menu (tools/FillTools.cpp) ----

    static constexpr unsigned kFillCommand = 33154;       // 编辑 > 填充 (填充封闭图形)
    static constexpr unsigned kPieceFillCommand = 33158;  // 样片处理 > 样片填充
    static constexpr unsigned kFillEditCommand = 33156;   // menu 352 编辑 (更改填充样式)
    static constexpr unsigned kFillDeleteCommand = 33157; // menu 352 删除 (删除填充区域)
    // 填充 (33154): picked lines (clicks or a box; a right click ends the picking), then a click
    // that starts the search: the closed outline among the picked line-like entities is hatched as
    // dialog 351 sets it and added as a free mark region, one undo step (with the link ids that a
    // linked region writes into its lines). No outline, or the dialog cancelled: the tool starts
    // again. The picks are kept in FillPicks, not on the pick stack, which owns what it holds.
    void OnEditFill();
    // 样片填充 (33158): lines of a pattern piece picked, a right click, then a click on the piece:
    // the outline among the piece's picked line-like members is hatched and the region goes into
    // the inner entities of a copy of the piece, which replaces it as one undo step.
    void OnPieceFill();
    void ToolFill(unsigned kind, float x, float y);
    void ToolPieceFill(unsigned kind, float x, float y);
    // The fill menu (352) of a right click with no tool on a mark region (client point): the
    // points are kept in MenuPoint and MenuClientPoint and the menu pops up at the pointer; no
    // menu elsewhere.
    void ShowFillContextMenu(CPoint point);
    // 编辑 of the fill menu: dialog 351 with the region's values; its OK changes the region at
    // MenuClientPoint as one undo step (a free region is replaced by a changed copy, a region of a
    // pattern piece by a copy of the piece holding the changed region).
    void OnFillChangeStyle();
    // 删除 of the fill menu: the region at MenuClientPoint leaves the document (or a copy of its
    // piece) as one undo step.
    void OnFillDelete();
    // The document entities 填充 picked, in picking order; not owned (they stay the document's).
    std::vector<CDrawObj*> FillPicks;

private:
    // The fill tool's outline search and dialog (step 1): the copies of the picks bound the region.
    void BuildFillFromPicks();
    // The piece fill's click at step 1.
    void PieceFillAt(float x, float y);
    // A new mark region with dialog 351's values over the boundary elements of fill, with the
    // link id (-1: not linked); it keeps no pointer to the elements.
    class CDrawMarkRegion* MakeFillRegion(const class CFillSettingDlg& dlg, class CDrawFill& fill, int linkId);
    // The mark region at MenuClientPoint (null: none), with the model point there and, for a region
    // inside a pattern piece, the piece (a region whose piece is not found there counts as none).
    class CDrawMarkRegion* MenuRegion(CDrawObj** piece, FloatPoint* at);

public:

    // ---- Block define and dissolve tools, the block menu and block tools inside pieces (tools/BlockTools.cpp) ----

    // 定义块 (32796): entities picked (clicks; blocks only by a box) and a right click, then a base
    // point: the selected entities leave the document and one new block holding copies of them,
    // with that base point, takes their place (one undo step); the tool starts again. 解除块的定义
    // (32797): a click on a free block puts copies of its children in its place (one undo step) and
    // ends the tool; a click on a block inside a pattern piece replaces the piece by a copy whose
    // inner entities hold copies of the block's children instead of the block (one undo step), and
    // the tool stays. Right clicks end both.
    static constexpr unsigned kBlockDefineCommand = 32796;
    static constexpr unsigned kBlockUndefineCommand = 32797;
    void ToolBlockDefine(unsigned kind, float x, float y);
    void ToolBlockUndefine(unsigned kind, float x, float y);

    // The block menu (351) at MenuPoint: 块移动, 块旋转 and 块缩放 drive the move, rotate and scale
    // tools over a free block as a person's clicks would (pick, end of the picking, base point at
    // the menu point) and start the piece-block tools over a block inside a pattern piece; 块解散,
    // 块替换 and 块保存 start 解除块的定义, the block replacement and 保存块 with a click at the menu
    // point. 块替换 and 块保存 are offered while the commands they start are.
    void OnBlockMenuMove();
    void OnBlockMenuRotate();
    void OnBlockMenuScale();
    void OnBlockMenuDissolve();
    void OnBlockMenuReplace();
    void OnBlockMenuSave();
    // The block menu's commands: true when id is one of them; with ui its state is set, without
    // it the command runs.
    bool OnBlockMenuCmdMsg(unsigned id, CCmdUI* ui);

    // The piece-block tools 移动 (33141), 旋转 (33148) and 放缩 (33162): a block inside a pattern
    // piece (from the menu, the block right-clicked; never an outline element, even when the pick
    // is snapped onto one) picked at step 0, then moved by the pointer or a
    // typed point, turned to the pointer's direction from the pick or by a typed angle, or scaled
    // about the pick by the pointer (300 model units of rubber line make 1, below 0.02 it stays)
    // or a typed ratio above 0. The click at step 1 replaces the piece by its edited copy (in copy
    // mode holding the member at its old place too), one undo step, and ends the tool; a right
    // click ends it with the piece untouched. The pick stack holds, bottom to top, the piece copy,
    // a copy of the member at its old place (in a block), a block referring to the member of the
    // piece copy (it never deletes it) and the rubber line from the pick; the piece in the
    // document is kept in PieceBlockPiece, never on the stack, so that whatever ends the tool
    // frees only the tool's own entities. Rotate and scale keep the scale reached in the index
    // array.
    static constexpr unsigned kPieceBlockMoveCommand = 33141;
    static constexpr unsigned kPieceBlockRotateCommand = 33148;
    static constexpr unsigned kPieceBlockScaleCommand = 33162;
    void ToolPieceBlockMove(unsigned kind, float x, float y);
    void ToolPieceBlockRotate(unsigned kind, float x, float y);
    void ToolPieceBlockScale(unsigned kind, float x, float y);
    void PreviewPieceBlockMove(unsigned kind, float x, float y);
    void PreviewPieceBlockRotate(unsigned kind, float x, float y);
    void PreviewPieceBlockScale(unsigned kind, float x, float y);
    // The document's piece that a piece-block tool edits (not owned); read only while the tool's
    // entries are on the pick stack.
    CDrawObj* PieceBlockPiece = nullptr;

private:
    // The block menu's three transforms: the general edit tool of generalCommand over a free
    // block (move and rotate start before the hit test and stay when nothing is hit; scale starts
    // only over a free block), the piece-block tool of pieceCommand over anything else hit.
    void RunBlockMenuTransform(unsigned generalCommand, unsigned pieceCommand);
    // Activates a piece-block tool and plays the click at the menu point that picks the member.
    void ActivatePieceBlockTool(unsigned command);
    // The piece of the document among whose inner entities block is (not owned), with block's
    // position among them in index; null when no piece holds it. Tools that work on a block inside
    // a piece find the piece so, not by a hit test, which may answer another piece over it.
    CDrawPiece* PieceHoldingBlock(const CDrawObj* block, int* index = nullptr);
    // The shared steps of the three piece-block tools.
    void PieceBlockStep(unsigned command, unsigned kind, float x, float y);
    // The shared preview: the member and the rubber line drawn again where the pointer puts them.
    void PieceBlockPreview(unsigned command, float x, float y);
    // Draws the members of a block as the piece-block previews show them.
    void DrawPieceBlockMembers(CXorDrawing& xorDrawing, class CDrawBlock* block);

public:

    // ---- Block insert, replace and save tools (tools/BlockLibraryTools.cpp) ----

    static constexpr unsigned kBlockInsertCommand = 32794;
    static constexpr unsigned kBlockSaveCommand = 32795;
    // 插入块 (32794): a click opens dialog 348; the block chosen there hangs at the mouse by its
    // base point (the pick stack holds it, hidden until the first preview) and the next click adds
    // it where the preview left it, one undo step, the tool starting again. OK without a choice
    // starts the tool again, Cancel leaves it waiting; a right click goes back to step 0 (the
    // block dropped), at step 0 it ends the tool.
    void ToolBlockInsert(unsigned kind, float x, float y);
    void PreviewBlockInsert(unsigned kind, float x, float y);
    // 块替换 (33155, outside the tool ranges): activates ToolBlockReplace.
    void OnBlockReplace();
    // A click on a block opens dialog 348: the chosen block takes the clicked one's place at its
    // base point, one undo step, and the tool ends. A free block keeps the chosen block's size;
    // a block inside a pattern piece is replaced in a copy of the piece, scaled about the base
    // point by the ratio of the two blocks' bounding diagonals (a chosen block without extent is
    // refused), and the copy replaces the piece. Cancel ends the tool; OK without a choice and a
    // click on no block leave it waiting; a right click ends it. Started from the block menu, the
    // menu point comes as a click (OnLButtonUp at the client point) after OnBlockReplace.
    void ToolBlockReplace(unsigned kind, float x, float y);
    // 保存块 (32795): a click on a free block opens dialog 346 for it; its OK gives the texts to the
    // block as one undo step (when they change it) and puts a copy into the internal library.
    // The tool stays at step 0; a right click ends it. Blocks inside pieces are not found.
    void ToolBlockSave(unsigned kind, float x, float y);

    // ---- Measuring tools and pairing checks (tools/MeasureTools.cpp) ----

    // The measuring tools of 检查 > 测量 measure what is drawn and show the number in the
    // document's display unit; they change nothing and record no undo step.
    // 点距测量 (32970): two points, the straight distance between them; a rubber band follows the
    // cursor from the first. The tool starts again after each result.
    void ToolMeasureDistance(unsigned kind, float x, float y);
    void PreviewMeasureDistance(unsigned kind, float x, float y);
    // 两点间线条长度 (32971): lines picked end to end (the chain on the pick stack holds copies of
    // them, so the document's lines are neither turned nor owned), a right click, then two points
    // on the chain: the length along it between them. The tool ends after the result.
    void ToolMeasureLengthBetweenPoints(unsigned kind, float x, float y);
    void PreviewMeasureLengthBetweenPoints(unsigned kind, float x, float y);
    // 角度 (32960): two edges that cross, the angle from the first to the second (0 to 180).
    void ToolMeasureAngle(unsigned kind, float x, float y);
    // 半径 (32961): an arc or circle, its radius; the tool ends after one click.
    void ToolMeasureRadius(unsigned kind, float x, float y);
    // 周长 (32963) and 面积 (32965): a pattern piece, the length and the area of its net outline.
    void ToolMeasurePerimeter(unsigned kind, float x, float y);
    void ToolMeasureArea(unsigned kind, float x, float y);
    // 线条长度 (32973): a line, its length in the line length dialog; any kind but a click ends it.
    void ToolMeasureLineLength(unsigned kind, float x, float y);
    // 拼合检查 (32972): two groups of lines of pattern pieces (an outline chain counted without its
    // dart sides and caps), a right click after each; the sums and their difference in the length
    // check dialog, then the tool ends. 两组线条拼合检查 (32974): the same for free lines; the tool
    // starts again after the dialog. A line picked twice counts twice; the index array holds the
    // two sums (float bits, model millimetres).
    void ToolPairingCheck(unsigned kind, float x, float y);
    void ToolTwoGroupCheck(unsigned kind, float x, float y);

private:
    // A measuring tool's result in a message box: the text, then the tool restarts or ends.
    void ShowMeasureResult(const std::string& text, bool restart);
    // Picked entities drawn once more with R2_MASKNOTPEN, until the next repaint.
    void HighlightMeasured(CDrawObj* e);
    // The rubber band on top of the pick stack of cmd, taken from the screen, moved to (x, y) at
    // its point 1 and drawn again.
    void MoveMeasureBand(unsigned cmd, float x, float y);
    // The two sums of a pairing check in the length check dialog, under the three headings.
    void ShowPairingSums(const char* const headings[3]);

public:

    // ---- Moving and corner matching checks (tools/MatchCheckTools.cpp) ----

    // 接角对合检查 (32967): a base line on the moving piece and one on the opposite piece, then on
    // each the outline neighbour that joins it at the corner (one following its base line, the
    // other preceding its own), then a second point on the moving base line (or its length from
    // the corner, typed): a copy of the moving piece is laid onto the opposite piece, corner on
    // corner and base line along base line, and the two joining lines become one chain whose
    // inner joints can be dragged (the corner drags every line of the two copies that ends
    // there). A right click ends the editing; a click then writes both pieces back as one undo
    // step, the moving piece turned back to its own place. A right click at any other step ends
    // the check with the document unchanged.
    void ToolCornerMatchCheck(unsigned kind, float x, float y);
    // The dragged joint and the band follow the pointer (step 6).
    void PreviewCornerMatchCheck(unsigned kind, float x, float y);
    // 移动对合检查 (32969): a straight base line on the moving piece and one on the docking piece,
    // then the moving piece's outline neighbour that joins its base line at the corner and the
    // docking piece's on the other side: a copy of the moving piece lies on the docking piece,
    // corner on corner, base line along base line, the moving piece hidden. A click opens the
    // length dialog with both base lines' lengths (dart and pleat parts of a chain left out);
    // each length changed there moves its base line's corner along the line, the joining line
    // following, and the changed piece replaces its old one (one undo step each). A new length
    // must be above 0. A curved base line takes the check to a dialog that only shows the two
    // lengths. Picks of lines that do not meet at their ends are ignored.
    void ToolMovingMatchCheck(unsigned kind, float x, float y);
    // Set while the moving check's run has a curved base line; set anew by each run's first pick.
    bool MovingCheckCurveMode = false;

private:
    // Draws e once with the raster operation (no brush).
    void DrawWithRop(CDrawObj* e, int rop);
    // The corner check's steps: the copies laid (step 4), a joint picked (5), placed (6), its drag
    // taken back (right click at 6), the copies written back (7).
    void LayCornerCopies(unsigned kind, float x, float y);
    void PickCornerJoint(float x, float y);
    void PlaceCornerJoint(float x, float y);
    void CancelCornerJointDrag();
    void WriteBackCornerCopies();
    // The marks on the chain's inner joints, drawn with the raster operation in client pixels.
    void DrawCornerJointMarks(CDrawObj* chain, int rop);
    // The chain's joint at the corner (-1 for no chain).
    static int CornerJunction(const CDrawObj* chain);
    // The number of attached copies the record holds (0 but while the corner is dragged).
    int CornerAttachedCount();
    // The moving check's steps: the docking joining line and the copy laid (step 3), the length
    // dialog (4) and the curve lengths (5).
    void LayMovingCheckCopy(float x, float y);
    void RunMovingCheckDialog();
    void RunMovingCheckCurveDialog();

public:

    // ---- View timers (DesignViewTimers.cpp) ----

    // Two window timers drive animations drawn in XOR over the pattern: timer 1 walks the copy
    // of the linked matching check, timer 2 slides the fit of the curve-template call tool.
    // Both keep ticking while a modal dialog runs its own message loop.
    static constexpr unsigned TOOL_TIMER_LINKED_CHECK = 1;   // every 20 ms
    static constexpr unsigned TOOL_TIMER_CURVE_TEMPLATE = 2; // every 75 ms
    static constexpr int kLinkedCheckPeriod = 20;
    static constexpr int kCurveTemplatePeriod = 75;
    // The linked matching check, whose step 6 timer 1 ticks.
    static constexpr unsigned kLinkedMatchCommand = 32968;
    // Set for the duration of a tick: the end of a walk runs a dialog whose message loop can
    // deliver more ticks; they are dropped while it is set.
    static inline int TimerBusy = 0;
    // The view's timers go off here. Timer 1 ticks the linked matching check while 32968 is at
    // step 6 and is killed by a tick that finds another command or step; timer 2 ticks the
    // curve-template call tool. Other ids do nothing.
    void OnTimer(unsigned id) override;
    // The view's timers (they hide the drawing view's own: a test holding a CManualTimers fires
    // them with FireTimer instead of waiting for the clock).
    unsigned SetTimer(unsigned id, int ms);
    bool KillTimer(unsigned id);
    bool IsTimerSet(unsigned id) const;
    // The interval of timer id in milliseconds; -1 when it is not set.
    int TimerInterval(unsigned id) const;
    // Timer id goes off now when it is set; false when it is not.
    bool FireTimer(unsigned id);

private:
    CWindowTimers m_viewTimers{[this](unsigned id) { OnTimer(id); }};

public:

    // ---- Linked matching check (tools/LinkedCheckTools.cpp) ----

    // 连动对合检查 (32968): a base line on the moving piece, one on the docking piece, then a
    // start and a stop point on each. A copy of the moving piece is laid start on start, the
    // lines touching, and timer 1 walks it along the docking line 2.0 mm a tick on both lines
    // until one side reaches its stop; the walked lengths (or, when both lines carry notches,
    // the notch check table) are shown and the check ends. A left click pauses and resumes, a
    // right click pauses and offers the popup menu (list now, manual mode, continue, leave). The
    // document does not change and no undo step is recorded.
    void ToolLinkedMatchCheck(unsigned kind, float x, float y);
    // One tick of timer 1 (OnTimer calls it with TimerBusy set; it clears it).
    void LinkedMatchTick();
    // In manual mode a mouse move at client point (x, y) steps the walk 2.0 mm forward (to the
    // right) or back; a jump of more than 10 pixels only moves the anchor.
    void ManualMatchStep(int x, int y);
    // The commands of the popup menu at step 6.
    void OnMatchShowList();
    void OnMatchManualScroll();
    void OnMatchContinue();
    void OnMatchExit();
    // The client point of the last mouse event the manual mode took.
    CPoint ManualAnchor;
    // The popup menu of the walk and its commands.
    static constexpr unsigned kLinkedMatchMenu = 336;
    static constexpr unsigned kMatchShowList = 33116;     // 弹出列表
    static constexpr unsigned kMatchManualScroll = 33117; // 手动滚动模式
    static constexpr unsigned kMatchContinue = 33118;     // 继续连动
    static constexpr unsigned kMatchExit = 33119;         // 退出功能
    // Runs (ui null) or states (ui set) the menu's commands; false for other ids.
    bool OnLinkedMatchCmdMsg(unsigned id, CCmdUI* ui);

private:
    // Draws e once on a client DC with the raster operation and no brush.
    void DrawLinkedWithRop(CDrawObj* e, int rop);
    // The result of a walk in the notch check or the length check dialog.
    void ShowLinkedMatchResult(CDrawObj* startA, CDrawObj* startB, CDrawObj* stopA, CDrawObj* stopB);
    // Pops the copy and the four points, shows the result (when asked), and ends the check.
    void FinishLinkedMatch(bool showResult, bool copyOnScreen);
    // Moves the copy so that its base line touches B's at the current positions; false when a
    // position has no point on its line (the copy then stays).
    bool PlaceLinkedCopy(CDrawObj* copy);

public:

    // ---- Curve template tools (tools/CurveTemplateTools.cpp) ----

    static constexpr unsigned kCurveTemplateCallCommand = 32798;
    static constexpr unsigned kCurveTemplateRegisterCommand = 32799;
    // The timer that slides the fitted template (75 ms).
    static constexpr unsigned kCurveTemplateTimer = 2;
    static constexpr int kCurveTemplateTimerPeriod = 75;
    // 调用曲线板 (32798), run when the command is chosen: dialog 354. OK with a template puts a copy
    // of it on the pick stack (as a free curve); OK without one leaves the tool waiting for a call
    // that ends it; Cancel ends the tool.
    void BeginCurveTemplateCall();
    // Two points are picked; the template is fitted with its first point on the first and its
    // later point at the same distance on the second, and the timer slides the fit along the
    // template (left click: pause / go on). A right click in the pause adds the part of the fit
    // between the two points as a new curve, one undo step; elsewhere it ends the tool. A template
    // with no point at that distance: "曲线无法满足要求！！！", nothing left on the pick stack.
    void ToolCurveTemplateCall(unsigned kind, float x, float y);
    // One tick of the sliding fit: 2 mm along the template, back at its ends. Kills the timer when
    // another command runs; nothing outside step 2 of the call tool.
    void TickCurveTemplate();
    // 曲线板登录 (32799): a click on a curve opens dialog 353 for it (the tool stays); the right button
    // writes the selected curves into a curve preview file chosen in the curve file dialog
    // (appended to a preview file, which is replaced in one step; a file of another kind is
    // replaced only when the user agrees) and ends the tool.
    void ToolCurveTemplateRegister(unsigned kind, float x, float y);

public:

    // ---- Piece extraction and dissolve (tools/PieceExtractTools.cpp) ----

    // 样片取出 (32840): clicks and box selection pick the entities of a piece; the right click
    // makes a pattern piece of copies of them (the outline their lines close, what lies inside,
    // darts from flagged leg pairs, a vertical grain line) with its reference point at the click,
    // adds it (one undo step) and hands it to the cut-piece bar; the picked entities stay as they
    // are. The tool ends with or without a piece, and the selection is cleared.
    void ToolPieceExtract(unsigned kind, float x, float y);
    // 样片解散 (32877): the piece clicked is replaced by free entities (one undo step): its outline
    // lines, inner entities, a notch point for each notch and copies of its dimensions; the tool
    // ends. A click beside every piece changes nothing.
    void ToolPieceDissolve(unsigned kind, float x, float y);

private:
    // The extraction's right click at (x, y).
    void BuildExtractedPiece(float x, float y);

public:

    // ---- Seam allowance tools (tools/SeamAllowanceTools.cpp) ----

    static constexpr unsigned kAddSeamAllowanceCommand = 32941;
    static constexpr unsigned kDeleteSeamAllowanceCommand = 32943;
    // The widest seam allowance the add tool takes, in millimetres.
    static constexpr float kMaxSeamWidth = 1000.0f;

    // 加缝边 (32941), in two modes chosen by the first click. Edge mode (a click on an outline
    // element): elements of one piece are picked near one of their ends, each followed by the
    // width typed for that end (step 1; the first pick always sets its element's start); a right
    // click gives the piece its seam lines, the widths carried forward along the outline from the
    // first pick, and sets every corner to the extended kind when two picks are neighbours or
    // every element was picked. Piece mode (a click inside a piece, or a box): pieces are chosen
    // until a right click, then one typed width (step 2) goes to every outline element of every
    // chosen piece, with every corner extended. The document's pieces are not touched while
    // picking: the edit is made on copies that replace the pieces as one undo step when it is
    // applied. A width that is negative, above kMaxSeamWidth or not a number is refused with a
    // message, the tool staying at its step.
    void ToolAddSeamAllowance(unsigned kind, float x, float y);
    // 删除缝边 (32943): the clicked piece loses its seam lines, corner marks and corner rows, its
    // notches laid on the net outline again (one undo step); then the tool ends, whatever was hit.
    void ToolDeleteSeamAllowance(unsigned kind, float x, float y);

    // One pick of the add tool's edge mode: an outline element of SeamAllowancePiece, the end
    // whose width it sets (0 start, 1 end) and the width typed for it (NaN until typed).
    struct SeamAllowancePick {
        CDrawObj* element;
        int atEnd;
        float width;
    };
    // Edge mode's piece (the document's, unchanged until the right click applies the picks) and
    // the picks in pick order. They hold while the tool's index array exists (a one-entry marker
    // of edge mode that the end of every operation frees).
    CDrawPiece* SeamAllowancePiece = nullptr;
    std::vector<SeamAllowancePick> SeamAllowancePicks;

private:
    // The edge mode's picks given to a copy of SeamAllowancePiece, which takes its place.
    void ApplyEdgeSeamAllowance();
    // The width given to copies of the pieces of the block, which take their places.
    void ApplyPieceSeamAllowance(class CDrawBlock* chosen, float width);
    // Whether a typed width can be taken; a message when not.
    bool AcceptSeamWidth(float width);

public:

    // ---- Seam corner and seam step tools (tools/SeamCornerTools.cpp) ----

    static constexpr unsigned kCornerCutCommand = 32942;
    static constexpr unsigned kSeamStepCommand = 32944;
    // 加切角 (32942): outline elements of one pattern piece picked near the corner to shape (the
    // corner at the end of the element nearer the click). The selection holds the piece and the
    // picks, the index array each pick's end flag (1: the element's end), grown with each pick.
    // One pick and a right click: the corner dialog (300); its kind and values are set on the
    // corner (angle in radians), "平行直线型" only asks for a reference edge (step 3), which no
    // corner is built from: a click there ends the tool unchanged. Two or more picks and a right
    // click: every picked corner extended. The piece is edited in a copy that replaces it, one
    // undo step, only when the corners changed; the piece bar is told. Then the tool ends.
    void ToolCornerCut(unsigned kind, float x, float y);
    // 段差生成 (32944): a click on an outline element of a pattern piece, near the end the step is
    // measured from, opens the seam step dialog (302) with the element's step as it stands, in the
    // display unit; OK puts the step in (and on the mirror twin of a piece shown unfolded) in a
    // copy of the piece that replaces it, one undo step, and tells the piece bar. A click on no
    // outline element keeps the tool; anything else, and the dialog's end, ends it.
    void ToolSeamStep(unsigned kind, float x, float y);

private:
    // The outline element of the pattern piece under a model point (a member of an outline chain
    // answers its chain), null when there is none.
    CDrawObj* SeamOutlineElementAt(CDrawPiece* piece, float x, float y);
    // The pick's piece and element drawn as picked into the window.
    void MarkSeamPick(CDrawPiece* piece, CDrawObj* element);
    // The corner tool's right clicks: the picked corners extended, or the dialog for one pick.
    void ExtendPickedCorners();
    void ShapePickedCorner();

public:

    // ---- Cut piece tool (tools/CutPieceTools.cpp) ----

    static constexpr unsigned kMakeCutPieceCommand = 32945;
    // 裁片作成 (32945): a click (or typed point) within 20 screen units of a pattern piece hands
    // the piece to the cut-piece bar (WM_ADDCUTPIECE, sent, so the bar has named it when the
    // call returns); a piece that already has a name is passed over. The tool stays at step 0
    // until a right click; it changes nothing itself.
    void ToolMakeCutPiece(unsigned kind, float x, float y);

    // ---- Notch and notch angle tools (tools/NotchTools.cpp) ----

    static constexpr unsigned kNotchCommand = 32924;
    static constexpr unsigned kNotchAngleCommand = 32930;
    // 刀口 (32924), step 0: a click on an outline element of a pattern piece makes the notch
    // group of the element from the notch points on it (at most five), or edits its group or
    // makes a new one, in the notch attribute dialog (237); the distances run from the element's
    // end nearer the click. The piece is edited in a copy that replaces it as one undo step on
    // OK; the tool ends either way. A click on a free line-like entity places a notch point on
    // it, whose direction step 2 takes: a click (the direction towards it), Ctrl (perpendicular
    // to the entity) or a typed angle in degrees (absolute). The point, a copy of the entity and
    // the 10 mm marker wait on the pick stack, the marker on top.
    void ToolNotch(unsigned kind, float x, float y);
    void PreviewNotch(unsigned kind, float x, float y);
    // 修改刀口角度 (32930): an outline element without seam allowance that has a notch group
    // (step 0), one of its notches (step 1), then its new absolute direction by a click (towards
    // the pointer; Ctrl or Shift: perpendicular to the element) or a typed angle in degrees
    // (step 2); a direction within 0.1 of the element's own is refused. Steps 1 and 2 keep the
    // piece's slot, the element's part index and the notch index in the index array, and the
    // piece itself as a key (NotchAnglePiece) by which each step finds it again, since slots close
    // up when the pattern data is written; a piece no longer in the document ends the tool. The
    // only object on the pick stack is the edited copy of the piece (from step 2), which replaces
    // the piece as one undo step when the direction is taken.
    void ToolNotchAngle(unsigned kind, float x, float y);
    void PreviewNotchAngle(unsigned kind, float x, float y);

private:
    // The piece branch of 刀口 at the click on the element.
    void NotchOnPiece(CDrawPiece* piece, CDrawObj* element, float x, float y);
    // The structure-line branch of 刀口: the notch point, the entity's copy and the marker.
    void StartFreeNotch(CDrawObj* entity, float x, float y);
    // The marker of a free notch turned to the direction (radians) about the point.
    void SetNotchMarker(CDrawObj* marker, float cx, float cy, float angle);
    // Whether the turned notch group of 修改刀口角度 is on the screen in XOR.
    bool NotchAngleShown = false;
    // The piece 修改刀口角度 edits: only compared with the document's entities, never followed.
    const CDrawObj* NotchAnglePiece = nullptr;
    // The piece of 修改刀口角度 found again in the document (its slot in the index array brought
    // up to date), or null when it is no longer there.
    CDrawPiece* FindNotchAnglePiece();
    // The pieces the other piece tools keep across their steps (wave pleat, hole, grain and
    // direction lines, buttons, topstitches, labels, dimensions, dart shaping, dart read-in, the
    // matching checks), each beside its slot in the index array: the slot names another piece
    // once the slots close up, so each step finds the piece again by its key. Only compared with
    // the document's entities, never followed.
    const CDrawObj* KeptPieces[2] = {};
    // Keeps the piece as key which (0 or 1), its slot in *slot.
    void KeepPiece(int* slot, const CDrawObj* piece, int which = 0);
    // The kept piece found again (*slot brought up to date); null when it left the document.
    CDrawPiece* KeptPiece(int* slot, int which = 0);
    // The matching checks' two pieces (slots in entries 0 and 2 of the run's record, keys 0 and
    // 1) found again before the step reads them: the first from step 1, the second from step 2;
    // false when one left the document.
    bool FindCheckPieces(int step);

public:

    // ---- Dart modify tool (tools/DartModifyTools.cpp) ----

    // 省修改 (32875): a click on a dart of a pattern piece opens dialog 338 on a copy of the piece;
    // OK puts the reshaped copy in the piece's place (one undo step) and has the cut-piece bar make
    // its cut piece again, Cancel changes nothing. A right click ends the tool.
    void ToolDartModify(unsigned kind, float x, float y);

    // ---- Dart construction tools: edge dart, read-in, caps, dissolve, straightening (tools/DartTools.cpp) ----

    // 自动做边省 (32844): an opening line (an outline element of a pattern piece, or a free line),
    // a centre line, then a typed width: a dart of that width opens where the centre line meets
    // the opening line, its two legs equally long from the centre line's far end. On free lines
    // the legs carry DOT_DARTLEG and a dart point marks the tip; in a piece the dart is made on a
    // copy that takes the piece's place with the post-edit passes, one undo step.
    void ToolAutoEdgeDart(unsigned kind, float x, float y);
    // 省读入 (32849): the first opening line, the elements of the first leg, those of the second
    // and the second opening line of one piece become one edge chain with a dart record.
    void ToolDartReadIn(unsigned kind, float x, float y);
    // 省山 (32851): a dart, then the side it is pressed to: the dart gets its cap there.
    void ToolDartCap(unsigned kind, float x, float y);
    // 删除省山 (32871): a click on a capped dart takes its cap away.
    void ToolDartCapDelete(unsigned kind, float x, float y);
    // 省解散 (32874): a click on a dart turns it into plain outline lines.
    void ToolDartDissolve(unsigned kind, float x, float y);
    // 曲线省转化为直线省 (32873): a click on a curved dart gives it straight legs between the same
    // ends.
    void ToolCurvedDartToStraight(unsigned kind, float x, float y);

    static constexpr unsigned kAutoEdgeDartCommand = 32844;
    static constexpr unsigned kDartReadInCommand = 32849;
    static constexpr unsigned kDartCapCommand = 32851;
    static constexpr unsigned kDartCapDeleteCommand = 32871;
    static constexpr unsigned kCurvedDartToStraightCommand = 32873;
    static constexpr unsigned kDartDissolveCommand = 32874;
    // The smallest dart width the automatic edge dart takes: the cut of the opening line drops
    // pieces of this length or less.
    static constexpr float kMinEdgeDartWidth = 1.0f;

private:
    void PickEdgeDartOpening(float x, float y);
    void PickEdgeDartCentre(float x, float y, bool inPiece);
    // False, with a message, when the width cannot be used on the opening line (the picks stay).
    bool AcceptEdgeDartWidth(const CDrawObj* opening, float w);
    void BuildFreeEdgeDart(float w);
    void BuildPieceEdgeDart(float w);
    void PickReadInStart(float x, float y, bool withLine);
    void PickReadInElement(float x, float y, int step);
    void BuildReadInDart(int secondOpening);
    // Draws a picked entity (or a dart's cap and legs) once more to mark it on the screen.
    void MarkDartPick(CDrawObj* e);

public:

    // ---- Dart shaping tools: curving, smoothing, dart to split line (tools/DartShapingTools.cpp) ----

    static constexpr unsigned kDartCurveCommand = 32852;
    static constexpr unsigned kDartSmoothCommand = 32846;
    static constexpr unsigned kDartToSplitLineCommand = 32876;
    // 省道曲线化 (32852): a click on an edge dart of a pattern piece with two straight legs of
    // equal length (within 1.0) and no cap starts the drag; the mouse shapes a symmetric pair of
    // curves about the dart axis (XOR); a left click puts the pair into a copy of the piece as
    // the dart's legs (curved flag set, seam allowance, corners and marks laid again), which
    // replaces the piece as one undo step; a right click cancels. The pick stack holds the
    // control point and the hidden axis; the selection the document's legs chain (excluded).
    void ToolDartCurve(unsigned kind, float x, float y);
    void PreviewDartCurve(unsigned kind, float x, float y);
    // 省圆顺 (32846): darts of one outline chain of a piece (at most 20, right click ends the
    // picking), then a click near the chain end that stays; the edge is shown as one smooth
    // curve with the darts closed, its inner nodes can be dragged (left click drops, right click
    // undoes the drag), and a click away from the curve cuts it at the darts, opens them again
    // (apex and angle kept) and replaces the piece by the edited copy as one undo step.
    void ToolDartSmooth(unsigned kind, float x, float y);
    void PreviewDartSmooth(unsigned kind, float x, float y);
    // 省转分割线 (32876): in the structure drawing, a leg of a dart (two lines ending at a dart
    // point, dot shape 4), the split line, then the lines between it and the dart; a right click
    // turns those lines about a point of the split line so that the dart closes and the split
    // line opens, one undo step. The legs' orientation is kept in the index array; only the
    // transfer's copies are turned round.
    void ToolDartToSplitLine(unsigned kind, float x, float y);

private:
    // The curving tool's XOR pair for the control point q on the legs chain (nothing when the
    // leg refuses the point); the axis runs from the apex to the middle of the dart's opening.
    void DrawDartCurvePair(CDC* dc, CDrawObj* legs, const CDrawObj* axis, FloatPoint q);
    // The smoothing tool's steps: the closed-state curve at the fixed-end click, and the confirm.
    void BuildDartSmoothCurve(float x, float y);
    void ConfirmDartSmooth();
    // The dart-to-split-line transfer at the right click; false when it changed nothing.
    bool TransferDartToSplitLine();
    // An entity drawn into the view's own device context with the raster operation.
    void DrawShapingWithRop(CDrawObj* e, int rop);

public:

    // ---- Pleat tools: creation, open, close, delete, modify (tools/PleatTools.cpp) ----

    static constexpr unsigned kPleatCreateCommand = 32841;
    static constexpr unsigned kPleatOpenCommand = 32842;
    static constexpr unsigned kPleatCloseCommand = 32843;
    static constexpr unsigned kPleatDeleteCommand = 32878;
    static constexpr unsigned kPleatModifyCommand = 32879;
    // 褶生成 (32841): a piece, then centre lines (its inner lines or free lines of the drawing), a
    // right click and dialog 301; a box pleat is made at once, a knife pleat after a click on the
    // side it falls to. The piece and the free lines give way to a copy holding the pleats, one
    // undo step; nothing is recorded when no pleat could be made.
    void ToolPleatCreate(unsigned kind, float x, float y);
    // 褶展开 (32842) and 褶闭合 (32843): a click on the mark of a closed (open) pleat opens
    // (closes) it, on a piece shown unfolded its mirror twin with it; one undo step.
    void ToolPleatOpen(unsigned kind, float x, float y);
    void ToolPleatClose(unsigned kind, float x, float y);
    // 褶删除 (32878): a click on the mark of an open pleat deletes it (its twin stays); one undo step.
    void ToolPleatDelete(unsigned kind, float x, float y);
    // 褶修改 (32879, never offered): a click on a pleat shows its values in dialog 341; nothing
    // changes.
    void ToolPleatModify(unsigned kind, float x, float y);

private:
    // The free centre lines picked for 褶生成, in pick order (document entities, not owned).
    std::vector<CDrawObj*> PleatFreeLines;
    // 褶闭合 or 褶展开 on the pleat clicked at (x, y).
    void FoldPleatAt(unsigned command, float x, float y);
    // Makes the pleats of 褶生成 with the values of the index array; sidePoint: the fall side.
    void BuildPleats(float sideX, float sideY, bool knife);

public:

public:

    // ---- Piece split and net edge replacement (tools/PieceSplitTools.cpp) ----

    static constexpr unsigned kPieceSplitCommand = 32868;
    static constexpr unsigned kReplaceNetEdgeCommand = 32872;
    // 样片分割 (32868): a piece and lines across it (free lines or its inner lines), then a right
    // click: the piece is cut into pieces "-1", "-2", … that take its place (in copy mode they
    // join it), one undo step. Darts the lines cross are dissolved on the way, after their
    // question; lines that divide nothing change nothing.
    void ToolPieceSplit(unsigned kind, float x, float y);
    // 样片换净边 (32872): a run of outline elements of a piece, a right click, the lines that
    // take their place, a right click: what hangs on the replaced edges goes after a question,
    // the lines move into the outline; one undo step.
    void ToolReplaceNetEdge(unsigned kind, float x, float y);

private:
    // The piece of 样片换净边 (a document entity, not owned) and the outline positions of the
    // picked edges in pick order.
    CDrawPiece* NetEdgePiece = nullptr;
    std::vector<int> NetEdgePositions;
    // The right click of 样片分割: the split applied.
    void ApplyPieceSplit();
    // The right click at step 2 of 样片换净边: false when the tool stays for new lines.
    bool ApplyNetEdgeReplace();

public:

public:

    // ---- Grain and direction lines, buttons, wave pleats, holes (tools/GrainTools.cpp, tools/ButtonTools.cpp, tools/MarkTools.cpp) ----

    static constexpr unsigned kGrainFreeCommand = 32901;
    static constexpr unsigned kGrainVerticalCommand = 32902;
    static constexpr unsigned kGrainParallelCommand = 32903;
    static constexpr unsigned kGrainBiasCommand = 32904;
    static constexpr unsigned kWavePleatCommand = 32908;
    static constexpr unsigned kDirectionFreeCommand = 32914;
    static constexpr unsigned kDirectionVerticalCommand = 32915;
    static constexpr unsigned kDirectionParallelCommand = 32916;
    static constexpr unsigned kDirectionBiasCommand = 32917;
    static constexpr unsigned kButtonCommand = 32919;
    static constexpr unsigned kHoleCommand = 32923;

    // The grain tools (纱向: 自由 32901, 垂直 32902, 平行 32903, 正斜 32904) give a pattern piece
    // its one grain line, which moves the piece's reference point to the line's middle; the
    // direction tools (方向: 32914 to 32917) add a direction line to the piece's marks. Step 0
    // picks the piece (free, bias) or a line-like member of it (垂直: any, its perpendicular at
    // the click gives the direction; 平行: a straight line, its own direction); step 1 the start;
    // step 2 the end: the pointer (free), its projection onto the guide through the start
    // (perpendicular, parallel; a typed number is the signed length along the direction) or
    // the 45-degree line that the pointer sets (bias). The index array keeps the piece's slot,
    // the member's part index and the direction; the pick stack holds the line being drawn.
    // The piece is copied, the copy given the line and put in its place as one undo step; a line
    // of ends within 1.0 of each other in both axes records nothing.
    void ToolGrainFree(unsigned kind, float x, float y);
    void ToolGrainVertical(unsigned kind, float x, float y);
    void ToolGrainParallel(unsigned kind, float x, float y);
    void ToolGrainBias(unsigned kind, float x, float y);
    void ToolDirectionFree(unsigned kind, float x, float y);
    void ToolDirectionVertical(unsigned kind, float x, float y);
    void ToolDirectionParallel(unsigned kind, float x, float y);
    void ToolDirectionBias(unsigned kind, float x, float y);
    // The rubber bands of step 2, shared by the grain and the direction variant of each rule:
    // they move the end of the line on top of the pick stack; the perpendicular and parallel
    // ones also show its signed length.
    void PreviewGrainFree(unsigned kind, float x, float y);
    void PreviewGrainVertical(unsigned kind, float x, float y);
    void PreviewGrainParallel(unsigned kind, float x, float y);
    void PreviewGrainBias(unsigned kind, float x, float y);

    // 扣 (32919): a click on a line-like member of a pattern piece opens dialog 235 on its button
    // row (a new one measured from the end nearer the click, or the one it has); OK lays the row
    // out on a copy of the piece. A button row then replaces the piece as one undo step; a
    // buttonhole row waits at step 1, where each left click flips its slits and the right click
    // puts the copy in the piece's place. The copy is the only object on the pick stack (a new
    // row above it until it is added); Cancel, or another command, changes nothing.
    void ToolButton(unsigned kind, float x, float y);
    // 波浪褶 (32908): a line-like member of a pattern piece (step 0), then the two ends of the
    // stretch on it (steps 1, 2; its end points are refused with a message); the wave pleat goes
    // into a copy of the piece's marks, replacing the member's older one, and the copy takes the
    // piece's place as one undo step. Any input but a click or typed point ends the tool.
    void ToolWavePleat(unsigned kind, float x, float y);
    // 打孔 (32923): a pattern piece (step 0), the hole's centre (step 1), then its radius typed
    // (step 2): a radius above 1.0 adds a circle to a copy of the piece's inner entities (role
    // 3, punch hole), put in the piece's place as one undo step; any other radius ends the tool
    // with no change.
    void ToolHole(unsigned kind, float x, float y);

private:
    // The three steps of a grain or direction tool of the rule (0 free, 1 perpendicular,
    // 2 parallel, 3 bias).
    void GrainToolStep(unsigned command, int rule, unsigned kind, float x, float y);
    // Step 0 of the perpendicular and parallel rules at the click; false: no element there.
    bool GrainPickElement(unsigned command, int rule, CDrawObj* piece, float x, float y);
    // The end of the line at step 2 for the pointer (or a typed length) by the rule; false when
    // there is none.
    bool GrainEnd(int rule, unsigned kind, float x, float y, FloatPoint start, FloatPoint* end);
    // The rubber band of step 2 moved to the end for (x, y).
    void GrainPreview(int rule, float x, float y);
    // The step-1 click of the button tool: the row on screen flips.
    void FlipButtonRow();
    // The button tool's end: the copy (with its row) takes the piece's place, one undo step.
    void FinishButtonRow();

public:

public:

    // ---- Text labels and their menu, dimensions, topstitches (tools/TextLabelTools.cpp, tools/DimensionTools.cpp, tools/TopstitchTools.cpp) ----

    // 文字标注 (32925): a click on a pattern piece (or straight on empty space, which is then the
    // first corner), then the two corners of a rectangle larger than 5 mm each way whose
    // upper-left corner becomes the label's anchor; the text, angle, font and colour come from the
    // text dialog 261 (font and colour kept in TextFont and TextColor). A label on a piece joins
    // its inner entities (the piece replaced by an edited copy), a free one the document: one undo
    // step either way. The tool then starts over; a right click ends it. Index array entry 0: the
    // piece's slot (-1 for a free label); the pick stack holds only the rubber rectangle.
    static constexpr unsigned kTextLabelCommand = 32925;
    void ToolTextLabel(unsigned kind, float x, float y);
    void PreviewTextLabel(unsigned kind, float x, float y);

    // 元素标注 (32927): an element of a pattern piece, then the place of the dimension line: a
    // dimension of the whole element (its kind from dialog 262) becomes a mark of the piece when
    // its value is above 5 mm, and the tool starts over. 部分标注 (32928): the element, two points
    // on it, then the place: the dimension of the stretch between them, kept only when valid; the
    // tool ends. 角度标注 (32929): two lines of a piece that meet, each clicked near the corner,
    // then the radius (the pointer's distance from the vertex when above 10 mm): the angle
    // dimension becomes a mark of the piece; the tool ends. Each dimension is one undo step (the
    // piece replaced by an edited copy). Index array: entry 0 the piece's slot, entry 1 the
    // element's part index (the first line's for the angle); the pick stack holds the first
    // point, the dimension being made (not drawn) and its rubber band.
    static constexpr unsigned kDimensionElementCommand = 32927;
    static constexpr unsigned kDimensionPartialCommand = 32928;
    static constexpr unsigned kDimensionAngleCommand = 32929;
    void ToolDimensionElement(unsigned kind, float x, float y);
    void PreviewDimensionElement(unsigned kind, float x, float y);
    void ToolDimensionPartial(unsigned kind, float x, float y);
    void PreviewDimensionPartial(unsigned kind, float x, float y);
    void ToolDimensionAngle(unsigned kind, float x, float y);
    void PreviewDimensionAngle(unsigned kind, float x, float y);

    // 单压线 (32912) and 双压线 (32913): a net edge of a pattern piece (of two outline elements
    // under the click the later one), then one or two typed distances: a topstitch of that many
    // stitch lines becomes a mark of the piece (the piece replaced by an edited copy, one undo
    // step), and the tool ends. Only typed numbers are taken after the pick; one that is not a
    // finite number changes nothing. Index array: entry 0 the piece's slot, entry 1 the edge's
    // position in the outline, entry 2 (double) the first distance as float bits.
    static constexpr unsigned kTopstitchSingleCommand = 32912;
    static constexpr unsigned kTopstitchDoubleCommand = 32913;
    void ToolTopstitchSingle(unsigned kind, float x, float y);
    void ToolTopstitchDouble(unsigned kind, float x, float y);

    // The text menu (345) at MenuPoint: 属性 edits the label there in dialog 261 (a free label
    // replaced by an edited copy, a label of a piece through an edited copy of its piece, found by
    // its part index; one undo step; Cancel or an empty text changes nothing); 移动 and 旋转 start
    // the move and rotate tools on a free label as a person's clicks would (pick, end of the
    // picking, base point at the menu point).
    void OnTextMenuProperties();
    void OnTextMenuMove();
    void OnTextMenuRotate();
    // The text menu's commands: true when id is one of them; with ui its state is set, without
    // it the command runs.
    bool OnTextMenuCmdMsg(unsigned id, CCmdUI* ui);

private:
    // Step 0 of the dimension tools: the piece under (x, y) and its line-like member there into
    // the index array; false when there is none.
    bool PickDimensionElement(float x, float y);
    // The dimension tools' pattern piece and element (part index of entry 1) in the document;
    // null when they are gone.
    CDrawPiece* DimensionPiece() const;
    CDrawObj* DimensionElement() const;
    // A new linear dimension of the element's stretch (dialog 262 opens), hidden on the pick
    // stack with its rubber band drawn over it; the step and prompt become step's.
    void StartLinearDimension(unsigned command, CDrawObj* element, float from, float to, int step);
    // The rubber band of a linear dimension moved to the parallel through (x, y).
    void PreviewLinearDimension(unsigned command, float x, float y);
    // Places the dimension on the pick stack through (x, y) and, when it is valid, makes it a
    // mark of the piece; true when a step was recorded.
    bool PlaceLinearDimension(unsigned command, float x, float y);
    // Puts the mark into an edited copy of the piece at entry 0, whose members at the part
    // indices (with a chain place >= 0: that child of the chain there) link (fitted to the copy's
    // lines), and replaces the piece by it: one undo step. No second line when part2 < 0.
    // False, the mark deleted and nothing recorded, when the piece or a line is gone.
    bool CommitPieceMark(CDrawObj* mark, int part1, int child1, int part2, int child2);
    // The topstitch tools' steps for one or two distances.
    void ToolTopstitch(unsigned command, int lineCount, unsigned kind, float x, float y);
    // The text menu's move and rotate on a free label.
    void RunTextMenuTransform(unsigned command);

public:

    // ---- Piece membership, merge and symmetry tools (tools/PieceMembershipTools.cpp, tools/PieceMergeTools.cpp, tools/SymmetryTools.cpp) ----

    static constexpr unsigned kDeleteMarkCommand = 32946;
    static constexpr unsigned kRemoveElementCommand = 32947;
    static constexpr unsigned kAddElementCommand = 32948;
    static constexpr unsigned kPieceMergeCommand = 32867;
    static constexpr unsigned kSymmetryUnfoldCommand = 32870;
    static constexpr unsigned kSymmetryCloseCommand = 32869;
    static constexpr unsigned kSymmetryCancelCommand = 32847;
    // 删除裁片内部对象 (32947): a click on an inner element of a pattern piece takes it out of the
    // piece with the marks that depend on it; the piece is replaced by the edited copy, one undo
    // step, and the tool waits for the next element. An inner line carrying a button row is kept
    // and the tool ends. A right click ends the tool.
    void ToolRemoveElementFromPiece(unsigned kind, float x, float y);
    // 删除标记 (32946): a click on an element of a pattern piece deletes the marks on it (notches,
    // buttons, wave pleat, angle dimension, topstitch, dimensions): the outline elements first,
    // then the inner ones, the first that had any; where none had, a grain line or direction line
    // under the click is deleted. One undo step when something went, none otherwise. A piece
    // without marks ends the tool; a right click ends it.
    void ToolDeleteMark(unsigned kind, float x, float y);
    // 加入裁片对象 (32948): a pattern piece (step 0, 20 screen units), then free objects (step 1):
    // each is cloned into a copy of the piece as an inner element; the objects stay as they are.
    // The right click at step 1 puts the copy in the piece's place, one undo step for all of
    // them; any other end changes nothing, and the piece leaving the document between the
    // picks ends the tool. The index array keeps the piece's identity key (compared with the
    // document's entities, never followed) and the inner positions of the clones; the copy is the
    // only entry of the pick stack.
    void ToolAddElementToPiece(unsigned kind, float x, float y);
    // 样片合并 (32867): outline lines of the moving piece (steps 0 and 1; a right click goes on),
    // then of the fixed piece (steps 2 and 3); the right click at step 3 joins the two pieces
    // through CDrawPiece::MergePiece, the merged piece replacing both as one undo step. A first
    // line that is not an outline element of the piece clicked, and a fixed piece that is the
    // moving one, are refused at the click. The picks are kept as the pieces' identity keys and
    // outline positions in the index array; a picked piece that left the document ends the tool.
    // Nothing is on the pick stack.
    void ToolPieceMerge(unsigned kind, float x, float y);
    // 样片对称展开 (32870): a click on a pattern piece unfolds it about its symmetry axis, or, for a
    // piece without one, about the outline line clicked when that line has no seam allowance.
    void ToolSymmetryUnfold(unsigned kind, float x, float y);
    // 对称片闭合 (32869): a click on an unfolded piece folds it back to its half, then the seam
    // allowance, corners and marks are rebuilt.
    void ToolSymmetryClose(unsigned kind, float x, float y);
    // 样片取消对称性 (32847): a click on a symmetric piece (unfolded or folded) makes it ordinary.
    // Each symmetry tool works on a copy that replaces the piece as one undo step and ends the
    // tool; a click that finds nothing, or whose operation refuses, keeps the tool waiting.
    void ToolSymmetryCancel(unsigned kind, float x, float y);

private:
    // The merge's picks from the index array: the pieces' identity keys (compared with the
    // document's entities, never followed), the first lines' end marks and the outline positions
    // of each chain.
    struct MergePicks {
        const CDrawObj* movingPiece = nullptr;
        const CDrawObj* fixedPiece = nullptr;
        int movingEnd = 0, fixedEnd = 0;
        std::vector<int> moving, fixed;
    };
    MergePicks LoadMergePicks();
    void StoreMergePicks(const MergePicks& picks);
    // The merge of the picked chains at the right click of step 3.
    void MergePickedPieces();

public:

    // ---- Split move, cut and move, dart transfer tools (tools/SpreadTools.cpp, tools/DartTransferTools.cpp) ----

    static constexpr unsigned kEqualSplitMoveCommand = 32864;
    static constexpr unsigned kCutMoveCommand = 32866;
    static constexpr unsigned kDartRatioSplitCommand = 32853;
    static constexpr unsigned kDartEqualMoveCommand = 32854;
    static constexpr unsigned kDartMergeCommand = 32856;
    // The counts of equal parts 样片等分割移动 takes; others are refused and may be typed again.
    static constexpr int kMinSplitMoveCount = 2;
    static constexpr int kMaxSplitMoveCount = 1000;
    // The dart-move lines 比率分省 takes: one ratio each in its array of this many entries.
    static constexpr int kMaxDartRatioLines = 100;

    // 样片等分割移动 (32864): two runs of outline edges of one piece facing each other (each a
    // chain of touching edges, a right click ends it), a typed count n (2 to kMaxSplitMoveCount),
    // the moves at the first and at the second ends of the division lines (two clicks, or typed
    // numbers, offsets or points, both the same manner), then a click on the side that stays.
    // The n - 1 lines joining the sides' dividing points become inner lines of a copy of the
    // piece, which is slashed and spread at them (pleats they cross are removed, darts they
    // cross dissolved after the dart's question) and takes the piece's place, one undo step. An
    // unfolded symmetric piece is not taken.
    void ToolPieceEqualSplitMove(unsigned kind, float x, float y);
    // 样片剪开移动 (32866): the piece and its cut lines (free lines crossing its outline twice, or
    // inner lines of it; a right click ends the picking), the moves at the first and the second
    // crossings, then a click on the side that stays. A copy of the piece is slashed and spread
    // at the lines and takes the piece's place; the free lines that became its inner lines leave
    // the document in the same undo step, the others stay.
    void ToolPieceCutMove(unsigned kind, float x, float y);
    // 比率分省 (32853): the transfer centre, a piece and its dart, the dart-move lines (a right
    // click ends them; a line meeting the outline within 0.1 of an element's end is not taken,
    // nor more than kMaxDartRatioLines), then one typed ratio per line (in centimetres a typed
    // 10 is the ratio 1). The split runs on a copy of the piece after the last ratio; the copy
    // and the free move lines leave or come in one undo step. A split that fails changes nothing
    // and asks for the ratios again from the first line.
    void ToolDartRatioSplit(unsigned kind, float x, float y);
    // 等分移省 (32854): a piece and its dart, then dart-move lines; the right click moves the dart
    // into equal parts at them on a copy of the piece, which takes its place with the free move
    // lines gone, one undo step. Without a move line the right click ends the tool unchanged; a
    // move that fails keeps the tool at its step.
    void ToolDartEqualMove(unsigned kind, float x, float y);
    // 省合并 (32856): a piece and the dart to move, the fixed dart (another dart of the piece),
    // then the merge centre: the merge runs on a copy (its seam allowance, corners and marks laid
    // again) that takes the piece's place, one undo step; a merge that fails changes nothing. A
    // right click ends the tool at any step.
    void ToolDartMerge(unsigned kind, float x, float y);

    // The transfer centre of 比率分省, set at its step 0.
    CDrawPoint DartTransferCentre;
    // The ratios typed so far at 比率分省's last step (they are kept in the index array).
    int DartRatioCount = 0;

private:
    // The moves of the two spread tools, kept in the index array from entry `base`: per move the
    // given-by-click flag, x and y (x and y as float bits; a single typed number has y 999999).
    // The first move; false when the input gives none.
    bool TakeFirstSpreadMove(unsigned kind, float x, float y, int base);
    // The second move, after the same-manner rule; false (with the message for a breach) when
    // the input gives none.
    bool TakeSecondSpreadMove(unsigned kind, float x, float y, int base);
    // The spread tools' last steps at the reference point (x, y).
    void ApplyEqualSplitMove(float x, float y);
    void ApplyCutMove(float x, float y);
    // The picks of 样片剪开移动 at step 0 and 1.
    void PickFirstCut(float x, float y);
    void PickFurtherCut(float x, float y);
    // How many division lines a count of n parts gives between the picked sides (n - 1 when all
    // can be drawn).
    int CountDivisionLines(int n);
    // The division lines of 样片等分割移动 drawn in XOR between the sides of the pick stack.
    void DrawSplitMoveLines(int n);
    // The dart tools' pick of a piece and its dart at (x, y): appended to the selection when the
    // dart is not capped (else cappedText is shown); false when nothing was taken.
    bool PickPieceDart(unsigned cmd, float x, float y, const char* cappedText);
    // A dart-move line at (x, y) for the selection's piece: an inner line of it or a free line of
    // the document; null when there is none (or, with vertexTest, when it meets the outline at an
    // element's end).
    CDrawObj* DartMoveLineAt(float x, float y, bool vertexTest);
    // The dart-move line of the selection (entry 2 + i) drawn in XOR.
    void DrawDartMoveLine(int i);
    // The ratio split or the equal move on a copy of the selection's piece; true when the copy
    // took the piece's place.
    bool ApplyDartTransfer(bool ratioSplit);

public:

    // ---- Align, vertical, horizontal and similar tools (tools/AlignTools.cpp) ----

    // 对齐 (32829): chosen lines and at most one clicked pattern piece, then alignment point 1,
    // target point 1, alignment point 2 and target point 2: the chosen entities move so that the
    // first alignment point lands on the first target and turn so that the direction between the
    // alignment points becomes the direction between the targets. Lines and piece are replaced
    // (or, in copy mode, added as copies) as two undo steps.
    void ToolAlign(unsigned kind, float x, float y);
    void PreviewAlign(unsigned kind, float x, float y);
    // 直立 (32827) and 水平 (32828): chosen lines and pieces, then a click on a straight line among
    // them (a piece's straight member or grain line): everything turns about the click point by
    // the smallest turn that makes that line vertical or horizontal, as one undo step.
    void ToolMakeVertical(unsigned kind, float x, float y);
    void ToolMakeHorizontal(unsigned kind, float x, float y);
    // 相似 (32833): a reference line, then the new places of its start and of its end: a similar
    // copy of the line (a straight line, curve, arc or chain moved, turned and scaled) is added as
    // a free entity, one undo step; the reference stays as it was. Index array entries 4 and 5
    // hold the reference point of the step (the end of the line whose new place is asked), from
    // which the view measures typed relative points.
    void ToolSimilar(unsigned kind, float x, float y);
    void PreviewSimilar(unsigned kind, float x, float y);
    // The pattern piece that the running 对齐 moves with its lines (null: none); this view's own,
    // forgotten when the tool ends.
    CDrawObj* AlignPiece = nullptr;
    // The view's copy mode (command 32819): the edit tools add moved copies and keep the chosen
    // entities.

private:
    // The vertical and horizontal tools' steps; vertical true turns the target line upright.
    void TurnUprightOrLevel(unsigned command, bool vertical, unsigned kind, float x, float y);

public:

    // ---- Tools of the digitizer (tools/DigitizerTools.cpp) ----

    // Command 33100: a piece, then two points on it, for the digitizer run.
    void ToolLocatePiece(unsigned kind, float x, float y);

    // ---- The digitizer run (DesignViewDigitizer.cpp) ----

    // The function codes of the puck's buttons, as WM_DIGITIZERDATA brings them.
    enum PuckFunction : int {
        kPuckPoint = 0,         // 点
        kPuckLine = 1,          // 直线: a chain of straight segments
        kPuckArc = 2,           // 圆弧: through three readings
        kPuckCurve = 3,         // 曲线: through the readings
        kPuckNotch = 4,         // 刀口: on an outline element of the piece
        kPuckGrade = 5,         // 输入推码号型: the piece is graded from here on
        kPuckGrainLine = 9,     // 纱向
        kPuckNewPiece = 10,     // 新裁片: the piece goes into the document, the board anchors anew
        kPuckEndFunction = 11,  // 单项功能结束
        kPuckMakePiece = 12,    // 裁片作成: the piece from the digitized outline
        kPuckCancel = 13,       // 取消: the last element
        kPuckExit = 14,         // 退出数字化仪
        kPuckExistingPiece = 15 // 选择原有裁片: a piece of the document, placed by two points
    };
    // The code the view itself sends without a reading to reset the run.
    static constexpr int kPuckReset = -1;

    // Command 32805 从数字化仪输入...: the same command while the digitizer's dialog shows ends
    // the run. Otherwise the size names from the size table dialog, the board from the profile
    // ("Digital Setting": "Default", "Digital Size") or dialog 334, a new digitizer dialog, the
    // view zoomed so that the board fills it, a fresh run state and no tool.
    void OnDigitizerInput();
    // The command is offered (without a check mark) so that a run can be started.
    void OnUpdateDigitizerInput(CCmdUI* ui);
    // A digitizer reading (WM_DIGITIZERDATA): the function code of the puck button and the
    // position, two int32 in hundredths of a millimetre on the board, valid only during the call
    // (a reading within 0.2 mm of the last one in both axes is replaced by it, in the caller's
    // pair too). Without a reading, code 9 ends the run, -1 resets it and 13 makes the next line,
    // arc or curve start at the last reading. Answers -1 when the reading was used and 0 when it
    // was refused: a reading in a view that runs no digitizer input, a notch or grain line without
    // a piece, 裁片作成 with a piece, with nothing digitized or with an outline that does not close
    // (the elements stay), any reading but 点, 新裁片 and 退出数字化仪 while the piece is graded. A
    // refused reading adds nothing, but the function it would
    // have started has already finished the one in progress, as a change of function does.
    intptr_t OnDigitizerData(int code, int32_t* reading);

    // The state of this view's digitizer run.
    struct DigitizerState {
        static constexpr int32_t kNoPuck = static_cast<int32_t>(0x80000001u);
        // The model point onto which the board point (610, 457) mm falls; -FLT_MAX: not anchored.
        FloatPoint Origin{-FLT_MAX, -FLT_MAX};
        // The function in progress (-1: none) and the readings it took.
        int Function = -1;
        int Count = 0;
        // The last reading, in board units (kNoPuck: none).
        int32_t LastPuck[2] = {kNoPuck, kNoPuck};
        // 1 while the piece is graded: 点 readings are its graded points.
        int Grading = 0;
        // Set by 取消: the next line, arc or curve starts at LastPuck.
        int ResumeFromLast = 0;
        // The base-size position of the grading point being graded, relative to the piece's
        // reference point, and the grading library's workspace of the run (0: none yet).
        FloatPoint GradeBasePoint;
        unsigned long GradeHandle = 0;
        // The piece the readings go into: a new one, made by 裁片作成 and kept at the bottom of the
        // pick stack until it goes into the document, or a piece of the document (its slot and
        // the entity, only compared, never followed: the piece counts while the document holds
        // it, its slot brought up to date).
        enum class PieceKind { None, New, InDocument };
        PieceKind Piece = PieceKind::None;
        int PieceSlot = -1;
        const CDrawObj* PieceEntity = nullptr;
    };
    DigitizerState Digitizer;
    // The size names of the size table, in table order, taken when the run starts.
    std::vector<std::string> SizeNames;
    // The board's extents in millimetres: model 0 the A0 board, any other the double A0 board.
    static FloatPoint DigitizerBoardSize(int model);
    // The model point of a reading (board units).
    FloatPoint PuckToModel(const int32_t* puck) const;
    // The piece of the run (null: none); a piece that has left the pick stack or the document is
    // forgotten here.
    CDrawPiece* DigitizerPiece();

private:
    // The run's end (code 9 without a reading): the function in progress finished, the piece
    // into the document, the dialog hidden and its reading stopped.
    void EndDigitizerRun();
    // A fresh run state: board not anchored, no function, no last reading, no piece.
    void ResetDigitizerRun();
    // The function in progress finished before another begins: an arc or curve of too few
    // readings dropped, a curve kept (a loose element, or an inner entity of the piece), a notch
    // group given to the piece, the points of 选择原有裁片 dropped.
    void FinishDigitizerFunction();
    // Moves (x, y) onto the first outline element of the piece, from the last to the first, that
    // it lies within 5 logical units of; else it stays.
    void SnapOntoPieceOutline(CDrawPiece* piece, float* x, float* y) const;
    // The outline element of the piece under (x, y), from the last to the first; null.
    CDrawObj* PieceOutlineElementAt(CDrawPiece* piece, float x, float y) const;
    // The run's new piece into the document (one undo step) and the pick stack of command emptied;
    // a piece already in the document stays where it is. The run has no piece afterwards.
    void StoreDigitizedPiece(unsigned command);
    // The readings of each function.
    intptr_t DigitizeNotch(CDrawPiece* piece, FloatPoint m);
    intptr_t DigitizeMakePiece();
    void DigitizeCancel(CDrawPiece* piece);
    intptr_t DigitizeExistingPiece(int32_t* reading, FloatPoint m);
    // A piece of the document changed in place: the snap engine looks again.
    void NoteDigitizedPieceChange();

    // ---- Digitizer grading (DesignViewDigitizer.cpp) ----

    // 输入推码号型: the piece to the cut-piece bar and, when its size is one of the run's sizes,
    // to the run's grading workspace (made with the size table at the first graded piece).
    void StartDigitizerGrading(CDrawPiece* piece);
    // A 点 reading while grading: the base-size position of a grading point, then its position in
    // each other size in table order; a tone tells which came.
    void DigitizeGradedPoint(CDrawPiece* piece, FloatPoint m);
    // The run's end with a workspace: the graded pieces to a file the user chooses and, through a
    // temporary piece file, to the cut-piece bar as a graded set; the workspace goes.
    void FinishDigitizerGrading();
public:
    // The view goes during a run: its workspace goes unsaved.
    void ForgetDigitizerGrading();
private:

public:
    // ---- The fashion sketch (DesignViewSketch.cpp) ----

    // The picture file of a pattern file: its path with the file name's extension replaced by
    // "bmp" (a dot in a folder name is left alone); empty for a document never saved.
    static std::string SketchPicturePath(const std::string& documentPath);
    // The document was saved (or is closing): the picture of the window, when it holds one, is
    // written beside the pattern file as a bitmap file, replacing the old one whole. False (after
    // telling the user) when it could not be written; with no picture nothing is written.
    bool SaveSketchPicture(const std::string& documentPath);
    // The document was opened: a new hidden picture window with the picture beside the pattern
    // file (none when there is no such file, or for a document never saved).
    void LoadSketchPicture(const std::string& documentPath);
    // 时装效果图 (32993): the prompt, then the picture window shown or hidden (made on first use).
    void OnFashionSketch();
    // Check mark while the picture window exists and shows.
    void OnUpdateFashionSketch(CCmdUI* ui);

private:
    // A hidden picture window owned by the view, whose prompts reach the command bar.
    CPictureWnd* MakeSketchWindow();

public:

    // ---- Pop-up menus of the view (DesignViewMenus.cpp) ----

    // The pop-up menus of a right click (OnRButtonUp), each shown at the client point of the
    // release: the modify-line tool's menu 314 while that tool runs, the curve tool's menu 315
    // while it runs with precise drawing on, and with no tool the menu of the entity under the
    // point: 345 over a text, 351 over a block (a text or block of a pattern piece without the
    // items that do not apply to it). The command chosen reaches the view after the right click
    // has done its own work; an item whose command nobody handles yet is shown disabled.
    void ShowModifyLineMenu(CPoint client);
    void ShowCurveMenu(CPoint client);
    void ShowTextContextMenu(CPoint client);
    void ShowBlockContextMenu(CPoint client);

    // Menu 314: what the modify-line tool's clicks do next (ModifyLineMode 0 reshape, 1 add key
    // points, 2 delete them); 退出 leaves the tool.
    void OnModifyLineModifyCurve();
    void OnModifyLineAddPoints();
    void OnModifyLineDeletePoints();
    void OnModifyLineExit();
    // Menu 315 (and the backspace key for UNDO) at step 2 of the curve tool: UNDO takes back the
    // last key point (keeping at least two), saving the curve as it was for REDO; REDO brings that
    // curve back without its floating node; 结束 adds the curve without its floating node (one
    // undo step) and starts the tool again.
    void OnCurveUndoPoint();
    void OnCurveRedoPoint();
    void OnCurveFinish();
    // Command 33800: switches PreciseDrawing and names the state in the item of the menu bar
    // ("画曲线开关(开)" or "画曲线开关(关)"), which is found by its command.
    void OnPreciseDrawingSwitch();
    // The commands of the menus 314 and 315: true when id is one of them; with ui its state is
    // set, without it the command runs.
    bool OnMenuCmdMsg(unsigned id, CCmdUI* ui);
    // The curve tool restarts or ends: the curve saved for REDO belongs to its run and goes.
    void DropCurveRedoCopy();

    // The curve (a CDrawCurve) as it was before the last UNDO of the running curve, null when
    // there is none; and whether it then had a floating node, which REDO leaves out.
    std::unique_ptr<CDrawObj> CurveRedoCopy;
    bool CurveRedoCopyFloats = false;
    // The model and client point at which the last text, block or fill menu was opened.
    FloatPoint MenuPoint;
    CPoint MenuClientPoint;

private:
    // Shows the first pop-up of menu (the state of its items asked of the view and the document)
    // at the client point; the command chosen is run by the view from the event loop.
    void TrackViewMenu(class CMenu& menu, CPoint client);
    // A chosen command: run by the view or its document when it is there and enabled.
    void RunMenuCommand(unsigned id);
    // The entity under a client point with the pick tolerance, for the text and block menus.
    CDrawObj* MenuEntityAt(CPoint client);

public:

    // ---- View and settings commands (DesignViewCommands.cpp) ----

    // The commands of the 视区 menu and of the zoom buttons, the two commands that move all
    // pattern pieces between the view and the cut-piece bar, and the settings commands: runs the
    // command id (ui null) or its update handler; false when id is none of them.
    bool OnViewCmdMsg(unsigned id, CCmdUI* ui);

    // 缩小 (32982): half the scale. 放大 (32984): the next band dragged in the view is zoomed to
    // (mouse mode 2, cursor 14); checked while that mode lasts.
    void OnZoomOut();
    void OnZoomIn();
    void OnUpdateZoomIn(CCmdUI* ui);
    // 复原 (32986): scale 1.0, model (0, 0) at the centre.
    void OnZoomRestore();
    // 全画面显示 (32983): every entity of the document (hidden ones too) with a margin of 5 mm
    // fitted to the window and centred; an empty document changes nothing, and a fit of no
    // width or no height only centres it.
    void OnZoomAll();
    // 前一视图 (33168, a button): back to the newest zoom history entry, taken out of the history;
    // nothing when the history is empty.
    void OnZoomPrevious();
    // 刷新 (32987): the whole view repainted.
    void OnRefresh();
    // 缝边显示 (32988): the seam allowance shown or hidden. The notch groups of every pattern
    // piece's outline elements are built again: cut into the element's seam line while the seam
    // allowance shows, on the element alone (the seam line forgotten) while it is hidden.
    void OnToggleSeamAllowance();
    void OnUpdateToggleSeamAllowance(CCmdUI* ui);
    // 标注显示 (32989): the marks of pattern pieces shown or hidden.
    void OnToggleAnnotations();
    void OnUpdateToggleAnnotations(CCmdUI* ui);
    // 所有点捕捉显示 (33086): the stay-on point snaps (ends, middles, points, crossings,
    // perpendiculars, tangents, onto a line) switch over; the centre snap and the one-shot snaps
    // keep their state.
    void OnToggleAllSnaps();
    // 所有样片到视图 (33133): every pattern piece shown again, and each one's cut piece selected
    // in the cut-piece bar (WM_SELECTCUTPIECE).
    void OnAllPiecesToView();
    // 所有样片到裁片管理器 (33132): every pattern piece handed to the cut-piece bar
    // (WM_ADDCUTPIECE, the view as sender), then hidden: the pieces stay in the document. A
    // piece without a name is first named 新建N after the largest whole N of the document's
    // pieces, and takes the size "3" and the material "面料1" where it has none.
    void OnAllPiecesToPieceBar();
    // 刀口设置 (33140): the notch settings dialog.
    void OnNotchSettings();
    // 号型尺寸表 (33071): the size table of this document.
    void OnSizeTable();
    // The settings commands are always offered.
    void OnUpdateSettingsCommand(CCmdUI* ui);
    // 视区>系统设置>自动保存设置: the autosave switch of the document and of the profile.
    void OnAutoSaveSettings();
    // 视区>系统设置>单位: the display unit of the document and of the program.
    void OnUnits();
    // 视区>系统设置>点造型, 显示器信息 and 笔式绘图仪误差矫正, and the real-size zoom.
    void OnSetDotShape();
    void OnMonitorInfo();
    void OnActualSizeZoom();
    void OnPlotterCalibration();
    // 颜色 (33098): the colour dialog, opened on green. OK: the colour becomes the default of new
    // entities ("Color", 4 raw bytes; a failed write is reported and the rest goes on) and every
    // selected entity (a block or piece as a whole) takes it, deselected: one undo step.
    void OnSetColor();
    // 线宽 (33102) and 线型 (33103): the line weight or line style picker drops down.
    void OnSetLineWeight();
    void OnSetLineStyle();
    // WM_LINESTYLECHANGED sent to the view: every selected entity that is not a point takes the
    // line style of the settings ("Line Style"; 1 when it cannot be read), deselected: one undo
    // step. Answers 1.
    intptr_t OnLineStyleChanged(uintptr_t, intptr_t);
    // 线型 or 线宽 picked (the main window's WM_LINESTYLECHANGED or WM_LINEWEIGHTCHANGED): the
    // value of the settings ("Line Style" or "Line Weight"; fallback when it cannot be read) goes
    // to every selected entity that is not a point and to the selected inner members of pattern
    // pieces (selected outline members are only deselected), each deselected: copies take their
    // places as one undo step. Answers 1.
    intptr_t OnLineSettingChanged(bool style, int fallback);

private:
    // Copies of the entities, each changed by edit, take their slots as one undo step and are
    // drawn at once over the old ones; the view is then repainted. False, and nothing changed,
    // when there is none or one cannot be copied.
    template <class Edit> bool ReplaceWithEditedCopies(const std::vector<CDrawObj*>& entities, Edit edit);
    // The document's pattern pieces (type word exactly DOT_PIECE), in slot order.
    std::vector<CDrawPiece*> PatternPieces() const;

public:

    // ---- Window messages (DesignViewMessages.cpp) ----

    // The window messages sent to the view (the main frame relays the digitizer's readings);
    // answers the handler's result, 0 for a message the view does not handle.
    intptr_t SendMessage(unsigned message, uintptr_t wParam, intptr_t lParam);
    // A posted message: SendMessage runs from the event loop, in posting order; a message posted
    // to a view that is gone before its delivery is dropped.
    void PostMessage(unsigned message, uintptr_t wParam, intptr_t lParam);
    // What the command bar types, as the four messages bring it (floats as their bits). Each
    // answers -1 when it used the message and 0 when it dropped it; a value or point that is not
    // a finite number is dropped.
    //   0x415: a point in millimetres while the bar expects no value: a click of the tool
    //          (orthogonal with Shift), or a pick with no tool.
    //   0x401: an offset in millimetres from LastPoint, for the tool (at step 0 only as the point
    //          of the relative snap). Refused, with a word in the command bar, where the step asks
    //          for a value: a tool takes such a point and such a value in one kind.
    //   0x406: a number in the display unit (a ratio as typed): the fixed length or ratio of the
    //          one-shot snap, else a value for the tool at the step the bar showed.
    //   0x413: a point in the display unit while the bar expects a value.
    intptr_t OnTypedOrthoPoint(uintptr_t x, intptr_t y);
    intptr_t OnTypedRelPoint(uintptr_t dx, intptr_t dy);
    intptr_t OnTypedSnapValue(uintptr_t value, intptr_t commandAndStep);
    intptr_t OnTypedPoint(uintptr_t x, intptr_t y);
    // Digitizer readings received so far (OnDigitizerData).
    int m_nDigitizerReadings = 0;
    // The window goes: the piece bar lets the document go and the view's timers stop.
    void OnDestroy();

    // The picture window of the pattern's fashion sketch, null until first needed; owned by the
    // view as its child window.
    CPictureWnd* SketchPicture = nullptr;

    // ---- Tool state ----

    // A pattern piece dragged with the left button while no tool is active: the piece, and the
    // model point of the previous drag event.
    uint8_t PieceDragActive = 0;
    CDrawObj* DraggedPiece = nullptr;
    FloatPoint DragStartPoint;
    ToolHandler ToolClickHandler = nullptr;
    ToolHandler ToolMoveHandler = nullptr;
    // Command id of the active tool (0: none) and of the last tool ended or restarted.
    unsigned CurrentCommand = 0;
    unsigned PreviousCommand = 0;
    // The last clicked model point.
    FloatPoint LastPoint;
    // Set by every left-button press in the view; cleared when a piece drag ends and by the keys.
    int ButtonDownInView = 0;
    // The grain-line drag of a selected piece and the piece last picked.
    int GrainDragActive = 0;
    FloatPoint GrainDragPoint;
    CDrawObj* HighlightedPiece = nullptr;
    int ManualScroll = 0;
    // Digitizer input runs, and its modeless dialog (a CDigitizerDlg made by OnDigitizerInput,
    // owned by the view) while it exists (tool commands are disabled while it shows).
    int DigitizerActive = 0;
    QWidget* DigitizerDialog = nullptr;
    // Model position of the last mouse move.
    FloatPoint LastMousePoint;
    // The tip that names the piece whose reference point the cursor rests on; owned by the view.
    std::unique_ptr<CDataTipWnd> DataTip;

    // Snap engine state
    //
    // SnapPoint moves a model point onto a feature of the document's entities (SnapMode bits
    // say which are sought): the snapped point and the kind found, or 0 and the point unchanged.
    uint32_t SnapPoint(float* x, float* y);
    // Commands 488-499: the stay-on bits toggle; the one-shot bits toggle and exclude each other.
    void OnSnapCommand(unsigned id);
    // Check mark while the command's bit is set; always enabled.
    void OnUpdateSnapCommand(CCmdUI* ui);
    // Forgets the bounds index of the document's entities; the next snap builds it again. The
    // engine notices changes of the document by itself; this is for code that moves an entity's
    // children in place.
    void InvalidateSnapIndex();
    FloatPoint SnapMarkerPoint;     // model position of the snap marker
    CDrawObj* SnapEntity = nullptr; // the entity of the last ratio, length, midpoint, centre ... snap
    uint32_t SnapModes = 0;         // SnapMode bits, commands 488-499
    uint32_t LastSnapType = 0;      // result of the last snap
    int SnapMarkerShown = 0;        // 1 while the snap marker is on the screen
    int RelativeBasePending = 0;    // 1 while the relative snap waits for its base point
    float TypedFixedLength = -1.0f; // mm; -1.0 until a value is typed
    float TypedRatio = -1.0f;       // -1.0 until a value is typed

private:
    std::unique_ptr<CSnapIndex> m_pSnapIndex;
    std::vector<int> m_snapCandidates;    // slots near the cursor, kept to spare an allocation per snap
    std::vector<int> m_snapHitCandidates; // those of them that the intersection's hit test looks at
    // End of the snap engine state

public:

private:
    // The sequence shared by the five range handlers.
    void ActivateTool(unsigned id);
    // The move and click of a point: the point in model coordinates.
    FloatPoint ModelPoint(CPoint client) const;
    // Scrolls as the scroll bars would.
    void ScrollBy(bool horizontal, unsigned code);
    // A piece drag ends without a change: the copy is dropped.
    void CancelPieceDrag();
    // Posts to the main window (dropped when there is none).
    static void PostToMainWindow(unsigned message, uintptr_t wParam, intptr_t lParam);
    // The snap marker of LastSnapType at SnapMarkerPoint, drawn (or erased) on the window.
    void ToggleSnapMarker();
    // The grain-line drag: the steps of a release and of a move with no tool; true when the
    // event was theirs.
    bool GrainDragRelease(FloatPoint m);
    bool GrainDragMove(FloatPoint m);
    // Drops the copy of a grain-line drag; the document's piece stays as it was.
    void CancelGrainDrag();
    // The piece tip of a move with no tool; true when the tip was asked for.
    bool ShowPieceTip(FloatPoint m, CPoint client);
    // Selects e and draws it at once in its selected look on dc (blocks with their children).
    void SelectAndDraw(CDrawObj* e, CDC* dc, bool withChildren);
    // Whether the active tool's step reads a typed number and no typed point (its row's
    // valueSteps).
    bool StepAsksForValue() const;
    // After a click or a typed point: the similar tool's LastPoint is its kept reference point.
    void KeepSimilarToolPoint();

    // The piece a grain-line drag started on, and the copy whose grain line moves; the copy
    // replaces the piece at the release that ends the drag.
    CDrawObj* m_pGrainPiece = nullptr;
    std::unique_ptr<CDrawObj> m_pGrainCopy;

    CDesignDoc* m_pDocument;
    bool m_bDestroyed = false;

public:
    // ---- Text settings of new text labels (dialogs/TextSettingDlg.cpp) ----

    // The font of new text labels: 宋体 of GB2312 text, 14 pixels high, normal weight.
    static LOGFONT DefaultTextFont()
    {
        LOGFONT lf;
        lf.lfHeight = -14;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = 134; // GB2312
        SetFaceName(lf, "\xCB\xCE\xCC\xE5"); // 宋体 in GB bytes
        return lf;
    }
    // The font and colour of new text labels; the text settings dialog changes them.
    LOGFONT TextFont = DefaultTextFont();
    COLORREF TextColor = 0xFFFFFF;
public:
    // ---- Printing and print preview (DesignViewPrint.cpp) ----
    // The whole drawing printed at a print scale on a grid of pages in MM_LOMETRIC, tiles edge to
    // edge, and a page map after a job of two rows or more. Each job (a print job or the open
    // preview) keeps its own page grid, origin and scale: ending one leaves the other whole.

    // 打印 (57607): the print preset, the options into the view, the preview opened, then the
    // print job (print dialog, pages). The preview stays open; closing it prints nothing.
    void OnFilePrintCommand();
    // 打印预览 (57609): the print preset, the plotter corrections of its calibration (kept in the
    // view only) and the options into the view, then the preview.
    void OnFilePrintPreviewCommand();
    // 57608 and 1049: the print job with the options as they stand.
    void OnFilePrintDirect();
    // 导出 (32804): the loose drawing to a DXF file chosen in the save dialog; a file that cannot
    // be written is reported and the old one stays whole.
    void ExportDxf();
    // The options of the print preset dialog: scale name, one sheet, 缝边, 净边, 标注, the five
    // label fields; for the preview also the calibration lengths.
    struct PrintPresetChoice {
        std::string scaleName = "Big";
        bool oneSheet = false;
        bool seamLines = true, netOutline = true, annotations = true;
        bool styleNo = true, pieceName = true, material = true, sizeName = true, piecesPerSet = true;
        float xDrawn = 500.0f, yDrawn = 500.0f, xPrinted = 500.0f, yPrinted = 500.0f;
    };
    // The print preset dialog (printer form) with the view's plotter corrections; false on Cancel.
    bool AskPrintPreset(PrintPresetChoice* choice);
    // Takes the options into the view (the print scale from the scale name unless one sheet).
    void TakePrintPreset(const PrintPresetChoice& choice);
    // The print scale of a scale name: "Big" 0.23, "Middle" 0.196, "Small" 0.158, else 0.196.
    static float PrintScaleForName(const std::string& name);

    using CDrawView::OnPrepareDC;
    bool OnPreparePrinting(CPrintInfo* info) override;
    // Where a print into a file went, on the command bar's prompt line.
    void ShowPrintedFile(const std::string& text) override;
    // Extents, scale, page grid and page count of the job.
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    // The mapping; on a printer also the page's clip rectangle.
    void OnPrepareDC(CDC* dc, CPrintInfo* info) override;
    // The page info->m_nCurPage of the job, and the page map after the last page row.
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    // Clears the view's job state and puts the pieces' notches back on their seam lines.
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;

    // ---- Print to plotter (DesignViewPlot.cpp) ----
    // 打印到绘图仪 (33143): the plotter dialog, the print preset in its plotter form, the port
    // opened, the job's set-up, then PlotToPlotter. Cancel in either dialog opens nothing; a port
    // that cannot be opened is told ("绘图仪连接失败").
    void OnPrintToPlotter();
    // The print range dialog, the page grid, the pages one after another (in descending order when
    // the range runs backwards) into the buffer, each between the model's page framing and, page by
    // page, with its end recorded; then the writer starts. A cancel, an empty page text, or a page
    // number that is no whole number within the drawing's pages closes the port and sends nothing
    // (the last two are told); a page-by-page job of more pages than the writer counts is refused.
    // The pieces' notch marks go back on their seam lines after the pages.
    void PlotToPlotter(CPlotBuffer& buffer);
    // Extents of the line entities and pieces, the scale the preset chose (Big 0.23, Middle 0.196,
    // Small 0.158), the page grid over the plotter's paper (a drawing of only level or only upright
    // lines takes one row or column); a drawing without either leaves the grid as it was.
    void PreparePlotPages(CDC* dc, CPrintInfo* info);
    // The view's mapping, then the page clip rectangle: the paper 3 units wider on every side.
    void PreparePlotPage(CDC* dc, CPrintInfo* info);
    // The page info->m_nCurPage of the plot into the buffer (HpglPage.h) with the view's settings.
    void BuildHpgl(CPlotBuffer& buffer, CDC* dc, CPrintInfo* info);

    int PaperWidth = 900;  // mm, across the feed
    int PaperLength = 1000; // mm, along it
    std::string PlotterModelName;
    FloatPoint PrintExtent;  // the extents times the scale (paper mm)
    int PlotFirstPage = 1;
    int PlotLastPage = 1;
    int PlotRangeMode = 0;  // 0 all pages, 1 a page range
    int PlotPageByPage = 1; // 0 continuous, 1 page by page

    bool PrintOnOneSheet = true;
    bool PrintSeamLines = true;
    bool PrintNetOutline = true;
    bool PrintAnnotations = true;
    FloatPoint PrintOrigin{-FLT_MAX, -FLT_MAX};
    int PagesAcross = 0;
    int PagesDown = 0;
    CClipRect PageClipRect;

private:
    struct PrintPage;
    void PrintEntities(CDC* dc, const PrintPage& page);
    void PrintText(CDC* dc, const PrintPage& page, CDrawText* text, bool forceFace);
    void PrintPoint(CDC* dc, const PrintPage& page, CDrawObj* point);
    void PrintRegion(CDC* dc, const PrintPage& page, CDrawObj* region);
    void PrintRecords(CDC* dc, const PrintPage& page, const std::vector<CPoint>& records,
                      const std::vector<COLORREF>& colours, const std::vector<int>& weights);
    void PrintPieceOnPage(CDC* dc, const PrintPage& page, CDrawPiece* piece);
    void PrintGrainLabel(CDC* dc, const PrintPage& page, CDrawPiece* piece);
    void PrintPageMap(CDC* dc, int across, int down);
    // Every piece's notch marks rebuilt against the seam lines (with seam, else on the element).
    void RebuildPrintNotches(bool onSeam);
    // The parts of a piece's label that the print options choose.
    PieceDisplayOptions PrintLabelOptions() const;
};
