// CDrawView: the painter's rules for pattern pieces and cut pieces, and the mark of a piece's
// reference point.
//
// A pattern piece is painted member by member, each in its own pen and colour (a selected member
// red): the inner entities (mark regions first, each by itself before the others), the outline,
// the seam outline when seam allowances are shown, the marks when they are shown (dart caps on the
// seam only with FlagDartCaps), the grain line, and the reference point's mark. A cut piece is
// painted in the colour of its piece (black as white on screen, white as black on a printer), a
// selected member in the selection pen, and its marks under the display flags.
#include "drawview/DrawView.h"

#include "Numeric.h"
#include "PainterDC.h"
#include "TextCodec.h"
#include "arcs/DrawArc.h"
#include "base/PointList.h"
#include "curves/DrawCurve.h"
#include "cutpieces/DrawCutPiece.h"
#include "drawview/DrawViewHelpers.h"
#include "drawview/MemberPixels.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

constexpr COLORREF kYellow = RGB(255, 255, 0);

template <typename Fn> void ForEachMember(const CDrawComposite* part, Fn fn)
{
    if (part)
        for (CDrawObj* e : part->GetChildren())
            fn(e);
}

template <typename Fn> void ForEachMember(const CDrawBlock* part, Fn fn)
{
    if (part)
        for (CDrawObj* e : part->m_children)
            fn(e);
}

} // namespace

void CDrawView::PaintPiece(CDrawPiece* piece, CDC* dc)
{
    // Mark regions first among the inner entities (already so, as nearly always, nothing moves).
    if (piece->m_pInner) {
        bool other = false, ordered = true;
        for (const CDrawObj* e : piece->m_pInner->m_children) {
            const bool region = e && (e->m_dwType & DOT_MARKREGION);
            ordered = ordered && !(region && other);
            other = other || !region;
        }
        if (!ordered)
            piece->OrderRegionsForDrawing();
    }
    auto paint = [&](CDrawObj* e) { DrawObject(e, dc, PaintNormal); };
    // The members in the order they are painted, in the view's buffer (taken for the while, so
    // that a piece painted meanwhile takes a buffer of its own).
    std::vector<CDrawObj*> members;
    members.swap(m_pieceMembers);
    members.clear();
    auto take = [&](CDrawObj* e) { members.push_back(e); };
    // The mark regions in front are painted first, each by itself (keeping its own pixels): the
    // members after them, painted over them, keep their picture without them.
    if (piece->m_pInner) {
        const std::vector<CDrawObj*>& inner = piece->m_pInner->m_children;
        size_t front = 0;
        for (; front < inner.size() && inner[front] && (inner[front]->m_dwType & DOT_MARKREGION); ++front)
            paint(inner[front]);
        members.insert(members.end(), inner.begin() + static_cast<std::ptrdiff_t>(front), inner.end());
    }
    ForEachMember(piece->m_pOutline, take);
    if (DisplayFlags[FlagSeamAllowance])
        ForEachMember(piece->m_pSeamOutline, take);
    if (DisplayFlags[FlagMarks])
        ForEachMember(piece->m_pMarks, [&](CDrawObj* mark) {
            if (!DisplayFlags[FlagDartCaps] && piece->FindRelation(mark, PRT_SEAM_DART_CAP) >= 0)
                return;
            take(mark);
        });
    PaintMembers(piece, dc, members);
    members.swap(m_pieceMembers);
    if (piece->m_pGrainLine)
        paint(piece->m_pGrainLine);
    DrawVertexMarks(dc, piece, (piece->m_dwState & DOS_SELECTED) ? 1 : 0);
}

