// The notch tools played through the pattern view. 刀口: notch points on a piece's outline
// element become its notch group (five taken, six refused, dart chains inside a spacing taken
// off), a new group measured from the end nearer the click (a click midway: from the end), an
// existing group re-measured from the other end after the question, the ratio mode, every edit
// one undo step giving the piece back byte for byte, both modes through a pattern file; a notch
// point on a free line turned by a click, by Ctrl or by a typed angle (absolute degrees); the
// element and the piece's reference point mark lit while the dialog is open.
// 修改刀口角度: a typed angle, directions along the element refused and the opposite taken,
// seam allowance refused, another command or a piece taken away while the tool runs (also with
// the slots closed up after it, another piece in its slot), a notch gone before the last click,
// the preview. All three commands from their menus and toolbars.
#include "Dialog.h"
#include "MessageBox.h"
#include "ProgramSession.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "VirtualKeys.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "bars/CommandBar.h"
#include "bars/PieceBar.h"
#include "base/BaseHelpers.h"
#include "chains/DrawPoly.h"
#include "dialogs/NotchAttrDlg.h"
#include "factory/EntityFactory.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawDart.h"
#include "pieces/DrawPiece.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace toolharness;

namespace notchtoolstest {

constexpr unsigned kNotch = CDesignView::kNotchCommand;
constexpr unsigned kAngle = CDesignView::kNotchAngleCommand;

// What the user types into dialog 237 (empty: leaves the field as shown).
struct DialogInput {
    std::vector<QString> positions;
    bool ratio = false;
};

class NotchToolsTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        m_h->Frame().m_wndPieceBar = new CPieceBar(&m_h->Frame());
        m_h->Frame().m_wndPieceBar->hide();
        m_previousObserver =
            CPieceBar::SetSyncCallObserver([this](const char* member, CDrawPiece*) { m_barCalls.push_back(member); });
        Doc().m_nUnit = 0;
        // The element 0 of the piece runs from (-100, -50) to (100, -50).
        m_piece = MakePiece(-100, -50, 200, 100);
        EXPECT_TRUE(Doc().AddObject(m_piece));
        m_slot = m_piece->m_nIndex;
    }
    void TearDown() override
    {
        CDialog::SetModalHandler({});
        CPieceBar::SetSyncCallObserver(std::move(m_previousObserver));
        CToolTest::TearDown();
    }

    CDrawPiece* Piece() { return dynamic_cast<CDrawPiece*>(Doc().GetObjectAt(m_slot)); }
    CDrawNotches* Group(int element = 0)
    {
        CDrawPiece* p = Piece();
        return p ? dynamic_cast<CDrawNotches*>(p->GetRelationPartner(p->GetOutlineElement(element), PRT_NOTCH))
                 : nullptr;
    }
    // A notch point of the piece's inner block at (x, y) with the direction.
    void AddNotchPoint(float x, float y, float direction)
    {
        auto* point = new CDrawPoint(x, y);
        point->m_nDotShape = 3;
        point->m_fAngle = direction;
        m_piece->AddInnerEntity(point, PER_PLAIN);
    }
    // Dialog 237 answered with input and OK (null: Cancel); what it showed first is kept.
    void AnswerDialog(const DialogInput* input)
    {
        m_dialogRuns = 0;
        CDialog::SetModalHandler([this, input](CDialog& d) {
            auto& dlg = dynamic_cast<CNotchAttrDlg&>(d);
            if (dlg.GetRefusedOkCount() > 0 || !input)
                return IDCANCEL;
            ++m_dialogRuns;
            m_shown.clear();
            for (QLineEdit* e : dlg.m_pPositionEdit)
                m_shown.push_back(e->text());
            m_shownRatio = dlg.m_pRatioMode->isChecked();
            for (size_t i = 0; i < input->positions.size(); ++i)
                dlg.m_pPositionEdit[i]->setText(input->positions[i]);
            (input->ratio ? dlg.m_pRatioMode : dlg.m_pFixedMode)->setChecked(true);
            return IDOK;
        });
    }
    // A group of notches at the spacings (mm) on element 0, measured from its start, made by the
    // notch tool.
    void MakeGroup(const std::vector<QString>& spacings, bool ratio = false, FloatPoint at = {-90, -50})
    {
        DialogInput input{spacings, ratio};
        AnswerDialog(&input);
        Start(kNotch);
        Click(at.x, at.y);
        CDialog::SetModalHandler({});
        ASSERT_NE(Group(at.y < 0 ? 0 : 2), nullptr);
    }
    static std::vector<float> Spacings(const CDrawNotches& g, int n)
    {
        return std::vector<float>(g.m_afSpacing.begin(), g.m_afSpacing.begin() + n);
    }

    CPieceBar::SyncCallObserver m_previousObserver;
    std::vector<std::string> m_barCalls;
    CDrawPiece* m_piece = nullptr;
    int m_slot = -1;
    int m_dialogRuns = 0;
    std::vector<QString> m_shown;
    bool m_shownRatio = false;
};

