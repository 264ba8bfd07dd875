// The text label tool (文字标注) and the text menu (属性, 移动, 旋转) played through the pattern
// view: a free label or a label on a piece from a dragged rectangle and dialog 261, anchored at the
// rectangle's upper-left corner whichever way it was dragged, one undo step; small rectangles,
// Cancel and empty texts make nothing; the menu edits a label (of a piece too, at any zoom) and
// hands a free label to the move tool at its base point; the command from 标注 and its toolbar.
#include "Dialog.h"
#include "PopupMenu.h"
#include "ShellTestSupport.h"
#include "TextCodec.h"
#include "ToolHarness.h"
#include "app/CommandTable.h"
#include "app/DesignDoc.h"
#include "app/Resource.h"
#include "dialogs/TextSettingDlg.h"
#include "marks/DrawText.h"
#include "pieces/DrawPiece.h"

#include <QPlainTextEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace toolharness;

namespace textlabeltoolstest {

constexpr unsigned kTextLabel = 32925;

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The dialog answered with a text and an angle (OK), or cancelled.
std::function<int(CDialog&)> Answer(const char* text, int angle = 0, bool ok = true)
{
    return [=](CDialog& d) {
        auto& dlg = static_cast<CTextSettingDlg&>(d);
        dlg.m_pText->setPlainText(U(text));
        dlg.m_pAngle->setValue(angle);
        return ok ? IDOK : IDCANCEL;
    };
}

class TextLabelToolsTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        m_dialogs = 0;
        m_answer = {};
        CDialog::SetModalHandler([this](CDialog& d) {
            ++m_dialogs;
            return m_answer ? m_answer(d) : IDCANCEL;
        });
    }
    void TearDown() override
    {
        CDialog::SetModalHandler({});
        CToolTest::TearDown();
    }
    std::vector<CDrawText*> FreeLabels()
    {
        std::vector<CDrawText*> out;
        for (CDrawObj* e : Entities())
            if (auto* t = dynamic_cast<CDrawText*>(e))
                out.push_back(t);
        return out;
    }
    static std::vector<CDrawText*> LabelsOf(const CDrawPiece& piece)
    {
        std::vector<CDrawText*> out;
        for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_INNER); ++i)
            if (auto* t = dynamic_cast<CDrawText*>(piece.GetInnerEntity(i)))
                out.push_back(t);
        return out;
    }
    CDrawPiece* ThePiece()
    {
        for (CDrawObj* e : Entities())
            if (auto* p = dynamic_cast<CDrawPiece*>(e))
                return p;
        return nullptr;
    }
    // A rectangle dragged from (x0, y0) to (x1, y1) after the tool's first click at (x0, y0).
    void Drag(float x0, float y0, float x1, float y1)
    {
        Click(x0, y0);
        Move(x1, y1);
        Click(x1, y1);
    }
    std::function<int(CDialog&)> m_answer;
    int m_dialogs = 0;
};

TEST_F(TextLabelToolsTest, AFreeLabelIsAnchoredAtTheUpperLeftCornerWhicheverWayItWasDragged)
{
    struct Case {
        const char* name;
        float x0, y0, x1, y1;
    } cases[] = {
        {"down and right", -150, 100, -100, 60},
        {"up and left", -100, 60, -150, 100},
        {"up and right", -150, 60, -100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        View().TextColor = RGB(10, 20, 30);
        m_answer = Answer("前片");
        Start(kTextLabel);
        Click(c.x0, c.y0);
        // Empty space: straight to the second corner, its prompt at once.
        EXPECT_EQ(Step(), 2);
        EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kTextLabel, 2)}));
        Move(c.x1, c.y1);
        Click(c.x1, c.y1);
        EXPECT_EQ(m_dialogs, 1);
        const std::vector<CDrawText*> labels = FreeLabels();
        ASSERT_EQ(labels.size(), 1u);
        const CDrawText& label = *labels[0];
        EXPECT_EQ(label.m_strText, Utf8ToGb("前片"));
        EXPECT_EQ(label.GetPointX(0), -150.0f);
        EXPECT_EQ(label.GetPointY(0), 100.0f);
        EXPECT_EQ(label.m_fAngle, 0.0f);
        EXPECT_EQ(label.m_crTextColor, RGB(10, 20, 30));
        EXPECT_EQ(label.m_lfFont, View().TextFont);
        // The box is the text's own extent, not the rectangle's.
        EXPECT_GT(label.GetPointX(1), -150.0f);
        EXPECT_LT(label.GetPointY(2), 100.0f);
        // The tool starts over and stays.
        EXPECT_EQ(View().CurrentCommand, kTextLabel);
        EXPECT_EQ(Step(), 0);
        EXPECT_EQ(Doc().GetPickedCount(), 0);
        EXPECT_EQ(UndoCount(), 1);
        ASSERT_TRUE(Doc().Undo());
        EXPECT_TRUE(FreeLabels().empty());
    }
}

