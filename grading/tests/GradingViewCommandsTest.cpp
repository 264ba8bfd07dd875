// The grading view's commands as the user gives them: 直立/水平 and 删除裁片 from the nest menu,
// the modify-line tool played with clicks, the split tool (with the piece settings dialog answered
// by its test handler), the zoom window and zoom out through the frame, the keys, and the grading
// dialogs closed with the view.
#include "GradingCommandsSupport.h"

#include "MessageBox.h"
#include "PieceSettingDlg.h"
#include "PieceTestSupport.h"
#include "VirtualKeys.h"
#include "cutpieces/CutPieceInfo.h"
#include "tools/SplitPieceTool.h"

#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QScrollBar>

#include <cmath>
#include <cstdlib>

using namespace gradora_test;

namespace {

constexpr float kPi = 3.14159265f;

// The direction of the grain line, folded into [0, π).
float GrainDirection(const CDrawCutPiece* piece)
{
    float a = piece->m_pGrainLine->GetAngle(nullptr, nullptr);
    while (a < 0.0f)
        a += kPi;
    while (a >= kPi - 1e-4f)
        a -= kPi;
    return a;
}

} // namespace

TEST_F(GradingCommandsTest, UprightTurnsTheGrainVerticalOrLevelAndOnlyWhatMayTurn)
{
    struct Case {
        const char* what;
        float degrees;
        bool mayTurn;
        std::vector<float> expected; // the grain's direction after each command, degrees in [0, 180)
    };
    const Case cases[] = {
        {"10 degrees goes upright, then level", 10.0f, true, {90.0f, 0.0f}},
        {"170 degrees is taken as -10", 170.0f, true, {90.0f, 0.0f}},
        {"80 degrees goes level", 80.0f, true, {0.0f}},
        {"a group that may not turn", 10.0f, false, {10.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float a = c.degrees * kPi / 180.0f;
        OpenStyle({{"a", 100, 60, false}}, {{"S", 0xFF}, {"M", 0xFF00, true}}, {FreePoint("a", 30, 20, 0)}, "style.pie",
                  [&](CDrawCutPiece& piece, size_t, size_t) {
                      piece.SetGrainLine(new CDrawGrainLine(50, 30, 50 + 40 * std::cos(a), 30 + 40 * std::sin(a)));
                      if (!c.mayTurn)
                          piece.m_info.SetInt(CutPieceInfo::kRotationRule, 1);
                  });
        ClickBar(0);
        for (float expected : c.expected) {
            CDrawCutPiece* base = FindBaseSizePiece("a", "fabric", &theGradingSpace);
            const float before = GrainDirection(base);
            const CDrawPoint ref = base->GetReferencePoint();
            const GradePointRecord point = *Record(0);
            const float rotation = base->m_info.GetFloat(CutPieceInfo::kRotation);
            NestMenu(0, {30, 30}, 32931);
            EXPECT_NEAR(GrainDirection(base) * 180.0f / kPi, expected, 0.01f);
            EXPECT_EQ(View().GetCurrentNest(), -1);
            // The grading point turned with the piece, about its reference point, or stayed.
            const float turn = base->m_info.GetFloat(CutPieceInfo::kRotation) - rotation;
            (void)before;
            const float dx = point.x - ref.GetPointX(0), dy = point.y - ref.GetPointY(0);
            EXPECT_NEAR(Record(0)->x, ref.GetPointX(0) + dx * std::cos(turn) - dy * std::sin(turn), 0.01f);
            EXPECT_NEAR(Record(0)->y, ref.GetPointY(0) + dx * std::sin(turn) + dy * std::cos(turn), 0.01f);
            for (const auto& p : theGradingSpace.pieces)
                EXPECT_NEAR(GrainDirection(p.get()), GrainDirection(base), 1e-3f);
        }
        CloseDocument();
        m_app.reset();
        CloseSingleInstanceMutex();
    }
}

TEST_F(GradingCommandsTest, DeleteAsksFirstAndTakesTheWholeGroup)
{
    OpenStyle({{"a"}}, {{"S", 0xFF}, {"M", 0xFF00, true}});
    ClickBar(0);
    {
        // One group left: nothing asked, nothing changed.
        CMessageBoxCapture box(IDYES);
        NestMenu(0, {30, 30}, 32932);
        EXPECT_TRUE(box.m_requests.empty());
        EXPECT_EQ(Slots(), (std::vector<std::string>{"a/S", "a/M"}));
    }
    CloseDocument();
    m_app.reset();
    CloseSingleInstanceMutex();

    OpenStyle({{"a"}, {"b"}}, {{"S", 0xFF}, {"M", 0xFF00, true}},
              {FreePoint("a", 10, 10, 0), FreePoint("b", 10, 10, 0)});
    ClickBar(0);
    ClickBar(1);
    const int before = theGradingSpace.points.GetCount();
    {
        CMessageBoxCapture box(IDNO);
        NestMenu(NestOf("a"), {30, 30}, 32932);
        ASSERT_EQ(box.m_requests.size(), 1u);
        EXPECT_EQ(box.m_requests[0].text, "是否真要删除裁片？");
        EXPECT_EQ(box.m_requests[0].caption, "警告");
        EXPECT_EQ(box.m_requests[0].type, unsigned(MB_YESNO | MB_ICONEXCLAMATION));
    }
    EXPECT_EQ(Slots(), (std::vector<std::string>{"a/S", "a/M", "b/S", "b/M"}));
    EXPECT_EQ(theGradingSpace.points.GetCount(), before);
    {
        CMessageBoxCapture box(IDYES);
        NestMenu(NestOf("a"), {30, 30}, 32932);
    }
    EXPECT_EQ(Slots(), (std::vector<std::string>{"b/S", "b/M"}));
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"b"}));
    EXPECT_EQ(theGradingSpace.points.GetCount(), 1);
    EXPECT_EQ(CGradePointList::RecordKey(*Record(0)).first, "b");
    EXPECT_EQ(View().GetNestCount(), 1);
    EXPECT_EQ(NestOf("a"), -1);
    EXPECT_EQ(View().GetCurrentNest(), -1);
    EXPECT_EQ(Frame()->m_wndPieceBar->Groups(), (std::vector<CPieceBar::Group>{{"b", "fabric"}}));
}