// ---- 刀口 on a piece ----

TEST_F(NotchToolsTest, FiveNotchPointsBecomeAGroupSixAreRefused)
{
    const float xs[] = {-60, -20, 20, 60, 80};
    for (int i = 0; i < 5; ++i)
        AddNotchPoint(xs[i], -50, 1.0f + 0.1f * static_cast<float>(i));
    // A sixth point outside the element does not count.
    AddNotchPoint(0, 0, 0.0f);
    const std::vector<uint8_t> before = CToolHarness::Bytes(m_piece);

    DialogInput asShown;
    AnswerDialog(&asShown);
    Start(kNotch);
    Click(-90, -50);
    EXPECT_EQ(m_dialogRuns, 1);
    EXPECT_EQ(m_shown, (std::vector<QString>{"40", "40", "40", "40", "20"}));
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(UndoCount(), 2); // the piece added, the notch edit
    CDrawNotches* g = Group();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(Spacings(*g, 6), (std::vector<float>{40, 40, 40, 40, 20, -1}));
    // Each notch brings its point's direction (the marks at the element all stand on one side of
    // it, so a direction may turn by a half turn).
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(std::remainder(g->m_afAngle[static_cast<size_t>(i)] - (1.0f + 0.1f * static_cast<float>(i)), kPi),
                    0.0f, 1e-5f)
            << i;
    EXPECT_EQ(g->m_bFromEnd, 0);
    EXPECT_EQ(g->m_nNotchType, NOTCH_T);
    EXPECT_FLOAT_EQ(g->m_fDepth, 3.0f);
    // The points on the element went; the one off it stays.
    EXPECT_EQ(Piece()->GetEntityCount(CDrawPiece::PART_INNER), 1);
    EXPECT_EQ(m_barCalls, std::vector<std::string>{"SyncNotch"});

    // Undo gives the piece back as it was, byte for byte; redo the edit.
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(CToolHarness::Bytes(Piece()), before);
    ASSERT_TRUE(Doc().Redo());
    ASSERT_NE(Group(), nullptr);

    // Six notch points on one element: the click is passed over.
    ASSERT_TRUE(Doc().Undo());
    m_piece = Piece();
    AddNotchPoint(-80, -50, 0.5f);
    const int steps = UndoCount();
    m_dialogRuns = 0;
    Start(kNotch);
    Click(-90, -50);
    EXPECT_EQ(m_dialogRuns, 0);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(View().CurrentCommand, kNotch);
    EXPECT_EQ(UndoCount(), steps);
}

// Element 0 a chain of 212 along its path: (-100,-50)-(-20,-50), dart legs (-20,-50)-(-11,-38)-
// (-2,-50) of 30 (lengths 80 to 110), then (-2,-50)-(100,-50); the rest a rectangle.
CDrawPiece* DartedPiece()
{
    auto* piece = new CDrawPiece;
    auto* edge = new CDrawPoly;
    auto* legs = new CDrawPoly;
    auto* dart = new CDrawDart;
    edge->CDrawComposite::AddChild(new CDrawLine(-100, -50, -20, -50));
    legs->CDrawComposite::AddChild(new CDrawLine(-20, -50, -11, -38));
    legs->CDrawComposite::AddChild(new CDrawLine(-11, -38, -2, -50));
    legs->m_dwType |= DOT_CHAINMEMBER;
    edge->CDrawComposite::AddChild(legs);
    edge->CDrawComposite::AddChild(new CDrawLine(-2, -50, 100, -50));
    piece->m_pOutline = new CDrawFill;
    piece->m_pOutline->CDrawComposite::AddChild(edge);
    piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(100, -50, 100, 50));
    piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(100, 50, -100, 50));
    piece->m_pOutline->CDrawComposite::AddChild(new CDrawLine(-100, 50, -100, -50));
    piece->m_pOutline->m_dwState |= DOS_VALID;
    piece->AddFeatureRecord(dart, 0);
    piece->AddEntityRelation(dart, legs, PRT_DART_SIDE);
    piece->MarkMembers();
    piece->NumberParts();
    return piece;
}

