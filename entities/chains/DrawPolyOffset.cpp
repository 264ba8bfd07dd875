// The chain's parallel offset: every leaf element is offset by its own rule, then the corners
// are repaired as one line would be. Outer corners are closed by straight connecting lines up to
// the meeting point of the two tangents, inner corners and loops are cut away at the first
// crossing, and the remaining gaps are bridged or snapped. On a closed chain the corner at its
// start is repaired like every other, so the offset stays closed, and its loops are found and cut
// whichever element it starts with. Seam allowances and topstitches are made from it.
#include "chains/DrawPoly.h"

#include "Deliverable.h"
#include "arcs/DrawArc.h"
#include "base/BaseHelpers.h"
#include "base/PointList.h"
#include "curves/DrawCurve.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "lines/DrawRect.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

// Ends this close are one joint.
constexpr float kJointTolerance = 1.0f;

// The entity as a T, or null: dynamic_cast's answer, found without searching the class tree
// when the entity is a T itself (as the elements of an offset nearly always are).
template <class T>
const T* AsExactly(const CDrawObj* e)
{
    return typeid(*e) == typeid(T) ? static_cast<const T*>(e) : dynamic_cast<const T*>(e);
}

const CDrawCurve* AsCurveElement(const CDrawObj* e)
{
    return (e->m_dwType & DOT_CURVE) ? AsExactly<CDrawCurve>(e) : nullptr;
}

// A point of an element; a curve in offset mode places it in one go rather than once per
// coordinate.
FloatPoint ShownPoint(const CDrawObj* e, int i)
{
    if (const CDrawCurve* curve = AsCurveElement(e))
        return curve->GetShownNode(i);
    return {e->GetPointX(i), e->GetPointY(i)};
}

FloatPoint FirstShown(const CDrawObj* e)
{
    return ShownPoint(e, 0);
}

FloatPoint LastShown(const CDrawObj* e)
{
    return ShownPoint(e, e->GetPointCount() - 1);
}

const CDrawLineBase* Line(const CDrawObj* e) { return static_cast<const CDrawLineBase*>(e); }

void SetFirst(CDrawObj* e, FloatPoint p) { e->SetPoint(0, p.x, p.y); }

void SetLast(CDrawObj* e, FloatPoint p) { e->SetPoint(e->GetPointCount() - 1, p.x, p.y); }

// What the helpers below work in, kept by the thread: once grown, asking them allocates nothing
// of its own (an offset asks them a few times for every element).
struct HelperScratch {
    CPointList collected; // AppendPolyline
    std::vector<FloatPoint> polyline; // WindingWithStandIns
    CPointList at;        // Piece at one point
    CDrawComposite pieces; // what a split makes
    CDrawPoint point{0.0f, 0.0f}; // AngleAt
};

HelperScratch& Scratch()
{
    thread_local HelperScratch scratch;
    return scratch;
}

// The element's direction at a point of it.
float AngleAt(const CDrawObj* e, FloatPoint p)
{
    CDrawPoint& at = Scratch().point;
    at.SetXY(p.x, p.y);
    return Line(e)->GetAngle(nullptr, &at);
}

// The tangent line at a point of the element: forward along it, or backward (mirrored about the
// point).
bool Tangent(const CDrawObj* e, FloatPoint p, bool backward, CDrawLine* out)
{
    if (!Line(e)->GetTangentLineAt(p.x, p.y, out))
        return false;
    if (backward)
        out->MirrorAboutPoint(p.x, p.y);
    return true;
}

// The first (or last) piece of the element split at the points; null when the split delivers
// none.
std::unique_ptr<CDrawObj> Piece(const CDrawObj* e, const CPointList& at, bool last)
{
    CDrawComposite& pieces = Scratch().pieces; // empty between calls
    if (e->m_dwType & DOT_CURVE) {
        // A curve makes only the piece that is kept.
        if (const CDrawCurve* curve = AsCurveElement(e))
            curve->SplitKeepingEnd(&at, last, &pieces);
    } else if (typeid(*e) == typeid(CDrawLine)) {
        // So does a straight line.
        static_cast<const CDrawLine*>(e)->SplitKeepingEnd(&at, last, &pieces);
    } else {
        Line(e)->SplitAtPoints(&at, &pieces);
    }
    const int count = pieces.GetChildCount();
    if (count == 0)
        return nullptr;
    const int index = last ? count - 1 : 0;
    std::unique_ptr<CDrawObj> piece(pieces.GetChild(index));
    pieces.SetChild(index, nullptr);
    pieces.RemovePoints(0, count); // the other pieces go; the list keeps its storage
    return piece;
}

std::unique_ptr<CDrawObj> Piece(const CDrawObj* e, FloatPoint at, bool last)
{
    CPointList& list = Scratch().at;
    list.RemoveAt(0, list.GetSize());
    list.Add(at);
    return Piece(e, list, last);
}

// Appends the entity's polyline (a straight line by its two ends).
void AppendPolyline(const CDrawObj* e, std::vector<FloatPoint>* pts)
{
    if ((e->m_dwType & DOT_LINE) && e->GetPointCount() == 2) {
        pts->push_back(FirstShown(e));
        pts->push_back(LastShown(e));
        return;
    }
    CPointList& list = Scratch().collected;
    list.RemoveAt(0, list.GetSize());
    Line(e)->CollectPoints(1.0f, &list, 0);
    if (list.IsEmpty()) {
        pts->push_back(FirstShown(e));
        pts->push_back(LastShown(e));
        return;
    }
    pts->insert(pts->end(), list.GetData(), list.GetData() + list.GetSize());
}

struct Box {
    float x0, y0, x1, y1;
};

// The working list of one offset: the entities in chain order with their boxes, so that pairs
// that cannot cross are passed over without asking them. It owns what it holds. Its lists live
// in a store (see WorkList::Store) that outlasts it.
class WorkList {
public:
    struct Store;
    explicit WorkList(Store& store);
    WorkList(const WorkList&) = delete;
    WorkList& operator=(const WorkList&) = delete;
    ~WorkList()
    {
        for (CDrawObj* e : m_items)
            delete e;
        m_items.clear();
    }

    size_t Size() const { return m_items.size(); }
    CDrawObj* operator[](size_t i) const { return m_items[i]; }

    // Appends e with its box (measured unless given: measuring a curve's box is not cheap).
    void Append(CDrawObj* e, const Box* box = nullptr)
    {
        // A polyline's slot keeps its storage from one use to the next.
        if (m_polylines.size() > m_pos.size()) {
            KeptPolyline& slot = m_polylines[m_pos.size()];
            slot.known = false;
            slot.points.clear();
        } else {
            m_polylines.emplace_back();
        }
        m_pos.push_back(static_cast<long>(m_items.size()));
        m_version.push_back(0);
        m_standIns.emplace_back();
        m_ends.emplace_back();
        m_ids.push_back(static_cast<uint32_t>(m_pos.size() - 1));
        m_items.push_back(e);
        m_boxes.push_back(box ? *box : Measure(m_pos.size() - 1, e));
    }
    // After entry i changed: its box is measured again and what was kept of it is forgotten.
    void Refresh(size_t i)
    {
        const uint32_t id = m_ids[i];
        m_ends[id].known = false;
        m_boxes[i] = Measure(id, m_items[i]);
        ++m_version[id];
        m_polylines[id].known = false;
        m_standIns[id].known = false;
    }
    void Replace(size_t i, std::unique_ptr<CDrawObj> e)
    {
        delete m_items[i];
        m_items[i] = e.release();
        Refresh(i);
    }
    // Deletes entries [from, to).
    void Erase(size_t from, size_t to)
    {
        if (from >= to)
            return;
        for (size_t i = from; i < to; ++i) {
            delete m_items[i];
            m_pos[m_ids[i]] = -1;
        }
        m_items.erase(m_items.begin() + static_cast<long>(from), m_items.begin() + static_cast<long>(to));
        m_boxes.erase(m_boxes.begin() + static_cast<long>(from), m_boxes.begin() + static_cast<long>(to));
        m_ids.erase(m_ids.begin() + static_cast<long>(from), m_ids.begin() + static_cast<long>(to));
        for (size_t i = from; i < m_ids.size(); ++i)
            m_pos[m_ids[i]] = static_cast<long>(i);
    }
    // Hands the entities and their boxes over (the lists given take the list's storage, and it
    // theirs); the list is empty afterwards and its ids start again.
    void Release(std::vector<CDrawObj*>* items, std::vector<Box>* boxes)
    {
        items->clear();
        items->swap(m_items);
        boxes->clear();
        boxes->swap(m_boxes);
        m_ids.clear();
        m_pos.clear();
        m_version.clear();
        m_standIns.clear();
        m_ends.clear();
    }

