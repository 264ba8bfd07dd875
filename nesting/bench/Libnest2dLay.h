// The open-source nester the engine is compared with, run on the same instance with the same time
// and threads. It packs fixed bins, not a strip, so the shortest bin of the fabric width that it
// fills in one piece is searched: every probe packs a bin of a trial length, the used length of each
// success becomes the new upper bound, and the threads probe different lengths at once (each probe on
// one thread, so the thread count is the same as the engine's). Probes take turns between its own
// default objective (the pile gathered round the bin's middle, then moved to start at x = 0) and a
// lay's objective through its objective hook (the pile from the bin's left end, each copy where the
// pile grows least in length). Every lay is checked independently; one that overlaps is set aside.
#pragma once

#include "LayResult.h"
#include "NestInstance.h"

#include <string>

namespace nest {

struct CLibnest2dOutcome {
    double m_usedLength = 0.0;  // 0 when no probe placed every copy
    double m_utilisation = 0.0;
    int m_probes = 0;
    int m_successes = 0;  // probes that laid every copy soundly
    int m_unsound = 0;    // probes that laid every copy but failed the independent overlap check
    int m_thrown = 0;     // probes that ended in an exception (counted as failed probes)
    bool m_sound = false; // a lay that passed the independent overlap check was found
    std::string m_fault;  // the last fault the check found
    std::string m_error;  // what the last probe that threw said
};

class CLibnest2dLay {
public:
    static CLibnest2dOutcome Lay(const CNestInstance& instance, double seconds, int threads);
};

} // namespace nest