TEST_F(NotchToolsTest, ADartInsideASpacingIsTakenOffOneStraddlingANotchIsNot)
{
    struct Case {
        const char* what;
        FloatPoint second; // the second notch point
        std::vector<float> spacings;
    };
    const std::vector<Case> cases = {
        {"inside", {20, -50}, {40, 62}},      // 40 and 132 along: 92 less the dart's 30
        {"straddling", {-11, -38}, {40, 55}}, // the second notch at the dart's tip
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Doc().RemoveObject(Piece(), false);
        m_piece = DartedPiece();
        ASSERT_TRUE(Doc().AddObject(m_piece));
        m_slot = m_piece->m_nIndex;
        AddNotchPoint(-60, -50, 1.0f);
        AddNotchPoint(c.second.x, c.second.y, 1.0f);
        const std::vector<uint8_t> before = CToolHarness::Bytes(m_piece);
        const int steps = UndoCount();
        DialogInput asShown;
        AnswerDialog(&asShown);
        Start(kNotch);
        Click(-90, -50);
        ASSERT_EQ(m_dialogRuns, 1);
        ASSERT_NE(Group(), nullptr);
        EXPECT_EQ(Spacings(*Group(), 2), c.spacings);
        ASSERT_EQ(UndoCount(), steps + 1);
        ASSERT_TRUE(Doc().Undo());
        EXPECT_EQ(CToolHarness::Bytes(Piece()), before);
    }
}

TEST_F(NotchToolsTest, ANewGroupIsMeasuredFromTheEndNearerTheClickMidwayFromTheEnd)
{
    struct Case {
        float x;
        int fromEnd;
    };
    for (const Case& c : {Case{-1, 0}, Case{0, 1}, Case{1, 1}}) {
        SCOPED_TRACE(c.x);
        ASSERT_NE(Piece(), nullptr);
        const std::vector<uint8_t> before = CToolHarness::Bytes(Piece());
        DialogInput input{{"50", "30"}};
        AnswerDialog(&input);
        Start(kNotch);
        Click(c.x, -50);
        CDrawNotches* g = Group();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->m_bFromEnd, c.fromEnd);
        EXPECT_EQ(Spacings(*g, 2), (std::vector<float>{50, 30}));
        EXPECT_EQ(g->m_bRatio, 0);
        // The marks lie where the spacings say, from the chosen end.
        CFloatPointArray points;
        g->GetNotchPoints(points);
        ASSERT_EQ(points.GetSize(), 2);
        EXPECT_NEAR(points[0].x, c.fromEnd ? 50.0f : -50.0f, 1e-3f);
        EXPECT_NEAR(points[1].x, c.fromEnd ? 20.0f : -20.0f, 1e-3f);
        ASSERT_TRUE(Doc().Undo());
        EXPECT_EQ(CToolHarness::Bytes(Piece()), before);
    }
}

TEST_F(NotchToolsTest, CancelChangesNothingAndEndsTheTool)
{
    const std::vector<uint8_t> before = CToolHarness::Bytes(m_piece);
    AnswerDialog(nullptr);
    Start(kNotch);
    Click(-90, -50);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(UndoCount(), 1);
    EXPECT_EQ(CToolHarness::Bytes(Piece()), before);
}