    // Every entry keeps an id while it stays in the list, also when a piece of it replaces it;
    // Position answers the entry of an id, -1 once it has left the list.
    uint32_t Id(size_t i) const { return m_ids[i]; }
    long Position(uint32_t id) const { return m_pos[id]; }

    // Whether the boxes of entries i and k, widened by the crossing tolerance, overlap.
    bool MayCross(size_t i, size_t k) const
    {
        const Box& a = m_boxes[i];
        const Box& b = m_boxes[k];
        return a.x0 <= b.x1 + kSlack && b.x0 <= a.x1 + kSlack && a.y0 <= b.y1 + kSlack && b.y0 <= a.y1 + kSlack;
    }

    // For every id, the ids of the entries whose boxes overlap its entry's, found by a sweep
    // along x so that a long outline costs about as many box tests as it has entries. A piece
    // that replaces an entry lies within its box (widened by the slack), so the table stays valid
    // for it. Ids of entry i's partners: partners[first[i] … first[i + 1]); what was found of
    // a pair is kept in `found`, at the place its slot names (once it was asked).
    struct KeptCrossings {
        bool known = false, crosses = false;
        uint32_t idA = 0, idB = 0;         // the pair as it was last asked
        uint32_t versionA = 0, versionB = 0; // of idA and idB when it was asked
        CPointList points;
    };
    struct Overlaps {
        std::vector<uint32_t> first;
        std::vector<uint32_t> partners;
        mutable std::vector<uint32_t> kept; // by slot: 0 not asked yet, else the place in found + 1
        // The first `used` are this table's; slots after them keep their storage for later use.
        mutable std::vector<KeptCrossings> found;
        mutable uint32_t used = 0;
        // What the sweep works with.
        std::vector<uint32_t> order, active, fill;
        struct Placed {
            Box box;
            uint32_t entry;
        };
        std::vector<Placed> placed;
        std::vector<std::pair<uint32_t, uint32_t>> pairs;

        // A fresh place in found for a pair's answer; answers the place + 1.
        uint32_t NewKept() const
        {
            if (used < found.size()) {
                KeptCrossings& slot = found[used];
                slot.known = slot.crosses = false;
                slot.idA = slot.idB = slot.versionA = slot.versionB = 0;
                slot.points.RemoveAt(0, slot.points.GetSize());
            } else {
                found.emplace_back();
            }
            return ++used;
        }
    };
    // Fills the table (what it held before is forgotten).
    void FindOverlaps(Overlaps* out) const
    {
        Overlaps& table = *out;
        std::vector<std::pair<uint32_t, uint32_t>>& pairs = table.pairs;
        pairs.clear();
        pairs.reserve(m_items.size() * 4);
        // The boxes in order along x, each asked of those after it that begin before it ends
        // (together with the slack); the same pairs as the sweep below, found with less work.
        // A box that is not a number leaves the order undefined: the sweep below takes such a
        // list as it always has.
        std::vector<Overlaps::Placed>& placed = table.placed;
        placed.resize(m_items.size());
        bool numbers = true;
        for (uint32_t i = 0; i < placed.size(); ++i) {
            const Box& box = m_boxes[i];
            placed[i] = {box, i};
            numbers = numbers && !std::isnan(box.x0) && !std::isnan(box.x1) && !std::isnan(box.y0) && !std::isnan(box.y1);
        }
        if (numbers) {
            std::sort(placed.begin(), placed.end(),
                      [](const Overlaps::Placed& a, const Overlaps::Placed& b) { return a.box.x0 < b.box.x0; });
            for (size_t p = 0; p < placed.size(); ++p) {
                const Box& a = placed[p].box;
                const float limit = a.x1 + kSlack;
                for (size_t q = p + 1; q < placed.size() && placed[q].box.x0 <= limit; ++q) {
                    const Box& b = placed[q].box;
                    if (a.x0 <= b.x1 + kSlack && a.y0 <= b.y1 + kSlack && b.y0 <= a.y1 + kSlack) {
                        pairs.emplace_back(m_ids[placed[p].entry], m_ids[placed[q].entry]);
                        pairs.emplace_back(m_ids[placed[q].entry], m_ids[placed[p].entry]);
                    }
                }
            }
        } else {
            SweepOverlaps(&table);
        }
        FillOverlaps(&table);
    }
    // The pairs of entries whose boxes overlap, by a sweep along x that keeps the boxes not yet
    // ended.
    void SweepOverlaps(Overlaps* out) const
    {
        Overlaps& table = *out;
        std::vector<uint32_t>& order = table.order;
        order.resize(m_items.size());
        for (uint32_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return m_boxes[a].x0 < m_boxes[b].x0; });
        std::vector<std::pair<uint32_t, uint32_t>>& pairs = table.pairs;
        std::vector<uint32_t>& active = table.active;
        active.clear();
        for (uint32_t idx : order) {
            const float x0 = m_boxes[idx].x0;
            size_t kept = 0;
            for (uint32_t a : active) {
                if (m_boxes[a].x1 + kSlack < x0)
                    continue; // ends before every later entry begins
                active[kept++] = a;
                if (MayCross(a, idx)) {
                    pairs.emplace_back(m_ids[a], m_ids[idx]);
                    pairs.emplace_back(m_ids[idx], m_ids[a]);
                }
            }
            active.resize(kept);
            active.push_back(idx);
        }
    }
    // The table from the pairs found.
    void FillOverlaps(Overlaps* out) const
    {
        Overlaps& table = *out;
        const std::vector<std::pair<uint32_t, uint32_t>>& pairs = table.pairs;
        table.first.assign(m_pos.size() + 1, 0);
        for (const auto& pair : pairs)
            ++table.first[pair.first + 1];
        for (size_t i = 1; i < table.first.size(); ++i)
            table.first[i] += table.first[i - 1];
        table.partners.resize(pairs.size());
        std::vector<uint32_t>& fill = table.fill;
        fill.assign(table.first.begin(), table.first.end() - 1);
        for (const auto& pair : pairs)
            table.partners[fill[pair.first]++] = pair.second;
        table.kept.assign(pairs.size(), 0);
        // Every pair is kept at most once: the kept answers are never moved as they come.
        table.found.reserve(pairs.size());
        table.used = 0;
    }

    // The crossings of entries i and k, both bounded (a shared end counts); null when they do
    // not cross. k is the partner in i's slot `slot` of the table. The answer is kept there until
    // one of the two changes (the loop search asks the same pairs again after every cut).
    //
    // A straight line asked of an arc or a curve is answered by the arc or curve, as when it is
    // asked of the line: such a pair shares one answer between its two slots. With `firstOnly`
    // (the same for every question asked of the table) only the first crossing counts, and a
    // curve stops looking for a straight line's crossings at the first one.
    const CPointList* Crossings(const Overlaps& table, uint32_t slot, size_t i, size_t k, bool firstOnly = false) const
    {
        if (!MayCross(i, k))
            return nullptr;
        const uint32_t a = m_ids[i], b = m_ids[k];
        if (table.kept[slot] == 0) {
            uint32_t shared = 0;
            if (AnsweredAlike(m_items[i], m_items[k]))
                for (uint32_t j = table.first[b]; j < table.first[b + 1]; ++j)
                    if (table.partners[j] == a) {
                        shared = table.kept[j];
                        if (shared == 0) {
                            shared = table.NewKept();
                            table.kept[j] = shared;
                        }
                        break;
                    }
            if (shared == 0)
                shared = table.NewKept();
            table.kept[slot] = shared;
        }
        KeptCrossings& kept = table.found[table.kept[slot] - 1];
        const bool samePair = (kept.idA == a && kept.idB == b) ||
                              (kept.idA == b && kept.idB == a && AnsweredAlike(m_items[i], m_items[k]));
        if (!kept.known || !samePair || kept.versionA != m_version[kept.idA] || kept.versionB != m_version[kept.idB]) {
            kept.points.RemoveAt(0, kept.points.GetSize()); // its storage stays for the answer
            const CDrawCurve* curve = nullptr;
            const CDrawLine* line = nullptr;
            if (firstOnly && AnsweredAlike(m_items[i], m_items[k])) {
                const bool lineFirst = (m_items[i]->m_dwType & DOT_LINE) != 0;
                line = AsStraightLine(m_items[lineFirst ? i : k]);
                curve = AsCurveEntity(m_items[lineFirst ? k : i]);
            }
            kept.crosses = (curve != nullptr && line != nullptr
                                ? curve->GetFirstIntersection(line, &kept.points)
                                : Line(m_items[i])->GetIntersections(m_items[k], &kept.points, 0)) &&
                           !kept.points.IsEmpty();
            kept.idA = a;
            kept.idB = b;
            kept.versionA = m_version[a];
            kept.versionB = m_version[b];
            kept.known = true;
        }
        return kept.crosses ? &kept.points : nullptr;
    }

    // Entry i's first and last points, asked once while it stays.
    FloatPoint First(size_t i) const { return EndsOf(i).first; }
    FloatPoint Last(size_t i) const { return EndsOf(i).last; }

    // Entry i's polyline (a straight line by its two ends), made once while it stays.
    const std::vector<FloatPoint>& PolylineOf(size_t i) const { return KeptPolylineOf(i).points; }

    // What entry i's polyline adds to twice a loop's signed area: the sum of its steps' terms
    // (taken in order), the sum of their sizes, and how many there are. Kept with the polyline.
    struct PolylineArea {
        double sum = 0.0, size = 0.0;
        size_t terms = 0;
    };
    const PolylineArea& AreaOf(size_t i) const { return KeptPolylineOf(i).area; }

    // Whether entry i's polyline has been made (and is kept).
    bool HasPolyline(size_t i) const { return m_polylines[m_ids[i]].known; }

    // Entry i's polyline and what it adds to a loop's area, made once while it stays; or null
    // when it has not been made yet.
    struct KeptPolyline;
    const KeptPolyline& PolylineWithAreaOf(size_t i) const { return KeptPolylineOf(i); }
    const KeptPolyline* MadePolylineOf(size_t i) const
    {
        const KeptPolyline& kept = m_polylines[m_ids[i]];
        return kept.known ? &kept : nullptr;
    }

    // Where entry i's polyline lies without making it: every point within `reach` of `centre`,
    // `count` points at most. Known of arcs and of curves in offset mode; kept while it stays.
    struct StandIn {
        bool known = false, usable = false;
        double x = 0.0, y = 0.0, reach = 0.0, count = 0.0;
        double length = -1.0; // how long the polyline is at most; negative when not known
    };
    const StandIn& StandInOf(size_t i) const
    {
        StandIn& kept = m_standIns[m_ids[i]];
        if (!kept.known) {
            kept = {};
            kept.known = true;
            const CDrawObj* e = m_items[i];
            // A straight line's polyline is its two ends: cheaper made than stood in for. Classes
            // made from a curve or an arc may make their polylines otherwise.
            if ((e->m_dwType & DOT_LINE) && e->GetPointCount() == 2) {
            } else if (typeid(*e) == typeid(CDrawCurve)) {
                kept.usable = static_cast<const CDrawCurve*>(e)->GetPolylineReach(1.0f, &kept.x, &kept.y,
                                                                                         &kept.reach, &kept.count);
            } else if (typeid(*e) == typeid(CDrawArc)) {
                kept.usable = static_cast<const CDrawArc*>(e)->GetPolylineReach(1.0f, &kept.x, &kept.y, &kept.reach,
                                                                                 &kept.count, &kept.length);
            }
        }
        return kept;
    }

