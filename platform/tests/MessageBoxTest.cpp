#include "Deliverable.h"
#include "MessageBox.h"

#include <gtest/gtest.h>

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
    // Without a window system the default answer is the first button.
    EXPECT_EQ(ShowMessageBox("z", MB_YESNO), IDYES);
}

TEST(Deliverable, IsProcessWideAndSettable)
{
    Deliverable old = CurrentDeliverable();
    SetCurrentDeliverable(Deliverable::Gradlib);
    EXPECT_EQ(CurrentDeliverable(), Deliverable::Gradlib);
    EXPECT_STREQ(DeliverableName(Deliverable::Layora), "Layora");
    SetCurrentDeliverable(old);
}