TEST_F(NotchToolsTest, AnOppositeGroupIsReMeasuredAfterYes)
{
    MakeGroup({"50"});
    ASSERT_EQ(Group()->m_bFromEnd, 0);
    const int steps = UndoCount();
    const std::vector<uint8_t> before = CToolHarness::Bytes(Piece());
    {
        // No: nothing happens, the tool stays.
        CMessageBoxCapture no(IDNO);
        DialogInput input;
        AnswerDialog(&input);
        Start(kNotch);
        Click(90, -50);
        ASSERT_EQ(no.m_requests.size(), 1u);
        EXPECT_EQ(no.m_requests[0].text, "选择净边的方向和刀口的方向相反，是否继续？");
        EXPECT_EQ(m_dialogRuns, 0);
        EXPECT_EQ(UndoCount(), steps);
        EXPECT_EQ(View().CurrentCommand, kNotch);
        EXPECT_EQ(Step(), 0);
    }
    CMessageBoxCapture yes(IDYES);
    DialogInput input;
    AnswerDialog(&input);
    Click(90, -50);
    EXPECT_EQ(m_dialogRuns, 1);
    EXPECT_EQ(m_shown[0], "50");
    ASSERT_NE(Group(), nullptr);
    EXPECT_EQ(Group()->m_bFromEnd, 1);
    EXPECT_EQ(Spacings(*Group(), 1), std::vector<float>{50});
    EXPECT_EQ(UndoCount(), steps + 1);
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(CToolHarness::Bytes(Piece()), before);
}

TEST_F(NotchToolsTest, ARatioGroupKeepsItsModeAndBothModesRoundTripThroughAPatternFile)
{
    MakeGroup({"0.25", "0.5", "1.0"}, true);
    EXPECT_EQ(Group()->m_bRatio, 1);
    EXPECT_EQ(Spacings(*Group(), 3), (std::vector<float>{0.25f, 0.25f, 0.5f}));
    // Opened again: the ratio mode with the fractions as typed; OK keeps them.
    DialogInput asShown{{}, true};
    AnswerDialog(&asShown);
    Start(kNotch);
    Click(-90, -50);
    EXPECT_TRUE(m_shownRatio);
    EXPECT_EQ(m_shown, (std::vector<QString>{"0.25", "0.5", "1", "0", "0"}));
    EXPECT_EQ(Group()->m_bRatio, 1);
    EXPECT_EQ(Spacings(*Group(), 3), (std::vector<float>{0.25f, 0.25f, 0.5f}));

    // A fixed group on element 2 beside the ratio group on element 0.
    DialogInput fixed{{"30", "40"}};
    AnswerDialog(&fixed);
    Start(kNotch);
    Click(-90, 50);
    ASSERT_NE(Group(2), nullptr);

    std::filesystem::create_directories(SUITE_TEST_OUTPUT_DIR);
    const std::string path = std::string(SUITE_TEST_OUTPUT_DIR) + "/notchgroups.bpd";
    CMessageBoxCapture messages;
    ASSERT_TRUE(Doc().OnSaveDocument(path));
    CDesignDoc loaded;
    ASSERT_TRUE(loaded.OnOpenDocument(path));
    CDrawPiece* piece = nullptr;
    for (int i = 0; i < loaded.GetObjectCount() && !piece; ++i)
        piece = dynamic_cast<CDrawPiece*>(loaded.GetObjectAt(i));
    ASSERT_NE(piece, nullptr);
    for (int element : {0, 2}) {
        SCOPED_TRACE(element);
        auto* g = dynamic_cast<CDrawNotches*>(piece->GetRelationPartner(piece->GetOutlineElement(element), PRT_NOTCH));
        ASSERT_NE(g, nullptr);
        const CDrawNotches* saved = Group(element);
        EXPECT_EQ(g->m_bRatio, saved->m_bRatio);
        EXPECT_EQ(g->m_bFromEnd, saved->m_bFromEnd);
        EXPECT_EQ(g->m_afSpacing, saved->m_afSpacing);
        EXPECT_EQ(g->m_nNotchType, saved->m_nNotchType);
        EXPECT_EQ(CToolHarness::Bytes(g), CToolHarness::Bytes(const_cast<CDrawNotches*>(saved)));
    }
    EXPECT_EQ(Group(0)->m_bRatio, 1);
    EXPECT_EQ(Group(2)->m_bRatio, 0);
    EXPECT_TRUE(messages.m_requests.empty());
}