private:
    // Whether x asked of y gives what y asked of x gives: a straight line hands an arc or a curve
    // the question.
    static bool AnsweredAlike(const CDrawObj* x, const CDrawObj* y)
    {
        auto handsOver = [](const CDrawObj* line, const CDrawObj* other) {
            return (line->m_dwType & DOT_LINE) && !(other->m_dwType & DOT_LINE) &&
                   (other->m_dwType & (DOT_CURVE | DOT_ARC | DOT_POLY));
        };
        return handsOver(x, y) || handsOver(y, x);
    }

    static const CDrawLine* AsStraightLine(const CDrawObj* e)
    {
        return (e->m_dwType & DOT_LINE) ? AsExactly<CDrawLine>(e) : nullptr;
    }
    static const CDrawCurve* AsCurveEntity(const CDrawObj* e)
    {
        return AsCurveElement(e);
    }

    // Crossings are accepted up to 1.0 beyond an end: twice that keeps every candidate.
    static constexpr float kSlack = 2.0f;

    // The box of entry id's entity e; a curve places its ends on the way, and they are kept.
    Box Measure(uint32_t id, const CDrawObj* e) const
    {
        if (const CDrawCurve* curve = AsCurveEntity(e)) {
            KeptEnds& ends = m_ends[id];
            const CDrawCurve::Corners box = curve->GetBoundsCorners(&ends.first, &ends.last);
            ends.known = curve->GetPointCount() > 0;
            return {box.x0, box.y0, box.x1, box.y1};
        }
        return BoxOf(e);
    }
    static Box BoxOf(const CDrawObj* e)
    {
        if ((e->m_dwType & DOT_LINE) && e->GetPointCount() == 2) {
            const float x0 = e->GetPointX(0), y0 = e->GetPointY(0);
            const float x1 = e->GetPointX(1), y1 = e->GetPointY(1);
            return {std::fmin(x0, x1), std::fmin(y0, y1), std::fmax(x0, x1), std::fmax(y0, y1)};
        }
        if (const CDrawCurve* curve = AsCurveEntity(e)) {
            const CDrawCurve::Corners box = curve->GetBoundsCorners();
            return {box.x0, box.y0, box.x1, box.y1};
        }
        const CDrawRect box = e->GetBounds();
        return {box.GetPointX(0), box.GetPointY(0), box.GetPointX(1), box.GetPointY(1)};
    }

    struct KeptEnds {
        bool known = false;
        FloatPoint first{}, last{};
    };
    const KeptEnds& EndsOf(size_t i) const
    {
        KeptEnds& kept = m_ends[m_ids[i]];
        if (!kept.known) {
            kept.first = FirstShown(m_items[i]);
            kept.last = LastShown(m_items[i]);
            kept.known = true;
        }
        return kept;
    }
public:
    struct KeptPolyline {
        bool known = false;
        std::vector<FloatPoint> points;
        PolylineArea area;
    };

private:
    KeptPolyline& KeptPolylineOf(size_t i) const
    {
        KeptPolyline& kept = m_polylines[m_ids[i]];
        if (!kept.known) {
            kept.points.clear();
            AppendPolyline(m_items[i], &kept.points);
            kept.area = {};
            for (size_t k = 1; k < kept.points.size(); ++k) {
                const FloatPoint a = kept.points[k - 1], b = kept.points[k];
                const double term = double(a.x) * double(b.y) - double(a.y) * double(b.x);
                kept.area.sum += term;
                kept.area.size += std::fabs(term);
            }
            kept.area.terms = kept.points.empty() ? 0 : kept.points.size() - 1;
            kept.known = true;
        }
        return kept;
    }

