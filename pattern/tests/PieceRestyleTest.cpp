// The frame's line style and weight reach the members of a pattern piece as the pickers set them,
// as one undo step each.
#include "ShellTestSupport.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/PatternApp.h"
#include "app/Resource.h"
#include "document/FrameworkResources.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "pieces/DrawPiece.h"
#include "store/EditRecord.h"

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
    piece->AddInnerEntity(new CDrawLine(20, 40, 80, 40), PER_PLAIN);
    piece->AddInnerEntity(new CDrawLine(20, 60, 80, 60), PER_PLAIN);
    piece->AddInnerEntity(new CDrawPoint(50, 20), PER_PLAIN);
    doc->AddObject(piece);
    // The last line drawn: Ctrl+Z after the restyle takes the restyle back, not this line.
    auto* drawn = new CDrawLine(200, 0, 300, 0);
    doc->AddObject(drawn);
    const int drawnSlot = drawn->m_nIndex;
    // The document's piece now (a copy in its slot after a restyle; undo brings the piece back on
    // top of the drawing).
    auto current = [&]() -> CDrawPiece* {
        for (int i = 0; i < doc->GetObjectCount(); ++i)
            if (auto* p = dynamic_cast<CDrawPiece*>(doc->GetObjectAt(i)))
                return p;
        return nullptr;
    };
    // The inner line, the unselected inner line, the point and the outline side of the piece the
    // document holds now.
    auto inner = [&](int i) { return current()->GetInnerEntity(i); };
    auto side = [&] { return current()->GetOutlineElement(1); };
    for (CDrawObj* e : {inner(0), inner(2), side()})
        e->Select(true);
    piece->Select(true);
    drawn->Select(true);
    const int styleBefore = side()->m_nLineStyle;
    const int innerStyleBefore = inner(0)->m_nLineStyle;
    const int pieceStyle = piece->m_nLineStyle;
    const CEditRecord* drawnStep = doc->GetUndoCurrent();

    CSettingsStore::Instance().SetDword(ProfileKey("Settings"), "Line Style", 3);
    EXPECT_EQ(frame->SendMessage(WM_LINESTYLECHANGED, 0, 0), 1);
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(inner(0)->m_nLineStyle, 3);
    EXPECT_FALSE(inner(0)->m_dwState & DOS_SELECTED);
    EXPECT_NE(inner(1)->m_nLineStyle, 3) << "only selected members";
    EXPECT_TRUE(inner(2)->m_dwState & DOS_SELECTED) << "points keep their pen and their selection";
    EXPECT_NE(inner(2)->m_nLineStyle, 3);
    EXPECT_FALSE(side()->m_dwState & DOS_SELECTED) << "an outline element is deselected";
    EXPECT_EQ(side()->m_nLineStyle, styleBefore) << "but keeps its style";
    EXPECT_EQ(current()->m_nLineStyle, pieceStyle) << "the piece itself is not restyled";
    EXPECT_EQ(doc->GetObjectAt(drawnSlot)->m_nLineStyle, 3);
    // One undo step: Ctrl+Z (undo through the frame's routing) gives the piece and the line their
    // styles back and keeps the line drawn.
    ASSERT_EQ(doc->GetUndoCurrent()->Prev, drawnStep);
    frame->OnCommand(ID_EDIT_UNDO);
    EXPECT_EQ(doc->GetUndoCurrent(), drawnStep);
    EXPECT_EQ(current(), piece);
    EXPECT_EQ(inner(0)->m_nLineStyle, innerStyleBefore);
    bool drawnThere = false;
    for (int i = 0; i < doc->GetObjectCount(); ++i)
        drawnThere = drawnThere || doc->GetObjectAt(i) == drawn;
    EXPECT_TRUE(drawnThere) << "the line drawn last stays";
    EXPECT_NE(drawn->m_nLineStyle, 3);
    frame->OnCommand(ID_EDIT_REDO);

    inner(0)->Select(true);
    CSettingsStore::Instance().SetDword(ProfileKey("Settings"), "Line Weight", 4);
    const CEditRecord* styled = doc->GetUndoCurrent();
    EXPECT_EQ(frame->SendMessage(WM_LINEWEIGHTCHANGED, 0, 0), 1);
    EXPECT_EQ(inner(0)->m_nLineWeight, 4);
    EXPECT_EQ(inner(0)->m_nLineStyle, 3);
    EXPECT_EQ(doc->GetUndoCurrent()->Prev, styled) << "one undo step";
}