// The dialog over the edge it edits: an existing group opens with its values (the picture of
// this moment is written when NOTCH_DIALOG_PICTURE names a file).
TEST_F(NotchToolsTest, TheDialogOverANotchedEdgeShowsTheGroup)
{
    CDialog::SetModalHandler([](CDialog& d) {
        auto& dlg = dynamic_cast<CNotchAttrDlg&>(d);
        if (dlg.GetRefusedOkCount() > 0)
            return IDCANCEL;
        const char* positions[] = {"40", "60", "50", "0", "0"};
        for (int i = 0; i < 5; ++i)
            dlg.m_pPositionEdit[i]->setText(positions[i]);
        dlg.m_pDepthEdit->setText("12");
        dlg.m_pWidthEdit->setText("10");
        dlg.m_pStyleBox->setEditText(QStringLiteral("V型刀口"));
        return IDOK;
    });
    Start(kNotch);
    Click(-90, -50);
    ASSERT_NE(Group(), nullptr);
    EXPECT_EQ(Group()->m_nNotchType, NOTCH_V);
    EXPECT_EQ(Group()->GetChildCount(), 3);

    bool shown = false;
    CDialog::SetModalHandler([&](CDialog& d) {
        auto& dlg = dynamic_cast<CNotchAttrDlg&>(d);
        shown = true;
        EXPECT_EQ(dlg.m_pPositionEdit[0]->text(), "40");
        EXPECT_EQ(dlg.m_pPositionEdit[2]->text(), "50");
        EXPECT_EQ(dlg.m_pDepthEdit->text(), "12");
        EXPECT_EQ(dlg.m_pStyleBox->currentText(), QStringLiteral("V型刀口"));
        EXPECT_EQ(dlg.m_pTotalLengthText->text(), QStringLiteral("线条总长度:200.000"));
        EXPECT_EQ(dlg.m_pRemainingText->text(), QStringLiteral("距终点长度:50.000"));
        const QImage view = Grab();
        const QImage box = dlg.grab().toImage();
        QImage picture(view.width() + box.width() / 2, std::max(view.height(), box.height() + 20),
                       QImage::Format_RGB32);
        picture.fill(Qt::lightGray);
        QPainter p(&picture);
        p.drawImage(0, 0, view);
        p.drawImage(picture.width() - box.width() - 4, 4, box);
        p.end();
        EXPECT_TRUE(m_h->WritePictureIfAsked("NOTCH_DIALOG_PICTURE", picture));
        return IDCANCEL;
    });
    Start(kNotch);
    Click(-90, -50);
    EXPECT_TRUE(shown);
}

// While the dialog is open the element is lit in the highlight style and so is the piece's
// reference point mark.
TEST_F(NotchToolsTest, TheElementAndTheReferencePointMarkLightUpWhileTheDialogIsOpen)
{
    const CDrawPoint reference = m_piece->GetReferencePoint();
    const CPoint mark = m_h->Client(reference.GetPointX(0), reference.GetPointY(0));
    const CPoint onElement = m_h->Client(50, -50);
    const QImage before = Grab();
    QImage during;
    CDialog::SetModalHandler([&](CDialog&) {
        during = Grab();
        return IDCANCEL;
    });
    Start(kNotch);
    Click(-90, -50);
    ASSERT_FALSE(during.isNull());
    ASSERT_EQ(during.size(), before.size());
    auto changedAround = [&](CPoint c, int r) {
        int changed = 0;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const int x = c.x + dx, y = c.y + dy;
                if (x >= 0 && y >= 0 && x < before.width() && y < before.height() &&
                    before.pixel(x, y) != during.pixel(x, y))
                    ++changed;
            }
        return changed;
    };
    EXPECT_GT(changedAround(mark, 10), 0);
    EXPECT_GT(changedAround(onElement, 1), 0);
}

// ---- 刀口 on a free line ----

