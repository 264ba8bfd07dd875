// The cut-piece bar: filing and taking out pieces, thumbnails, materials, layout, dragging, the
// context menus, deleting and bringing back a cut piece, the pieces handed over by the views and
// the child frame, and the upkeep and synchronisation stand-ins.
#include "ToolHarness.h"

#include "MessageBox.h"
#include "PopupMenu.h"
#include "ScreenMetrics.h"
#include "TextCodec.h"
#include "WindowCodes.h"
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "bars/PieceBar.h"
#include "bars/PieceBarExtendWnd.h"
#include "cutpieces/DrawCutPiece.h"
#include "PieceSettingDlg.h"
#include "marks/DrawGrainLine.h"
#include "view/NewPieceNames.h"
#include "windows/DataTipWnd.h"

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace piecebartest {

using namespace toolharness;

// A cut piece of a 40 x 50 rectangle with the texts (UTF-8).
CDrawCutPiece* Cut(const std::string& name, const std::string& size, const std::string& material)
{
    std::unique_ptr<CDrawPiece> piece(MakePiece(0, 0, 40, 50));
    piece->m_strName = Utf8ToGb(name);
    piece->m_strSize = Utf8ToGb(size);
    piece->m_strMaterial = Utf8ToGb(material);
    auto* cut = new CDrawCutPiece(*piece, 0);
    return cut;
}

std::string Name(const CDrawCutPiece* p)
{
    return GbToUtf8(p->m_info.GetText(CutPieceInfo::kName));
}
std::string Size(const CDrawCutPiece* p)
{
    return GbToUtf8(p->m_info.GetText(CutPieceInfo::kSizeName));
}

class PieceBarTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        m_bar = new CPieceBar(&m_h->Frame());
        m_h->Frame().m_wndPieceBar = m_bar;
        m_bar->m_pCommandView = &View();
        m_previousAdd = CPieceBar::SetAddCutPieceHandler({});
        m_previousModal = CDialog::SetModalHandler([this](CDialog& d) {
            m_dialogs.push_back(d.GetTemplateId());
            return m_dialogUser ? m_dialogUser(d) : IDCANCEL;
        });
        g_nNewPieceNumber = 1;
    }
    void TearDown() override
    {
        CDialog::SetModalHandler(std::move(m_previousModal));
        CPieceBar::SetAddCutPieceHandler(std::move(m_previousAdd));
        CDataTipWnd::SetPopupDelay(CDataTipWnd::kDelayMs);
        CToolTest::TearDown();
    }
    // The bar's client area of the size, laid out.
    void Layout(int w, int h)
    {
        m_bar->Client()->resize(w, h);
        m_bar->UpdateScrollBar();
    }
    // The names shown by the thumbnails, in order, with their counts.
    std::vector<std::string> Thumbnails() const
    {
        std::vector<std::string> out;
        for (const PieceBarEntry& e : m_bar->m_entries)
            out.push_back(GbToUtf8(e.m_strName) + "/" + (e.m_pShown ? Size(e.m_pShown) : "?") + "*" +
                          std::to_string(e.m_nCount));
        return out;
    }
    std::vector<std::string> Materials() const
    {
        std::vector<std::string> out;
        for (const std::string& m : m_bar->m_materials)
            out.push_back(GbToUtf8(m));
        return out;
    }
    // A pattern piece of the document at x with the texts (UTF-8).
    CDrawPiece* AddPiece(float x, const std::string& name, const std::string& size = "3",
                         const std::string& material = "面料1")
    {
        CDrawPiece* piece = MakePiece(x, 0, 40, 50);
        piece->m_strName = Utf8ToGb(name);
        piece->m_strSize = Utf8ToGb(size);
        piece->m_strMaterial = Utf8ToGb(material);
        EXPECT_TRUE(Doc().AddObject(piece));
        return piece;
    }
    // The menu shown by a right click at the client point, answered with reply.
    CMenu RightClickMenu(int x, int y, unsigned reply = 0)
    {
        CPopupMenuCapture capture(reply);
        m_bar->OnRButtonDown(x, y);
        EXPECT_EQ(capture.m_shown.size(), 1u);
        return capture.m_shown.empty() ? CMenu() : capture.m_shown[0].menu;
    }
    std::vector<CDrawPiece*> DocumentPieces()
    {
        std::vector<CDrawPiece*> out;
        for (CDrawObj* e : Entities())
            if (e->m_dwType == DOT_PIECE)
                out.push_back(static_cast<CDrawPiece*>(e));
        return out;
    }

    CPieceBar* m_bar = nullptr;
    CPieceBar::AddCutPieceHandler m_previousAdd;
    CDialog::ModalHandler m_previousModal;
    std::vector<unsigned> m_dialogs;
    std::function<int(CDialog&)> m_dialogUser;
};

// ---- Filing and thumbnails ----

