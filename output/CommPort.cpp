#include "CommPort.h"

#include "MessageBox.h"
#include "PortDevices.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

bool BaudSpeed(int baud, speed_t& speed)
{
    static const struct {
        int baud;
        speed_t speed;
    } rates[] = {{110, B110},   {300, B300},     {600, B600},     {1200, B1200},   {2400, B2400},    {4800, B4800},
                 {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};
    for (const auto& r : rates)
        if (r.baud == baud) {
            speed = r.speed;
            return true;
        }
    return false;
}

} // namespace

bool BuildLineSettings(termios& t, int baud, char parity, int dataBits, int stopBits)
{
    speed_t speed;
    if (!BaudSpeed(baud, speed))
        return false;
    tcflag_t size;
    switch (dataBits) {
    case 5:
        size = CS5;
        break;
    case 6:
        size = CS6;
        break;
    case 7:
        size = CS7;
        break;
    case 8:
        size = CS8;
        break;
    default:
        return false;
    }
    tcflag_t parityFlags;
    switch (parity) {
    case 'N':
    case 'n':
        parityFlags = 0;
        break;
    case 'E':
    case 'e':
        parityFlags = PARENB;
        break;
    case 'O':
    case 'o':
        parityFlags = PARENB | PARODD;
        break;
    case 'M':
    case 'm':
        parityFlags = PARENB | PARODD | CMSPAR;
        break;
    case 'S':
    case 's':
        parityFlags = PARENB | CMSPAR;
        break;
    default:
        return false;
    }
    if (stopBits != 1 && stopBits != 2)
        return false;

    cfmakeraw(&t);
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t.c_cflag |= size | parityFlags | CLOCAL | CREAD | (stopBits == 2 ? CSTOPB : 0);
    if (parityFlags)
        t.c_iflag |= INPCK;
    // XON/XOFF flow control for output and input.
    t.c_iflag |= IXON | IXOFF;
    t.c_iflag &= ~IXANY;
    t.c_cc[VSTART] = 0x11;
    t.c_cc[VSTOP] = 0x13;
    // Reads never block: the event thread polls.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    return true;
}

namespace {

// Whether the device took the line settings asked for.
bool SameLineSettings(const termios& want, const termios& got)
{
    const tcflag_t mask = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;
    return (want.c_cflag & mask) == (got.c_cflag & mask) && cfgetospeed(&want) == cfgetospeed(&got) &&
           (want.c_iflag & (IXON | IXOFF)) == (got.c_iflag & (IXON | IXOFF));
}

// How often the event thread looks at the line's counters while it watches line events.
constexpr int kLineCheckMilliseconds = 50;

} // namespace

std::vector<unsigned> PortLineMessages(const PortLineCounts& before, const PortLineCounts& after, unsigned eventMask)
{
    std::vector<unsigned> out;
    if ((eventMask & EV_CTS) && after.cts != before.cts)
        out.push_back(WM_PORT_CTS);
    if ((eventMask & EV_BREAK) && after.breaks != before.breaks)
        out.push_back(WM_PORT_BREAK);
    if ((eventMask & EV_ERR) && after.errors != before.errors)
        out.push_back(WM_PORT_ERROR);
    if ((eventMask & EV_RING) && after.rings != before.rings)
        out.push_back(WM_PORT_RING);
    return out;
}

CCommPort::CCommPort() : m_pAlive(std::make_shared<bool>(true))
{
}

CCommPort::~CCommPort()
{
    StopEventThread();
    if (m_pWaitLoop) {
        // A wait of the owner's thread is still running (the port is being destroyed from an event
        // of that wait): it returns without touching the port.
        *m_pAlive = false;
        m_pWaitLoop->quit();
        m_pWaitLoop = nullptr;
    }
    ClosePort();
    CloseEvents();
    m_pReceiver.reset();
}

void CCommPort::ClosePort()
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_hPort >= 0) {
        ::close(m_hPort);
        m_hPort = -1;
    }
}

void CCommPort::CloseEvents()
{
    for (int* fd : {&m_hShutdown, &m_hWriteRequest})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
}

bool CCommPort::IsOpen() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_hPort >= 0;
}

bool CCommPort::IsThreadAlive() const
{
    return m_thread.joinable();
}

int CCommPort::GetQueuedCount() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return static_cast<int>(m_writeQueue.size());
}

void CCommPort::Signal(int eventFd)
{
    if (eventFd < 0)
        return;
    const uint64_t one = 1;
    ssize_t n;
    do
        n = ::write(eventFd, &one, sizeof one);
    while (n < 0 && errno == EINTR);
}

