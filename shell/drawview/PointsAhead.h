// CPointsAhead: a thread of the drawing view's own that finds the device pixels of the curves and
// arcs of the pattern pieces a repaint is about to paint, on another processor, ahead of the
// repaint, so that when the repaint reaches a member its kept polyline (CScreenPolyline) is the
// one for the repaint and only its pixels are set.
//
// It serves the repaint after a zoom, where every kept polyline is for the scale before. The
// repaint hands it the pieces in the order it paints them, the screen key it keys them by, the
// mapping to the device and the boxes beyond which nothing is painted (copies: the thread reads
// nothing of the view or its device context). A piece is taken by one side only: the thread or
// the repaint claims it (an atomic word a piece) before it reads any of its members, and the
// repaint waits for a piece the thread is on. The thread finds a member's pixels exactly as the
// repaint would (CMemberPixels, the same key number, mapping and points), or leaves them as they
// are for the repaint to find; whatever it finds is kept for its key, so that how far it got never
// shows in the pixels. The repaint stops it and waits for it before it ends (Finish): after that
// the thread touches nothing until the next repaint hands it pieces again.
#pragma once

#include "drawview/DeviceMap.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class CDrawArc;
class CDrawCurve;
class CDrawObj;
class CDrawPiece;

class CPointsAhead {
public:
    // How the pieces are shared out. As they come: the thread and the repaint each take the next
    // piece nobody has taken. The others make the share the same at every run: the thread goes
    // through every piece (or every other piece) before the repaint begins, or only once the
    // repaint has taken them all.
    enum class Share { AsTheyCome, AllFirst, EveryOtherFirst, AfterThePaint };

    // What the thread is given for a repaint besides the pieces.
    struct Job {
        // The repaint's screen key (its number, as the members are keyed by) and viewport origin.
        uint32_t key[2] = {0, 0};
        CPoint at;
        // The view's transform (scale, origin and large-extent offset).
        float scale = 1.0f;
        CPoint origin, offset;
        // The device box (left, top, right, bottom) beyond which a member is not painted, and the
        // model box (left, bottom, right, top) that a piece's kept box of members must reach.
        int reach[4] = {0, 0, 0, 0};
        float area[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // Whether seam outlines and marks are painted.
        bool seam = true, marks = true;
    };

    CPointsAhead() = default;
    // Stops the thread and waits for it.
    ~CPointsAhead();
    CPointsAhead(const CPointsAhead&) = delete;
    CPointsAhead& operator=(const CPointsAhead&) = delete;

    // Whether the process may run on more than one processor (its affinity mask).
    static bool MoreThanOneProcessor();

    // Hands the thread the pieces of a repaint on dc in the order it paints them (the thread is
    // started the first time), with a copy of the device tables the repaint maps points by: the
    // mapping is found here, on the repaint's thread. False, nothing handed over, when no thread
    // can be started.
    bool Begin(const Job& job, const CDC& dc, const CDeviceTables& tables, std::vector<CDrawPiece*> pieces,
               Share share);
    // The repaint reaches obj: when it is the next of the job's pieces, it is the repaint's from
    // now on (waiting while the thread is on it).
    void Reach(const CDrawObj* obj);
    // Stops the thread (what it is on it finishes) and waits for it. Nothing of the job is read
    // after it but the pieces' claims, which Reach still takes.
    void Finish();
    // The same for a job cut short: the pieces the thread has not taken stay the repaint's (it is
    // not handed those that it would have gone through after the repaint).
    void Stop();
    bool Running() const { return m_running; }
    // How many polylines the thread found for the last job.
    size_t Found() const { return m_found; }

private:
    // A piece's claim: nobody's yet, the thread's (on it, then done), the repaint's.
    enum : uint8_t { kFree = 0, kAhead = 1, kDone = 2, kPainted = 3 };

    void End(bool handOver);
    void Main();
    void Run();
    void FindPiece(const CDrawPiece* piece);
    void FindMember(const CDrawObj* obj);
    void FindCurve(const CDrawCurve* curve);
    void FindArc(const CDrawArc* arc);
    // Whether the device box of the points reaches into job's reach box.
    bool Reaches(const CPoint* points, size_t count) const;

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    // Jobs handed over and jobs done (under the mutex); the thread quits when told.
    uint64_t m_jobs = 0, m_jobsDone = 0;
    bool m_quit = false;
    // Set by the repaint to stop the thread between pieces.
    std::atomic<bool> m_stop{false};
    bool m_running = false;
    // The thread waits for the repaint to have taken every piece (Share::AfterThePaint).
    bool m_handOverAtFinish = false;

    // The job: written by the repaint while no job runs, read by the thread while one does.
    Job m_job;
    CDeviceTables m_tables;
    std::optional<CDeviceMap> m_map;
    std::vector<CDrawPiece*> m_pieces;
    Share m_share = Share::AsTheyCome;
    std::unique_ptr<std::atomic<uint8_t>[]> m_claims;
    size_t m_claimsSize = 0;
    // The repaint's next piece of the job (only the repaint's thread reads and writes it), and
    // a copy for the thread to look at.
    size_t m_next = 0;
    std::atomic<size_t> m_reached{0};
    // The thread's own scratch and count.
    std::vector<float> m_beziers;
    std::vector<CPoint> m_points;
    size_t m_found = 0;
    // The piece's members lay inside the area when last painted: none is tested against the clip box.
    bool m_wholeInside = false;
};
