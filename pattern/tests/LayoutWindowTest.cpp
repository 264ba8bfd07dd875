// The piece layout window run from Velmora's File menu: its start and end, the right-button drag
// from its piece bar, its commands from its menu and toolbar, its pages printed to a PDF file and
// plotted to a file port.
#include "ProgramSession.h"
#include "ToolHarness.h"

#include "FileDialog.h"
#include "PieceFileTestSupport.h"
#include "CutPieceTestSupport.h"
#include "LooseSeamShapeSupport.h"
#include "chains/DrawPoly.h"
#include "MessageBox.h"
#include "PlotWriter.h"
#include "PopupMenu.h"
#include "PrintDialog.h"
#include "PrintPresetDlg.h"
#include "PrintRangeDlg.h"
#include "ScreenMetrics.h"
#include "HpglReader.h"
#include "PlotterDlg.h"
#include "CommPort.h"
#include "layout/ClothPreviewFrameWnd.h"
#include "layout/ClothPreviewPieceBar.h"
#include "layout/ClothPreviewThread.h"
#include "layout/ClothPreviewView.h"
#include "layout/LayoutResources.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "marks/DrawGrainLine.h"
#include "marks/DrawNotches.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrinter>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace layoutwindowtest {

namespace fs = std::filesystem;
using toolharness::LiveMenuItem;

// How the user answers the layout's dialogs.
struct Answers {
    bool plotterOk = true;
    std::string model = "标准笔式绘图仪";
    std::string port = "LPT1";
    std::string resolution = "0.025";
    int length = 1000, width = 900;
    bool segmented = false;
    int segLength = 300;
    bool presetOk = true;
    std::string scale = "100%";
    bool seam = true, net = true; // 缝边, 净边
    std::string shrinkX = "0";
    std::string printedX = "500";
    std::string printedY = "500";
    bool rangeOk = true;
    bool pageRange = false;
    std::string from, to;
    bool pageByPage = false;
    // Runs while the range dialog is open, before it is answered.
    std::function<void()> duringRange;
    std::vector<unsigned> asked;
};

class CDialogAnswers {
public:
    explicit CDialogAnswers(Answers& a) : m_a(a)
    {
        m_previous = CDialog::SetModalHandler([this](CDialog& d) { return Answer(d); });
    }
    ~CDialogAnswers() { CDialog::SetModalHandler(std::move(m_previous)); }

private:
    int Answer(CDialog& d)
    {
        m_a.asked.push_back(d.GetTemplateId());
        if (auto* p = dynamic_cast<CPlotterDlg*>(&d)) {
            if (!m_a.plotterOk)
                return IDCANCEL;
            p->m_pModel->setCurrentText(QString::fromStdString(m_a.model));
            p->m_pPort->setCurrentText(QString::fromStdString(m_a.port));
            p->m_pResolution->setCurrentText(QString::fromStdString(m_a.resolution));
            p->m_pPaperLengthEdit->setText(QString::number(m_a.length));
            p->m_pPaperWidthEdit->setText(QString::number(m_a.width));
            if (p->m_pSegPrint->isChecked() != m_a.segmented)
                p->m_pSegPrint->click();
            p->m_pSegLengthEdit->setText(QString::number(m_a.segLength));
            return IDOK;
        }
        if (auto* p = dynamic_cast<CPrintPresetDlg*>(&d)) {
            if (!m_a.presetOk)
                return IDCANCEL;
            p->m_pScale->setCurrentText(QString::fromStdString(m_a.scale));
            if (p->m_pSeam->isChecked() != m_a.seam)
                p->m_pSeam->click();
            if (p->m_pNet->isChecked() != m_a.net)
                p->m_pNet->click();
            p->m_pShrinkX->setText(QString::fromStdString(m_a.shrinkX));
            p->m_pPrintedX->setText(QString::fromStdString(m_a.printedX));
            p->m_pPrintedY->setText(QString::fromStdString(m_a.printedY));
            return IDOK;
        }
        if (auto* p = dynamic_cast<CPrintRangeDlg*>(&d)) {
            if (m_a.duringRange)
                m_a.duringRange();
            if (!m_a.rangeOk)
                return IDCANCEL;
            (m_a.pageRange ? p->m_pRange : p->m_pAll)->click();
            (m_a.pageByPage ? p->m_pPageByPage : p->m_pContinuous)->click();
            p->m_pFrom->setText(QString::fromStdString(m_a.from));
            p->m_pTo->setText(QString::fromStdString(m_a.to));
            return IDOK;
        }
        return IDCANCEL;
    }
    Answers& m_a;
    CDialog::ModalHandler m_previous;
};

// A piece file of named rectangles, the first with a grain line at 45 degrees and a notch on its
// first outline element.
std::string WritePieces(const std::string& dir, int count)
{
    std::vector<std::unique_ptr<CDrawCutPiece>> owned;
    std::vector<CDrawCutPiece*> pieces;
    for (int i = 0; i < count; ++i) {
        owned.push_back(piece_file_test::NamedPiece("P" + std::to_string(i + 1), "M", "fabric", 100, 60));
        pieces.push_back(owned.back().get());
    }
    CDrawCutPiece* first = pieces[0];
    first->m_pGrainLine = new CDrawGrainLine(20, 10, 50, 40);
    auto* notch = new CDrawNotches;
    notch->m_fWidth = 3.0f;
    notch->m_fDepth = 5.0f;
    notch->m_afSpacing[0] = 25.0f;
    notch->m_pPiece = first;
    notch->BuildMarks(first->GetOutlineElement(0), nullptr);
    first->AddMark(notch);
    CMemFile bytes;
    WritePieceFile(bytes, pieces, nullptr, piece_file_test::FixedThumbnail);
    const std::string path = dir + "/pieces.pie";
    shelltest::WriteBytes(path, bytes.Data());
    return path;
}

void Mouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint p)
{
    QMouseEvent e(type, QPointF(p), QPointF(target->mapToGlobal(p)), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

// The program with its layout window open in one mode, the dialogs answered as given.
class LayoutSession {
public:
    LayoutSession(int mode, Answers& answers)
    {
        if (!m_program.Started())
            return;
        m_dir = shelltest::MakeTempDir("layout");
        m_dialogs = std::make_unique<CDialogAnswers>(answers);
        QAction* item = LiveMenuItem(m_program.Frame(), {"文件(&F)", mode == 0 ? "打印裁片" : "打印裁片到绘图仪"});
        if (!item)
            return;
        m_program.Frame()->UpdateCommandUI();
        item->trigger();
        shelltest::ProcessEvents();
    }
    ~LayoutSession()
    {
        if (CClothPreviewFrameWnd* f = Frame())
            f->close();
        shelltest::ProcessEvents();
        m_dialogs.reset();
        std::error_code ec;
        if (!m_dir.empty())
            fs::remove_all(m_dir, ec);
    }

    CPatternApp& App() { return m_program.App(); }
    CMainFrame* Main() { return m_program.Frame(); }
    CClothPreviewThread* Thread() { return m_program.Started() ? App().m_pPreviewThread : nullptr; }
    CClothPreviewFrameWnd* Frame() { return Thread() ? Thread()->GetMainWnd() : nullptr; }
    CClothPreviewView* View() { return Frame() ? Frame()->GetActiveView() : nullptr; }
    CClothPreviewPieceBar* Bar() { return Frame() ? Frame()->GetPieceBar() : nullptr; }
    const std::string& Dir() const { return m_dir; }

    // The pieces of a file added through the bar's context menu (添加裁片).
    void AddPieceFile(const std::string& path)
    {
        CPopupMenuCapture menu(32813);
        auto previous = SetFileDialogHandler([path](const FileDialogRequest&) { return std::optional<std::string>(path); });
        const QPoint empty = EmptyPoint();
        Mouse(Bar()->Client(), QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, empty);
        Mouse(Bar()->Client(), QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, empty);
        SetFileDialogHandler(std::move(previous));
    }
    // A point of the bar's client area on no thumbnail, and one on thumbnail i.
    QPoint EmptyPoint()
    {
        QWidget* c = Bar()->Client();
        for (int y = c->height() - 2; y > 0; y -= 3)
            for (int x = c->width() - 2; x > 0; x -= 3)
                if (Bar()->HitTestThumbnail(x, y) < 0)
                    return {x, y};
        return {0, 0};
    }
    QPoint Thumbnail(int i)
    {
        for (int y = 0; y < 600; y += 3)
            for (int x = 0; x < 600; x += 3)
                if (Bar()->HitTestThumbnail(x, y) == i)
                    return {x + 5, y + 5};
        return {-1, -1};
    }
    // The bar's client point over a view client point.
    QPoint BarPointOver(QPoint viewPoint)
    {
        return Bar()->Client()->mapFromGlobal(View()->viewport()->mapToGlobal(viewPoint));
    }
    // A drag of thumbnail i to a client point of the view, through two moves.
    void Drag(int i, QPoint viewPoint)
    {
        QWidget* c = Bar()->Client();
        const QPoint from = Thumbnail(i), to = BarPointOver(viewPoint);
        Mouse(c, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, from);
        Mouse(c, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, (from + to) / 2);
        Mouse(c, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, to);
        Mouse(c, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, to);
    }
    // The view's client point of a model point.
    QPoint ViewPoint(float x, float y)
    {
        FloatPoint p{x, y};
        CPoint c;
        View()->ModelToClient(&p, 1, &c);
        return {c.x, c.y};
    }
    // The toolbar button of a command.
    QToolButton* Button(unsigned id)
    {
        for (QToolButton* b : Frame()->GetToolBar()->findChildren<QToolButton*>())
            if (b->defaultAction() && b->defaultAction()->data().toUInt() == id)
                return b;
        return nullptr;
    }
    void Click(unsigned id)
    {
        Frame()->UpdateCommandUI();
        QToolButton* b = Button(id);
        ASSERT_NE(b, nullptr) << id;
        b->click();
    }

private:
    programtest::CProgramSession m_program;
    std::unique_ptr<CDialogAnswers> m_dialogs;
    std::string m_dir;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---- Start and end ----

TEST(LayoutWindowTest, ALayoutThatCannotStartLeavesNoWindowAndTheMainWindowBack)
{
    struct Case {
        const char* name;
        int mode;
        void (*set)(Answers&);
        std::optional<PrintDialogReply> printer; // how the print dialog is answered
        bool told;                               // the user is told why
    };
    const Case cases[] = {
        {"printer mode, the print dialog cancelled without a printer", 0, [](Answers&) {}, std::nullopt, true},
        {"printer mode, the dialog's OK without a printer", 0, [](Answers&) {}, PrintDialogReply{}, true},
        {"the plotter dialog cancelled", 1, [](Answers& a) { a.plotterOk = false; }, std::nullopt, false},
        {"the print preset cancelled in plotter mode", 1, [](Answers& a) { a.presetOk = false; }, std::nullopt, false},
    };
    shelltest::EnsureQtApp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No printer: the application's printer names no file and the machine has none.
        ApplicationPrinter().setOutputFormat(QPrinter::PdfFormat);
        ApplicationPrinter().setOutputFileName(QString());
        Answers answers;
        c.set(answers);
        CPrintDialogCapture printer({c.printer});
        CMessageBoxCapture box;
        LayoutSession s(c.mode, answers);
        ASSERT_NE(s.Main(), nullptr);
        EXPECT_EQ(printer.m_requests.size(), c.mode == 0 ? 1u : 0u);
        ASSERT_EQ(box.m_requests.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(box.m_requests[0].text, kLayoutNoPrinter);
        }
        EXPECT_EQ(s.App().m_pPreviewThread, nullptr);
        EXPECT_FALSE(s.App().m_bPreviewRunning);
        EXPECT_TRUE(s.Main()->isVisible());
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_EQ(dynamic_cast<CClothPreviewFrameWnd*>(w), nullptr);
    }
}

TEST(LayoutWindowTest, ThePrinterModeAsksThePrinterAndTheCancelledPresetEndsIt)
{
    const std::string dir = shelltest::MakeTempDir("layout-printer");
    CPrintDialogCapture printer({PrintDialogReply{dir + "/out.pdf"}});
    Answers answers;
    answers.presetOk = false;
    LayoutSession s(0, answers);
    ASSERT_EQ(printer.m_requests.size(), 1u);
    // Printing to a file is offered: on a machine without a printer it is the only one.
    EXPECT_EQ(printer.m_requests[0].flags, unsigned(PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIES));
    EXPECT_EQ(answers.asked, (std::vector<unsigned>{CPrintPresetDlg::IDD}));
    EXPECT_EQ(s.App().m_pPreviewThread, nullptr);
    EXPECT_TRUE(s.Main()->isVisible());
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(LayoutWindowTest, ClosingTheWindowWithPiecesPlacedAndInTheBarFreesThemAndBringsTheMainWindowBack)
{
    Answers answers;
    LayoutSession s(1, answers);
    ASSERT_NE(s.Frame(), nullptr);
    EXPECT_TRUE(s.App().m_bPreviewRunning);
    EXPECT_FALSE(s.Main()->isVisible());
    EXPECT_TRUE(s.Frame()->isVisible());
    EXPECT_EQ(s.Frame()->windowTitle(), QStringLiteral("Cloth Print Preview"));
    EXPECT_FALSE(s.Main()->GetAction(ID_FILE_PRINT_PIECES)->isEnabled());
    s.AddPieceFile(WritePieces(s.Dir(), 3));
    ASSERT_EQ(s.Bar()->m_pieces.size(), 3u);
    s.Drag(0, s.ViewPoint(0, 0));
    ASSERT_EQ(s.View()->Pages().Placements().size(), 1u);
    s.Frame()->close();
    shelltest::ProcessEvents();
    EXPECT_EQ(s.App().m_pPreviewThread, nullptr);
    EXPECT_FALSE(s.App().m_bPreviewRunning);
    EXPECT_TRUE(s.Main()->isVisible());
    s.Main()->UpdateCommandUI();
    EXPECT_TRUE(s.Main()->GetAction(ID_FILE_PRINT_PIECES)->isEnabled());
}

// Quits delivered to the application, where one would end the program.
class CQuitWatch : public QObject {
public:
    CQuitWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~CQuitWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    int m_nQuits = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
            ++m_nQuits;
            return true;
        }
        return false;
    }
};

TEST(LayoutWindowTest, ClosingTheFrameWhileTheMainWindowIsHiddenLeavesTheProgramRunning)
{
    shelltest::EnsureQtApp();
    const bool before = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(true);
    {
        CQuitWatch quits;
        Answers answers;
        LayoutSession s(1, answers);
        ASSERT_NE(s.Frame(), nullptr);
        EXPECT_FALSE(s.Main()->isVisible());
        // The layout's frame is the only window shown: its close must not end the program.
        EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
        EXPECT_TRUE(s.Frame()->close());
        shelltest::ProcessEvents();
        EXPECT_EQ(s.App().m_pPreviewThread, nullptr);
        EXPECT_TRUE(s.Main()->isVisible());
        EXPECT_TRUE(QGuiApplication::quitOnLastWindowClosed());
        EXPECT_EQ(quits.m_nQuits, 0);
        EXPECT_FALSE(QCoreApplication::closingDown());
    }
    QGuiApplication::setQuitOnLastWindowClosed(before);
}

// ---- The drag from the bar ----

TEST(LayoutWindowTest, APieceDraggedWithTheRightButtonPassesFromTheBarToThePage)
{
    Answers answers;
    answers.scale = "50.0%";
    LayoutSession s(1, answers);
    ASSERT_NE(s.Frame(), nullptr);
    s.AddPieceFile(WritePieces(s.Dir(), 3));
    CClothPreviewPieceBar* bar = s.Bar();
    CClothPreviewView* view = s.View();
    ASSERT_EQ(bar->m_pieces.size(), 3u);
    EXPECT_FLOAT_EQ(view->Pages().m_fLayoutScale, 0.5f);

    // Released over the view: at that point of the current page.
    CDrawCutPiece* shown = bar->m_entries[0].m_pShown;
    s.Drag(0, s.ViewPoint(-100, 50));
    EXPECT_EQ(bar->m_nDragIndex, -1);
    EXPECT_EQ(bar->m_pDragPiece, nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    ASSERT_EQ(bar->m_pieces.size(), 2u);
    ASSERT_EQ(view->Pages().Placements().size(), 1u);
    const PiecePlacement* placed = view->Pages().Placements()[0].get();
    EXPECT_EQ(placed->m_pPiece, shown);
    EXPECT_NEAR(placed->m_fCenterX, -100.0f, 2.0f);
    EXPECT_NEAR(placed->m_fCenterY, 50.0f, 2.0f);
    EXPECT_NEAR(placed->m_fRight - placed->m_fLeft, 50.0f, 0.5f);

    // Released over the bar itself, and outside every window: the piece still lands on the page.
    QWidget* c = bar->Client();
    for (QPoint release : {s.Thumbnail(0), QPoint(-400, -300)}) {
        const QPoint from = s.Thumbnail(0);
        Mouse(c, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, from);
        Mouse(c, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, release);
        Mouse(c, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, release);
    }
    EXPECT_TRUE(bar->m_pieces.empty());
    EXPECT_EQ(view->Pages().Placements().size(), 3u);

    // A press beside the thumbnails starts nothing; its release opens the bar's menu.
    CPopupMenuCapture menu(0);
    const QPoint empty = s.EmptyPoint();
    Mouse(c, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, empty);
    EXPECT_EQ(bar->m_nDragIndex, -1);
    EXPECT_TRUE(menu.m_shown.empty());
    Mouse(c, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, empty);
    ASSERT_EQ(menu.m_shown.size(), 1u);
    EXPECT_NE(menu.m_shown[0].menu.FindItem(32813), nullptr);
    EXPECT_EQ(view->Pages().Placements().size(), 3u);
}

TEST(LayoutWindowTest, ADropOfAPieceTheBarNoLongerHoldsStillEndsTheDragInTheView)
{
    Answers answers;
    LayoutSession s(1, answers);
    ASSERT_NE(s.Frame(), nullptr);
    s.AddPieceFile(WritePieces(s.Dir(), 2));
    CClothPreviewPieceBar* bar = s.Bar();
    CClothPreviewView* view = s.View();
    ASSERT_EQ(bar->m_pieces.size(), 2u);
    const int cursor = view->ToolCursor;
    const QImage before = view->viewport()->grab().toImage();
    QWidget* c = bar->Client();
    const QPoint from = s.Thumbnail(0), to = s.BarPointOver(s.ViewPoint(0, 0));
    Mouse(c, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, from);
    Mouse(c, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, to);
    EXPECT_EQ(view->ToolCursor, 5);
    // The piece leaves the bar during the drag.
    std::unique_ptr<CDrawCutPiece> gone(bar->m_pDragPiece);
    ASSERT_TRUE(bar->RemoveCutPiece(gone.get()));
    Mouse(c, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, to);
    EXPECT_EQ(bar->m_pDragPiece, nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(view->Pages().Placements().empty());
    EXPECT_EQ(view->ToolCursor, cursor);
    // The drag's box is off the view again.
    EXPECT_EQ(view->viewport()->grab().toImage(), before);
}

TEST(LayoutWindowTest, TheThumbnailMenuOfTheLayoutBarOffersNeitherModifyNorProperties)
{
    Answers answers;
    LayoutSession s(1, answers);
    ASSERT_NE(s.Frame(), nullptr);
    s.AddPieceFile(WritePieces(s.Dir(), 1));
    // A press beside the thumbnails released over one: that thumbnail's menu.
    QWidget* c = s.Bar()->Client();
    CPopupMenuCapture menu(0);
    Mouse(c, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, s.EmptyPoint());
    Mouse(c, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, s.Thumbnail(0));
    ASSERT_EQ(menu.m_shown.size(), 1u);
    for (unsigned id : {32811u, 32812u}) {
        const CMenu::Item* item = menu.m_shown[0].menu.FindItem(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_FALSE(item->enabled) << id;
    }
    const CMenu::Item* remove = menu.m_shown[0].menu.FindItem(32810);
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(remove->enabled);
}

TEST(LayoutWindowTest, DeleteModeSendsAPieceBackTurnedByMinusItsGrainAngle)
{
    Answers answers;
    LayoutSession s(1, answers);
    ASSERT_NE(s.Frame(), nullptr);
    s.AddPieceFile(WritePieces(s.Dir(), 2));
    // The piece with the grain line is P1.
    int first = -1;
    for (size_t i = 0; i < s.Bar()->m_entries.size(); ++i)
        if (s.Bar()->m_entries[i].m_pShown->m_pGrainLine)
            first = static_cast<int>(i);
    ASSERT_GE(first, 0);
    s.Drag(first, s.ViewPoint(0, 0));
    ASSERT_EQ(s.View()->Pages().Placements().size(), 1u);
    CDrawCutPiece* piece = s.View()->Pages().Placements()[0]->m_pPiece;

    s.Click(ID_LAYOUT_DELETE_PIECE);
    EXPECT_EQ(s.View()->GetEditMode(), CClothPreviewView::ModeDeletePiece);
    EXPECT_TRUE(s.Button(ID_LAYOUT_DELETE_PIECE)->isChecked());
    QWidget* vp = s.View()->viewport();
    // A click beside the piece sends nothing back.
    Mouse(vp, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, s.ViewPoint(300, 300));
    Mouse(vp, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, s.ViewPoint(300, 300));
    EXPECT_EQ(s.View()->Pages().Placements().size(), 1u);
    Mouse(vp, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, s.ViewPoint(1, 1));
    Mouse(vp, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, s.ViewPoint(1, 1));
    EXPECT_TRUE(s.View()->Pages().Placements().empty());
    ASSERT_EQ(s.Bar()->m_pieces.size(), 2u);
    EXPECT_NE(std::find(s.Bar()->m_pieces.begin(), s.Bar()->m_pieces.end(), piece), s.Bar()->m_pieces.end());
    EXPECT_NEAR(piece->m_pGrainLine->GetAngle(nullptr, nullptr), 0.0f, 1e-4f);
    EXPECT_NEAR(piece->m_info.GetFloat(CutPieceInfo::kRotation), static_cast<float>(-M_PI / 4), 1e-4f);
    // The right button ends the mode.
    Mouse(vp, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, s.ViewPoint(0, 0));
    Mouse(vp, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, s.ViewPoint(0, 0));
    EXPECT_EQ(s.View()->GetEditMode(), CClothPreviewView::ModeNone);
}

TEST(LayoutWindowTest, MoveAndRotateFollowTheLeftButton)
{
    Answers answers;
    LayoutSession s(1, answers);
    ASSERT_NE(s.Frame(), nullptr);
    s.AddPieceFile(WritePieces(s.Dir(), 1));
    s.Drag(0, s.ViewPoint(0, 0));
    ASSERT_EQ(s.View()->Pages().Placements().size(), 1u);
    const PiecePlacement* p = s.View()->Pages().Placements()[0].get();
    const float cx = p->m_fCenterX, cy = p->m_fCenterY;
    QWidget* vp = s.View()->viewport();

    s.Click(ID_LAYOUT_MOVE);
    EXPECT_EQ(s.View()->ToolCursor, 5);
    Mouse(vp, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, s.ViewPoint(cx + 10, cy));
    EXPECT_EQ(s.View()->GetGrabbed(), p);
    Mouse(vp, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, s.ViewPoint(cx + 60, cy + 20));
    Mouse(vp, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, s.ViewPoint(cx + 110, cy + 40));
    Mouse(vp, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, s.ViewPoint(cx + 110, cy + 40));
    EXPECT_EQ(s.View()->GetGrabbed(), nullptr);
    EXPECT_NEAR(p->m_fCenterX, cx + 100, 2.0f);
    EXPECT_NEAR(p->m_fCenterY, cy + 40, 2.0f);

    // Rotate: released straight above the centre, a quarter turn.
    s.Click(ID_LAYOUT_ROTATE);
    EXPECT_EQ(s.View()->GetEditMode(), CClothPreviewView::ModeRotate);
    EXPECT_FALSE(s.Button(ID_LAYOUT_MOVE)->isChecked());
    const float w = p->m_fRight - p->m_fLeft, h = p->m_fBottom - p->m_fTop;
    const float x = p->m_fCenterX, y = p->m_fCenterY;
    Mouse(vp, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, s.ViewPoint(x + 5, y));
    Mouse(vp, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, s.ViewPoint(x + 5, y + 20));
    Mouse(vp, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, s.ViewPoint(x, y + 20));
    EXPECT_NEAR(p->m_fRight - p->m_fLeft, h, 2.0f);
    EXPECT_NEAR(p->m_fBottom - p->m_fTop, w, 2.0f);
    EXPECT_FLOAT_EQ(p->m_fCenterX, x);
}

// ---- Commands ----

TEST(LayoutWindowTest, EveryCommandRunsFromItsMenuOrToolbar)
{
    Answers answers;
    LayoutSession s(1, answers);
    ASSERT_NE(s.Frame(), nullptr);
    CClothPreviewFrameWnd* frame = s.Frame();
    CClothPreviewView* view = s.View();

    // Toolbar 276: eleven buttons, each with a picture and its tip.
    const std::vector<unsigned> buttons = {ID_FILE_PRINT,         ID_VIEW_ZOOM_IN,         ID_VIEW_ZOOM_OUT,
                                           ID_LAYOUT_PIECE_BAR,   ID_LAYOUT_MOVE,          ID_LAYOUT_ROTATE,
                                           ID_LAYOUT_DELETE_PIECE, ID_LAYOUT_PREVIOUS_PAGE, ID_LAYOUT_NEXT_PAGE,
                                           ID_LAYOUT_NEW_PAGE,    ID_LAYOUT_DELETE_PAGE};
    std::vector<unsigned> shown;
    for (QAction* a : frame->GetToolBar()->actions())
        if (!a->isSeparator())
            shown.push_back(a->data().toUInt());
    EXPECT_EQ(shown, buttons);
    for (unsigned id : buttons) {
        SCOPED_TRACE(id);
        QToolButton* b = s.Button(id);
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->icon().isNull());
        EXPECT_EQ(b->toolTip().toStdString(), LayoutToolTip(id));
    }
    EXPECT_EQ(LayoutToolTip(ID_LAYOUT_MOVE), "移动");
    EXPECT_EQ(LayoutToolTip(ID_LAYOUT_ROTATE), "旋转");

    // Pages.
    frame->UpdateCommandUI();
    EXPECT_FALSE(s.Button(ID_LAYOUT_PREVIOUS_PAGE)->isEnabled());
    EXPECT_FALSE(s.Button(ID_LAYOUT_NEXT_PAGE)->isEnabled());
    EXPECT_FALSE(s.Button(ID_LAYOUT_DELETE_PAGE)->isEnabled());
    s.Click(ID_LAYOUT_NEW_PAGE);
    EXPECT_EQ(view->Pages().GetPageCount(), 2);
    EXPECT_EQ(view->Pages().GetCurrentPage(), 1);
    s.Click(ID_LAYOUT_PREVIOUS_PAGE);
    EXPECT_EQ(view->Pages().GetCurrentPage(), 0);
    s.Click(ID_LAYOUT_NEXT_PAGE);
    EXPECT_EQ(view->Pages().GetCurrentPage(), 1);
    // Page Up and Page Down as keys; Page Down on the last page does nothing.
    for (auto [key, want] : {std::pair{Qt::Key_PageDown, 1}, std::pair{Qt::Key_PageUp, 0},
                             std::pair{Qt::Key_PageDown, 1}}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(view, &press);
        QApplication::sendEvent(view, &release);
        EXPECT_EQ(view->Pages().GetCurrentPage(), want);
    }
    s.Click(ID_LAYOUT_DELETE_PAGE);
    EXPECT_EQ(view->Pages().GetPageCount(), 1);

    // Zoom.
    const float scale = view->Scale;
    s.Click(ID_VIEW_ZOOM_IN);
    EXPECT_FLOAT_EQ(view->Scale, scale * 2);
    s.Click(ID_VIEW_ZOOM_OUT);
    EXPECT_FLOAT_EQ(view->Scale, scale);

    // Modes toggle with their cursors and check marks.
    for (auto [id, cursor] : {std::pair{ID_LAYOUT_MOVE, 5}, std::pair{ID_LAYOUT_ROTATE, 6},
                              std::pair{ID_LAYOUT_DELETE_PIECE, 17}}) {
        s.Click(id);
        EXPECT_EQ(view->ToolCursor, cursor);
        frame->UpdateCommandUI();
        EXPECT_TRUE(s.Button(id)->isChecked());
    }
    s.Click(ID_LAYOUT_DELETE_PIECE);
    EXPECT_EQ(view->GetEditMode(), CClothPreviewView::ModeNone);
    EXPECT_EQ(view->ToolCursor, 0);

    // The piece bar.
    EXPECT_TRUE(s.Bar()->isVisible());
    s.Click(ID_LAYOUT_PIECE_BAR);
    EXPECT_FALSE(s.Bar()->isVisible());
    s.Click(ID_LAYOUT_PIECE_BAR);
    EXPECT_TRUE(s.Bar()->isVisible());
    EXPECT_TRUE(s.Button(ID_LAYOUT_PIECE_BAR)->isChecked());

    // The menu of resource 130: in plotter mode print and print set-up are off, plot is on.
    QAction* file = nullptr;
    for (QAction* a : frame->menuBar()->actions())
        if (a->text() == QStringLiteral("文件(&F)"))
            file = a;
    ASSERT_TRUE(file && file->menu());
    std::vector<std::string> items;
    for (QAction* a : file->menu()->actions())
        items.push_back(a->text().toStdString());
    EXPECT_EQ(items, (std::vector<std::string>{"打印(&P)...", "打印设置(&R)...", "打印裁片到绘图仪"}));
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->GetAction(ID_FILE_PRINT)->isEnabled());
    EXPECT_FALSE(frame->GetAction(ID_FILE_PRINT_SETUP)->isEnabled());
    EXPECT_TRUE(frame->GetAction(ID_LAYOUT_PLOT)->isEnabled());
    EXPECT_EQ(frame->GetAction(ID_FILE_PRINT)->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    // Plotting from the menu asks for the page range; cancelled, nothing is sent.
    CMessageBoxCapture told;
    const std::string port = s.Dir() + "/plotter.hpgl";
    CSettingsStore::Instance().SetString(PortSettingsKey(), "LPT1", port);
    answers.rangeOk = false;
    answers.asked.clear();
    frame->GetAction(ID_LAYOUT_PLOT)->trigger();
    EXPECT_EQ(answers.asked, (std::vector<unsigned>{CPrintRangeDlg::IDD}));
    EXPECT_FALSE(view->PlotWriter.IsBusy());
    for (const MessageBoxRequest& r : told.m_requests)
        EXPECT_NE(r.text, kPlotterConnectFailed);
    EXPECT_EQ(ReadFile(port), "");
}

// ---- Printing ----

TEST(LayoutWindowTest, ThreePiecesOnTwoPagesPrintToPdfWithThePageLine)
{
    const std::string dir = shelltest::MakeTempDir("layout-print");
    const std::string pdf = dir + "/layout.pdf";
    CPrintDialogCapture printer({PrintDialogReply{pdf}, PrintDialogReply{pdf}});
    Answers answers;
    answers.scale = "50.0%";
    LayoutSession s(0, answers);
    ASSERT_NE(s.Frame(), nullptr);
    CClothPreviewView* view = s.View();
    const int W = view->PageWidth(), H = view->PageHeight();
    ASSERT_GT(W, 100);
    ASSERT_GT(H, 100);
    s.AddPieceFile(WritePieces(s.Dir(), 5));
    s.Drag(0, s.ViewPoint(-30, 40));
    s.Drag(0, s.ViewPoint(30, -40));
    s.Click(ID_LAYOUT_NEW_PAGE);
    s.Drag(0, s.ViewPoint(0, 0));
    ASSERT_EQ(view->Pages().Placements().size(), 3u);
    EXPECT_EQ(s.Bar()->m_pieces.size(), 2u);
    // The window as the user sees it now, page 2 shown, for a person to look at.
    if (const char* keep = std::getenv("LAYOUT_SCREENSHOT")) {
        shelltest::ProcessEvents();
        s.Frame()->grab().save(QString::fromLocal8Bit(keep));
    }
    s.Frame()->UpdateCommandUI();
    ASSERT_TRUE(s.Frame()->GetAction(ID_FILE_PRINT)->isEnabled());
    s.Frame()->GetAction(ID_FILE_PRINT)->trigger();
    ASSERT_TRUE(fs::exists(pdf));

    // Two pages, each with its page line 8 mm left of the centre and 4 mm above the bottom edge.
    const std::string text = dir + "/layout.html";
    ASSERT_EQ(std::system(("pdftotext -bbox '" + pdf + "' '" + text + "'").c_str()), 0);
    std::ifstream in(text);
    std::stringstream all;
    all << in.rdbuf();
    const std::string html = all.str();
    size_t pages = 0;
    for (size_t at = html.find("<page "); at != std::string::npos; at = html.find("<page ", at + 1))
        ++pages;
    EXPECT_EQ(pages, 2u);
    const size_t first = html.find(">总<");
    ASSERT_NE(first, std::string::npos);
    // The word's box in points: x from the page's left, y from its top.
    const size_t box = html.rfind("xMin=", first);
    double xMin = 0, yMin = 0;
    ASSERT_EQ(std::sscanf(html.c_str() + box, "xMin=\"%lf\" yMin=\"%lf\"", &xMin, &yMin), 2);
    const double mm = 72.0 / 25.4;
    const QRectF printable = ApplicationPrinter().pageLayout().paintRect(QPageLayout::Millimeter);
    EXPECT_NEAR(xMin / mm, printable.left() + (W / 2 - 8), 1.5);
    EXPECT_NEAR(yMin / mm, printable.top() + (H - 4), 1.5);
    EXPECT_NE(html.find(">2<"), std::string::npos);

    // Rendered for a person to look at.
    if (const char* keep = std::getenv("LAYOUT_PRINT_PNG"))
        std::system(("pdftoppm -r 40 -png '" + pdf + "' '" + std::string(keep) + "'").c_str());
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// ---- Plotting ----

// The extent of the pen-down moves of a job's text, as a plotter reads it.
struct PenExtent {
    int xlo = 1 << 30, xhi = -(1 << 30), ylo = 1 << 30, yhi = -(1 << 30);
};
PenExtent PenDownExtent(const std::string& text)
{
    PenExtent e;
    std::istringstream in(text);
    std::string command;
    bool down = false;
    while (std::getline(in, command, ';')) {
        if (command.rfind("PU", 0) == 0)
            down = false;
        else if (command.rfind("PD", 0) == 0)
            down = true;
        const std::string args = command.size() > 2 ? command.substr(2) : std::string();
        std::istringstream pairs(args);
        int x, y;
        char comma;
        while (down && pairs >> x >> comma >> y) {
            e.xlo = std::min(e.xlo, x);
            e.xhi = std::max(e.xhi, x);
            e.ylo = std::min(e.ylo, y);
            e.yhi = std::max(e.yhi, y);
            pairs >> comma;
        }
    }
    return e;
}

TEST(LayoutWindowTest, PlottedJobsAreByteExactForEachModel)
{
    CMessageBoxCapture answer;
    const std::string escape = "\x1b%-1B";
    const std::string end = "PU;PA40000,0;PG;";
    struct Case {
        const char* name;
        std::string model;
        std::string want;
    };
    const std::vector<Case> cases = {
        {"standard pen plotter", "标准笔式绘图仪", escape + "BP;IN;PS40000,36000;SP1;PU;PA0,0;PD;PU;" + end + end + end},
        {"力远", "力远", escape + "BP;IN;SP1;PU;PA0,0;PD;PU;" + end + end + end},
        {"力宇", "力宇",
         "Z,U0,0,&0,0," + escape + "Z,U0,0," + end + "&0,0,Z,U0,0," + end + "&0,0,Z,U0,0," + end + "&0,0,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Answers answers;
        answers.model = c.model;
        answers.pageRange = true;
        answers.from = "3";
        answers.to = "1";
        LayoutSession s(1, answers);
        ASSERT_NE(s.Frame(), nullptr);
        const std::string port = s.Dir() + "/plotter.hpgl";
        CSettingsStore::Instance().SetString(PortSettingsKey(), "LPT1", port);
        EXPECT_EQ(PlotPageLength, 40000);
        EXPECT_EQ(PlotPageWidth, 36000);
        s.Click(ID_LAYOUT_NEW_PAGE);
        s.Click(ID_LAYOUT_NEW_PAGE);
        s.Frame()->GetAction(ID_LAYOUT_PLOT)->trigger();
        s.View()->PlotWriter.Wait();
        EXPECT_EQ(ReadFile(port), c.want);
    }
}

TEST(LayoutWindowTest, PagesThreeToOnePlotInThatOrder)
{
    CMessageBoxCapture answer;
    Answers answers;
    answers.pageRange = true;
    answers.from = "3";
    answers.to = "1";
    LayoutSession s(1, answers);
    ASSERT_NE(s.Frame(), nullptr);
    const std::string port = s.Dir() + "/plotter.hpgl";
    CSettingsStore::Instance().SetString(PortSettingsKey(), "LPT1", port);
    s.AddPieceFile(WritePieces(s.Dir(), 2));
    // A piece left of the centre on page 1, one right of it on page 3, page 2 empty.
    s.Drag(0, s.ViewPoint(-200, 0));
    s.Click(ID_LAYOUT_NEW_PAGE);
    s.Click(ID_LAYOUT_NEW_PAGE);
    s.Drag(0, s.ViewPoint(200, 0));
    ASSERT_EQ(s.View()->Pages().PlacementsOn(0).size(), 1u);
    ASSERT_EQ(s.View()->Pages().PlacementsOn(2).size(), 1u);
    s.Frame()->GetAction(ID_LAYOUT_PLOT)->trigger();
    s.View()->PlotWriter.Wait();
    const std::string job = ReadFile(port);
    const std::string end = "PU;PA40000,0;PG;";
    std::vector<std::string> pages;
    for (size_t at = 0, next; (next = job.find(end, at)) != std::string::npos; at = next + end.size())
        pages.push_back(job.substr(at, next - at));
    ASSERT_EQ(pages.size(), 3u);
    // Page 3 first (its piece's left edge 650 mm from the paper's), page 2 empty, page 1 last (250 mm).
    EXPECT_NEAR(PenDownExtent(pages[0]).xlo, (500.0 + 200.0 - 50.0) * 40.0, 40.0);
    EXPECT_EQ(PenDownExtent(pages[1]).xlo, 1 << 30);
    EXPECT_NEAR(PenDownExtent(pages[2]).xlo, (500.0 - 200.0 - 50.0) * 40.0, 40.0);
}

TEST(LayoutWindowTest, DeletePageSendsItsPiecesBackToTheBar)
{
    Answers answers;
    LayoutSession s(1, answers);
    ASSERT_NE(s.Frame(), nullptr);
    s.AddPieceFile(WritePieces(s.Dir(), 3));
    CClothPreviewView* view = s.View();
    s.Drag(0, s.ViewPoint(-200, 0));
    s.Click(ID_LAYOUT_NEW_PAGE);
    s.Drag(0, s.ViewPoint(-200, 0));
    s.Drag(0, s.ViewPoint(200, 0));
    ASSERT_EQ(view->Pages().GetCurrentPage(), 1);
    ASSERT_EQ(view->Pages().PlacementsOn(1).size(), 2u);
    ASSERT_TRUE(s.Bar()->m_pieces.empty());
    s.Click(ID_LAYOUT_DELETE_PAGE);
    EXPECT_EQ(view->Pages().GetPageCount(), 1);
    EXPECT_EQ(view->Pages().GetCurrentPage(), 0);
    ASSERT_EQ(view->Pages().Placements().size(), 1u);
    EXPECT_NEAR(view->Pages().Placements()[0]->m_fCenterX, -200.0f, 2.0f);
    EXPECT_EQ(s.Bar()->m_pieces.size(), 2u);
    // The last page stays.
    s.Frame()->UpdateCommandUI();
    EXPECT_FALSE(s.Frame()->GetAction(ID_LAYOUT_DELETE_PAGE)->isEnabled());
}

TEST(LayoutWindowTest, PlottedPiecesFollowTheErrorFactorAndTheSegments)
{
    CMessageBoxCapture answer;
    Answers answers;
    answers.printedX = "505"; // X error factor 1.01
    answers.segmented = true;
    answers.segLength = 300;
    LayoutSession s(1, answers);
    ASSERT_NE(s.Frame(), nullptr);
    CClothPreviewView* view = s.View();
    EXPECT_FLOAT_EQ(view->PlotterErrorX, 1.01f);
    const std::string port = s.Dir() + "/plotter.hpgl";
    CSettingsStore::Instance().SetString(PortSettingsKey(), "LPT1", port);
    s.AddPieceFile(WritePieces(s.Dir(), 2));
    // The 100 mm piece on page 2, at full size.
    s.Click(ID_LAYOUT_NEW_PAGE);
    int plain = -1;
    for (size_t i = 0; i < s.Bar()->m_entries.size(); ++i)
        if (!s.Bar()->m_entries[i].m_pShown->m_pGrainLine)
            plain = static_cast<int>(i);
    s.Drag(plain, s.ViewPoint(0, 0));
    ASSERT_EQ(view->Pages().PlacementsOn(1).size(), 1u);
    EXPECT_NEAR(view->Pages().PlacementsOn(1)[0]->m_fRight - view->Pages().PlacementsOn(1)[0]->m_fLeft, 100.0f, 0.01f);
    s.Frame()->GetAction(ID_LAYOUT_PLOT)->trigger();
    view->PlotWriter.Wait();
    // A segment length of 300 on a 1000 mm page: four slots.
    EXPECT_EQ(view->PlotBuffer.m_nStripCount, 3);
    EXPECT_EQ(view->SegmentedPlot, 1);
    const std::string job = ReadFile(port);
    const size_t page1 = job.find("PU;PA40000,0;PG;");
    ASSERT_NE(page1, std::string::npos);
    const std::string page2 = job.substr(page1 + 16, job.find("PU;PA40000,0;PG;", page1 + 1) - page1 - 16);
    const PenExtent e = PenDownExtent(page2);
    // 100 mm / 1.01 at 40 units a millimetre, 60 mm high, on the page around its centre.
    EXPECT_NEAR(e.xhi - e.xlo, 100.0 / 1.01 * 40.0, 8.0);
    EXPECT_NEAR(e.yhi - e.ylo, 60.0 * 40.0, 8.0);
    EXPECT_NEAR(e.xlo, 500.0 * 40.0 - 50.0 * 40.0, 40.0);
    EXPECT_NEAR(e.ylo, 450.0 * 40.0 - 30.0 * 40.0, 40.0);
    // Rendered by hp2xx, where it is installed, for a person to look at.
    if (const char* keep = std::getenv("LAYOUT_PLOT_PNG"); keep && ::access("/usr/bin/hp2xx", X_OK) == 0)
        std::system(("/usr/bin/hp2xx -q -m png -f '" + std::string(keep) + "' '" + port + "' >/dev/null 2>&1").c_str());

    // A segment as long as the page: no segments for the job.
    view->SegmentLength = 1000;
    answers.asked.clear();
    s.Frame()->GetAction(ID_LAYOUT_PLOT)->trigger();
    view->PlotWriter.Wait();
    EXPECT_EQ(view->SegmentedPlot, 0);
    EXPECT_EQ(view->PlotBuffer.m_nStripCount, 0);
}

// One piece, made once the layout window is open, written to a piece file, added, placed on the
// first page and plotted with 缝边 and 净边 answered as given: the job sent to the plotter's port
// (and the size of the box it was placed in, when asked).
std::string PlotOnePiece(bool seam, bool net, const std::function<std::unique_ptr<CDrawCutPiece>()>& make,
                         FloatPoint* placed = nullptr)
{
    CMessageBoxCapture answer;
    Answers answers;
    answers.seam = seam;
    answers.net = net;
    LayoutSession s(1, answers);
    EXPECT_NE(s.Frame(), nullptr);
    if (!s.Frame())
        return std::string();
    const std::string port = s.Dir() + "/plotter.hpgl";
    CSettingsStore::Instance().SetString(PortSettingsKey(), "LPT1", port);
    std::unique_ptr<CDrawCutPiece> piece = make();
    CMemFile bytes;
    WritePieceFile(bytes, {piece.get()}, nullptr, piece_file_test::FixedThumbnail);
    shelltest::WriteBytes(s.Dir() + "/piece.pie", bytes.Data());
    s.AddPieceFile(s.Dir() + "/piece.pie");
    s.Drag(0, s.ViewPoint(0, 0));
    EXPECT_EQ(s.View()->Pages().PlacementsOn(0).size(), 1u);
    if (placed && !s.View()->Pages().PlacementsOn(0).empty()) {
        const PiecePlacement* p = s.View()->Pages().PlacementsOn(0)[0];
        *placed = {p->m_fRight - p->m_fLeft, std::fabs(p->m_fBottom - p->m_fTop)};
    }
    s.Frame()->GetAction(ID_LAYOUT_PLOT)->trigger();
    s.View()->PlotWriter.Wait();
    return ReadFile(port);
}

TEST(LayoutWindowTest, APieceWithoutSeamAllowanceIsPlottedOnItsOutlineWithTheSeamLines)
{
    // A 100 × 60 mm piece plotted from the layout window with 缝边 and 净边, with 缝边 alone and
    // with neither. Without seam allowance it is cut on its outline: with 缝边 alone it is
    // plotted as with both, on its outline; with neither, not at all. With seam allowance (10 mm
    // all round) its outline is plotted with 净边 only.
    for (const bool withSeam : {false, true}) {
        SCOPED_TRACE(withSeam ? "seam allowance all round" : "no seam allowance");
        auto plot = [withSeam](bool seam, bool net) {
            return PlotOnePiece(seam, net, [withSeam] {
                auto piece = piece_file_test::NamedPiece("P1", "M", "fabric", 100, 60);
                if (withSeam) {
                    std::vector<CDrawObj*> elements;
                    for (int i = 0; piece->GetOutlineElement(i); ++i)
                        elements.push_back(piece->GetOutlineElement(i));
                    std::vector<int> ends(elements.size(), 0);
                    std::vector<float> widths(elements.size(), 10.0f);
                    piece->SetSeamAllowance(elements.data(), ends.data(), widths.data(),
                                            static_cast<int>(elements.size()));
                }
                EXPECT_EQ(piece->HasWholeSeamAllowance(), withSeam);
                return piece;
            });
        };
        const std::string both = plot(true, true), seamOnly = plot(true, false), neither = plot(false, false);
        EXPECT_EQ(seamOnly == both, !withSeam);
        EXPECT_NE(neither, seamOnly);
        // The outline, or the seam line 10 mm out, at 40 units a millimetre.
        const PenExtent e = PenDownExtent(seamOnly);
        EXPECT_NEAR(e.xhi - e.xlo, (withSeam ? 120.0 : 100.0) * 40.0, 8.0);
        EXPECT_NEAR(e.yhi - e.ylo, (withSeam ? 80.0 : 60.0) * 40.0, 8.0);
        EXPECT_EQ(PenDownExtent(neither).xlo, 1 << 30);
    }
}

// The pen-down segments of a job's text, as a plotter draws them.
std::vector<std::array<int, 4>> PenDownSegments(const std::string& text)
{
    std::vector<std::array<int, 4>> out;
    std::istringstream in(text);
    std::string command;
    bool down = false;
    int px = 0, py = 0;
    while (std::getline(in, command, ';')) {
        const bool pu = command.rfind("PU", 0) == 0, pd = command.rfind("PD", 0) == 0;
        const bool pa = command.rfind("PA", 0) == 0;
        if (pu)
            down = false;
        else if (pd)
            down = true;
        if (!pu && !pd && !pa)
            continue;
        std::istringstream pairs(command.substr(2));
        int x, y;
        char comma;
        while (pairs >> x >> comma >> y) {
            if (down)
                out.push_back({px, py, x, y});
            px = x;
            py = y;
            pairs >> comma;
        }
    }
    return out;
}

// Points of the first job's pen-down segments (every 5 units) farther than 8 units from every
// segment of the second.
int PenDownOff(const std::string& from, const std::string& on)
{
    const auto a = PenDownSegments(from), b = PenDownSegments(on);
    int off = 0;
    for (const auto& s : a) {
        const double length = std::hypot(s[2] - s[0], s[3] - s[1]);
        const int steps = std::max(1, static_cast<int>(length / 5.0));
        for (int k = 0; k <= steps; ++k) {
            const double x = s[0] + (s[2] - s[0]) * static_cast<double>(k) / steps;
            const double y = s[1] + (s[3] - s[1]) * static_cast<double>(k) / steps;
            off += std::none_of(b.begin(), b.end(), [&](const std::array<int, 4>& t) {
                const double dx = t[2] - t[0], dy = t[3] - t[1], l2 = dx * dx + dy * dy;
                const double u = l2 > 0.0 ? std::clamp(((x - t[0]) * dx + (y - t[1]) * dy) / l2, 0.0, 1.0) : 0.0;
                return std::hypot(t[0] + u * dx - x, t[1] + u * dy - y) <= 8.0;
            });
        }
    }
    return off;
}

TEST(LayoutWindowTest, APieceSewnOnSomeEdgesIsPlottedOnItsCuttingLine)
{
    // A 100 × 60 mm piece sewn 10 mm along its bottom edge only (its two bottom elements),
    // plotted from the layout window with 缝边 alone, draws its one cutting line: as a 100 × 70 mm
    // piece without seam allowance plots, the sides run on to the seam line and the sewn edge
    // itself is not drawn. So does the 100 × 60 mm piece whose seam lines name none of its edges
    // (as a file from elsewhere may hold them), four lines round the 100 × 70 mm rectangle. Turned
    // a half turn in the window, the same.
    enum Kind { Sewn, NamingNoEdge, CutTo };
    auto plot = [](Kind kind, bool turn) {
        return PlotOnePiece(true, false, [kind, turn] {
            auto piece = piece_file_test::NamedPiece("P1", "M", "fabric", 100, kind == CutTo ? 70 : 60);
            if (kind == Sewn) {
                CDrawObj* bottom[2] = {piece->GetOutlineElement(0), piece->GetOutlineElement(1)};
                const int ends[2] = {0, 0};
                const float widths[2] = {10.0f, 10.0f};
                piece->SetSeamAllowance(bottom, ends, widths, 2);
                EXPECT_FALSE(piece->HasWholeSeamAllowance());
            } else if (kind == NamingNoEdge) {
                const CDrawRect box = piece->CDrawPiece::GetBounds();
                const float x0 = box.GetPointX(0), y0 = box.GetPointY(0) - 10.0f;
                const float x1 = box.GetPointX(1), y1 = box.GetPointY(1);
                piece->m_pSeamOutline = new CDrawComposite;
                piece->m_pSeamOutline->AddChild(new CDrawLine(x0, y0, x1, y0));
                piece->m_pSeamOutline->AddChild(new CDrawLine(x1, y0, x1, y1));
                piece->m_pSeamOutline->AddChild(new CDrawLine(x1, y1, x0, y1));
                piece->m_pSeamOutline->AddChild(new CDrawLine(x0, y1, x0, y0));
                piece->MarkMembers();
            }
            if (turn)
                piece->RotateIfAllowed(50, 30, 3.14159265f, true);
            return piece;
        });
    };
    for (const bool turn : {false, true})
        for (const Kind kind : {Sewn, NamingNoEdge}) {
            SCOPED_TRACE(std::string(turn ? "turned, " : "as drawn, ") + (kind == Sewn ? "sewn" : "naming no edge"));
            const std::string cut = plot(kind, turn), cutTo = plot(CutTo, turn);
            const PenExtent e = PenDownExtent(cut);
            EXPECT_NEAR(e.xhi - e.xlo, 100.0 * 40.0, 8.0);
            EXPECT_NEAR(e.yhi - e.ylo, 70.0 * 40.0, 8.0);
            EXPECT_GT(PenDownSegments(cut).size(), 3u);
            EXPECT_EQ(PenDownOff(cut, cutTo), 0) << "drawn off the rectangle cut to";
            EXPECT_EQ(PenDownOff(cutTo, cut), 0) << "parts of the rectangle cut to not drawn";
        }
}

TEST(LayoutWindowTest, AHookOfAMillimetreAndAHalfAtASewnCornerIsPlottedWithoutAHorn)
{
    // The 100 × 60 mm piece sewn 10 mm along its bottom, with a 1.5 mm edge turning back 170° at its
    // lower right corner (a digitising hook) before its right side: plotted from the layout window
    // with 缝边 alone it draws the line of the rectangle without the hook, 100 × 70 mm within one and a
    // half millimetres, not a horn run on to where the hook's own way meets the seam line 57 mm
    // beyond.
    // Turned a half turn in the window, the same.
    for (const bool turn : {false, true}) {
        SCOPED_TRACE(turn ? "turned" : "as drawn");
        const std::string cut = PlotOnePiece(true, false, [turn] {
            auto drawn = cut_test::SewnPiece(
                cut_test::Lines({{0, 0}, {100, 0}, {98.52f, 0.26f}, {100, 60}, {0, 60}, {0, 0}}), {0}, 10.0f);
            drawn->m_strName = "P1";
            drawn->m_strSize = "M";
            drawn->m_strMaterial = "fabric";
            auto piece = std::make_unique<CDrawCutPiece>(*drawn, 0);
            piece->m_info.SetText(CutPieceInfo::kName, "P1");
            piece->m_info.SetText(CutPieceInfo::kSizeName, "M");
            piece->m_info.SetText(CutPieceInfo::kMaterial, "fabric");
            EXPECT_EQ(piece->CutsOn(), CCutPieceData::CutOn::CuttingLine);
            if (turn)
                piece->RotateIfAllowed(50, 30, 3.14159265f, true);
            return piece;
        });
        const PenExtent e = PenDownExtent(cut);
        EXPECT_NEAR(e.xhi - e.xlo, 100.0 * 40.0, 60.0);
        EXPECT_NEAR(e.yhi - e.ylo, 70.0 * 40.0, 60.0);
    }
}

// A 100 × 60 mm piece whose seam outline is one closed line 10 mm round it naming no edge (the
// usual form in a file from elsewhere), with a notch group on its first bottom element.
std::unique_ptr<CDrawCutPiece> PieceInOneClosedSeamLine(bool notched)
{
    auto piece = piece_file_test::NamedPiece("P1", "M", "fabric", 100, 60);
    const CDrawRect box = piece->CDrawPiece::GetBounds();
    const float x0 = box.GetPointX(0) - 10.0f, y0 = box.GetPointY(0) - 10.0f;
    const float x1 = box.GetPointX(1) + 10.0f, y1 = box.GetPointY(1) + 10.0f;
    auto* loop = new CDrawPoly;
    const FloatPoint corners[5] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    for (int i = 0; i < 4; ++i)
        loop->CDrawComposite::AddChild(new CDrawLine(corners[i].x, corners[i].y, corners[i + 1].x, corners[i + 1].y));
    piece->m_pSeamOutline = new CDrawComposite;
    piece->m_pSeamOutline->AddChild(loop);
    piece->MarkMembers();
    if (notched) {
        auto* notch = new CDrawNotches;
        notch->m_fWidth = 3.0f;
        notch->m_fDepth = 5.0f;
        notch->m_afSpacing[0] = 25.0f;
        notch->m_pPiece = piece.get();
        notch->BuildMarks(piece->GetOutlineElement(0), nullptr);
        piece->AddMark(notch);
    }
    return piece;
}

TEST(LayoutWindowTest, APieceInOneClosedSeamLineNamingNoEdgeIsPlottedOnItAndNotchedIntoIt)
{
    // Plotted with 缝边 alone, as drawn and turned a half turn: as the 120 × 80 mm piece it is cut
    // to.
    for (const bool turn : {false, true}) {
        SCOPED_TRACE(turn ? "turned" : "as drawn");
        auto make = [turn](bool cutTo) {
            auto piece = cutTo ? piece_file_test::NamedPiece("P1", "M", "fabric", 120, 80)
                               : PieceInOneClosedSeamLine(false);
            if (turn)
                piece->RotateIfAllowed(50, 30, 3.14159265f, true);
            return piece;
        };
        const std::string cut = PlotOnePiece(true, false, [&] { return make(false); });
        const std::string cutTo = PlotOnePiece(true, false, [&] { return make(true); });
        const PenExtent e = PenDownExtent(cut);
        EXPECT_NEAR(e.xhi - e.xlo, 120.0 * 40.0, 8.0);
        EXPECT_NEAR(e.yhi - e.ylo, 80.0 * 40.0, 8.0);
        EXPECT_EQ(PenDownOff(cut, cutTo), 0) << "drawn off the rectangle cut to";
        EXPECT_EQ(PenDownOff(cutTo, cut), 0) << "parts of the rectangle cut to not drawn";
    }
    // Shown in the window: its notches stand in its allowance, cut from the seam line in, none
    // inside its net outline.
    CMessageBoxCapture answer;
    Answers answers;
    LayoutSession s(1, answers);
    ASSERT_NE(s.Frame(), nullptr);
    auto piece = PieceInOneClosedSeamLine(true);
    CMemFile bytes;
    WritePieceFile(bytes, {piece.get()}, nullptr, piece_file_test::FixedThumbnail);
    shelltest::WriteBytes(s.Dir() + "/piece.pie", bytes.Data());
    s.AddPieceFile(s.Dir() + "/piece.pie");
    s.Drag(0, s.ViewPoint(0, 0));
    ASSERT_EQ(s.View()->Pages().PlacementsOn(0).size(), 1u);
    s.View()->viewport()->grab();
    const CDrawCutPiece* shown = s.View()->Pages().PlacementsOn(0)[0]->m_pPiece;
    auto polygon = [](const std::vector<FloatPoint>& points) {
        std::vector<FloatPoint> out(points.begin(), points.end());
        if (out.size() > 1 && out.front().x == out.back().x && out.front().y == out.back().y)
            out.pop_back();
        return out;
    };
    std::vector<FloatPoint> net;
    for (int i = 0; i < shown->m_pOutline->GetPointCount(); ++i)
        net.push_back({shown->m_pOutline->GetPointX(i), shown->m_pOutline->GetPointY(i)});
    net = polygon(net);
    const std::vector<FloatPoint> line = polygon(shown->CuttingPoints());
    const auto* notches =
        dynamic_cast<const CDrawNotches*>(shown->GetRelationPartner(shown->GetOutlineElement(0), PRT_NOTCH));
    ASSERT_NE(notches, nullptr);
    int points = 0;
    std::function<void(const CDrawObj*)> visit = [&](const CDrawObj* e) {
        if (const auto* chain = dynamic_cast<const CDrawComposite*>(e)) {
            for (int i = 0; i < chain->GetChildCount(); ++i)
                visit(chain->GetChild(i));
            return;
        }
        if (!dynamic_cast<const CDrawLine*>(e))
            return;
        for (int i = 0; i < e->GetPointCount(); ++i, ++points) {
            const FloatPoint p{e->GetPointX(i), e->GetPointY(i)};
            EXPECT_LE(cut_test::Inside(net, p), 0.3) << "a notch point inside the net outline";
            EXPECT_GE(cut_test::Inside(line, p), -0.3) << "a notch point beyond the cutting line";
        }
    };
    visit(notches);
    EXPECT_GT(points, 0);
}

TEST(LayoutWindowTest, ALooseSeamLineBesideNoEdgeIsPlottedAndNotCut)
{
    // The 100 × 60 mm piece sewn 10 mm along its bottom edge, with one more seam line that names no
    // edge and lies beside none: across its inside, or 150 mm beyond its right side. Plotted with
    // 缝边 alone, as drawn and turned a half turn, it is cut on the 100 × 70 mm rectangle it is cut
    // on without that line, and the line is drawn as it lies. The stray line is given about the
    // centre of the rectangle cut to, in millimetres along its 100 and 70 mm sides.
    struct Stray {
        const char* name;
        float ax, ay, bx, by;
    };
    const Stray strays[] = {{"across its inside", -30.0f, 0.0f, 30.0f, 0.0f},
                            {"150 mm beyond its right side", 200.0f, -20.0f, 200.0f, 20.0f}};
    for (const Stray& stray : strays)
        for (const bool turn : {false, true}) {
            SCOPED_TRACE(std::string(stray.name) + (turn ? ", turned" : ", as drawn"));
            auto make = [&stray, turn](bool cutTo) {
                auto piece = piece_file_test::NamedPiece("P1", "M", "fabric", 100, cutTo ? 70 : 60);
                if (!cutTo) {
                    CDrawObj* bottom[2] = {piece->GetOutlineElement(0), piece->GetOutlineElement(1)};
                    const int ends[2] = {0, 0};
                    const float widths[2] = {10.0f, 10.0f};
                    piece->SetSeamAllowance(bottom, ends, widths, 2);
                    const CDrawRect box = piece->CDrawPiece::GetBounds();
                    const float cx = (box.GetPointX(0) + box.GetPointX(1)) / 2.0f;
                    const float cy = (box.GetPointY(0) - 10.0f + box.GetPointY(1)) / 2.0f;
                    piece->m_pSeamOutline->AddChild(
                        new CDrawLine(cx + stray.ax, cy + stray.ay, cx + stray.bx, cy + stray.by));
                    piece->MarkMembers();
                    EXPECT_FALSE(piece->HasWholeSeamAllowance());
                }
                if (turn)
                    piece->RotateIfAllowed(50, 30, 3.14159265f, true);
                return piece;
            };
            const std::string cut = PlotOnePiece(true, false, [&] { return make(false); });
            const std::string cutTo = PlotOnePiece(true, false, [&] { return make(true); });
            EXPECT_EQ(PenDownOff(cutTo, cut), 0) << "parts of the rectangle cut to not drawn";
            // What is drawn off the rectangle is the stray line, and all of it: at 40 units a
            // millimetre about the rectangle's centre, its sides along the job's axes as they lie
            // there, each way round (the job may run either way along each axis).
            const PenExtent e = PenDownExtent(cutTo);
            const double cx = (e.xlo + e.xhi) / 2.0, cy = (e.ylo + e.yhi) / 2.0;
            const bool along = e.xhi - e.xlo > e.yhi - e.ylo;
            bool found = false;
            for (const int sx : {-1, 1})
                for (const int sy : {-1, 1}) {
                    auto at = [&](float u, float v) {
                        const double du = sx * u * 40.0, dv = sy * v * 40.0;
                        return along ? std::array<double, 2>{cx + du, cy + dv} : std::array<double, 2>{cx + dv, cy + du};
                    };
                    const auto a = at(stray.ax, stray.ay), b = at(stray.bx, stray.by);
                    std::ostringstream line;
                    line << ";PU;PA" << std::lround(a[0]) << "," << std::lround(a[1]) << ";PD;PA" << std::lround(b[0])
                         << "," << std::lround(b[1]) << ";PU;";
                    std::ostringstream both;
                    both << cutTo << line.str();
                    found = found || (PenDownOff(cut, both.str()) == 0 && PenDownOff(line.str(), cut) == 0);
                }
            EXPECT_TRUE(found) << "drawn off the rectangle cut to and the stray line, or the stray line not drawn";
            EXPECT_GT(PenDownOff(cut, cutTo), 0) << "the stray line not drawn";
        }
}

TEST(LayoutWindowTest, PiecesFromElsewhereArePlacedAndPlottedOnTheAllowanceTheirLooseSeamLinesBound)
{
    // Each piece from elsewhere (a notch, a V or a dart under one straight seam line naming no edge,
    // a closed line round a notched piece, a tapered line, overlapping halves, two closed lines in
    // either order, a closed line round a fine outline), as drawn and turned a half turn: placed in
    // a box the size of the polygon it is cut on, and plotted with 缝边 alone as that polygon, drawn
    // as a piece without seam lines, plots (within 0.2 mm, at 40 units a millimetre).
    for (const loose_shapes::FromElsewhere& c : loose_shapes::PiecesFromElsewhere())
        for (const bool turn : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (turn ? ", turned" : ", as drawn"));
            auto make = [&c, turn](bool cutTo) {
                auto piece = cutTo ? std::make_unique<CDrawCutPiece>(*cut_test::PathPiece([&] {
                    loose_shapes::Poly path = c.cutTo;
                    path.push_back(path.front());
                    return path;
                }()),
                                                                     0)
                                   : loose_shapes::PieceFromElsewhere(c.outline, c.lines);
                piece->m_info.SetText(CutPieceInfo::kName, "P1");
                piece->m_info.SetText(CutPieceInfo::kSizeName, "M");
                piece->m_info.SetText(CutPieceInfo::kMaterial, "fabric");
                if (turn)
                    piece->RotateIfAllowed(100, 50, 3.14159265f, true);
                return piece;
            };
            FloatPoint box{}, boxTo{};
            const std::string cut = PlotOnePiece(true, false, [&] { return make(false); }, &box);
            const std::string cutTo = PlotOnePiece(true, false, [&] { return make(true); }, &boxTo);
            EXPECT_NEAR(box.x, boxTo.x, 0.05f);
            EXPECT_NEAR(box.y, boxTo.y, 0.05f);
            EXPECT_GT(PenDownSegments(cut).size(), 3u);
            EXPECT_EQ(PenDownOff(cut, cutTo), 0) << "drawn off the polygon cut to";
            EXPECT_EQ(PenDownOff(cutTo, cut), 0) << "parts of the polygon cut to not drawn";
        }
}

TEST(LayoutWindowTest, APageByPageJobOfMoreThan99PagesIsRefused)
{
    Answers answers;
    answers.pageRange = true;
    answers.from = "1";
    answers.to = "100";
    answers.pageByPage = true;
    LayoutSession s(1, answers);
    ASSERT_NE(s.Frame(), nullptr);
    const std::string port = s.Dir() + "/plotter.hpgl";
    CSettingsStore::Instance().SetString(PortSettingsKey(), "LPT1", port);
    // A range names pages the layout has: 100 of them.
    for (int i = 1; i < 100; ++i)
        s.Click(ID_LAYOUT_NEW_PAGE);
    ASSERT_EQ(s.View()->Pages().GetPageCount(), 100);
    CMessageBoxCapture answer;
    s.Frame()->GetAction(ID_LAYOUT_PLOT)->trigger();
    ASSERT_FALSE(answer.m_requests.empty());
    EXPECT_EQ(answer.m_requests.back().text, kPlotTooManyPages);
    EXPECT_FALSE(s.View()->PlotWriter.IsBusy());
    EXPECT_EQ(s.View()->PlotBuffer.GetLength(), 0);
}

TEST(LayoutWindowTest, APlotRangeOutsideTheLayoutsPagesIsRefused)
{
    Answers answers;
    answers.pageRange = true;
    LayoutSession s(1, answers);
    ASSERT_NE(s.Frame(), nullptr);
    CClothPreviewView* view = s.View();
    const std::string port = s.Dir() + "/plotter.hpgl";
    CSettingsStore::Instance().SetString(PortSettingsKey(), "LPT1", port);
    s.Click(ID_LAYOUT_NEW_PAGE);
    const struct {
        const char* name;
        const char* from;
        const char* to;
    } cases[] = {
        {"a last page far beyond the pages", "1", "2000000000"},
        {"a first page beyond the pages", "3", "1"},
        {"page 0", "0", "2"},
        {"a negative page", "-1", "2"},
        {"not a whole number", "1.5", "2"},
        {"not a number", "一", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answers.from = c.from;
        answers.to = c.to;
        CMessageBoxCapture answer;
        s.Frame()->GetAction(ID_LAYOUT_PLOT)->trigger();
        // (A missing stroke font is told first, where the machine has none.)
        ASSERT_FALSE(answer.m_requests.empty());
        EXPECT_EQ(answer.m_requests.back().text, "页码范围无效，请输入 1 到 2 之间的页码!");
        EXPECT_FALSE(view->PlotWriter.IsBusy());
        EXPECT_EQ(view->PlotPortHandle, nullptr);
        EXPECT_EQ(view->PlotBuffer.GetLength(), 0);
        EXPECT_EQ(ReadFile(port), "");
    }
    // Blanks around a page number are allowed: page 2 alone, empty, is its page end.
    answers.from = " 2";
    answers.to = "2 ";
    CMessageBoxCapture answer;
    s.Frame()->GetAction(ID_LAYOUT_PLOT)->trigger();
    view->PlotWriter.Wait();
    for (const auto& r : answer.m_requests)
        EXPECT_EQ(r.text.rfind("单线体不存在", 0), 0u) << r.text;
    EXPECT_EQ(ReadFile(port), "\x1b%-1BBP;IN;PS40000,36000;SP1;PU;PA0,0;PD;PU;PU;PA40000,0;PG;");
}

TEST(LayoutWindowTest, AWriterThatCannotStartClosesThePortAndTellsTheUser)
{
    Answers answers;
    LayoutSession s(1, answers);
    ASSERT_NE(s.Frame(), nullptr);
    CClothPreviewView* view = s.View();
    const std::string port = s.Dir() + "/plotter.hpgl";
    CSettingsStore::Instance().SetString(PortSettingsKey(), "LPT1", port);
    // The port is lost while the range is asked.
    answers.duringRange = [view] { CloseHandle(view->PlotPortHandle); };
    CMessageBoxCapture answer;
    s.Frame()->GetAction(ID_LAYOUT_PLOT)->trigger();
    ASSERT_FALSE(answer.m_requests.empty());
    EXPECT_EQ(answer.m_requests.back().text, kPlotWriteFailed);
    EXPECT_FALSE(view->PlotWriter.IsBusy());
    EXPECT_EQ(view->PlotPortHandle, nullptr);
    EXPECT_EQ(view->PlotBuffer.GetLength(), 0);
    EXPECT_EQ(ReadFile(port), "");
}

TEST(LayoutWindowTest, ThePlotterErrorFactorsKeepTheTopLeftCornerOnThePaper)
{
    // The 100 × 60 mm piece centred on page 1 (1000 × 900 mm at 40 units a millimetre): its top
    // left corner on the paper is at x 450 mm, y 480 mm.
    const struct {
        const char* name;
        const char* printedX;
        const char* printedY;
        double width, height;
    } cases[] = {
        {"Y drawn smaller", "500", "625", 100.0, 48.0},
        {"both drawn larger", "400", "400", 125.0, 75.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMessageBoxCapture answer;
        Answers answers;
        answers.printedX = c.printedX;
        answers.printedY = c.printedY;
        LayoutSession s(1, answers);
        ASSERT_NE(s.Frame(), nullptr);
        const std::string port = s.Dir() + "/plotter.hpgl";
        CSettingsStore::Instance().SetString(PortSettingsKey(), "LPT1", port);
        s.AddPieceFile(WritePieces(s.Dir(), 2));
        int plain = -1;
        for (size_t i = 0; i < s.Bar()->m_entries.size(); ++i)
            if (!s.Bar()->m_entries[i].m_pShown->m_pGrainLine)
                plain = static_cast<int>(i);
        s.Drag(plain, s.ViewPoint(0, 0));
        ASSERT_EQ(s.View()->Pages().PlacementsOn(0).size(), 1u);
        s.Frame()->GetAction(ID_LAYOUT_PLOT)->trigger();
        s.View()->PlotWriter.Wait();
        const std::string job = ReadFile(port);
        const hpglread::ReadPlot read = hpglread::ReadHpgl(job, 40000, 36000);
        EXPECT_TRUE(read.wellFormed);
        EXPECT_TRUE(read.inside);
        EXPECT_EQ(read.pages, 1);
        const PenExtent e = PenDownExtent(job);
        EXPECT_NEAR(e.xlo, 450.0 * 40.0, 8.0);
        EXPECT_NEAR(e.yhi, 480.0 * 40.0, 8.0);
        EXPECT_NEAR(e.xhi - e.xlo, c.width * 40.0, 8.0);
        EXPECT_NEAR(e.yhi - e.ylo, c.height * 40.0, 8.0);
    }
}

} // namespace layoutwindowtest
