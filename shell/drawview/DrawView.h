// CDrawView: the scrolling drawing view on which every drawing window is built (the pattern
// view and the piece layout view derive from it). It owns the relation between model
// coordinates and the window, and paints entities.
//
// Coordinate spaces:
//   model    millimetres, float pairs, y up;
//   view     logical units of the whole world at the current scale, y up:
//            v = (p + Origin) × Scale;
//   logical  logical units of the device context (MM_LOMETRIC: a tenth of a millimetre of the
//            device), integers kept within ±32767, y up: L = v − LargeExtentOffset;
//   client   window pixels, y down: the logical-to-device conversion of the mapping mode, moved
//            by the scroll position (and by the centring of a world smaller than the window).
//
// The window system accepts only 16-bit logical coordinates, so the scroll range of an axis is
// at most 32767 logical units; a world larger than that at the current scale is reached by
// moving LargeExtentOffset, which is subtracted from every logical coordinate. The drawing
// primitives convert model points with the offset and clip what they draw to ClipRect, the
// 16-bit window.
//
// The view paints into a backing image: a repaint erases it with the background colour and
// runs OnDraw on it; GetDC gives a device context on the same image, so that rubber bands drawn
// with not-XOR raster operations can be drawn and taken away again.
#pragma once

#include "DC.h"
#include "PlotWriter.h"
#include "base/FloatPoint.h"
#include "base/PlotBuffer.h"
#include "PixelsMove.h"
#include "drawview/ClipRect.h"
#include "drawview/DeviceMap.h"
#include "drawview/ZoomTracker.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QImage>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class CDrawArc;
class CDrawBlock;
class CDrawObj;
class CDrawCutPiece;
class CDrawGrainLine;
class CDrawCurve;
class CDrawPiece;
class CDrawPoint;
class CDrawText;
class CMyPreviewView;
class CPainterDC;
class CPatternData;
class CPointsAhead;
class CPrintInfo;
struct CRegionRaster;
struct CPrintJobData;
class CWindowDC;
struct CScreenPicture;

// One entry of the zoom history: the scale and the centre of the client area in view units at
// that scale.
struct ZoomHistoryEntry {
    float scale = 1.0f;
    float cx = 0.0f;
    float cy = 0.0f;
};

// A rectangle of float coordinates (model millimetres, view units or logical units).
struct FloatRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// The logical client centre and the total extent when it was taken.
struct ScrollAnchorRecord {
    int x = 0;
    int y = 0;
    int cx = 1;
    int cy = 1;
};

class CDrawView : public QAbstractScrollArea {
public:
    // Mouse modes: what a left-button press does.
    enum { MouseNone = 0, MousePan = 1, MouseZoomWindow = 2, MouseBoxSelect = 3 };
    // Paint modes of DrawObject.
    enum { PaintNormal = 0, PaintMatchMarks = 1, PaintPointCrosses = 2, PaintWithCurrentPen = 3 };
    // Indexes of DisplayFlags read by the painter: seam allowances of pieces, marks of pieces,
    // dart caps on the seam (and marks of roles 9, 11 and 12), grain-line texts.
    enum { FlagSeamAllowance = 0, FlagMarks = 2, FlagDartCaps = 3, FlagGrainText = 4 };
    static constexpr int kDisplayFlagCount = 10;
    static constexpr int kZoomHistoryLimit = 10;

    explicit CDrawView(QWidget* parent = nullptr);
    ~CDrawView() override;

    // ---- The document ----

    // The entity store that OnDraw paints and ZoomAll fits (null: none). Not owned.
    void SetDocumentData(CPatternData* data);
    CPatternData* GetDocumentData() const { return m_pData; }

    // ---- Framework operations ----

    // Sets the world to its current size (sizing the scroll ranges in MM_LOMETRIC) and, in the
    // pattern program, reads the plotter correction factors from the profile (the later build of
    // the other programs reads no setting).
    virtual void OnInitialUpdate();
    // Sets the device context's mapping mode and its viewport origin to the scroll position.
    virtual void OnPrepareDC(CDC* dc);
    // Paints the document's entities (none without a document) with the hollow brush selected:
    // the mark regions first, then the other entities whose bounds meet the client area, then
    // the running tool's pick stack, each with DrawObject in mode 0.
    virtual void OnDraw(CDC* dc);
    // After a box-selection drag: the band in model millimetres truncated to integers, top
    // greater than bottom; left greater than right when the drag went from the lower right to
    // the upper left. The base does nothing.
    virtual void OnBoxSelect(CRect r);
    // A left-button press in mode 2 or 3 that made no usable band, at the pointer's client
    // position. The base does nothing.
    virtual void OnPointClick(CPoint pt);

    // ---- Message handlers ----

