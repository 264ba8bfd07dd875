// The serial port against a pseudo-terminal pair: the test holds the master side and plays the
// device, the port opens the slave side that the settings name for its port.
#include "CommPort.h"

#include "PseudoTerminal.h"

#include "MessageBox.h"
#include "SettingsStore.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace commporttest {

using ptytest::Clock;
using ptytest::RunUntil;
using std::chrono::milliseconds;
using CPty = ptytest::CPseudoTerminal;

// One core application for the whole test program: the port's calls to its owner are queued on it.
class CoreAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "output_tests";
            static char* argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
    }
    void TearDown() override { delete QCoreApplication::instance(); }
};

[[maybe_unused]] const ::testing::Environment* const g_coreApp =
    ::testing::AddGlobalTestEnvironment(new CoreAppEnvironment);



struct PortMessage {
    unsigned message;
    uintptr_t wParam;
    intptr_t lParam;
    bool operator==(const PortMessage&) const = default;
};

class CRecordingOwner : public CPortOwner {
public:
    void OnPortMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override
    {
        m_messages.push_back({message, wParam, lParam});
        if (m_onMessage)
            m_onMessage(message, wParam);
    }
    std::string Chars() const
    {
        std::string s;
        for (const PortMessage& m : m_messages)
            if (m.message == WM_PORT_CHAR)
                s.push_back(static_cast<char>(m.wParam));
        return s;
    }
    std::vector<PortMessage> m_messages;
    std::function<void(unsigned, uintptr_t)> m_onMessage;
};

// The file descriptors of this process that are event objects.
int CountEventFds()
{
    int n = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        const auto target = std::filesystem::read_symlink(e.path(), ec);
        if (!ec && target.string() == "anon_inode:[eventfd]")
            ++n;
    }
    return n;
}

class CommPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CSettingsStore::Instance().DeleteKey(PortSettingsKey());
        CSettingsStore::Instance().DeleteKey(SharedPortSettingsKey());
    }
    void TearDown() override
    {
        CSettingsStore::Instance().DeleteKey(PortSettingsKey());
        CSettingsStore::Instance().DeleteKey(SharedPortSettingsKey());
        QCoreApplication::processEvents();
    }
    // COM<n> names the pty's slave.
    static void MapPort(int n, const std::string& device)
    {
        CSettingsStore::Instance().SetString(PortSettingsKey(), "COM" + std::to_string(n), device);
    }
    // Opens port n on the pty as the digitizer does (9600 8N1, received characters only).
    static bool OpenLikeTheDigitizer(CCommPort& port, CPortOwner* owner, int n = 1, int queue = 4096)
    {
        return port.OpenPort(owner, queue, n, 9600, 'N', 8, 1, EV_RXCHAR);
    }
};

} // namespace commporttest

using namespace commporttest;

TEST_F(CommPortTest, PortNamesMapToDevicesThroughTheSettings)
{
    const struct {
        const char* name;
        const char* device;
    } defaults[] = {{"COM1", "/dev/ttyS0"}, {"COM2", "/dev/ttyS1"}, {"COM4", "/dev/ttyS3"}, {"LPT1", "/dev/lp0"},
                    {"LPT2", "/dev/lp1"},   {"COM0", ""},           {"COM1x", ""},          {"PRN", ""}};
    for (const auto& d : defaults)
        EXPECT_EQ(PortDevicePath(d.name), d.device) << d.name;
    MapPort(1, "/dev/pts/77");
    MapPort(2, "");
    EXPECT_EQ(PortDevicePath("COM1"), "/dev/pts/77");
    EXPECT_EQ(PortDevicePath("COM2"), ""); // named, but no device
    // The ports the three programs share come first; the program's own serve the rest.
    CSettingsStore::Instance().SetString(SharedPortSettingsKey(), "COM1", "/dev/ttyUSB0");
    EXPECT_EQ(PortDevicePath("COM1"), "/dev/ttyUSB0");
    EXPECT_EQ(PortDevicePath("COM2"), "");
    EXPECT_EQ(PortDevicePath("LPT1"), "/dev/lp0");
}

