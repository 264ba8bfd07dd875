// CDrawObj: the base of every drawing entity (points, lines, arcs, curves, texts, annotations,
// records, groups and pattern pieces). It keeps what every entity has: its defining points in
// millimetres, the type word, the state word, the pen and a few bookkeeping words; and it gives
// the virtual interface through which documents, views, tools, the entity records and the plotter
// output treat all entities alike, with the base answer of each operation.
//
// An entity's kind is told by the bits of its type word, never by its C++ class: each class adds
// its own bit to the bits of its bases, so the most derived bit names the class.
#pragma once

#include "File.h"
#include "Gdi.h"
#include "Handle.h"
#include "base/FloatPoint.h"

#include <cstdint>
#include <string>
#include <vector>

class CDC;
class CPlotBuffer;
class CDrawPoint;
class CDrawRect;

// The type word: one class bit per entity class, plus flag bits.
enum DrawObjType : uint32_t {
    DOT_POINT = 0x1,
    DOT_LINEBASE = 0x2, // every line-like class
    DOT_LINE = 0x4,
    // 0x8: no class uses it
    DOT_CURVE = 0x10,
    DOT_ARC = 0x20,
    DOT_COMPOSITE = 0x40, // the composite and every class derived from it
    DOT_POLY = 0x80,      // the chain (also carried by the fill, regular polygon and multi-line)
    DOT_FILL = 0x100,
    DOT_DART = 0x200,
    DOT_PLEAT = 0x400,
    DOT_GRAINLINE = 0x800,
    DOT_DIRECTIONLINE = 0x1000,
    DOT_WAVEPLEAT = 0x2000,
    DOT_MARKREGION = 0x4000,
    DOT_DIMENSION = 0x8000,
    DOT_RECT = 0x10000,
    DOT_TEXT = 0x20000,
    DOT_ANGLEDIMENSION = 0x40000,
    DOT_TOPSTITCH = 0x80000,
    DOT_NOTCHES = 0x4000000,
    DOT_CUTPIECE = 0x8000000,
    DOT_BUTTONS = 0x10000000,
    DOT_BLOCK = 0x40000000,
    // A pattern piece's type word is exactly this bit. On an entity whose word has other bits it
    // marks a member of a piece (outline, seam outline, inner or feature block).
    DOT_PIECE = 0x80000000,

    // Flags
    DOT_MIRRORED = 0x2000000,    // mirrored twin made by a piece's symmetric unfold
    DOT_CHAINMEMBER = 0x20000000, // member of a chain inside a piece outline
};

// The state word.
enum DrawObjState : uint32_t {
    DOS_SELECTED = 0x1,
    DOS_PICKED = 0x2, // picked by the running tool
    DOS_VALID = 0x4,  // no two defining points coincide
    DOS_HIDDEN = 0x8,
    DOS_NODRAW = 0x10, // a second hidden bit: drawing tests 0x8 and 0x10 together
};

class CDrawObj {
public:
    // Index -1, type 0, state 0, role 0, the next serial, tag 0, the pen from the settings
    // (see PenDefaults.h), reserved 0, no points (grow-by 10).
    CDrawObj();
    // Copies everything but the serial, which is the next one; reads no setting.
    CDrawObj(const CDrawObj& src);
    // Load constructor: reads the base part of an entity record (the frame's type word having
    // been read), then takes the next serial; tag 0; reads no setting. Throws CFileException.
    explicit CDrawObj(CFile* file);
    // Copies everything but the serial; the point list keeps its grow-by.
    CDrawObj& operator=(const CDrawObj& src);
    virtual ~CDrawObj();

    // ---- Virtual interface, in the order every class keeps ----