// 修改曲线 from the nest menu: the right edge of the L piece (x = 120) is picked, a click far from
// its points keeps step 1, its upper point is taken and put down 10 further right; the record of
// that point becomes a grading point numbered next. A pick on the base size (M, x = 110) is ignored.
TEST_F(GradingCommandsTest, ModifyLineMovesAPointOfAGradedSize)
{
    GradePointRecord numbered = FreePoint("a", 0, 0, 0);
    GradePointRecord target = FreePoint("a", 110, 30, -1, 0, 1);
    target.partIndex[0] = 2; // the right edge's lower half, its point 1 at (w, 30)
    target.pointIndex[0] = 1;
    target.partIndex[1] = 3; // the upper half, its point not yet known: its point 0
    target.pointIndex[1] = -1;
    target.linkCount = 2;
    OpenStyle({{"a", 100, 60, false}}, {{"S", 0xFF}, {"M", 0xFF00, true}, {"L", 0xFFFF}}, {numbered, target});
    ClickBar(0);
    NestMenu(0, {30, 30}, 32938);
    EXPECT_EQ(View().m_bModifyCurveOn, 1);
    Frame()->UpdateCommandUI();
    EXPECT_TRUE(Frame()->GetAction(32938)->isChecked());

    CDrawCutPiece* L = FindPieceOfSize("a", "fabric", "L", &theGradingSpace);
    CDrawCutPiece* M = FindPieceOfSize("a", "fabric", "M", &theGradingSpace);
    const float scale = View().Scale;
    LeftClick(ClientOf(InNest(0, {110, 15})));                     // the base size: ignored
    LeftClick(ClientOf(InNest(0, {110, 30 - 2 / scale})));          // so no point is taken either
    LeftClick(ClientOf(InNest(0, {125, 30})));                      // nothing is put down
    EXPECT_EQ(M->GetOutlineElement(2)->GetPointX(1), 110.0f);
    EXPECT_FALSE(Frame()->GetActiveDocument()->IsModified());
    LeftClick(ClientOf(InNest(0, {120, 15})));                      // step 0: L's right edge
    LeftClick(ClientOf(InNest(0, {120 + 30 / scale, 30})));         // 30 pixels off: step 1 stays
    LeftClick(ClientOf(InNest(0, {120 + 3 / scale, 30})));          // step 1: the point (120, 30)
    LeftClick(ClientOf(InNest(0, {130, 30})));                      // step 2: put down
    const CDrawObj* edge = L->GetOutlineElement(2);
    EXPECT_NEAR(edge->GetPointX(1), 130.0f, 1.0f);
    EXPECT_NEAR(edge->GetPointY(1), 30.0f, 1.0f);
    EXPECT_EQ(M->GetOutlineElement(2)->GetPointX(1), 110.0f);
    EXPECT_TRUE(Frame()->GetActiveDocument()->IsModified()) << "a point put down is a change of the work";
    EXPECT_EQ(Record(1)->grading, 1);
    EXPECT_EQ(Record(1)->ordinal, 1);
    EXPECT_EQ(Record(1)->pointIndex[1], 0);
    // Back at step 1: the lower point of the same edge moves next.
    LeftClick(ClientOf(InNest(0, {120, 0})));
    LeftClick(ClientOf(InNest(0, {125, -5})));
    EXPECT_NEAR(L->GetOutlineElement(2)->GetPointX(0), 125.0f, 1.0f);

    NestMenu(0, {30, 30}, 32938);
    EXPECT_EQ(View().m_bModifyCurveOn, 0);
    EXPECT_EQ(View().GetEditTool(), nullptr);
}

