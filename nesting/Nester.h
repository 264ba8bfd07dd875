// The automatic lay engine: lays every copy of every piece on a strip of the fabric width as short
// as it can find in the time (or iteration budget) given.
//
// How: a bottom-left greedy lay gives the first feasible lay. Then the strip is shortened and the
// copies, now allowed to overlap, are moved to shrink a weighted overlap penalty (guided local
// search: pairs that keep colliding weigh more) until none overlaps; each success is the new best
// lay and the strip is shortened again. A single search spends the first part of this on a coarser
// instance: large pieces that fill their box clearly better two by two (one copy turned into the
// other) are laid as interlocked pairs, one item each; the best lay of pairs, taken apart, is where
// the search on single copies goes on. The threads of a search take each step together: every
// thread moves the colliding copies from the same state with its own random stream, and the search
// goes on from the state with the least overlap. With more threads than one search takes, the threads
// split into several searches on their own seeds, each exploring on its own from a first lay of its
// own; once exploration is over they compress together, every so many steps each taking the shortest
// lay any of them has. The best lay of all searches wins. With an iteration budget the result depends only
// on the seed, the budget and the thread counts, never on timing; with only a time limit no search
// ever waits for another.
#pragma once

#include "LayResult.h"
#include "NestInstance.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace nest {

struct CNestOptions {
    double m_gap = 0.0;       // least distance between two laid copies
    double m_seconds = 60.0;  // time limit
    // Threads to search with, 1 to 256. The engine starts as many as asked, whatever the machine runs
    // at once, so that with an iteration budget the lay is the same on every machine; threads beyond the
    // machine's cores only share them (and every thread holds a layout whose tables grow with the
    // square of the copies). Callers that want every core ask for std::thread::hardware_concurrency().
    int m_threads = 1;
    // Threads that take the steps of one search together; 0 for all of them (one search). With fewer,
    // the threads split into m_threads / m_stepThreads searches (the remainder shared out among them).
    // Two threads taking each step lay better than two searches of one; past two, more threads taking
    // each step gain little, and further searches more.
    int m_stepThreads = 2;
    uint64_t m_seed = 1;
    // Improvement steps each search may take; 0 for no limit (only the time limit counts). A step
    // moves every copy that still collides once.
    uint64_t m_iterations = 0;
    // Steps between the searches' exchanges of their best lays once exploration is over (each takes the
    // shortest when it beats its own). With a step budget the searches meet at these fixed step counts,
    // so a seed and a budget still give one lay; with only a time limit each takes the shortest lay
    // published so far.
    uint64_t m_shareSteps = 500;
};

// Called on every better lay found, one call at a time, by the search thread that found it: that may
// be the thread that called CNester::Nest. The call is made while the searches' shared lock is held
// (no other search can report a lay until it returns), so it must return promptly and must never wait
// for the thread that called Nest (a blocking call queued to that thread would deadlock).
using NestProgress = std::function<void(const CLayResult& best)>;

class CNester {
public:
    // Lays `instance` (validated first). `stop`, when given, ends the search as soon as it turns
    // true; the best feasible lay found so far is returned. Throws CNestError for a refused instance.
    static CLayResult Nest(CNestInstance instance, const CNestOptions& options, const NestProgress& progress = {},
                           const std::atomic<bool>* stop = nullptr);
};

} // namespace nest
