// The fill tools (填充, 样片填充) and the fill menu (编辑, 删除) played through the pattern view:
// a rectangle of four lines hatched with and without the link to its lines (one undo step taking
// the region and the link ids away together), a mixed selection, another command at step 1 that
// must leave the picked lines alive, no outline and a cancelled dialog, the piece fill through the
// piece's outline chains, editing and deleting free regions and regions inside a piece, the six
// hatches as a piece shows them, and the two commands from the program's menus.
#include "CommonDialogs.h"
#include "Dialog.h"
#include "MessageBox.h"
#include "ShellTestSupport.h"
#include "TextCodec.h"
#include "PopupMenu.h"
#include "ToolHarness.h"
#include "app/CommandTable.h"
#include "app/PatternApp.h"
#include "bars/ColumnToolBar.h"
#include "chains/DrawPoly.h"
#include "dialogs/FillSettingDlg.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "fills/DrawMarkRegion.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "lines/DrawRect.h"
#include "marks/DrawText.h"
#include "pieces/DrawPiece.h"
#include "store/EditRecord.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace toolharness;

namespace filltoolstest {

constexpr unsigned kFill = 33154;
constexpr unsigned kPieceFill = 33158;
constexpr unsigned kFillEdit = 33156;
constexpr unsigned kFillDelete = 33157;

// What the test does in dialog 351 before its answer; the dialogs it saw.
struct FillDialogPlay {
    std::function<void(CFillSettingDlg&)> play;
    int answer = IDOK;
    int shown = 0;
    std::vector<int> templates;
};

class FillToolsTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        m_oldModal = CDialog::SetModalHandler([this](CDialog& dialog) {
            ++m_dialog.shown;
            m_dialog.templates.push_back(static_cast<int>(dialog.GetTemplateId()));
            auto* fill = dynamic_cast<CFillSettingDlg*>(&dialog);
            if (fill && m_dialog.play)
                m_dialog.play(*fill);
            return m_dialog.answer;
        });
    }
    void TearDown() override
    {
        CDialog::SetModalHandler(std::move(m_oldModal));
        CToolTest::TearDown();
    }

    // The rectangle (-50, -30) to (50, 30) from four lines: bottom, right, top, left.
    std::vector<CDrawLine*> AddRectangle()
    {
        return {AddLine(-50, -30, 50, -30), AddLine(50, -30, 50, 30), AddLine(50, 30, -50, 30),
                AddLine(-50, 30, -50, -30)};
    }
    // The four lines picked by clicks, the picking ended with a right click on empty space.
    void PickRectangle()
    {
        Click(0, -30);
        Click(50, 0);
        Click(0, 30);
        Click(-50, 0);
        MoveAndRightClick(150, 120);
    }
    std::vector<CDrawMarkRegion*> Regions()
    {
        std::vector<CDrawMarkRegion*> out;
        for (CDrawObj* e : Entities())
            if (auto* r = dynamic_cast<CDrawMarkRegion*>(e))
                out.push_back(r);
        return out;
    }
    CDrawPiece* OnlyPiece()
    {
        for (CDrawObj* e : Entities())
            if (auto* p = dynamic_cast<CDrawPiece*>(e))
                return p;
        return nullptr;
    }
    // The mark regions among the inner entities of a piece.
    static std::vector<CDrawMarkRegion*> RegionsOf(CDrawPiece* piece)
    {
        std::vector<CDrawMarkRegion*> out;
        if (!piece->m_pInner)
            return out;
        for (int i = 0; i < piece->m_pInner->GetChildCount(); ++i)
            if (auto* r = dynamic_cast<CDrawMarkRegion*>(piece->m_pInner->GetChild(i)))
                out.push_back(r);
        return out;
    }
    static void ExpectBounds(const CDrawObj* e, float l, float b, float r, float t)
    {
        const CDrawRect box = e->GetBounds();
        EXPECT_FLOAT_EQ(box.GetPointX(0), l);
        EXPECT_FLOAT_EQ(box.GetPointY(0), b);
        EXPECT_FLOAT_EQ(box.GetPointX(1), r);
        EXPECT_FLOAT_EQ(box.GetPointY(1), t);
    }

    FillDialogPlay m_dialog;
    CDialog::ModalHandler m_oldModal;
};

// ---- 填充 ----

