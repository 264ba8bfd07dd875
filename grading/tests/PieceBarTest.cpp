// The piece manager bar through the user's path: a graded file opened with 打开, cells clicked,
// the context menus answered and the piece settings dialog played.
#include "GradoraTestSupport.h"

#include "Dialog.h"
#include "MessageBox.h"
#include "PieceSettingDlg.h"
#include "PopupMenu.h"
#include "TextCodec.h"
#include "WindowCodes.h"
#include "bars/PieceBar.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/GradePointList.h"
#include "marks/DrawGrainLine.h"
#include "view/DesignView.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace gradora_test;
using namespace piece_file_test;

namespace {

class GradoraPieceBarTest : public GradoraTest {
protected:
    void TearDown() override
    {
        CDialog::SetModalHandler({});
        GradoraTest::TearDown();
    }
    // Opens a graded file of S, M, L with the groups given as (name, material), and answers the
    // frame's bar.
    CPieceBar& OpenGroups(const std::vector<std::pair<std::string, std::string>>& groups, const char* file = "style.pie")
    {
        Start();
        PieceFileSpec spec;
        for (const auto& [name, material] : groups) {
            float w = 100;
            for (const char* size : {"S", "M", "L"}) {
                spec.pieces.push_back(NamedPiece(name, size, material, w));
                spec.pieces.back()->SetGrainLine(new CDrawGrainLine(10, 30, w - 10, 30));
                w += 10;
            }
            spec.groups.push_back(GroupBytes(name, material, 0));
            spec.points.push_back(Point(name, material, 100, 0, 1, 1, 0));
        }
        spec.sizes = {SizeBytes("S", 0x0000FF, false), SizeBytes("M", 0x00FF00, true), SizeBytes("L", 0xFF0000, false)};
        EXPECT_TRUE(Open(Write(file, spec.File())));
        CPieceBar* bar = Frame()->m_wndPieceBar;
        EXPECT_NE(bar, nullptr);
        bar->resize(CPieceBar::kCellSize + 20, 400);
        shelltest::ProcessEvents();
        return *bar;
    }
    static void Click(CPieceBar& bar, Qt::MouseButton button, int x, int y)
    {
        const QPointF p(x, y);
        QMouseEvent press(QEvent::MouseButtonPress, p, bar.mapToGlobal(p), button, button, Qt::NoModifier);
        QApplication::sendEvent(&bar, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, bar.mapToGlobal(p), button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&bar, &release);
    }
    // 裁片属性 on the cell at row `cell`, the dialog given the name and material typed.
    void Rename(CPieceBar& bar, int cell, const char* name, const char* material)
    {
        CDialog::SetModalHandler([&](CDialog& d) {
            auto& dlg = static_cast<CPieceSettingDlg&>(d);
            dlg.m_pName->setEditText(QString::fromUtf8(name));
            dlg.m_pMaterial->setEditText(QString::fromUtf8(material));
            return IDOK;
        });
        CPopupMenuCapture menu(CPieceBar::kPiecePropertiesCommand);
        Click(bar, Qt::RightButton, 10, cell * CPieceBar::kCellSize + 10);
        CDialog::SetModalHandler({});
        ASSERT_EQ(menu.m_shown.size(), 1u);
        EXPECT_NE(menu.m_shown[0].menu.FindItem(CPieceBar::kPiecePropertiesCommand), nullptr);
    }
    static std::vector<std::string> Names(const std::vector<CPieceBar::Group>& groups)
    {
        std::vector<std::string> out;
        for (const auto& g : groups)
            out.push_back(g.name + "/" + g.material);
        return out;
    }
    // The materials of the "物料" sub-menu of the bar's menu, the checked one marked with "*".
    std::vector<std::string> MaterialMenu(CPieceBar& bar, unsigned choose = 0)
    {
        CPopupMenuCapture menu(choose);
        Click(bar, Qt::RightButton, 10, 390);
        std::vector<std::string> out;
        if (menu.m_shown.size() != 1 || !menu.m_shown[0].menu.GetSubMenu(0))
            return out;
        const CMenu& sub = *menu.m_shown[0].menu.GetSubMenu(0);
        for (const CMenu::Item& item : sub.Items())
            out.push_back(item.text + (item.checked ? "*" : ""));
        return out;
    }
};

} // namespace

