#include "Nester.h"

#include "Layout.h"
#include "NestRandom.h"
#include "Pairing.h"
#include "PieceShape.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <numeric>
#include <system_error>
#include <thread>
#include <tuple>

namespace nest {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStrikes = 3;               // restarts from the least-overlap state before a length is given up
constexpr int kNoImprovement = 100; // steps without a smaller overlap that end one strike
constexpr double kExploreShare = 0.7;
// Share of the exploration spent laying interlocked pairs of copies as single items.
constexpr double kPairShare = 0.15;

// What all searches share: the best lay so far, the stop conditions and the progress report.
struct CShared {
    const CNestInstance* m_instance = nullptr;
    const CNestOptions* m_options = nullptr;
    const NestProgress* m_progress = nullptr;
    const std::atomic<bool>* m_stop = nullptr;
    Clock::time_point m_start;
    Clock::time_point m_deadline;
    std::vector<int> m_unplaced;

    // The searches' exchange of best lays. At every multiple of the options' share steps after its
    // exploration each search takes the shortest lay of all searches when it beats its own.
    //
    // With a step budget, each search offers its best lay, waits until every search still running
    // has offered for that round, and takes the shortest offer (the lowest search on a tie). Offers
    // alternate between two slots by round: no search can be two rounds ahead of another. A search
    // that has ended stands by its last best lay in every later round. All of it happens at fixed
    // step counts, so a seed and a budget still give one result.
    //
    // With only a time limit the result depends on timing anyway, so no search waits for another (one
    // slowed by a busy machine would hold the others up): each takes the shortest feasible lay
    // published so far (m_shortest).
    struct SOffer {
        double length = INFINITY;
        std::vector<SCopy> copies;
    };
    struct SSeat {
        SOffer offers[2];
        uint64_t round = 0;       // last round offered
        bool left = false;
        uint64_t leftAfter = 0;   // last round offered before leaving
        SOffer last;              // best lay when leaving
    };
    std::mutex m_exchangeMutex;
    std::condition_variable m_exchangeChanged;
    std::vector<SSeat> m_seats;

    std::mutex m_shortestMutex;
    SOffer m_shortest; // the shortest published lay of every copy

    std::mutex m_mutex;
    bool m_haveBest = false;
    double m_bestLength = INFINITY;
    long m_bestUnplaced = 0;
    int m_bestThread = 0;
    CLayResult m_best;
    std::exception_ptr m_error;

    bool Stopped() const { return (m_stop && m_stop->load()) || Clock::now() >= m_deadline; }
    double Elapsed() const { return std::chrono::duration<double>(Clock::now() - m_start).count(); }
};

// The random stream of search `search` (its helpers' streams are derived from it).
uint64_t SearchSeed(const CNestOptions& options, int search)
{
    return options.m_seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(search) + 1;
}

// Makes a layout's copies what `target` says, placing only those that differ.
void SyncTo(CLayout& layout, const std::vector<SCopy>& target)
{
    const std::vector<SCopy>& now = layout.Copies();
    for (int c = 0; c < layout.CopyCount(); ++c) {
        const SCopy& t = target[c];
        const SCopy& n = now[c];
        if (t.m_placed && (!n.m_placed || n.m_shape != t.m_shape || n.m_x != t.m_x || n.m_y != t.m_y))
            layout.Place(c, t.m_shape, t.m_x, t.m_y);
    }
}

// One separation step: every colliding copy moves once, in a random order. A stop request or the
// time limit cuts the step short between moves (the search then ends, keeping its best lay, so a step
// budget alone never cuts one).
void MoveColliding(CLayout& layout, std::vector<int>& colliding, CNestRandom& random, const CShared& shared)
{
    colliding.clear();
    for (int c = 0; c < layout.CopyCount(); ++c)
        if (layout.CopyOverlap(c) > 0 && !layout.IsFixed(c))
            colliding.push_back(c);
    for (size_t i = colliding.size(); i > 1; --i)
        std::swap(colliding[i - 1], colliding[random.Below(static_cast<int>(i))]);
    for (int c : colliding) {
        if (shared.Stopped())
            return;
        if (layout.CopyOverlap(c) > 0)
            layout.MoveCopy(c, random);
    }
}

// Helper threads that take the same separation step as the search's own thread, each from the same
// state, with the search's weights and its own random stream, on a layout of its own; the search
// goes on from the state with the least weighted overlap. The threads live as long as the team;
// between steps they spin for a while, then sleep.
class CStepTeam {
    // How long a waiting thread spins before it sleeps, and how long of that it only pauses before it
    // also lets other threads have its processor. A step's threads often end their moves a tenth of a
    // millisecond or more apart, and a thread that slept can take as long again to wake up (far longer
    // on a busy virtual machine), which a step of a few dozen copies (about half a millisecond) feels;
    // searches on many copies, whose steps take longer, still sleep through most of a long wait.
    static constexpr std::chrono::microseconds kSpinTime{2000};
    static constexpr std::chrono::microseconds kPauseTime{50};

public:
    // Helpers whose thread or layout the system cannot give are left out: the team goes on with those
    // that started (perhaps none).
    CStepTeam(const CShared& shared, const CShapeSet& set, const std::vector<int>& copyItems, double maxLength,
              int helpers, uint64_t seed)
        : m_shared(shared)
    {
        try {
            m_helpers.reserve(static_cast<size_t>(helpers));
            for (int k = 0; k < helpers; ++k) {
                const uint64_t own = seed ^ (0xD1B54A32D192ED03ull * static_cast<uint64_t>(k + 1));
                m_helpers.push_back(std::make_unique<SHelper>(set, copyItems, maxLength, own));
                try {
                    m_helpers.back()->thread = std::thread([this, helper = m_helpers.back().get()] { Serve(*helper); });
                } catch (...) {
                    m_helpers.pop_back();
                    throw;
                }
            }
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {
        }
    }

    int Helpers() const { return static_cast<int>(m_helpers.size()); }

    ~CStepTeam() { Quit(); }

    CStepTeam(const CStepTeam&) = delete;
    CStepTeam& operator=(const CStepTeam&) = delete;

    // Takes the step on `layout` with `random` while every helper takes it from the same state;
    // `layout` ends in the state with the least weighted overlap (its own on a tie, then the lowest
    // helper's). The weights are then updated once, by the caller, from that state.
    void Step(CLayout& layout, std::vector<int>& colliding, CNestRandom& random)
    {
        m_from = layout.Copies();
        m_length = layout.Length();
        layout.SaveWeights(m_weights);
        m_pending.store(static_cast<int>(m_helpers.size()));
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_round.fetch_add(1);
        }
        m_wake.notify_all();
        MoveColliding(layout, colliding, random, m_shared);
        const double own = Score(layout);
        Await();
        if (m_error)
            std::rethrow_exception(m_error);
        double best = own;
        const SHelper* winner = nullptr;
        for (const auto& h : m_helpers) {
            const double score = Score(h->layout);
            if (score < best) {
                best = score;
                winner = h.get();
            }
        }
        if (winner)
            SyncTo(layout, winner->layout.Copies());
    }

private:
    struct SHelper {
        SHelper(const CShapeSet& set, const std::vector<int>& copyItems, double maxLength, uint64_t seed)
            : layout(set, copyItems, maxLength), random(seed) {}
        CLayout layout;
        CNestRandom random;
        std::vector<int> colliding;
        std::thread thread;
    };

