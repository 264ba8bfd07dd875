// The pleat tools played through the pattern view: 褶生成 with knife and box pleats (the fall-side
// click, exchanged amounts, display units, refused values, free lines taken into the piece, lines
// crossing inside, many free lines, a crossed dart), 褶闭合, 褶展开 and 褶删除 (wrong states, the
// mirror twin), 褶修改 with dialog 341, a pleated piece through a pattern file, the commands from
// 样片处理 > 褶 and the 褶 toolbar, and a picture of an open knife pleat and a closed box pleat.
#include "Dialog.h"
#include "File.h"
#include "MessageBox.h"
#include "PieceTestSupport.h"
#include "ProgramSession.h"
#include "ShellTestSupport.h"
#include "ToolHarness.h"
#include "app/CommandTable.h"
#include "app/MainFrame.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/PleatDlg.h"
#include "dialogs/PleatModifyDlg.h"
#include "pieces/DrawDart.h"
#include "pieces/DrawPleat.h"
#include "process/Profile.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace toolharness;

namespace pleattoolstest {

constexpr unsigned kCreate = 32841;
constexpr unsigned kOpen = 32842;
constexpr unsigned kClose = 32843;
constexpr unsigned kDelete = 32878;
constexpr unsigned kModify = 32879;

// The answer of dialog 301: the amounts as typed, the kind (0 倒褶, 1 对褶) and the count index.
std::function<int(CDialog&)> PleatValues(const char* upper, const char* lower, int kindIndex = 0, int countIndex = 0)
{
    return [=](CDialog& d) {
        auto* dlg = dynamic_cast<CPleatDlg*>(&d);
        if (!dlg)
            return IDCANCEL;
        dlg->m_pUpper->setText(QString::fromLatin1(upper));
        dlg->m_pLower->setText(QString::fromLatin1(lower));
        dlg->m_pKind->setCurrentIndex(kindIndex);
        dlg->m_pCount->setCurrentIndex(countIndex);
        return IDOK;
    };
}

std::vector<CDrawPleat*> Pleats(const CDrawPiece& piece)
{
    std::vector<CDrawPleat*> out;
    for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_FEATURES); ++i)
        if (auto* p = dynamic_cast<CDrawPleat*>(piece.GetFeatureRecord(i)))
            out.push_back(p);
    return out;
}

// The middle of a pleat's mark line, where a click finds the pleat.
FloatPoint MarkMiddle(const CDrawPiece& piece, CDrawPleat* pleat)
{
    const CDrawObj* mark = piece.GetPleatPartner13(pleat);
    if (!mark)
        return {1e6f, 1e6f};
    const FloatPoint a = piece_test::First(mark), b = piece_test::Last(mark);
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

class PleatToolsTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        WriteProfileInt(kSettings, "Scale Int Item", 0);
        Doc().m_nUnit = 0;
    }
    void TearDown() override
    {
        CDialog::SetModalHandler({});
        CToolTest::TearDown();
    }
    // A rectangle piece from (x, 0) to (x + w, 80) with vertical inner lines at the given x
    // (from above the top to below the bottom edge); the undo steps so far are the base.
    CDrawPiece* AddPiece(std::vector<float> inner = {}, float x = 0.0f, float w = 100.0f)
    {
        CDrawPiece* piece = MakePiece(x, 0, w, 80);
        for (float ix : inner)
            piece->AddInnerEntity(new CDrawLine(ix, 90, ix, -10), PER_INNER);
        piece->m_strName = "F";
        piece->MarkMembers();
        EXPECT_TRUE(Doc().AddObject(piece));
        m_base = UndoCount();
        return piece;
    }
    void Based() { m_base = UndoCount(); }
    CDrawPiece* ThePiece()
    {
        for (CDrawObj* e : Entities())
            if (auto* p = dynamic_cast<CDrawPiece*>(e); p && p->m_dwType == DOT_PIECE)
                return p;
        return nullptr;
    }
    int Recorded() { return UndoCount() - m_base; }
    // A piece with a pleat made on its inner line at x = 50 by the piece operation.
    CDrawPiece* AddPleatedPiece(int flags, bool closed)
    {
        CDrawPiece* piece = MakePiece(0, 0, 100, 80);
        auto* line = new CDrawLine(50, 90, 50, -10);
        piece->AddInnerEntity(line, PER_INNER);
        piece->MarkMembers();
        CDrawPleat* pleat = piece->MakePleats(line, 20.0f, 20.0f, flags, nullptr, false);
        EXPECT_NE(pleat, nullptr);
        if (closed) {
            EXPECT_TRUE(piece->ClosePleat(pleat));
        }
        piece->NumberParts();
        EXPECT_TRUE(Doc().AddObject(piece));
        m_base = UndoCount();
        return piece;
    }
    int m_base = 0;
};

