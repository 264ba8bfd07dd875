// nest: lays a strip-nesting instance from the command line.
//   nest INSTANCE.json [--seconds S] [--threads T] [--seed N] [--iterations K] [--gap G]
//        [--out LAY.json] [--svg LAY.svg]        (nest --help explains each)
// Checks that the outputs can be written, prints the figures of the best lay, checks it
// independently and writes it. Ctrl-C stops the search early and keeps the best lay found. Exits
// with 0 for a sound lay of every copy, 1 for a failure, 2 for a bad command line, 3 when copies are
// left unplaced and 4 when the search was stopped before its first lay was complete.
#include "InstanceReader.h"
#include "LayVerifier.h"
#include "LayWriter.h"
#include "Nester.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

std::atomic<bool> g_stop{false};

void OnInterrupt(int)
{
    g_stop = true;
}

constexpr const char* kUsage = "usage: nest INSTANCE.json [--seconds S] [--threads T] [--seed N] [--iterations K]\n"
                               "            [--gap G] [--out LAY.json] [--svg LAY.svg]\n";

int Usage()
{
    std::fputs(kUsage, stderr);
    std::fputs("nest --help explains every option\n", stderr);
    return 2;
}

// Every core of the machine (at least 1, at most the 256 threads the engine takes).
int MachineThreads()
{
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 256);
}

int Help()
{
    std::fputs(kUsage, stdout);
    std::fputs("\n"
               "Lays the pieces of a strip instance (JSON: strip_height, the fabric width, and items with their\n"
               "outlines, quantities and allowed turns) on the fabric as short as it can, checks the lay\n"
               "independently and prints its figures. Lengths are in the instance's own units, those its\n"
               "outlines and strip_height are written in: nest converts nothing (the bundled benchmark\n"
               "instances are in units of their own, not millimetres; an instance of garment pieces written in\n"
               "millimetres gives millimetres). Ctrl-C stops the search early and keeps the best lay found.\n"
               "\n"
               "  --seconds S     time limit of the search in seconds, 0 to 1000000 (default 60)\n"
               "  --threads T     threads that search, 1 to 256; the number asked is started on any machine. Two\n"
               "                  threads take each step of a search together; every two more run a search of\n"
               "                  their own from a first lay of their own, and the searches hand each other their\n"
               "                  shortest lay every 500 steps once they have explored. Time and threads trade:\n"
               "                  8 threads lay about as well in 30 s as 2 threads in 120 s, and in 60 s a little\n"
               "                  better than 2 threads in 120 s; with --iterations each search takes K steps\n",
               stdout);
    std::printf("                  (default every core: %d here)\n", MachineThreads());
    std::fputs("  --seed N        seed of the search's random choices, a whole number (default 1)\n"
               "  --iterations K  step budget of the search; with it the lay depends only on the seed, the\n"
               "                  budget and the threads, never on timing (default none: the time limit ends it)\n"
               "  --gap G         least distance between two laid copies, in the outlines' units (default 0)\n"
               "  --out LAY.json  write the lay as JSON: its figures and where each copy lies (default none)\n"
               "  --svg LAY.svg   write a picture of the lay, copies left out beside the fabric (default none)\n"
               "  --help          show this text\n"
               "\n"
               "Exit codes: 0 a sound lay of every copy; 1 the lay failed its check, the search failed or the\n"
               "instance was refused; 2 a bad command line; 3 copies left out (a piece too wide for the fabric);\n"
               "4 stopped before the first lay was complete.\n",
               stdout);
    return 0;
}

bool ParseNumber(const char* text, double& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && errno == 0 && std::isfinite(value);
}

// Exit codes besides 0 (a sound lay of every copy), 1 (a failure) and 2 (a bad command line).
constexpr int kExitUnplaced = 3;   // a sound lay, but copies are left off it
constexpr int kExitUnfinished = 4; // stopped before the first lay was complete

// "3 copies left unplaced: piece 7 (2 copies), piece 9 (1 copy)", pieces in the order listed.
std::string UnplacedText(const std::vector<int>& ids)
{
    std::vector<std::pair<int, int>> counts; // piece id, copies
    for (int id : ids) {
        auto it = std::find_if(counts.begin(), counts.end(), [id](const auto& c) { return c.first == id; });
        if (it == counts.end())
            counts.push_back({id, 1});
        else
            ++it->second;
    }
    constexpr size_t kNamed = 20;
    std::string text = std::to_string(ids.size()) + (ids.size() == 1 ? " copy" : " copies") + " left unplaced: ";
    for (size_t i = 0; i < counts.size() && i < kNamed; ++i)
        text += (i ? ", piece " : "piece ") + std::to_string(counts[i].first) + " (" +
                std::to_string(counts[i].second) + (counts[i].second == 1 ? " copy)" : " copies)");
    if (counts.size() > kNamed)
        text += " and " + std::to_string(counts.size() - kNamed) + " more pieces";
    return text + "; a piece too wide for the fabric in every allowed turn is never laid";
}