TEST_F(FillToolsTest, ARectangleIsHatchedAsTheDialogSaysInOneUndoStep)
{
    const std::vector<CDrawLine*> lines = AddRectangle();
    std::vector<std::vector<uint8_t>> before;
    for (CDrawLine* l : lines)
        before.push_back(CToolHarness::Bytes(l));
    const uint32_t nextId = Doc().NextLinkId;
    m_dialog.play = [](CFillSettingDlg& dlg) {
        // The dialog opens as it starts: horizontal, grey, nothing typed, not linked.
        EXPECT_EQ(dlg.m_pSwatch->GetPattern(), 0);
        EXPECT_EQ(dlg.m_crFillColor, 0x6F6F6Fu);
        EXPECT_FALSE(dlg.m_pLinked->isChecked());
        dlg.m_pSwatch->StepPattern();
        dlg.m_pSwatch->StepPattern();
        dlg.m_pName->setText(QStringLiteral("前片"));
        auto old = SetColorDialogHandler([](COLORREF) { return std::optional<COLORREF>(0x0000FF); });
        dlg.OnSetFillColor();
        SetColorDialogHandler(old);
    };

    Start(kFill);
    EXPECT_EQ(View().ToolClickHandler, &CDesignView::ToolFill);
    EXPECT_EQ(View().ToolMoveHandler, nullptr);
    EXPECT_EQ(View().ToolCursor, 1);
    PickRectangle();
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(View().FillPicks, (std::vector<CDrawObj*>{lines[0], lines[1], lines[2], lines[3]}));
    EXPECT_EQ(View().ToolCursor, 2);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kFill, 1)}));
    EXPECT_EQ(UndoCount(), 4);

    Click(300, 300); // where the click lands does not matter
    EXPECT_EQ(m_dialog.templates, std::vector<int>{351});
    ASSERT_EQ(Regions().size(), 1u);
    CDrawMarkRegion* region = Regions()[0];
    EXPECT_EQ(region->m_nHatchStyle, 2);
    EXPECT_EQ(region->m_crHatchColor, 0x0000FFu);
    EXPECT_EQ(region->m_strName, Utf8ToGb("前片"));
    EXPECT_EQ(region->m_bFollowLines, 0);
    EXPECT_EQ(region->m_nLinkId, -1);
    EXPECT_TRUE(region->m_arrBoundary.empty()) << "the region keeps no pointer to the tool's copies";
    ExpectBounds(region, -50, -30, 50, 30);
    EXPECT_EQ(Doc().NextLinkId, nextId) << "no link: no id taken";
    EXPECT_EQ(UndoCount(), 5);
    EXPECT_EQ(View().CurrentCommand, 0u) << "the tool ends";
    EXPECT_TRUE(View().FillPicks.empty());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(CToolHarness::Bytes(lines[i]), before[i]);

    ASSERT_TRUE(Doc().Undo());
    EXPECT_TRUE(Regions().empty());
    EXPECT_EQ(Entities().size(), 4u);
}

TEST_F(FillToolsTest, ALinkedFillWritesItsIdIntoTheLinesInTheSameUndoStep)
{
    const std::vector<CDrawLine*> lines = AddRectangle();
    lines[1]->m_bLinked = 1;
    lines[1]->m_linkIds = {3}; // already following another region
    std::vector<std::vector<uint8_t>> before;
    for (CDrawLine* l : lines)
        before.push_back(CToolHarness::Bytes(l));
    Doc().NextLinkId = 7;
    m_dialog.play = [](CFillSettingDlg& dlg) { dlg.m_pLinked->setChecked(true); };

    Start(kFill);
    PickRectangle();
    Click(0, 0);
    ASSERT_EQ(Regions().size(), 1u);
    CDrawMarkRegion* region = Regions()[0];
    EXPECT_EQ(region->m_bFollowLines, 1);
    EXPECT_EQ(region->m_nLinkId, 7);
    EXPECT_EQ(Doc().NextLinkId, 8u) << "the counter grew by one";
    for (CDrawLine* l : lines)
        EXPECT_EQ(l->m_bLinked, 1);
    EXPECT_EQ(lines[0]->m_linkIds, std::vector<int32_t>{7});
    EXPECT_EQ(lines[1]->m_linkIds, (std::vector<int32_t>{3, 7}));
    EXPECT_EQ(lines[3]->m_linkIds, std::vector<int32_t>{7});
    EXPECT_EQ(UndoCount(), 5) << "region and ids: one step";

    // One undo takes the region and the ids: no line is left linked to nothing.
    ASSERT_TRUE(Doc().Undo());
    EXPECT_TRUE(Regions().empty());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(CToolHarness::Bytes(lines[i]), before[i]) << i;
    ASSERT_TRUE(Doc().Redo());
    ASSERT_EQ(Regions().size(), 1u);
    EXPECT_EQ(lines[2]->m_linkIds, std::vector<int32_t>{7});
    EXPECT_EQ(lines[2]->m_bLinked, 1);
}