TEST_F(PieceBarTest, SizesOfOneNameShareAThumbnailAndOtherMaterialsWaitForTheirChoice)
{
    EXPECT_EQ(m_bar->windowTitle(), "裁片管理器");
    // The bar is never narrower than its whole title beside the title bar's buttons.
    EXPECT_GT(m_bar->minimumWidth(), m_bar->fontMetrics().horizontalAdvance(m_bar->windowTitle()) + 32);
    ASSERT_TRUE(m_bar->AddCutPiece(Cut("前片", "S", "面料1")));
    ASSERT_TRUE(m_bar->AddCutPiece(Cut("前片", "M", "面料1")));
    ASSERT_TRUE(m_bar->AddCutPiece(Cut("后片", "S", "里料1")));
    ASSERT_TRUE(m_bar->AddCutPiece(Cut("", "S", "")));
    // The same triple again is refused while its name has a thumbnail.
    std::unique_ptr<CDrawCutPiece> again(Cut("前片", "M", "面料1"));
    EXPECT_FALSE(m_bar->AddCutPiece(again.get()));
    EXPECT_EQ(Thumbnails(), (std::vector<std::string>{"前片/S*2", "/S*1"}));
    EXPECT_EQ(m_bar->m_nPieceCount, 4);
    EXPECT_EQ(Materials(), (std::vector<std::string>{"面料1", "里料1"}));
    EXPECT_TRUE(m_bar->m_bModified);

    // The material menu lists both, the current one checked; choosing 里料1 rebuilds.
    Layout(300, 100);
    const CMenu menu = RightClickMenu(250, 50, CPieceBar::kFirstMaterialCommand + 1);
    const std::vector<unsigned> ids = {32813, 32807, 32806, 1004, 1005};
    EXPECT_EQ(menu.CommandIds(), ids);
    ASSERT_NE(menu.FindItem(1004), nullptr);
    EXPECT_TRUE(menu.FindItem(1004)->checked);
    EXPECT_FALSE(menu.FindItem(1005)->checked);
    EXPECT_EQ(menu.FindItem(1005)->text, "里料1");
    EXPECT_EQ(GbToUtf8(m_bar->m_strMaterial), "里料1");
    EXPECT_EQ(Thumbnails(), (std::vector<std::string>{"后片/S*1", "/S*1"}));
}

TEST_F(PieceBarTest, TheStripOffersTheOtherSizesAndHandsTheChosenOneToTheThumbnail)
{
    CScreenSizeOverride screen(QSize(1024, 768));
    m_bar->OnInitialUpdate();
    ASSERT_NE(m_bar->m_wndExtend, nullptr);
    m_bar->AddCutPiece(Cut("前片", "S", "面料1"));
    m_bar->AddCutPiece(Cut("后片", "S", "面料1"));
    m_bar->AddCutPiece(Cut("前片", "M", "面料1"));
    m_bar->AddCutPiece(Cut("前片", "L", "里料1"));
    Layout(300, 100);
    EXPECT_EQ(Thumbnails(), (std::vector<std::string>{"前片/S*2", "后片/S*1"}));

    // A thumbnail of one piece opens no strip.
    m_bar->OnLButtonDown(90, 30);
    EXPECT_FALSE(m_bar->m_wndExtend->isVisible());
    m_bar->OnLButtonUp(90, 30);

    // 前片: the strip shows M (not L, another material) below the cell, in a row.
    m_bar->OnLButtonDown(30, 30);
    CPieceBarExtendWnd& strip = *m_bar->m_wndExtend;
    EXPECT_TRUE(strip.isVisible());
    ASSERT_EQ(strip.GetCount(), 1);
    EXPECT_EQ(Size(strip.GetItem(0)), "M");
    EXPECT_EQ(strip.m_bHorizontal, 1);
    EXPECT_EQ(strip.pos(), m_bar->Client()->mapToGlobal(QPoint(0, 60)));
    // Pointing at M and releasing there: M is the thumbnail's piece now.
    strip.OnMouseMove(30, 30);
    ASSERT_EQ(strip.GetHotItem(), strip.GetItem(0));
    strip.OnLButtonUp(30, 30);
    EXPECT_FALSE(strip.isVisible());
    EXPECT_EQ(Thumbnails(), (std::vector<std::string>{"前片/M*2", "后片/S*1"}));
    EXPECT_EQ(m_bar->m_nSelected, 0);
}

TEST_F(PieceBarTest, ThePressOnAThumbnailGivesTheStripTheMouseUntilTheReleaseChoosesASize)
{
    // The window system hands the moves and the release of the press to the bar; the strip,
    // holding the mouse, takes them there.
    CScreenSizeOverride screen(QSize(1024, 768));
    m_bar->OnInitialUpdate();
    m_bar->AddCutPiece(Cut("前片", "S", "面料1"));
    m_bar->AddCutPiece(Cut("前片", "M", "面料1"));
    m_bar->AddCutPiece(Cut("前片", "L", "面料1"));
    Layout(300, 100);
    m_bar->OnLButtonDown(30, 30);
    CPieceBarExtendWnd& strip = *m_bar->m_wndExtend;
    ASSERT_TRUE(strip.isVisible());
    EXPECT_EQ(GetCapture(), &strip);
    // The strip lies below the cell: M at (0 … 60, 60 … 120) of the bar, L beside it.
    m_bar->OnMouseMove(90, 90, true);
    EXPECT_EQ(strip.GetHotItem(), strip.GetItem(1));
    m_bar->OnLButtonUp(90, 90);
    EXPECT_FALSE(strip.isVisible());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Thumbnails(), (std::vector<std::string>{"前片/L*3"}));
    EXPECT_EQ(m_bar->m_nSelected, 0);
}

TEST_F(PieceBarTest, EveryThumbnailOfAShownPieceHasATickAndOnlyOneOfSeveralSizesTheRedSquare)
{
    struct Case {
        const char* name;
        int sizes;
        bool hidden; // the shown piece is hidden in the drawing
    };
    const Case cases[] = {{"甲", 1, false}, {"乙", 2, false}, {"丙", 1, true}, {"丁", 2, true}};
    for (const Case& c : cases)
        for (int i = 0; i < c.sizes; ++i) {
            CDrawCutPiece* p = Cut(c.name, i == 0 ? "S" : "M", "面料1");
            p->SetHidden(c.hidden && i == 0);
            ASSERT_TRUE(m_bar->AddCutPiece(p));
        }
    Layout(300, 100);
    ASSERT_EQ(m_bar->m_entries.size(), 4u);
    QImage image(300, 100, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        m_bar->Paint(painter);
    }
    const QColor red(255, 0, 0);
    for (size_t i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const int l = static_cast<int>(i) * 60;
        // The tick starts at (left + 2, top + 4); the square covers (left + 2 … 6, bottom - 7 … 3).
        EXPECT_EQ(image.pixelColor(l + 2, 4) == red, !c.hidden);
        EXPECT_EQ(image.pixelColor(l + 4, 55) == red, c.sizes > 1);
    }
}