// A knife pleat waits for the click on its fall side (bit 0x1 for side -1 of the line); a box
// pleat is made as soon as the dialog closes. One undo step gives the piece back byte for byte.
TEST_F(PleatToolsTest, KnifeWaitsForTheFallSideBoxIsBuiltAtOnce)
{
    struct Case {
        const char* name;
        int kindIndex;
        float sideX; // NAN: no side click
        int kind;
    } cases[] = {
        {"knife, fall to the right", 0, 80.0f, 2 + 8 + 1},
        {"knife, fall to the left", 0, 20.0f, 2 + 8},
        {"box", 1, NAN, 4 + 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CDrawPiece* piece = AddPiece({50});
        const std::vector<uint8_t> before = RecordBesideSlot(piece);
        CDialog::SetModalHandler(PleatValues("20", "20", c.kindIndex));
        Start(kCreate);
        Click(10, 0); // the piece
        EXPECT_EQ(Step(), 1);
        EXPECT_NE(m_h->PromptText().find("选择褶中心线，按右键结束"), std::string::npos) << m_h->PromptText();
        Click(50, 60); // its inner line
        EXPECT_EQ(Step(), 2);
        MoveAndRightClick(50, 60);
        if (!std::isnan(c.sideX)) {
            EXPECT_EQ(View().CurrentCommand, kCreate);
            EXPECT_EQ(Step(), 4);
            EXPECT_EQ(Recorded(), 0);
            Click(c.sideX, 40);
        }
        EXPECT_EQ(View().CurrentCommand, 0u);
        CDrawPiece* made = ThePiece();
        ASSERT_NE(made, nullptr);
        ASSERT_NE(made, piece);
        const auto pleats = Pleats(*made);
        ASSERT_EQ(pleats.size(), 1u);
        EXPECT_EQ(pleats[0]->m_nKind, c.kind);
        EXPECT_EQ(pleats[0]->m_bClosed, 0);
        EXPECT_FLOAT_EQ(pleats[0]->m_fUpperAmount, 20.0f);
        EXPECT_EQ(piece_test::CheckPieceInvariants(*made), "");
        EXPECT_EQ(Recorded(), 1);
        ASSERT_TRUE(Doc().Undo());
        EXPECT_EQ(RecordBesideSlot(ThePiece()), before);
    }
}

// A line picked strictly nearer its last point has its amounts exchanged; amounts typed in
// centimetres are millimetres ten times as large, for both kinds.
TEST_F(PleatToolsTest, AmountsFollowThePickEndAndTheDisplayUnit)
{
    struct Case {
        const char* name;
        int unit;
        int kindIndex;
        float pickY; // the line runs from y 90 (first) to -10 (last)
        float upper, lower;
    } cases[] = {
        {"near the first point", 0, 0, 70, 6, 10},
        {"near the last point", 0, 0, 10, 10, 6},
        {"knife in cm", 1, 0, 70, 15, 20},
        {"box in cm", 1, 1, 70, 15, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Doc().m_nUnit = c.unit;
        AddPiece({50});
        CDialog::SetModalHandler(c.unit == 1 ? PleatValues("1.5", "2", c.kindIndex) : PleatValues("6", "10", c.kindIndex));
        Start(kCreate);
        Click(10, 0);
        Click(50, c.pickY);
        MoveAndRightClick(50, 40);
        if (c.kindIndex == 0)
            Click(80, 40);
        const auto pleats = Pleats(*ThePiece());
        ASSERT_EQ(pleats.size(), 1u);
        EXPECT_FLOAT_EQ(pleats[0]->m_fUpperAmount, c.upper);
        EXPECT_FLOAT_EQ(pleats[0]->m_fLowerAmount, c.lower);
    }
}

// Both amounts 0, or one negative: a message, back to step 2 with nothing recorded; a right click
// opens the dialog again. Cancel ends the tool.
TEST_F(PleatToolsTest, RefusedAmountsReturnToStepTwoCancelEnds)
{
    CDrawPiece* piece = AddPiece({50});
    const std::vector<uint8_t> before = RecordBesideSlot(piece);
    for (auto [upper, lower, text] : {std::tuple{"0", "0", "褶参数没有输入完全，请确定后按右键继续"},
                                       std::tuple{"-5", "10", "褶量应为不小于0的数，请重新输入..."}}) {
        SCOPED_TRACE(upper);
        CMessageBoxCapture boxes;
        CDialog::SetModalHandler(PleatValues(upper, lower));
        Start(kCreate);
        Click(10, 0);
        Click(50, 40);
        MoveAndRightClick(50, 40);
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        EXPECT_EQ(boxes.m_requests[0].text, text);
        EXPECT_EQ(View().CurrentCommand, kCreate);
        EXPECT_EQ(Step(), 2);
        EXPECT_EQ(Recorded(), 0);
        int asked = 0;
        CDialog::SetModalHandler([&](CDialog&) {
            ++asked;
            return IDCANCEL;
        });
        MoveAndRightClick(50, 40);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(Recorded(), 0);
        EXPECT_EQ(RecordBesideSlot(piece), before);
    }
}

// A free line of the drawing picked as a centre line becomes the piece's and leaves the drawing;
// one undo step brings back both the piece and the line.
TEST_F(PleatToolsTest, AFreeLineBecomesAnInnerLineInOneUndoStep)
{
    CDrawPiece* piece = AddPiece();
    CDrawLine* free = AddLine(30, 90, 30, -10);
    Based();
    const std::vector<uint8_t> pieceBefore = RecordBesideSlot(piece), lineBefore = RecordBesideSlot(free);
    CDialog::SetModalHandler(PleatValues("10", "10", 1));
    Start(kCreate);
    Click(10, 0);
    Click(30, 40);
    EXPECT_EQ(Step(), 2);
    MoveAndRightClick(30, 40);
    ASSERT_EQ(Entities().size(), 1u);
    CDrawPiece* made = ThePiece();
    ASSERT_EQ(Pleats(*made).size(), 1u);
    EXPECT_EQ(Recorded(), 1);
    ASSERT_TRUE(Doc().Undo());
    ASSERT_EQ(Entities().size(), 2u);
    for (CDrawObj* e : Entities())
        EXPECT_EQ(RecordBesideSlot(e), e->m_dwType == DOT_PIECE ? pieceBefore : lineBefore);
}

// The piece's own centre lines are picked on the document's piece: in the new piece no member is
// left selected or picked, whether its line was pleated or not.
TEST_F(PleatToolsTest, NoMemberOfThePleatedPieceStaysPicked)
{
    CDrawPiece* piece = MakePiece(0, 0, 100, 80);
    piece->AddInnerEntity(new CDrawLine(50, 90, 50, -10), PER_INNER);
    piece->AddInnerEntity(new CDrawLine(20, 30, 20, 50), PER_INNER); // meets no edge: no pleat
    piece->MarkMembers();
    ASSERT_TRUE(Doc().AddObject(piece));
    Based();
    CDialog::SetModalHandler(PleatValues("10", "10", 1));
    CMessageBoxCapture boxes;
    Start(kCreate);
    Click(10, 0);
    Click(50, 40);
    Click(20, 40);
    EXPECT_EQ(Doc().GetSelectionCount(), 3);
    MoveAndRightClick(50, 40);
    EXPECT_EQ(Recorded(), 1);
    CDrawPiece* made = ThePiece();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(Pleats(*made).size(), 1u) << "the short line takes no pleat";
    made->NumberParts();
    const int n = made->GetEntityCount(CDrawPiece::PART_OUTLINE) + made->GetEntityCount(CDrawPiece::PART_SEAM) +
                  made->GetEntityCount(CDrawPiece::PART_INNER) + made->GetEntityCount(CDrawPiece::PART_FEATURES) +
                  made->GetEntityCount(CDrawPiece::PART_MARKS);
    for (int i = 0; i < n; ++i) {
        if (const CDrawObj* e = made->GetEntity(i)) {
            EXPECT_EQ(e->m_dwState & (DOS_SELECTED | DOS_PICKED), 0u) << i;
        }
    }
}

// A line crossing a picked one inside the piece is refused; lines that meet on the outline are
// taken. Twenty-five free lines are all taken and pleated.
TEST_F(PleatToolsTest, CrossingLinesAndManyFreeLines)
{
    {
        AddPiece();
        AddLine(50, 0, 20, 90);  // meets the next one on the bottom edge
        AddLine(50, 0, 80, 90);
        AddLine(10, 20, 90, 20); // crosses both inside
        Start(kCreate);
        Click(10, 0);
        Click(35, 45);
        Click(65, 45);
        EXPECT_EQ(Doc().GetSelectionCount(), 3);
        Click(45, 20);
        EXPECT_EQ(Doc().GetSelectionCount(), 3);
        EXPECT_EQ(Step(), 2);
        View().EndTool();
    }
    TearDown();
    SetUp();
    AddPiece({}, -190.0f, 380.0f);
    for (int i = 0; i < 25; ++i)
        AddLine(-180.0f + 14.0f * static_cast<float>(i), 90, -180.0f + 14.0f * static_cast<float>(i), -10);
    Based();
    CMessageBoxCapture boxes;
    CDialog::SetModalHandler(PleatValues("6", "6", 1));
    Start(kCreate);
    Click(-185, 0);
    for (int i = 0; i < 25; ++i)
        Click(-180.0f + 14.0f * static_cast<float>(i), 40);
    EXPECT_EQ(Doc().GetSelectionCount(), 26);
    MoveAndRightClick(0, 40);
    for (const MessageBoxRequest& r : boxes.m_requests)
        ADD_FAILURE() << r.text;
    ASSERT_EQ(Entities().size(), 1u);
    EXPECT_EQ(Pleats(*ThePiece()).size(), 25u);
    EXPECT_EQ(piece_test::CheckPieceInvariants(*ThePiece()), "");
    EXPECT_EQ(Recorded(), 1);
}

// A knife pleat whose line crosses a dart's legs dissolves the dart after its question; declined,
// nothing changes. Amounts the edge cannot take make no pleat and record nothing.
TEST_F(PleatToolsTest, ACrossedDartAsksAndNoPleatRecordsNothing)
{
    for (int reply : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(reply);
        TearDown();
        SetUp();
        CDrawPiece* piece = piece_test::MakeDartPiece();
        ASSERT_TRUE(Doc().AddObject(piece));
        AddLine(57, 90, 57, -10); // crosses the second leg
        Based();
        const std::vector<uint8_t> before = RecordBesideSlot(piece);
        CMessageBoxCapture boxes(reply);
        CDialog::SetModalHandler(PleatValues("4", "4"));
        Start(kCreate);
        Click(0, 40);
        Click(57, 60);
        MoveAndRightClick(57, 60);
        Click(80, 60);
        EXPECT_FALSE(boxes.m_requests.empty());
        if (reply == IDOK) {
            EXPECT_EQ(Recorded(), 1);
            EXPECT_TRUE(piece_test::Darts(*ThePiece()).empty());
            EXPECT_EQ(Pleats(*ThePiece()).size(), 1u);
        } else {
            EXPECT_EQ(Recorded(), 0);
            EXPECT_EQ(RecordBesideSlot(piece), before);
        }
    }
    TearDown();
    SetUp();
    CDrawPiece* piece = AddPiece({50});
    const std::vector<uint8_t> before = RecordBesideSlot(piece);
    CMessageBoxCapture boxes;
    CDialog::SetModalHandler(PleatValues("500", "500", 1));
    Start(kCreate);
    Click(10, 0);
    Click(50, 40);
    MoveAndRightClick(50, 40);
    EXPECT_FALSE(boxes.m_requests.empty());
    EXPECT_EQ(Recorded(), 0);
    EXPECT_EQ(ThePiece(), piece);
    EXPECT_EQ(RecordBesideSlot(piece), before);
}

// Close and open act only on a pleat in the other state, delete only on an open pleat; each
// change is one undo step.
TEST_F(PleatToolsTest, CloseOpenAndDeleteNeedTheRightState)
{
    struct Case {
        const char* name;
        unsigned command;
        bool closedBefore;
        bool changes;
    } cases[] = {
        {"close an open pleat", kClose, false, true},   {"close a closed pleat", kClose, true, false},
        {"open a closed pleat", kOpen, true, true},     {"open an open pleat", kOpen, false, false},
        {"delete an open pleat", kDelete, false, true}, {"delete a closed pleat", kDelete, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CDrawPiece* piece = AddPleatedPiece(12, c.closedBefore);
        const std::vector<uint8_t> before = RecordBesideSlot(piece);
        const FloatPoint at = MarkMiddle(*piece, Pleats(*piece)[0]);
        Start(c.command);
        Click(at.x, at.y);
        if (!c.changes) {
            EXPECT_EQ(View().CurrentCommand, c.command);
            EXPECT_EQ(Recorded(), 0);
            EXPECT_EQ(RecordBesideSlot(piece), before);
            continue;
        }
        EXPECT_EQ(View().CurrentCommand, 0u);
        EXPECT_EQ(Recorded(), 1);
        const auto pleats = Pleats(*ThePiece());
        if (c.command == kDelete) {
            EXPECT_TRUE(pleats.empty());
        } else {
            ASSERT_EQ(pleats.size(), 1u);
            EXPECT_EQ(pleats[0]->m_bClosed, c.command == kClose ? 1 : 0);
        }
        EXPECT_EQ(piece_test::CheckPieceInvariants(*ThePiece()), "");
        ASSERT_TRUE(Doc().Undo());
        EXPECT_EQ(RecordBesideSlot(ThePiece()), before);
    }
}

// A closed pleat that cannot be made again (its amounts no longer fit the edge) stays closed:
// the copy is discarded, nothing is recorded and the tool stays.
TEST_F(PleatToolsTest, AFailedOpenRecordsNothing)
{
    CDrawPiece* piece = AddPleatedPiece(12, true);
    Pleats(*piece)[0]->m_fUpperAmount = 5000.0f;
    Pleats(*piece)[0]->m_fLowerAmount = 5000.0f;
    const std::vector<uint8_t> before = RecordBesideSlot(piece);
    CMessageBoxCapture boxes;
    const FloatPoint at = MarkMiddle(*piece, Pleats(*piece)[0]);
    Start(kOpen);
    Click(at.x, at.y);
    EXPECT_EQ(View().CurrentCommand, kOpen);
    EXPECT_EQ(Recorded(), 0);
    EXPECT_EQ(ThePiece(), piece);
    EXPECT_EQ(RecordBesideSlot(piece), before);
}

// On a piece shown unfolded the mirror twin is closed and opened with the pleat clicked, but not
// deleted with it.
TEST_F(PleatToolsTest, TheMirrorTwinFollowsCloseAndOpenNotDelete)
{
    auto twinned = [&]() {
        CDrawPiece* piece = MakePiece(0, 0, 100, 80);
        auto* a = new CDrawLine(25, 90, 25, -10);
        auto* b = new CDrawLine(75, 90, 75, -10);
        piece->AddInnerEntity(a, PER_INNER);
        piece->AddInnerEntity(b, PER_INNER);
        piece->MarkMembers();
        CDrawPleat* pa = piece->MakePleats(a, 10.0f, 10.0f, 12, nullptr, false);
        // Making a pleat renews the piece's members: the second line is found again.
        b = nullptr;
        for (int i = 0; i < piece->GetEntityCount(CDrawPiece::PART_INNER); ++i)
            if (CDrawObj* e = piece->GetInnerEntity(i); e && (e->m_dwType & DOT_LINE) && !piece->IsPleatLine(e) &&
                                                          e->m_nRole == PER_INNER && e->GetPointX(0) > 50.0f)
                b = dynamic_cast<CDrawLine*>(e);
        EXPECT_NE(b, nullptr);
        CDrawPleat* pb = piece->MakePleats(b, 10.0f, 10.0f, 12, nullptr, false);
        EXPECT_TRUE(pa && pb);
        const auto records = Pleats(*piece); // the first record was renewed with the second pleat
        EXPECT_EQ(records.size(), 2u);
        piece->AddEntityRelation(records[0], records[1], PRT_MIRROR_TWIN);
        piece->m_dwFlags |= 0x1;
        piece->NumberParts();
        EXPECT_TRUE(Doc().AddObject(piece));
        Based();
        return piece;
    };
    CDrawPiece* piece = twinned();
    Start(kClose);
    FloatPoint at = MarkMiddle(*piece, Pleats(*piece)[0]);
    Click(at.x, at.y);
    auto pleats = Pleats(*ThePiece());
    ASSERT_EQ(pleats.size(), 2u);
    EXPECT_EQ(pleats[0]->m_bClosed, 1);
    EXPECT_EQ(pleats[1]->m_bClosed, 1);
    EXPECT_EQ(Recorded(), 1);
    Start(kOpen);
    at = MarkMiddle(*ThePiece(), pleats[1]);
    Click(at.x, at.y);
    pleats = Pleats(*ThePiece());
    ASSERT_EQ(pleats.size(), 2u);
    EXPECT_EQ(pleats[0]->m_bClosed, 0);
    EXPECT_EQ(pleats[1]->m_bClosed, 0);
    EXPECT_EQ(Recorded(), 2);
    EXPECT_EQ(piece_test::CheckPieceInvariants(*ThePiece()), "");

    TearDown();
    SetUp();
    piece = twinned();
    Start(kDelete);
    at = MarkMiddle(*piece, Pleats(*piece)[0]);
    Click(at.x, at.y);
    pleats = Pleats(*ThePiece());
    ASSERT_EQ(pleats.size(), 1u);
    EXPECT_EQ(pleats[0]->m_bClosed, 0);
    EXPECT_EQ(Recorded(), 1);
}

// 褶修改, started directly (the command is never offered): dialog 341 shows the pleat's values in
// the display unit; OK or Cancel leaves the piece and the undo history as they were, and the tool
// stays.
TEST_F(PleatToolsTest, TheModifyDialogShowsThePleatAndChangesNothing)
{
    Doc().m_nUnit = 1;
    WriteProfileInt(kSettings, "Scale Int Item", 1); // no document is the frame's active one here
    CDrawPiece* piece = MakePiece(0, 0, 100, 80);
    auto* line = new CDrawLine(50, 90, 50, -10);
    piece->AddInnerEntity(line, PER_INNER);
    piece->MarkMembers();
    CDrawPoint side(80, 40);
    CDrawPleat* pleat = piece->MakePleats(line, 25.0f, 20.0f, 10, &side, true);
    ASSERT_NE(pleat, nullptr);
    piece->NumberParts();
    ASSERT_TRUE(Doc().AddObject(piece));
    Based();
    const std::vector<uint8_t> before = RecordBesideSlot(piece);
    const FloatPoint at = MarkMiddle(*piece, pleat);
    for (int answer : {IDOK, IDCANCEL}) {
        std::vector<std::string> shown;
        bool shapeWindow = false;
        CDialog::SetModalHandler([&](CDialog& d) {
            auto& dlg = dynamic_cast<CPleatModifyDlg&>(d);
            EXPECT_EQ(dlg.GetTemplateId(), 341u);
            for (QLineEdit* e : {dlg.m_pUpper, dlg.m_pLower, dlg.m_pType, dlg.m_pCount, dlg.m_pPunch, dlg.m_pHoleEdge})
                shown.push_back(e->text().toStdString());
            shapeWindow = dlg.m_pShape && dlg.m_pShape->parentWidget() == &dlg &&
                          dlg.m_pShape->geometry() == dlg.m_pFrame->geometry() &&
                          dlg.m_pShape->Values() == &dlg.m_values && !dlg.m_pShape->HasVerticalScrollBar();
            dlg.m_pUpper->setText("9");
            return answer;
        });
        Start(kModify);
        Click(at.x, at.y);
        EXPECT_EQ(shown, (std::vector<std::string>{"2.5", "2", "11", "0", "0", "0"}));
        EXPECT_TRUE(shapeWindow);
        EXPECT_EQ(View().CurrentCommand, kModify);
        EXPECT_EQ(Recorded(), 0);
        EXPECT_EQ(ThePiece(), piece);
        EXPECT_EQ(RecordBesideSlot(piece), before);
        View().EndTool();
    }
    // The shape window paints white.
    CPleatModifyDlg dlg(piece, pleat, nullptr);
    const QImage image = dlg.m_pShape->grab().toImage();
    EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2) & 0xFFFFFF, 0xFFFFFFu);
}

// A pleated piece goes through a pattern file unchanged.
TEST_F(PleatToolsTest, APleatedPieceRoundTripsThroughAPatternFile)
{
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed);
        TearDown();
        SetUp();
        CDrawPiece* piece = AddPleatedPiece(11, closed);
        const std::vector<uint8_t> before = RecordBesideSlot(piece);
        CMemFile out;
        Doc().WritePatternData(&out, 0);
        CDesignDoc other;
        CMemFile in(out.Data());
        other.ReadPatternData(&in);
        ASSERT_EQ(other.GetObjectCount(), 1);
        auto* read = dynamic_cast<CDrawPiece*>(other.GetObjectAt(0));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(RecordBesideSlot(read), before);
        const auto pleats = Pleats(*read);
        ASSERT_EQ(pleats.size(), 1u);
        EXPECT_EQ(pleats[0]->m_bClosed, closed ? 1 : 0);
        EXPECT_EQ(pleats[0]->m_nKind, 11);
    }
}