TEST_F(FillToolsTest, AMixedSelectionDropsRegionsAndLinksOnlyItsLines)
{
    const std::vector<CDrawLine*> lines = AddRectangle();
    auto* point = new CDrawPoint(0, 0);
    ASSERT_TRUE(Doc().AddObject(point));
    auto* text = new CDrawText;
    text->m_strText = "A";
    text->Offset(10, 10);
    ASSERT_TRUE(Doc().AddObject(text));
    auto* marker = new CDrawPoint(5, 5);
    marker->m_nDotShape = 3; // another tool's temporary marker
    ASSERT_TRUE(Doc().AddObject(marker));
    auto* markerLine = new CDrawLine(-50, 0, 50, 0);
    markerLine->m_nAux |= 1u; // another tool's temporary marker line
    ASSERT_TRUE(Doc().AddObject(markerLine));
    auto* old = new CDrawMarkRegion;
    ASSERT_TRUE(Doc().AddObject(old));
    const std::vector<uint8_t> pointBefore = CToolHarness::Bytes(point);
    const std::vector<uint8_t> textBefore = CToolHarness::Bytes(text);
    m_dialog.play = [](CFillSettingDlg& dlg) { dlg.m_pLinked->setChecked(true); };

    Start(kFill);
    for (CDrawObj* e : Entities())
        e->Select(true);
    MoveAndRightClick(150, 120);
    EXPECT_EQ(View().FillPicks, (std::vector<CDrawObj*>{lines[0], lines[1], lines[2], lines[3], point, text}))
        << "the region and the markers are left out";
    EXPECT_FALSE(old->m_dwState & DOS_SELECTED);
    EXPECT_FALSE(marker->m_dwState & DOS_SELECTED);
    EXPECT_FALSE(markerLine->m_dwState & DOS_SELECTED);

    Click(0, 0);
    ASSERT_EQ(Regions().size(), 2u);
    CDrawMarkRegion* region = Regions()[1];
    ExpectBounds(region, -50, -30, 50, 30); // the point and the text are not in the search
    for (CDrawLine* l : lines)
        EXPECT_EQ(l->m_linkIds, std::vector<int32_t>{region->m_nLinkId});
    EXPECT_TRUE(markerLine->m_linkIds.empty());
    EXPECT_EQ(CToolHarness::Bytes(point), pointBefore);
    EXPECT_EQ(CToolHarness::Bytes(text), textBefore);
}

TEST_F(FillToolsTest, AnotherCommandAtStepOneLeavesThePickedLinesAlive)
{
    const std::vector<CDrawLine*> lines = AddRectangle();
    std::vector<std::vector<uint8_t>> before;
    for (CDrawLine* l : lines)
        before.push_back(CToolHarness::Bytes(l));
    Start(kFill);
    PickRectangle();
    ASSERT_EQ(Step(), 1);

    Command(32824); // 修剪 ends the fill tool and empties the pick stack
    EXPECT_EQ(View().CurrentCommand, 32824u);
    ASSERT_EQ(Entities().size(), 4u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(Entities()[i], lines[i]);
        EXPECT_EQ(CToolHarness::Bytes(lines[i]), before[i]) << "the document's line is whole";
    }
    Grab(); // painting reads every line
    EXPECT_EQ(m_dialog.shown, 0);
}

TEST_F(FillToolsTest, NoOutlineACancelledDialogAndRightClicksChangeNothing)
{
    struct Case {
        const char* name;
        bool closed;     // the fourth line is there
        int answer;      // the dialog's
        bool rightClick; // a right click at step 1 in place of the click
        const char* message;
        int dialogs;
    };
    const Case cases[] = {
        {"open outline", false, IDOK, false, "未选择有效的填充区域！", 0},
        {"dialog cancelled", true, IDCANCEL, false, nullptr, 1},
        {"right click at step 1", true, IDOK, true, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_h.reset();
        m_h = std::make_unique<CToolHarness>();
        m_dialog = {};
        m_dialog.answer = c.answer;
        AddLine(-50, -30, 50, -30);
        AddLine(50, -30, 50, 30);
        AddLine(50, 30, -50, 30);
        if (c.closed)
            AddLine(-50, 30, -50, -30);
        const int steps = UndoCount();
        CMessageBoxCapture boxes;
        Start(kFill);
        for (CDrawObj* e : Entities())
            e->Select(true);
        MoveAndRightClick(150, 120);
        ASSERT_EQ(Step(), 1);
        Prompts();
        if (c.rightClick)
            MoveAndRightClick(150, 120);
        else
            Click(0, 0);
        EXPECT_EQ(m_dialog.shown, c.dialogs);
        ASSERT_EQ(boxes.m_requests.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(boxes.m_requests[0].text, c.message);
            EXPECT_EQ(boxes.m_requests[0].type, static_cast<unsigned>(MB_OK));
        }
        EXPECT_EQ(View().CurrentCommand, kFill) << "the tool starts again";
        EXPECT_EQ(Step(), 0);
        EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kFill, 0)}));
        EXPECT_EQ(UndoCount(), steps);
        EXPECT_TRUE(Regions().empty());
        EXPECT_EQ(Doc().GetPickedCount(), 0);
        EXPECT_TRUE(View().FillPicks.empty());
    }
}