TEST_F(PieceBarTest, PictureOfTheBarWithTheStripOpen)
{
    // With PIECE_BAR_PICTURE naming a file: the bar's thumbnails with the strip open below the
    // first one, as they lie on the screen.
    CScreenSizeOverride screen(QSize(1024, 768));
    m_bar->OnInitialUpdate();
    const char* const sizes[] = {"S", "M", "L", "XL"};
    for (const char* size : sizes) {
        std::unique_ptr<CDrawPiece> piece(MakePiece(0, 0, 40, 60));
        piece->m_strName = Utf8ToGb("前片");
        piece->m_strSize = size;
        piece->m_strMaterial = Utf8ToGb("面料1");
        piece->SetGrainLine(new CDrawGrainLine(20, 10, 20, 50));
        m_bar->AddCutPiece(new CDrawCutPiece(*piece, 0));
    }
    m_bar->AddCutPiece(Cut("后片", "M", "面料1"));
    m_bar->AddCutPiece(Cut("袖片", "M", "面料1"));
    Layout(240, 80);
    m_bar->OnLButtonDown(30, 30);
    CPieceBarExtendWnd& strip = *m_bar->m_wndExtend;
    ASSERT_EQ(strip.GetCount(), 3);
    strip.OnMouseMove(90, 30);
    QImage bar(240, 80, QImage::Format_RGB32);
    bar.fill(QApplication::palette().color(QPalette::Window));
    {
        QPainter painter(&bar);
        m_bar->Paint(painter);
    }
    // The cell with two or more pieces has its red mark; the selected cell is white inside.
    EXPECT_EQ(bar.pixelColor(4, 55), QColor(255, 0, 0));
    EXPECT_EQ(bar.pixelColor(5, 25), QColor(Qt::white));
    const QImage cells = strip.grab().toImage();
    EXPECT_EQ(cells.size(), QSize(180, 60));
    const char* path = std::getenv("PIECE_BAR_PICTURE");
    if (!path || !*path)
        return;
    QImage picture(240, 80 + 60, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    QPainter p(&picture);
    p.drawImage(0, 0, bar);
    p.drawImage(0, 60, cells);
    p.end();
    EXPECT_TRUE(picture.save(QString::fromUtf8(path)));
}

TEST_F(PieceBarTest, AnEmptyBarPaintsNothingAndGreysSaving)
{
    Layout(300, 100);
    QImage image(300, 100, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        m_bar->Paint(painter);
    }
    for (int y = 0; y < 100; y += 7)
        for (int x = 0; x < 300; x += 7)
            ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, 0u);
    const CMenu menu = RightClickMenu(10, 10);
    ASSERT_NE(menu.FindItem(32807), nullptr);
    EXPECT_FALSE(menu.FindItem(32807)->enabled);
    ASSERT_EQ(menu.GetItemCount(), 5);
    ASSERT_NE(menu.GetSubMenu(4), nullptr);
    EXPECT_EQ(menu.Items()[4].text, "物料");
    EXPECT_EQ(menu.GetSubMenu(4)->GetItemCount(), 0);
}

TEST_F(PieceBarTest, SevenThumbnailsInAColumnOfFiveScrollOverZeroToTwo)
{
    for (int i = 0; i < 7; ++i)
        m_bar->AddCutPiece(Cut("p" + std::to_string(i), "3", "面料1"));
    Layout(100, 300);
    EXPECT_TRUE(m_bar->m_bVertical);
    EXPECT_EQ(m_bar->m_nVisible, 5);
    EXPECT_TRUE(m_bar->m_bVScrollShown);
    EXPECT_FALSE(m_bar->m_bHScrollShown);
    EXPECT_EQ(m_bar->m_wndVScroll->minimum(), 0);
    EXPECT_EQ(m_bar->m_wndVScroll->maximum(), 2);
    EXPECT_EQ(m_bar->HitTestThumbnail(30, 250), 4);
    EXPECT_EQ(m_bar->HitTestThumbnail(61, 10), -1);
    EXPECT_EQ(m_bar->HitTestThumbnail(30, 301), -1);
    m_bar->OnScroll(true, SB_PAGEDOWN);
    EXPECT_EQ(m_bar->m_wndVScroll->value(), 2);
    EXPECT_EQ(m_bar->HitTestThumbnail(30, 250), 6);
    m_bar->OnScroll(true, SB_LINEUP);
    EXPECT_EQ(m_bar->HitTestThumbnail(30, 10), 1);
    // Wider than high: a row, all seven fit in 600 pixels.
    Layout(600, 100);
    EXPECT_FALSE(m_bar->m_bVertical);
    EXPECT_EQ(m_bar->m_nVisible, 10);
    EXPECT_FALSE(m_bar->m_bVScrollShown);
    EXPECT_FALSE(m_bar->m_bHScrollShown);
    EXPECT_EQ(m_bar->HitTestThumbnail(370, 30), 6);
    EXPECT_EQ(m_bar->HitTestThumbnail(430, 30), -1);
}

