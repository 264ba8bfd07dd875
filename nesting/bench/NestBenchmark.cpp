// Lay engine benchmarks (the `bench` preset):
//   Lay/<instance>/<engine>: one lay of each strip instance in NEST_BENCH_SECONDS (default 60) on
//     2 threads, by this engine and by libnest2d, each lay checked by the independent overlap check;
//     counters give utilisation (%), the best known utilisation and the used length.
//   FirstLay/ShirtsX<k>: time to the first feasible lay with every quantity of shirts times k.
//   FirstLay/Wide1000: time to the first feasible lay of 1,000 copies (shirts times 10 and more of its
//     first piece) on a fabric three times as wide, on 2 threads.
//   Step/ShirtsX<k>: the cost of one improvement step (every colliding copy moved once) at k x shirts.
//   Move/ShirtsX<k>: the cost of moving one colliding copy, in a lay 15 % shorter than the pieces'
//     area allows (so most copies collide), at k x shirts.
#include "InstanceReader.h"
#include "LayVerifier.h"
#include "Layout.h"
#include "Libnest2dLay.h"
#include "Nester.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>

using namespace nest;

namespace {

const std::map<std::string, double> kBestKnown = {{"shirts", 90.92},  {"trousers", 92.61}, {"albano", 89.82},
                                                  {"blaz1", 86.22},   {"fu", 92.39},       {"jakobs1", 89.24},
                                                  {"shapes0", 69.98}};

double BenchSeconds()
{
    const char* text = std::getenv("NEST_BENCH_SECONDS");
    return text ? std::atof(text) : 60.0;
}

CNestInstance Load(const std::string& name, int times = 1)
{
    CNestInstance instance = CInstanceReader::ReadFile(std::string(NEST_INSTANCE_DIR) + "/" + name + ".json");
    for (CNestItem& item : instance.m_items)
        item.m_demand *= times;
    return instance;
}

void LayOurs(benchmark::State& state, const std::string& name)
{
    const CNestInstance instance = Load(name);
    CNestOptions options;
    options.m_seconds = BenchSeconds();
    options.m_threads = 2;
    options.m_seed = 1;
    for (auto _ : state) {
        const CLayResult lay = CNester::Nest(instance, options);
        const auto faults = CLayVerifier::Check(instance, lay);
        state.counters["utilisation"] = lay.m_utilisation * 100;
        state.counters["length"] = lay.m_usedLength;
        state.counters["unplaced"] = lay.m_unplaced;
        state.counters["sound"] = faults.empty() ? 1 : 0;
        if (!faults.empty())
            state.SkipWithError(faults.front().c_str());
    }
    state.counters["best_known"] = kBestKnown.at(name);
}

void LayLibnest2d(benchmark::State& state, const std::string& name)
{
    const CNestInstance instance = Load(name);
    for (auto _ : state) {
        const CLibnest2dOutcome outcome = CLibnest2dLay::Lay(instance, BenchSeconds(), 2);
        state.counters["utilisation"] = outcome.m_utilisation * 100;
        state.counters["length"] = outcome.m_usedLength;
        state.counters["probes"] = outcome.m_probes;
        state.counters["fitting_probes"] = outcome.m_successes;
        state.counters["unsound_probes"] = outcome.m_unsound;
        state.counters["thrown_probes"] = outcome.m_thrown;
        state.counters["sound"] = outcome.m_sound ? 1 : 0;
        if (!outcome.m_sound) {
            const std::string why = !outcome.m_fault.empty() ? outcome.m_fault
                                    : !outcome.m_error.empty() ? "probes threw: " + outcome.m_error
                                                               : "no lay of every copy";
            state.SkipWithError(why.c_str());
        }
    }
    state.counters["best_known"] = kBestKnown.at(name);
}

void FirstLay(benchmark::State& state)
{
    const CNestInstance instance = Load("shirts", static_cast<int>(state.range(0)));
    CNestOptions options;
    options.m_threads = 1;
    double utilisation = 0;
    for (auto _ : state) {
        // Stopped at the first report, which is the first lay (a stop before it would cut it short).
        std::atomic<bool> stop{false};
        const CLayResult lay = CNester::Nest(instance, options, [&stop](const CLayResult&) { stop = true; }, &stop);
        utilisation = lay.m_utilisation;
        state.counters["pieces"] = lay.m_placed;
    }
    state.counters["utilisation"] = utilisation * 100;
}

void FirstLayWide(benchmark::State& state)
{
    CNestInstance instance = Load("shirts", 10);
    instance.m_stripWidth *= 3;
    int copies = 0;
    for (const CNestItem& item : instance.m_items)
        copies += item.m_demand;
    if (!instance.m_items.empty() && copies < 1000)
        instance.m_items.front().m_demand += 1000 - copies;
    CNestOptions options;
    options.m_threads = 2;
    for (auto _ : state) {
        // Stopped at the first report, which is the first lay.
        std::atomic<bool> stop{false};
        const CLayResult lay = CNester::Nest(instance, options, [&stop](const CLayResult&) { stop = true; }, &stop);
        state.counters["pieces"] = lay.m_placed;
        state.counters["utilisation"] = lay.m_utilisation * 100;
        if (lay.m_placed != 1000)
            state.SkipWithError("not every copy laid");
    }
}

void Step(benchmark::State& state)
{
    const CNestInstance instance = Load("shirts", static_cast<int>(state.range(0)));
    constexpr uint64_t kSteps = 100;
    for (auto _ : state) {
        state.PauseTiming();
        CNestOptions first;
        std::atomic<bool> stop{false};
        const auto t0 = std::chrono::steady_clock::now();
        CNester::Nest(instance, first, [&stop](const CLayResult&) { stop = true; }, &stop);
        const double firstSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.ResumeTiming();
        CNestOptions options;
        options.m_iterations = kSteps;
        options.m_seconds = 600;
        const auto t1 = std::chrono::steady_clock::now();
        const CLayResult lay = CNester::Nest(instance, options);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
        state.counters["ms_per_step"] = (seconds - firstSeconds) / kSteps * 1000;
        state.counters["pieces"] = lay.m_placed;
    }
}

void Move(benchmark::State& state)
{
    const CNestInstance instance = Load("shirts", static_cast<int>(state.range(0)));
    const CShapeSet set = CShapeSet::Build(instance, 0.0);
    std::vector<int> copyItems;
    double area = 0;
    for (size_t i = 0; i < instance.m_items.size(); ++i)
        for (int k = 0; k < instance.m_items[i].m_demand; ++k) {
            copyItems.push_back(static_cast<int>(i));
            area += set.m_shapes[i].front().m_area;
        }
    const double length = area / (0.85 * instance.m_stripWidth) * 0.85;
    CLayout layout(set, copyItems, length);
    CNestRandom random(3);
    for (int c = 0; c < layout.CopyCount(); ++c) {
        const CPieceShape& s = layout.Shape(c);
        layout.Place(c, 0, random.Uniform(layout.MinX(s), layout.MaxX(s)), random.Uniform(layout.MinY(s), layout.MaxY(s)));
    }
    int next = 0;
    for (auto _ : state) {
        for (int tries = 0; tries < layout.CopyCount(); ++tries, next = (next + 1) % layout.CopyCount())
            if (layout.CopyOverlap(next) > 0)
                break;
        layout.MoveCopy(next, random);
        next = (next + 1) % layout.CopyCount();
    }
    state.counters["pieces"] = layout.CopyCount();
}

int Register()
{
    for (const auto& [name, best] : kBestKnown) {
        benchmark::RegisterBenchmark(("Lay/" + name + "/ours").c_str(), LayOurs, name)
            ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
        benchmark::RegisterBenchmark(("Lay/" + name + "/libnest2d").c_str(), LayLibnest2d, name)
            ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
    }
    benchmark::RegisterBenchmark("FirstLay/ShirtsX", FirstLay)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FirstLay/Wide1000", FirstLayWide)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("Step/ShirtsX", Step)->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Move/ShirtsX", Move)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);
    return 0;
}

const int kRegistered = Register();

} // namespace

BENCHMARK_MAIN();
