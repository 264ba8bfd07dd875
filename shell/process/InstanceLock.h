// CInstanceLock: the lock that lets only one copy of a program run for a user, in place of a
// named mutex. It is an advisory lock (flock) on a file in the user's runtime folder; the system
// drops it when the process ends in any way, so a crashed copy never blocks the next start.
#pragma once

#include <string>

class CInstanceLock {
public:
    CInstanceLock() = default;
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    // Takes the lock of the file name in the runtime folder (see RuntimeDirectory). False when
    // another process (or another lock object) holds it; AlreadyHeld then tells so. A lock that
    // cannot be made at all (no runtime folder) counts as taken, so the program still starts.
    bool Acquire(const std::string& name);
    void Release();
    bool AlreadyHeld() const { return m_bHeldElsewhere; }

private:
    int m_fd = -1;
    bool m_bHeldElsewhere = false;
};