TEST_F(TextLabelToolsTest, SmallRectanglesCancelAndEmptyTextsMakeNothing)
{
    struct Case {
        const char* name;
        float x1, y1;
        std::function<int(CDialog&)> answer;
        int dialogs;
    } cases[] = {
        {"width 5.0", -95, 50, Answer("x"), 0},
        {"height 5.0", -50, 95, Answer("x"), 0},
        {"Cancel", -50, 50, Answer("x", 0, false), 1},
        {"empty text", -50, 50, Answer(""), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        m_answer = c.answer;
        Start(kTextLabel);
        Drag(-100, 100, c.x1, c.y1);
        EXPECT_EQ(m_dialogs, c.dialogs);
        EXPECT_TRUE(Entities().empty());
        EXPECT_EQ(UndoCount(), 0);
        EXPECT_EQ(View().CurrentCommand, kTextLabel);
        EXPECT_EQ(Step(), 0);
        EXPECT_EQ(Doc().GetPickedCount(), 0);
    }
}

TEST_F(TextLabelToolsTest, ALabelOnAPieceJoinsItsInnerEntitiesInOneUndoStep)
{
    Doc().AddObject(MakePiece(0, -100, 150, 100));
    const std::vector<uint8_t> before = RecordBesideSlot(ThePiece());
    const int base = UndoCount();
    m_answer = Answer("后片\n2件", 90);
    Start(kTextLabel);
    Click(75, -100); // the piece's bottom edge
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Prompts(), (std::vector<Message>{Prompt(kTextLabel, 1)}));
    // Nothing of the document changes before the label is made.
    EXPECT_EQ(RecordBesideSlot(ThePiece()), before);
    Drag(20, -20, 80, -60);
    ASSERT_EQ(m_dialogs, 1);
    EXPECT_TRUE(FreeLabels().empty());
    CDrawPiece* piece = ThePiece();
    ASSERT_NE(piece, nullptr);
    const std::vector<CDrawText*> labels = LabelsOf(*piece);
    ASSERT_EQ(labels.size(), 1u);
    const CDrawText& label = *labels[0];
    EXPECT_EQ(label.m_strText, Utf8ToGb("后片\r\n2件"));
    EXPECT_EQ(label.GetPointX(0), 20.0f);
    EXPECT_EQ(label.GetPointY(0), -20.0f);
    // 90 degrees: the box's first edge runs straight up from the anchor.
    EXPECT_NEAR(label.GetPointX(1), 20.0f, 1e-3f);
    EXPECT_GT(label.GetPointY(1), -20.0f);
    EXPECT_EQ(UndoCount(), base + 1);
    EXPECT_EQ(View().CurrentCommand, kTextLabel);

    ASSERT_TRUE(Doc().Undo());
    ASSERT_NE(ThePiece(), nullptr);
    EXPECT_EQ(RecordBesideSlot(ThePiece()), before);
}

TEST_F(TextLabelToolsTest, TheRectangleClosesWhereTheMouseWasAndARightClickEndsTheTool)
{
    m_answer = Answer("A");
    Start(kTextLabel);
    Click(-150, 100);
    Move(-100, 50);
    // A typed point at the last step does not move the second corner.
    TypePoint(100, -100);
    const std::vector<CDrawText*> labels = FreeLabels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->GetPointX(0), -150.0f);
    EXPECT_EQ(labels[0]->GetPointY(0), 100.0f);

    // A right click in the middle of a label drops it.
    Click(-150, 100);
    Move(-50, 50);
    RightClick(-50, 50);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    EXPECT_EQ(FreeLabels().size(), 1u);
    EXPECT_EQ(UndoCount(), 1);
}

// ---- The text menu ----

