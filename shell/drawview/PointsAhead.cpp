// CPointsAhead: the thread that finds a repaint's curve and arc pixels ahead of it (see the header).
//
// What the thread reads and writes, and why no other thread touches it meanwhile:
// - the job (key, viewport origin, mapping with its own copy of the device tables, boxes, display
//   flags, the list of pieces and their claims): written by the repaint only while no job runs,
//   handed over under the mutex;
// - of a piece it has claimed: the piece's parts and their members' geometry, types, states and
//   classes, the piece's kept box of members, and each curve's and arc's kept polyline, which it
//   writes. Each member belongs to one part of one piece (the parts own their members), so no
//   other piece reaches it; the repaint reads or writes nothing of a piece before it claims it,
//   and a piece it finds claimed by the thread it waits for (the thread's release of the claim
//   orders what it wrote before the repaint's reads). The repaint's painting itself writes members
//   (a topstitch or wave pleat is painted with its type and style changed for the while) only of
//   the piece it has claimed;
// - its own scratch and count. CPainterDC::BezierDevicePixels and ArcDevicePixels read nothing of
//   a context; the chord angles they keep for the process are atomic.
#include "drawview/PointsAhead.h"

#include "PainterDC.h"
#include "arcs/DrawArc.h"
#include "base/DrawObj.h"
#include "curves/DrawCurve.h"
#include "drawview/MemberPixels.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawComposite.h"
#include "pieces/DrawPiece.h"

#include <sched.h>

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

CPointsAhead::~CPointsAhead()
{
    Finish();
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

bool CPointsAhead::MoreThanOneProcessor()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return false;
    return CPU_COUNT(&set) > 1;
}

bool CPointsAhead::Begin(const Job& job, const CDC& dc, const CDeviceTables& tables, std::vector<CDrawPiece*> pieces,
                         Share share)
{
    if (m_running)
        Finish();
    if (!m_thread.joinable()) {
        // A process that may start no more threads paints as it always did.
        try {
            m_thread = std::thread([this] { Main(); });
        } catch (const std::system_error&) {
            return false;
        }
    }
    m_job = job;
    m_tables = tables;
    m_map.emplace(job.scale, job.origin, job.offset, dc, &m_tables);
    m_pieces = std::move(pieces);
    m_share = share;
    if (m_claimsSize < m_pieces.size()) {
        m_claims = std::make_unique<std::atomic<uint8_t>[]>(m_pieces.size());
        m_claimsSize = m_pieces.size();
    }
    for (size_t i = 0; i < m_pieces.size(); ++i)
        m_claims[i].store(kFree, std::memory_order_relaxed);
    m_next = 0;
    m_reached.store(0, std::memory_order_relaxed);
    m_found = 0;
    m_stop.store(false, std::memory_order_relaxed);
    m_running = true;
    m_handOverAtFinish = share == Share::AfterThePaint;
    if (m_handOverAtFinish)
        return true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_jobs;
    }
    m_wake.notify_one();
    // The thread first through the pieces, the repaint after it.
    if (share == Share::AllFirst || share == Share::EveryOtherFirst) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [&] { return m_jobsDone == m_jobs; });
    }
    return true;
}

void CPointsAhead::Reach(const CDrawObj* obj)
{
    if (m_next >= m_pieces.size() || obj != m_pieces[m_next])
        return;
    std::atomic<uint8_t>& claim = m_claims[m_next++];
    m_reached.store(m_next, std::memory_order_relaxed);
    uint8_t expected = kFree;
    if (claim.compare_exchange_strong(expected, kPainted, std::memory_order_acq_rel, std::memory_order_acquire))
        return;
    // The thread has it: a piece takes it a few hundred microseconds at most.
    for (int spins = 0; claim.load(std::memory_order_acquire) != kDone; ++spins) {
        if (spins < 64) {
#if defined(__SSE2__)
            _mm_pause();
#endif
        } else {
            std::this_thread::yield();
        }
    }
}

void CPointsAhead::Finish() { End(true); }

void CPointsAhead::Stop() { End(false); }

