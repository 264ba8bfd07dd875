// CCommPort: a serial port for devices that talk back (the digitizer tablet). The port is opened
// on the POSIX device that its name ("COM1" …) maps to in the settings store, set to raw 8-bit
// termios with XON/XOFF flow control both ways and RTS on. One event thread per port waits on the
// device and on its wake-up events (poll), reads what arrives and sends what the owner queued, one
// byte every 50 ms. Every received byte reaches the owner as WM_PORT_CHAR, a queued call on the
// owner's thread (the thread that opened the port), never a call from the event thread. The owner
// can wait for an expected reply text while its event loop keeps running.
#pragma once

#include "PortDevices.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QEventLoop;
class QObject;

// Messages to the owner; lParam is the port number; wParam 0 but for WM_PORT_CHAR. The event
// mask given to OpenPort chooses them: EV_RXCHAR each received byte, EV_RXFLAG the event character
// (before that byte's WM_PORT_CHAR), EV_CTS, EV_BREAK, EV_ERR and EV_RING the line's events, which
// the device's counters tell (a line without them, such as a pseudo-terminal, raises none).
enum : unsigned {
    WM_PORT_BREAK = 0x401,  // a break was detected
    WM_PORT_CTS = 0x402,    // the CTS line changed
    WM_PORT_ERROR = 0x404,  // a line-status error
    WM_PORT_RING = 0x405,   // a ring indicator
    WM_PORT_CHAR = 0x407,   // one byte was received; wParam the byte, 0 … 255
    WM_PORT_RXFLAG = 0x408, // the event character was received
};

// The events an owner may ask to watch.
enum : unsigned {
    EV_RXCHAR = 0x0001,
    EV_RXFLAG = 0x0002,
    EV_CTS = 0x0008,
    EV_BREAK = 0x0040,
    EV_ERR = 0x0080,
    EV_RING = 0x0100,
};

// The line's event counters: CTS changes, breaks, line-status errors (framing, parity, overrun)
// and rings, as the device counts them.
struct PortLineCounts {
    uint32_t cts = 0;
    uint32_t breaks = 0;
    uint32_t errors = 0;
    uint32_t rings = 0;
};
// The messages owed for the counters' change, of the events the mask watches, in the order the
// owner gets them: WM_PORT_CTS, WM_PORT_BREAK, WM_PORT_ERROR, WM_PORT_RING, each at most once.
std::vector<unsigned> PortLineMessages(const PortLineCounts& before, const PortLineCounts& after, unsigned eventMask);

// The window that receives a port's messages. OnPortMessage runs on the thread that opened the
// port, from its event loop.
class CPortOwner {
public:
    virtual void OnPortMessage(unsigned message, uintptr_t wParam, intptr_t lParam) = 0;

protected:
    ~CPortOwner() = default;
};

// The port names' device paths (PortDevicePath, PortSettingsKey, SharedPortSettingsKey) are in
// PortDevices.h.

struct termios;
// The line settings "baud=%d parity=%c data=%d stop=%d" as termios flags of a raw 8-bit line with
// XON/XOFF flow control both ways (0x11, 0x13), no hardware handshake, non-blocking reads; false
// for a value the line cannot take.
bool BuildLineSettings(termios& t, int baud, char parity, int dataBits, int stopBits);

class CCommPort {
public:
    // The longest reply text that a send can wait for.
    static constexpr int kMaxReply = 512;
    // Each sent byte is followed by this pause before the next one leaves.
    static constexpr std::chrono::milliseconds kBytePace{50};

    CCommPort();
    virtual ~CCommPort();
    CCommPort(const CCommPort&) = delete;
    CCommPort& operator=(const CCommPort&) = delete;

    // (Re)opens the port "COM<portNumber>" on its device and sets it up: baud rate, parity ('N',
    // 'E', 'O', 'M', 'S'), data bits (5 to 8) and stop bits (1 or 2), raw, XON/XOFF both ways,
    // RTS on. A running event thread is stopped first; the write queue gets room for queueSize
    // bytes. False when the device cannot be opened (nothing is reported: GetDevicePath and
    // GetOpenError tell the caller why) or when a set-up step fails: that step is reported in the
    // port's error box and the device is closed again.
    bool OpenPort(CPortOwner* owner, int queueSize, int portNumber, int baud, char parity, int dataBits, int stopBits,
                  unsigned eventMask);
    // Starts the event thread: false when the port is not open or the thread cannot start.
    bool StartEventThread();
    // Stops the event thread and waits until it has ended; the port stays open. True.
    bool StopEventThread();

