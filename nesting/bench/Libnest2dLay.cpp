#include "Libnest2dLay.h"

#include "LayVerifier.h"

#include <libnest2d/libnest2d.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace nest {

namespace {

// Its integer coordinates (the fabric width is 10^6 units) and truncated turns leave slivers of
// overlap one unit wide between touching copies; those are its resolution, not faults.
constexpr double kRoundingOverlap = 1e-4;

using Clock = std::chrono::steady_clock;

struct CProbe {
    bool m_fits = false;
    double m_length = 0.0;
    std::vector<COutline> m_outlines; // every laid copy, in instance units
    std::string m_error;              // what the probe threw, if it did
};

// Integer coordinates for the clipper backend: the fabric width becomes 10^6 units.
struct CScale {
    double m_factor;
    explicit CScale(double width) : m_factor(1e6 / width) {}
    ClipperLib::cInt To(double v) const { return static_cast<ClipperLib::cInt>(std::llround(v * m_factor)); }
    double From(ClipperLib::cInt v) const { return static_cast<double>(v) / m_factor; }
};

// Counter-clockwise convex hull (monotone chain).
COutline ConvexHull(COutline points)
{
    std::sort(points.begin(), points.end(), [](const SPoint& a, const SPoint& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    COutline hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && Orient(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Orient(hull[k - 2], hull[k - 1], points[i - 1]) <= 0)
            --k;
        hull[k++] = points[i - 1];
    }
    hull.resize(k - 1);
    return hull;
}

// One packing of a bin `length` long. `lengthObjective`: every copy goes where the pile grows least
// in length, the pile starting at the bin's left end; otherwise its own default objective (the pile
// gathered round the bin's middle, a print bed's aim), whose lay is then moved to start at x = 0.
CProbe Probe(const CNestInstance& instance, const CScale& scale, double length, bool lengthObjective,
             const std::atomic<bool>& stop)
{
    using namespace libnest2d;
    std::vector<Item> items;
    std::vector<double> rotations;
    for (const CNestItem& item : instance.m_items) {
        // The placer expects clockwise outlines with the first point repeated at the end, and no gap
        // (distance 0); given anything else its merging of no-fit polygons fails. Its no-fit polygons
        // are right for convex outlines only (given the pieces themselves it lays overlapping copies),
        // so it gets each piece's convex hull, as its own users give it.
        ClipperLib::Path path;
        const COutline hull = ConvexHull(item.m_outline);
        for (auto it = hull.rbegin(); it != hull.rend(); ++it)
            path.push_back({scale.To(it->x), scale.To(it->y)});
        path.push_back(path.front());
        for (int k = 0; k < item.m_demand; ++k)
            items.emplace_back(path);
        for (double a : item.m_angles) {
            const double r = a * M_PI / 180.0;
            if (std::find(rotations.begin(), rotations.end(), r) == rotations.end())
                rotations.push_back(r);
        }
    }
    NestConfig<NfpPlacer, FirstFitSelection> config;
    config.placer_config.rotations.assign(rotations.begin(), rotations.end());
    config.placer_config.parallel = false;
    const Box bin(Point{0, 0}, Point{scale.To(length), scale.To(instance.m_stripWidth)});
    if (lengthObjective) {
        config.placer_config.starting_point = NfpPlacer::Config::Alignment::BOTTOM_LEFT;
        config.placer_config.alignment = NfpPlacer::Config::Alignment::BOTTOM_LEFT;
        auto pileRight = std::make_shared<double>(0.0);
        config.placer_config.before_packing = [pileRight](const auto& merged, const auto&, const auto&) {
            double right = 0.0;
            for (const auto& shape : merged)
                for (const auto& p : shape.Contour)
                    right = std::max(right, static_cast<double>(p.X));
            *pileRight = right;
        };
        const double norm = static_cast<double>(scale.To(instance.m_stripWidth));
        const double binLength = static_cast<double>(scale.To(length));
        config.placer_config.object_function = [pileRight, norm, binLength](const Item& item) {
            const auto box = item.boundingBox();
            const double x0 = static_cast<double>(getX(box.minCorner()));
            const double x1 = static_cast<double>(getX(box.maxCorner()));
            const double y0 = static_cast<double>(getY(box.minCorner()));
            const double y1 = static_cast<double>(getY(box.maxCorner()));
            // Outside the bin costs more than any place inside (as in its own objective).
            const double miss = std::max(0.0, -x0) + std::max(0.0, -y0) + std::max(0.0, y1 - norm) +
                                std::max(0.0, x1 - binLength);
            const double right = std::max(*pileRight, x1);
            return right / norm + 1e-3 * (y0 + y1) / 2 / norm + (miss > 0 ? 20.0 + miss / norm : 0.0);
        };
    }
    NestControl control;
    control.stopcond = [&stop] { return stop.load(); };
    CProbe probe;
    const size_t bins = libnest2d::nest(items, bin, 0, config, control);
    if (stop.load() || bins != 1)
        return probe;
    for (const Item& item : items)
        if (item.binId() != 0)
            return probe;
    probe.m_fits = true;
    for (const Item& item : items) {
        const auto& shape = item.transformedShape();
        COutline outline;
        for (const auto& p : shape.Contour)
            outline.push_back({scale.From(p.X), scale.From(p.Y)});
        if (outline.size() > 1 && outline.front().x == outline.back().x && outline.front().y == outline.back().y)
            outline.pop_back();
        probe.m_outlines.push_back(std::move(outline));
    }
    // The lay starts at x = 0 (its own objective leaves the pile in the bin's middle).
    double left = INFINITY;
    for (const COutline& outline : probe.m_outlines)
        for (const SPoint& p : outline)
            left = std::min(left, p.x);
    for (COutline& outline : probe.m_outlines)
        for (SPoint& p : outline) {
            p.x -= left;
            probe.m_length = std::max(probe.m_length, p.x);
        }
    return probe;
}

// The independent overlap check of a probe's lay: every laid hull becomes a piece of its own, laid as
// it is (the pieces lie inside their hulls, so hulls apart means pieces apart). Empty when sound.
std::string CheckProbe(const CNestInstance& instance, const CProbe& probe)
{
    CNestInstance laid;
    laid.m_stripWidth = instance.m_stripWidth;
    CLayResult lay;
    for (size_t i = 0; i < probe.m_outlines.size(); ++i) {
        CNestItem item;
        item.m_id = static_cast<int>(i);
        item.m_outline = probe.m_outlines[i];
        laid.m_items.push_back(item);
        lay.m_placements.push_back({static_cast<int>(i), 0.0, false, 0.0, 0.0});
    }
    MeasureLay(laid, laid.m_stripWidth, lay);
    const auto faults = CLayVerifier::Check(laid, lay, 0.0, kRoundingOverlap);
    return faults.empty() ? std::string() : faults.front();
}

} // namespace

CLibnest2dOutcome CLibnest2dLay::Lay(const CNestInstance& instance, double seconds, int threads)
{
    const CScale scale(instance.m_stripWidth);
    double area = 0.0, lower = 0.0, upper = 0.0;
    for (const CNestItem& item : instance.m_items) {
        const SBox box = BoundingBox(item.m_outline);
        area += std::fabs(SignedArea(item.m_outline)) * item.m_demand;
        upper += std::max(box.Width(), box.Height()) * item.m_demand;
    }
    lower = area / instance.m_stripWidth;
    const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                          std::chrono::duration<double>(seconds));
    std::atomic<bool> stop{false};
    std::mutex mutex;
    CProbe best;
    CLibnest2dOutcome outcome;
    std::thread timer([&] {
        while (!stop.load() && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stop = true;
    });
    // Each round probes `threads` lengths at once: spread between the bounds while they are apart;
    // once they meet (its answer is not monotone in the length), random lengths between the area
    // bound and the best so far, until the time is up. The objectives take turns (per round and
    // thread), as neither is better on every instance; a lay that fails the independent overlap check
    // is counted and set aside.
    const double areaBound = lower;
    uint64_t random = 88172645463325252ull;
    auto unit = [&random] {
        random ^= random << 13;
        random ^= random >> 7;
        random ^= random << 17;
        return static_cast<double>(random >> 11) * 0x1.0p-53;
    };
    for (int round = 0; !stop.load(); ++round) {
        std::vector<double> trials;
        const bool bisecting = upper - lower > 1e-4 * lower;
        for (int t = 0; t < threads; ++t)
            trials.push_back(bisecting ? lower + (upper - lower) * (t + 1) / (threads + 1)
                                       : areaBound + (upper - areaBound) * unit());
        if (!best.m_fits)
            trials.back() = upper; // the first rounds also make sure some lay exists
        std::vector<CProbe> results(trials.size());
        std::vector<std::thread> workers;
        for (size_t t = 0; t < trials.size(); ++t)
            workers.emplace_back([&, t] {
                // It throws on geometry it cannot merge: that probe fails, the run goes on.
                try {
                    results[t] = Probe(instance, scale, trials[t], (round + t) % 2 == 0, stop);
                } catch (const std::exception& e) {
                    results[t] = CProbe();
                    results[t].m_error = e.what();
                } catch (...) {
                    results[t] = CProbe();
                    results[t].m_error = "an unknown exception";
                }
            });
        for (std::thread& w : workers)
            w.join();
        std::lock_guard<std::mutex> lock(mutex);
        double newLower = lower;
        for (size_t t = 0; t < trials.size(); ++t) {
            if (!results[t].m_error.empty()) {
                ++outcome.m_probes;
                ++outcome.m_thrown;
                outcome.m_error = results[t].m_error;
                continue;
            }
            if (stop.load() && !results[t].m_fits)
                continue; // cut short by the clock, not a real answer
            ++outcome.m_probes;
            if (results[t].m_fits) {
                const std::string fault = CheckProbe(instance, results[t]);
                if (!fault.empty()) {
                    ++outcome.m_unsound;
                    outcome.m_fault = fault;
                    continue;
                }
                ++outcome.m_successes;
                if (!best.m_fits || results[t].m_length < best.m_length)
                    best = std::move(results[t]);
                upper = std::min(upper, trials[t]);
            } else if (bisecting) {
                newLower = std::max(newLower, trials[t]);
            }
        }
        lower = std::min(newLower, upper);
        if (best.m_fits)
            upper = std::min(upper, best.m_length);
    }
    stop = true;
    timer.join();
    if (!best.m_fits)
        return outcome;
    outcome.m_sound = true;
    outcome.m_usedLength = best.m_length;
    outcome.m_utilisation = area / (instance.m_stripWidth * best.m_length);
    return outcome;
}

} // namespace nest
