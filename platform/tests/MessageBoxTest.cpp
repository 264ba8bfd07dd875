#include "MessageBox.h"
#include "Deliverable.h"
#include "GuiApp.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

TEST(MessageBox, ACaptureAnswersAndRecords)
{
    {
        CMessageBoxCapture capture(IDNO);
        EXPECT_EQ(ShowMessageBox("是否保存?", MB_YESNOCANCEL | MB_ICONQUESTION, "打板"), IDNO);
        ASSERT_EQ(capture.m_requests.size(), 1u);
        EXPECT_EQ(capture.m_requests[0].text, "是否保存?");
        EXPECT_EQ(capture.m_requests[0].caption, "打板");
        EXPECT_EQ(capture.m_requests[0].type, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));
        {
            CMessageBoxCapture inner(IDCANCEL);
            EXPECT_EQ(ShowMessageBox("x", MB_OKCANCEL), IDCANCEL);
        }
        EXPECT_EQ(ShowMessageBox("y"), IDNO); // the outer capture answers again
        EXPECT_EQ(capture.m_requests.size(), 2u);
    }
    // Without a window system the answer is the default button's: the first, or the second where
    // the question asks for it.
    EXPECT_EQ(ShowMessageBox("z", MB_YESNO), IDYES);
    EXPECT_EQ(ShowMessageBox("z", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(ShowMessageBox("z", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(ShowMessageBox("z", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
}

TEST(MessageBox, APostedMessageIsShownOnTheUserInterfaceThread)
{
    platformtest::EnsureGuiApp();
    CMessageBoxCapture capture;
    std::vector<bool> onUiThread;
    SetMessageBoxHandler([&](const MessageBoxRequest& r) {
        capture.m_requests.push_back(r);
        onUiThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
        return IDOK;
    });
    PostMessageBox("on the spot");
    std::thread worker([] { PostMessageBox("from a worker", MB_OK | MB_ICONSTOP); });
    worker.join();
    ASSERT_EQ(capture.m_requests.size(), 1u); // queued, not shown from the worker
    QCoreApplication::processEvents();
    ASSERT_EQ(capture.m_requests.size(), 2u);
    EXPECT_EQ(capture.m_requests[1].text, "from a worker");
    EXPECT_EQ(capture.m_requests[1].type, unsigned(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(onUiThread, (std::vector<bool>{true, true}));
}

TEST(Deliverable, IsProcessWideAndSettable)
{
    Deliverable old = CurrentDeliverable();
    SetCurrentDeliverable(Deliverable::Gradlib);
    EXPECT_EQ(CurrentDeliverable(), Deliverable::Gradlib);
    EXPECT_STREQ(DeliverableName(Deliverable::Layora), "Layora");
    SetCurrentDeliverable(old);
}