void CCommPort::Drain(int eventFd)
{
    uint64_t value;
    while (::read(eventFd, &value, sizeof value) > 0) {
    }
}

bool CCommPort::OpenPort(CPortOwner* owner, int queueSize, int portNumber, int baud, char parity, int dataBits,
                         int stopBits, unsigned eventMask)
{
    StopEventThread();
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_bAwaitingReply = false;
        m_bReplied = false;
        m_strExpected.clear();
        m_nReplyCount = 0;
    }
    ClosePort();
    CloseEvents();
    m_hShutdown = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_hWriteRequest = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (!m_pReceiver)
        m_pReceiver = std::make_unique<QObject>();
    m_pOwner = owner;
    m_nPortNumber = portNumber;
    m_dwEventMask = eventMask;

    std::unique_lock<std::mutex> hold(m_lock);
    m_writeQueue.clear();
    m_nQueueSize = 0; // no room until the device is open: nothing is queued for a port that failed
    m_bSending = false;
    m_bFrontSent = false;
    m_nOpenError = 0;
    m_strDevice = PortDevicePath("COM" + std::to_string(portNumber));
    if (m_hShutdown < 0 || m_hWriteRequest < 0) {
        m_nOpenError = errno;
        return false;
    }
    if (m_strDevice.empty())
        return false;
    const int fd = ::open(m_strDevice.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_nOpenError = errno;
        return false;
    }
    // Not shared: nobody else opens the line while it is ours (a device that is no terminal
    // fails below).
    ::ioctl(fd, TIOCEXCL);

    // The set-up steps; the first one that fails is reported and the device closed again.
    const char* failed = nullptr;
    int error = 0;
    termios t{};
    if (::tcgetattr(fd, &t) != 0) {
        failed = "GetCommState()";
        error = errno;
    } else if (termios want = t; !BuildLineSettings(want, baud, parity, dataBits, stopBits)) {
        failed = "BuildCommDCB()";
        error = EINVAL;
    } else {
        termios got{};
        if (::tcsetattr(fd, TCSANOW, &want) != 0) {
            failed = "SetCommState()";
            error = errno;
        } else if (::tcgetattr(fd, &got) != 0 || !SameLineSettings(want, got)) {
            failed = "SetCommState()";
            error = errno ? errno : EINVAL;
        } else {
            // RTS on; a line without modem control (a pseudo-terminal) has no RTS to raise.
            int rts = TIOCM_RTS;
            if (::ioctl(fd, TIOCMBIS, &rts) != 0 && errno != ENOTTY && errno != EINVAL) {
                failed = "SetCommState()";
                error = errno;
            }
        }
    }
    if (failed) {
        ::close(fd);
        hold.unlock();
        ShowCommError(failed, error);
        return false;
    }
    ::tcflush(fd, TCIOFLUSH);
    m_hPort = fd;
    m_nQueueSize = static_cast<size_t>(std::max(queueSize, 0));
    return true;
}