TEST_F(FillToolsTest, ARightClickWithNothingPickedEndsTheToolSilently)
{
    AddRectangle();
    CMessageBoxCapture boxes;
    Start(kFill);
    MoveAndRightClick(150, 120);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_TRUE(boxes.m_requests.empty());
    // Choosing the running tool again keeps its picks.
    Start(kFill);
    PickRectangle();
    Start(kFill);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(View().FillPicks.size(), 4u);
}

// ---- 样片填充 ----

TEST_F(FillToolsTest, APieceFillHatchesTheOutlineInACopyOfThePiece)
{
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "linked" : "not linked");
        m_h.reset();
        m_h = std::make_unique<CToolHarness>();
        m_dialog = {};
        m_dialog.play = [linked](CFillSettingDlg& dlg) {
            dlg.m_pLinked->setChecked(linked);
            dlg.m_pSwatch->SetPattern(4);
        };
        CDrawPiece* piece = MakePiece(-50, -30, 100, 60);
        ASSERT_TRUE(Doc().AddObject(piece));
        const std::vector<uint8_t> pieceBefore = RecordBesideSlot(piece);
        Doc().NextLinkId = 5;

        Command(kPieceFill);
        EXPECT_EQ(View().ToolClickHandler, &CDesignView::ToolPieceFill);
        EXPECT_EQ(Prompts().back(), Prompt(kPieceFill, 0));
        Click(0, -30);
        Click(50, 0);
        Click(0, 30);
        Click(-50, 0);
        MoveAndRightClick(150, 120);
        EXPECT_EQ(Step(), 1);
        EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kPieceFill, 1)}));
        Click(150, 120); // away from any piece: ignored
        EXPECT_EQ(Step(), 1);
        EXPECT_EQ(m_dialog.shown, 0);

        Click(0, -29);
        EXPECT_EQ(m_dialog.shown, 1);
        EXPECT_EQ(View().CurrentCommand, 0u);
        CDrawPiece* copy = OnlyPiece();
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy, piece);
        ASSERT_EQ(Entities().size(), 1u);
        EXPECT_EQ(UndoCount(), 2);
        const std::vector<CDrawMarkRegion*> regions = RegionsOf(copy);
        ASSERT_EQ(regions.size(), 1u);
        EXPECT_EQ(regions[0]->m_nHatchStyle, 4);
        EXPECT_TRUE(regions[0]->m_dwType & DOT_PIECE) << "a member of the piece";
        ExpectBounds(regions[0], -50, -30, 50, 30);
        EXPECT_EQ(regions[0]->m_nLinkId, linked ? 5 : -1);
        EXPECT_EQ(Doc().NextLinkId, linked ? 6u : 5u);
        // The copy's outline lines carry the id; the piece undo brings back carries none.
        int linkedLines = 0;
        for (int i = 0; i < copy->m_pOutline->GetChildCount(); ++i) {
            std::vector<CDrawObj*> stack{copy->m_pOutline->GetChild(i)};
            while (!stack.empty()) {
                CDrawObj* e = stack.back();
                stack.pop_back();
                if (auto* chain = dynamic_cast<CDrawComposite*>(e)) {
                    for (int k = 0; k < chain->GetChildCount(); ++k)
                        stack.push_back(chain->GetChild(k));
                } else if (auto* line = dynamic_cast<CDrawLine*>(e)) {
                    linkedLines += line->m_linkIds == std::vector<int32_t>{5};
                }
            }
        }
        EXPECT_EQ(linkedLines, linked ? 4 : 0);

        ASSERT_TRUE(Doc().Undo());
        ASSERT_EQ(OnlyPiece(), piece);
        EXPECT_EQ(RecordBesideSlot(piece), pieceBefore) << "the piece comes back as it was";
    }
}

