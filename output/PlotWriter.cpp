#include "PlotWriter.h"

#include "CommPort.h"
#include "MainThreadQuestion.h"
#include "PortDevices.h"
#include "MessageBox.h"
#include "base/PlotBuffer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

PlotPageTable PlotPageEnds;

namespace {

// The buffer size that the port opener gives each job.
constexpr int kPlotBufferSize = 4096000;
// A write takes at most this many bytes, so that a stop is seen between two of them.
constexpr size_t kWriteChunk = 4096;
// How long a write waits for the device before it looks at the stop flag again.
constexpr int kWaitMilliseconds = 100;

bool IsSerialName(const std::string& name)
{
    return name == "COM1" || name == "COM2";
}

bool IsParallelName(const std::string& name)
{
    return name == "LPT1" || name == "LPT2";
}

// A path that names no device: the job is written to that file, made anew. -1 with errno set when
// it cannot be.
int OpenJobFile(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
}

// The serial line of a plotter: 9600 8N1 raw, XON/XOFF both ways, no CTS handshake, reads end
// after a second of silence; DTR and RTS on. Devices that are no terminal (a pipe) take it as
// they are.
void SetUpSerialLine(int fd)
{
    termios t{};
    if (::tcgetattr(fd, &t) == 0 && BuildLineSettings(t, 9600, 'N', 8, 1)) {
        t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 10;
        ::tcsetattr(fd, TCSANOW, &t);
        int lines = TIOCM_DTR | TIOCM_RTS;
        ::ioctl(fd, TIOCMBIS, &lines); // a pseudo-terminal has no modem lines
        ::tcflush(fd, TCIOFLUSH);
    }
}

// Opens the device or file of a port; -1 when it cannot be opened.
int OpenPortPath(const std::string& path, bool serial)
{
    if (path.empty()) {
        errno = ENXIO;
        return -1;
    }
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT || path.rfind("/dev/", 0) == 0)
            return -1; // a device that is not there
        return OpenJobFile(path);
    }
    if (S_ISREG(st.st_mode))
        return OpenJobFile(path);
    if (!S_ISCHR(st.st_mode) && !S_ISFIFO(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
        return -1;
    }
    if (!serial)
        return ::open(path.c_str(), O_WRONLY | O_SYNC | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    // Not shared: a port another program holds (or locks) is refused.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        errno = EBUSY;
        return -1;
    }
    if (::isatty(fd)) {
        ::ioctl(fd, TIOCEXCL);
        SetUpSerialLine(fd);
    }
    return fd;
}

// Writes the bytes: 0 when all went, -1 when the job was stopped first, else the error number.
int WriteBytes(PlotJob* job, const uint8_t* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        if (job->stop.load())
            return -1;
        pollfd p{job->fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, kWaitMilliseconds);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (ready == 0)
            continue;
        if (p.revents & (POLLERR | POLLNVAL))
            return EIO;
        const ssize_t n = ::write(job->fd, data + done, std::min(kWriteChunk, size - done));
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

void LowerThreadPriority()
{
    const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, tid);
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, tid, std::min(nice + 2, 19));
}

// Ends a job: what was sent leaves the device (what was not, when stopped, is dropped), the port
// closes, a failure is told.
int EndJob(PlotJob* job, int result)
{
    if (job->fd >= 0) {
        if (::isatty(job->fd)) {
            // What was sent is waited for only until a stop: a plotter holding XOFF or switched
            // off keeps the queue full as long as it likes, and closing the view must not wait.
            int queued = 0;
            while (result == 0 && !job->stop.load() && ::ioctl(job->fd, TIOCOUTQ, &queued) == 0 && queued > 0)
                ::poll(nullptr, 0, kWaitMilliseconds);
            if (result != 0 || job->stop.load())
                ::tcflush(job->fd, TCOFLUSH);
        }
        ::close(job->fd);
        job->fd = -1;
    }
    if (result > 0) {
        job->writeError = result;
        PostMessageBox(kPlotWriteFailed, MB_OK | MB_ICONSTOP);
    }
    job->exitCode = 100;
    return 100;
}

} // namespace

bool PlotPageTable::AddPageEnd(int end)
{
    if (nPageCount < 0 || nPageCount >= kMaxPages)
        return false;
    anEndOffsets[nPageCount++] = end;
    return true;
}

bool CheckPlotPageCount(int64_t pageCount, HANDLE& port)
{
    if (pageCount <= PlotPageTable::kMaxPages)
        return true;
    ShowMessageBox(kPlotTooManyPages, MB_OK | MB_ICONEXCLAMATION);
    CloseHandle(port);
    return false;
}

bool CheckPlotJobPages(int64_t pageCount, HANDLE& port)
{
    if (pageCount <= kMaxPlotJobPages)
        return true;
    ShowMessageBox(kPlotTooManyPagesInAll, MB_OK | MB_ICONEXCLAMATION);
    CloseHandle(port);
    return false;
}