    void Quit()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        for (auto& h : m_helpers)
            if (h->thread.joinable())
                h->thread.join();
    }

    static double Score(const CLayout& layout) { return layout.Feasible() ? 0.0 : layout.WeightedOverlap(); }

    void Serve(SHelper& helper)
    {
        uint64_t seen = 0;
        for (;;) {
            SpinUntil([&] { return m_round.load() != seen || m_quit.load(); });
            if (m_round.load() == seen) {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [&] { return m_round.load() != seen || m_quit.load(); });
            }
            if (m_quit.load())
                return;
            seen = m_round.load();
            try {
                helper.layout.SetLength(m_length);
                SyncTo(helper.layout, m_from);
                helper.layout.LoadWeights(m_weights);
                MoveColliding(helper.layout, helper.colliding, helper.random, m_shared);
            } catch (...) {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (!m_error)
                    m_error = std::current_exception();
            }
            if (m_pending.fetch_sub(1) == 1) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_done.notify_one();
            }
        }
    }

    void Await()
    {
        SpinUntil([&] { return m_pending.load() == 0; });
        if (m_pending.load() > 0) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_done.wait(lock, [&] { return m_pending.load() == 0; });
        }
    }

    // Spins until `ready` holds or the spin time is over: first pausing, then giving the processor to
    // any other thread that waits for it (perhaps the one this thread waits for, when the system has put
    // both on one processor).
    template <typename F> static void SpinUntil(const F& ready)
    {
        const Clock::time_point start = Clock::now();
        for (;;) {
            for (int k = 0; k < 32; ++k) {
                if (ready())
                    return;
                Pause();
            }
            const Clock::duration spent = Clock::now() - start;
            if (spent >= kSpinTime)
                return;
            if (spent >= kPauseTime)
                std::this_thread::yield();
        }
    }

    static void Pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#else
        std::this_thread::yield();
#endif
    }

    const CShared& m_shared;
    std::vector<std::unique_ptr<SHelper>> m_helpers;
    // The state every helper starts the step from (written by the search thread only while the
    // helpers wait).
    std::vector<SCopy> m_from;
    double m_length = 0.0;
    std::vector<CLayout::SWeight> m_weights;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::atomic<uint64_t> m_round{0};
    std::atomic<int> m_pending{0};
    std::atomic<bool> m_quit{false};
    std::exception_ptr m_error;
};