// The search's progress on stderr. On a terminal one line, rewritten with every better lay and at
// least once a second (elapsed time, best length and utilisation so far), ended before the figures
// are printed; elsewhere (a log) a line for every better lay only.
class CProgressLine {
public:
    explicit CProgressLine(bool terminal)
        : m_terminal(terminal)
        , m_start(Clock::now())
    {
        if (!m_terminal)
            return;
        try {
            m_ticker = std::thread([this] { Tick(); });
        } catch (const std::system_error&) {
            // No thread to spare: the line is then rewritten with better lays only.
        }
    }
    ~CProgressLine()
    {
        if (!m_terminal)
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        if (m_ticker.joinable())
            m_ticker.join();
        if (m_shown)
            std::fputc('\n', stderr);
    }

    // Called by the engine with every better lay, while it waits.
    void Better(const nest::CLayResult& best)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_have = true;
        m_length = best.m_usedLength;
        m_utilisation = best.m_utilisation;
        Show(m_terminal ? Elapsed() : best.m_seconds);
    }

private:
    using Clock = std::chrono::steady_clock;

    void Tick()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_wake.wait_for(lock, std::chrono::seconds(1), [this] { return m_done; }))
            Show(Elapsed());
    }

    // The length to two decimals, as a person writes it.
    std::string LengthText() const { return nest::NumberText(std::round(m_length * 100) / 100); }

    double Elapsed() const { return std::chrono::duration<double>(Clock::now() - m_start).count(); }

    void Show(double seconds) // with m_mutex held
    {
        if (!m_terminal) {
            std::fprintf(stderr, "%8.2f s  length %s  utilisation %.2f%%\n", seconds, LengthText().c_str(),
                         m_utilisation * 100);
            return;
        }
        if (m_have)
            std::fprintf(stderr, "\r%8.2f s  best length %s  utilisation %.2f%%   ", seconds, LengthText().c_str(),
                         m_utilisation * 100);
        else
            std::fprintf(stderr, "\r%8.2f s  laying the first lay   ", seconds);
        std::fflush(stderr);
        m_shown = true;
    }

    const bool m_terminal;
    const Clock::time_point m_start;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    bool m_have = false;  // a lay has been found
    bool m_shown = false; // the line is on the terminal
    double m_length = 0.0, m_utilisation = 0.0;
    std::thread m_ticker;
};

} // namespace

int main(int argc, char** argv)
{
    std::string instancePath, outPath, svgPath;
    nest::CNestOptions options;
    options.m_seconds = 60;
    options.m_threads = MachineThreads();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](double& v, double lo, double hi) {
            if (i + 1 >= argc || !ParseNumber(argv[i + 1], v) || v < lo || v > hi) {
                std::fprintf(stderr, "nest: %s needs a number between %s and %s\n", arg.c_str(),
                             nest::NumberText(lo).c_str(), nest::NumberText(hi).c_str());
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
        } else if (arg == "--out" || arg == "--svg") {
            // A name that starts with '-' is taken for the next option (./-name names such a file).
            if (i + 1 >= argc || argv[i + 1][0] == '\0' || argv[i + 1][0] == '-') {
                std::fprintf(stderr, "nest: %s needs a file name\n", arg.c_str());
                return 2;
            }
            (arg == "--out" ? outPath : svgPath) = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            return Help();
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "nest: unknown option %s\n", arg.c_str());
            return Usage();
        } else if (instancePath.empty()) {
            instancePath = arg;
        } else {
            std::fprintf(stderr, "nest: one instance only: %s and %s\n", instancePath.c_str(), arg.c_str());
            return Usage();
        }
    }
    if (instancePath.empty()) {
        std::fprintf(stderr, "nest: no instance named\n");
        return Usage();
    }

    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    try {
        const nest::CNestInstance instance = nest::CInstanceReader::ReadFile(instancePath);
        // An output that cannot be written is told now, not after the whole search.
        for (const std::string& path : {outPath, svgPath})
            if (!path.empty())
                nest::CLayWriter::CheckWritable(path);
        nest::CLayResult lay;
        {
            CProgressLine progress(isatty(STDERR_FILENO) == 1);
            lay = nest::CNester::Nest(
                instance, options, [&](const nest::CLayResult& best) { progress.Better(best); }, &g_stop);
        }
        // Lengths are in the instance's own units, whatever they are, to four decimals as the
        // utilisation (the lay's file holds them in full).
        std::printf("used length  %s (the instance's units)\nutilisation  %.4f %%\nplaced       %d\nunplaced     %d\n"
                    "seconds      %.2f\n",
                    nest::NumberText(std::round(lay.m_usedLength * 1e4) / 1e4).c_str(), lay.m_utilisation * 100,
                    lay.m_placed, lay.m_unplaced, lay.m_seconds);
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
        if (!lay.m_unplacedItems.empty())
            std::fprintf(stderr, "nest: %s\n", UnplacedText(lay.m_unplacedItems).c_str());
        if (lay.m_unfinished)
            std::fprintf(stderr, "nest: the lay is unfinished: stopped before the first lay had placed every copy, "
                                 "so the copies it had not reached lie one after another\n");
        if (!faults.empty() || !lay.m_searchError.empty())
            return 1;
        return !lay.m_unplacedItems.empty() ? kExitUnplaced : lay.m_unfinished ? kExitUnfinished : 0;
    } catch (const nest::CNestError& e) {
        std::fprintf(stderr, "nest: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "nest: %s\n", e.what());
        return 1;
    }
}