TEST_F(CommPortTest, OpensRawNineThousandSixHundredEightNOneWithSoftwareFlowControl)
{
    CPty pty;
    ASSERT_FALSE(pty.Follower().empty());
    MapPort(1, pty.Follower());
    // A second descriptor of the slave, opened first, sees the line settings the port made.
    const int look = ::open(pty.Follower().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(look, 0);
    CRecordingOwner owner;
    CCommPort port;
    CMessageBoxCapture boxes;
    ASSERT_TRUE(OpenLikeTheDigitizer(port, &owner));
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(port.GetDevicePath(), pty.Follower());
    termios t{};
    ASSERT_EQ(::tcgetattr(look, &t), 0);
    ::close(look);
    EXPECT_EQ(cfgetospeed(&t), B9600);
    EXPECT_EQ(cfgetispeed(&t), B9600);
    EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY | ICRNL | ISTRIP), static_cast<tcflag_t>(IXON | IXOFF));
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_cc[VSTART], 0x11);
    EXPECT_EQ(t.c_cc[VSTOP], 0x13);
    EXPECT_TRUE(boxes.m_requests.empty());
}

// A device that cannot be opened fails without a word (the caller reports it); a set-up step that
// fails is reported in the error box and fails the open, with the device closed again.
TEST_F(CommPortTest, OpenFailsWhenTheDeviceCannotBeOpenedOrSetUp)
{
    CPty pty;
    const struct {
        const char* device; // null: the pty's slave
        int baud;
        char parity;
        int data, stop;
        int openError;
        const char* box; // the failing step's box, null for none
    } cases[] = {
        {"", 9600, 'N', 8, 1, 0, nullptr},
        {"/nonexistent/tty", 9600, 'N', 8, 1, ENOENT, nullptr},
        {"/dev/null", 9600, 'N', 8, 1, 0,
         "WARNING:  GetCommState() Failed with the following error: \nInappropriate ioctl for device\nPort: 1\n"},
        {nullptr, 12345, 'N', 8, 1, 0,
         "WARNING:  BuildCommDCB() Failed with the following error: \nInvalid argument\nPort: 1\n"},
        {nullptr, 9600, 'X', 8, 1, 0,
         "WARNING:  BuildCommDCB() Failed with the following error: \nInvalid argument\nPort: 1\n"},
        {nullptr, 9600, 'N', 9, 1, 0,
         "WARNING:  BuildCommDCB() Failed with the following error: \nInvalid argument\nPort: 1\n"},
        {nullptr, 9600, 'N', 8, 3, 0,
         "WARNING:  BuildCommDCB() Failed with the following error: \nInvalid argument\nPort: 1\n"},
    };
    for (const auto& c : cases) {
        const std::string device = c.device ? c.device : pty.Follower();
        SCOPED_TRACE(device + " " + std::to_string(c.baud) + c.parity + std::to_string(c.data) +
                     std::to_string(c.stop));
        MapPort(1, device);
        CMessageBoxCapture boxes;
        CRecordingOwner owner;
        CCommPort port;
        EXPECT_FALSE(port.OpenPort(&owner, 4096, 1, c.baud, c.parity, c.data, c.stop, EV_RXCHAR));
        EXPECT_FALSE(port.IsOpen());
        EXPECT_FALSE(port.StartEventThread());
        // Nothing is queued for a port that did not open.
        const uint8_t bytes[] = {'A', 'B'};
        EXPECT_FALSE(port.SendBytes(bytes, 2, false));
        EXPECT_EQ(port.GetDevicePath(), device);
        EXPECT_EQ(port.GetOpenError(), c.openError);
        if (!c.box) {
            EXPECT_TRUE(boxes.m_requests.empty());
            continue;
        }
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        EXPECT_EQ(boxes.m_requests[0].text, c.box);
        EXPECT_EQ(boxes.m_requests[0].caption, "Application Error");
        EXPECT_EQ(boxes.m_requests[0].type, MB_OK | MB_ICONSTOP);
    }
    // The failed set-up left the slave closed: the master sees the hang-up.
    EXPECT_TRUE(pty.FollowerClosed());
}