// Two materials: the first one met is shown; the "物料" sub-menu switches to the other. The three
// sizes of a group share one cell.
TEST_F(GradoraPieceBarTest, OneCellPerGroupOfTheChosenMaterial)
{
    CPieceBar& bar = OpenGroups({{"front", "fabric1"}, {"back", "fabric1"}, {"lining", "lining1"}});
    ASSERT_EQ(theGradingSpace.pieces.size(), 9u);
    EXPECT_EQ(Names(bar.ShownGroups()), (std::vector<std::string>{"front/fabric1", "back/fabric1"}));
    EXPECT_EQ(MaterialMenu(bar), (std::vector<std::string>{"fabric1*", "lining1"}));
    MaterialMenu(bar, CPieceBar::kFirstMaterialCommand + 1);
    EXPECT_EQ(Names(bar.ShownGroups()), (std::vector<std::string>{"lining/lining1"}));
    EXPECT_EQ(MaterialMenu(bar), (std::vector<std::string>{"fabric1", "lining1*"}));
    // The cell shows the group's first piece in list order, its S piece.
    EXPECT_EQ(bar.ShownPiece(0), theGradingSpace.pieces[6].get());

    // A click on a cell selects it; below the last cell selects nothing.
    Click(bar, Qt::LeftButton, 10, 10);
    EXPECT_EQ(bar.GetSelected(), 0);
    Click(bar, Qt::LeftButton, 10, 200);
    EXPECT_EQ(bar.GetSelected(), -1);

    // Closing the document empties the bar.
    CloseDocument();
    EXPECT_TRUE(bar.Groups().empty());
    EXPECT_TRUE(bar.ShownGroups().empty());
}

// 裁片属性: a new name renames the group in the whole workspace and labels its pieces; a name and
// material another group has is refused and changes nothing.
TEST_F(GradoraPieceBarTest, RenameReachesTheWorkspaceAndADuplicateIsRefused)
{
    CPieceBar& bar = OpenGroups({{"front", "fabric1"}, {"back", "fabric1"}}, "coat.v2.pie");
    ASSERT_FALSE(Frame()->GetActiveDocument()->IsModified());
    Rename(bar, 0, "yoke", "fabric1");
    EXPECT_TRUE(Frame()->GetActiveDocument()->IsModified()) << "a renamed group is a change of the work";
    EXPECT_EQ(Names(bar.ShownGroups()), (std::vector<std::string>{"yoke/fabric1", "back/fabric1"}));
    for (int k = 0; k < 3; ++k) {
        const CDrawCutPiece* p = theGradingSpace.pieces[size_t(k)].get();
        EXPECT_EQ(PieceName(p), "yoke");
        EXPECT_EQ(p->m_strName, "yoke");
        ASSERT_NE(p->m_pGrainLine, nullptr);
        EXPECT_EQ(p->m_pGrainLine->m_strText,
                  "coat-yoke*" + std::to_string(p->m_info.GetInt(CutPieceInfo::kPieceCount)) + "\n" + PieceSizeName(p) +
                      "-fabric1");
    }
    EXPECT_EQ(theGradingSpace.groups[0].Name(), "yoke");
    EXPECT_EQ(CGradePointList::RecordKey(*theGradingSpace.points.GetAt(0)).first, "yoke");

    // The back's group has the name "yoke" given by another size (S): refused, as any other size.
    CMessageBoxCapture messages(IDOK);
    Rename(bar, 1, "yoke", "fabric1");
    ASSERT_EQ(messages.m_requests.size(), 1u);
    EXPECT_EQ(messages.m_requests[0].text, "已有裁片“ 名称：yoke,号型：S,物料：fabric1 ”存在，请重新选择");
    EXPECT_EQ(messages.m_requests[0].caption, "裁片名重复");
    EXPECT_EQ(PieceName(theGradingSpace.pieces[3].get()), "back");
    EXPECT_EQ(theGradingSpace.pieces[3]->m_info.GetText(CutPieceInfo::kName), "back");
    EXPECT_EQ(theGradingSpace.groups[1].Name(), "back");
    EXPECT_EQ(Names(bar.ShownGroups()), (std::vector<std::string>{"yoke/fabric1", "back/fabric1"}));

    // The same name in another material is another group.
    Rename(bar, 1, "yoke", "lining1");
    EXPECT_EQ(messages.m_requests.size(), 1u);
    EXPECT_EQ(PieceMaterial(theGradingSpace.pieces[5].get()), "lining1");
}

// A group shown as a nest and renamed: the nest follows it and keeps its place through a
// change of the workspace.
TEST_F(GradoraPieceBarTest, ARenamedGroupKeepsItsNest)
{
    CPieceBar& bar = OpenGroups({{"front", "fabric1"}, {"back", "fabric1"}});
    CDesignView* view = Frame()->GetActiveView();
    ASSERT_NE(view, nullptr);
    Click(bar, Qt::LeftButton, 10, 10);
    shelltest::ProcessEvents();
    ASSERT_EQ(view->GetNestCount(), 1);
    Rename(bar, 0, "yoke", "lining1");
    ASSERT_EQ(view->GetNestCount(), 1);
    EXPECT_EQ(view->GetNest(0).name, "yoke");
    EXPECT_EQ(view->GetNest(0).material, "lining1");
    view->OnWorkspaceChanged();
    EXPECT_EQ(view->GetNestCount(), 1);
    EXPECT_EQ(view->GetCurrentNest(), 0);
}