namespace {

struct SplitCase {
    const char* what;
    std::vector<StyleGroup> groups;
    // Answers the piece settings dialog: the new name, or empty for Cancel.
    std::string rename;
    // A size whose inner line stops short of the outline (-1: none).
    int shortSize = -1;
    std::vector<std::string> groupsAfter;
    std::vector<std::string> nestsAfter;
    int dialogs = 0;
};

} // namespace

TEST_F(GradingCommandsTest, SplitMakesNewGroupsInEverySizeOrChangesNothing)
{
    const SplitCase cases[] = {
        {"two parts in five sizes", {{"a"}, {"b", 80, 50, false}}, "", -1,
         {"a", "b", "a-1", "a-2"}, {"b", "a-1", "a-2"}, 0},
        {"a name clash renamed in dialog 233", {{"a"}, {"a-1", 80, 50, false}}, "front", -1,
         {"a", "a-1", "front", "a-2"}, {"a-1", "front", "a-2"}, 1},
        {"a name clash cancelled", {{"a"}, {"a-1", 80, 50, false}}, "", -1, {"a", "a-1"}, {"a", "a-1"}, 1},
        {"a name kept that is taken", {{"a"}, {"a-1", 80, 50, false}}, "a-1", -1, {"a", "a-1"}, {"a", "a-1"}, 1},
        {"a size giving one part", {{"a"}, {"b", 80, 50, false}}, "", 3, {"a", "b"}, {"a", "b"}, 0},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.what);
        int dialogs = 0;
        CDialog::SetModalHandler([&](CDialog& d) {
            if (d.GetTemplateId() != 233)
                return IDCANCEL;
            ++dialogs;
            if (c.rename.empty())
                return IDCANCEL;
            auto& dlg = static_cast<CPieceSettingDlg&>(d);
            dlg.m_pName->setCurrentText(QString::fromStdString(c.rename));
            return IDOK;
        });
        OpenStyle(c.groups, FiveSizes(), {}, "style.pie", [&](CDrawCutPiece& piece, size_t g, size_t k) {
            if (g != 0 || static_cast<int>(k) != c.shortSize)
                return;
            // The inner line ends inside the piece: it divides nothing.
            CDrawObj* line = piece.GetInnerEntity(0);
            line->SetPoint(1, line->GetPointX(1), 30);
        });
        ClickBar(0);
        ClickBar(1);
        // The untouched group has a grading line of its own.
        const int other = FindGroupIndex(c.groups[1].name, "fabric", &theGradingSpace);
        AddGradeLineEntry(other, kGradeLineVertical, piece_file_test::GradeLine(10, 10, 10, 40), &theGradingSpace);
        const int a = NestOf("a");
        NestMenu(a, {30, 30}, 32944);
        ASSERT_NE(View().GetEditTool(), nullptr);
        LeftClick(ClientOf(InNest(a, {0, 20})));
        // The inner line of the XL size stands for the base size's.
        LeftClick(ClientOf(InNest(a, {72.5f, 45})));
        RightClick(ClientOf(InNest(a, {20, 30})));
        shelltest::ProcessEvents();

        EXPECT_EQ(dialogs, c.dialogs);
        EXPECT_EQ(GroupNames(), c.groupsAfter);
        EXPECT_EQ(Frame()->GetActiveDocument()->IsModified(), c.groupsAfter.size() != c.groups.size());
        std::vector<std::string> nests;
        for (int i = 0; i < View().GetNestCount(); ++i)
            nests.push_back(View().GetNest(i).name);
        EXPECT_EQ(nests, c.nestsAfter);
        EXPECT_EQ(View().GetEditTool(), nullptr);
        // Group-major: each group's five sizes in table order.
        ASSERT_EQ(theGradingSpace.pieces.size(), c.groupsAfter.size() * 5);
        const std::vector<StyleSize> sizes = FiveSizes();
        for (size_t i = 0; i < theGradingSpace.pieces.size(); ++i) {
            const CDrawCutPiece* p = theGradingSpace.pieces[i].get();
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(PieceName(p), c.groupsAfter[i / 5]);
            EXPECT_EQ(PieceSizeName(p), sizes[i % 5].name);
            if (i >= 10) {
                EXPECT_EQ(p->m_info.GetColour(), sizes[i % 5].colour);
                EXPECT_EQ(p->m_pGrainLine->m_strText,
                          "style-" + PieceName(p) + "*" + std::to_string(p->m_info.GetInt(CutPieceInfo::kPieceCount)) +
                              "\n" + sizes[i % 5].name + "-fabric");
            }
        }
        // The untouched group keeps its grading line.
        const int kept = FindGroupIndex(c.groups[1].name, "fabric", &theGradingSpace);
        ASSERT_GE(kept, 0);
        EXPECT_EQ(theGradingSpace.groups[static_cast<size_t>(kept)].EntryCount(), 1);
        // The new groups' pieces lie side by side: each narrower than the whole.
        for (size_t g = 2; g < c.groupsAfter.size(); ++g) {
            const CDrawRect b = theGradingSpace.pieces[g * 5 + 2]->GetBounds();
            EXPECT_LT(std::fabs(b.GetPointX(1) - b.GetPointX(0)), 100.0f);
        }
        if (const char* keep = std::getenv("GRADING_SPLIT_SCREENSHOT"); keep && *keep && c.groupsAfter.size() == 4 &&
                                                                         c.dialogs == 0) {
            Frame()->show();
            shelltest::ProcessEvents();
            Frame()->grab().save(QString::fromLocal8Bit(keep));
        }
        CDialog::SetModalHandler([](CDialog&) { return IDCANCEL; });
        CloseDocument();
        m_app.reset();
        CloseSingleInstanceMutex();
    }
}