class CWorker {
public:
    CWorker(CShared& shared, const CShapeSet& set, const std::vector<int>& copyItems, int thread, int teamSize,
            const CPairing* pairing = nullptr)
        : m_shared(shared), m_set(set), m_outSet(pairing ? pairing->OutSet() : set), m_copyItems(copyItems),
          m_thread(thread),
          m_random(SeedOf(*shared.m_options, thread, pairing)),
          m_teamSize(teamSize), m_pairing(pairing)
    {
        m_minLength = 0.0;
        for (int item = 0; item < static_cast<int>(set.m_shapes.size()); ++item) {
            const std::vector<CPieceShape>& shapes = set.m_shapes[item];
            if (shapes.empty())
                continue;
            if (item >= set.m_fixedFrom) {
                m_fixedFront = std::max(m_fixedFront, FixedCopyAt(set, item).m_x + shapes.front().m_real.x1);
                continue;
            }
            double shortest = INFINITY;
            for (const CPieceShape& s : shapes)
                shortest = std::min(shortest, s.m_real.Width());
            m_minLength = std::max(m_minLength, shortest);
        }
        double area = 0.0;
        // Each copy counts the least area of its attitudes: a piece widened after its turn covers
        // more at some turns than at others.
        for (int item : copyItems)
            if (item < set.m_fixedFrom) {
                double least = set.m_shapes[item].front().m_area;
                for (const CPieceShape& s : set.m_shapes[item])
                    least = std::min(least, s.m_area);
                area += least;
            } else
                ++m_fixedCount;
        m_minLength = std::max({m_minLength, area / set.m_stripWidth, m_fixedFront});
    }

    void Run()
    {
        // However the search ends (even by an exception), the other searches must not wait for this one.
        struct SLeave {
            CWorker* worker;
            ~SLeave() { worker->Leave(); }
        } leave{this};
        std::vector<SCopy> first = GreedyLay();
        MakeSound(first);
        Publish(first);
        if (static_cast<int>(m_copyItems.size()) == m_fixedCount ||
            std::any_of(first.begin(), first.end(), [](const SCopy& c) { return !c.m_placed; }))
            return;
        m_best = first;
        m_bestLength = LengthOf(first);
        const double maxLength = m_bestLength * 1.0001;
        // Not around fixed copies, which the pairs' instance does not know.
        if (m_fixedCount == 0)
            LayPairs();
        Search(maxLength);
    }

private:
    // The pair phase draws from a stream of its own, so that its moves are not the single copies'.
    static constexpr uint64_t kPairSeedSalt = 0x5851F42D4C957F2Dull;

    static uint64_t SeedOf(const CNestOptions& options, int thread, const CPairing* pairing)
    {
        return SearchSeed(options, thread) ^ (pairing ? kPairSeedSalt : 0);
    }
    uint64_t Seed() const { return SeedOf(*m_shared.m_options, m_thread, m_pairing); }

    // Exploration and compression from the best lay, with the team of threads that take its steps.
    void Search(double maxLength)
    {
        CLayout layout(m_set, m_copyItems, maxLength);
        layout.Restore(m_best);
        std::unique_ptr<CStepTeam> team;
        if (m_teamSize > 1) {
            team = std::make_unique<CStepTeam>(m_shared, m_set, m_copyItems, maxLength, m_teamSize - 1, Seed());
            if (team->Helpers() > 0)
                m_team = team.get();
        }
        Improve(layout);
    }

    // The first part of the exploration lays interlocked pairs of copies as single items; their best
    // lay, taken apart, is where the search on single copies starts when it is shorter than the first.
    void LayPairs()
    {
        const CPairing pairing(*m_shared.m_instance, m_set, m_copyItems, m_shared.m_options->m_gap);
        if (pairing.Empty())
            return;
        CWorker paired(m_shared, pairing.Set(), pairing.CopyItems(), m_thread, m_teamSize, &pairing);
        paired.m_exploreEnd = kPairShare * kExploreShare;
        paired.m_compress = false;
        paired.RunPaired();
        m_steps = paired.m_steps;
        if (paired.m_best.empty())
            return;
        // The paired search's best passed the full check, taken apart, when it was published.
        const std::vector<SCopy> expanded = pairing.Expand(paired.m_best);
        if (std::all_of(expanded.begin(), expanded.end(), [](const SCopy& c) { return c.m_placed; }) &&
            LengthOf(expanded) < m_bestLength) {
            m_best = expanded;
            m_bestLength = LengthOf(expanded);
        }
    }

    // The search on the paired instance: its own first lay, then exploration for its share.
    void RunPaired()
    {
        std::vector<SCopy> first = GreedyLay();
        MakeSound(first);
        if (std::any_of(first.begin(), first.end(), [](const SCopy& c) { return !c.m_placed; }))
            return;
        Improved(first);
        if (m_best.empty())
            return;
        Search(m_bestLength * 1.0001);
    }

    double LengthOf(const std::vector<SCopy>& copies) const { return LengthOf(m_set, copies); }
    static double LengthOf(const CShapeSet& set, const std::vector<SCopy>& copies)
    {
        double length = 0.0;
        for (const SCopy& c : copies)
            if (c.m_placed)
                length = std::max(length, c.m_x + set.m_shapes[c.m_item][c.m_shape].m_real.x1);
        return length;
    }

    const CPieceShape& ShapeOf(const SCopy& c) const { return m_set.m_shapes[c.m_item][c.m_shape]; }