// The only group of a material moved to another material: the old material leaves the sub-menu,
// the new one is shown.
TEST_F(GradoraPieceBarTest, TheOnlyGroupOfAMaterialMovesToAnother)
{
    CPieceBar& bar = OpenGroups({{"front", "fabric1"}, {"lining", "lining1"}});
    MaterialMenu(bar, CPieceBar::kFirstMaterialCommand + 1);
    ASSERT_EQ(Names(bar.ShownGroups()), (std::vector<std::string>{"lining/lining1"}));
    Rename(bar, 0, "lining", "fuse1");
    EXPECT_EQ(MaterialMenu(bar), (std::vector<std::string>{"fabric1", "fuse1*"}));
    EXPECT_EQ(Names(bar.ShownGroups()), (std::vector<std::string>{"lining/fuse1"}));
    EXPECT_EQ(theGradingSpace.groups[1].Material(), "fuse1");
}

// More groups than cells: the scroll bar along the cells, its end showing the last group.
TEST_F(GradoraPieceBarTest, ManyGroupsScroll)
{
    std::vector<std::pair<std::string, std::string>> groups;
    for (int i = 0; i < 10; ++i)
        groups.push_back({"p" + std::to_string(i), "fabric1"});
    CPieceBar& bar = OpenGroups(groups);
    ASSERT_TRUE(bar.IsVertical());
    ASSERT_LT(bar.GetVisibleCount(), 10);
    EXPECT_TRUE(bar.VerticalBar()->isVisibleTo(&bar));
    bar.OnScroll(true, SB_BOTTOM);
    EXPECT_EQ(bar.HitTestCell(10, (bar.GetVisibleCount() - 1) * CPieceBar::kCellSize + 5), 9);
    bar.OnScroll(true, SB_LINEUP);
    EXPECT_EQ(bar.HitTestCell(10, 5), 10 - bar.GetVisibleCount() - 1);
    bar.OnScroll(true, SB_TOP);
    EXPECT_EQ(bar.HitTestCell(10, 5), 0);
    EXPECT_EQ(bar.HitTestCell(CPieceBar::kCellSize + 1, 5), -1);
}