void CPointsAhead::End(bool handOver)
{
    if (!m_running)
        return;
    if (m_handOverAtFinish && !handOver) {
        // Never handed over: the thread has nothing of it.
        m_handOverAtFinish = false;
        m_running = false;
        return;
    }
    if (m_handOverAtFinish) {
        // The repaint has taken what it paints: the thread goes through the pieces now.
        m_handOverAtFinish = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_jobs;
        }
        m_wake.notify_one();
    } else {
        m_stop.store(true, std::memory_order_relaxed);
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [&] { return m_jobsDone == m_jobs; });
    m_running = false;
}

void CPointsAhead::Main()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_quit || m_jobs != m_jobsDone; });
        if (m_quit)
            return;
        const uint64_t job = m_jobs;
        lock.unlock();
        Run();
        lock.lock();
        m_jobsDone = job;
        m_done.notify_all();
    }
}

void CPointsAhead::Run()
{
    const size_t step = m_share == Share::EveryOtherFirst ? 2 : 1;
    const bool asTheyCome = m_share == Share::AsTheyCome;
    for (size_t i = step - 1; i < m_pieces.size(); i += step) {
        if (m_stop.load(std::memory_order_relaxed))
            return;
        // Caught up by the repaint, which would wait for each piece in turn: the next one is left
        // to it, and the thread goes on beyond.
        if (asTheyCome)
            i = std::max(i, m_reached.load(std::memory_order_relaxed) + 1);
        if (i >= m_pieces.size())
            return;
        uint8_t expected = kFree;
        if (!m_claims[i].compare_exchange_strong(expected, kAhead, std::memory_order_acq_rel,
                                                 std::memory_order_relaxed))
            continue;
        bool found = true;
        try {
            FindPiece(m_pieces[i]);
        } catch (const std::bad_alloc&) {
            // Out of memory: what is left is the repaint's.
            found = false;
        }
        m_claims[i].store(kDone, std::memory_order_release);
        if (!found)
            return;
    }
}

void CPointsAhead::FindPiece(const CDrawPiece* piece)
{
    if (piece->m_dwState & (DOS_HIDDEN | DOS_NODRAW))
        return;
    // A piece whose members lay beyond the window when they were last painted is most likely
    // beyond it still: left to the repaint, which finds out.
    const CScreenPicture& picture = piece->m_screen;
    const float* area = m_job.area;
    const float* box = picture.members;
    if (picture.membersKnown && (box[2] < area[0] || box[0] > area[2] || box[3] < area[1] || box[1] > area[3]))
        return;
    // Members that lay inside it all reach the clip box; of the others each is looked at.
    m_wholeInside = picture.membersKnown && box[0] >= area[0] && box[2] <= area[2] && box[1] >= area[1] &&
                    box[3] <= area[3];
    // The members in the order the repaint paints them (see CDrawView::PaintPiece).
    if (piece->m_pInner)
        for (const CDrawObj* member : piece->m_pInner->m_children)
            FindMember(member);
    if (piece->m_pOutline)
        for (const CDrawObj* member : piece->m_pOutline->GetChildren())
            FindMember(member);
    if (m_job.seam && piece->m_pSeamOutline)
        for (const CDrawObj* member : piece->m_pSeamOutline->GetChildren())
            FindMember(member);
    if (m_job.marks && piece->m_pMarks)
        for (const CDrawObj* member : piece->m_pMarks->m_children)
            FindMember(member);
}

void CPointsAhead::FindMember(const CDrawObj* obj)
{
    if (!obj || (obj->m_dwState & (DOS_HIDDEN | DOS_NODRAW)))
        return;
    // The curves and arcs the repaint paints as a piece's members; the kinds painted their own
    // ways it finds itself.
    const CMemberPixels::Kind kind = CMemberPixels::PaintedKind(obj);
    if (kind == CMemberPixels::Kind::Curve)
        FindCurve(static_cast<const CDrawCurve*>(obj));
    else if (kind == CMemberPixels::Kind::Arc)
        FindArc(static_cast<const CDrawArc*>(obj));
}

