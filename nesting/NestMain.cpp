// nest: lays a strip-nesting instance from the command line.
//   nest INSTANCE.json [--seconds S] [--threads T] [--seed N] [--iterations K] [--gap G]
//        [--out LAY.json] [--svg LAY.svg]
// Prints the figures of the best lay, checks it independently and writes it. Ctrl-C stops the
// search early and keeps the best lay found.
#include "InstanceReader.h"
#include "LayVerifier.h"
#include "LayWriter.h"
#include "Nester.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::atomic<bool> g_stop{false};

void OnInterrupt(int)
{
    g_stop = true;
}

int Usage()
{
    std::fprintf(stderr, "usage: nest INSTANCE.json [--seconds S] [--threads T] [--seed N] [--iterations K]\n"
                         "            [--gap G] [--out LAY.json] [--svg LAY.svg]\n");
    return 2;
}

bool ParseNumber(const char* text, double& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && errno == 0 && std::isfinite(value);
}

} // namespace

int main(int argc, char** argv)
{
    std::string instancePath, outPath, svgPath;
    nest::CNestOptions options;
    options.m_seconds = 60;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](double& v, double lo, double hi) {
            if (i + 1 >= argc || !ParseNumber(argv[i + 1], v) || v < lo || v > hi) {
                std::fprintf(stderr, "nest: %s needs a number between %g and %g\n", arg.c_str(), lo, hi);
                std::exit(2);
            }
            ++i;
        };
        double v = 0;
        if (arg == "--seconds") {
            value(v, 0, 1e6);
            options.m_seconds = v;
        } else if (arg == "--threads") {
            value(v, 1, 256);
            options.m_threads = static_cast<int>(v);
        } else if (arg == "--seed") {
            value(v, 0, 9007199254740992.0);
            options.m_seed = static_cast<uint64_t>(v);
        } else if (arg == "--iterations") {
            value(v, 0, 9007199254740992.0);
            options.m_iterations = static_cast<uint64_t>(v);
        } else if (arg == "--gap") {
            value(v, 0, 1e7);
            options.m_gap = v;
        } else if ((arg == "--out" || arg == "--svg") && i + 1 < argc) {
            (arg == "--out" ? outPath : svgPath) = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && instancePath.empty()) {
            instancePath = arg;
        } else {
            return Usage();
        }
    }
    if (instancePath.empty())
        return Usage();

    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    try {
        const nest::CNestInstance instance = nest::CInstanceReader::ReadFile(instancePath);
        const nest::CLayResult lay = nest::CNester::Nest(
            instance, options,
            [](const nest::CLayResult& best) {
                std::fprintf(stderr, "%8.2f s  length %.6g  utilisation %.2f%%\n", best.m_seconds, best.m_usedLength,
                             best.m_utilisation * 100);
            },
            &g_stop);
        std::printf("used length  %.17g\nutilisation  %.4f %%\nplaced       %d\nunplaced     %d\nseconds      %.2f\n",
                    lay.m_usedLength, lay.m_utilisation * 100, lay.m_placed, lay.m_unplaced, lay.m_seconds);
        const auto faults = nest::CLayVerifier::Check(instance, lay, options.m_gap);
        for (const std::string& f : faults)
            std::fprintf(stderr, "nest: check failed: %s\n", f.c_str());
        std::printf("check        %s\n", faults.empty() ? "no overlap, all inside the fabric" : "FAILED");
        if (!outPath.empty())
            nest::CLayWriter::WriteJson(outPath, lay);
        if (!svgPath.empty())
            nest::CLayWriter::WriteSvg(svgPath, instance, lay);
        if (!lay.m_searchError.empty())
            std::fprintf(stderr, "nest: the search ended early: %s\n", lay.m_searchError.c_str());
        return faults.empty() && lay.m_searchError.empty() ? 0 : 1;
    } catch (const nest::CNestError& e) {
        std::fprintf(stderr, "nest: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "nest: %s\n", e.what());
        return 1;
    }
}