public:
    // The lists of a working list and the overlap table asked with it. A thread keeps one store
    // from one offset to the next (see StoreLease): a long outline's lists are as large as the
    // chain, and handing them back to the allocator after every offset made it give that memory
    // back to the system and take it again on the next one. Kept polylines and crossings keep
    // their storage in their slots.
    struct Store {
        std::vector<CDrawObj*> items;
        std::vector<Box> boxes;
        std::vector<uint32_t> ids;
        std::vector<long> pos;
        std::vector<uint32_t> version;
        std::vector<KeptPolyline> polylines; // slots past the ids in use are spare
        std::vector<StandIn> standIns;
        std::vector<KeptEnds> ends;
        std::vector<uint8_t> quiet;      // by id: see the loop searches
        Overlaps table;
        std::vector<CDrawObj*> releasedItems; // what Release hands over, with its boxes
        std::vector<Box> releasedBoxes;

        // Empties the lists, keeping their storage.
        void Clear()
        {
            items.clear();
            boxes.clear();
            ids.clear();
            pos.clear();
            version.clear();
            standIns.clear();
            ends.clear();
            quiet.clear();
            releasedItems.clear();
            releasedBoxes.clear();
            table.used = 0;
        }
        // Whether what it holds is small enough to keep for the next offset (a few hundred
        // kilobytes at most).
        bool WorthKeeping() const
        {
            if (polylines.size() > 4096 || table.found.size() > 16384)
                return false;
            size_t points = 0;
            for (const KeptPolyline& slot : polylines)
                points += slot.points.capacity();
            return points <= 32768;
        }
    };

private:
    std::vector<CDrawObj*>& m_items;
    std::vector<Box>& m_boxes;
    std::vector<uint32_t>& m_ids;     // the id of every entry
    std::vector<long>& m_pos;         // the entry of every id, -1 once gone
    std::vector<uint32_t>& m_version; // of every id: how often its entry changed
    std::vector<KeptPolyline>& m_polylines; // by id
    std::vector<StandIn>& m_standIns;       // by id
    std::vector<KeptEnds>& m_ends;          // by id
};

WorkList::WorkList(Store& store)
    : m_items(store.items), m_boxes(store.boxes), m_ids(store.ids), m_pos(store.pos), m_version(store.version),
      m_polylines(store.polylines), m_standIns(store.standIns), m_ends(store.ends)
{
}

// Lends the calling thread's store to one offset and takes it back afterwards (a second offset
// while one runs, which does not happen today, gets one of its own).
class StoreLease {
public:
    StoreLease() : m_store(t_spare ? std::move(t_spare) : std::make_unique<WorkList::Store>()) {}
    StoreLease(const StoreLease&) = delete;
    StoreLease& operator=(const StoreLease&) = delete;
    ~StoreLease()
    {
        m_store->Clear();
        if (!t_spare && m_store->WorthKeeping())
            t_spare = std::move(m_store);
    }
    WorkList::Store& Get() { return *m_store; }

private:
    std::unique_ptr<WorkList::Store> m_store;
    static thread_local std::unique_ptr<WorkList::Store> t_spare;
};
thread_local std::unique_ptr<WorkList::Store> StoreLease::t_spare;

// How a joint between two entries was repaired in the final pass.
struct JointRepair {
    int kind = 0; // 0 snapped (or left), 1 cut at the crossing, 2 line from the first, 3 line to the second, 4 both
    FloatPoint point{};
    std::unique_ptr<CDrawLine> first;  // kinds 2 and 4
    std::unique_ptr<CDrawLine> second; // kinds 3 and 4
};

// On a closed chain the list is a ring: the entries from a forward to b, and how far b lies
// ahead of a.
size_t Ahead(size_t a, size_t b, size_t size)
{
    return (b + size - a) % size;
}

// Twice the signed area enclosed by the points (closed back to the first), positive when they
// run counter-clockwise (y up).
double TwiceArea(const std::vector<FloatPoint>& pts)
{
    double sum = 0.0;
    for (size_t k = 0; k < pts.size(); ++k) {
        const FloatPoint a = pts[k];
        const FloatPoint b = pts[(k + 1) % pts.size()];
        sum += double(a.x) * double(b.y) - double(a.y) * double(b.x);
    }
    return sum;
}


// The sign of TwiceArea of the entries' polylines one after another, as the first pass takes
// it, when it can be told without making the polylines of arcs (of at most about half a turn)
// and curves between two other entries: each of those stands in as one point (an arc the middle
// of its chord, a curve the middle of its box), as LoopAreaWithStandIns takes its stand-ins, and
// the sum counts only when it lies farther from 0 than it can lie from TwiceArea's. 0 when it
// does not tell.
int WindingWithStandIns(const WorkList& w, size_t n)
{
    auto norm = [](double x, double y) { return std::fabs(x) + std::fabs(y); };
    auto distance = [](double x, double y) { return std::sqrt(x * x + y * y); };
    double sum = 0.0, sizes = 0.0, terms = 0.0, moved = 0.0, hidden = 0.0, largest = 0.0;
    double px = 0.0, py = 0.0;
    bool started = false;
    FloatPoint first{};
    // A stand-in whose point after it is not summed yet.
    bool open = false;
    double openX = 0.0, openY = 0.0, openReach = 0.0, openCount = 0.0, openBefore = 0.0;
    auto add = [&](double x, double y) {
        if (open) {
            const double after = distance(x - openX, y - openY);
            moved += openReach * (openBefore + after) + std::max(openCount - 1.0, 0.0) * openReach * openReach;
            open = false;
        }
        const double term = px * y - py * x;
        sum += term;
        sizes += std::fabs(term);
        ++terms;
        px = x;
        py = y;
        largest = std::max(largest, norm(x, y));
    };
    std::vector<FloatPoint>& points = Scratch().polyline;
    for (size_t i = 0; i < n; ++i) {
        const CDrawObj* e = w[i];
        double cx = 0.0, cy = 0.0, reach = 0.0, count = 0.0;
        const std::type_info& type = typeid(*e);
        if (started && !open && i + 1 < n &&
            ((type == typeid(CDrawArc) &&
              static_cast<const CDrawArc*>(e)->GetPolylineChordReach(1.0f, &cx, &cy, &reach, &count)) ||
             (type == typeid(CDrawCurve) &&
              static_cast<const CDrawCurve*>(e)->GetPolylineReach(1.0f, &cx, &cy, &reach, &count)))) {
            const double before = distance(px - cx, py - cy);
            add(cx, cy);
            open = true;
            openX = cx;
            openY = cy;
            openReach = reach;
            openCount = count;
            openBefore = before;
            largest = std::max(largest, norm(cx, cy) + reach);
            hidden += count + 4.0;
            continue;
        }
        points.clear();
        AppendPolyline(e, &points);
        for (const FloatPoint& p : points) {
            if (!started) {
                started = true;
                first = p;
                px = p.x;
                py = p.y;
                largest = norm(px, py);
                continue;
            }
            add(p.x, p.y);
        }
    }
    if (!started || open)
        return 0;
    add(first.x, first.y);
    constexpr double unit = 0x1p-53;
    const double hiddenSizes = hidden * largest * largest;
    const double bound =
        8.0 * (2.0 * terms + hidden + 2.0) * unit * (sizes + hiddenSizes) * (1.0 + 1e-6) + moved * (1.0 + 1e-6);
    if (!(std::fabs(sum) > bound))
        return 0;
    return sum < 0.0 ? -1 : 1;
}

// On a closed chain a crossing X of entries a and b splits the ring into two loops: the one
// running forward from a (after X) to b (up to X), and the rest. Which of them stays: the loop
// that runs the same way round as the chain did before the offset (its signed area has the
// chain's sign, `turn`) stays and the reversed one goes; of two loops that both run the chain's
// way, the larger by area stays. When both run the other way, the crossing tells nothing yet
// (each may still hold a part that runs the chain's way): the answer is "undecided" unless
// `force`, and then the larger by area stays. The parts of a and b count by their chords. The
// choice does not depend on where the chain happens to start.
enum class Keep { Forward, Rest, Undecided };

// Twice the signed area of the closed run X, start, the polylines of the entries from `from` on
// up to `to` (not included), end, and back to X: the terms in the order TwiceArea takes them.
double LoopArea(const WorkList& w, FloatPoint X, FloatPoint start, size_t from, size_t to, FloatPoint end)
{
    const size_t size = w.Size();
    double sum = 0.0;
    FloatPoint prev = X;
    auto add = [&](FloatPoint p) {
        sum += double(prev.x) * double(p.y) - double(prev.y) * double(p.x);
        prev = p;
    };
    add(start);
    for (size_t k = from; k != to; k = (k + 1) % size)
        for (const FloatPoint& p : w.PolylineOf(k))
            add(p);
    add(end);
    add(X);
    return sum;
}