    // By MouseMode: 0 nothing, 1 pan while the button is held, 2 zoom to the dragged band, 3 box
    // selection. The drag itself follows the mouse events until the button is released.
    virtual void OnLButtonDown(unsigned flags, CPoint point);
    // Resizes the scroll bars; then, with a mapping mode set, for a restored or maximised
    // visible window, keeps the model point at the centre of the window at its centre.
    virtual void OnSize(unsigned type, int cx, int cy);
    // A scroll bar request (ScrollBarCode): the large-extent stepping at the ends of a capped
    // range, then the scroll itself; pos is the thumb position in device pixels for
    // SB_THUMBTRACK and SB_THUMBPOSITION.
    virtual void OnHScroll(unsigned code, int pos);
    virtual void OnVScroll(unsigned code, int pos);
    // Fills the client rectangle with the background colour; true.
    virtual bool OnEraseBkgnd(CDC* dc);
    // The other mouse and key messages of the window, in client pixels with the key flags of
    // the message (MK_…). A left-button release that ends a band or pan drag of OnLButtonDown
    // is taken by that drag and does not come here. The base does nothing.
    virtual void OnLButtonUp(unsigned flags, CPoint point);
    virtual void OnMouseMove(unsigned flags, CPoint point);
    virtual void OnRButtonUp(unsigned flags, CPoint point);
    virtual void OnLButtonDblClk(unsigned flags, CPoint point);
    // The wheel turned by delta (120 a notch, positive away from the user) with the pointer at
    // point (client pixels): the base scrolls three lines a notch up or down, as the scroll bar's
    // arrows do, and answers whether the picture moved.
    virtual bool OnMouseWheel(unsigned flags, short delta, CPoint point);
    // A key released (its virtual key code, the repeat count and the key flags).
    virtual void OnKeyUp(unsigned key, unsigned repeat, unsigned flags);
    // A window timer set with SetTimer went off.
    virtual void OnTimer(unsigned id);
    // The window got or lost the keyboard focus (after the default handling). The base does
    // nothing.
    virtual void OnSetFocus();
    virtual void OnKillFocus();
    // The document's entities changed (CDocument::UpdateAllViews): the base repaints the view.
    // A derived view also forgets what it keeps of the entities.
    virtual void OnUpdate();

    // ---- Printing and print preview (DrawViewPrint.cpp) ----
    // A job runs OnPreparePrinting, OnBeginPrinting, then for each page OnPrepareDC and OnPrint,
    // then OnEndPrinting; the print preview runs the same for the pages it shows.