// Dialog 233 from the bar: 片数 3 and 翻转片数 1 show 4 in 套内片数, a count typed there is kept;
// the piece takes the count and the label of its renamed group shows it, with the file's title
// (a Chinese one) before the name.
TEST_F(GradoraPieceBarTest, PieceSettingsCountsFromTheBar)
{
    CPieceBar& bar = OpenGroups({{"front", "fabric1"}}, "外套.款1.pie");
    struct Case {
        const char* name;
        int pieces, flipped;
        const char* typed; // null: 套内片数 as the counts make it
        int count;
    } cases[] = {
        {"yoke", 3, 1, nullptr, 4},
        {"cuff", 3, 1, "7", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString shown;
        CDialog::SetModalHandler([&](CDialog& d) {
            auto& dlg = static_cast<CPieceSettingDlg&>(d);
            dlg.m_pName->setEditText(QString::fromUtf8(c.name));
            dlg.m_pPieces->setValue(c.pieces);
            dlg.m_pFlipped->setValue(c.flipped);
            shown = dlg.m_pTotal->text();
            if (c.typed)
                dlg.m_pTotal->setText(QString::fromLatin1(c.typed));
            return IDOK;
        });
        CPopupMenuCapture menu(CPieceBar::kPiecePropertiesCommand);
        Click(bar, Qt::RightButton, 10, 10);
        CDialog::SetModalHandler({});
        EXPECT_EQ(shown, "4");
        const CDrawCutPiece* piece = theGradingSpace.pieces[0].get();
        EXPECT_EQ(piece->m_info.GetInt(CutPieceInfo::kPieceCount), c.count);
        EXPECT_EQ(piece->m_info.GetInt(CutPieceInfo::kFlippedCount), c.flipped);
        EXPECT_EQ(piece->m_strName, c.name);
        ASSERT_NE(piece->m_pGrainLine, nullptr);
        EXPECT_EQ(GbToUtf8(piece->m_pGrainLine->m_strText),
                  std::string("外套-") + c.name + "*" + std::to_string(c.count) + "\nS-fabric1");
    }
}

// Each cell draws its group's first piece in that piece's own colour (S: red), fitted whole into
// the picture area above the text, tall or wide, keeping its proportions; nothing of it reaches
// the text strip or the next cell. A piece sewn on one long edge only (100 × 25, 15 mm) is drawn
// on its cutting line, 100 × 40, in those proportions.
TEST_F(GradoraPieceBarTest, CellsDrawTheirPieceFittedInItsColour)
{
    Start();
    PieceFileSpec spec;
    // The outline's size, and the size of the box the piece is fitted on.
    const struct {
        const char* name;
        float w, h;
        bool sewn;
        float boxW, boxH;
    } shapes[] = {{"tall", 40, 300, false, 40, 300},
                  {"wide", 300, 20, false, 300, 20},
                  {"square", 100, 100, false, 100, 100},
                  {"sewn", 100, 25, true, 100, 40}};
    for (const auto& s : shapes) {
        for (const auto& [size, colour] : {std::pair{"S", 0x0000FFu}, {"M", 0x00FF00u}, {"L", 0xFF0000u}}) {
            if (s.sewn) {
                auto sewn = std::make_unique<CDrawCutPiece>(
                    *cut_test::SewnPiece(cut_test::Lines({{0, 0}, {100, 0}, {100, 25}, {0, 25}, {0, 0}}), {0}, 15.0f),
                    0);
                sewn->m_info.SetText(CutPieceInfo::kName, s.name);
                sewn->m_info.SetText(CutPieceInfo::kSizeName, size);
                sewn->m_info.SetText(CutPieceInfo::kMaterial, "fabric1");
                spec.pieces.push_back(std::move(sewn));
            } else {
                spec.pieces.push_back(NamedPiece(s.name, size, "fabric1", s.w, s.h));
            }
            spec.pieces.back()->m_crColor = colour;
            spec.pieces.back()->m_info.SetColour(colour);
            // A grain line longer than the piece.
            spec.pieces.back()->SetGrainLine(new CDrawGrainLine(s.w / 2, -200, s.w / 2, s.h + 200));
        }
        spec.groups.push_back(GroupBytes(s.name, "fabric1", 0));
    }
    spec.sizes = {SizeBytes("S", 0x0000FF, false), SizeBytes("M", 0x00FF00, true), SizeBytes("L", 0xFF0000, false)};
    ASSERT_TRUE(Open(Write("shapes.pie", spec.File())));
    CPieceBar& bar = *Frame()->m_wndPieceBar;
    bar.resize(CPieceBar::kCellSize + 20, 4 * CPieceBar::kCellSize + 10);
    shelltest::ProcessEvents();
    QImage image(bar.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        bar.Paint(painter);
    }
    const int textHeight = std::max(20, 2 * bar.fontMetrics().height());
    for (int cell = 0; cell < 4; ++cell) {
        SCOPED_TRACE(shapes[cell].name);
        const QRect picture(10, cell * CPieceBar::kCellSize, CPieceBar::kCellSize - 20, CPieceBar::kCellSize - textHeight);
        QRect red;
        int outside = 0;
        for (int y = cell * CPieceBar::kCellSize; y < (cell + 1) * CPieceBar::kCellSize; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == qRgb(255, 0, 0)) {
                    red |= QRect(x, y, 1, 1);
                    outside += picture.contains(x, y) ? 0 : 1;
                }
        EXPECT_EQ(outside, 0);
        ASSERT_FALSE(red.isEmpty());
        // The outline fills the picture along its longer side.
        if (shapes[cell].h > shapes[cell].w)
            EXPECT_GE(red.height(), picture.height() - 6);
        else
            EXPECT_GE(red.width(), picture.width() - 6);
        // Every side shows whole, those on the picture's edge too: some row of the lower half
        // holds the lower side, some column of the right half the right side.
        const float scale =
            std::min(float(picture.width() - 4) / shapes[cell].boxW, float(picture.height() - 4) / shapes[cell].boxH);
        int widestRow = 0, tallestColumn = 0;
        for (int y = red.center().y() + 1; y <= red.bottom(); ++y) {
            int n = 0;
            for (int x = red.left(); x <= red.right(); ++x)
                n += image.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
            widestRow = std::max(widestRow, n);
        }
        for (int x = red.center().x() + 1; x <= red.right(); ++x) {
            int n = 0;
            for (int y = red.top(); y <= red.bottom(); ++y)
                n += image.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
            tallestColumn = std::max(tallestColumn, n);
        }
        EXPECT_GE(widestRow, int(shapes[cell].w * scale) - 2);
        EXPECT_GE(tallestColumn, int(shapes[cell].h * scale) - 2);
        // In its own proportions: the outline as wide and as tall as it is at the one scale its box
        // fits at, within a pixel of the pen, where it is not a line of a few pixels.
        if (shapes[cell].w * scale >= 8) {
            EXPECT_NEAR(widestRow, shapes[cell].w * scale, 1.5);
        }
        if (shapes[cell].h * scale >= 8) {
            EXPECT_NEAR(tallestColumn, shapes[cell].h * scale, 1.5);
        }
    }
}