// The same sum as LoopArea, but from the polylines' kept sums: the terms are added in another
// order, so the result may differ from LoopArea's in its last bits. `bound` receives a bound on
// how far the two can lie apart: each sum lies within (terms - 1) rounding units of the sizes of
// its terms from the exact sum, and every term within one unit of its exact value; the bound
// takes twice that for each, and twice again for the rounding of the sizes' own sum.
double LoopAreaFromKeptSums(const WorkList& w, FloatPoint X, FloatPoint start, size_t from, size_t to, FloatPoint end,
                            double* bound)
{
    const size_t size = w.Size();
    double sum = 0.0, sizes = 0.0;
    size_t terms = 0;
    FloatPoint prev = X;
    auto add = [&](FloatPoint p) {
        const double term = double(prev.x) * double(p.y) - double(prev.y) * double(p.x);
        sum += term;
        sizes += std::fabs(term);
        ++terms;
        prev = p;
    };
    add(start);
    for (size_t k = from; k != to; k = k + 1 == size ? 0 : k + 1) {
        const WorkList::KeptPolyline& kept = w.PolylineWithAreaOf(k);
        const std::vector<FloatPoint>& points = kept.points;
        if (points.empty())
            continue;
        add(points.front());
        const WorkList::PolylineArea& area = kept.area;
        sum += area.sum;
        sizes += area.size;
        terms += area.terms;
        prev = points.back();
    }
    add(end);
    add(X);
    constexpr double unit = 0x1p-53;
    *bound = 8.0 * static_cast<double>(terms + 2) * unit * sizes;
    return sum;
}

// The same sum once more, with the entries whose polylines have not been made yet standing in
// as one point each (where they can: arcs and offset curves); the rest as LoopAreaFromKeptSums
// takes them. `bound` receives how far the result can lie from LoopArea's. Put each stand-in's
// polyline in its place in turn: the loop's area changes by that of the polygon from the vertex
// before it through its points and the vertex after it back to its centre, which taken about
// the centre is a sum of steps each at most the product of its two ends' distances from it (the
// vertex before lies within the reach of the previous stand-in's centre when that one was put in
// its place just before). Both sums round as LoopAreaFromKeptSums says, the stand-ins' terms
// counted by their number and largest size.
double LoopAreaWithStandIns(const WorkList& w, FloatPoint X, FloatPoint start, size_t from, size_t to, FloatPoint end,
                            double* bound)
{
    const size_t size = w.Size();
    double sum = 0.0, sizes = 0.0, terms = 0.0;
    double px = X.x, py = X.y;  // the loop's vertex before the next one, as summed here
    double slack = 0.0;         // how far the true vertex there may lie from it
    // Sizes: |x| + |y| is never less than a point's distance from the origin.
    auto norm = [](double x, double y) { return std::fabs(x) + std::fabs(y); };
    auto distance = [](double x, double y) { return std::sqrt(x * x + y * y); };
    double largest = norm(px, py);
    double moved = 0.0;         // the area the stand-ins can move the loop by
    double hidden = 0.0;        // how many terms the stand-ins hide
    const WorkList::StandIn* open = nullptr; // a stand-in whose vertex after it is not summed yet
    double openBefore = 0.0;
    auto add = [&](double x, double y, double slackHere) {
        if (open != nullptr) {
            const double after = distance(x - open->x, y - open->y) + slackHere;
            // Each step between its points: at most its length times the reach, or the reach
            // squared.
            double steps = std::max(open->count - 1.0, 0.0) * open->reach * open->reach;
            if (open->length >= 0.0)
                steps = std::min(steps, open->length * open->reach);
            moved += open->reach * (openBefore + after) + steps;
            open = nullptr;
        }
        const double term = px * y - py * x;
        sum += term;
        sizes += std::fabs(term);
        ++terms;
        px = x;
        py = y;
        largest = std::max(largest, norm(x, y) + slackHere);
    };
    add(start.x, start.y, 0.0);
    for (size_t k = from; k != to; k = k + 1 == size ? 0 : k + 1) {
        const WorkList::KeptPolyline* kept = w.MadePolylineOf(k);
        const WorkList::StandIn* standIn = kept != nullptr ? nullptr : &w.StandInOf(k);
        if (standIn != nullptr && standIn->usable) {
            const double before = distance(px - standIn->x, py - standIn->y) + slack;
            add(standIn->x, standIn->y, 0.0);
            open = standIn;
            openBefore = before;
            slack = standIn->reach;
            largest = std::max(largest, norm(standIn->x, standIn->y) + standIn->reach);
            hidden += standIn->count + 4.0;
            continue;
        }
        if (kept == nullptr)
            kept = &w.PolylineWithAreaOf(k);
        const std::vector<FloatPoint>& points = kept->points;
        if (points.empty())
            continue;
        add(points.front().x, points.front().y, 0.0);
        slack = 0.0;
        const WorkList::PolylineArea& area = kept->area;
        sum += area.sum;
        sizes += area.size;
        terms += static_cast<double>(area.terms);
        px = points.back().x;
        py = points.back().y;
        largest = std::max(largest, norm(px, py));
    }
    add(end.x, end.y, 0.0);
    slack = 0.0;
    add(X.x, X.y, 0.0);
    constexpr double unit = 0x1p-53;
    const double hiddenSizes = hidden * largest * largest;
    *bound = 8.0 * (2.0 * terms + hidden + 2.0) * unit * (sizes + hiddenSizes) * (1.0 + 1e-6) + moved * (1.0 + 1e-6);
    return sum;
}

// LoopToKeep's decision on the two loops' sums and how far each can lie from the exact one's:
// `sure` when every sign and every comparison it rests on holds by more than that.
Keep DecideOnBoundedSums(double f, double boundF, double r, double boundR, bool force, bool* sure)
{
    *sure = false;
    if (!(std::fabs(f) > boundF) || !(std::fabs(r) > boundR))
        return Keep::Undecided;
    if ((f > 0.0) != (r > 0.0)) {
        *sure = true;
        return f > 0.0 ? Keep::Forward : Keep::Rest;
    }
    if (f <= 0.0 && !force) {
        *sure = true;
        return Keep::Undecided;
    }
    if (!(std::fabs(std::fabs(f) - std::fabs(r)) > boundF + boundR))
        return Keep::Undecided;
    *sure = true;
    return std::fabs(f) > std::fabs(r) ? Keep::Forward : Keep::Rest;
}

// LoopToKeep's answer from the kept sums, when it is the one the exact sums give.
Keep LoopToKeepFromKeptSums(const WorkList& w, size_t a, size_t b, FloatPoint X, double turn, bool force, bool* sure)
{
    const size_t size = w.Size();
    double boundF = 0.0, boundR = 0.0;
    const double f = LoopAreaFromKeptSums(w, X, w.Last(a), (a + 1) % size, b, w.First(b), &boundF) * turn;
    const double r = LoopAreaFromKeptSums(w, X, w.Last(b), (b + 1) % size, a, w.First(a), &boundR) * turn;
    return DecideOnBoundedSums(f, boundF, r, boundR, force, sure);
}

// The same without making the polylines of the longer loop: they stand in as points (a small
// loop cut off a long outline is told from the rest by its sign or its size long before the
// rest's last bits count).
Keep LoopToKeepWithStandIns(const WorkList& w, size_t a, size_t b, FloatPoint X, double turn, bool force, bool* sure)
{
    const size_t size = w.Size();
    const bool forwardLonger = Ahead(a, b, size) > Ahead(b, a, size);
    double boundF = 0.0, boundR = 0.0;
    const double f = (forwardLonger ? LoopAreaWithStandIns(w, X, w.Last(a), (a + 1) % size, b, w.First(b), &boundF)
                                    : LoopAreaFromKeptSums(w, X, w.Last(a), (a + 1) % size, b, w.First(b), &boundF)) *
                     turn;
    const double r = (forwardLonger ? LoopAreaFromKeptSums(w, X, w.Last(b), (b + 1) % size, a, w.First(a), &boundR)
                                    : LoopAreaWithStandIns(w, X, w.Last(b), (b + 1) % size, a, w.First(a), &boundR)) *
                     turn;
    return DecideOnBoundedSums(f, boundF, r, boundR, force, sure);
}