bool CPointsAhead::Reaches(const CPoint* points, size_t count) const
{
    int x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
    for (size_t i = 1; i < count; ++i) {
        x0 = std::min(x0, points[i].x);
        y0 = std::min(y0, points[i].y);
        x1 = std::max(x1, points[i].x);
        y1 = std::max(y1, points[i].y);
    }
    const int* reach = m_job.reach;
    return x1 >= reach[0] && x0 <= reach[2] && y1 >= reach[1] && y0 <= reach[3];
}

void CPointsAhead::FindCurve(const CDrawCurve* curve)
{
    // Drawn through its Bézier segments (CDrawView::DrawClippedPart) only when valid and not in
    // offset mode.
    if (!(curve->m_dwState & DOS_VALID) || curve->m_bOffsetMode)
        return;
    const int segments = curve->GetSegmentCount();
    if (segments < 1)
        return;
    m_beziers.resize(static_cast<size_t>(segments) * 8);
    if (!curve->GetSegmentBeziers(m_beziers.data()))
        return;
    CScreenPolyline& kept = curve->m_screen;
    if (CMemberPixels::KeptFrom(kept, m_job.key, 2, m_beziers.data(), m_beziers.size(), m_job.at))
        return;
    const size_t count = static_cast<size_t>(segments) * 3 + 1;
    if (m_points.size() < 2 * count)
        m_points.resize(2 * count);
    CPoint* const logical = m_points.data();
    CPoint* const device = logical + count;
    // Every point tested against the range of the curve calls, as for a member of a piece not
    // known to lie inside it; what the curve calls decide is left to the repaint, as is a curve
    // that the repaint's clip box leaves out (its control points hold it).
    if (!CMemberPixels::MapCurve(*m_map, m_beziers.data(), segments, false, logical, device) ||
        (!m_wholeInside && !Reaches(device, count)))
        return;
    try {
        CPainterDC::BezierDevicePixels(device, static_cast<int>(count), &kept.pixels, &kept.move);
    } catch (const std::bad_alloc&) {
        // Never a part of the pixels kept as if they were all.
        kept.pixels.clear();
        throw;
    }
    if (kept.pixels.empty())
        return;
    kept.at = m_job.at;
    CMemberPixels::Keep(kept, m_job.key, 2, m_beziers.data(), m_beziers.size());
    ++m_found;
}

void CPointsAhead::FindArc(const CDrawArc* arc)
{
    // An arc is drawn with usable geometry only, a piece's mark only while marks are shown, and a
    // whole circle as an ellipse.
    if (!(arc->m_dwState & DOS_VALID) || (arc->m_nRole == 3 && !m_job.marks) || !arc->HasCenter() ||
        arc->IsFullCircle() || arc->m_points.GetSize() < 3)
        return;
    // Its circle's square and its ends in the direction it runs, as CDrawView::DrawClippedPart
    // hands them to DrawArcPixels.
    const FloatPoint c = *arc->GetCenterPoint();
    const float r = arc->m_fRadius;
    const FloatPoint* own = arc->m_points.GetData();
    const bool counterClockwise = arc->m_nDirection == 1;
    const FloatPoint start = counterClockwise ? own[0] : own[2], end = counterClockwise ? own[2] : own[0];
    const float geometry[8] = {c.x - r, c.y + r, c.x + r, c.y - r, start.x, start.y, end.x, end.y};
    CScreenPolyline& kept = arc->m_screen;
    if (CMemberPixels::KeptFrom(kept, m_job.key, 2, geometry, 8, m_job.at))
        return;
    CPoint d[4];
    // The square's corners hold the arc.
    if (!CMemberPixels::MapArc(*m_map, geometry, false, d) || (!m_wholeInside && !Reaches(d, 2)))
        return;
    bool found = false;
    try {
        found = CPainterDC::ArcDevicePixels(d, &kept.pixels, &kept.move);
    } catch (const std::bad_alloc&) {
        kept.pixels.clear();
        throw;
    }
    if (!found || kept.pixels.empty())
        return;
    kept.at = m_job.at;
    CMemberPixels::Keep(kept, m_job.key, 2, geometry, 8);
    ++m_found;
}