// Each byte is followed by a pause of 50 ms, so three bytes take at least 150 ms to leave; a length
// of −1 sends up to the first zero byte. What the device sends reaches the owner, byte by byte, as
// WM_PORT_CHAR with the port number, and nothing else does.
TEST_F(CommPortTest, SendsPacedBytesAndPassesReceivedOnesToTheOwner)
{
    CPty pty;
    MapPort(2, pty.Follower());
    CRecordingOwner owner;
    CCommPort port;
    ASSERT_TRUE(OpenLikeTheDigitizer(port, &owner, 2));
    ASSERT_TRUE(port.StartEventThread());
    EXPECT_TRUE(port.IsThreadAlive());

    const uint8_t bytes[] = {'a', 'b', 'c', 0, 'd'};
    const auto start = Clock::now();
    ASSERT_TRUE(port.SendBytes(bytes, -1, false));
    ASSERT_TRUE(RunUntil([&] { return port.GetQueuedCount() == 0; }));
    EXPECT_GE(Clock::now() - start, milliseconds(150));
    EXPECT_EQ(pty.Read(3), "abc");
    EXPECT_FALSE(pty.HasInput());

    pty.Write(std::string("x\r\0\xff", 4));
    ASSERT_TRUE(RunUntil([&] { return owner.m_messages.size() >= 4; }));
    const std::vector<PortMessage> want = {
        {WM_PORT_CHAR, 'x', 2}, {WM_PORT_CHAR, '\r', 2}, {WM_PORT_CHAR, 0, 2}, {WM_PORT_CHAR, 0xff, 2}};
    EXPECT_EQ(owner.m_messages, want);
    EXPECT_TRUE(port.StopEventThread());
    EXPECT_FALSE(port.IsThreadAlive());
}