    // Within the positions the layout allows (CPieceShape::m_minY and m_maxY), so every lay the search
    // finds passes this check too.
    // Fixed copies lie where they are given.
    bool InsideStrip(const SCopy& c) const { return InsideStrip(m_set, c); }
    static bool InsideStrip(const CShapeSet& set, const SCopy& c)
    {
        if (c.m_item >= set.m_fixedFrom)
            return true;
        const CPieceShape& s = set.m_shapes[c.m_item][c.m_shape];
        return c.m_x + s.m_real.x0 >= 0 && c.m_y >= s.m_minY && c.m_y <= s.m_maxY;
    }

    // Two fixed copies never collide (they may overlap where they were laid).
    bool Collide(const SCopy& a, const SCopy& b) const { return Collide(m_set, a, b); }
    static bool Collide(const CShapeSet& set, const SCopy& a, const SCopy& b)
    {
        if (a.m_item >= set.m_fixedFrom && b.m_item >= set.m_fixedFrom)
            return false;
        return CLayout::ShapesCollide(set.m_shapes[a.m_item][a.m_shape], a.m_x, a.m_y,
                                      set.m_shapes[b.m_item][b.m_shape], b.m_x, b.m_y);
    }

    // The first lay must come back sound, whatever rounding did to the checks the greedy lay made on
    // the way: every copy that leaves the strip or collides with one kept before it goes beyond all
    // the others, box after box with a hair of space between. One that still does not fit there (no
    // case is known) is left unplaced rather than reported laid. Fixed copies stay where they are.
    void MakeSound(std::vector<SCopy>& copies) const
    {
        std::vector<int> kept, moved;
        for (int c = 0; c < static_cast<int>(copies.size()); ++c)
            if (copies[c].m_item >= m_set.m_fixedFrom)
                kept.push_back(c);
        for (int c = 0; c < static_cast<int>(copies.size()); ++c) {
            if (copies[c].m_item >= m_set.m_fixedFrom)
                continue;
            const bool fits = InsideStrip(copies[c]) && std::none_of(kept.begin(), kept.end(), [&](int k) {
                                  return Collide(copies[c], copies[k]);
                              });
            (fits ? kept : moved).push_back(c);
        }
        double front = 0.0;
        for (int k : kept)
            front = std::max(front, copies[k].m_x + ShapeOf(copies[k]).m_width);
        for (int c : moved) {
            SCopy& copy = copies[c];
            const CPieceShape& s = ShapeOf(copy);
            copy.m_x = front + 1e-9 * (front + s.m_width + m_set.m_stripWidth);
            copy.m_y = s.m_minY;
            copy.m_placed = InsideStrip(copy) && std::none_of(kept.begin(), kept.end(), [&](int k) {
                                return Collide(copy, copies[k]);
                            });
            if (copy.m_placed) {
                kept.push_back(c);
                front = copy.m_x + s.m_width;
            }
        }
    }

    bool OutOfSteps() const
    {
        const uint64_t budget = m_shared.m_options->m_iterations;
        return (budget > 0 && m_steps >= budget) || m_shared.Stopped();
    }

    // Counts one step; at the end of a round, exchanges best lays with the other searches. True when
    // this search took another's lay as its best (it then starts again from it).
    bool CountStep()
    {
        ++m_steps;
        const uint64_t every = m_shared.m_options->m_shareSteps;
        // The searches exchange lays of single copies only: a search laying pairs keeps to its own.
        if (m_shared.m_seats.size() < 2 || every == 0 || m_steps % every != 0 || m_pairing)
            return false;
        // Nor while it explores: searches that explore apart end on lays of their own, and the
        // compression works on the shortest of them all.
        if (Progress() < m_exploreEnd)
            return false;
        if (m_shared.m_options->m_iterations == 0) {
            std::lock_guard<std::mutex> lock(m_shared.m_shortestMutex);
            if (m_shared.m_shortest.length >= m_bestLength)
                return false;
            m_best = m_shared.m_shortest.copies;
            m_bestLength = m_shared.m_shortest.length;
            return true;
        }
        const uint64_t round = m_steps / every;
        std::unique_lock<std::mutex> lock(m_shared.m_exchangeMutex);
        CShared::SSeat& mine = m_shared.m_seats[m_thread];
        mine.offers[round % 2] = {m_bestLength, m_best};
        mine.round = round;
        m_shared.m_exchangeChanged.notify_all();
        auto everyoneOffered = [&] {
            return std::all_of(m_shared.m_seats.begin(), m_shared.m_seats.end(),
                               [round](const CShared::SSeat& seat) { return seat.left || seat.round >= round; });
        };
        while (!everyoneOffered()) {
            if (m_shared.Stopped())
                return false; // the others may never come; the search ends anyway
            m_shared.m_exchangeChanged.wait_for(lock, std::chrono::milliseconds(20));
        }
        const CShared::SOffer* best = nullptr;
        for (const CShared::SSeat& seat : m_shared.m_seats) {
            const CShared::SOffer& offer = seat.left && seat.leftAfter < round ? seat.last : seat.offers[round % 2];
            if (!best || offer.length < best->length)
                best = &offer;
        }
        if (best->length >= m_bestLength)
            return false;
        m_best = best->copies;
        m_bestLength = best->length;
        return true;
    }

    void Leave()
    {
        if (m_shared.m_seats.size() < 2)
            return;
        std::lock_guard<std::mutex> lock(m_shared.m_exchangeMutex);
        CShared::SSeat& mine = m_shared.m_seats[m_thread];
        mine.last = {m_bestLength, m_best};
        mine.leftAfter = mine.round;
        mine.left = true;
        m_shared.m_exchangeChanged.notify_all();
    }