    // Rotate about pt's point 0.
    virtual void RotateAboutPointObj(const CDrawObj* pt, float angle);
    // Rotates every point about (cx, cy) by angle radians (counter-clockwise for y up).
    virtual void Rotate(float cx, float cy, float angle);
    virtual bool MirrorAboutLineObj(const CDrawObj* line);
    virtual void MirrorAboutPointObj(const CDrawObj* pt);
    // Reflects every point about the line through (x1, y1), (x2, y2); false, nothing moved, when
    // the two points coincide.
    virtual bool MirrorAboutLine(float x1, float y1, float x2, float y2);
    virtual void MirrorAboutPoint(float cx, float cy);
    virtual void OffsetByPointObj(const CDrawObj* pt);
    // Moves point i by (dx, dy) and clears the valid bit when it then coincides with another
    // point; nothing when i is not a point.
    virtual void MovePoint(int i, float dx, float dy);
    virtual void Offset(float dx, float dy);
    // Same point count, same type word and bytewise equal point lists.
    virtual bool IsSameAs(const CDrawObj* other) const;
    // A new point entity at point i.
    virtual CDrawPoint GetPointEntity(int i) const;
    // Moves the points on the right of a two-point line by amounts a, b, c given at its start,
    // middle and end, interpolated along it; true.
    virtual bool StretchAlongLine(const CDrawObj* line, float a, float b, float c);
    virtual bool IsPieceEntity(int, int, int, int) const;
    virtual CDrawObj* HitTestPointObj(const CDrawObj* pt, float tol, int ignored);
    // The entity hit at (*x, *y) within tol whose kind is in typeMask (-1: any kind); null when
    // nothing is hit. The base is never hit.
    virtual CDrawObj* HitTest(float* x, float* y, float tol, uint32_t typeMask);
    // Drawing contract: rect is the device rectangle (left, top, right, bottom) whose centre c
    // the origin maps onto ((0, 0) when null); a model point p goes to device
    // (trunc((p.x - origin.x) * scaleX + c.x), trunc((p.y - origin.y) * scaleY + c.y)); scaleY
    // -1 means scaleX. scaleX -1 or a null origin draws nothing and answers -1. Otherwise the
    // answer is scaleX; without a device context nothing is drawn. The base draws nothing and
    // answers -1.
    virtual float Draw(const float* rect, CDC* dc, float scaleX, const FloatPoint* origin, int mode, float scaleY,
                       std::string text1, std::string text2);
    // As Draw, into the plot buffer's command lists (see AppendPlotCommand); device values become
    // plotter values by unitFactor; without a buffer nothing is plotted. The base plots nothing
    // and answers -1.
    virtual float Plot(CPlotBuffer* buffer, HANDLE port, float unitFactor, const float* rect, CDC* dc, float scaleX,
                       const FloatPoint* origin, int mode, float scaleY, std::string text1, std::string text2);
    virtual bool SetPointObj(int i, const CDrawObj* pt);
    // Sets point i and clears the valid bit when it then coincides with another point; false,
    // nothing changed, when i is not a point.
    virtual bool SetPoint(int i, float x, float y);
    virtual int GetPointCount() const;
    // Unchecked: callers keep 0 <= i < GetPointCount().
    virtual float GetPointY(int i) const;
    virtual float GetPointX(int i) const;
    // Below the count: inserts before point i; otherwise the list grows to i + 1 points (new
    // ones (0, 0)) and point i becomes (x, y).
    virtual void InsertPoint(int i, float x, float y);
    virtual void RemoveAllPoints();
    virtual void RemovePoints(int i, int n);
    virtual void AddPoint(float x, float y);
    // The whole plane (-FLT_MAX … FLT_MAX on both axes); classes with geometry answer their box.
    virtual CDrawRect GetBounds() const;
    // Appends the entity's outline as integer polylines for printing, DXF export and plotting:
    // to records a header pair (point count, 0) and then the points, to colours the colour and to
    // weights the line weight, one entry per polyline. The base appends nothing.
    virtual void GetOutputPolyline(std::vector<CPoint>& records, std::vector<COLORREF>& colours,
                                   std::vector<int>& weights, float originX, float originY, float sx, float sy);
    // Reads the base part of the entity record into this entity (the frame's type word having
    // been read already). Throws CFileException; this entity is unchanged when the record
    // cannot be read. Every class's Load keeps that promise for its whole record: it reads the
    // record into a new entity of its class (ReadWhole) and takes its fields over only then.
    virtual void Load(CFile* file);
    // Writes the type word when withType, then the base part of the entity record.
    virtual void Save(CFile* file, bool withType);
    virtual void ReversePoints();
    virtual void Select(bool on);
    // Scales about (cx, cy).
    virtual void Scale(float cx, float cy, float sx, float sy);

