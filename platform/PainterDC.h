// A CDC that draws with QPainter on any paint device (a widget's backing image, a QImage, a
// printer). Logical coordinates are converted to device pixels by the mapping mode, with the
// device's physical resolution for MM_LOMETRIC; pen widths above one are logical units too.
// Raster operations such as not-XOR need a raster device: use a QImage.
//
// Line segments with a solid one-pixel pen on a 32-bit image (no transform, no clipping) are set
// into the image directly, with the raster operation applied to each pixel, and, as the window
// system draws them, without their last pixel, so that the joints of a not-XOR polyline are not
// taken away again. Arcs and Bézier curves with such a pen are set the same way, as chords at
// most a quarter pixel from them. The painter's own line and curve drawing is several times
// slower. Other segments are
// handed to the painter in runs of one pen and raster operation; they reach the device before
// anything else is drawn or changed, and at the latest when GetPainter is called or the device
// context goes.
#pragma once

#include "DC.h"
#include "PixelsMove.h"
#include "RegionRaster.h"

#include <QLine>
#include <QPointF>

#include <climits>
#include <cstdint>

#include <memory>
#include <string>
#include <vector>

class QFont;
class QPainterPath;
class QString;
class QTextLayout;
class QPainter;
class QPaintDevice;
class QImage;

class CPainterDC : public CDC {
public:
    // Draws on device through a painter of its own, begun here and ended in the destructor.
    explicit CPainterDC(QPaintDevice* device);
    // Draws through a painter that the caller has begun and keeps.
    explicit CPainterDC(QPainter* painter);
    ~CPainterDC() override;

    // The painter, with every line drawn so far handed to it.
    QPainter* GetPainter() const
    {
        FlushLines();
        Unrecorded();
        m_nDirectLines = -1; // the caller may change the painter's transform or clipping
        m_bBatchReady = false;
        return m_pPainter;
    }

    int SetROP2(int rop) override;
    bool RestoreDC(int saved) override;