namespace {

uint32_t Word(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// The flags as the bits of a word, the first the lowest.
uint32_t FlagBits(const bool* flags, int count)
{
    uint32_t bits = 0;
    for (int i = count - 1; i >= 0; --i)
        bits = (bits << 1) | (flags[i] ? 1u : 0u);
    return bits;
}

// The two ways a key is put together: compared with the key kept, word for word, or written.
class KeyCompare {
public:
    explicit KeyCompare(const std::vector<uint32_t>& kept)
        : m_begin(kept.data()), m_at(kept.data()), m_end(kept.data() + kept.size())
    {
    }
    // count words from the bytes at source, as their bit patterns.
    void Add(const void* source, size_t count)
    {
        // Nothing to compare (an entity without points may have no point storage at all).
        if (count == 0 || !m_same)
            return;
        if (static_cast<size_t>(m_end - m_at) < count) {
            m_same = false;
            return;
        }
        // The few words of a member's head compared in place, longer runs by memcmp.
        if (count <= 12) {
            const unsigned char* bytes = static_cast<const unsigned char*>(source);
            for (size_t i = 0; i < count; ++i) {
                uint32_t word;
                std::memcpy(&word, bytes + i * sizeof word, sizeof word);
                if (word != m_at[i]) {
                    m_same = false;
                    return;
                }
            }
        } else if (std::memcmp(m_at, source, count * sizeof(uint32_t)) != 0) {
            m_same = false;
            return;
        }
        m_at += count;
    }
    bool Differs() const { return !m_same; }
    // Whether the key is the one kept, all of it.
    bool Same() const { return m_same && m_at == m_end; }
    // The words found the same so far.
    size_t Compared() const { return static_cast<size_t>(m_at - m_begin); }

private:
    const uint32_t* m_begin;
    const uint32_t* m_at;
    const uint32_t* m_end;
    bool m_same = true;
};

class KeyWrite {
public:
    // Written after what out holds when afresh is false.
    explicit KeyWrite(std::vector<uint32_t>& out, bool afresh = true) : m_out(out)
    {
        if (afresh)
            m_out.clear();
    }
    void Add(const void* source, size_t count)
    {
        const size_t at = m_out.size();
        m_out.resize(at + count);
        if (count > 0)
            std::memcpy(m_out.data() + at, source, count * sizeof(uint32_t));
    }
    bool Differs() const { return false; }

private:
    std::vector<uint32_t>& m_out;
};

// 1 for a straight line, 2 for a curve, 3 for an arc (of those very classes), else 0. The class
// the type bits name is looked at first: a class compared with itself is found equal at once,
// where one compared with another is compared by name.
[[gnu::always_inline]] inline uint32_t MemberKind(const CDrawObj* obj)
{
    const std::type_info& type = typeid(*obj);
    const uint32_t bits = obj->m_dwType;
    if ((bits & DOT_LINE) ? type == typeid(CDrawLine)
                          : (bits & DOT_CURVE) ? type == typeid(CDrawCurve) : (bits & DOT_ARC) && type == typeid(CDrawArc))
        return (bits & DOT_LINE) ? 1 : (bits & DOT_CURVE) ? 2 : 3;
    return type == typeid(CDrawLine) ? 1 : type == typeid(CDrawCurve) ? 2 : type == typeid(CDrawArc) ? 3 : 0;
}

// What a straight line, curve or arc is painted from, added to key as exact bit patterns: its
// class, type, state, role, pen and every number of its geometry. False for an entity of any
// other class, or one whose points a tool shows (they are painted on the view itself).
template <typename Key> bool AddMemberKey(Key& key, const CDrawObj* obj)
{
    static_assert(sizeof(float) == sizeof(uint32_t), "floats are words");
    if (!obj) {
        const uint32_t none = 0;
        key.Add(&none, 1);
        return true;
    }
    const uint32_t kind = MemberKind(obj);
    if (kind == 0)
        return false;
    const CDrawLineBase* line = static_cast<const CDrawLineBase*>(obj);
    if (line->m_bShowPoints == 1)
        return false;
    const int points = obj->m_points.GetSize();
    const uint32_t head[] = {kind,
                             obj->m_dwType,
                             obj->m_dwState,
                             static_cast<uint32_t>(obj->m_nRole),
                             static_cast<uint32_t>(obj->m_crColor),
                             static_cast<uint32_t>(obj->m_nLineStyle),
                             static_cast<uint32_t>(obj->m_nLineWeight),
                             line->m_bShowPoints,
                             static_cast<uint32_t>(points)};
    key.Add(head, std::size(head));
    static_assert(sizeof(FloatPoint) == 2 * sizeof(float), "points are pairs of floats");
    key.Add(obj->m_points.GetData(), static_cast<size_t>(points) * 2);
    if (kind == 2) {
        const CDrawCurve* curve = static_cast<const CDrawCurve*>(obj);
        static_assert(sizeof(CurveSegment) == 10 * sizeof(float), "a segment is ten floats");
        const uint32_t flags[] = {curve->m_bOffsetMode, curve->m_bClosed, Word(curve->m_fOffsetStart),
                                  Word(curve->m_fOffsetEnd), static_cast<uint32_t>(curve->m_segments.size())};
        key.Add(flags, std::size(flags));
        key.Add(curve->m_segments.data(), curve->m_segments.size() * 10);
    } else if (kind == 3) {
        const CDrawArc* arc = static_cast<const CDrawArc*>(obj);
        const FloatPoint* centre = arc->GetCenterPoint();
        const uint32_t words[] = {centre ? 1u : 0u,
                                  centre ? Word(centre->x) : 0u,
                                  centre ? Word(centre->y) : 0u,
                                  Word(arc->m_fRadius),
                                  static_cast<uint32_t>(arc->m_nDirection),
                                  Word(arc->m_fStartAngle),
                                  Word(arc->m_fEndAngle)};
        key.Add(words, std::size(words));
    }
    return true;
}

} // namespace

// The key of a picture: the members' part (their count, then each member's words), then the
// view's and the device context's part, so that a repaint at another scale finds the members the
// same before it finds the view changed.
template <typename Key> bool CDrawView::AddMembersKey(Key& key, const std::vector<CDrawObj*>& members) const
{
    const uint32_t count = static_cast<uint32_t>(members.size());
    key.Add(&count, 1);
    for (const CDrawObj* member : members) {
        if (!AddMemberKey(key, member))
            return false;
        if (key.Differs())
            return true;
    }
    return true;
}

template <typename Key> void CDrawView::AddViewKey(Key& key, const CDC* dc, size_t count) const
{
    uint32_t screen[kScreenKeySize];
    ScreenKey(dc, screen);
    key.Add(screen, kScreenKeySize);
    const CPen* pen = dc->GetCurrentPen();
    const uint32_t flags = FlagBits(DisplayFlags, kDisplayFlagCount);
    const bool clipped = dc == m_pClipDC;
    const uint32_t head[] = {static_cast<uint32_t>(dc->GetROP2()),
                             static_cast<uint32_t>(BackgroundColor),
                             pen ? 1u : 0u,
                             pen ? static_cast<uint32_t>(pen->m_crColor) : 0u,
                             dc->IsPrinting() ? 1u : 0u,
                             flags,
                             static_cast<uint32_t>(ClipRect.m_nLeft),
                             static_cast<uint32_t>(ClipRect.m_nTop),
                             static_cast<uint32_t>(ClipRect.m_nRight),
                             static_cast<uint32_t>(ClipRect.m_nBottom),
                             clipped ? 1u : 0u,
                             static_cast<uint32_t>(clipped ? m_nClipMargin : 0),
                             static_cast<uint32_t>(count)};
    key.Add(head, std::size(head));
}

int CDrawView::PictureKey(const CDC* dc, const std::vector<CDrawObj*>& members, std::vector<uint32_t>& kept,
                          std::vector<uint32_t>& key, bool& sameMembers) const
{
    KeyCompare compare(kept);
    sameMembers = false;
    if (!AddMembersKey(compare, members))
        return KeyNone;
    sameMembers = !compare.Differs();
    const size_t membersWords = compare.Compared();
    if (sameMembers) {
        AddViewKey(compare, dc, members.size());
        if (compare.Same())
            return KeyKept;
        // Only the view's part differs: the members' part is taken over as it is kept (kept is
        // written again as the members are painted).
        key.swap(kept);
        key.resize(membersWords);
        KeyWrite write(key, false);
        AddViewKey(write, dc, members.size());
        return KeyNew;
    }
    KeyWrite write(key);
    if (!AddMembersKey(write, members))
        return KeyNone;
    AddViewKey(write, dc, members.size());
    return KeyNew;
}

void CDrawView::PaintMembers(CDrawPiece* piece, CDC* dc, const std::vector<CDrawObj*>& members)
{
    CPainterDC* painter = PixelPainter(dc);
    CScreenPicture& kept = piece->m_screen;
    std::vector<uint32_t> key;
    key.swap(m_pictureKey);
    bool sameMembers = false;
    const int found = painter ? PictureKey(dc, members, kept.from, key, sameMembers) : KeyNone;
    // The key's buffer goes back to the view for the next piece, whatever way this one is painted.
    struct GiveBack {
        std::vector<uint32_t>& key;
        std::vector<uint32_t>& buffer;
        ~GiveBack() { buffer.swap(key); }
    } giveBack{key, m_pictureKey};
    if (found == KeyNone) {
        if (!kept.from.empty() || !kept.pixels.empty()) {
            kept.from.clear();
            kept.runs.clear();
            kept.pixels.clear();
        }
        kept.membersKnown = false;
        for (CDrawObj* member : members)
            DrawObject(member, dc, PaintNormal);
        return;
    }
    if (found == KeyKept && !kept.whole) {
        // Found before not to go into the image pixel by pixel: painted as it always was.
        for (CDrawObj* member : members)
            DrawObject(member, dc, PaintNormal);
        return;
    }
    // The viewport origin and clip box of this repaint: the kept pixels are for them, or moved to
    // them when a scroll moved nothing else.
    const CPoint at = dc->GetViewportOrg();
    const bool clipped = dc == m_pClipDC;
    const int clip[4] = {clipped ? m_clipBox.left : 0, clipped ? m_clipBox.top : 0, clipped ? m_clipBox.right : 0,
                         clipped ? m_clipBox.bottom : 0};
    const bool here = found == KeyKept && ((kept.at == at && std::equal(clip, clip + 4, kept.clip)) ||
                                           MovePicture(kept, at, clip));
    if (here && painter->DrawRecordedPixels(kept.runs, kept.pixels, kept.image)) {
        dc->MoveTo(kept.end);
        return;
    }
    if (found == KeyKept)
        key.swap(kept.from);
    // Painted member by member, every pixel set kept as it is set; the pixels kept for the next
    // time only when all of it went into the image that way.
    kept.from.clear();
    kept.runs.clear();
    kept.pixels.clear();
    painter->BeginPixelRecord(&kept.runs, &kept.pixels);
    // Nothing but the members draws on the image meanwhile: their polylines are set in runs of
    // one pen.
    const bool outerBatch = painter->PixelBatchOpen();
    painter->BeginPixelBatch();
    const bool outerSkipped = m_bClipSkipped;
    m_bClipSkipped = false;
    // The members' box found when they were last painted serves while they are the same: when
    // it lies inside the window and the clip box, no member needs its own box looked at. Else
    // their boxes are put together again as they are painted.
    const bool outerInside = m_bMembersInside;
    float* const outerBox = m_pMembersBox;
    const bool outerKnown = m_bMembersBoxKnown;
    const bool boxKept = sameMembers && kept.membersKnown;
    float box[4] = {FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
    m_bMembersInside = boxKept && ModelBoxInside(dc, kept.members);
    m_pMembersBox = boxKept ? nullptr : box;
    m_bMembersBoxKnown = true;
    // The members' curves and arcs are keyed alike: the key is found once for them all.
    const CDC* const outerKeyed = m_pKeyedDC;
    const uint32_t outerKey[kScreenKeySize] = {m_keyedScreen[0], m_keyedScreen[1]};
    ScreenKey(dc, m_keyedScreen);
    const CDeviceMap* const outerMap = m_pKeyedMap;
    const CDeviceMap map(Scale, Origin, LargeExtentOffset, *dc, &m_deviceTables);
    m_pKeyedDC = dc;
    m_pKeyedMap = &map;
    MemberPen run;
    for (CDrawObj* member : members)
        if (!PaintInsideMember(member, dc, run)) {
            EndMemberPen(dc, run);
            DrawObject(member, dc, PaintNormal);
        }
    EndMemberPen(dc, run);
    m_pKeyedDC = outerKeyed;
    m_pKeyedMap = outerMap;
    std::copy(outerKey, outerKey + kScreenKeySize, m_keyedScreen);
    if (!boxKept) {
        kept.membersKnown = m_bMembersBoxKnown;
        std::copy(box, box + 4, kept.members);
    }
    m_bMembersInside = outerInside;
    m_pMembersBox = outerBox;
    m_bMembersBoxKnown = outerKnown;
    if (!outerBatch)
        painter->EndPixelBatch();
    CPainterDC::RecordedShape shape;
    kept.whole = painter->EndPixelRecord(kept.image, &shape);
    kept.move = std::move(shape.move);
    if (m_bClipSkipped)
        kept.move.movable = false;
    m_bClipSkipped = outerSkipped;
    kept.box[0] = shape.left;
    kept.box[1] = shape.top;
    kept.box[2] = shape.right;
    kept.box[3] = shape.bottom;
    kept.at = at;
    std::copy(clip, clip + 4, kept.clip);
    kept.from.swap(key);
    kept.end = dc->GetCurrentPosition();
    // Held at about their sizes, so that the picture does not stay as large as the largest it
    // was; the pixels and their runs, which a zoom in and out makes larger and smaller in turn,
    // within about twice theirs, so that they are not made again at each step.
    if (kept.from.capacity() > kept.from.size() + kept.from.size() / 4 + 16)
        kept.from.shrink_to_fit();
    for (std::vector<uint32_t>* v : {&kept.runs, &kept.pixels})
        if (v->capacity() > 2 * v->size() + 16)
            v->shrink_to_fit();
    if (!kept.whole) {
        kept.runs.clear();
        kept.pixels.clear();
    }
}

void CDrawView::EndMemberPen(CDC* dc, MemberPen& run)
{
    if (run.selected)
        dc->SelectObject(run.outer);
    run.selected = false;
}

bool CDrawView::PaintInsideMember(CDrawObj* obj, CDC* dc, MemberPen& run)
{
    if (!obj || (obj->m_dwState & (DOS_HIDDEN | DOS_NODRAW)))
        return true;
    // The kinds PaintByType hands to DrawClippedObject; the others (and a point's pen) as
    // DrawObject paints them.
    const CMemberPixels::Kind kind = CMemberPixels::PaintedKind(obj);
    if (kind == CMemberPixels::Kind::Other)
        return false;
    const bool line = kind == CMemberPixels::Kind::Line;
    const CDrawCurve* curve = kind == CMemberPixels::Kind::Curve ? static_cast<const CDrawCurve*>(obj) : nullptr;
    const CDrawArc* arc = kind == CMemberPixels::Kind::Arc ? static_cast<const CDrawArc*>(obj) : nullptr;
    // The raster operations that make ChoosePenColour set another are left to DrawObject.
    const int rop = dc->GetROP2();
    if (rop == R2_MASKNOTPEN || rop == R2_MERGEPEN)
        return false;
    // The pen as DrawObject chooses it under the pen before the members; selected only when it
    // differs from the one the member before was painted with.
    const uint32_t selectedState = obj->m_dwState & DOS_SELECTED;
    if (!run.selected || run.style != obj->m_nLineStyle || run.weight != obj->m_nLineWeight ||
        run.colour != obj->m_crColor || run.selectedState != selectedState || run.rop != rop) {
        const CPen* const outer = run.selected ? run.outer : dc->GetCurrentPen();
        run.pen = CPen(obj->m_nLineStyle, obj->m_nLineWeight, PenColourUnder(obj, rop, outer));
        run.style = obj->m_nLineStyle;
        run.weight = obj->m_nLineWeight;
        run.colour = obj->m_crColor;
        run.selectedState = selectedState;
        run.rop = rop;
        if (!run.selected) {
            run.outer = dc->SelectObject(&run.pen);
            run.selected = true;
        }
    }
    // Inside, the part DrawClippedObject would draw at once; else its tests decide.
    if (m_bMembersInside)
        DrawClippedPart(obj, dc, curve, arc, nullptr, line || arc);
    else
        DrawClippedObject(dc, obj);
    // A member that left another pen selected: the one before the members, as after any member.
    if (dc->GetCurrentPen() != &run.pen)
        EndMemberPen(dc, run);
    return true;
}

bool CDrawView::MovePicture(CScreenPicture& kept, CPoint at, const int clip[4])
{
    if (!kept.whole || !kept.move.movable)
        return false;
    // Moved by whole pixels, every pixel stays on the image (nothing of it is cut at an edge) and
    // every curve's point half way between two pixels is rounded as before.
    const int dx = at.x - kept.at.x, dy = at.y - kept.at.y;
    const bool empty = kept.box[2] < kept.box[0];
    if (!empty && (kept.box[0] + dx < 0 || kept.box[1] + dy < 0 || kept.box[2] + dx >= kept.image[0] ||
                   kept.box[3] + dy >= kept.image[1]))
        return false;
    if (!kept.move.Moves(dx, dy))
        return false;
    kept.move.Shift(dx, dy);
    const uint32_t shift = static_cast<uint32_t>(static_cast<int64_t>(dy) * kept.image[2] + dx);
    for (uint32_t& offset : kept.pixels)
        offset += shift;
    if (!empty) {
        kept.box[0] += dx;
        kept.box[1] += dy;
        kept.box[2] += dx;
        kept.box[3] += dy;
    }
    kept.at = at;
    std::copy(clip, clip + 4, kept.clip);
    return true;
}

void CDrawView::PaintCutPiece(CDrawCutPiece* piece, CDC* dc, int mode)
{
    // The marks of a cut piece's matching points (mode 1) need their positions, which the
    // pattern program's cut pieces do not have: none are drawn.
    if (mode == PaintPointCrosses) {
        CPen yellow(PS_SOLID, 1, kYellow);
        CPen* old = dc->SelectObject(&yellow);
        CPointList points;
        piece->CollectPoints(&points);
        for (int i = 0; i < points.GetSize(); ++i) {
            FloatPoint p = points[i];
            ModelToLogicalF(&p, 1);
            const int x = TruncToInt(p.x), y = TruncToInt(p.y);
            dc->MoveTo(x - 10, y - 10);
            dc->LineTo(x + 10, y + 10);
            dc->MoveTo(x - 10, y + 10);
            dc->LineTo(x + 10, y - 10);
        }
        dc->SelectObject(old);
    }

    COLORREF colour = piece->m_info.GetColour();
    if (dc->IsPrinting()) {
        if (colour == RGB(255, 255, 255))
            colour = 0;
    } else if (colour == 0) {
        colour = RGB(255, 255, 255);
    }
    CPen piecePen(PS_SOLID, 1, colour);
    CPen selectionPen(PS_SOLID, 1, BackgroundColor ^ kRed);
    auto penFor = [&](const CDrawObj* e) { return (e->m_dwState & DOS_SELECTED) ? &selectionPen : &piecePen; };

    FloatPoint ref{piece->GetReferencePoint().GetPointX(0), piece->GetReferencePoint().GetPointY(0)};
    ModelToLogicalF(&ref, 1);
    CPen* oldPen = dc->SelectObject(penFor(piece));
    dc->Ellipse(TruncToInt(ref.x - 10.0f), TruncToInt(ref.y + 10.0f), TruncToInt(ref.x + 10.0f),
                    TruncToInt(ref.y - 10.0f));
    dc->SelectObject(oldPen);

    auto paintMember = [&](CDrawObj* e) {
        if (!e)
            return;
        CPen* previous = dc->SelectObject(penFor(e));
        DrawObject(e, dc, PaintWithCurrentPen);
        dc->SelectObject(previous);
    };
    ForEachMember(piece->m_pInner, paintMember);
    ForEachMember(piece->m_pOutline, paintMember);
    // In the place of the seam lines, what the piece is cut on: its seam outline, or its one
    // cutting line (a piece sewn on some edges only).
    if (DisplayFlags[FlagSeamAllowance] && piece->CutsOn() != CCutPieceData::CutOn::Outline) {
        ForEachMember(piece->CuttingOutline(), paintMember);
        // Seam lines beside no edge: not cut, but shown.
        for (CDrawObj* line : piece->UncutSeamLines())
            paintMember(line);
    }

    oldPen = dc->SelectObject(&piecePen);
    const COLORREF oldText = dc->SetTextColor(colour);
    const int oldBk = dc->SetBkMode(TRANSPARENT);
    if (DisplayFlags[FlagMarks])
        ForEachMember(piece->m_pMarks, [&](CDrawObj* mark) {
            if (!mark)
                return;
            if (!DisplayFlags[FlagDartCaps]) {
                if (piece->FindRelation(mark, PRT_SEAM_DART_CAP) >= 0)
                    return;
                if (mark->m_nRole == PER_CORNER_PIECE || mark->m_nRole == PER_ROUND_CORNER ||
                    mark->m_nRole == PER_BEVEL_CORNER)
                    return;
            }
            if (piece->FindRelation(mark, PRT_SEAM_CORNER) >= 0 &&
                !(DisplayFlags[FlagMarks] && DisplayFlags[FlagSeamAllowance]))
                return;
            DrawObject(mark, dc, PaintWithCurrentPen);
        });
    if (piece->m_pGrainLine)
        DrawObject(piece->m_pGrainLine, dc, PaintWithCurrentPen);
    dc->SetBkMode(oldBk);
    dc->SetTextColor(oldText);
    dc->SelectObject(oldPen);
}

void CDrawView::DrawVertexMarks(CDC* dc, CDrawPiece* piece, int mode)
{
    if (!piece || (piece->m_dwState & (DOS_HIDDEN | DOS_NODRAW)))
        return;
    CDC* target = dc;
    CPen xorPen(PS_SOLID, 1, (PenColor ^ BackgroundColor) & 0xFFFFFF);
    CPen* windowPen = nullptr;
    CBrush* windowBrush = nullptr;
    int windowRop = 0;
    if (!target) {
        target = GetDC();
        windowBrush = target->SelectObject(&HollowBrush);
        windowRop = target->SetROP2(R2_NOTXORPEN);
        windowPen = target->SelectObject(&xorPen);
    }
    const int oldRop = target->GetROP2();
    // Red for a selected piece and for the red signal (R2_MASKNOTPEN), by the colour rule.
    const COLORREF colour = ChoosePenColour(piece, target);
    CPen pen(piece->m_nLineStyle, piece->m_nLineWeight, colour);
    CBrush fill(BackgroundColor);
    CBrush hollow = CBrush::MakeHollow();
    CPen* oldPen = target->SelectObject(&pen);
    // Drawn with an inverting raster operation (a preview or its erasing), the square stays
    // hollow: a fill would not cancel when the mark is drawn a second time over other pixels.
    const bool inverting = oldRop == R2_NOTXORPEN || oldRop == R2_XORPEN || oldRop == R2_NOT;
    CBrush* oldBrush = target->SelectObject(mode == PaintWithCurrentPen || inverting ? &hollow : &fill);

    FloatPoint p{piece->GetReferencePoint().GetPointX(0), piece->GetReferencePoint().GetPointY(0)};
    ModelToLogicalF(&p, 1);
    if (std::fabs(p.x) <= 32762.0f && std::fabs(p.y) <= 32762.0f) {
        const int x = TruncToInt(p.x), y = TruncToInt(p.y);
        target->Rectangle(x - 10, y + 10, x + 10, y - 10);
        target->MoveTo(x - 5, y + 5);
        target->LineTo(x + 5, y + 5);
        target->MoveTo(x, y + 5);
        target->LineTo(x, y - 5);
    }

    target->SelectObject(oldBrush);
    target->SelectObject(oldPen);
    target->SetROP2(oldRop);
    if (!dc) {
        target->SelectObject(windowPen);
        target->SetROP2(windowRop);
        target->SelectObject(windowBrush);
        ReleaseDC(target);
    }
}

void CDrawView::DrawAdjacentElements(CDC* dc, CDrawPiece* piece, CDrawObj* element)
{
    if (!piece || !element)
        return;
    const bool selected = (element->m_dwState & DOS_SELECTED) != 0;
    for (CDrawObj* partner : {piece->GetDartCapPartner(element), piece->GetDartSidePartner(element)}) {
        if (!partner)
            continue;
        partner->Select(selected);
        DrawObject(partner, dc, PaintNormal);
    }
}

// The label of a grain line: the text before its first line feed on the left of the reading
// direction (above a level shaft), the rest on the right, both centred on the shaft's middle and
// turned with it as it is seen, in a font of 12 model units scaled to the view (at most 60
// logical units; none below one). The font's height and angle are kept in the grain line.
void CDrawView::PaintGrainLabel(CDrawGrainLine* grain, CDC* dc, COLORREF colour)
{
    if (grain->m_strText.empty() || !DisplayFlags[FlagGrainText] || grain->GetPointCount() < 2)
        return;
    FloatPoint p[2] = {{grain->GetPointX(0), grain->GetPointY(0)}, {grain->GetPointX(1), grain->GetPointY(1)}};
    ModelToLogicalF(p, 2);
    const double dx = static_cast<double>(p[1].x) - p[0].x, dy = static_cast<double>(p[1].y) - p[0].y;
    const double length = std::hypot(dx, dy);
    if (!(length > 0.0) || !std::isfinite(length))
        return;
    double ux = dx / length, uy = dy / length;
    if (dx < 0.0) {
        ux = -ux;
        uy = -uy;
    }
    // The left of the reading direction as seen: y runs upward in the 0.1 mm mapping.
    const bool yUp = dc->GetMapMode() == MM_LOMETRIC;
    const double nx = yUp ? -uy : uy, ny = yUp ? ux : -ux;

    // The label turns with the shaft as the device shows it. Negating the model angle on the screen
    // instead would turn the label against the shaft on the y-up view (an upward line gives +900
    // here); the grain line's own drawing takes its angle the same way.
    int escapement = CDrawText::EscapementAsSeen(dx, dy, yUp);
    while (escapement > 900)
        escapement -= 1800;
    while (escapement < -900)
        escapement += 1800;
    int height = TruncToInt(-12.0 * static_cast<double>(Scale));
    if (std::abs(static_cast<int64_t>(height)) > 60)
        height = -60;
    // The label's font is the stored record with this height and angle. The record itself stays
    // as it was read: painting changes nothing of the document.
    LOGFONT lf = grain->m_logFont;
    lf.lfEscapement = escapement;
    lf.lfOrientation = escapement;
    lf.lfHeight = height;
    if (height == 0)
        return;

    CFont font(lf);
    CFont* oldFont = dc->SelectObject(&font);
    const COLORREF oldText = dc->SetTextColor(colour);
    const int oldBk = dc->SetBkMode(TRANSPARENT);
    const std::string& text = grain->m_strText;
    const size_t feed = text.find('\n');
    const std::string part1 = feed == std::string::npos ? std::string() : ShownText(text.substr(0, feed));
    const std::string part2 = ShownText(feed == std::string::npos ? text : text.substr(feed + 1));
    const double mx = (static_cast<double>(p[0].x) + p[1].x) / 2.0, my = (static_cast<double>(p[0].y) + p[1].y) / 2.0;
    const CSize e1 = dc->GetTextExtent(part1), e2 = dc->GetTextExtent(part2);
    dc->TextOut(TruncToInt(mx - 0.5 * e1.cx * ux + e1.cy * nx), TruncToInt(my - 0.5 * e1.cx * uy + e1.cy * ny), part1);
    dc->TextOut(TruncToInt(mx - 0.5 * e2.cx * ux), TruncToInt(my - 0.5 * e2.cx * uy), part2);
    dc->SetBkMode(oldBk);
    dc->SetTextColor(oldText);
    dc->SelectObject(oldFont);
}