TEST_F(NotchToolsTest, AFreeLineNotchByClickCtrlOrTypedDegrees)
{
    struct Case {
        const char* what;
        float angle; // the line's direction, degrees
        int unit;
        std::function<void(NotchToolsTest&)> finish;
        float expected;
    };
    const std::vector<Case> cases = {
        {"click", 0, 0, [](NotchToolsTest& t) { t.Click(10, 300 + 40); }, kPi / 2},
        {"click back", 0, 0, [](NotchToolsTest& t) { t.Click(-30, 300); }, kPi},
        {"ctrl", 0, 0,
         [](NotchToolsTest& t) {
             CKeyStateOverride ctrl(Qt::ControlModifier);
             t.Click(50, 320);
         },
         kPi / 2},
        {"ctrl on a slanted line", 30, 0,
         [](NotchToolsTest& t) {
             CKeyStateOverride ctrl(Qt::ControlModifier);
             t.Click(50, 320);
         },
         kPi / 6 + kPi / 2},
        {"typed 90", 0, 0, [](NotchToolsTest& t) { t.TypeValue(90); }, kPi / 2},
        {"typed 90 in cm", 0, 1, [](NotchToolsTest& t) { t.TypeValue(90); }, kPi / 2},
        // Absolute degrees whatever the line's direction.
        {"typed 90 on a slanted line", 30, 0, [](NotchToolsTest& t) { t.TypeValue(90); }, kPi / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Doc().m_nUnit = c.unit;
        const float a = c.angle * kPi / 180.0f;
        CDrawLine* line =
            AddLine(10 - 100 * std::cos(a), 300 - 100 * std::sin(a), 10 + 100 * std::cos(a), 300 + 100 * std::sin(a));
        const int steps = UndoCount();
        std::vector<std::vector<uint8_t>> before;
        for (CDrawObj* e : Entities())
            before.push_back(CToolHarness::Bytes(e));
        Start(kNotch);
        Click(10, 300);
        EXPECT_EQ(Step(), 2);
        EXPECT_EQ(Doc().GetPickedCount(), 3);
        c.finish(*this);
        EXPECT_EQ(View().CurrentCommand, 0u);
        ASSERT_EQ(UndoCount(), steps + 1);
        const std::vector<CDrawObj*> all = Entities();
        auto* point = dynamic_cast<CDrawPoint*>(all.back());
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->m_nDotShape, 3);
        EXPECT_NEAR(point->GetPointX(0), 10.0f, 1e-3f);
        EXPECT_NEAR(point->GetPointY(0), 300.0f, 1e-3f);
        EXPECT_NEAR(std::remainder(point->m_fAngle - c.expected, 2 * kPi), 0.0f, 1e-4f);
        // Undo takes the point away and leaves every other record as it was.
        ASSERT_TRUE(Doc().Undo());
        std::vector<std::vector<uint8_t>> after;
        for (CDrawObj* e : Entities())
            after.push_back(CToolHarness::Bytes(e));
        EXPECT_EQ(after, before);
        ASSERT_TRUE(Doc().RemoveObject(line, false));
    }
}

TEST_F(NotchToolsTest, AFreeNotchPreviewsItsDirectionAndARightClickAddsNothing)
{
    AddLine(-100, 300, 100, 300);
    const int steps = UndoCount();
    Start(kNotch);
    Click(0, 300);
    ASSERT_EQ(Step(), 2);
    ShownValues();
    Move(0, 350);
    EXPECT_EQ(ShownValues(), std::vector<float>{90.0f});
    // A typed value that is no number is refused: the tool stays.
    TypeValue(std::nanf(""));
    EXPECT_EQ(Step(), 2);
    MoveAndRightClick(0, 350);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
}

// ---- 修改刀口角度 ----

class NotchAngleToolTest : public NotchToolsTest {
protected:
    void SetUp() override
    {
        NotchToolsTest::SetUp();
        // Element 2 runs from (100, 50) to (-100, 50) (direction pi): notches at x = 50 and 0.
        MakeGroup({"50", "50"}, false, {90, 50});
        m_steps = UndoCount();
        m_before = CToolHarness::Bytes(Piece());
        m_firstAngle = Group(2)->m_afAngle[0];
    }
    // Element 2, then notch 1.
    void PickSecondNotch()
    {
        Start(kAngle);
        Click(80, 50);
        ASSERT_EQ(Step(), 1);
        Click(0, 50);
        ASSERT_EQ(Step(), 2);
    }
    void ExpectUnchanged()
    {
        EXPECT_EQ(UndoCount(), m_steps);
        ASSERT_NE(Piece(), nullptr);
        EXPECT_EQ(CToolHarness::Bytes(Piece()), m_before);
    }
    void ExpectASecondPieceInTheSlotLeftAlone(int step);
    int m_steps = 0;
    std::vector<uint8_t> m_before;
    float m_firstAngle = 0.0f;
};