// The event character and the received bytes, as the mask asks them; a pseudo-terminal has no
// line counters and no modem lines, so watching the line's events raises none there.
TEST_F(CommPortTest, TheEventCharacterIsPostedBeforeItsByteAsTheMaskAsks)
{
    const unsigned line = EV_CTS | EV_BREAK | EV_ERR | EV_RING;
    struct Case {
        const char* name;
        unsigned mask;
        std::vector<PortMessage> want;
    };
    const Case cases[] = {
        {"bytes and the flag",
         EV_RXCHAR | EV_RXFLAG | line,
         {{WM_PORT_CHAR, 'a', 1}, {WM_PORT_RXFLAG, 0, 1}, {WM_PORT_CHAR, '\r', 1}, {WM_PORT_CHAR, 'b', 1},
          {WM_PORT_RXFLAG, 0, 1}, {WM_PORT_CHAR, '\r', 1}}},
        {"the flag alone", EV_RXFLAG, {{WM_PORT_RXFLAG, 0, 1}, {WM_PORT_RXFLAG, 0, 1}}},
        {"bytes alone", EV_RXCHAR | line, {{WM_PORT_CHAR, 'a', 1}, {WM_PORT_CHAR, '\r', 1}, {WM_PORT_CHAR, 'b', 1},
                                           {WM_PORT_CHAR, '\r', 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPty pty;
        MapPort(1, pty.Follower());
        CRecordingOwner owner;
        CCommPort port;
        port.SetEventChar('\r');
        ASSERT_TRUE(port.OpenPort(&owner, 4096, 1, 9600, 'N', 8, 1, c.mask));
        ASSERT_TRUE(port.StartEventThread());
        ASSERT_TRUE(pty.Write("a\rb\r"));
        ASSERT_TRUE(RunUntil([&] { return owner.m_messages.size() >= c.want.size(); }));
        // The line is watched a while longer: nothing else comes.
        const auto end = Clock::now() + milliseconds(200);
        RunUntil([&] { return Clock::now() >= end; });
        EXPECT_EQ(owner.m_messages, c.want);
        EXPECT_TRUE(port.StopEventThread());
    }
}

// A real line's counters: each event the mask watches, once for any change of its counter, in the
// order the owner gets them.
TEST(PortLineMessagesTest, EachWatchedCounterThatMovedGivesItsMessageOnce)
{
    const unsigned all = EV_CTS | EV_BREAK | EV_ERR | EV_RING;
    struct Case {
        const char* name;
        PortLineCounts after;
        unsigned mask;
        std::vector<unsigned> want;
    };
    const PortLineCounts before{1, 2, 3, 4};
    const Case cases[] = {
        {"nothing moved", {1, 2, 3, 4}, all, {}},
        {"every counter moved", {2, 5, 4, 5}, all, {WM_PORT_CTS, WM_PORT_BREAK, WM_PORT_ERROR, WM_PORT_RING}},
        {"a counter that wrapped", {0, 2, 3, 4}, all, {WM_PORT_CTS}},
        {"only what the mask watches", {2, 5, 4, 5}, EV_BREAK | EV_RING, {WM_PORT_BREAK, WM_PORT_RING}},
        {"characters only", {2, 5, 4, 5}, EV_RXCHAR, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PortLineMessages(before, c.after, c.mask), c.want);
    }
}

// The write queue holds what OpenPort gave it room for: a send that does not fit is refused whole.
TEST_F(CommPortTest, RefusesBytesBeyondTheRoomOfTheQueue)
{
    CPty pty;
    MapPort(1, pty.Follower());
    CRecordingOwner owner;
    CCommPort port;
    EXPECT_FALSE(port.SendText("abc", false)); // never opened
    ASSERT_TRUE(OpenLikeTheDigitizer(port, &owner, 1, 8));
    // No event thread: the queue keeps what it is given.
    EXPECT_TRUE(port.SendText("12345", false));
    EXPECT_FALSE(port.SendText("6789", false));
    EXPECT_EQ(port.GetQueuedCount(), 5);
    EXPECT_TRUE(port.SendText("678", false));
    EXPECT_EQ(port.GetQueuedCount(), 8);
    EXPECT_FALSE(port.SendText("9", false));
    EXPECT_EQ(port.GetQueuedCount(), 8);
}

// A send's clearing of the output leaves the received bytes that nobody has read yet.
TEST_F(CommPortTest, SendingKeepsReceivedBytesNotYetRead)
{
    CPty pty;
    MapPort(1, pty.Follower());
    CRecordingOwner owner;
    CCommPort port;
    ASSERT_TRUE(OpenLikeTheDigitizer(port, &owner));
    // The bytes arrive while no thread reads them, and a send is asked for before the thread
    // starts: the thread meets both at once.
    pty.Write("ABC");
    ASSERT_TRUE(port.SendText("z", false));
    ASSERT_TRUE(port.StartEventThread());
    EXPECT_TRUE(RunUntil([&] { return owner.Chars() == "ABC"; }, milliseconds(3000))) << owner.Chars();
}

// Waiting for a reply: the window slides over what comes in, so a reply after other bytes is found;
// a reply of 512 bytes is the longest one; the wait ends at its time-out.
TEST_F(CommPortTest, WaitsForTheReplyUntilItsTimeOut)
{
    std::string longReply;
    for (int i = 0; i < CCommPort::kMaxReply; ++i)
        longReply.push_back(static_cast<char>('A' + i % 26));
    const struct {
        const char* what;
        std::string reply;
        std::string answer; // what the device sends back once it has read the sent byte
        int timeout;
        bool result;
    } cases[] = {
        {"the reply alone", "OK\r", "OK\r", 5, true},
        {"after other bytes", "OK\r", "12,34,5\rOKOK\r", 5, true},
        {"512 bytes after others", longReply, "xyz" + longReply, 5, true},
        {"a wrong reply", "OK\r", "NO\r", 1, false},
        {"no time at all", "OK\r", "", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPty pty;
        MapPort(1, pty.Follower());
        CRecordingOwner owner;
        CCommPort port;
        ASSERT_TRUE(OpenLikeTheDigitizer(port, &owner));
        ASSERT_TRUE(port.StartEventThread());
        std::thread device([&] {
            if (pty.Read(1) == "?" && !c.answer.empty())
                pty.Write(c.answer);
        });
        const auto start = Clock::now();
        EXPECT_EQ(port.SendText("?", true, c.reply, c.timeout), c.result);
        if (!c.result) {
            EXPECT_GE(Clock::now() - start, std::chrono::seconds(c.timeout));
        }
        device.join();
        // The owner got every byte all the same.
        if (!c.answer.empty()) {
            EXPECT_TRUE(RunUntil([&] { return owner.Chars() == c.answer; }));
        }
    }
}

TEST_F(CommPortTest, RefusesToWaitForAReplyLongerThan512Bytes)
{
    CPty pty;
    MapPort(1, pty.Follower());
    CRecordingOwner owner;
    CCommPort port;
    ASSERT_TRUE(OpenLikeTheDigitizer(port, &owner));
    ASSERT_TRUE(port.StartEventThread());
    const auto start = Clock::now();
    EXPECT_FALSE(port.SendText("ab", true, std::string(CCommPort::kMaxReply + 1, 'x'), 5));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)); // refused, not timed out
    // The bytes stay queued, unsent, until the next send.
    EXPECT_EQ(port.GetQueuedCount(), 2);
    EXPECT_TRUE(port.SendText("c", false));
    EXPECT_EQ(pty.Read(3), "abc");
}

// Two ports wait at once (the second wait starts from an event of the first): each finds its own
// reply in its own window.
TEST_F(CommPortTest, EachPortKeepsItsOwnReplyWindow)
{
    CPty ptyA, ptyB;
    MapPort(1, ptyA.Follower());
    MapPort(2, ptyB.Follower());
    CRecordingOwner ownerA, ownerB;
    CCommPort portA, portB;
    ASSERT_TRUE(OpenLikeTheDigitizer(portA, &ownerA, 1));
    ASSERT_TRUE(OpenLikeTheDigitizer(portB, &ownerB, 2));
    ASSERT_TRUE(portA.StartEventThread());
    ASSERT_TRUE(portB.StartEventThread());

    std::atomic<bool> bDone{false};
    int resultB = -1;
    // The second byte of A's reply starts B's wait.
    ownerA.m_onMessage = [&](unsigned, uintptr_t) {
        if (ownerA.m_messages.size() == 2) {
            resultB = portB.SendText("b", true, "OK", 5) ? 1 : 0;
            bDone = true;
        }
    };
    std::thread device([&] {
        if (ptyA.Read(1) != "a")
            return;
        ptyA.Write("AA"); // half of A's reply
        if (ptyB.Read(1) != "b")
            return;
        ptyB.Write("OK");
        while (!bDone)
            std::this_thread::sleep_for(milliseconds(1));
        ptyA.Write("AA"); // the rest of A's reply, after B's wait
    });
    EXPECT_TRUE(portA.SendText("a", true, "AAAA", 8));
    device.join();
    EXPECT_EQ(resultB, 1);
}

// The event thread's errors are shown on the user-interface thread; a device that hangs up is
// reported once and the thread still stops when asked.
TEST_F(CommPortTest, ErrorBoxesOfTheEventThreadShowOnTheMainThread)
{
    CPty pty;
    MapPort(1, pty.Follower());
    CRecordingOwner owner;
    CCommPort port;
    ASSERT_TRUE(OpenLikeTheDigitizer(port, &owner));
    ASSERT_TRUE(port.StartEventThread());
    std::vector<std::string> texts;
    std::vector<bool> onMainThread;
    MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
        texts.push_back(r.text);
        onMainThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
        return IDOK;
    });
    pty.CloseLeader();
    const bool shown = RunUntil([&] { return !texts.empty(); });
    // A little longer: a second box would come now.
    RunUntil([] { return false; }, milliseconds(200));
    EXPECT_TRUE(port.StopEventThread());
    SetMessageBoxHandler(std::move(previous));
    ASSERT_TRUE(shown);
    EXPECT_EQ(texts, std::vector<std::string>{"WARNING:  ReadFile() Failed with the following error: \n"
                                              "Input/output error\nPort: 1\n"});
    EXPECT_EQ(onMainThread, std::vector<bool>{true});
}