// The outline of a piece from two chains: the bottom and right edges in one chain, and a chain
// holding a chain of the top edge with the left edge.
CDrawPiece* PieceOfChains()
{
    auto* first = new CDrawPoly;
    first->AddChild(new CDrawLine(-50, -30, 50, -30));
    first->AddChild(new CDrawLine(50, -30, 50, 30));
    auto* inner = new CDrawPoly;
    inner->AddChild(new CDrawLine(50, 30, -50, 30));
    auto* second = new CDrawPoly;
    second->AddChild(inner);
    second->AddChild(new CDrawLine(-50, 30, -50, -30));
    CDrawFill fill;
    fill.CDrawComposite::AddChild(first);
    fill.CDrawComposite::AddChild(second);
    fill.m_dwState |= DOS_VALID;
    return new CDrawPiece(fill);
}

// The straight lines under a composite, at any depth.
void CollectLines(CDrawObj* e, std::vector<CDrawLine*>& out)
{
    if (auto* composite = dynamic_cast<CDrawComposite*>(e)) {
        for (int i = 0; i < composite->GetChildCount(); ++i)
            CollectLines(composite->GetChild(i), out);
    } else if (auto* line = dynamic_cast<CDrawLine*>(e)) {
        out.push_back(line);
    }
}

TEST_F(FillToolsTest, APieceFillFindsTheOutlineThroughTheChainsOfThePiece)
{
    m_dialog.play = [](CFillSettingDlg& dlg) { dlg.m_pLinked->setChecked(true); };
    CDrawPiece* piece = PieceOfChains();
    ASSERT_TRUE(Doc().AddObject(piece));
    const std::vector<uint8_t> pieceBefore = RecordBesideSlot(piece);
    for (int i = 0; i < piece->m_pOutline->GetChildCount(); ++i)
        ASSERT_EQ(piece->m_pOutline->GetChild(i)->m_dwType & (DOT_POLY | DOT_PIECE), DOT_POLY | DOT_PIECE);
    Doc().NextLinkId = 2;

    Start(kPieceFill);
    piece->m_pOutline->GetChild(0)->Select(true); // both chains picked
    piece->m_pOutline->GetChild(1)->Select(true);
    MoveAndRightClick(150, 120);
    Click(0, -29);
    ASSERT_EQ(m_dialog.shown, 1);
    CDrawPiece* copy = OnlyPiece();
    ASSERT_NE(copy, piece);
    ASSERT_EQ(RegionsOf(copy).size(), 1u);
    ExpectBounds(RegionsOf(copy)[0], -50, -30, 50, 30);
    std::vector<CDrawLine*> lines;
    CollectLines(copy->m_pOutline, lines);
    ASSERT_EQ(lines.size(), 4u);
    for (CDrawLine* l : lines) {
        EXPECT_EQ(l->m_linkIds, std::vector<int32_t>{2});
        EXPECT_EQ(l->m_bLinked, 1);
    }
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(RecordBesideSlot(piece), pieceBefore);
}

// ---- The fill menu ----

class FillMenuTest : public FillToolsTest {
protected:
    // A free region over the rectangle, made by the fill tool with the given look.
    CDrawMarkRegion* FillRectangle(int pattern)
    {
        AddRectangle();
        m_dialog.play = [pattern](CFillSettingDlg& dlg) {
            dlg.m_pSwatch->SetPattern(pattern);
            dlg.m_pLinked->setChecked(true);
            dlg.m_pCategory->setEditText(QStringLiteral("袋"));
        };
        Start(kFill);
        PickRectangle();
        Click(0, 0);
        m_dialog = {};
        return Regions().empty() ? nullptr : Regions().back();
    }
    // A piece with a region inside, filled by the piece fill tool.
    CDrawPiece* PieceWithRegion()
    {
        EXPECT_TRUE(Doc().AddObject(MakePiece(-50, -30, 100, 60)));
        m_dialog.play = [](CFillSettingDlg& dlg) { dlg.m_pSwatch->SetPattern(1); };
        Start(kPieceFill);
        Click(0, -30);
        Click(50, 0);
        Click(0, 30);
        Click(-50, 0);
        MoveAndRightClick(150, 120);
        Click(0, -29);
        m_dialog = {};
        return OnlyPiece();
    }
    // A right click with no tool at the model point, the fill menu answered with its item.
    void ChooseFromMenuAt(float x, float y, const QString& item)
    {
        const unsigned command = item == QStringLiteral("编辑") ? kFillEdit : kFillDelete;
        CPopupMenuCapture capture(command);
        RightClick(x, y);
        CToolHarness::Flush();
        ASSERT_EQ(capture.m_shown.size(), 1u);
        ASSERT_NE(capture.m_shown[0].menu.FindItem(command), nullptr);
    }
};