    // Bottom-left greedy: largest copies first, each at the place (over a few starting points and
    // every allowed attitude) from which sliding left and down ends furthest left. A stop request or
    // the time limit cuts it short, never the lay: see below.
    std::vector<SCopy> GreedyLay()
    {
        const int n = static_cast<int>(m_copyItems.size());
        double maxLength = m_fixedFront;
        for (int item : m_copyItems)
            if (item < m_set.m_fixedFrom)
                maxLength += m_set.m_shapes[item].front().m_width;
        CLayout layout(m_set, m_copyItems, std::max(maxLength, 1e-9));
        layout.SetLength(maxLength);
        // Fixed copies first, where they lie; the others start beyond them and slide into the gaps.
        std::vector<int> order;
        for (int c = 0; c < n; ++c)
            if (layout.IsFixed(c)) {
                const SCopy at = FixedCopyAt(m_set, m_copyItems[c]);
                layout.Place(c, 0, at.m_x, at.m_y);
            } else {
                order.push_back(c);
            }
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return m_set.m_shapes[m_copyItems[a]].front().m_area > m_set.m_shapes[m_copyItems[b]].front().m_area;
        });
        double front = m_fixedFront; // right end of the copies' boxes so far
        for (int copy : order) {
            const std::vector<CPieceShape>& shapes = m_set.m_shapes[m_copyItems[copy]];
            double bestScore = INFINITY, bestX = 0, bestY = 0;
            int bestShape = 0;
            int s = 0;
            for (; s < static_cast<int>(shapes.size()) && !m_shared.Stopped(); ++s) {
                const CPieceShape& sh = shapes[s];
                const double x0 = layout.MinX(sh), y0 = layout.MinY(sh), y1 = layout.MaxY(sh);
                auto tryFrom = [&](double x, double y) {
                    y = std::clamp(y, y0, std::max(y0, y1));
                    if (layout.Collides(copy, s, x, y))
                        return;
                    Slide(layout, copy, s, x, y);
                    const double score = x + sh.m_real.x1 + 1e-3 * (y - y0) * sh.m_width / m_set.m_stripWidth;
                    if (score < bestScore) {
                        bestScore = score;
                        bestShape = s;
                        bestX = x;
                        bestY = y;
                    }
                };
                constexpr int kLevels = 3, kHoles = 4;
                for (int k = 0; k < kLevels; ++k)
                    tryFrom(std::max(front, x0), y0 + (y1 - y0) * k / (kLevels - 1));
                for (int k = 0; k < kHoles && front > x0; ++k)
                    tryFrom(m_random.Uniform(x0, front), m_random.Uniform(y0, y1));
            }
            if (s < static_cast<int>(shapes.size()))
                m_firstLayCut = true;
            if (bestScore == INFINITY) {
                m_unreachedCopies.push_back(copy);
                // Stopped before this copy found its place: it (and every copy after it) goes beyond
                // the front, box after box, so a poor but sound lay of every copy still comes back.
                bestX = front;
                bestY = layout.MinY(shapes.front());
                bestShape = 0;
            }
            layout.Place(copy, bestShape, bestX, bestY);
            front = std::max(front, bestX + shapes[bestShape].m_width);
        }
        return layout.Copies();
    }

    // Slides a copy from a free place left, then down, as far as it stays free, until it settles.
    static void Slide(CLayout& layout, int copy, int s, double& x, double& y)
    {
        const CPieceShape& sh = layout.Shape(layout.Copies()[copy].m_item, s);
        const double x0 = layout.MinX(sh), y0 = layout.MinY(sh);
        const double tolX = 1e-4 * sh.m_width, tolY = 1e-4 * sh.m_height;
        for (int round = 0; round < 6; ++round) {
            bool moved = false;
            for (double step = x - x0; step > tolX;) {
                step = std::min(step, x - x0);
                if (!layout.Collides(copy, s, x - step, y)) {
                    x -= step;
                    moved = true;
                } else {
                    step *= 0.5;
                }
            }
            for (double step = y - y0; step > tolY;) {
                step = std::min(step, y - y0);
                if (!layout.Collides(copy, s, x, y - step)) {
                    y -= step;
                    moved = true;
                } else {
                    step *= 0.5;
                }
            }
            if (!moved)
                break;
        }
    }

    // Shortens the strip to `length`: a random cut across the strip, and every copy right of it moves
    // left by the length taken away (copies then overlap around the cut).
    void Squeeze(CLayout& layout, double length)
    {
        const double cut = m_random.Uniform(0.0, layout.Length());
        const double shift = layout.Length() - length;
        layout.SetLength(length);
        for (int c = 0; c < layout.CopyCount(); ++c) {
            if (layout.IsFixed(c))
                continue;
            const SCopy copy = layout.Copies()[c];
            int shape = copy.m_shape;
            if (layout.MaxX(layout.Shape(c)) < layout.MinX(layout.Shape(c))) {
                // Longer than the strip now in this attitude: it takes its shortest one (which fits,
                // as the strip is never shorter than that), or it would stick out unseen by the search.
                const std::vector<CPieceShape>& shapes = m_set.m_shapes[copy.m_item];
                for (int k = 0; k < static_cast<int>(shapes.size()); ++k)
                    if (shapes[k].m_real.Width() < shapes[shape].m_real.Width())
                        shape = k;
            }
            const CPieceShape& s = layout.Shape(copy.m_item, shape);
            double x = copy.m_x + s.m_width / 2 > cut ? copy.m_x - shift : copy.m_x;
            x = std::clamp(x, layout.MinX(s), std::max(layout.MinX(s), layout.MaxX(s)));
            const double y = std::clamp(copy.m_y, layout.MinY(s), std::max(layout.MinY(s), layout.MaxY(s)));
            if (x != copy.m_x || y != copy.m_y || shape != copy.m_shape)
                layout.Place(c, shape, x, y);
        }
    }

    // One separation step, taken with the other threads of this search when it has any.
    void Step(CLayout& layout, std::vector<int>& colliding)
    {
        if (m_team)
            m_team->Step(layout, colliding, m_random);
        else
            MoveColliding(layout, colliding, m_random, m_shared);
    }

    // Guided local search for a lay without overlap at the layout's current length.
    bool Separate(CLayout& layout)
    {
        layout.ResetWeights();
        if (layout.Feasible())
            return true;
        std::vector<SCopy> least = layout.Copies();
        double leastOverlap = layout.TotalOverlap();
        std::vector<int> colliding;
        for (int strike = 0; strike < kStrikes; ++strike) {
            for (int still = 0; still < kNoImprovement;) {
                if (OutOfSteps())
                    return false;
                if (CountStep()) {
                    m_adopted = true;
                    return false;
                }
                Step(layout, colliding);
                if (layout.Feasible())
                    return true;
                if (layout.TotalOverlap() < leastOverlap) {
                    leastOverlap = layout.TotalOverlap();
                    least = layout.Copies();
                    still = 0;
                } else {
                    ++still;
                }
                layout.UpdateWeights();
            }
            layout.Restore(least);
            layout.ResetWeights();
        }
        return false;
    }

    double Progress() const
    {
        const uint64_t budget = m_shared.m_options->m_iterations;
        return budget > 0 ? static_cast<double>(m_steps) / budget
                          : m_shared.Elapsed() / std::max(m_shared.m_options->m_seconds, 1e-9);
    }

    // Swaps the places of two large copies of different pieces, so the search leaves a stuck state.
    void Disrupt(CLayout& layout)
    {
        const int n = layout.CopyCount();
        if (n < 2)
            return;
        std::vector<double> areas;
        for (int c = 0; c < n; ++c)
            areas.push_back(layout.Shape(c).m_area);
        std::vector<double> sorted = areas;
        std::sort(sorted.begin(), sorted.end());
        const double large = sorted[sorted.size() / 2];
        for (int attempt = 0; attempt < 20; ++attempt) {
            const int a = m_random.Below(n), b = m_random.Below(n);
            const SCopy ca = layout.Copies()[a], cb = layout.Copies()[b];
            if (a == b || ca.m_item == cb.m_item || areas[a] < large || areas[b] < large || layout.IsFixed(a) ||
                layout.IsFixed(b))
                continue;
            const CPieceShape& sa = layout.Shape(a);
            const CPieceShape& sb = layout.Shape(b);
            // Centre of each box goes where the other's was.
            const double ax = cb.m_x + sb.m_width / 2 - sa.m_width / 2, ay = cb.m_y + sb.m_height / 2 - sa.m_height / 2;
            const double bx = ca.m_x + sa.m_width / 2 - sb.m_width / 2, by = ca.m_y + sa.m_height / 2 - sb.m_height / 2;
            layout.Place(a, ca.m_shape, std::clamp(ax, layout.MinX(sa), std::max(layout.MinX(sa), layout.MaxX(sa))),
                         std::clamp(ay, layout.MinY(sa), std::max(layout.MinY(sa), layout.MaxY(sa))));
            layout.Place(b, cb.m_shape, std::clamp(bx, layout.MinX(sb), std::max(layout.MinX(sb), layout.MaxX(sb))),
                         std::clamp(by, layout.MinY(sb), std::max(layout.MinY(sb), layout.MaxY(sb))));
            return;
        }
    }

    // Exploration: shorten the strip by a fixed share and search for a lay without overlap; when the
    // search fails, go on at the same length from one of the least-overlap states met so far, shaken
    // up. Compression (the last part of the time): from the best lay, try many small shortenings.
    void Improve(CLayout& layout)
    {
        constexpr double kExploreRatio = 0.01;
        constexpr size_t kPoolSize = 8;
        struct SState {
            double overlap;
            std::vector<SCopy> copies;
        };
        std::vector<SState> pool;
        bool fresh = true;
        while (!OutOfSteps() && Progress() < m_exploreEnd) {
            if (fresh) {
                const double target = std::max(m_bestLength * (1.0 - kExploreRatio), m_minLength);
                if (target >= m_bestLength * (1.0 - 1e-9))
                    return; // nothing shorter can exist
                layout.Restore(m_best);
                layout.SetLength(m_bestLength);
                Squeeze(layout, target);
                pool.clear();
                fresh = false;
            }
            if (Separate(layout)) {
                Improved(layout.Copies());
                fresh = true;
                continue;
            }
            if (m_adopted) {
                m_adopted = false;
                fresh = true;
                continue;
            }
            const double length = layout.Length();
            pool.push_back({layout.TotalOverlap(), layout.Copies()});
            std::sort(pool.begin(), pool.end(), [](const SState& a, const SState& b) { return a.overlap < b.overlap; });
            if (pool.size() > kPoolSize)
                pool.pop_back();
            const double u = m_random.Unit();
            const SState& from = pool[static_cast<size_t>(u * u * pool.size())];
            layout.Restore(from.copies);
            layout.SetLength(length);
            Disrupt(layout);
        }
        while (m_compress && !OutOfSteps()) {
            const double r = m_random.Uniform(0.0002, 0.002) * (1.5 - Progress());
            const double target = std::max(m_bestLength * (1.0 - r), m_minLength);
            if (target >= m_bestLength * (1.0 - 1e-9))
                return;
            layout.Restore(m_best);
            layout.SetLength(m_bestLength);
            Squeeze(layout, target);
            if (Separate(layout))
                Improved(layout.Copies());
            m_adopted = false;
        }
    }

    // A lay becomes this search's best only once it has passed the full check.
    void Improved(const std::vector<SCopy>& copies)
    {
        if (!Publish(m_pairing ? m_pairing->Expand(copies) : copies))
            return;
        m_best = copies;
        m_bestLength = LengthOf(m_best);
    }

    // Offers a feasible lay as the shared best; checked in full first, so no faulty lay is reported.
    // Copies not placed are reported unplaced; a lay with fewer of them beats any shorter one. Returns
    // whether the lay passed the check (whether or not it beat the shared best).
    bool Publish(const std::vector<SCopy>& copies)
    {
        if (!FullyFeasible(m_outSet, copies))
            return false;
        const double length = LengthOf(m_outSet, copies);
        const long unplaced = std::count_if(copies.begin(), copies.end(), [](const SCopy& c) { return !c.m_placed; });
        const int fixedFrom = m_outSet.m_fixedFrom;
        std::lock_guard<std::mutex> lock(m_shared.m_mutex);
        if (m_shared.m_haveBest &&
            std::make_tuple(unplaced, length, m_thread) >=
                std::make_tuple(m_shared.m_bestUnplaced, m_shared.m_bestLength, m_shared.m_bestThread))
            return true;
        // A lay as short as the shared one (taken for its lower thread number, so that step budgets
        // stay deterministic) is no progress to report.
        const bool shorter = !m_shared.m_haveBest ||
                             std::make_pair(unplaced, length) <
                                 std::make_pair(m_shared.m_bestUnplaced, m_shared.m_bestLength);
        CLayResult result;
        result.m_unplacedItems = m_shared.m_unplaced;
        for (int k = 0; k < static_cast<int>(copies.size()); ++k) {
            const SCopy& c = copies[k];
            if (c.m_item >= fixedFrom)
                continue;
            const CNestItem& item = m_shared.m_instance->m_items[c.m_item];
            if (!c.m_placed) {
                result.m_unplacedItems.push_back(item.m_id);
                continue;
            }
            if (m_firstLayCut && !m_pairing &&
                std::find(m_unreachedCopies.begin(), m_unreachedCopies.end(), k) != m_unreachedCopies.end())
                result.m_unreached.push_back(static_cast<int>(result.m_placements.size()));
            const CPieceShape& s = m_outSet.m_shapes[c.m_item][c.m_shape];
            result.m_placements.push_back({item.m_id, s.m_angle, s.m_flipped, c.m_x + s.m_origin.x, c.m_y + s.m_origin.y});
        }
        MeasureLay(*m_shared.m_instance, m_set.m_stripWidth, result);
        result.m_seconds = m_shared.Elapsed();
        result.m_unfinished = m_firstLayCut;
        if (unplaced == 0) {
            std::lock_guard<std::mutex> shortestLock(m_shared.m_shortestMutex);
            m_shared.m_shortest = {length, copies};
        }
        m_shared.m_best = std::move(result);
        m_shared.m_bestLength = length;
        m_shared.m_bestUnplaced = unplaced;
        m_shared.m_bestThread = m_thread;
        m_shared.m_haveBest = true;
        if (shorter && *m_shared.m_progress)
            (*m_shared.m_progress)(m_shared.m_best);
        return true;
    }

    static bool FullyFeasible(const CShapeSet& set, const std::vector<SCopy>& copies)
    {
        for (size_t a = 0; a < copies.size(); ++a) {
            if (!copies[a].m_placed)
                continue;
            if (!InsideStrip(set, copies[a]))
                return false;
            for (size_t b = a + 1; b < copies.size(); ++b)
                if (copies[b].m_placed && Collide(set, copies[a], copies[b]))
                    return false;
        }
        return true;
    }

    CShared& m_shared;
    const CShapeSet& m_set;
    const CShapeSet& m_outSet; // the attitudes of the lays published (the engine's own copies)
    const std::vector<int>& m_copyItems;
    int m_thread; // this search's number
    CNestRandom m_random;
    double m_minLength;
    uint64_t m_steps = 0;
    std::vector<SCopy> m_best; // this search's best lay (its own or one taken from another search)
    double m_bestLength = INFINITY;
    bool m_adopted = false; // the last step took another search's lay
    int m_teamSize;
    CStepTeam* m_team = nullptr; // the other threads taking this search's steps, if any
    const CPairing* m_pairing = nullptr; // set while laying pairs: lays are taken apart to publish
    double m_exploreEnd = kExploreShare; // share of the budget after which exploration ends
    bool m_compress = true;
    bool m_firstLayCut = false; // a stop cut this search's first lay short (see GreedyLay)
    int m_fixedCount = 0;       // fixed copies among the copies
    std::vector<int> m_unreachedCopies; // the copies a stop kept the first lay from finding a place for
    double m_fixedFront = 0.0;  // right end of the fixed copies' boxes
};

} // namespace