TEST_F(NotchAngleToolTest, TypedNinetyIsAnAbsoluteDirection)
{
    for (int unit : {0, 1}) {
        SCOPED_TRACE(unit);
        Doc().m_nUnit = unit;
        PickSecondNotch();
        TypeValue(90);
        EXPECT_EQ(View().CurrentCommand, 0u);
        ASSERT_EQ(UndoCount(), m_steps + 1);
        EXPECT_FLOAT_EQ(Group(2)->m_afAngle[1], kPi / 2);
        EXPECT_EQ(Group(2)->m_afAngle[0], m_firstAngle);
        ASSERT_TRUE(Doc().Undo());
        ExpectUnchanged();
    }
}

TEST_F(NotchAngleToolTest, ADirectionAlongTheElementIsRefusedTheOppositeTaken)
{
    PickSecondNotch();
    Click(-50, 50); // along the element (direction pi)
    EXPECT_EQ(Step(), 2);
    Click(-50, 48); // within 0.1 rad of it, on the other side of the half turn
    EXPECT_EQ(Step(), 2);
    TypeValue(183); // within 0.1 rad, typed
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(UndoCount(), m_steps);
    Click(50, 45); // nearly the opposite way
    EXPECT_EQ(View().CurrentCommand, 0u);
    ASSERT_EQ(UndoCount(), m_steps + 1);
    // Taken; the marks at the element stand on one side of it, so it may be kept a half turn
    // round.
    EXPECT_NEAR(std::remainder(Group(2)->m_afAngle[1] - std::atan2(-5.0f, 50.0f), kPi), 0.0f, 1e-5f);
    EXPECT_EQ(Group(2)->m_afAngle[0], m_firstAngle);
}

TEST_F(NotchAngleToolTest, CtrlFollowsThePerpendicularAndThePreviewShowsTheDirection)
{
    PickSecondNotch();
    ShownValues();
    Move(0, 100);
    std::vector<float> shown = ShownValues();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NEAR(shown[0], 90.0f, 1e-3f);
    Move(50, 50);
    shown = ShownValues();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NEAR(shown[0], 0.0f, 1e-3f);
    Move(-50, 50); // along: nothing shown
    EXPECT_TRUE(ShownValues().empty());
    CKeyStateOverride ctrl(Qt::ControlModifier);
    Click(-70, -90);
    ASSERT_EQ(UndoCount(), m_steps + 1);
    EXPECT_NEAR(std::remainder(Group(2)->m_afAngle[1] - kPi / 2, 2 * kPi), 0.0f, 1e-5f);
}

TEST_F(NotchAngleToolTest, AnElementWithSeamAllowanceIsRefused)
{
    ASSERT_TRUE(Doc().Undo());
    m_piece = Piece();
    CDrawObj* elements[4];
    int ends[4] = {0, 0, 0, 0};
    float widths[4] = {10, 10, 10, 10};
    for (int i = 0; i < 4; ++i)
        elements[i] = m_piece->GetOutlineElement(i);
    m_piece->SetSeamAllowance(elements, ends, widths, 4);
    ASSERT_NE(m_piece->GetSeamLine(elements[0]), nullptr);
    MakeGroup({"50"}, false, {90, 50});
    CMessageBoxCapture messages;
    Start(kAngle);
    Click(80, 50);
    ASSERT_EQ(messages.m_requests.size(), 1u);
    EXPECT_EQ(messages.m_requests[0].text, "缝边上的刀口不允许修改!");
    EXPECT_EQ(View().CurrentCommand, 0u);
}

TEST_F(NotchAngleToolTest, AnotherCommandOrAPieceTakenAwayLeavesThePieceIntact)
{
    // Another command at step 2: the copy goes with the pick stack; the piece is untouched.
    PickSecondNotch();
    Start(32776);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    ExpectUnchanged();
    View().EndTool();

    // A notch whose mark is gone by the last click: nothing is recorded.
    PickSecondNotch();
    auto* copy = dynamic_cast<CDrawPiece*>(Doc().TopPicked(kAngle));
    ASSERT_NE(copy, nullptr);
    auto* group = dynamic_cast<CDrawNotches*>(copy->GetRelationPartner(copy->GetOutlineElement(2), PRT_NOTCH));
    ASSERT_NE(group, nullptr);
    group->m_afSpacing[1] = -1.0f;
    group->BuildMarks(nullptr, nullptr);
    ASSERT_EQ(group->GetChildCount(), 1);
    Click(0, 0);
    EXPECT_EQ(View().CurrentCommand, 0u);
    ExpectUnchanged();

    // The piece taken out of the document at step 1 or 2: the next click ends the tool.
    for (int step : {1, 2}) {
        SCOPED_TRACE(step);
        Start(kAngle);
        Click(80, 50);
        if (step == 2)
            Click(0, 50);
        ASSERT_EQ(Step(), step);
        ASSERT_TRUE(Doc().RemoveObject(Piece(), false));
        Click(0, 0);
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(UndoCount(), m_steps + 1);
        ASSERT_TRUE(Doc().Undo());
        ExpectUnchanged();
    }
}