Keep LoopToKeep(const WorkList& w, size_t a, size_t b, FloatPoint X, double turn, bool force)
{
    bool sure = false;
    Keep kept = LoopToKeepWithStandIns(w, a, b, X, turn, force, &sure);
    if (sure)
        return kept;
    kept = LoopToKeepFromKeptSums(w, a, b, X, turn, force, &sure);
    if (sure)
        return kept;
    const size_t size = w.Size();
    const double f = LoopArea(w, X, w.Last(a), (a + 1) % size, b, w.First(b)) * turn;
    const double r = LoopArea(w, X, w.Last(b), (b + 1) % size, a, w.First(a)) * turn;
    if ((f > 0.0) != (r > 0.0))
        return f > 0.0 ? Keep::Forward : Keep::Rest;
    if (f <= 0.0 && !force)
        return Keep::Undecided;
    return std::fabs(f) > std::fabs(r) ? Keep::Forward : Keep::Rest;
}

// Deletes the entries of the ring from `from` on, `count` of them, going round past the end.
void EraseRound(WorkList& w, size_t from, size_t count)
{
    const size_t size = w.Size();
    if (count == 0 || size == 0)
        return;
    if (from + count <= size) {
        w.Erase(from, from + count);
    } else {
        w.Erase(from, size);
        w.Erase(0, from + count - size);
    }
}

} // namespace

bool CDrawPoly::OffsetParallel(float dStart, float dEnd, int, int)
{
    return OffsetParallelWithWidths(dStart, dEnd, nullptr, nullptr);
}