// A picture of an open knife pleat beside a closed box pleat (written when PLEAT_PICTURE names a
// file).
TEST_F(PleatToolsTest, PictureOfAnOpenKnifePleatAndAClosedBoxPleat)
{
    CDrawPiece* knife = MakePiece(-170, -60, 150, 120);
    auto* a = new CDrawLine(-95, 70, -95, -70);
    knife->AddInnerEntity(a, PER_INNER);
    knife->MarkMembers();
    CDrawPoint side(-60, 0);
    ASSERT_NE(knife->MakePleats(a, 20.0f, 20.0f, 10, &side, true), nullptr);
    CDrawPiece* box = MakePiece(20, -60, 150, 120);
    auto* b = new CDrawLine(95, 70, 95, -70);
    box->AddInnerEntity(b, PER_INNER);
    box->MarkMembers();
    CDrawPleat* boxPleat = box->MakePleats(b, 20.0f, 20.0f, 12, nullptr, false);
    ASSERT_NE(boxPleat, nullptr);
    ASSERT_TRUE(box->ClosePleat(boxPleat));
    ASSERT_TRUE(Doc().AddObject(knife));
    ASSERT_TRUE(Doc().AddObject(box));
    View().Invalidate(true);
    CToolHarness::Flush();
    const QImage picture = Grab();
    EXPECT_TRUE(Lit(picture, -170, 0) || Lit(picture, -170, 1));
    EXPECT_TRUE(m_h->WritePictureIfAsked("PLEAT_PICTURE", picture));
}

// 褶生成, 褶展开, 褶闭合 and 褶删除 run from 样片处理 > 褶 and the 褶 toolbar; 褶修改 stays grey.
TEST(PleatToolsProgramTest, RunFromThePieceMenuAndThePleatToolbarModifyStaysGrey)
{
    ExpectCommandsRunFromMenuAndToolbar(QStringLiteral("样片处理(&P)"), {kCreate, kOpen, kClose, kDelete},
                                        ID_VIEW_PLEAT_TOOLBAR);
    programtest::CProgramSession program;
    ASSERT_TRUE(program.Started());
    CMainFrame* frame = program.Frame();
    QAction* item =
        LiveMenuItem(frame, {QStringLiteral("样片处理(&P)"), QStringLiteral("褶"), QStringLiteral("褶修改")});
    ASSERT_NE(item, nullptr);
    frame->UpdateCommandUI();
    EXPECT_FALSE(item->isEnabled());
    const CDesignView::ToolRow* row = program.View()->FindToolRow(kModify);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->step, &CDesignView::ToolPleatModify);
}

} // namespace pleattoolstest
