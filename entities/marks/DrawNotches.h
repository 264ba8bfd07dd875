// CDrawNotches: the notches (刀口) of one line-like element of a pattern piece. Up to ten notch
// positions along the element, each drawn as a small notch of one of four kinds (U, V, T or
// tadpole) of a common width and depth. The positions are kept as spacings, each measured from the
// notch before it (the first from the element's start, or its end when measured from the end), in
// millimetres or in ratio mode as fractions of the element's length; the group rebuilds its
// shapes from them whenever the element changes. On a piece with seam allowance the notches are
// cut into the seam allowance from the cut edge inwards, otherwise drawn at the element itself.
//
// A notch group is a composite without the line-like bit: its children are one composite per
// placed notch (the lines, arc or circle of that notch) and its own point list holds the placed
// notch points. Drawing, plotting, hits, bounds and the transforms other than the mirror about a
// line are the composite's.
//
// The element, cut edge and piece links are run-time links, not owned, not saved and not copied:
// the pattern piece re-links them from its relation table (code 16) after loading and edits.
//
// Record, after the composite's record: i32 notch type, float width, float depth, 10 floats of
// spacings, i32 from-end (0 or 1), i32 ratio mode, 10 floats of absolute angles, 10 floats of
// positions, 10 floats of relative angles, 10 floats of net spacings. A record with more than ten
// children or points, a from-end word other than 0 or 1, or a value that is not a finite number
// is refused.
#pragma once

#include "lines/DrawComposite.h"

#include <array>

class CDrawPiece;

enum NotchType : int32_t {
    NOTCH_U = 0,       // "U型刀口"
    NOTCH_V = 1,       // "V型刀口"
    NOTCH_T = 2,       // "T型刀口"
    NOTCH_TADPOLE = 3, // "蝌蚪型刀口": a line ending in a circle
};

class CDrawNotches : public CDrawComposite {
public:
    // Fixed capacity of every per-notch list.
    static constexpr int kMaxNotches = 10;
    using NotchArray = std::array<float, kMaxNotches>;

    // Composite defaults, the notch bit set and the line-like bit cleared; spacings -FLT_MAX, the
    // other lists 0, no links.
    CDrawNotches();
    // The composite's copy (children cloned) and the own fields; the links are null and the work
    // counter 0: the caller links the copy.
    CDrawNotches(const CDrawNotches& src);
    // Load constructor: the composite's record, then the own fields. Throws CFileException.
    explicit CDrawNotches(CFile* file);
    CDrawNotches& operator=(const CDrawNotches&) = delete;
    ~CDrawNotches() override;

    // ---- CDrawObj operations ----

    // Mirrors the stored directions and mirrors like the composite. On an element that then runs
    // the other way (an outline element or an inner line of the linked piece, which the piece
    // turns round on its mirror, or any element without a piece) the from-end flag toggles and a
    // relative angle r becomes -r - pi; on an element that keeps its sense (any other entity of
    // the piece) the flag stays and r becomes -r. A mirror line whose points are less than 1.0
    // apart changes nothing.
    bool MirrorAboutLine(float x1, float y1, float x2, float y2) override;
    // Reads the whole record, then takes it over; the piece link becomes null. Throws
    // CFileException, leaving the group unchanged.
    void Load(CFile* file) override;
    void Save(CFile* file, bool withType) override;

    // Moves notch i by (dx, dy) along the element: when the moved point lies on the element
    // (tolerance 1.0), spacing i takes up the change and the later placed notches keep their
    // places; the notch point moves. No shape is rebuilt. Nothing without an element or for an
    // i that is not a placed notch.
    virtual void MoveNotch(int i, float dx, float dy);

    // ---- Notch operations ----

    // Fills the positions (mm from the element's start) from the spacings, only while the first
    // position is 0. Without an element the positions are only cleared.
    void UpdatePositions();
    // The spacings in mm, each widened by the length of a dart or pleat (a nested chain with a
    // relation of code 2, 3, 11 or 12 in the linked piece) that starts inside it, into the net
    // spacings. Needs an element and a piece link; an element that is not a chain has no dart
    // or pleat in it, so its net spacings are the plain spacings in mm.
    void UpdateNetSpacings();
    // Rebuilds the notch points and shapes along the element (a null argument keeps the stored
    // link). Answers false when the build was cut short: with a cut edge, a side line of a notch
    // that does not meet the cut edge ends the build there; the notches built before it keep
    // their shapes, the later ones have only their points (see IsCutShort). Also false without
    // an element (nothing is changed then).
    bool BuildMarks(CDrawObj* element, CDrawObj* cutEdge);
    // The grading program's builds. BuildMarks: the cut edge is taken when it is given and
    // withCutEdge is set, and cleared otherwise; the notches come from the spacings, each turned
    // by its stored angle (or across the element). BuildMarksOnSeam: a null element or cut edge
    // keeps the stored link (a clear withCutEdge drops it); while the first position is positive
    // the notches sit at the positions from the start, otherwise they come from the spacings;
    // every one of them stands across the element, whatever angle is stored.
    bool BuildMarks(CDrawObj* element, CDrawObj* cutEdge, bool withCutEdge);
    bool BuildMarksOnSeam(bool withCutEdge, CDrawObj* element, CDrawObj* cutEdge);
    // The spacings again from the positions (the grading steps move the notch points); ratio mode
    // ends. Nothing while the first position is 0 or without an element.
    void UpdateSpacings();
    // Appends the notch points along the element (from the plain spacings) to out.
    void GetNotchPoints(CFloatPointArray& out) const;
    // The element's length without the darts and pleats sewn into it; 0.0 without an element.
    float GetMeasuredLength() const;

    // Whether the last build stopped at a side line that missed the cut edge.
    bool IsCutShort() const { return m_bCutShort; }
    // The spacings in mm: in ratio mode the leading positive entries times the element length
    // len; the stored spacings are never changed.
    NotchArray GetSpacingsInMm(float len) const;
    bool IsFromEnd() const { return m_bFromEnd != 0; }
    bool IsRatioMode() const { return m_bRatio == 1; }

    int32_t m_nWork = 0; // scratch counter of piece operations; not saved, not copied
    int32_t m_nNotchType = NOTCH_U;
    float m_fWidth = 0.0f;
    float m_fDepth = 0.0f;
    NotchArray m_afSpacing{};
    NotchArray m_afPosition{};
    int32_t m_bFromEnd = 0;
    int32_t m_bRatio = 0;
    NotchArray m_afAngle{};
    NotchArray m_afRelAngle{};
    NotchArray m_afNetSpacing{};
    CDrawObj* m_pElement = nullptr; // not owned, not saved
    CDrawObj* m_pCutEdge = nullptr; // not owned, not saved
    CDrawPiece* m_pPiece = nullptr; // used only while its type word is exactly DOT_PIECE

private:
    void ReadOwnPart(CFile* file);
    void CopyOwnFields(const CDrawNotches& src);
    // The linked piece when it is a pattern piece.
    const CDrawPiece* LinkedPiece() const;
    // Whether child is a nested chain of a dart or pleat in the linked piece.
    bool IsDartOrPleatChain(const CDrawObj* child) const;
    // The shapes of placed notch k at p; false when a side line missed the cut edge.
    bool BuildNotch(int k, FloatPoint p);
    // The shapes of a notch at p pointing in dir; false when a side line missed the cut edge.
    bool BuildShape(FloatPoint p, float dir);
    // The grading program's build from the element and cut edge in the links.
    bool BuildGradingMarks(bool onSeam);

    bool m_bCutShort = false; // run-time only
};