    // ---- Other members ----

    // Sets or clears the hidden state bit (an entity so marked is not drawn).
    void SetHidden(bool hidden)
    {
        if (hidden)
            m_dwState |= DOS_HIDDEN;
        else
            m_dwState &= ~static_cast<uint32_t>(DOS_HIDDEN);
    }

    // "PU;PA" + "80,80;": a command word and one plotter point.
    static std::string PlotCommand(const char* command, int x, int y);

    // Index of the first point less than 1.0 from pt's point 0 in x and in y; -1 when none.
    int FindPointNear(const CDrawObj* pt) const;
    // Sets the number of points (new points (0, 0); 0 frees the storage); growBy -1 keeps the
    // list's grow-by.
    void SetPointCount(int n, int growBy);

    int32_t m_nIndex = -1;  // slot in the document's list, or running position inside a piece
    uint32_t m_dwType = 0;  // DrawObjType bits
    uint32_t m_dwState = 0; // DrawObjState bits
    int32_t m_nRole = 0;    // role of a piece member
    uint32_t m_nSerial = 0; // creation serial: set by the constructors, never assigned, never saved
    int32_t m_nTag = 0;     // run-time mark of tools and piece operations; never saved
    COLORREF m_crColor = RGB(0, 255, 0);
    int32_t m_nLineStyle = 0;
    int32_t m_nLineWeight = 1; // a point keeps its dot size here (mm × 10000)
    int32_t m_nReserved = 0;
    CFloatPointArray m_points{10};

protected:
    // A new entity of class T read by T's load constructor. Throws CFileException, also when
    // memory cannot be had for what the record asks.
    template <typename T> static T ReadWhole(CFile* file);
    // Takes over the base part of a record read into loaded: points, type word, index, role,
    // state, pen and reserved word. The serial and the tag stay this entity's.
    void TakeBaseRecord(CDrawObj& loaded);

    // Helpers of the drawing contract for the classes' Draw and Plot.

    // Centre of the device rectangle; (0, 0) without one.
    static void GetDeviceCentre(const float* rect, float& cx, float& cy);
    // The common start of every Draw (target: the device context) and Plot (target: the plot
    // buffer): false when nothing may be output, with answer what the operation then answers:
    // -1 for scaleX -1 or no origin, scaleX without a device context or buffer to output to.
    // Otherwise true; scaleY -1 becomes scaleX and (cx, cy) is the centre of the device rectangle.
    static bool BeginOutput(const float* rect, const void* target, float scaleX, const FloatPoint* origin,
                            float& scaleY, float& cx, float& cy, float& answer);
    // Plotter coordinates of a device point: trunc(X * unitFactor), trunc(Y * unitFactor) plus
    // the plot offset in y.
    static int ToPlotX(int x, float unitFactor);
    static int ToPlotY(int y, float unitFactor);
    // Adds a command to the buffer: to command list 0, or in strip output to the strip that
    // holds plotter x (dropped when x lies beyond the last strip).
    static void AppendPlotCommand(CPlotBuffer* buffer, const std::string& text, int plotX);

private:
    // Reads the base part of the record, then stores it: nothing is stored when it cannot be read.
    void LoadBasePart(CFile* file);
    // True when point i lies within 1.0 (inclusive) of another point in x and in y.
    bool CoincidesWithOther(int i) const;
};

template <typename T> T CDrawObj::ReadWhole(CFile* file)
{
    return file->Guarded([file] { return T(file); });
}