TEST_F(PieceBarTest, DraggingThumbnailZeroOntoThreeExchangesExactlyThoseTwo)
{
    for (int i = 0; i < 5; ++i)
        m_bar->AddCutPiece(Cut("p" + std::to_string(i), "3", "面料1"));
    Layout(400, 100);
    m_bar->OnLButtonDown(30, 30);
    EXPECT_EQ(m_bar->m_nSelected, 0);
    m_bar->OnLButtonUp(3 * 60 + 30, 30);
    EXPECT_EQ(Thumbnails(), (std::vector<std::string>{"p3/3*1", "p1/3*1", "p2/3*1", "p0/3*1", "p4/3*1"}));
    EXPECT_EQ(m_bar->m_nSelected, 3);
    // Releasing on the same thumbnail changes nothing.
    m_bar->OnLButtonDown(90, 30);
    m_bar->OnLButtonUp(100, 40);
    EXPECT_EQ(Thumbnails(), (std::vector<std::string>{"p3/3*1", "p1/3*1", "p2/3*1", "p0/3*1", "p4/3*1"}));
}

// ---- Taking out and deleting ----

TEST_F(PieceBarTest, TakingOutAPieceFollowsTheRemainingPieces)
{
    struct Case {
        const char* what;
        int takenOut; // index into the pieces added below
        std::vector<std::string> thumbnails, materials;
        std::string current;
    };
    // Pieces: 前片 S and M of 面料1, 前片 S of 里料1, 后片 S of 里料1.
    const Case cases[] = {
        {"another material's piece whose name has a thumbnail", 2, {"前片/S*2"}, {"面料1", "里料1"}, "面料1"},
        {"the last piece of another material leaves its material", 3, {"前片/S*2"}, {"面料1", "里料1"}, "面料1"},
        {"one size of a shared thumbnail", 1, {"前片/S*1"}, {"面料1", "里料1"}, "面料1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_bar->RemoveAll();
        std::vector<CDrawCutPiece*> pieces = {Cut("前片", "S", "面料1"), Cut("前片", "M", "面料1"),
                                              Cut("前片", "S", "里料1"), Cut("后片", "S", "里料1")};
        for (CDrawCutPiece* p : pieces)
            ASSERT_TRUE(m_bar->AddCutPiece(p));
        m_bar->m_bModified = false;
        std::unique_ptr<CDrawCutPiece> out(pieces[static_cast<size_t>(c.takenOut)]);
        EXPECT_TRUE(m_bar->RemoveCutPiece(out.get()));
        EXPECT_TRUE(m_bar->m_bModified);
        EXPECT_EQ(m_bar->m_nPieceCount, 3);
        EXPECT_EQ(Thumbnails(), c.thumbnails);
        EXPECT_EQ(Materials(), c.materials);
        EXPECT_EQ(GbToUtf8(m_bar->m_strMaterial), c.current);
        // The next piece takes the place of the one taken out.
        EXPECT_EQ(m_bar->m_nInsertAt, c.takenOut);
    }
    // Both pieces of 里料1 out: the material leaves the list.
    m_bar->RemoveAll();
    CDrawCutPiece* a = Cut("前片", "S", "面料1");
    std::unique_ptr<CDrawCutPiece> b(Cut("后片", "S", "里料1"));
    m_bar->AddCutPiece(a);
    m_bar->AddCutPiece(b.get());
    EXPECT_TRUE(m_bar->RemoveCutPiece(b.get()));
    EXPECT_EQ(Materials(), (std::vector<std::string>{"面料1"}));
    EXPECT_EQ(Thumbnails(), (std::vector<std::string>{"前片/S*1"}));
    // Another material's piece of a name whose thumbnail counts one piece: the thumbnail and the
    // current material stay, the other material goes with its last piece.
    m_bar->RemoveAll();
    CDrawCutPiece* front = Cut("前片", "S", "面料1");
    std::unique_ptr<CDrawCutPiece> lining(Cut("前片", "S", "里料1"));
    ASSERT_TRUE(m_bar->AddCutPiece(front));
    ASSERT_TRUE(m_bar->AddCutPiece(lining.get()));
    m_bar->m_bModified = false;
    EXPECT_TRUE(m_bar->RemoveCutPiece(lining.get()));
    EXPECT_TRUE(m_bar->m_bModified);
    EXPECT_EQ(Thumbnails(), (std::vector<std::string>{"前片/S*1"}));
    EXPECT_EQ(Materials(), (std::vector<std::string>{"面料1"}));
    EXPECT_EQ(GbToUtf8(m_bar->m_strMaterial), "面料1");
    std::unique_ptr<CDrawCutPiece> stranger(Cut("x", "S", "面料1"));
    EXPECT_FALSE(m_bar->RemoveCutPiece(stranger.get()));
}

TEST_F(PieceBarTest, DeletingTheLastThumbnailOfAMaterialRemovesItsPieceUndoably)
{
    CDrawPiece* front = AddPiece(0, "前片", "S", "面料1");
    CDrawPiece* back = AddPiece(100, "后片", "S", "里料1");
    const std::vector<uint8_t> frontRecord = RecordBesideSlot(front);
    m_bar->AddCutPiece(new CDrawCutPiece(*front, 0));
    m_bar->AddCutPiece(new CDrawCutPiece(*back, 0));
    Layout(300, 100);
    const int undoBefore = UndoCount();

    // 删除裁片 on the only thumbnail of 面料1.
    RightClickMenu(30, 30, 32810);
    EXPECT_EQ(Materials(), (std::vector<std::string>{"里料1"}));
    EXPECT_EQ(GbToUtf8(m_bar->m_strMaterial), "里料1");
    EXPECT_EQ(Thumbnails(), (std::vector<std::string>{"后片/S*1"}));
    EXPECT_EQ(m_bar->m_nSelected, -1);
    EXPECT_FALSE(m_bar->m_bGradedSet);
    // Its pattern piece left the document as one undo step.
    ASSERT_EQ(DocumentPieces().size(), 1u);
    EXPECT_EQ(DocumentPieces()[0], back);
    EXPECT_EQ(UndoCount(), undoBefore + 1);
    const CMenu menu = RightClickMenu(250, 50);
    EXPECT_EQ(menu.CommandIds(), (std::vector<unsigned>{32813, 32807, 32806, 1004}));
    EXPECT_EQ(menu.FindItem(1004)->text, "里料1");

    ASSERT_TRUE(Doc().Undo());
    ASSERT_EQ(DocumentPieces().size(), 2u);
    CDrawPiece* restored = nullptr;
    for (CDrawPiece* p : DocumentPieces())
        if (p != back)
            restored = p;
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(RecordBesideSlot(restored), frontRecord);
}

TEST_F(PieceBarTest, DeletingOneSizeOfASharedThumbnailShowsTheNextSize)
{
    CDrawPiece* s = AddPiece(0, "前片", "S", "面料1");
    CDrawPiece* m = AddPiece(100, "前片", "M", "面料1");
    m_bar->AddCutPiece(new CDrawCutPiece(*s, 0));
    m_bar->AddCutPiece(new CDrawCutPiece(*m, 0));
    Layout(300, 100);
    RightClickMenu(30, 30, 32810);
    EXPECT_EQ(Thumbnails(), (std::vector<std::string>{"前片/M*1"}));
    EXPECT_EQ(Materials(), (std::vector<std::string>{"面料1"}));
    ASSERT_EQ(DocumentPieces().size(), 1u);
    EXPECT_EQ(DocumentPieces()[0], m);
}

TEST_F(PieceBarTest, DeletingTheLastPieceOfTheMaterialBesideOneWithoutMaterialMovesToTheNextMaterial)
{
    m_bar->AddCutPiece(Cut("前片", "S", "面料1"));
    m_bar->AddCutPiece(Cut("前片", "M", ""));
    m_bar->AddCutPiece(Cut("后片", "S", "里料1"));
    Layout(300, 100);
    ASSERT_EQ(Thumbnails(), (std::vector<std::string>{"前片/S*2"}));
    RightClickMenu(30, 30, 32810);
    EXPECT_EQ(Materials(), (std::vector<std::string>{"里料1"}));
    EXPECT_EQ(GbToUtf8(m_bar->m_strMaterial), "里料1");
    EXPECT_EQ(Thumbnails(), (std::vector<std::string>{"前片/M*1", "后片/S*1"}));
}

TEST_F(PieceBarTest, TheTemporaryGradingFileGoesWithTheContentThatNamesIt)
{
    namespace fs = std::filesystem;
    auto makeFile = [] {
        QTemporaryFile file;
        file.setAutoRemove(false);
        EXPECT_TRUE(file.open());
        file.write("grading");
        return file.fileName().toStdString();
    };
    CDesignDoc first, second, third;
    struct Case {
        const char* what;
        std::function<void(const std::string& file)> act;
    };
    const Case cases[] = {
        {"the bar is emptied",
         [&](const std::string& file) {
             m_bar->m_strGradeFile = file;
             m_bar->RemoveAll();
             EXPECT_TRUE(m_bar->m_strGradeFile.empty());
         }},
        {"the bar goes",
         [&](const std::string& file) {
             auto* other = new CPieceBar(&m_h->Frame());
             other->m_strGradeFile = file;
             delete other;
         }},
        {"the window of a document left goes",
         [&](const std::string& file) {
             m_bar->SwitchDocument(&first);
             m_bar->m_strGradeFile = file;
             m_bar->SwitchDocument(&second);
             EXPECT_TRUE(m_bar->m_strGradeFile.empty());
             // Kept with the document's content, and back with it.
             EXPECT_TRUE(fs::exists(file));
             m_bar->SwitchDocument(&first);
             EXPECT_EQ(m_bar->m_strGradeFile, file);
             EXPECT_TRUE(fs::exists(file));
             m_bar->SwitchDocument(&second);
             m_bar->ReleaseDocument(&first);
             m_bar->ReleaseDocument(&second);
         }},
        {"pieces filed while no document was shown give way to a document",
         [&](const std::string& file) {
             ASSERT_EQ(m_bar->GetDocument(), nullptr);
             m_bar->AddCutPiece(Cut("前片", "S", "面料1"));
             m_bar->m_strGradeFile = file;
             m_bar->SwitchDocument(&third);
             EXPECT_TRUE(m_bar->m_pieces.empty());
             m_bar->SwitchDocument(nullptr);
             EXPECT_TRUE(m_bar->m_pieces.empty());
             m_bar->ReleaseDocument(&third);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = makeFile();
        ASSERT_TRUE(fs::exists(file));
        c.act(file);
        EXPECT_FALSE(fs::exists(file));
        std::error_code ec;
        fs::remove(file, ec);
    }
}

TEST_F(PieceBarTest, BringingBackShowsThePatternPieceOrAddsACopyUndoably)
{
    CDrawPiece* hidden = AddPiece(0, "前片", "S", "面料1");
    m_bar->AddCutPiece(new CDrawCutPiece(*hidden, 0));
    std::unique_ptr<CDrawPiece> gone(MakePiece(200, 0, 30, 30));
    gone->m_strName = Utf8ToGb("后片");
    gone->m_strSize = "S";
    gone->m_strMaterial = Utf8ToGb("面料1");
    gone->m_crColor = RGB(1, 2, 3);
    auto* goneCut = new CDrawCutPiece(*gone, 0);
    goneCut->m_info.SetColour(RGB(10, 20, 30));
    goneCut->SetHidden(true);
    m_bar->AddCutPiece(goneCut);
    hidden->SetHidden(true);
    Layout(300, 100);
    const int undoBefore = UndoCount();

    // The pattern piece is in the document: it shows again, no undo step.
    RightClickMenu(30, 30, 32811);
    EXPECT_FALSE(hidden->m_dwState & DOS_HIDDEN);
    EXPECT_EQ(UndoCount(), undoBefore);
    EXPECT_EQ(m_bar->m_nSelected, -1);

    // No pattern piece: a copy of the cut piece's pattern piece joins the document.
    RightClickMenu(90, 30, 32811);
    ASSERT_EQ(DocumentPieces().size(), 2u);
    CDrawPiece* copy = DocumentPieces()[1];
    EXPECT_EQ(copy->m_dwType, static_cast<uint32_t>(DOT_PIECE));
    EXPECT_EQ(GbToUtf8(copy->m_strName), "后片");
    EXPECT_EQ(copy->m_strSize, "S");
    EXPECT_EQ(copy->m_crColor, RGB(10, 20, 30));
    EXPECT_FALSE(copy->m_dwState & DOS_HIDDEN);
    EXPECT_FALSE(goneCut->m_dwState & DOS_HIDDEN);
    EXPECT_EQ(UndoCount(), undoBefore + 1);
    ASSERT_TRUE(Doc().Undo());
    EXPECT_EQ(DocumentPieces().size(), 1u);
    ASSERT_TRUE(Doc().Redo());
    EXPECT_EQ(DocumentPieces().size(), 2u);
}

// ---- Pieces handed over ----

TEST_F(PieceBarTest, AnUnnamedPieceSentByAToolIsNamedAfterTheDialog)
{
    // The dialog (233) is left with Cancel: every empty field takes its default.
    CDrawPiece* d = MakePiece(0, 0, 40, 50);
    d->SetGrainLine(new CDrawGrainLine(20, 10, 20, 40));
    std::unique_ptr<CDrawPiece> owner(d);
    const intptr_t answer =
        m_h->Frame().SendMessage(WM_ADDCUTPIECE, reinterpret_cast<uintptr_t>(d), reinterpret_cast<intptr_t>(&View()));
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(m_dialogs, (std::vector<unsigned>{233}));
    EXPECT_EQ(GbToUtf8(d->m_strName), "新建1");
    EXPECT_EQ(d->m_strSize, "3");
    EXPECT_EQ(GbToUtf8(d->m_strMaterial), "面料1");
    ASSERT_EQ(m_bar->m_pieces.size(), 1u);
    const CDrawCutPiece* c = m_bar->m_pieces[0];
    ASSERT_NE(c->m_pGrainLine, nullptr);
    EXPECT_EQ(GbToUtf8(c->m_pGrainLine->m_strText), "-新建1*2\n3-面料1");
    EXPECT_EQ(c->m_info.GetInt(CutPieceInfo::kPieceCount), 2);
    EXPECT_EQ(c->m_info.GetInt(CutPieceInfo::kFlippedCount), 1);
    EXPECT_EQ(GbToUtf8(c->m_strName), "新建1");

    // What the dialog gives is kept.
    m_dialogUser = [](CDialog& dialog) {
        auto& dlg = static_cast<CPieceSettingDlg&>(dialog);
        dlg.m_pName->setEditText(QString::fromUtf8("袖片"));
        dlg.m_pSize->setEditText("M");
        dlg.m_pMaterial->setEditText(QString::fromUtf8("里料1"));
        return IDOK;
    };
    std::unique_ptr<CDrawPiece> e(MakePiece(100, 0, 40, 50));
    EXPECT_EQ(m_h->Frame().SendMessage(WM_ADDCUTPIECE, reinterpret_cast<uintptr_t>(e.get()), 0), 1);
    EXPECT_EQ(GbToUtf8(e->m_strName), "袖片");
    EXPECT_EQ(e->m_strSize, "M");
    EXPECT_EQ(GbToUtf8(e->m_strMaterial), "里料1");
}

TEST_F(PieceBarTest, DefaultNamesGoOnAfterTheWholeNumberOfTheDocumentsNewNames)
{
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::string expected;
    };
    const Case cases[] = {
        {"no such name", {"前片"}, "新建1"},
        {"after 新建7", {"新建7", "新建3"}, "新建8"},
        {"after 新建12", {"新建12", "新建9"}, "新建13"},
        {"新建 with letters counts nothing", {"新建1a", "新建"}, "新建1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (CDrawObj* e : Entities())
            Doc().RemoveObjects(&e, 1);
        m_bar->RemoveAll();
        float x = 0;
        for (const std::string& name : c.names)
            AddPiece(x += 60, name);
        std::unique_ptr<CDrawPiece> d(MakePiece(0, 100, 40, 50));
        EXPECT_EQ(m_h->Frame().SendMessage(WM_ADDCUTPIECE, reinterpret_cast<uintptr_t>(d.get()),
                                           reinterpret_cast<intptr_t>(&View())),
                  1);
        EXPECT_EQ(GbToUtf8(d->m_strName), c.expected);
    }
}

TEST_F(PieceBarTest, ASameNamedPieceReplacesTheOtherOnlyWhenTheUserAgrees)
{
    for (const int reply : {IDYES, IDNO}) {
        SCOPED_TRACE(reply == IDYES ? "Yes" : "No");
        for (CDrawObj* e : Entities())
            Doc().RemoveObjects(&e, 1);
        m_bar->RemoveAll();
        CDrawPiece* kept = AddPiece(0, "前片", "3", "面料1");
        m_bar->AddCutPiece(new CDrawCutPiece(*kept, 0));
        CDrawCutPiece* keptCut = m_bar->m_pieces[0];
        keptCut->m_info.SetInt(CutPieceInfo::kPieceCount, 9);
        const int undoBefore = UndoCount();
        m_dialogUser = [](CDialog& dialog) {
            auto& dlg = static_cast<CPieceSettingDlg&>(dialog);
            dlg.m_pName->setEditText(QString::fromUtf8("前片"));
            dlg.m_pSize->setEditText("3");
            dlg.m_pMaterial->setEditText(QString::fromUtf8("面料1"));
            return IDOK;
        };
        CMessageBoxCapture box(reply);
        std::unique_ptr<CDrawPiece> d(MakePiece(100, 0, 40, 50));
        const intptr_t answer = m_h->Frame().SendMessage(WM_ADDCUTPIECE, reinterpret_cast<uintptr_t>(d.get()),
                                                         reinterpret_cast<intptr_t>(&View()));
        ASSERT_EQ(box.m_requests.size(), 1u);
        EXPECT_EQ(box.m_requests[0].text, "已有裁片“ 名称：前片,号型：3,物料：面料1 ”存在，是否替换已有裁片？");
        EXPECT_EQ(box.m_requests[0].caption, "裁片替换");
        EXPECT_EQ(box.m_requests[0].type, static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION));
        EXPECT_EQ(GbToUtf8(d->m_strName), "前片");
        ASSERT_EQ(m_bar->m_pieces.size(), 1u);
        if (reply == IDYES) {
            EXPECT_EQ(answer, 1);
            EXPECT_EQ(d->m_bReplaceAccepted, 1);
            EXPECT_TRUE(DocumentPieces().empty());
            EXPECT_EQ(UndoCount(), undoBefore + 1);
            EXPECT_EQ(m_bar->m_pieces[0]->m_info.GetInt(CutPieceInfo::kPieceCount), 2);
        } else {
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(d->m_bReplaceAccepted, 0);
            EXPECT_EQ(DocumentPieces().size(), 1u);
            EXPECT_EQ(UndoCount(), undoBefore);
            EXPECT_EQ(m_bar->m_pieces[0], keptCut);
            EXPECT_EQ(keptCut->m_info.GetInt(CutPieceInfo::kPieceCount), 9);
        }
    }
}

TEST_F(PieceBarTest, ANamedPieceAlreadyInTheBarHidesItsCutPiece)
{
    CDrawPiece* kept = AddPiece(0, "前片", "3", "面料1");
    m_bar->AddCutPiece(new CDrawCutPiece(*kept, 0));
    std::unique_ptr<CDrawPiece> d(MakePiece(100, 0, 40, 50));
    d->m_strName = kept->m_strName;
    d->m_strSize = kept->m_strSize;
    d->m_strMaterial = kept->m_strMaterial;
    EXPECT_EQ(m_h->Frame().SendMessage(WM_ADDCUTPIECE, reinterpret_cast<uintptr_t>(d.get()), 0), 0);
    EXPECT_TRUE(m_dialogs.empty());
    ASSERT_EQ(m_bar->m_pieces.size(), 1u);
    EXPECT_TRUE(m_bar->m_pieces[0]->m_dwState & DOS_HIDDEN);
    // Shown again in the view: the cut piece follows (answer 0: found).
    EXPECT_EQ(m_h->Frame().SendMessage(WM_SELECTCUTPIECE, reinterpret_cast<uintptr_t>(kept), 0), 0);
    EXPECT_FALSE(m_bar->m_pieces[0]->m_dwState & DOS_HIDDEN);
    d->m_strName = "other";
    EXPECT_EQ(m_h->Frame().SendMessage(WM_SELECTCUTPIECE, reinterpret_cast<uintptr_t>(d.get()), 0), 1);
}

TEST_F(PieceBarTest, WindowSwitchesKeepEachDocumentsPiecesAndTheirSettings)
{
    // Two new documents, each in its own window.
    CDesignDoc first, second;
    auto addTo = [](CDesignDoc& doc, float x, const std::string& name) {
        CDrawPiece* p = MakePiece(x, 0, 40, 50);
        p->m_strName = Utf8ToGb(name);
        EXPECT_TRUE(doc.AddObject(p));
        return p;
    };
    CDrawPiece* unnamed = addTo(first, 0, "");
    addTo(first, 100, "新建12");
    addTo(second, 0, "后片");
    auto firstFrame = std::make_unique<CChildFrame>(&first);
    auto secondFrame = std::make_unique<CChildFrame>(&second);
    firstFrame->OnMDIActivate(true);
    // Named in the frame, after the whole number 12; handed over without a dialog.
    EXPECT_EQ(GbToUtf8(unnamed->m_strName), "新建13");
    EXPECT_TRUE(m_dialogs.empty());
    ASSERT_EQ(m_bar->m_pieces.size(), 2u);
    EXPECT_EQ(m_bar->GetDocument(), &first);
    // A tool makes an unnamed pattern piece: the settings dialog names it and sets its counts.
    m_dialogUser = [](CDialog& dialog) {
        auto& dlg = static_cast<CPieceSettingDlg&>(dialog);
        dlg.m_pName->setEditText(QString::fromUtf8("袖片"));
        dlg.m_pSize->setEditText("M");
        dlg.m_pMaterial->setEditText(QString::fromUtf8("面料1"));
        dlg.m_pPieces->setValue(5);
        dlg.m_pFlipped->setValue(2);
        return IDOK;
    };
    CDrawPiece* sleeve = addTo(first, 200, "");
    EXPECT_EQ(m_h->Frame().SendMessage(WM_ADDCUTPIECE, reinterpret_cast<uintptr_t>(sleeve), 0), 1);
    EXPECT_EQ(m_dialogs, (std::vector<unsigned>{233}));
    ASSERT_EQ(m_bar->m_pieces.size(), 3u);
    EXPECT_EQ(Name(m_bar->m_pieces[2]), "袖片");
    EXPECT_EQ(m_bar->m_pieces[2]->m_info.GetInt(CutPieceInfo::kPieceCount), 7);
    EXPECT_EQ(m_bar->m_pieces[2]->m_info.GetInt(CutPieceInfo::kFlippedCount), 2);
    const std::vector<uint8_t> firstRecord = CToolHarness::Bytes(m_bar->m_pieces[2]);

    secondFrame->OnMDIActivate(true);
    ASSERT_EQ(m_bar->m_pieces.size(), 1u);
    EXPECT_EQ(Name(m_bar->m_pieces[0]), "后片");
    firstFrame->OnMDIActivate(true);
    ASSERT_EQ(m_bar->m_pieces.size(), 3u);
    EXPECT_EQ(m_bar->m_pieces[2]->m_info.GetInt(CutPieceInfo::kPieceCount), 7);
    EXPECT_EQ(m_bar->m_pieces[2]->m_info.GetInt(CutPieceInfo::kFlippedCount), 2);
    EXPECT_EQ(CToolHarness::Bytes(m_bar->m_pieces[2]), firstRecord);
    EXPECT_EQ(Thumbnails(), (std::vector<std::string>{"新建13/3*1", "新建12/3*1", "袖片/M*1"}));

    // The window goes: its content goes with it; the other document's stays kept.
    firstFrame.reset();
    EXPECT_TRUE(m_bar->m_pieces.empty());
    EXPECT_EQ(m_bar->GetDocument(), nullptr);
    secondFrame->OnMDIActivate(true);
    ASSERT_EQ(m_bar->m_pieces.size(), 1u);
    secondFrame.reset();
    EXPECT_TRUE(m_bar->m_pieces.empty());
}

// ---- Tips and stand-ins ----

TEST_F(PieceBarTest, TheBarSetsTheSharedTipDelayAndTipsNamePieceSizeAndMaterial)
{
    EXPECT_EQ(CDataTipWnd::PopupDelay(), 500);
    m_bar->OnInitialUpdate();
    EXPECT_EQ(CDataTipWnd::PopupDelay(), 200);
    m_bar->AddCutPiece(Cut("前片", "S", "面料1"));
    Layout(300, 100);
    m_bar->OnMouseMove(30, 30, false);
    ASSERT_NE(m_bar->m_wndTip, nullptr);
    EXPECT_EQ(m_bar->m_wndTip->m_pTimer->interval(), 200);
    EXPECT_EQ(m_bar->m_wndTip->m_lines, (std::vector<std::string>{"名称：前片", "号型：S", "物料：面料1"}));
}

TEST_F(PieceBarTest, UpkeepAndSynchronisationCallsReachTheirObserver)
{
    std::vector<std::string> calls;
    std::vector<CDrawPiece*> bases;
    auto previous = CPieceBar::SetSyncCallObserver([&](const char* member, CDrawPiece* base) {
        calls.push_back(member);
        bases.push_back(base);
    });
    std::unique_ptr<CDrawPiece> base(MakePiece(0, 0, 10, 10));
    CDrawPiece* b = base.get();
    const float six[6] = {}, seven[7] = {};
    CDrawRect box;
    m_bar->UpdateCutPiece("a", "b", "c", b);
    m_bar->SyncPointMove(0, 0, 1, 1, b);
    m_bar->SyncElementPointMove(0, 0, 1, 1, b);
    m_bar->SyncLineModify(1, 0, 0, b, 1, 1);
    m_bar->SyncStretch(box, 0, 0, 1, 1, b, nullptr, 0, 0, {});
    m_bar->SyncAddElement(nullptr, b);
    m_bar->SyncRemoveElement(0, b);
    m_bar->SyncNotch(nullptr, nullptr, 0, b);
    m_bar->SyncNetEdgeReplace(nullptr, nullptr, 0, b);
    m_bar->SyncSeamAllowanceEdges(nullptr, nullptr, nullptr, 0, b);
    m_bar->SyncSeamAllowanceElement(nullptr, 0, b);
    m_bar->SyncEdgeGroup(nullptr, nullptr, 0, b);
    m_bar->SyncRecompute(1, 2, b);
    m_bar->SyncSeamStep(nullptr, six, b);
    m_bar->SyncCornerCut(nullptr, seven, b);
    CPieceBar::SetSyncCallObserver(std::move(previous));
    EXPECT_EQ(calls,
              (std::vector<std::string>{"UpdateCutPiece", "SyncPointMove", "SyncElementPointMove", "SyncLineModify",
                                        "SyncStretch", "SyncAddElement", "SyncRemoveElement", "SyncNotch",
                                        "SyncNetEdgeReplace", "SyncSeamAllowanceEdges", "SyncSeamAllowanceElement",
                                        "SyncEdgeGroup", "SyncRecompute", "SyncSeamStep", "SyncCornerCut"}));
    for (CDrawPiece* p : bases)
        EXPECT_EQ(p, b);
    // The stand-ins change nothing in the bar.
    EXPECT_TRUE(m_bar->m_pieces.empty());
}

} // namespace piecebartest