TEST_F(FillMenuTest, TheMenuShowsOnRegionsOnlyAndKeepsItsPoints)
{
    FillRectangle(0);
    View().MenuClientPoint = CPoint(-1, -1);
    {
        CPopupMenuCapture capture;
        RightClick(150, 120); // empty space
        CToolHarness::Flush();
        EXPECT_EQ(capture.m_shown.size(), 0u);
    }
    EXPECT_EQ(View().MenuClientPoint, CPoint(-1, -1));

    const CPoint at = m_h->Client(10, 5);
    CPopupMenuCapture capture;
    RightClick(10, 5);
    CToolHarness::Flush();
    ASSERT_EQ(capture.m_shown.size(), 1u);
    std::vector<std::pair<std::string, unsigned>> items;
    for (const CMenu::Item& a : capture.m_shown[0].menu.Items()) {
        items.push_back({a.text, a.id});
        EXPECT_TRUE(a.enabled) << a.text;
    }
    EXPECT_EQ(items, (std::vector<std::pair<std::string, unsigned>>{{"编辑", kFillEdit}, {"删除", kFillDelete}}));
    EXPECT_EQ(View().MenuClientPoint, at);
    EXPECT_FLOAT_EQ(View().MenuPoint.x, 10.0f);
    EXPECT_FLOAT_EQ(View().MenuPoint.y, 5.0f);
    EXPECT_EQ(LoadString(kFillEdit), "更改填充样式\n更改填充样式");
    EXPECT_EQ(LoadString(kFillDelete), "删除填充区域");
}

TEST_F(FillMenuTest, EditingAFreeRegionIsOneUndoStepThatChangesTheDocument)
{
    CDrawMarkRegion* region = FillRectangle(2);
    ASSERT_NE(region, nullptr);
    const std::vector<uint8_t> before = RecordBesideSlot(region);
    const std::string path = std::string(SUITE_TEST_OUTPUT_DIR) + "/fillmenu.bpd";
    ASSERT_TRUE(Doc().OnSaveDocument(path));
    ASSERT_FALSE(Doc().IsChanged());
    const int steps = UndoCount();
    m_dialog.play = [](CFillSettingDlg& dlg) {
        // The dialog shows the region's values.
        EXPECT_EQ(dlg.m_pSwatch->GetPattern(), 2);
        EXPECT_EQ(dlg.m_pCategory->currentText(), QStringLiteral("袋"));
        EXPECT_TRUE(dlg.m_pLinked->isChecked());
        EXPECT_EQ(dlg.m_pSwatch->GetColor(), 0x6F6F6Fu);
        dlg.m_pSwatch->StepPattern();
        dlg.m_pName->setText(QStringLiteral("口袋"));
    };
    ChooseFromMenuAt(10, 5, QStringLiteral("编辑"));
    EXPECT_EQ(m_dialog.shown, 1);
    ASSERT_EQ(Regions().size(), 1u);
    CDrawMarkRegion* changed = Regions()[0];
    EXPECT_EQ(changed->m_nHatchStyle, 3);
    EXPECT_EQ(changed->m_strName, Utf8ToGb("口袋"));
    EXPECT_EQ(changed->m_crHatchColor, 0x6F6F6Fu);
    EXPECT_EQ(changed->m_nLinkId, region->m_nLinkId) << "the link id stays";
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_TRUE(Doc().IsChanged());

    ASSERT_TRUE(Doc().Undo());
    ASSERT_EQ(Regions().size(), 1u);
    EXPECT_EQ(Regions()[0], region);
    EXPECT_EQ(RecordBesideSlot(region), before);

    // Cancel changes nothing.
    m_dialog.answer = IDCANCEL;
    View().OnCmdMsg(kFillEdit, nullptr);
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_EQ(RecordBesideSlot(region), before);
}

