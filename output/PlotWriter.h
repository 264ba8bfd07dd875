// Sending a plot job to the plotter. The drawing view opens the port (OpenPlotterPort), builds
// the job into its plot buffer and hands it to a CPlotWriter, whose thread writes it to the port,
// whole or page by page, asking between pages, while the user-interface thread stays free.
//
// The writer owns its job from the start: it takes the buffer's bytes, the page ends and the port,
// so the buffer is free again at once (empty, without stroke font) and nothing the view does
// afterwards touches the job. A view whose writer still runs refuses a second job. Stop (also the
// writer's destructor, so closing the view or the program) ends the job between two writes and
// gives up a question not yet answered; the port is closed. A failed write ends the job at once and
// is reported on the user-interface thread; the port is closed.
#pragma once

#include "Handle.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class CPlotBuffer;
class CMainThreadQuestion;

// The page ends of a page-by-page job, one table for the program, filled by the page loops: for
// page i the length of the plot buffer's byte stream after page i was built. Page i is the byte
// range [end of page i - 1, end of page i), page 0 starting at 0.
struct PlotPageTable {
    static constexpr int kMaxPages = 99;
    int nPageCount = 0;
    int anEndOffsets[kMaxPages] = {};

    void Clear() { nPageCount = 0; }
    // Records the next page's end; false, nothing recorded, when the table is full.
    bool AddPageEnd(int end);
};
extern PlotPageTable PlotPageEnds;

// The messages of plotting.
inline constexpr const char* kPlotterConnectFailed = "绘图仪连接失败";
inline constexpr const char* kPlotNextPageQuestion = "当前页打印完毕，是否打印下一页？";
inline constexpr const char* kPlotTooManyPages = "分页打印最多99页，请缩小打印范围!";
inline constexpr const char* kPlotTooManyPagesInAll = "打印最多999页，请加大纸张或缩小打印范围!";
inline constexpr const char* kPlotterBusy = "绘图仪正在输出上一个作业，请等它结束后再打印!";
inline constexpr const char* kPlotWriteFailed = "向绘图仪发送数据失败，绘图已停止!";

// A page loop about to send pageCount pages page by page: more than the table holds is refused
// with a message and the port (opened for the job) is closed; true when the count fits.
bool CheckPlotPageCount(int64_t pageCount, HANDLE& port);

// The most pages one plot job is built of: more only comes of paper far too small for the
// drawing (a millimetre square makes millions), whose pages would take the program for hours.
inline constexpr int64_t kMaxPlotJobPages = 999;
// A page loop about to build pageCount pages in one job: more than kMaxPlotJobPages is refused
// with a message and the port (opened for the job) is closed; true when the count fits.
bool CheckPlotJobPages(int64_t pageCount, HANDLE& port);

// Opens the plot buffer for a job and the port of that name ("COM1", "COM2", "LPT1", "LPT2"; any
// other name: false, neither touched). The device is the port's path in the settings
// (PortDevicePath). A serial device is set to 9600 baud, 8 data bits, no parity, 1 stop bit, raw,
// XON/XOFF both ways, DTR and RTS on, no CTS handshake, reads timing out after 1 s; a parallel
// device is opened write-only with synchronous writes. Either port mapped to a path that is not a
// device writes the job to that file (made anew); a missing device under /dev/ is not made. False
// with port INVALID_HANDLE_VALUE when the device cannot be opened (the buffer stays opened).
bool OpenPlotterPort(const std::string& portName, CPlotBuffer& buffer, HANDLE& port);
// The same, with the system's error number of a failed open in *error (0 when it opened; ENXIO
// when the port names no device; ENODEV or EISDIR for a path that is neither a device, a pipe nor
// a file).
bool OpenPlotterPort(const std::string& portName, CPlotBuffer& buffer, HANDLE& port, int* error);
// What the user is told of a port that cannot be opened: "绘图仪连接失败", the port, the device or
// file it is, and why.
std::string PlotterConnectFailure(const std::string& portName, int error);

// Writes text straight to an open plotter port, before the job (a model's preamble), waiting for
// the device at most about two seconds in all; false when not all of it went.
bool WritePlotterPort(HANDLE port, const std::string& text);

// A job as its writer thread holds it.
struct PlotJob {
    std::vector<uint8_t> bytes;
    std::vector<int> pageEnds; // page by page: the end of each page; empty: the whole job at once
    int fd = -1;
    std::atomic<bool> stop{false};
    std::unique_ptr<CMainThreadQuestion> question;
    int exitCode = 0;
    int writeError = 0; // the system's error number of a failed write, 0 when none failed
    int pagesSent = 0;
    PlotJob();
    ~PlotJob();
};

// The two writer threads' bodies; each closes the port and answers the exit code 100.
int PlotWriteThread(PlotJob* job);
int PlotPagesThread(PlotJob* job);

class CPlotWriter {
public:
    CPlotWriter();
    ~CPlotWriter();
    CPlotWriter(const CPlotWriter&) = delete;
    CPlotWriter& operator=(const CPlotWriter&) = delete;

    // Hands the buffer's job (its byte stream and its port handle, m_hPort) to a new writer thread
    // at below-normal priority: page by page after the ends in PlotPageEnds, or whole. The buffer
    // is reset and its port handle cleared. False, nothing taken, while a job still runs or when
    // the buffer holds no open port.
    bool Start(CPlotBuffer& buffer, bool pageByPage);
    // Whether a job's thread still runs.
    bool IsBusy() const;
    // Ends a running job between two writes (a question being asked is given up) and waits for
    // its thread.
    void Stop();
    // Waits for the running job to end by itself.
    void Wait();
    // The finished job (null before the first): exit code, pages sent, write error.
    const PlotJob* GetLastJob() const { return m_job.get(); }

private:
    std::unique_ptr<PlotJob> m_job;
    std::thread m_thread;
    std::shared_ptr<std::atomic<bool>> m_running;
};