// A dart whose legs the cut crosses leaves the new groups of every size; when a size gives one
// part the split is abandoned and every piece keeps its dart, as it was.
TEST_F(GradingCommandsTest, SplitOfADartedGroupKeepsItsDartsWhenASizeGivesOnePart)
{
    struct Case {
        const char* what;
        int shortSize; // a size whose cut stops inside the piece (-1: none)
        std::vector<std::string> groupsAfter;
    };
    const Case cases[] = {
        {"every size divides", -1, {"d", "d-1", "d-2"}},
        {"the largest size gives one part", 4, {"d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<StyleSize> sizes = FiveSizes();
        PieceFileSpec spec = Spec({{"d", 100, 80, false}}, sizes);
        for (size_t k = 0; k < sizes.size(); ++k) {
            // 100 x 80 with a dart on the bottom edge from x 40 to 60, its point at (50, 30); the
            // cut at x = 45 crosses its left leg.
            std::unique_ptr<CDrawPiece> outline(piece_test::MakeDartPiece());
            const bool stops = static_cast<int>(k) == c.shortSize;
            outline->AddInnerEntity(new CDrawLine(45, 90, 45, stops ? 50 : -10), PER_PLAIN);
            auto piece = std::make_unique<CDrawCutPiece>(*outline, 0);
            piece->m_info.SetText(CutPieceInfo::kName, "d");
            piece->m_info.SetText(CutPieceInfo::kSizeName, sizes[k].name);
            piece->m_info.SetText(CutPieceInfo::kMaterial, "fabric");
            piece->m_info.SetColour(sizes[k].colour);
            piece->m_crColor = sizes[k].colour;
            spec.pieces[k] = std::move(piece);
        }
        OpenSpec(std::move(spec));
        ClickBar(0);
        std::vector<piece_file_test::Bytes> before;
        for (const auto& p : theGradingSpace.pieces)
            before.push_back(piece_file_test::PieceRecord(*p));

        NestMenu(0, {30, 30}, 32944);
        LeftClick(ClientOf(InNest(0, {0, 60})));
        LeftClick(ClientOf(InNest(0, {45, 70})));
        RightClick(ClientOf(InNest(0, {20, 60})));
        shelltest::ProcessEvents();

        EXPECT_EQ(GroupNames(), c.groupsAfter);
        ASSERT_EQ(theGradingSpace.pieces.size(), c.groupsAfter.size() * 5);
        for (size_t i = 0; i < theGradingSpace.pieces.size(); ++i) {
            SCOPED_TRACE(i);
            const CDrawCutPiece& p = *theGradingSpace.pieces[i];
            // The group split keeps its pieces and darts; the new ones have none left.
            if (i < 5) {
                EXPECT_EQ(piece_file_test::PieceRecord(*theGradingSpace.pieces[i]), before[i]);
            }
            EXPECT_EQ(piece_test::Darts(p).empty(), i >= 5);
        }
        CloseDocument();
        m_app.reset();
        CloseSingleInstanceMutex();
    }
}

TEST_F(GradingCommandsTest, ZoomWindowZoomOutAndKeys)
{
    OpenStyle({{"a"}}, {{"S", 0xFF}, {"M", 0xFF00, true}});
    ClickBar(0);
    CDesignView& v = View();
    Frame()->OnCommand(ID_VIEW_ZOOM_WINDOW);
    EXPECT_EQ(v.MouseMode, CDrawView::MouseZoomWindow);
    EXPECT_EQ(Frame()->GetPaneText(0).toStdString(), "放大矩形框中内容, 右键结束");
    Frame()->UpdateCommandUI();
    EXPECT_TRUE(Frame()->GetAction(ID_VIEW_ZOOM_WINDOW)->isChecked());
    Frame()->OnCommand(ID_VIEW_ZOOM_WINDOW);
    EXPECT_EQ(v.MouseMode, CDrawView::MouseNone);
    EXPECT_EQ(Frame()->GetPaneText(0).toStdString(), "");

    const float scale = v.Scale;
    Frame()->OnCommand(ID_VIEW_ZOOM_OUT);
    EXPECT_FLOAT_EQ(v.Scale, std::max(scale / 2.0f, v.MinScale));
    // 缩小 while 窗口放大 waits for its band: one step out, and the zoom window ends.
    Frame()->OnCommand(ID_VIEW_ZOOM_WINDOW);
    Frame()->OnCommand(ID_VIEW_ZOOM_OUT);
    EXPECT_FLOAT_EQ(v.Scale, std::max(scale / 4.0f, v.MinScale));
    EXPECT_EQ(v.MouseMode, CDrawView::MouseNone);
    EXPECT_EQ(Frame()->GetPaneText(0).toStdString(), "");
    Frame()->UpdateCommandUI();
    EXPECT_FALSE(Frame()->GetAction(ID_VIEW_ZOOM_WINDOW)->isChecked());
    EXPECT_FALSE(Frame()->GetAction(ID_VIEW_ZOOM_OUT)->isChecked());

    // Keys scroll the view: down, right, then back up and left.
    v.ApplyZoom(v.MaxScale / 4);
    shelltest::ProcessEvents();
    auto key = [&](int qtKey) {
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
        QApplication::sendEvent(&v, &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier);
        QApplication::sendEvent(&v, &release);
    };
    struct KeyCase {
        int key;
        int dx, dy; // the sign of the scroll position's change
    };
    const KeyCase keys[] = {{Qt::Key_PageDown, 0, 1}, {Qt::Key_PageUp, 0, -1}, {Qt::Key_Down, 0, 1},
                            {Qt::Key_Up, 0, -1},      {Qt::Key_Right, 1, 0},   {Qt::Key_Left, -1, 0}};
    for (const KeyCase& k : keys) {
        SCOPED_TRACE(k.key);
        const CPoint before = v.GetDeviceScrollPosition();
        key(k.key);
        const CPoint after = v.GetDeviceScrollPosition();
        EXPECT_EQ((after.x > before.x) - (after.x < before.x), k.dx);
        EXPECT_EQ((after.y > before.y) - (after.y < before.y), k.dy);
    }
}

// A group far out of proportion (pieces 1e30 mm wide, or reaching 1.9e20 mm to the left) shows
// when its cell on the bar is clicked, at a scale the view can keep, and a plain group after it
// still fits the window.
TEST_F(GradingCommandsTest, AGroupOutOfProportionShowsWithoutOverflow)
{
    for (const float w : {1e30f, -1.9e20f, 3e9f}) {
        SCOPED_TRACE(w);
        CDesignView& v = OpenStyle({{"a", w}, {"b"}}, {{"S", 0xFF}, {"M", 0xFF00, true}});
        ClickBar(0);
        ASSERT_EQ(v.GetNestCount(), 1);
        EXPECT_TRUE(std::isfinite(v.Scale) && v.Scale > 0.0f);
        Frame()->OnCommand(CDesignView::ID_HIDE_NEST);
        ClickBar(1);
        ASSERT_EQ(v.GetNestCount(), 1);
        EXPECT_EQ(v.GetNest(0).name, "b");
        const CPoint corner = ClientOf(InNest(0, {100, 60}));
        EXPECT_TRUE(corner.x > 0 && corner.x < v.viewport()->width() && corner.y > 0 && corner.y < v.viewport()->height());
        CloseDocument();
        m_app.reset();
        CloseSingleInstanceMutex();
    }
}

// A plain group shown beside a group far out of proportion: its cell is found (a slide of a unit
// lost in the huge coordinates is no slide), and the window zooms out, scrolls by keys and
// repaints with both in view.
TEST_F(GradingCommandsTest, AGroupBesideOneOutOfProportionIsPlaced)
{
    for (const float w : {1e30f, -1.9e20f, 3e9f, 5e6f, 1.5e7f}) {
        SCOPED_TRACE(w);
        CDesignView& v = OpenStyle({{"a", w}, {"b"}}, {{"S", 0xFF}, {"M", 0xFF00, true}});
        ClickBar(0);
        ClickBar(1);
        ASSERT_EQ(v.GetNestCount(), 2);
        const GradeNest& a = v.GetNest(0);
        const GradeNest& b = v.GetNest(1);
        EXPECT_EQ(b.name, "b");
        EXPECT_TRUE(std::isfinite(b.left) && std::isfinite(b.top));
        EXPECT_FALSE(b.left < a.right && b.right > a.left && b.bottom < a.top && b.top > a.bottom) << "apart";
        Frame()->OnCommand(ID_VIEW_ZOOM_OUT);
        for (int k : {Qt::Key_PageDown, Qt::Key_Right, Qt::Key_Left, Qt::Key_Up}) {
            QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
            QApplication::sendEvent(&v, &press);
        }
        v.viewport()->repaint();
        EXPECT_TRUE(std::isfinite(v.Scale) && v.Scale > 0.0f);
        CloseDocument();
        m_app.reset();
        CloseSingleInstanceMutex();
    }
}

namespace {

// A grading dialog as the view knows it, closed by its Cancel.
template <class Interface>
struct ClosingDialog : QDialog, Interface {
    Interface** global;
    bool* cancelled;
    ClosingDialog(Interface** g, bool* c) : global(g), cancelled(c) { *global = this; }
    void reject() override
    {
        *cancelled = true;
        *global = nullptr;
        QDialog::reject();
    }
};

struct PointDialog : ClosingDialog<IPointGradeDlg> {
    using ClosingDialog::ClosingDialog;
    int GetCurrentPoint() const override { return -1; }
    void SetCurrentPoint(int) override {}
    void CopyFromPoint(int, int) override {}
    void AlignAtPoint(int, const std::string&, const std::string&) override {}
    void TakeSelection() override {}
};

struct LineDialog : ClosingDialog<ILineGradeDlg> {
    using ClosingDialog::ClosingDialog;
    bool CanAddGradeLine() override { return false; }
    void ShowGradeLine(const std::string&, const std::string&, int) override {}
    bool GetCurrentLine(std::string*, std::string*, int*) const override { return false; }
    void SetCurrentLine(const std::string&, const std::string&, int) override {}
};

struct EqualDialog : ClosingDialog<IEqualGradeDlg> {
    using ClosingDialog::ClosingDialog;
};

} // namespace

TEST_F(GradingCommandsTest, TheViewsEndClosesTheGradingDialogs)
{
    struct Case {
        const char* what;
        std::function<QDialog*(bool*)> open;
    };
    const Case cases[] = {
        {"point grading", [](bool* c) { return new PointDialog(&g_pPointGradeDlg, c); }},
        {"line grading", [](bool* c) { return new LineDialog(&g_pLineGradeDlg, c); }},
        {"equal division", [](bool* c) { return new EqualDialog(&g_pEqualGradeDlg, c); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenStyle({{"a"}}, {{"S", 0xFF}, {"M", 0xFF00, true}});
        bool cancelled = false;
        std::unique_ptr<QDialog> dialog(c.open(&cancelled));
        CloseDocument();
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(g_pPointGradeDlg, nullptr);
        EXPECT_EQ(g_pLineGradeDlg, nullptr);
        EXPECT_EQ(g_pEqualGradeDlg, nullptr);
        dialog.reset();
        m_app.reset();
        CloseSingleInstanceMutex();
    }
}

// The view's commands mark the document changed only when the work changes: zooming, the key
// points shown, 删除裁片 answered No and 编辑推码号型 cancelled leave it as saved; 直立/水平,
// 删除裁片 answered Yes and the size table's OK change it.
TEST_F(GradingCommandsTest, ViewCommandsMarkTheDocumentChangedOnlyWhenTheWorkChanges)
{
    OpenStyle({{"a"}, {"b"}}, {{"S", 0xFF}, {"M", 0xFF00, true}});
    CDesignDoc& doc = *Frame()->GetActiveDocument();
    auto nestMenu = [&](unsigned id) {
        ClickBar(0);
        NestMenu(NestOf("a"), {30, 30}, id);
    };
    auto sizeTable = [&](int reply) {
        CDialog::SetModalHandler([reply](CDialog&) { return reply; });
        Frame()->OnCommand(ID_GRADE_EDIT_SIZES);
        CDialog::SetModalHandler([](CDialog&) { return IDCANCEL; });
    };
    struct Step {
        const char* what;
        int reply; // the answer to any question
        std::function<void()> act;
        bool changes;
    };
    const Step steps[] = {
        {"缩小", IDOK, [&] { Frame()->OnCommand(ID_VIEW_ZOOM_OUT); }, false},
        {"显示关键点", IDOK, [&] { Frame()->OnCommand(CDesignView::ID_SHOW_KEY_POINTS); }, false},
        {"删除裁片 answered No", IDNO, [&] { nestMenu(32932); }, false},
        {"编辑推码号型 cancelled", IDOK, [&] { sizeTable(IDCANCEL); }, false},
        {"直立/水平", IDOK, [&] { nestMenu(32931); }, true},
        {"编辑推码号型 OK", IDOK, [&] { sizeTable(IDOK); }, true},
        {"删除裁片 answered Yes", IDYES, [&] { nestMenu(32932); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        CMessageBoxCapture box(step.reply);
        step.act();
        shelltest::ProcessEvents();
        EXPECT_EQ(doc.IsModified(), step.changes);
        Frame()->OnCommand(ID_FILE_SAVE);
        EXPECT_FALSE(doc.IsModified());
    }
    EXPECT_EQ(GroupNames(), (std::vector<std::string>{"b"}));
}