TEST_F(FillMenuTest, EditingARegionInsideAPieceReplacesThePiece)
{
    CDrawPiece* piece = PieceWithRegion();
    ASSERT_NE(piece, nullptr);
    const std::vector<uint8_t> before = RecordBesideSlot(piece);
    const int steps = UndoCount();
    m_dialog.play = [](CFillSettingDlg& dlg) {
        EXPECT_EQ(dlg.m_pSwatch->GetPattern(), 1);
        dlg.m_pSwatch->SetPattern(5);
    };
    // A tool runs (the menu shown as the right click with no tool shows it): the edit ends it.
    Start(32824);
    {
        CPopupMenuCapture capture(kFillEdit);
        View().ShowFillContextMenu(m_h->Client(10, 5));
        CToolHarness::Flush();
        ASSERT_EQ(capture.m_shown.size(), 1u);
    }
    CDrawPiece* copy = OnlyPiece();
    ASSERT_NE(copy, piece);
    ASSERT_EQ(RegionsOf(copy).size(), 1u);
    EXPECT_EQ(RegionsOf(copy)[0]->m_nHatchStyle, 5);
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(View().CurrentCommand, 0u);
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(OnlyPiece(), piece);
    EXPECT_EQ(RecordBesideSlot(piece), before);
}

TEST_F(FillMenuTest, DeletingRegionsIsOneUndoStep)
{
    // A free linked region: its lines keep their ids.
    CDrawMarkRegion* region = FillRectangle(0);
    ASSERT_NE(region, nullptr);
    const int id = region->m_nLinkId;
    const int steps = UndoCount();
    ChooseFromMenuAt(10, 5, QStringLiteral("删除"));
    EXPECT_TRUE(Regions().empty());
    EXPECT_EQ(UndoCount(), steps + 1);
    for (CDrawObj* e : Entities())
        EXPECT_EQ(static_cast<CDrawLine*>(e)->m_linkIds, std::vector<int32_t>{id});
    ASSERT_TRUE(Doc().Undo());
    ASSERT_EQ(Regions().size(), 1u);
    EXPECT_EQ(Regions()[0], region);

    // The menu's point no longer on a region: only a repaint.
    ASSERT_TRUE(Doc().Undo());
    EXPECT_TRUE(Regions().empty());
    const int after = UndoCount();
    View().OnCmdMsg(kFillDelete, nullptr);
    View().OnCmdMsg(kFillEdit, nullptr);
    EXPECT_EQ(UndoCount(), after);
    EXPECT_EQ(m_dialog.shown, 0);
}

TEST_F(FillMenuTest, DeletingARegionInsideAPieceReplacesThePiece)
{
    CDrawPiece* piece = PieceWithRegion();
    ASSERT_NE(piece, nullptr);
    const std::vector<uint8_t> before = RecordBesideSlot(piece);
    const int steps = UndoCount();
    ChooseFromMenuAt(10, 5, QStringLiteral("删除"));
    CDrawPiece* copy = OnlyPiece();
    ASSERT_NE(copy, piece);
    EXPECT_TRUE(RegionsOf(copy).empty());
    EXPECT_EQ(UndoCount(), steps + 1);
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(OnlyPiece(), piece);
    EXPECT_EQ(RecordBesideSlot(piece), before);
}

// Zoomed in, the view's pick tolerance is small: near the piece's reference point the document
// finds the region, while the copy's lookup with its fixed tolerance finds the reference point
// (the piece itself). No region found in the copy: nothing changes.
TEST_F(FillMenuTest, ARegionTheCopyOfThePieceDoesNotShowChangesNothing)
{
    CDrawPiece* piece = PieceWithRegion();
    ASSERT_NE(piece, nullptr);
    ASSERT_EQ(RegionsOf(piece).size(), 1u);
    const std::vector<uint8_t> before = CToolHarness::Bytes(piece);
    View().ApplyZoom(10.0f);
    CToolHarness::Flush();
    ASSERT_GE(View().Scale, 5.0f);
    const int steps = UndoCount();
    View().MenuClientPoint = m_h->Client(2, 0);
    m_dialog.play = [](CFillSettingDlg& dlg) { dlg.m_pSwatch->SetPattern(5); };
    View().OnCmdMsg(kFillEdit, nullptr);
    EXPECT_EQ(m_dialog.shown, 1) << "the document's lookup finds the region";
    View().OnCmdMsg(kFillDelete, nullptr);
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_EQ(OnlyPiece(), piece);
    EXPECT_EQ(CToolHarness::Bytes(piece), before);
}

// What hatch lines a square of the picture shows, looked for in 24 × 24 pixels from (x0, y0):
// rows, columns, "\\" diagonals (down to the right on the screen) and "/" diagonals, each counted
// when a run of 12 pixels of the colour lies along it.
std::vector<bool> HatchLinesAt(const QImage& image, int x0, int y0, QRgb colour)
{
    auto on = [&](int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF); };
    bool rows = false, columns = false, down = false, up = false;
    for (int y = y0; y < y0 + 12; ++y) {
        for (int x = x0; x < x0 + 12; ++x) {
            bool row = true, column = true, d = true, u = true;
            for (int i = 0; i < 12; ++i) {
                row = row && on(x + i, y);
                column = column && on(x, y + i);
                d = d && on(x + i, y + i);
                u = u && on(x + i, y + 12 - i);
            }
            rows = rows || row;
            columns = columns || column;
            down = down || d;
            up = up || u;
        }
    }
    return {rows, columns, down, up};
}