class TextMenuTest : public TextLabelToolsTest {
protected:
    CDrawText* AddLabel(float x, float y, CDrawPiece* piece = nullptr)
    {
        auto* text = new CDrawText;
        text->SetBox(x, y, 40, 10, 0.0f, "AB");
        text->m_crTextColor = RGB(0, 255, 0);
        if (piece)
            piece->AddInnerEntity(text, 0);
        else
            Doc().AddObject(text);
        return text;
    }
    // A right click on (x, y) with the menu's item id chosen.
    void Choose(unsigned id, float x, float y)
    {
        CPopupMenuCapture capture(id);
        RightClick(x, y);
        CToolHarness::Flush();
        ASSERT_EQ(capture.m_shown.size(), 1u);
    }
};

TEST_F(TextMenuTest, PropertiesEditsALabelOfAPieceAtHalfZoomInOneUndoStep)
{
    CDrawPiece* piece = MakePiece(0, -100, 150, 100);
    AddLabel(40, -40, piece);
    Doc().AddObject(piece);
    const std::vector<uint8_t> before = RecordBesideSlot(piece);
    const int base = UndoCount();
    View().SetZoom(0.5f);
    View().TextColor = RGB(0, 0, 255);
    m_answer = Answer("袖片", 30);
    Choose(ID_TEXT_PROPERTIES, 50, -45);
    ASSERT_EQ(m_dialogs, 1);
    CDrawPiece* edited = ThePiece();
    ASSERT_NE(edited, nullptr);
    const std::vector<CDrawText*> labels = LabelsOf(*edited);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->m_strText, Utf8ToGb("袖片"));
    EXPECT_EQ(labels[0]->GetPointX(0), 40.0f);
    EXPECT_EQ(labels[0]->GetPointY(0), -40.0f);
    EXPECT_NEAR(labels[0]->m_fAngle, 30.0f * 3.1415927f / 180.0f, 1e-6f);
    // The dialog's colour, the view's when it opened.
    EXPECT_EQ(labels[0]->m_crTextColor, RGB(0, 0, 255));
    EXPECT_FALSE(labels[0]->m_dwState & DOS_SELECTED);
    EXPECT_EQ(UndoCount(), base + 1);
    ASSERT_TRUE(Doc().Undo());
    ASSERT_NE(ThePiece(), nullptr);
    EXPECT_EQ(RecordBesideSlot(ThePiece()), before);
}

TEST_F(TextMenuTest, PropertiesOnAFreeLabelAndCancelLeavingItAsItWas)
{
    CDrawText* label = AddLabel(-150, 60);
    const std::vector<uint8_t> before = RecordBesideSlot(label);
    // The dialog opens with the label's text and angle; Cancel after a font change keeps all.
    m_answer = [](CDialog& d) {
        auto& dlg = static_cast<CTextSettingDlg&>(d);
        EXPECT_EQ(dlg.m_pText->toPlainText(), U("AB"));
        EXPECT_EQ(dlg.m_pAngle->value(), 0);
        dlg.m_pLogFont->lfHeight = -40;
        return IDCANCEL;
    };
    Choose(ID_TEXT_PROPERTIES, -130, 55);
    ASSERT_EQ(m_dialogs, 1);
    ASSERT_EQ(FreeLabels().size(), 1u);
    EXPECT_EQ(RecordBesideSlot(FreeLabels()[0]), before);
    EXPECT_EQ(UndoCount(), 1);

    m_answer = Answer("C");
    Choose(ID_TEXT_PROPERTIES, -130, 55);
    ASSERT_EQ(FreeLabels().size(), 1u);
    EXPECT_EQ(FreeLabels()[0]->m_strText, "C");
    EXPECT_EQ(UndoCount(), 2);
    ASSERT_TRUE(Doc().Undo());
    ASSERT_EQ(FreeLabels().size(), 1u);
    EXPECT_EQ(RecordBesideSlot(FreeLabels()[0]), before);
}