bool CDrawPoly::OffsetParallelWithWidths(float d0, float d1, const float* startWidths, const float* endWidths)
{
    if (m_children.empty())
        return false;
    if (GetChildCount() == 1) {
        auto* only = dynamic_cast<CDrawLineBase*>(GetChild(0));
        return only != nullptr && only->OffsetParallel(d0, d1, 0, 0);
    }

    // 1. The leaves, nested composites entered depth first. Entities that are not line-like
    // cannot be offset; they are kept after the offset line.
    const bool closed = IsClosed();
    std::vector<CDrawComposite*> nested;
    std::vector<CDrawObj*> others;
    StoreLease lease;
    WorkList::Store& store = lease.Get();
    WorkList w(store);
    auto walk = [&](auto&& self, const ChildList& children) -> void {
        for (CDrawObj* e : children) {
            if (e == nullptr)
                continue;
            if (e->m_dwType & DOT_COMPOSITE) {
                if (auto* group = dynamic_cast<CDrawComposite*>(e)) {
                    nested.push_back(group);
                    self(self, group->GetChildren());
                    continue;
                }
            }
            // The box is measured once the leaf has been offset.
            static constexpr Box kUnmeasured{0, 0, 0, 0};
            const std::type_info& type = typeid(*e);
            const bool lineBase = type == typeid(CDrawLine) || type == typeid(CDrawArc) || type == typeid(CDrawCurve) ||
                                  dynamic_cast<CDrawLineBase*>(e) != nullptr;
            if (lineBase && e->GetPointCount() >= 1)
                w.Append(e, &kUnmeasured);
            else
                others.push_back(e);
        }
    };
    walk(walk, m_children);
    // From here the chain's elements are the work list's: nested composites give theirs up.
    for (CDrawComposite* group : nested)
        group->SetOwnsChildren(false);
    m_children.clear();

    // A leaf shorter than the joint tolerance whose ends (with those of any short leaves next to
    // it) lie within that tolerance of each other has no direction worth offsetting along: it
    // would stay where it is and leave a gap. Such leaves go, and their neighbours' joint is
    // repaired like any other. Runs of short leaves that span a real distance (a line drawn in
    // many small steps) stay, and so does everything when nothing else would be left.
    std::vector<size_t> leafOf(w.Size()); // each entry's place among the leaves, for the widths
    for (size_t i = 0; i < leafOf.size(); ++i)
        leafOf[i] = i;
    {
        std::vector<bool> drop(w.Size(), false);
        size_t dropped = 0;
        for (size_t i = 0; i < w.Size();) {
            size_t end = i;
            while (end < w.Size() && !(Line(w[end])->GetLength(nullptr, true) >= kJointTolerance))
                ++end;
            if (end == i) {
                ++i;
                continue;
            }
            if (PointDist(FirstShown(w[i]), LastShown(w[end - 1])) < kJointTolerance) {
                for (size_t k = i; k < end; ++k)
                    drop[k] = true;
                dropped += end - i;
            }
            i = end;
        }
        for (size_t i = w.Size(); dropped < w.Size() && i-- > 0;)
            if (drop[i]) {
                w.Erase(i, i + 1);
                leafOf.erase(leafOf.begin() + static_cast<long>(i));
            }
    }

    const size_t n = w.Size();
    const bool wrap = closed && n >= 2;

    // The way round a closed chain runs (1 counter-clockwise, -1 clockwise), by its signed area
    // before anything moves: the loops its offset keeps run the same way.
    double turn = 1.0;
    if (const int sign = wrap ? WindingWithStandIns(w, n) : 0; sign != 0) {
        turn = sign;
    } else if (wrap) {
        std::vector<FloatPoint> outline;
        for (size_t i = 0; i < n; ++i)
            AppendPolyline(w[i], &outline);
        turn = TwiceArea(outline) < 0.0 ? -1.0 : 1.0;
    }

    // 2. Turning angles at the joints, before anything moves; joint n - 1 is the closing one.
    const float s = d0 > 0.0f ? 1.0f : -1.0f;
    std::vector<float> turning(n, 0.0f);
    for (size_t j = 0; j + 1 < n || (wrap && j + 1 == n); ++j) {
        const CDrawObj* a = w[j];
        const CDrawObj* b = w[(j + 1) % n];
        float angleA = AngleAt(a, LastShown(a));
        const float angleB = AngleAt(b, FirstShown(b));
        while (angleA < angleB - kPi)
            angleA += 2.0f * kPi;
        while (angleA >= angleB + kPi)
            angleA -= 2.0f * kPi;
        turning[j] = (angleB - angleA) * s;
    }

    const bool library = CurrentDeliverable() == Deliverable::Gradlib;

    // 3. Offsets, linear in the length along the chain. Without any length (every leaf
    // degenerate) the leaves share the distribution equally.
    std::vector<float> cumulative(n, 0.0f);
    float total = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        total += Line(w[i])->GetLength(nullptr, true);
        cumulative[i] = total;
    }
    auto fraction = [&](long i) -> float {
        if (i < 0)
            return 0.0f;
        if (total > 0.0f)
            return cumulative[static_cast<size_t>(i)] / total;
        return static_cast<float>(i + 1) / static_cast<float>(n);
    };
    for (size_t i = 0; i < n; ++i) {
        const long li = static_cast<long>(i);
        float from, to;
        if (startWidths != nullptr && endWidths != nullptr) {
            const size_t leaf = leafOf[i];
            from = startWidths[leaf] + (endWidths[leaf] - startWidths[leaf]) * fraction(li - 1);
            to = startWidths[leaf] + (endWidths[leaf] - startWidths[leaf]) * fraction(li);
        } else {
            from = i == 0 ? d0 : d0 + (d1 - d0) * fraction(li - 1);
            to = d0 + (d1 - d0) * fraction(li);
            if (library && !(total > 0.0f))
                from = to = d0; // the library's build: a chain without length keeps the start width
        }
        static_cast<CDrawLineBase*>(w[i])->OffsetParallel(from, to, 0, 0);
        w.Refresh(i);
    }

    // 4. Outer corners, from the last joint to the first (each joint sees the leaves as the
    // joints after it left them): connecting lines up to the meeting point of the two tangents,
    // placed after the joint's first leaf.
    std::vector<std::unique_ptr<CDrawLine>> bridges(2 * n);
    auto outerCorner = [&](size_t a, size_t b) {
        const FloatPoint pa = LastShown(w[a]);
        const FloatPoint pb = FirstShown(w[b]);
        if (PointDist(pa, pb) <= 1.0f)
            return;
        CDrawLine r1, r2;
        if (!Tangent(w[a], pa, false, &r1) || !Tangent(w[b], pb, true, &r2))
            return;
        CPointList meet;
        if (!r1.GetIntersections(&r2, &meet, 0) || meet.IsEmpty())
            return;
        const FloatPoint X = meet[0];
        if (PointDist(X, pb) > 1.0f) {
            bridges[2 * a + 1] = std::make_unique<CDrawLine>(X.x, X.y, pb.x, pb.y);
        } else {
            SetFirst(w[b], X);
            w.Refresh(b);
        }
        if (PointDist(pa, X) > 1.0f) {
            bridges[2 * a] = std::make_unique<CDrawLine>(pa.x, pa.y, X.x, X.y);
        } else {
            SetLast(w[a], X);
            w.Refresh(a);
        }
    };
    if (wrap && turning[n - 1] > 0.0f)
        outerCorner(n - 1, 0);
    for (size_t j = n > 0 ? n - 1 : 0; j-- > 0;)
        if (turning[j] > 0.0f)
            outerCorner(j, j + 1);
    {
        std::vector<CDrawObj*>& leaves = store.releasedItems;
        std::vector<Box>& boxes = store.releasedBoxes;
        w.Release(&leaves, &boxes);
        for (size_t j = 0; j < n; ++j) {
            w.Append(leaves[j], &boxes[j]);
            if (bridges[2 * j])
                w.Append(bridges[2 * j].release());
            if (bridges[2 * j + 1])
                w.Append(bridges[2 * j + 1].release());
        }
    }

    // 5. Inner corners and loops: an entry and the nearest later entry that crosses it are cut
    // at the crossing, and what lies between them goes. Only entries whose boxes overlap are
    // asked (the list only loses entries and has pieces put in their place here). On a closed
    // chain the list is a ring: the entries after the last are the first ones again, and of the
    // two loops a crossing makes, the one running the other way round (or the smaller) goes.
    const WorkList::Overlaps& nearby = store.table;
    w.FindOverlaps(&store.table);
    std::vector<std::pair<size_t, uint32_t>> later; // how far ahead, and the slot of the pair
    // An entry whose search ended without a cut (no crossing, or only the joint with its next
    // neighbour) ends so again as long as neither it nor any entry it may cross has changed: its
    // candidates only lose members that gave no crossing, in the same order. Such searches are
    // not made again after every cut. By id: whether it is so quiet; a change to an entry (a
    // piece put in its place, or its leaving) wakes it and every entry it may cross.
    std::vector<uint8_t>& quiet = store.quiet;
    quiet.assign(nearby.first.size() - 1, 0);
    auto stir = [&](size_t at) {
        const uint32_t changing = w.Id(at);
        quiet[changing] = 0;
        for (uint32_t j = nearby.first[changing]; j < nearby.first[changing + 1]; ++j)
            quiet[nearby.partners[j]] = 0;
    };
    // A crossing whose two loops both run the other way round is passed over while other cuts
    // change the ring; when nothing else is left to cut, the larger loop is kept.
    for (int pass = 0, forced = 0; forced < 2; ++pass) {
        const bool force = forced == 1;
        bool deferred = false, changed = false;
        for (size_t i = 0; i < w.Size(); ++i) {
            const size_t size = w.Size();
            const uint32_t id = w.Id(i);
            // (A ring of fewer than four entries has one entry before and after it alike.)
            const bool remember = size >= 4;
            if (remember && quiet[id])
                continue;
            later.clear();
            for (uint32_t j = nearby.first[id]; j < nearby.first[id + 1]; ++j) {
                const long at = w.Position(nearby.partners[j]);
                if (at < 0 || static_cast<size_t>(at) == i)
                    continue;
                const size_t k = static_cast<size_t>(at);
                if (wrap ? (k + 1) % size == i : k < i)
                    continue; // earlier entries (on a ring, the neighbour before it)
                later.emplace_back(Ahead(i, k, size), j); // no two entries lie equally far ahead
            }
            // The library's build asks the later entries from the last one back and keeps the
            // first crossing reported; this program the nearest entry and its last crossing.
            if (library)
                std::sort(later.begin(), later.end(), std::greater<>());
            else
                std::sort(later.begin(), later.end());
            bool found = false;
            size_t K = 0;
            FloatPoint X{};
            for (const auto& [ahead, slot] : later) {
                const size_t k = (i + ahead) % size;
                if (const CPointList* crossings = w.Crossings(nearby, slot, i, k, library)) {
                    found = true;
                    K = k;
                    X = (*crossings)[library ? 0 : crossings->GetSize() - 1];
                    break;
                }
            }
            if (!found) {
                if (remember)
                    quiet[id] = 1;
                continue;
            }
            const bool neighbours = K == (i + 1) % size;
            // Two entries that only share the joint between them need no cut.
            if (neighbours && PointDist(X, w.Last(i)) <= 0.01f && PointDist(X, w.First(K)) <= 0.01f) {
                if (remember)
                    quiet[id] = 1;
                continue;
            }
            // A keeps its part up to X and B its part from X on; what runs from A to B goes.
            size_t A = i, B = K;
            if (wrap && !neighbours) {
                const Keep keep = LoopToKeep(w, i, K, X, turn, force);
                if (keep == Keep::Undecided) {
                    deferred = true;
                    continue;
                }
                if (keep == Keep::Forward)
                    std::swap(A, B);
            }
            changed = true;
            bool dropA = false, dropB = false;
            if (PointDist(w.Last(B), X) > 1.0f) {
                if (std::unique_ptr<CDrawObj> q = Piece(w[B], X, true)) {
                    if (PointDist(LastShown(q.get()), X) > PointDist(FirstShown(q.get()), X)) {
                        SetFirst(q.get(), X);
                        stir(B);
                        w.Replace(B, std::move(q));
                    } else {
                        dropB = true;
                    }
                }
            }
            if (PointDist(w.First(A), X) > 1.0f) {
                if (std::unique_ptr<CDrawObj> f = Piece(w[A], X, false)) {
                    if (PointDist(LastShown(f.get()), X) < PointDist(FirstShown(f.get()), X)) {
                        SetLast(f.get(), X);
                        stir(A);
                        w.Replace(A, std::move(f));
                    } else {
                        dropA = true;
                    }
                }
            }
            const size_t count = Ahead(A, B, size) - 1 + (dropA ? 1 : 0) + (dropB ? 1 : 0);
            const size_t erasedFrom = dropA ? A : (A + 1) % size;
            for (size_t k = 0; k < count; ++k)
                stir((erasedFrom + k) % size);
            EraseRound(w, erasedFrom, count);
            if (wrap && count > 0)
                i = static_cast<size_t>(-1); // the ring has changed: look again from its first entry
            else if (dropA)
                --i; // the same index again (wraps to 0 with the loop's increment)
        }
        if (!deferred)
            break;
        if (force || !changed || pass >= 4)
            ++forced;
    }

    // 6. Joints, in order: snapped, cut at the crossing, or bridged along the tangents.
    const size_t m = w.Size();
    const bool closing = wrap && m >= 2;
    std::vector<JointRepair> joints(m);
    for (size_t j = 0; j + 1 < m || (closing && j + 1 == m); ++j) {
        const size_t a = j;
        const size_t b = (j + 1) % m;
        JointRepair& joint = joints[j];
        const FloatPoint pa = LastShown(w[a]);
        const FloatPoint pb = FirstShown(w[b]);
        if (PointDist(pa, pb) < 1.0f) {
            // A curve leaves a shown end that moves less than 0.01 on each axis where it is
            // (CDrawCurve::SetPoint): it stays as it was, and so does what is kept of it.
            const CDrawObj* next = w[b];
            const bool curveStays = (next->m_dwType & DOT_CURVE) && typeid(*next) == typeid(CDrawCurve) &&
                                    std::fabs(pa.x - pb.x) < 0.01f && std::fabs(pa.y - pb.y) < 0.01f;
            if (!curveStays) {
                SetFirst(w[b], pa);
                w.Refresh(b);
            }
            joint.point = pa;
            continue;
        }
        CPointList crossings;
        if (Line(w[a])->GetIntersections(w[b], &crossings, 0) && !crossings.IsEmpty()) {
            const FloatPoint X = crossings[0];
            joint.kind = 1;
            joint.point = X;
            if (PointDist(LastShown(w[a]), X) > 1.0f) {
                if (std::unique_ptr<CDrawObj> piece = Piece(w[a], crossings, false))
                    w.Replace(a, std::move(piece));
            } else {
                SetLast(w[a], X);
                w.Refresh(a);
            }
            if (PointDist(FirstShown(w[b]), X) > 1.0f) {
                if (std::unique_ptr<CDrawObj> piece = Piece(w[b], crossings, true))
                    w.Replace(b, std::move(piece));
            } else {
                SetFirst(w[b], X);
                w.Refresh(b);
            }
            continue;
        }
        auto A = std::make_unique<CDrawLine>();
        auto B = std::make_unique<CDrawLine>();
        const bool hasA = Tangent(w[a], pa, false, A.get());
        const bool hasB = Tangent(w[b], pb, true, B.get());
        CPointList aWithB, bWithA, aWithLineB;
        if (hasA)
            Line(A.get())->GetIntersections(w[b], &aWithB, 0);
        if (hasB)
            Line(B.get())->GetIntersections(w[a], &bWithA, 0);
        if (hasA && hasB)
            A->GetIntersections(B.get(), &aWithLineB, 0);
        const FloatPoint M{(pa.x + pb.x) * 0.5f, (pa.y + pb.y) * 0.5f};
        int kind = 0;
        float best = 0.0f;
        FloatPoint P{};
        auto consider = [&](const CPointList& list, int candidateKind) {
            for (int i = 0; i < list.GetSize(); ++i) {
                const float d = PointDist(list[i], M);
                if (kind == 0 || d < best) {
                    kind = candidateKind;
                    best = d;
                    P = list[i];
                }
            }
        };
        consider(aWithB, 2);
        consider(bWithA, 3);
        consider(aWithLineB, 4);
        if (kind == 0)
            continue; // nothing to bridge with: the gap stays
        joint.kind = kind;
        joint.point = P;
        if (kind == 2 || kind == 4)
            A->SetLine(pa.x, pa.y, P.x, P.y);
        if (kind == 3 || kind == 4)
            B->SetLine(P.x, P.y, pb.x, pb.y);
        if (kind == 2) {
            if (PointDist(FirstShown(w[b]), P) > 1.0f) {
                if (std::unique_ptr<CDrawObj> piece = Piece(w[b], P, true))
                    w.Replace(b, std::move(piece));
            } else {
                SetFirst(w[b], P);
                w.Refresh(b);
            }
        } else if (kind == 3) {
            if (PointDist(LastShown(w[a]), P) > 1.0f) {
                if (std::unique_ptr<CDrawObj> piece = Piece(w[a], P, false))
                    w.Replace(a, std::move(piece));
            } else {
                SetLast(w[a], P);
                w.Refresh(a);
            }
        }
        if (kind == 2 || kind == 4)
            joint.first = std::move(A);
        if (kind == 3 || kind == 4)
            joint.second = std::move(B);
    }

    // 7. Assembly: each entry, then the connecting lines of its joint; a straight entry is
    // lengthened to the bridging point instead.
    std::vector<CDrawObj*>& entries = store.releasedItems;
    std::vector<Box>& boxes = store.releasedBoxes;
    w.Release(&entries, &boxes);
    WorkList& r = w; // the same lists, filled again
    bool startMoved = false; // the start of the next entry was lengthened to a bridging point
    for (size_t j = 0; j < m; ++j) {
        r.Append(entries[j], startMoved ? nullptr : &boxes[j]);
        startMoved = false;
        const size_t here = r.Size() - 1;
        if (j + 1 == m && !closing)
            break;
        JointRepair& joint = joints[j];
        CDrawObj* next = entries[(j + 1) % m];
        if (joint.first) {
            if (entries[j]->m_dwType & DOT_LINE) {
                entries[j]->SetPoint(1, joint.point.x, joint.point.y);
                r.Refresh(here);
            } else {
                r.Append(joint.first.release());
            }
        }
        if (joint.second) {
            if (next->m_dwType & DOT_LINE) {
                next->SetPoint(0, joint.point.x, joint.point.y);
                if (j + 1 == m)
                    r.Refresh(0); // the closing joint: the first entry is in place already
                else
                    startMoved = true;
            } else {
                r.Append(joint.second.release());
            }
        }
    }

    // 8. Loops left in the assembled line: an entry and the farthest later entry (not its
    // neighbour) that crosses it are cut at the crossing, and what lies between them goes. Only
    // entries whose boxes overlap are asked. On a closed chain, as in step 5, the list is a ring
    // and of the two loops the one running the other way round (or the smaller) goes.
    const WorkList::Overlaps& overlaps = store.table; // step 5's table is not asked again
    r.FindOverlaps(&store.table);
    std::vector<std::pair<size_t, uint32_t>> candidates; // how far ahead, and the slot of the pair
    for (int pass = 0, forced = 0; forced < 2; ++pass) {
        const bool force = forced == 1;
        bool deferred = false, changed = false;
        for (size_t i = 0; i < r.Size(); ++i) {
            const size_t size = r.Size();
            candidates.clear();
            const uint32_t id = r.Id(i);
            for (uint32_t j = overlaps.first[id]; j < overlaps.first[id + 1]; ++j) {
                const long at = r.Position(overlaps.partners[j]);
                if (at < 0)
                    continue;
                const size_t k = static_cast<size_t>(at);
                const bool neighbour = wrap ? k == i || Ahead(i, k, size) < 2 || Ahead(k, i, size) < 2 : k < i + 2;
                if (neighbour || !r.MayCross(i, k))
                    continue;
                candidates.emplace_back(Ahead(i, k, size), j); // no two entries lie equally far ahead
            }
            std::sort(candidates.begin(), candidates.end(), std::greater<>());
            bool found = false;
            size_t K = 0;
            CPointList crossings;
            for (const auto& [ahead, slot] : candidates) {
                const size_t k = (i + ahead) % size;
                if (const CPointList* kept = r.Crossings(overlaps, slot, i, k)) {
                    crossings = *kept;
                    found = true;
                    K = k;
                    break;
                }
            }
            if (!found)
                continue;
            const FloatPoint X = crossings[0];
            size_t A = i, B = K;
            if (wrap) {
                const Keep keep = LoopToKeep(r, i, K, X, turn, force);
                if (keep == Keep::Undecided) {
                    deferred = true;
                    continue;
                }
                if (keep == Keep::Forward)
                    std::swap(A, B);
            }
            changed = true;
            if (std::unique_ptr<CDrawObj> piece = Piece(r[A], crossings, false)) {
                SetLast(piece.get(), X);
                r.Replace(A, std::move(piece));
            }
            if (std::unique_ptr<CDrawObj> piece = Piece(r[B], crossings, true)) {
                SetFirst(piece.get(), X);
                r.Replace(B, std::move(piece));
            }
            EraseRound(r, (A + 1) % size, Ahead(A, B, size) - 1);
            if (wrap)
                i = static_cast<size_t>(-1); // the ring has changed: look again from its first entry
        }
        if (!deferred)
            break;
        if (force || !changed || pass >= 4)
            ++forced;
    }

    // 9. The chain is flat now: the offset line, then anything that could not be offset. The
    // nested composites gave their elements up and go.
    r.Release(&store.releasedItems, &store.releasedBoxes);
    m_children.assign(store.releasedItems.begin(), store.releasedItems.end());
    m_children.insert(m_children.end(), others.begin(), others.end());
    for (CDrawComposite* group : nested)
        delete group;
    return true;
}