    // The framework's preparation: for a print job the print dialog (false when cancelled);
    // nothing for a preview.
    virtual bool OnPreparePrinting(CPrintInfo* info);
    virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
    // The mapping of OnPrepareDC; on a printer no scroll position (the page's top left corner is
    // logical (0, 0)).
    virtual void OnPrepareDC(CDC* dc, CPrintInfo* info);
    // The base paints the page with OnDraw.
    virtual void OnPrint(CDC* dc, CPrintInfo* info);
    virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);
    // The print dialog of a print job: the pages chosen go into info.
    bool DoPreparePrinting(CPrintInfo* info);
    // The framework's print command: the print dialog, then the page loop on the application's
    // printer (or the PDF file the dialog chose). A printer that fails is reported. A job without
    // pages prints nothing: the document is begun only once there is a page to print.
    void OnFilePrint();
    // The same for the pages a preview showed: the job begins with the preview's job data in its
    // CPrintInfo, so that the view prints them with the settings of that job, not as the view's
    // options stand after the preview's job ended.
    void OnFilePrint(std::unique_ptr<CPrintJobData> shown);
    // A job printed into a file tells the user where the file went (text names it). Each program
    // shows it where its prompts go, so that the next prompt replaces it; here, for a view of no
    // program, on the status bar of the view's window for a few seconds.
    virtual void ShowPrintedFile(const std::string& text);
    // Opens the print preview of this view (CMyPreviewView); when it cannot be made, message
    // 61705. A preview already open is closed first. Only the pattern and grading programs
    // have a print preview: in the other programs nothing happens.
    void OnFilePrintPreview();
    // The open print preview of this view, null when none.
    CMyPreviewView* GetPrintPreview() const { return m_preview.view; }
    // Closes the open print preview (its job ends).
    void ClosePrintPreview();

    // ---- Window timers ----

    // Starts (or restarts) the window timer id every ms milliseconds; it calls OnTimer until it
    // is killed. Answers id.
    unsigned SetTimer(unsigned id, int ms);
    // Stops the timer id; false when it was not running.
    bool KillTimer(unsigned id);
    bool IsTimerSet(unsigned id) const;

    // ---- Coordinate transforms ----
    // Arrays of n points. The transforms from client coordinates leave their input holding
    // logical coordinates (scroll position added and converted); "in place" transforms write
    // their result into their input.

    // Client → model: + scroll, device to logical, + large-extent offset, ÷ Scale − Origin.
    void ClientToModel(CPoint* pts, int n, FloatPoint* out) const;
    void ClientRectToModel(CRect* rect, FloatRect* out) const;
    // Client → view units (logical + large-extent offset).
    void ClientToLogical(CPoint* pts, int n, FloatPoint* out) const;
    void ClientRectToLogical(CRect* rect, FloatRect* out) const;
    // Model → view units, in place: (p + Origin) × Scale.
    void ModelToView(FloatPoint* pts, int n) const;
    void ModelRectToView(FloatRect* rect) const;
    // View units → model, in place: v ÷ Scale − Origin.
    void ViewRectToModel(FloatRect* rect) const;
    // Model → logical integers (truncated); the input is left in view units.
    void ModelToLogical(FloatPoint* pts, int n, CPoint* out) const;
    // Model → logical floats, in place.
    void ModelToLogicalF(FloatPoint* pts, int n) const;
    void ModelRectToLogical(FloatRect* rect, CRect* out) const;
    void ModelRectToLogicalF(FloatRect* rect) const;
    // Logical floats → model, in place: (L + offset) ÷ Scale − Origin.
    void LogicalToModelF(FloatPoint* pts, int n) const;
    // The same for a rectangle, in place: the inverse of ModelRectToLogicalF.
    void LogicalRectToModel(FloatRect* rect) const;
    // Model → client pixels; the input is left in view units.
    void ModelToClient(FloatPoint* pts, int n, CPoint* out) const;
    void ModelRectToClient(FloatRect* rect, CRect* out) const;
    // The client area in view units, and its centre (each half truncated toward zero).
    CRect GetLogicalClientRect() const;
    CPoint GetLogicalClientCentre() const;

    // ---- Zoom ----

    // Sets the world size in model millimetres, sizes the scroll ranges for it at the current
    // scale and puts model (0, 0) at the world's centre.
    void SetWorldSize(int cx, int cy);
    // Clamps the scale to [MinScale, MaxScale] (with the exclamation sound when it had to),
    // records the old scale and centre in the history when the scale changes, resizes keeping
    // the centre of the window, and shows the tool's cursor again. The later build (the programs
    // other than the pattern program) leaves the cursor as it is; the grading program's view
    // keeps no history (ApplyZoom alone).
    void SetZoom(float scale);
    // The same clamping and resizing, without a history entry or cursor reset.
    void ApplyZoom(float scale);
    // Records the current scale and client centre at the head of the history (at most 10);
    // nothing in the grading program, whose view keeps no history.
    void PushZoomHistory();

    // The zoom commands of the views: twice / half the scale; zoom to the next band dragged
    // (mouse mode 2 with the magnifier cursor); back to the previous history entry (nothing
    // when the history is empty); scale 1.0 centred on model (0, 0); fit every entity of the
    // document with a margin of 5 mm, inside a band of a few free pixels along the window's edges.
    void ZoomIn();
    void ZoomOut();
    void ZoomWindow();
    void ZoomPrevious();
    void ZoomRestore();
    void ZoomAll();
    // Pixels left free along each edge of the window by ZoomAll.
    static constexpr int kFitMarginPixels = 8;

    // ---- Scrolling ----

    // The only way the view sets its scroll ranges: totals above 32767 are capped and the axis
    // goes into large-extent mode; the centre of the window keeps its place in the world. A
    // page or line size of zero takes the default (a tenth of the range, a tenth of a page).
    void SetScrollSizesEx(int mapMode, int cx, int cy, CSize page = {}, CSize line = {});
    // Centres the client area on the point (view units), moving the scroll position and, on a
    // capped axis, the large-extent offset.
    void ScrollToLogical(int x, int y);
    // Centres on the client centre minus (dx, dy) device pixels.
    void PanByPixels(int dx, int dy);
    void UpdateScrollAnchor();
    void RestoreScrollAnchor();
    // Scroll position in device pixels, the mapping mode (0 before the first sizing) and the
    // scroll range in logical units (capped).
    CPoint GetDeviceScrollPosition() const;
    int GetMapMode() const { return m_nMapMode; }
    CSize GetTotalSize() const { return m_totalLog; }

    // ---- Cursor and mouse mode ----

    // Shows the cursor of a tool index (0 to 17); a non-zero alternate picks the alternate
    // cursor where the index has one. The index is remembered as the tool cursor unless it is
    // 14 or 15 (temporary cursors).
    void SetToolCursor(int index, int alternate);
    // Mouse mode 3 when on, else 0; answers the new mode.
    int EnableBoxSelect(bool on);
    // Shows the window system's cross cursor; the tool cursor index stays as it was.
    void SetCrossCursor();
    // The cursor the view now shows.
    const QCursor& GetShownCursor() const { return m_cursor; }

    // ---- Plotter correction ----

    // Reads "PlotterErrorX" and "PlotterErrorY" under the program's settings key: a missing key
    // leaves both factors as they are, a missing or empty value gives 1.0, any other text is read
    // as a decimal number (one that is not a finite positive number gives 1.0).
    void ReadPlotterErrors();

    // ---- Plotter output (DrawViewPlot.cpp) ----

    // Opens the buffer for a job and the port of that name into PlotPortHandle (OpenPlotterPort of
    // PlotWriter.h): false for a name other than "COM1", "COM2", "LPT1", "LPT2" (nothing touched)
    // and when the device cannot be opened. While the view's writer still sends a job the port is
    // not opened: the user is told (kPlotterBusy) and the answer is false.
    bool OpenPlotterPort(const std::string& portName, CPlotBuffer* buffer);
    // The start of a plot command: OpenPlotterPort with the view's buffer; when the port cannot be
    // opened the user is told "绘图仪连接失败" with the port's device and the reason
    // (PlotterConnectFailure).
    bool BeginPlotJob(const std::string& portName);
    // Hands the job built in PlotBuffer to the view's writer with the port PlotPortHandle (page by
    // page after PlotPageEnds, or whole); false when no port is open or a job still runs.
    bool StartPlotWriter(bool pageByPage);
    // Closes the port of a job that is abandoned before its writer starts.
    void ClosePlotterPort();
    // Page units into plotter units: times PlotterFactor (an integer point truncated).
    void ScalePlotPointF(FloatPoint* p) const;
    void ScalePlotPoint(CPoint* p) const;
    void ScalePlotValue(float* v) const;

    // ---- Window device context ----

    // A device context on the view's image, prepared with OnPrepareDC; what is drawn on it shows
    // when it is released. Contexts taken while another is open (or while the view paints) share
    // it, each with its own saved state. Every GetDC needs its ReleaseDC.
    CDC* GetDC();
    void ReleaseDC(CDC* dc);
    // Repaints the whole view soon (erasing with the background colour).
    void Invalidate(bool erase = true);
    // The client rectangle that the last ReleaseDC showed again: the pixels its drawing touched.
    QRect LastShownRect() const { return m_lastShown; }
    // Sets the resolution that the view's device contexts map logical units with (the screen's
    // by default); the backing image is made again at the next paint.
    void SetScreenResolution(int dpiX, int dpiY);

    // ---- The pieces' points found ahead of a repaint ----

    // A repaint on the view's own image after a zoom finds every curve's and arc's pixels of the
    // pattern pieces again: a thread of the view's own finds them on another processor ahead of
    // the paint (CPointsAhead, PointsAhead.h) when the process may run on more than one and there
    // are enough of them (AsTheyCome). Off: never. The other ways share the pieces out the same
    // at every run, whatever the processors, for comparing pictures: the thread goes through
    // every piece, or every other piece, before the paint begins, or only after the paint took
    // them all. The pictures are the same every way.
    enum class PointsAhead { AsTheyCome, Off, AllFirst, EveryOtherFirst, AfterThePaint };
    void SetPointsAhead(PointsAhead way) { m_pointsAheadWay = way; }
    // How many polylines the thread found ahead of the last repaint (none when it did not run).
    size_t PointsFoundAhead() const { return m_nPointsFoundAhead; }

    // ---- Entity painter ----

    // Paints one entity (nothing for null, hidden or not-drawn ones). Modes: 0 the entity's own
    // pen, coloured by the device context's raster operation (see the colour rule in the
    // source); 1 and 2 the same (with the cut-piece extras); 3 the pen already in the device
    // context. A null device context paints on the view with the view's not-XOR pen. The device
    // context is left with the pen, brush and raster operation it had, except that the signals
    // R2_MASKNOTPEN and R2_MERGEPEN become R2_COPYPEN.
    void DrawObject(CDrawObj* obj, CDC* dc, int mode);
    // The dot of a point entity at a logical point, in the style's shape and size × factor.
    void DrawPointMark(CDC* dc, FloatPoint logical, const CDrawPoint* style, COLORREF colour, float factor);
    // A 10 mm line across a model point at the angle (radians), with the current pen.
    void DrawTickMark(CDC* dc, FloatPoint model, float angle);
    // The grading and marker programs' mark of a point: a diagonal cross 3.3 mm to each side.
    void DrawCrossMark(CDC* dc, FloatPoint model);
    // The mark of a block's base point: a red rounded square filled blue with a cross.
    void DrawPointHighlight(CDC* dc, CDrawBlock* block);
    // The mark of a piece's reference point: a square with a T in it, red when mode is 1 (the
    // piece selected), hollow in mode 3, else filled with the background colour. A null device
    // context draws on the view with its not-XOR pen.
    void DrawVertexMarks(CDC* dc, CDrawPiece* piece, int mode);
    // The parts next to an element of a piece (a dart's cap and the chain of its legs) given the
    // element's selected state and painted, so that they light up and go out with it.
    void DrawAdjacentElements(CDC* dc, CDrawPiece* piece, CDrawObj* element);

    // ---- Clipped drawing (current pen and brush of the device context) ----

    // A model segment converted to logical units and clipped to ClipRect; false when nothing
    // was drawn.
    bool DrawModelLine(CDC* dc, FloatPoint p0, FloatPoint p1);
    // A model rectangle's outline, its logical values clamped into ±32767.
    void DrawModelRect(CDC* dc, FloatRect rect);
    // The arc of the circle in the model rectangle, counter-clockwise from start to end; drawn
    // point by point (DrawByPoints) when the rectangle exceeds the 16-bit range and obj is given.
    void DrawModelArc(CDC* dc, FloatRect rect, FloatPoint start, FloatPoint end, CDrawObj* obj);
    // A model circle; point by point when the window system refuses the ellipse.
    void DrawModelCircle(CDC* dc, FloatPoint centre, float radius, CDrawObj* obj);
    // One cubic Bezier segment of obj (nothing without obj); the whole obj point by point when
    // the window system refuses the curve.
    void DrawModelBezier(CDC* dc, const FloatPoint* pts, CDrawObj* obj);
    void DrawModelPolyline(CDC* dc, const FloatPoint* pts, int n);
    // A line-like entity sampled every 0.2 % of its length, drawn as clipped segments.
    void DrawByPoints(CDC* dc, CDrawObj* obj);
    // A straight line, curve or arc cut at the edges of the 16-bit window, the pieces inside
    // drawn with DrawClippedPart.
    void DrawClippedObject(CDC* dc, CDrawObj* obj);
    // One straight line, curve or arc that lies inside the 16-bit window.
    void DrawClippedPart(CDrawObj* obj, CDC* dc);
    // The hatched fill of a mark region (nothing for any other entity): its outline in logical
    // units through FillClippedOutline, with the region's hatch style, in red when it is
    // selected, else in its hatch colour. On a device context that sets pixels itself the
    // region keeps the pixels it covers (CRegionRaster) with its points, the view's scale and
    // origins and the context's mapping but its viewport origin: painted again with all of
    // them the same (a scroll, a change of colour or hatch), its pixels are set again, moved
    // with the viewport origin, without its outline being found.
    void DrawFilledRegion(CDC* dc, const CDrawObj* obj);
    // The hatched fill of a closed logical outline: the outline clipped to the 16-bit window
    // (ClipOutlineToWindow), painted as an alternate-fill region with a hatch brush of the style
    // and colour, the gaps between the hatch lines in the view's background colour on the screen
    // and in the device context's background colour on a printer.
    // The outline itself is not drawn. kept: the pixels of the region found into it where the
    // painter can (CPainterDC::PaintPolygonRegion).
    void FillClippedOutline(CDC* dc, const std::vector<CPoint>& outline, int hatch, COLORREF colour,
                            CRegionRaster* kept = nullptr);
    // The polygon that FillClippedOutline paints: the outline with its runs beyond the window
    // replaced by the window's border, corners included where the region covers them. Empty
    // when no edge of the outline reaches into the window, even if the outline encloses it.
    std::vector<CPoint> ClipOutlineToWindow(const std::vector<CPoint>& outline) const;

    // ---- Members read by the painter and the derived views ----

    int ToolCursor = 0;
    int SavedToolCursor = 0;
    COLORREF BackgroundColor = 0;
    COLORREF PenColor = RGB(0, 255, 0);
    CPen ViewPen;
    CBrush HollowBrush = CBrush::MakeHollow();
    int MouseMode = MouseNone;
    CSize WorldSize{1000, 2960};
    CPoint Origin{0, -2960};
    float Scale = 1.0f;
    float MinScale = 0.1f;
    float MaxScale = 50.0f;
    std::deque<ZoomHistoryEntry> ZoomHistory; // newest first
    uint8_t ScrollHistoryPushed = 0;
    CSize TotalExtent;
    bool LargeExtentH = false;
    bool LargeExtentV = false;
    int PixelLogicalSize = 0;
    CPoint LargeExtentOffset;
    ScrollAnchorRecord ScrollAnchor;
    bool DisplayFlags[kDisplayFlagCount];
    CPlotBuffer PlotBuffer;
    // The plotter job's port while it is built, the scratch command text, the port's name, the
    // pen, segmented output and its segment length (mm), the plotter factor and the drawing's
    // extent.
    HANDLE PlotPortHandle = nullptr;
    // The system's error number of the last port that could not be opened (0 when it opened).
    int PlotPortError = 0;
    std::string PlotCommand;
    std::string PlotPortName;
    int PlotPen = 1;
    int SegmentedPlot = 0;
    int SegmentLength = 300;
    float PlotterFactor = 1.0f;
    CSize DrawingExtent;
    // Sends the jobs; stopped (between two writes) when the view goes.
    CPlotWriter PlotWriter;
    float PlotterErrorX = 1.0f;
    float PlotterErrorY = 1.0f;
    // The print scale factor; the print commands change it.
    float PrintScale = 1.0f;
    // Which parts of a piece's grain-line label are printed and plotted: style number, piece
    // name, material, size name, pieces per set (the print preset dialog sets them).
    bool ShowStyleNo = true;
    bool ShowPieceName = true;
    bool ShowMaterial = true;
    bool ShowSizeName = true;
    bool ShowPiecesPerSet = true;
    CClipRect ClipRect = CClipRect::Window16();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

    // The device pixel that logical (0, 0) lands on in the client area: minus the scroll
    // position, or the centring offset on an axis whose world is smaller than the window.
    CPoint GetViewportOrigin() const;
    // The cut-piece case of the painter; the marker program's view paints its pieces its own way.
    virtual void PaintCutPiece(CDrawCutPiece* piece, CDC* dc, int mode);