// A double click on a label with no tool running opens the text dialog as 属性 does: a free
// label and a label of a piece are edited, each in an undo step of its own.
TEST_F(TextMenuTest, ADoubleClickOnALabelEditsItAsPropertiesDoes)
{
    CDrawText* label = AddLabel(-150, 60);
    const std::vector<uint8_t> before = RecordBesideSlot(label);
    m_answer = [](CDialog& d) {
        auto& dlg = static_cast<CTextSettingDlg&>(d);
        EXPECT_EQ(dlg.m_pText->toPlainText(), U("AB"));
        return Answer("前片")(d);
    };
    m_h->Play({{Do::Move, -130, 55}, {Do::DoubleClick, -130, 55}});
    ASSERT_EQ(m_dialogs, 1);
    ASSERT_EQ(FreeLabels().size(), 1u);
    EXPECT_EQ(FreeLabels()[0]->m_strText, Utf8ToGb("前片"));
    EXPECT_EQ(View().CurrentCommand, 0u);
    ASSERT_TRUE(Doc().Undo());
    ASSERT_EQ(FreeLabels().size(), 1u);
    EXPECT_EQ(RecordBesideSlot(FreeLabels()[0]), before);

    CDrawPiece* piece = MakePiece(0, -100, 150, 100);
    AddLabel(40, -40, piece);
    Doc().AddObject(piece);
    m_answer = Answer("袖片");
    m_h->Play({{Do::Move, 50, -45}, {Do::DoubleClick, 50, -45}});
    ASSERT_EQ(m_dialogs, 2);
    ASSERT_NE(ThePiece(), nullptr);
    std::vector<CDrawText*> labels = LabelsOf(*ThePiece());
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->m_strText, Utf8ToGb("袖片"));
    ASSERT_TRUE(Doc().Undo());
    labels = LabelsOf(*ThePiece());
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->m_strText, "AB");

    // Elsewhere a double click opens nothing.
    m_h->Play({{Do::Move, -60, -120}, {Do::DoubleClick, -60, -120}});
    EXPECT_EQ(m_dialogs, 2);
}

// A double click anywhere on a free label, its anchor point as well as inside its box, opens the
// text dialog on it; OK replaces it in one undo step.
TEST_F(TextMenuTest, ADoubleClickOnAFreeLabelsAnchorOrBoxEditsIt)
{
    const struct {
        const char* where;
        float x, y;
    } cases[] = {
        {"the anchor point", -100, -100},
        {"inside the box", -80, -105},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        TearDown();
        SetUp();
        CDrawText* label = AddLabel(-100, -100);
        const std::vector<uint8_t> before = RecordBesideSlot(label);
        const int base = UndoCount();
        m_answer = Answer("前片");
        m_h->Play({{Do::Move, c.x, c.y}, {Do::DoubleClick, c.x, c.y}});
        ASSERT_EQ(m_dialogs, 1);
        ASSERT_EQ(FreeLabels().size(), 1u);
        EXPECT_EQ(FreeLabels()[0]->m_strText, Utf8ToGb("前片"));
        EXPECT_EQ(FreeLabels()[0]->GetPointX(0), -100.0f);
        EXPECT_EQ(FreeLabels()[0]->GetPointY(0), -100.0f);
        EXPECT_EQ(UndoCount(), base + 1);
        ASSERT_TRUE(Doc().Undo());
        ASSERT_EQ(FreeLabels().size(), 1u);
        EXPECT_EQ(RecordBesideSlot(FreeLabels()[0]), before);
    }
}

TEST_F(TextMenuTest, MoveAndRotateStartAtTheTargetStepWithTheLabelAsBase)
{
    struct Case {
        unsigned item, command;
        const char* prompt;
    } cases[] = {
        {ID_TEXT_MOVE, 32820, "选择停靠点"},
        {ID_TEXT_ROTATE, 32821, "选择停靠点"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        TearDown();
        SetUp();
        CDrawText* label = AddLabel(-150, 60);
        Choose(c.item, -130, 55);
        EXPECT_EQ(View().CurrentCommand, c.command);
        EXPECT_EQ(Step(), 2);
        EXPECT_NE(m_h->PromptText().find(c.prompt), std::string::npos) << m_h->PromptText();
        ASSERT_EQ(Doc().GetSelectionCount(), 1);
        EXPECT_EQ(Doc().GetSelectedAt(0), label);
        EXPECT_EQ(View().LastPoint.x, -130.0f);
        EXPECT_EQ(View().LastPoint.y, 55.0f);
    }
}

// ---- From the menu and the annotation toolbar ----

TEST(TextLabelProgramTest, TheToolRunsFromTheAnnotationMenuAndToolbar)
{
    ExpectCommandsRunFromMenuAndToolbar(QString::fromUtf8("标注(&M)"), {kTextLabel}, ID_VIEW_ANNOTATION_TOOLBAR);
}

} // namespace textlabeltoolstest