// A pattern piece with a region of each of the six hatches, as the view paints it (y up in the
// model): each hatch runs on the screen as its name says.
TEST_F(FillToolsTest, APieceShowsTheSixHatchesTheRightWayRound)
{
    CDrawPiece* piece = MakePiece(-190, -130, 380, 260);
    const COLORREF colours[6] = {RGB(255, 0, 0),   RGB(0, 160, 0),   RGB(0, 0, 255),
                                 RGB(200, 0, 200), RGB(0, 150, 150), RGB(220, 120, 0)};
    for (int i = 0; i < 6; ++i) {
        const float l = -175.0f + 120.0f * static_cast<float>(i % 3), b = i < 3 ? 10.0f : -115.0f;
        CDrawLine edges[4] = {
            {l, b, l + 110, b}, {l + 110, b, l + 110, b + 105}, {l + 110, b + 105, l, b + 105}, {l, b + 105, l, b}};
        CDrawObj* boundary[4] = {&edges[0], &edges[1], &edges[2], &edges[3]};
        auto* region = new CDrawMarkRegion;
        region->SetBoundary(boundary, 4, 0, -1, i, colours[i], "", "", "");
        region->m_arrBoundary.clear();
        piece->AddInnerEntity(region, 0);
    }
    ASSERT_TRUE(Doc().AddObject(piece));
    Doc().UpdateAllViews();
    const QImage image = Grab();
    EXPECT_TRUE(m_h->WritePictureIfAsked("FILL_HATCHES_PICTURE", image));

    const std::vector<bool> expected[6] = {{true, false, false, false}, {false, true, false, false},
                                           {false, false, true, false}, {false, false, false, true},
                                           {true, true, false, false},  {false, false, true, true}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const float l = -175.0f + 120.0f * static_cast<float>(i % 3), b = i < 3 ? 10.0f : -115.0f;
        const CPoint c = m_h->Client(l + 40, b + 70); // inside the region, the top left of the square
        const QRgb colour = qRgb(GetRValue(colours[i]), GetGValue(colours[i]), GetBValue(colours[i]));
        EXPECT_EQ(HatchLinesAt(image, c.x, c.y, colour), expected[i]);
    }
}

// 填充 from the 编辑 menu and 样片填充 from the 样片处理 menu of the real program: enabled, the
// view's tool with its step function and cursor, checked while it runs, the prompt in the
// command bar.
TEST(FillToolsProgramTest, BothCommandsRunFromTheirMenus)
{
    programtest::CProgramSession program;
    ASSERT_TRUE(program.Started());
    CMainFrame* frame = program.Frame();
    CDesignView* view = program.View();
    struct Case {
        const char* menu;
        const char* item;
        unsigned id;
        CDesignView::ToolHandler step;
        const char* prompt;
    };
    const Case cases[] = {
        {"编辑(&E)", "填充", kFill, &CDesignView::ToolFill, "填充封闭图形"},
        {"样片处理(&P)", "样片填充", kPieceFill, &CDesignView::ToolPieceFill, "样片填充"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        QAction* item = LiveMenuItem(frame, {QString::fromUtf8(c.menu), QString::fromUtf8(c.item)});
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item, frame->GetAction(c.id));
        frame->UpdateCommandUI();
        EXPECT_TRUE(item->isEnabled());
        EXPECT_FALSE(item->isChecked());
        item->trigger();
        shelltest::ProcessEvents();
        EXPECT_EQ(view->CurrentCommand, c.id);
        EXPECT_EQ(view->ToolClickHandler, c.step);
        EXPECT_EQ(view->ToolMoveHandler, nullptr);
        EXPECT_EQ(view->ToolCursor, 1);
        frame->UpdateCommandUI();
        EXPECT_TRUE(item->isChecked());
        const std::string prompt = frame->m_wndCommandBar->m_wndPrompt->text().toStdString();
        EXPECT_EQ(prompt.substr(0, std::string(c.prompt).size()), c.prompt);
        view->EndTool();
        frame->UpdateCommandUI();
        EXPECT_FALSE(item->isChecked());
    }
}

} // namespace filltoolstest