CLayResult CNester::Nest(CNestInstance instance, const CNestOptions& options, const NestProgress& progress,
                         const std::atomic<bool>* stop)
{
    instance.Validate();
    if (!std::isfinite(options.m_gap) || options.m_gap < 0 || options.m_gap > instance.m_stripWidth)
        throw CNestError("the gap between pieces must be between 0 and the fabric width (strip_height)");
    if (!(options.m_seconds >= 0) || options.m_threads < 1 || options.m_threads > 256 || options.m_stepThreads < 0)
        throw CNestError("the time limit must be positive, the thread count between 1 and 256 and the step threads "
                         "not negative");

    CShared shared;
    shared.m_instance = &instance;
    shared.m_options = &options;
    shared.m_progress = &progress;
    shared.m_stop = stop;
    shared.m_start = Clock::now();
    const double seconds = std::min(options.m_seconds, 1e7);
    shared.m_deadline = shared.m_start + std::chrono::microseconds(static_cast<int64_t>(seconds * 1e6));

    const CShapeSet set = CShapeSet::Build(instance, options.m_gap);
    std::vector<int> copyItems;
    for (size_t i = 0; i < instance.m_items.size(); ++i)
        for (int k = 0; k < instance.m_items[i].m_demand; ++k) {
            if (set.m_shapes[i].empty())
                shared.m_unplaced.push_back(instance.m_items[i].m_id);
            else
                copyItems.push_back(static_cast<int>(i));
        }
    // The fixed copies come last, one each.
    for (int f = set.m_fixedFrom; f < static_cast<int>(set.m_shapes.size()); ++f)
        copyItems.push_back(f);

    // The threads asked, whatever the machine runs at once: with a step budget the lay depends only on
    // the instance, the seed, the budget and the threads, never on the machine. They split into
    // searches of (about) the options' step threads each.
    const int threadCount = options.m_threads;
    const int perSearch = options.m_stepThreads > 0 ? std::min(options.m_stepThreads, threadCount) : threadCount;
    const int searches = threadCount / perSearch;
    auto teamSize = [&](int search) {
        return threadCount / searches + (search < threadCount % searches ? 1 : 0);
    };
    auto work = [&](int thread) {
        try {
            CWorker(shared, set, copyItems, thread, teamSize(thread)).Run();
        } catch (...) {
            std::lock_guard<std::mutex> lock(shared.m_mutex);
            if (!shared.m_error)
                shared.m_error = std::current_exception();
        }
    };
    shared.m_seats.resize(searches > 1 ? static_cast<size_t>(searches) : 0);
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(searches));
    for (int t = 1; t < searches; ++t) {
        try {
            threads.emplace_back(work, t);
        } catch (const std::exception&) {
            // The system gives no more threads (or no memory to start one): the searches that started
            // go on without the others, which stand by no lay at every exchange.
            std::lock_guard<std::mutex> lock(shared.m_exchangeMutex);
            for (int u = t; u < searches; ++u)
                shared.m_seats[static_cast<size_t>(u)].left = true;
            shared.m_exchangeChanged.notify_all();
            break;
        }
    }
    work(0);
    for (std::thread& t : threads)
        t.join();

    if (!shared.m_haveBest) {
        // Every worker publishes its first lay before anything else, so only an exception gets here.
        if (shared.m_error)
            std::rethrow_exception(shared.m_error);
        CLayResult none;
        none.m_unplacedItems = shared.m_unplaced;
        for (int item : copyItems)
            if (item < set.m_fixedFrom)
                none.m_unplacedItems.push_back(instance.m_items[item].m_id);
        MeasureLay(instance, instance.m_stripWidth, none);
        shared.m_best = std::move(none);
    }
    CLayResult result = std::move(shared.m_best);
    result.m_seconds = shared.Elapsed();
    if (shared.m_error) {
        // A search failed after a lay was found: that lay comes back, saying why it may be short of
        // what the time asked for would have given.
        try {
            std::rethrow_exception(shared.m_error);
        } catch (const std::exception& e) {
            result.m_searchError = e.what();
        } catch (...) {
        }
        if (result.m_searchError.empty()) // not a standard exception, or one without a message
            result.m_searchError = "unknown error";
    }
    return result;
}

} // namespace nest
