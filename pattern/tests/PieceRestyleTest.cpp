// The frame's line style and weight reach the members of a pattern piece as the pickers set them.
#include "ShellTestSupport.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/PatternApp.h"
#include "app/Resource.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "pieces/DrawPiece.h"

#include <gtest/gtest.h>

#include <memory>

using namespace shelltest;

namespace {

class PieceRestyleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ResetProgramState();
        WriteProfileInt("Settings", "Show Measure Dialog", 0);
        WriteProfileInt("Settings", "No Name Size Dlg Later", 1);
    }
    void TearDown() override
    {
        m_app.reset();
        ProcessEvents();
        ResetProgramState();
    }
    std::unique_ptr<CPatternApp> m_app;
};

} // namespace

TEST_F(PieceRestyleTest, SelectedInnerMembersTakeTheStyleAndOutlineElementsAreOnlyDeselected)
{
    m_app = std::make_unique<CPatternApp>();
    ASSERT_TRUE(m_app->InitInstance({"-nologo"}));
    m_app->OnFileNew();
    CMainFrame* frame = m_app->GetMainWnd();
    CDesignDoc* doc = frame->GetActiveDocument();
    ASSERT_NE(doc, nullptr);

    CDrawFill fill;
    fill.CDrawComposite::AddChild(new CDrawLine(0, 0, 100, 0));
    fill.CDrawComposite::AddChild(new CDrawLine(100, 0, 100, 80));
    fill.CDrawComposite::AddChild(new CDrawLine(100, 80, 0, 80));
    fill.CDrawComposite::AddChild(new CDrawLine(0, 80, 0, 0));
    fill.m_dwState |= DOS_VALID;
    auto* piece = new CDrawPiece(fill);
    auto* inner = new CDrawLine(20, 40, 80, 40);
    auto* unselected = new CDrawLine(20, 60, 80, 60);
    auto* point = new CDrawPoint(50, 20);
    piece->AddInnerEntity(inner, PER_PLAIN);
    piece->AddInnerEntity(unselected, PER_PLAIN);
    piece->AddInnerEntity(point, PER_PLAIN);
    doc->AddObject(piece);
    CDrawObj* side = piece->GetOutlineElement(1);
    for (CDrawObj* e : {static_cast<CDrawObj*>(inner), static_cast<CDrawObj*>(point), side})
        e->Select(true);
    piece->Select(true);
    const int styleBefore = side->m_nLineStyle;
    const int pieceStyle = piece->m_nLineStyle;

    CSettingsStore::Instance().SetDword(ProfileKey("Settings"), "Line Style", 3);
    EXPECT_EQ(frame->SendMessage(WM_LINESTYLECHANGED, 0, 0), 1);
    EXPECT_EQ(inner->m_nLineStyle, 3);
    EXPECT_FALSE(inner->m_dwState & DOS_SELECTED);
    EXPECT_NE(unselected->m_nLineStyle, 3) << "only selected members";
    EXPECT_TRUE(point->m_dwState & DOS_SELECTED) << "points keep their pen and their selection";
    EXPECT_NE(point->m_nLineStyle, 3);
    EXPECT_FALSE(side->m_dwState & DOS_SELECTED) << "an outline element is deselected";
    EXPECT_EQ(side->m_nLineStyle, styleBefore) << "but keeps its style";
    EXPECT_EQ(piece->m_nLineStyle, pieceStyle) << "the piece itself is not restyled";

    inner->Select(true);
    CSettingsStore::Instance().SetDword(ProfileKey("Settings"), "Line Weight", 4);
    EXPECT_EQ(frame->SendMessage(WM_LINEWEIGHTCHANGED, 0, 0), 1);
    EXPECT_EQ(inner->m_nLineWeight, 4);
    EXPECT_EQ(inner->m_nLineStyle, 3);
}