    // Text with the selected LOGFONT made into a QFont (its height in logical units), fills,
    // bitmaps and clipping (PainterDCText.cpp).
    bool GetTextMetrics(TEXTMETRIC* tm) const override;
    // Heights and extents count logical units: in MM_LOMETRIC a font of height h is h tenths of
    // a millimetre high on the device.
    CSize GetTextExtent(const std::string& text) const override;
    bool GetCharABCWidths(const std::string& utf8Char, ABC* abc) const override;
    int DrawText(const std::string& text, CRect* rect, unsigned format) override;
    // A line of text laid out once, for the font, mapping, resolution, device and direction it
    // was laid out for, and the ascent of its line: TextOut keeps the texts it writes so.
    struct LaidOutText {
        std::shared_ptr<QTextLayout> layout;
        double ascent = 0.0;
    };
    // A text whose font is less than kReadablePixels high on the device (and whose background is
    // transparent) is drawn as the one pixel at the middle of its cell, in the text colour.
    static constexpr double kReadablePixels = 2.0;
    bool TextOut(int x, int y, const std::string& text) override;
    // How many texts this thread keeps measured or laid out (short ones only).
    static size_t KeptTexts();
    void FillSolidRect(const CRect& rect, COLORREF color) override;
    bool DrawBitmap(const CRect& dest, const CBitmap& bitmap, const CRect& source) override;
    // The source must be a CPainterDC drawing on an image.
    bool BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, unsigned rop) override;
    bool IntersectClipRect(const CRect& rect) override;

    // ---- Device pixels ----
    // The polylines that Arc and PolyBezier set into the image, as device pixels: each point
    // rounded to its pixel as it is found, none on the pixel of the one before. A caller that
    // draws the same curve again and again keeps them and sets them with DrawPixels, which gives
    // the same pixels as the curve call, without finding them again.

    // move, when given, tells how the pixels move with the viewport origin (see PixelsMove.h).

    // The pixels of Arc's polyline for these logical arguments (the device's mapping as it is
    // now); false (out emptied) when they cannot be found (a degenerate box).
    bool ArcPixels(const CRect& box, CPoint start, CPoint end, std::vector<CPoint>* out,
                   CPixelsMove* move = nullptr) const;
    // The pixels of PolyBezier's polyline for its 1 + 3n logical points; a curve whose control
    // points all lie on one pixel gives that one pixel.
    bool BezierPixels(const CPoint* points, int count, std::vector<CPoint>* out, CPixelsMove* move = nullptr) const;
    // The same for points already converted to the device (as LPtoDP converts them): a Bézier
    // polyline's 1 + 3n points; an arc's box corners (left top, right bottom) and its ends. They
    // read nothing of a context (nor anything else that is written meanwhile): any thread may
    // find pixels with them while the context draws on another.
    static bool BezierDevicePixels(const CPoint* device, int count, std::vector<CPoint>* out,
                                   CPixelsMove* move = nullptr);
    static bool ArcDevicePixels(const CPoint device[4], std::vector<CPoint>* out, CPixelsMove* move = nullptr);
    // Whether DrawPixels draws with the selected pen and raster operation: a solid one-pixel pen
    // on an image that lines go straight into.
    // Within a batch's run of one pen this is answered inline (the pen is only compared).
    bool CanDrawPixels() { return BatchPenHolds() || CanDrawPixelsAfresh(); }
    // Sets the polyline of device pixels into the image with the selected pen and raster
    // operation, each segment without its last pixel, as the curve calls do; a single pixel is
    // set itself. False, with nothing drawn, when CanDrawPixels is false. move: how the pixels
    // move with the viewport origin, for a recording's RecordedShape (null: exactly, as the
    // pixels of straight segments do).
    bool DrawPixels(const CPoint* pixels, int count, const CPixelsMove* move = nullptr);
    // DrawPixels right after CanDrawPixels answered true, with nothing drawn, selected or set on
    // the context since: the pen and the image are not looked at again.
    bool DrawCheckedPixels(const CPoint* pixels, int count, const CPixelsMove* move = nullptr);

    // ---- Polylines of pixels in runs of one pen ----
    // Between BeginPixelBatch and EndPixelBatch, CanDrawPixels, DrawPixels and DrawCheckedPixels
    // look at the pen, the image and the recording's image once for each run of polylines set one
    // after another in one pen copied: the first of them takes the common way, the others only
    // make sure the pen is still the same. The pixels, their order and what a recording keeps are
    // the very ones they give without it. The caller draws on the image through this context alone
    // meanwhile (no copy of the image is made, nor any other painter begun on it): a view's
    // repaint. EndPixelBatch ends it however often it was begun: a caller that found one open
    // (PixelBatchOpen) leaves the ending to the one that began it.
    void BeginPixelBatch() { m_bBatchOpen = true; }
    bool PixelBatchOpen() const { return m_bBatchOpen; }
    void EndPixelBatch()
    {
        m_bBatchOpen = false;
        m_bBatchReady = false;
    }

    // ---- Kept pixels of many polylines ----
    // Between BeginPixelRecord and EndPixelRecord every pixel set straight into the image (by
    // DrawPixels, and by the segments, arcs and curves drawn so) is also added to pixels (as its
    // offset y × row + x in the image's rows), and each run of polylines or segments set in one pen
    // and raster operation after one another to runs as three words: the pen colour (QRgb), the
    // raster operation and the run's pixel count. DrawRecordedPixels sets
    // them again into an image of the same size in the same order, each with its raster
    // operation, which gives the very pixels that the recorded calls gave.

    void BeginPixelRecord(std::vector<uint32_t>* runs, std::vector<uint32_t>* pixels);
    // True when everything drawn since BeginPixelRecord was set straight into one image,
    // whose width, height and row length (in pixels) go to image; false when anything else was
    // drawn, the raster operation was set or the painter handed out meanwhile.
    bool EndPixelRecord(int image[3]);
    // Where the pixels of a recording lie: the box of the device points of every polyline and
    // segment set (empty when none), and how they move with the viewport origin: the curves'
    // polylines' moves, and not at all when a point lay off the image (a segment was cut at its
    // edges).
    struct RecordedShape {
        CPixelsMove move;
        int left = 0, top = 0, right = -1, bottom = -1;
    };
    bool EndPixelRecord(int image[3], RecordedShape* shape);
    // False, nothing drawn, unless the device is an image of that size that lines go straight
    // into (whatever the pen).
    bool DrawRecordedPixels(const std::vector<uint32_t>& runs, const std::vector<uint32_t>& pixels, const int image[3]);

    // ---- Filled polygon regions, their pixels kept (PainterDCRegion.cpp) ----

    // Fills the polygon of logical points by the fill mode with the selected brush, exactly as
    // PaintRgn fills the region that CreatePolygonRgn makes of them (which the caller has found
    // can be made). With kept, when the polygon's device box lies inside the image with a pixel
    // to spare, the brush is solid or a hatch on an opaque background, the raster operation
    // R2_COPYPEN and the painter neither clips nor transforms: the pixels it covers are found
    // into kept and set from there. Otherwise it is filled by the painter and kept is left as it
    // was.
    void PaintPolygonRegion(const CPoint* points, int count, int fillMode, CRegionRaster* kept);
    // Sets the pixels kept with the selected brush when they serve: found through this mapping
    // (the viewport origin aside), lying inside the image at the viewport origin now, and the
    // brush and painter as PaintPolygonRegion keeps them for. False, nothing drawn, otherwise.
    bool PaintKeptRegion(const CRegionRaster& kept);
    // How many times this thread found the pixels of a region to keep.
    static size_t RegionRasters();