    // Queues bytes for sending (length −1: up to the first zero byte). Without wait, true once they
    // are queued. With wait, the event loop runs until the expected reply has come in (true), the
    // time-out in seconds has passed or the application is quitting (false). False, with nothing
    // queued, when the bytes do not fit into the room left in the write queue or the port was
    // never opened; false, with the bytes queued but not yet sent, when the reply is longer than
    // kMaxReply.
    bool SendBytes(const uint8_t* bytes, int length, bool wait, const std::string& reply = {}, int timeoutSeconds = 0);
    bool SendText(const std::string& text, bool wait, const std::string& reply = {}, int timeoutSeconds = 0);

    bool IsOpen() const;
    bool IsThreadAlive() const;
    // The bytes waiting to leave, the one being paced included.
    int GetQueuedCount() const;
    // The device path of the last OpenPort (empty when the name maps to no device), and the system
    // error number of its failure to open the device (0 when it opened or no device was named).
    const std::string& GetDevicePath() const { return m_strDevice; }
    int GetOpenError() const { return m_nOpenError; }
    int GetPortNumber() const { return m_nPortNumber; }
    // The event character of EV_RXFLAG (0 unless set).
    void SetEventChar(uint8_t c) { m_nEventChar.store(c); }

    // The error box: "WARNING:  <operation> Failed with the following error: …" with the system's
    // text of the error number and the port number, titled "Application Error", shown on the
    // user-interface thread whichever thread reports it.
    void ShowCommError(const char* operation, int error) const;

private:
    void ClosePort();
    void CloseEvents();
    void ThreadMain();
    // Reads what the device holds (events: what poll saw); false when the device has failed for
    // good.
    bool Receive(short events);
    void FeedReply(uint8_t byte);
    // Sends the front byte of the queue when its turn has come.
    void Transmit();
    void Post(unsigned message, uintptr_t wParam);
    // The device's line counters; false when it keeps none. modem holds the last modem lines
    // where only those are known (the counters then count their changes).
    bool ReadLineCounts(int port, PortLineCounts& counts, int& modem) const;
    static void Signal(int eventFd);
    static void Drain(int eventFd);

    mutable std::mutex m_lock; // the device, the write queue and the reply state
    std::thread m_thread;
    int m_hShutdown = -1;     // eventfd: the thread is to end
    int m_hWriteRequest = -1; // eventfd: bytes were queued
    int m_hPort = -1;
    CPortOwner* m_pOwner = nullptr;
    int m_nPortNumber = 0;
    unsigned m_dwEventMask = 0;
    std::atomic<uint8_t> m_nEventChar{0};
    std::string m_strDevice;
    int m_nOpenError = 0;

    std::vector<uint8_t> m_writeQueue; // the queued bytes, front first
    size_t m_nQueueSize = 0;           // room of the write queue
    // Transmission: the thread is sending, and when the front byte's pause ends.
    bool m_bSending = false;
    bool m_bFrontSent = false;
    std::chrono::steady_clock::time_point m_nextByte{};

    // The reply being waited for, and the last bytes received while waiting (a window that slides
    // over the incoming stream once it holds as many bytes as the reply).
    bool m_bAwaitingReply = false;
    bool m_bReplied = false;
    std::string m_strExpected;
    uint8_t m_replyWindow[kMaxReply] = {};
    int m_nReplyCount = 0;
    // The wait of the owner's thread: its event loop, the number of that wait and a flag that the
    // destructor clears, so that a wait whose port went away returns without touching it.
    QEventLoop* m_pWaitLoop = nullptr;
    unsigned m_nWaitNumber = 0;
    std::shared_ptr<bool> m_pAlive;

    // Receives the queued calls on the owner's thread; deleting it drops the calls not yet run.
    std::unique_ptr<QObject> m_pReceiver;
};
