// A pseudo-terminal pair standing in for a serial device in the tests: the test plays the device
// on the leader side and maps the port name to the follower side. Also the wait for a condition
// while the program's events run.
#pragma once

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace ptytest {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class CPseudoTerminal {
public:
    CPseudoTerminal()
    {
        m_leader = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128];
        if (m_leader >= 0 && ::grantpt(m_leader) == 0 && ::unlockpt(m_leader) == 0 &&
            ::ptsname_r(m_leader, name, sizeof name) == 0)
            m_follower = name;
    }
    ~CPseudoTerminal() { CloseLeader(); }
    CPseudoTerminal(const CPseudoTerminal&) = delete;
    CPseudoTerminal& operator=(const CPseudoTerminal&) = delete;

    // The device path the port opens (empty when the pair could not be made).
    const std::string& Follower() const { return m_follower; }
    int Leader() const { return m_leader; }
    void CloseLeader()
    {
        if (m_leader >= 0)
            ::close(m_leader);
        m_leader = -1;
    }

    // The device sends the bytes; false when they could not all be written.
    bool Write(const std::string& bytes) const
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_leader, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }
    // Reads count bytes, or what came before the time was up. With runEvents the program's events
    // run meanwhile (the port's owner lives on this thread).
    std::string Read(size_t count, milliseconds limit = milliseconds(10000), bool runEvents = false) const
    {
        std::string got;
        const auto end = Clock::now() + limit;
        while (got.size() < count) {
            const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
            if (left <= 0)
                break;
            pollfd p{m_leader, POLLIN, 0};
            const int wait = runEvents ? static_cast<int>(std::min<long long>(left, 10)) : static_cast<int>(left);
            const int ready = ::poll(&p, 1, wait);
            if (ready > 0 && (p.revents & POLLIN)) {
                char buffer[1024];
                const ssize_t n = ::read(m_leader, buffer, std::min(sizeof buffer, count - got.size()));
                if (n <= 0)
                    break;
                got.append(buffer, static_cast<size_t>(n));
            } else if (!runEvents)
                break;
            if (runEvents)
                QCoreApplication::processEvents();
        }
        return got;
    }
    // Whether a byte is waiting at the leader now.
    bool HasInput() const
    {
        pollfd p{m_leader, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
    }
    // Whether every opener has closed the follower side.
    bool FollowerClosed() const
    {
        pollfd p{m_leader, POLLIN, 0};
        ::poll(&p, 1, 0);
        return (p.revents & POLLHUP) != 0;
    }

private:
    int m_leader = -1;
    std::string m_follower;
};

// Runs the program's events until done holds or the time is up; false if it was.
inline bool RunUntil(const std::function<bool()>& done, milliseconds limit = milliseconds(10000))
{
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(milliseconds(1));
    }
    return true;
}

} // namespace ptytest