protected:
    void DrawLine(CPoint from, CPoint to) override;
    void DrawPolyline(const CPoint* points, int count) override;
    void DrawPolygon(const CPoint* points, int count) override;
    void DrawRectangle(int x1, int y1, int x2, int y2) override;
    void DrawEllipse(int x1, int y1, int x2, int y2) override;
    void DrawPixel(int x, int y, COLORREF color) override;
    void DrawArc(const CRect& box, CPoint start, CPoint end) override;
    void DrawBezier(const CPoint* points, int count) override;
    void DrawRoundRect(const CRect& box, int width, int height) override;
    void FillRegion(const CRgn& rgn) override;
    CRect DeviceBounds() const override;

    // Something was drawn other than by DrawPixels: a recording in progress cannot stand for it.
    void Unrecorded() const
    {
        if (m_pRecord)
            m_pRecord->whole = false;
    }
    // The painter's pen, brush and raster operation must be set again (its state was lost).
    void ForgetAppliedState()
    {
        m_bPenApplied = false;
        m_bBatchReady = false;
    }
    // Hands the pending line segments to the painter.
    void FlushLines() const
    {
        if (!m_pendingLines.empty())
            DrawPendingLines();
    }
    // The polygon of device points moved by (dx, dy) added to path as FillRegion fills it.
    static void AddDevicePolygon(QPainterPath& path, const CPoint* device, int count, int dx, int dy);