private:
    // The scroll view's part.
    void SetScrollSizes(int mapMode, CSize total, CSize page, CSize line);
    void UpdateBars();
    void ScrollToPosition(CPoint logical);
    void ScrollToDevicePosition(CPoint device);
    void OnScrollBarAction(bool horizontal, int action);
    void LargeExtentStep(bool horizontal, unsigned code);
    // Device to logical and back on the screen in the view's mapping mode (no origins).
    void ScreenDPtoLP(CPoint* pts, int n) const;
    void ScreenDPtoLP(CSize* size) const;
    void ScreenLPtoDP(CPoint* pts, int n) const;

    // Band tracking of the left-button modes.
    void FinishTracking(bool cancelled, CPoint point);
    // The part of the client area that the fit fills: all of it less kFitMarginPixels on each
    // side (none on an axis too small for it).
    CRect FitClientRect() const;
    // Zooms so that the band (client pixels, normalised) fills the window, centred on it.
    void ZoomToBand(CRect band);
    void DrawTrackerBand();

    // Painting.
    // Whether the repaint on dc wants the thread that finds the pieces' points ahead of it (it
    // notes the repaint's screen key), and the thread handed the pieces of the repaint (in the
    // order it paints them, with the count of their members) when they are worth it (the model
    // area the repaint shows given); null when they are not.
    bool PointsAheadWanted(CDC* dc);
    CPointsAhead* PointsAheadOf(CDC* dc, std::vector<CDrawPiece*> pieces, size_t members, float minX, float maxX,
                                float minY, float maxY);
    std::unique_ptr<CPointsAhead> m_pointsAhead;
    PointsAhead m_pointsAheadWay = PointsAhead::AsTheyCome;
    // The screen key of the last repaint on a context that takes pixels (a zoom changes it, a
    // scroll does not), and how deep OnDraw runs within itself.
    uint32_t m_lastRepaintKey[2] = {0, 0};
    int m_nDrawDepth = 0;
    size_t m_nPointsFoundAhead = 0;
    void EnsureBacking();
    void RenderBacking();
    // The pen colour of the colour rule for obj on dc (may turn a signal into R2_COPYPEN).
    COLORREF ChoosePenColour(const CDrawObj* obj, CDC* dc) const;
    // The colour ChoosePenColour chooses under the raster operation rop with current the pen
    // selected, without setting the raster operation it changes.
    COLORREF PenColourUnder(const CDrawObj* obj, int rop, const CPen* current) const;
    void PaintByType(CDrawObj* obj, CDC* dc, int mode, COLORREF penColour);
    // Whether a pattern piece's bounds miss the model area, found from cheap boxes of its
    // elements; false when that does not tell (then its bounds do).
    bool PieceMissesArea(const CDrawObj* obj, float minX, float maxX, float minY, float maxY);
    void DrawArrowLine(CDC* dc, const CDrawObj* obj, bool arrowAtStart);
    // A text's lines in its font scaled to the view (DrawViewText.cpp).
    void PaintText(CDrawText* text, CDC* dc);
    // A pattern piece part by part, and a cut piece in its colour (DrawViewPiece.cpp).
    void PaintPiece(CDrawPiece* piece, CDC* dc);
    // The piece's members in the order given (inner entities, outline, seam outline, marks), on
    // a device context that sets pixels itself from the pixels the piece keeps when nothing they
    // were found from differs (see CScreenPicture); else member by member, kept again when every
    // member is a straight line, curve or arc set into the image as pixels.
    void PaintMembers(CDrawPiece* piece, CDC* dc, const std::vector<CDrawObj*>& members);
    // A member painted as DrawObject paints it in PaintNormal, without the type dispatch it needs
    // for other entities (and, while the members lie inside the window and the clip box, without
    // the box tests): a straight line, curve or arc of those very classes; false, nothing done,
    // for any other, which DrawObject paints.
    // The pen a piece's members are painted with, left selected from one member to the next
    // while they share it; the pen before them (outer) is selected again before anything else
    // is painted (EndMemberPen).
    struct MemberPen {
        CPen pen;
        CPen* outer = nullptr;
        bool selected = false;
        // What the selected pen was chosen from: the member's style, weight, colour and
        // selection, and the raster operation.
        int style = 0, weight = 0, rop = 0;
        COLORREF colour = 0;
        uint32_t selectedState = 0;
    };
    bool PaintInsideMember(CDrawObj* obj, CDC* dc, MemberPen& run);
    static void EndMemberPen(CDC* dc, MemberPen& run);
    // What the members' pixels depend on: KeyKept when it is kept word for word; KeyNew, written
    // out in key, when it differs; KeyNone when a member is of another kind. sameMembers: whether
    // the members' part of it (all but the view's and the device context's) is the one kept; kept
    // is then taken over into key when the rest differs.
    enum { KeyNone = 0, KeyKept = 1, KeyNew = 2 };
    int PictureKey(const CDC* dc, const std::vector<CDrawObj*>& members, std::vector<uint32_t>& kept,
                   std::vector<uint32_t>& key, bool& sameMembers) const;
    template <typename Key> bool AddMembersKey(Key& key, const std::vector<CDrawObj*>& members) const;
    template <typename Key> void AddViewKey(Key& key, const CDC* dc, size_t count) const;
    // Whether every member within the model box (left, bottom, right, top) lies wholly inside the
    // 16-bit window and, on the context OnDraw paints, reaches into its clip box.
    bool ModelBoxInside(const CDC* dc, const float box[4]);
    // Moves the kept pixels of a piece to the viewport origin at and the clip box (logical units:
    // left, top, right, bottom) of a repaint after a scroll; false, nothing changed, when the
    // picture is not movable or would reach off the image.
    static bool MovePicture(CScreenPicture& kept, CPoint at, const int clip[4]);
    std::vector<CDrawObj*> m_pieceMembers;
    std::vector<uint32_t> m_pictureKey;
    // A grain line's label, its two lines along the shaft, in the pen's colour.
    void PaintGrainLabel(CDrawGrainLine* grain, CDC* dc, COLORREF colour);
    void DrawShownPoints(const CDrawObj* obj, CDC* dc);
    void DrawLogicalSegment(CDC* dc, CPoint a, CPoint b);
    // DrawClippedPart for an entity already known as a curve or an arc (obj itself; null when
    // not known), with a curve's segments as Bézier control points (8 floats each) when they
    // were found already for its hull box; plain: obj is known as a straight line or an arc of
    // that very class (its points are its own).
    void DrawClippedPart(CDrawObj* obj, CDC* dc, const CDrawCurve* curve, const CDrawArc* arc,
                         const std::vector<float>* beziers, bool plain = false);

    // The 16-bit window in model units for the transform it was found for (Scale, Origin and
    // LargeExtentOffset, which anyone may change): found again when the transform differs.
    struct ModelWindow {
        float scale = 0.0f;
        CPoint origin;
        CPoint offset;
        bool found = false;
        // Top left, top right, bottom left, bottom right.
        FloatPoint corner[4];
        // The window as a model box widened by 1.
        float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    };
    const ModelWindow& CurrentModelWindow();
    ModelWindow m_modelWindow;

    // The device pixels of a curve or arc on a device context that sets pixels itself: its
    // polyline as the curve calls would draw it, kept in the entity and found again when its
    // model geometry, the view's scale and origins or the context's mapping differ; a polyline
    // on a single pixel is that pixel. False, nothing drawn, when the context cannot take
    // pixels or a point lies beyond the range of the curve calls (the caller then draws through
    // them). The curve comes with its Bézier control points when they are known (8 floats a
    // segment); the arc with its circle's model square and its ends in the direction it runs.
    bool DrawCurvePixels(CDC* dc, const CDrawCurve* curve, const std::vector<float>* beziers);
    bool DrawArcPixels(CDC* dc, const CDrawArc* arc, const FloatRect& square, FloatPoint start, FloatPoint end);
    // What the pixels depend on besides the entity: the mapping of dc but its viewport origin
    // (the pixels move with that), and the view's transform, as kScreenWords words; given as a
    // number that stands for them (two words).
    static constexpr size_t kScreenWords = 10;
    static constexpr size_t kScreenKeySize = 2;
    void ScreenKey(const CDC* dc, uint32_t key[kScreenKeySize]) const;
    // While a piece's members are painted: the context they are painted on and its screen key,
    // found once for all of them (null when none).
    const CDC* m_pKeyedDC = nullptr;
    // With it, the mapping of its points from model units to the device, also found once.
    const CDeviceMap* m_pKeyedMap = nullptr;
    // The mapping for dc: the members' own while they are painted on it, else found into local.
    const CDeviceMap& MemberDeviceMap(const CDC& dc, std::optional<CDeviceMap>& local) const
    {
        if (m_pKeyedMap && &dc == m_pKeyedDC)
            return *m_pKeyedMap;
        return local.emplace(Scale, Origin, LargeExtentOffset, dc, &m_deviceTables);
    }
    // The device pixels of the logical units a repaint meets (see CDeviceMap), found at the
    // start of OnDraw for its context.
    CDeviceTables m_deviceTables;
    uint32_t m_keyedScreen[kScreenKeySize] = {0, 0};
    void MemberScreenKey(const CDC* dc, uint32_t key[kScreenKeySize]) const
    {
        if (dc && dc == m_pKeyedDC) {
            key[0] = m_keyedScreen[0];
            key[1] = m_keyedScreen[1];
        } else {
            ScreenKey(dc, key);
        }
    }
    std::vector<float> m_screenBeziers;
    // The points DrawByPoints samples an arc at (of that very class), kept with the words of
    // the arc's geometry they were found from: an arc that the 16-bit window cannot take at a
    // scale takes the same points at every scale. Found again when the words differ (whatever
    // arc the entity now is); forgotten all at once when many are kept.
    struct KeptArcPoints {
        std::vector<uint32_t> from;
        std::vector<FloatPoint> points;
    };
    std::unordered_map<const CDrawObj*, KeptArcPoints> m_arcPoints;
    // A curve's device control points while its pixels are found.
    std::vector<CPoint> m_screenScratch;
    // While OnDraw paints: the device context it paints and its clip box in logical units;
    // an entity whose box lies beyond it by more than its pen is not drawn.
    const CDC* m_pClipDC = nullptr;
    // That context as a painter device context (null when it is none), and dc as one.
    CPainterDC* m_pClipPainter = nullptr;
    CPainterDC* PixelPainter(CDC* dc) const;
    CRect m_clipBox;
    // Set when an entity is left out for lying beyond that clip box.
    bool m_bClipSkipped = false;
    // While a piece's members are painted: set when all of them lie inside the window and reach
    // into the clip box (each is then drawn without looking at its box); else, when not null, the
    // box that each member's cheap box is added to, known while every member has one.
    bool m_bMembersInside = false;
    float* m_pMembersBox = nullptr;
    bool m_bMembersBoxKnown = false;
    // Logical units of a few device pixels, the margin of the clip box test.
    int m_nClipMargin = 0;
    std::vector<float> m_bezierScratch;
    // A box holding a straight line, curve or arc whole, found without solving for its extremes
    // (see HullBox); false when there is none that cheap.
    bool HullBounds(const CDrawObj* obj, float& x0, float& y0, float& x1, float& y1);
    // GB text shown on the view as the UTF-8 that the device contexts write, converted once for
    // each text (labels are written again at every paint).
    const std::string& ShownText(const std::string& gb);
    std::unordered_map<std::string, std::string> m_shownTexts;

    CPatternData* m_pData = nullptr;
    QCursor m_cursor;

    int m_nMapMode = 0;
    CSize m_totalLog;
    CSize m_totalDev;
    CSize m_pageDev;
    CSize m_lineDev;
    bool m_bCenter = true;
    bool m_bSettingScroll = false; // the view itself moves the scroll bars
    bool m_bSizing = false;        // SetScrollSizesEx is running
    CDC m_screenDC;

    CZoomTracker m_panTracker{this};
    CRectTracker m_bandTracker;
    int m_nTrackMode = 0;
    bool m_bBandShown = false;

    QImage m_backing;
    bool m_bDirty = true;
    CPainterDC* m_pRenderDC = nullptr;
    std::unique_ptr<CWindowDC> m_windowDC;
    QRect m_lastShown;
    // Window timers by id: the Qt timer that runs each.
    std::unordered_map<unsigned, int> m_timers;
    std::vector<std::pair<CDC*, int>> m_dcSaves;
    // The open print preview: it goes with the view.
    struct PreviewSlot {
        CMyPreviewView* view = nullptr;
        PreviewSlot() = default;
        PreviewSlot(const PreviewSlot&) = delete;
        PreviewSlot& operator=(const PreviewSlot&) = delete;
        ~PreviewSlot();
    };
    PreviewSlot m_preview;
    friend class CMyPreviewView;
};