// The piece taken out at step 1 or 2 and the slots closed up after it, as writing the pattern
// data does: a second piece, added after it elsewhere on the drawing, now holds its slot. The
// tool finds its own piece gone and ends; the second piece is left alone and nothing is recorded.
void NotchAngleToolTest::ExpectASecondPieceInTheSlotLeftAlone(int step)
{
    CDrawPiece* second = MakePiece(-100, 250, 200, 100);
    ASSERT_TRUE(Doc().AddObject(second));
    const std::vector<uint8_t> secondBefore = RecordBesideSlot(second);
    Start(kAngle);
    Click(80, 50);
    if (step == 2)
        Click(0, 50);
    ASSERT_EQ(Step(), step);
    ASSERT_TRUE(Doc().RemoveObject(Piece(), false));
    const int steps = UndoCount();
    Doc().CompactObjects();
    ASSERT_EQ(Doc().GetObjectAt(m_slot), second);
    if (step == 1)
        Click(0, 50);
    if (View().CurrentCommand == kAngle)
        Click(0, 0);
    EXPECT_EQ(View().CurrentCommand, 0u);
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_EQ(Doc().GetObjectAt(m_slot), second);
    EXPECT_EQ(RecordBesideSlot(second), secondBefore);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
}

TEST_F(NotchAngleToolTest, APieceGoneWhenTheSlotsCloseUpAtStepOneLeavesTheNextPieceAlone)
{
    ExpectASecondPieceInTheSlotLeftAlone(1);
}

TEST_F(NotchAngleToolTest, APieceGoneWhenTheSlotsCloseUpAtStepTwoLeavesTheNextPieceAlone)
{
    ExpectASecondPieceInTheSlotLeftAlone(2);
}

TEST_F(NotchAngleToolTest, AClickBesideEveryNotchKeepsStepOneAndAnElementWithoutGroupStepZero)
{
    Start(kAngle);
    Click(100, 0); // element 1 has no group
    EXPECT_EQ(Step(), 0);
    Click(80, 50);
    ASSERT_EQ(Step(), 1);
    Click(25, 50); // between the notches
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Doc().GetPickedCount(), 0);
    MoveAndRightClick(0, 0);
    EXPECT_EQ(View().CurrentCommand, 0u);
    ExpectUnchanged();
}

// ---- The commands in the program ----

TEST(NotchToolsProgramTest, EachCommandRunsFromItsMenuAndToolbarButton)
{
    struct Expected {
        unsigned id;
        CDesignView::ToolHandler step;
        CDesignView::ToolHandler preview;
    };
    const Expected expected[] = {
        {CDesignView::kMakeCutPieceCommand, &CDesignView::ToolMakeCutPiece, nullptr},
        {kNotch, &CDesignView::ToolNotch, &CDesignView::PreviewNotch},
        {kAngle, &CDesignView::ToolNotchAngle, &CDesignView::PreviewNotchAngle},
    };
    const StartedCheck handlers = [&](CDesignView& view, const CDesignView::ToolRow& row) {
        for (const Expected& e : expected)
            if (e.id == view.CurrentCommand) {
                EXPECT_EQ(row.step, e.step);
                EXPECT_EQ(view.ToolMoveHandler, e.preview);
            }
    };
    ExpectCommandsRunFromMenuAndToolbar(QStringLiteral("裁片管理(&G)"), {CDesignView::kMakeCutPieceCommand},
                                        ID_STANDARD_TOOLBAR, handlers);
    ExpectCommandsRunFromMenuAndToolbar(QStringLiteral("标注(&M)"), {kNotch, kAngle}, ID_VIEW_ANNOTATION_TOOLBAR,
                                        handlers);
}

} // namespace notchtoolstest