private:
    // FlushLines with segments pending.
    void DrawPendingLines() const;
    // The image whose pixels a region's pixels go straight into with the selected brush, or
    // null (PainterDCRegion.cpp).
    QImage* RegionImage() const;
    // The device points of the polygon PaintPolygonRegion fills, kept between regions.
    std::vector<CPoint> m_regionScratch;
    void TakeResolution();
    void ApplyPen();
    // ApplyPen for a pen other than the one applied last.
    void ApplyOtherPen();
    void ApplyBrush();
    void ApplyRop();
    // The device box of a logical box: corners converted, ordered, the right and bottom edges
    // left out as the window system does.
    void DeviceBox(int x1, int y1, int x2, int y2, int& left, int& top, int& right, int& bottom) const;

    std::unique_ptr<QPainter> m_ownPainter;
    QPainter* m_pPainter;
    // The pen last given to the painter, so that a run of lines with one pen sets it once.
    bool m_bPenApplied = false;
    CPen m_appliedPen;
    int m_nAppliedPenWidth = 0;
    // Line segments in device pixels not yet given to the painter.
    mutable std::vector<QLine> m_pendingLines;
    // The recording between BeginPixelRecord and EndPixelRecord (null when none).
    struct PixelRecord {
        std::vector<uint32_t>* runs;
        std::vector<uint32_t>* pixels;
        int image[3];
        bool whole;
        RecordedShape shape;
    };
    PixelRecord m_record{};
    PixelRecord* m_pRecord = nullptr;
    // The pixels of the recording in progress, its first m_recordUsed words (they go to the
    // caller's list when it ends): kept between recordings, so that each polyline only writes.
    std::vector<uint32_t> m_recordPixels;
    size_t m_recordUsed = 0;
    // The same for the runs of the recording (three words a run of one pen and raster operation).
    std::vector<uint32_t> m_recordRuns;
    size_t m_recordRunsUsed = 0;
    // Room for most more pixels of the recording, where the next go.
    uint32_t* RecordSpace(size_t most);
    // Whether lines go straight into the image: -1 not known yet, 0 no, 1 yes.
    mutable int m_nDirectLines = -1;
    // Between BeginPixelBatch and EndPixelBatch; ready while the pen applied, the raster operation
    // R2_COPYPEN, the direct image and, when recording, the recording's image are those the last
    // polyline was set with: the next polyline in that pen is set at once (SetBatchedPixels).
    bool m_bBatchOpen = false;
    mutable bool m_bBatchReady = false;
    uint32_t m_batchPen = 0;
    // Whether the pen selected is the one applied, as ApplyPen finds it (one pixel wide at most).
    bool SelectedPenApplied() const
    {
        const CPen& p = *m_pPen;
        return p.m_nWidth <= 1 && m_appliedPen.m_nStyle == p.m_nStyle && m_appliedPen.m_crColor == p.m_crColor;
    }
    // The same in a ready batch.
    bool BatchPenHolds() const { return m_bBatchReady && SelectedPenApplied(); }
    // After a polyline set the common way: ready for the next of its run when the batch is open.
    void BatchAfterPixels();
    // CanDrawPixels outside a ready batch: the pen applied and the image looked at.
    bool CanDrawPixelsAfresh();
    void SetBatchedPixels(const CPoint* pixels, int count, const CPixelsMove* move);

    // The image that line segments go straight into, or null when they must go through the
    // painter.
    QImage* DirectImage() const;
    // The pixels of the image that segments are set into.
    struct DirectPixels {
        uchar* bits;
        qsizetype stride;
        int width;
        int height;
    };
    // The image found by the last check of DirectImage (while m_nDirectLines is 1) and its
    // pixels as they were then: an image that no one shares keeps its pixels where they are.
    mutable QImage* m_pDirectImage = nullptr;
    mutable DirectPixels m_directPixels{};
    // While recording: the row length of the image that pixels are set into, in pixels (the
    // recording cannot stand when the image differs from the one before); then the run of count
    // pixels just added, in the pen colour and the raster operation.
    size_t RecordedRow(const DirectPixels& pixels);
    // The box of the device points of a polyline or segment set while recording, into the shape.
    void RecordedBox(const DirectPixels& pixels, int left, int top, int right, int bottom);
    void RecordedRun(uint32_t pen, size_t count);
    // The direct image's pixels with every pending line drawn; false when segments must go
    // through the painter.
    bool BeginDirect(DirectPixels& pixels);
    // Sets the segment's pixels into the image; false when it must go through the painter.
    bool DrawLineDirect(CPoint from, CPoint to);
    // The ends come as plain numbers: a point put together in memory just before the call
    // would be read back in one piece, which the processor cannot take from its pending stores.
    // lastPixelToo: the last pixel is set as well.
    void SetLinePixels(const DirectPixels& pixels, int fromX, int fromY, int toX, int toY, bool lastPixelToo = false);
    // DrawPixels's setting of the pixels into the image.
    void SetPixels(const DirectPixels& direct, const CPoint* pixels, int count, const CPixelsMove* move);
    // DrawPixels's and DrawCheckedPixels's setting the common way, then the batch made ready.
    void SetRunPixels(const DirectPixels& direct, const CPoint* pixels, int count, const CPixelsMove* move);
    // Each segment of a polyline of device pixels, without its last pixel.
    void SetPolylinePixels(const DirectPixels& pixels, const CPoint* points, int count);
    // The same with the pen's colour copied (R2_COPYPEN), as nearly every polyline is set.
    void SetCopiedPolylinePixels(const DirectPixels& pixels, const CPoint* points, int count);
    // DrawPixels's setting in the pen's colour copied: a polyline of two points or more as
    // SetCopiedPolylinePixels sets it, a single pixel as SetLinePixels sets it with its last
    // pixel. batched: the recording's image was looked at for the polyline before
    // (SetBatchedPixels).
    void CopyPixels(const DirectPixels& pixels, uint32_t pen, const CPoint* points, int count, bool batched);
    // A polyline of device points, each rounded to the nearest pixel as it is added to out; a
    // point on the pixel of the one before adds nothing.
    class PixelPolyline {
    public:
        // The ties of the polyline go to move (cleared first) when it is given.
        PixelPolyline(std::vector<CPoint>& out, CPixelsMove* move);
        // Each adds the point (LineTo nothing on the pixel of the one before) and answers the axes
        // (1 x, 2 y) on which it lay within a hair of a half while a move is kept: the caller
        // adds those as ties, with what the point was found from (a Bézier point's weights and
        // device control points, an arc's device centre and the offsets from it).
        int MoveTo(double x, double y);
        int LineTo(double x, double y);
        // LineTo a point that is a whole pixel, within the range where it is a tie of nothing.
        void LineToPixel(CPoint to);
        // A point found by a shortcut, within a hundredth of kNearHalf of the value the curve's
        // own formula gives: LineTo (MoveTo on an empty polyline) when neither coordinate lies
        // within kNearHalf of half way between two pixels (then both values round alike and
        // neither is a tie), true; else nothing added and false, for the caller to find the
        // point by the formula.
        static constexpr double kNearHalf = 2.0e-6;
        bool LineToClear(double x, double y);
        void BezierTies(int axes, const double* w, const QPointF* p);
        void ArcTies(int axes, double cx, double cy, double ox, double oy);

    private:
        int Round(double v, int axis, int& axes);
        std::vector<CPoint>& m_out;
        CPixelsMove* m_move;
        // The pixels the last point was rounded to.
        int m_rounded[2] = {0, 0};
    };
    // The point k of n pieces of the Bézier segment of the device control points s by the curve's
    // formula, added to line with its ties.
    [[gnu::noinline]] static void BezierFormulaPoint(PixelPolyline& line, const CPoint* s, int k, int n,
                                                     bool keepsTies);
    // An arc's end angle and span as the library finds them, once a point needs them.
    struct ArcAngles {
        bool known = false;
        double a0 = 0.0, span = 0.0;
    };
    // The chord point i of n of the arc of the device centre (cx, cy), radii rx, ry and ends by
    // the library's angles, sine and cosine, added to line with its ties.
    [[gnu::noinline]] static void ArcLibraryPoint(PixelPolyline& line, const CPoint* ends, double cx, double cy,
                                                  double rx, double ry, int i, int n, ArcAngles& angles);
    // Kept between curves so that each does not allocate its own.
    std::vector<CPoint> m_deviceScratch;
    CPixelsMove m_moveScratch;
    // What decides how a text is measured and laid out, with the text: a key for the texts kept
    // (in the 0.1 mm mapping, whatever the font's height and angle).
    std::string TextKey(const std::string& text) const;
    // What a text's extent depends on besides the text and its font record.
    void MeasureWords(int words[8]) const;
    // GetTextExtent through the extents kept for the process.
    CSize MeasureKeptExtent(const std::string& text) const;
    // The text laid out as TextOut writes it (the painter's font and device set), kept for the
    // next time unless it is long.
    LaidOutText LaidOut(const std::string& text, const QString& qtext) const;
    // GetTextExtent without the extents kept from before.
    CSize MeasureTextExtent(const std::string& text) const;
    // The extent in the 0.1 mm mapping of a text whose advance, ascent and descent the face has
    // at its reference size, at the selected height.
    CSize ReferenceExtent(double advance, double ascent, double descent) const;
    // Device pixels of the selected height per pixel of the face at its reference size, in the
    // 0.1 mm mapping (m_dFontScale of the font made for it).
    double ReferenceScale() const;
    // The QFont of the selected LOGFONT, made again only when the LOGFONT, the mapping mode or
    // the resolution changes.
    const QFont& CurrentQFont() const;
    void ApplyClip();
    bool m_bClipApplied = false; // the painter's clipping is ours to take away
    // Pixels of the face at its reference size in MM_LOMETRIC (see CurrentQFont).
    static constexpr double kReferenceFontPixels = 256.0;
    // Device pixels of the current font per pixel of the face as CurrentQFont makes it: 1 in
    // MM_TEXT; the true size over the reference size in MM_LOMETRIC.
    mutable double m_dFontScale = 1.0;
    // Pixels of CurrentQFont as logical units of the mapping mode, rounded.
    int DeviceToLogicalX(double pixels) const;
    int DeviceToLogicalY(double pixels) const;
    mutable LOGFONT m_fontMadeFrom{};
    mutable int m_nFontMapMode = 0;
    mutable int m_nFontDpiY = 0;
    mutable std::unique_ptr<QFont> m_font;
    // The ascent of CurrentQFont on the painter's device, found once for the font made (negative
    // until then).
    double CurrentFontAscent() const;
    mutable double m_dFontAscent = -1.0;
    mutable const QPaintDevice* m_pAscentDevice = nullptr;
    // Whether a text written at the device point at cannot reach any pixel of the device within
    // the clip rectangle (the painter's coordinates being its pixels): then nothing of it is laid
    // out or written.
    bool LiesOffTheDevice(CPoint at, const std::string& text) const;
    // The extents of the last two texts measured, with everything they were measured by (the
    // font record, the mapping, resolutions, device and direction): a label is measured by its
    // painter and again when it is written.
    struct MeasuredMemo {
        std::string text;
        LOGFONT font{};
        int measure[8] = {};
        CSize extent;
        bool known = false;
    };
    mutable MeasuredMemo m_measuredMemo[2];
    mutable int m_nMeasuredMemoNext = 0;
};

// Holds the image of a CImageDC, so that the image is made before and freed after the painter.
struct CImageHolder {
    explicit CImageHolder(int width, int height);
    ~CImageHolder();
    std::unique_ptr<QImage> m_image;
};

// An offscreen image with a CDC on it: white at first; SavePng writes it out so a person can
// look at what was drawn.
class CImageDC : private CImageHolder, public CPainterDC {
public:
    CImageDC(int width, int height);
    ~CImageDC() override;
    bool SavePng(const std::string& path);
    COLORREF GetPixel(int x, int y) const;
    const QImage& GetImage() const { return *m_image; }
};
