// The open-source nester the engine is compared with, run on the same instance with the same time
// and threads. It packs fixed bins, not a strip, so the shortest bin of the fabric width that it
// fills in one piece is searched: every probe packs a bin of a trial length, the used length of each
// success becomes the new upper bound, and the threads probe different lengths at once (each probe on
// one thread, so the thread count is the same as the engine's). Each probe starts the pile at the
// bin's left end and places every copy where the pile grows least in length (its objective hook),
// since its default objective gathers the pile round the bin's middle.
#pragma once

#include "LayResult.h"
#include "NestInstance.h"

namespace nest {

struct CLibnest2dOutcome {
    double m_usedLength = 0.0;  // 0 when no probe placed every copy
    double m_utilisation = 0.0;
    int m_probes = 0;
    int m_successes = 0;
    bool m_sound = false; // the best lay passed the independent overlap check
    std::string m_fault;
};

class CLibnest2dLay {
public:
    static CLibnest2dOutcome Lay(const CNestInstance& instance, double seconds, int threads);
};

} // namespace nest