bool CCommPort::StartEventThread()
{
    if (m_thread.joinable())
        return true;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_hPort < 0 || m_hShutdown < 0 || m_hWriteRequest < 0)
            return false;
        m_writeQueue.clear();
        m_bSending = false;
        m_bFrontSent = false;
    }
    Drain(m_hShutdown);
    try {
        m_thread = std::thread([this] { ThreadMain(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

bool CCommPort::StopEventThread()
{
    if (m_thread.joinable()) {
        Signal(m_hShutdown);
        m_thread.join();
    }
    return true;
}

void CCommPort::ThreadMain()
{
    {
        // Bytes left in the output from before; what came in stays to be read.
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_hPort >= 0)
            ::tcflush(m_hPort, TCOFLUSH);
    }
    bool watchDevice = (m_dwEventMask & (EV_RXCHAR | EV_RXFLAG)) != 0;
    // The line's events come from the device's counters, looked at every few milliseconds.
    PortLineCounts lineCounts;
    int modem = -1;
    bool watchLine = false;
    if (m_dwEventMask & (EV_CTS | EV_BREAK | EV_ERR | EV_RING)) {
        std::lock_guard<std::mutex> hold(m_lock);
        watchLine = m_hPort >= 0 && ReadLineCounts(m_hPort, lineCounts, modem);
    }
    for (;;) {
        int timeout = -1;
        int port;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            port = m_hPort;
            if (m_bSending) {
                const auto left =
                    std::chrono::ceil<std::chrono::milliseconds>(m_nextByte - std::chrono::steady_clock::now());
                timeout = static_cast<int>(std::clamp<long long>(left.count(), 0, INT_MAX));
            }
        }
        if (watchLine)
            timeout = timeout < 0 ? kLineCheckMilliseconds : std::min(timeout, kLineCheckMilliseconds);
        pollfd fds[3] = {
            {m_hShutdown, POLLIN, 0}, {watchDevice && port >= 0 ? port : -1, POLLIN, 0}, {m_hWriteRequest, POLLIN, 0}};
        const int r = ::poll(fds, 3, timeout);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            ShowCommError("WaitCommEvent()", errno);
            break;
        }
        if (fds[0].revents)
            break;
        if (watchLine) {
            PortLineCounts now = lineCounts;
            bool read;
            {
                std::lock_guard<std::mutex> hold(m_lock);
                read = m_hPort >= 0 && ReadLineCounts(m_hPort, now, modem);
            }
            if (read) {
                for (unsigned message : PortLineMessages(lineCounts, now, m_dwEventMask))
                    Post(message, 0);
                lineCounts = now;
            } else {
                watchLine = false;
            }
        }
        if (fds[2].revents & POLLIN) {
            Drain(m_hWriteRequest);
            std::lock_guard<std::mutex> hold(m_lock);
            if (!m_bSending && m_hPort >= 0) {
                // Sending clears what is left of the output; unread input stays.
                ::tcflush(m_hPort, TCOFLUSH);
                if (!m_writeQueue.empty()) {
                    m_bSending = true;
                    m_bFrontSent = false;
                    m_nextByte = std::chrono::steady_clock::now();
                }
            }
        }
        if (fds[1].revents && !Receive(fds[1].revents))
            // The device failed for good (a hang-up): reported once; the thread still sends
            // nothing more to it and waits to be stopped.
            watchDevice = false;
        Transmit();
    }
}

bool CCommPort::Receive(short events)
{
    uint8_t buffer[256];
    ssize_t n;
    int error = 0;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_hPort < 0)
            return false;
        n = ::read(m_hPort, buffer, sizeof buffer);
        error = errno;
        for (ssize_t i = 0; i < n; ++i)
            FeedReply(buffer[i]);
        if (n == 0 && (events & (POLLHUP | POLLERR | POLLNVAL))) {
            // Nothing to read from a line that has hung up.
            n = -1;
            error = EIO;
        }
        if (n < 0 && error != EAGAIN && error != EINTR)
            m_bSending = false;
    }
    if (n < 0) {
        if (error == EAGAIN || error == EINTR)
            return true;
        ShowCommError("ReadFile()", error);
        return false;
    }
    const uint8_t eventChar = m_nEventChar.load();
    for (ssize_t i = 0; i < n; ++i) {
        if ((m_dwEventMask & EV_RXFLAG) && buffer[i] == eventChar)
            Post(WM_PORT_RXFLAG, 0);
        if (m_dwEventMask & EV_RXCHAR)
            Post(WM_PORT_CHAR, buffer[i]);
    }
    return true;
}

bool CCommPort::ReadLineCounts(int port, PortLineCounts& counts, int& modem) const
{
    serial_icounter_struct icount{};
    if (modem < 0 && ::ioctl(port, TIOCGICOUNT, &icount) == 0) {
        counts.cts = static_cast<uint32_t>(icount.cts);
        counts.breaks = static_cast<uint32_t>(icount.brk);
        counts.errors = static_cast<uint32_t>(icount.frame) + static_cast<uint32_t>(icount.parity) +
                        static_cast<uint32_t>(icount.overrun) + static_cast<uint32_t>(icount.buf_overrun);
        counts.rings = static_cast<uint32_t>(icount.rng);
        return true;
    }
    // A device without counters that tells its modem lines: their changes are counted here.
    int lines = 0;
    if (::ioctl(port, TIOCMGET, &lines) != 0)
        return false;
    if (modem >= 0) {
        if ((lines ^ modem) & TIOCM_CTS)
            ++counts.cts;
        if ((lines & TIOCM_RI) && !(modem & TIOCM_RI))
            ++counts.rings;
    }
    modem = lines;
    return true;
}