bool OpenPlotterPort(const std::string& portName, CPlotBuffer& buffer, HANDLE& port)
{
    return OpenPlotterPort(portName, buffer, port, nullptr);
}

bool OpenPlotterPort(const std::string& portName, CPlotBuffer& buffer, HANDLE& port, int* error)
{
    if (error)
        *error = 0;
    const bool serial = IsSerialName(portName);
    if (!serial && !IsParallelName(portName)) {
        if (error)
            *error = ENXIO;
        return false;
    }
    buffer.Open(kPlotBufferSize);
    errno = 0;
    const int fd = OpenPortPath(PortDevicePath(portName), serial);
    if (fd < 0 && error)
        *error = errno ? errno : EIO;
    port = HandleFromFd(fd);
    return fd >= 0;
}

std::string PlotterConnectFailure(const std::string& portName, int error)
{
    const std::string device = PortDevicePath(portName);
    std::string why;
    switch (error) {
    case ENOENT:
        why = "设备或文件不存在";
        break;
    case EACCES:
    case EPERM:
        why = "没有读写它的权限";
        break;
    case EBUSY:
        why = "正被其他程序占用";
        break;
    case EISDIR:
        why = "这是一个文件夹，不是设备或文件";
        break;
    case ENODEV:
        why = "不是设备、管道或文件";
        break;
    case ENXIO:
        why = device.empty() ? "端口没有指定设备" : "设备没有连接";
        break;
    default:
        why = std::strerror(error);
        break;
    }
    std::string text = kPlotterConnectFailed;
    text += "\n端口 " + portName + "：" + (device.empty() ? std::string("（无设备）") : device) + "\n原因：" + why;
    return text;
}

bool WritePlotterPort(HANDLE port, const std::string& text)
{
    if (!IsOpenHandle(port))
        return false;
    const int fd = FdFromHandle(port);
    size_t done = 0;
    for (int waits = 0; done < text.size() && waits < 20;) {
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, kWaitMilliseconds);
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready <= 0) {
            ++waits;
            continue;
        }
        if (p.revents & (POLLERR | POLLNVAL))
            return false;
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            return false;
        if (n > 0)
            done += static_cast<size_t>(n);
        else
            ++waits;
    }
    return done == text.size();
}

PlotJob::PlotJob() : question(std::make_unique<CMainThreadQuestion>())
{
}

PlotJob::~PlotJob()
{
    if (fd >= 0)
        ::close(fd);
}

int PlotWriteThread(PlotJob* job)
{
    LowerThreadPriority();
    const int result = WriteBytes(job, job->bytes.data(), job->bytes.size());
    if (result == 0)
        job->pagesSent = 1;
    return EndJob(job, result);
}

int PlotPagesThread(PlotJob* job)
{
    LowerThreadPriority();
    int result = 0;
    const size_t pages = job->pageEnds.size();
    size_t begin = 0;
    for (size_t i = 0; i < pages; ++i) {
        // The page ends come from the page loop: held inside the job and never backwards.
        const size_t end = std::clamp<size_t>(static_cast<size_t>(std::max(job->pageEnds[i], 0)), begin, job->bytes.size());
        result = WriteBytes(job, job->bytes.data() + begin, end - begin);
        if (result != 0)
            break;
        ++job->pagesSent;
        begin = end;
        if (i + 1 < pages && job->question->Ask(kPlotNextPageQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
            break;
    }
    return EndJob(job, result);
}

CPlotWriter::CPlotWriter() = default;

CPlotWriter::~CPlotWriter()
{
    Stop();
}

bool CPlotWriter::IsBusy() const
{
    return m_running && m_running->load();
}

bool CPlotWriter::Start(CPlotBuffer& buffer, bool pageByPage)
{
    if (IsBusy() || !IsOpenHandle(buffer.m_hPort))
        return false;
    if (m_thread.joinable())
        m_thread.join();
    auto job = std::make_unique<PlotJob>();
    const uint8_t* data = buffer.GetData();
    job->bytes.assign(data, data + buffer.GetLength());
    if (pageByPage) {
        const int count = std::clamp(PlotPageEnds.nPageCount, 0, PlotPageTable::kMaxPages);
        job->pageEnds.assign(PlotPageEnds.anEndOffsets, PlotPageEnds.anEndOffsets + count);
    }
    job->fd = FdFromHandle(buffer.m_hPort);
    buffer.m_hPort = nullptr;
    buffer.Reset();
    m_job = std::move(job);
    m_running = std::make_shared<std::atomic<bool>>(true);
    PlotJob* running = m_job.get();
    auto flag = m_running;
    m_thread = std::thread([running, pageByPage, flag] {
        if (pageByPage)
            PlotPagesThread(running);
        else
            PlotWriteThread(running);
        flag->store(false);
    });
    return true;
}

void CPlotWriter::Stop()
{
    if (m_job) {
        m_job->stop.store(true);
        m_job->question->Cancel();
    }
    if (m_thread.joinable())
        m_thread.join();
}

void CPlotWriter::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