// Stopping joins the thread; destroying the port closes the device and its events, and drops the
// calls to the owner that were not delivered yet.
TEST_F(CommPortTest, LeavesNothingOpen)
{
    CPty pty;
    MapPort(1, pty.Follower());
    const int events = CountEventFds();
    CRecordingOwner owner;
    {
        CCommPort port;
        ASSERT_TRUE(OpenLikeTheDigitizer(port, &owner));
        ASSERT_TRUE(port.StartEventThread());
        EXPECT_EQ(CountEventFds(), events + 2);
        EXPECT_FALSE(pty.FollowerClosed());
        // Opened again: the earlier device and events are closed first.
        ASSERT_TRUE(OpenLikeTheDigitizer(port, &owner));
        ASSERT_TRUE(port.StartEventThread());
        EXPECT_EQ(CountEventFds(), events + 2);
        pty.Write("q");
        // The byte has been read once the thread has passed it on.
        std::this_thread::sleep_for(milliseconds(100));
        port.StopEventThread();
        EXPECT_FALSE(port.IsThreadAlive());
        EXPECT_TRUE(port.IsOpen());
    }
    EXPECT_EQ(CountEventFds(), events);
    EXPECT_TRUE(pty.FollowerClosed());
    QCoreApplication::processEvents();
    EXPECT_TRUE(owner.m_messages.empty());
}