void CCommPort::FeedReply(uint8_t byte)
{
    if (!m_bAwaitingReply || m_bReplied)
        return;
    const int length = static_cast<int>(m_strExpected.size());
    if (length > 0) {
        if (m_nReplyCount < length)
            m_replyWindow[m_nReplyCount++] = byte;
        else {
            std::memmove(m_replyWindow, m_replyWindow + 1, static_cast<size_t>(length - 1));
            m_replyWindow[length - 1] = byte;
        }
        if (m_nReplyCount != length || std::memcmp(m_replyWindow, m_strExpected.data(), static_cast<size_t>(length)))
            return;
    }
    m_bReplied = true;
    m_nReplyCount = 0;
    const unsigned number = m_nWaitNumber;
    QMetaObject::invokeMethod(
        m_pReceiver.get(),
        [this, number] {
            if (m_pWaitLoop && m_nWaitNumber == number)
                m_pWaitLoop->quit();
        },
        Qt::QueuedConnection);
}

void CCommPort::Transmit()
{
    int error = 0;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_bSending || m_hPort < 0)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now < m_nextByte)
            return;
        // The front byte has had its pause: it has left.
        if (m_bFrontSent) {
            m_writeQueue.erase(m_writeQueue.begin());
            m_bFrontSent = false;
        }
        if (m_writeQueue.empty()) {
            m_bSending = false;
            return;
        }
        const ssize_t n = ::write(m_hPort, m_writeQueue.data(), 1);
        if (n == 1) {
            m_bFrontSent = true;
            m_nextByte = now + kBytePace;
            return;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            // The line holds its output (XOFF, or the driver is full): the byte is tried again.
            m_nextByte = now + kBytePace;
            return;
        }
        // The byte and the ones after it stay queued; the next send tries them again.
        error = n < 0 ? errno : EIO;
        m_bSending = false;
    }
    ShowCommError("WriteFile()", error);
}

void CCommPort::Post(unsigned message, uintptr_t wParam)
{
    CPortOwner* owner = m_pOwner;
    if (!owner || !m_pReceiver)
        return;
    const intptr_t port = m_nPortNumber;
    QMetaObject::invokeMethod(
        m_pReceiver.get(), [owner, message, wParam, port] { owner->OnPortMessage(message, wParam, port); },
        Qt::QueuedConnection);
}

bool CCommPort::SendBytes(const uint8_t* bytes, int length, bool wait, const std::string& reply, int timeoutSeconds)
{
    if (!bytes)
        length = 0;
    else if (length < 0)
        length = static_cast<int>(std::strlen(reinterpret_cast<const char*>(bytes)));
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_nQueueSize == 0 || m_writeQueue.size() + static_cast<size_t>(length) > m_nQueueSize)
            return false;
        if (wait && m_bAwaitingReply)
            return false; // one wait at a time
        m_writeQueue.insert(m_writeQueue.end(), bytes, bytes + length);
        if (wait) {
            if (reply.size() > static_cast<size_t>(kMaxReply))
                return false;
            m_bAwaitingReply = true;
            m_bReplied = false;
            m_strExpected = reply;
            m_nReplyCount = 0;
            ++m_nWaitNumber;
        }
    }
    Signal(m_hWriteRequest);
    if (!wait)
        return true;

    const std::shared_ptr<bool> alive = m_pAlive;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    bool timedOut = false;
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::seconds(std::clamp(timeoutSeconds, 0, INT_MAX / 1000));
    m_pWaitLoop = &loop;
    // Ends with the reply, the deadline, or the application's quit (which ends every loop).
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_bReplied)
                break;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (timedOut && left.count() <= 0)
            break;
        timedOut = false;
        deadline.start(static_cast<int>(std::max<long long>(left.count(), 0)));
        loop.exec();
        if (!*alive || !timedOut)
            break;
    }
    if (!*alive)
        return false;
    m_pWaitLoop = nullptr;
    std::lock_guard<std::mutex> hold(m_lock);
    const bool replied = m_bReplied;
    m_bAwaitingReply = false;
    m_bReplied = false;
    m_strExpected.clear();
    m_nReplyCount = 0;
    return replied;
}

bool CCommPort::SendText(const std::string& text, bool wait, const std::string& reply, int timeoutSeconds)
{
    return SendBytes(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()), wait, reply,
                     timeoutSeconds);
}

void CCommPort::ShowCommError(const char* operation, int error) const
{
    const std::string system = std::error_code(error, std::generic_category()).message();
    std::string text = std::string("WARNING:  ") + operation + " Failed with the following error: \n" + system +
                       "\nPort: " + std::to_string(m_nPortNumber) + "\n";
    PostMessageBox(text, MB_OK | MB_ICONSTOP, "Application Error");
}
