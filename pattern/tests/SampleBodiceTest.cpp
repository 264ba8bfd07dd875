// The sample pattern of samples/ (a front bodice block made into a piece with seam allowance, a
// waist dart, notches and a grain line) drafted through the view's tools as a pattern maker drafts
// it: the block's lines by typed points, the dart by 自动做边省, the piece by 样片取出, the seam
// allowance by 加缝边, the notches by 刀口, the grain line by 自由纱向 and the cut piece, named "前片"
// in size M of "面料", by 裁片作成. Saved with its piece file; then opened in the program, which
// gives it its size table (S, M, L, XL, XXL, M the base) by 号型尺寸表. With the variable
// VELMORA_WRITE_SAMPLES set the pattern, its piece file and its size table replace
// samples/bodice.bpd, .pie and .psn, which is how the sample was written. The sample in the tree
// opens in the program and shows its piece, named and sized.
#include "ToolHarness.h"
#include "PatternFolderTest.h"

#include "GridCtrl.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "SizeTableFile.h"
#include "TextCodec.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"
#include "dialogs/NotchAttrDlg.h"
#include "PieceSettingDlg.h"
#include "dialogs/SizeTableDlg.h"
#include "bars/PieceBar.h"
#include "lines/DrawBlock.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawDart.h"
#include "process/FilePaths.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace samplebodicetest {

using namespace toolharness;

constexpr unsigned kLine = 32776;
constexpr unsigned kEdgeDart = 32844;
constexpr unsigned kExtract = 32840;
constexpr unsigned kSeam = 32941;
constexpr unsigned kNotch = CDesignView::kNotchCommand;
constexpr unsigned kGrainFree = 32901;
constexpr unsigned kMakeCutPiece = CDesignView::kMakeCutPieceCommand;

// The source tree's samples/bodice.<ext> (the test data folder is pattern/tests/data of the tree).
std::string SampleFile(const std::string& ext = "bpd")
{
    const std::string data = SUITE_TEST_DATA_DIR;
    const std::string tail = "pattern/tests/data";
    return data.substr(0, data.size() - tail.size()) + "samples/bodice." + ext;
}

const std::vector<std::string> kSizes = {"S", "M", "L", "XL", "XXL"};

using pattern_folder_test::CutPieces;

// The size names and the base of a size table file.
std::vector<std::string> TableOf(const std::string& psn, std::string* base)
{
    CSizeTableFile table;
    std::string error;
    if (table.Load(psn, error) != CSizeTableFile::loaded)
        return {error};
    std::vector<std::string> names;
    for (const auto& size : table.m_sizes)
        names.push_back(size.m_strName);
    *base = table.m_strBaseName;
    return names;
}

// What the sample must hold: one piece with seam allowance, a dart and notch groups.
struct PieceContent {
    int pieces = 0;
    bool seam = false;
    int darts = 0;
    int notchGroups = 0;
};

PieceContent ContentOf(CPatternData& doc)
{
    PieceContent c;
    for (int i = 0; i < doc.GetObjectCount(); ++i) {
        auto* piece = dynamic_cast<CDrawPiece*>(doc.GetObjectAt(i));
        if (!piece || piece->m_dwType != DOT_PIECE)
            continue;
        ++c.pieces;
        c.seam = piece->m_pSeamOutline && piece->m_pSeamOutline->GetChildCount() > 0;
        if (piece->m_pFeatures)
            for (CDrawObj* e : piece->m_pFeatures->m_children)
                c.darts += dynamic_cast<CDrawDart*>(e) != nullptr;
        if (piece->m_pMarks)
            for (CDrawObj* e : piece->m_pMarks->m_children)
                c.notchGroups += dynamic_cast<CDrawNotches*>(e) != nullptr;
    }
    return c;
}

// 打开 in the program with the file dialog answered with path.
void OpenInProgram(programtest::CProgramSession& program, const std::string& path)
{
    CFileDialogCapture dialog({path});
    program.Frame()->OnCommand(ID_FILE_OPEN);
    shelltest::ProcessEvents();
}

// 裁片作成 answered as a pattern maker answers it: the piece made goes to the cut-piece bar, and
// the bar's dialog names it, its size and its material.
void AnswerCutPieceAs(const QString& name, const QString& size, const QString& material)
{
    CPieceBar::SetAddCutPieceHandler({});
    CDialog::SetModalHandler([name, size, material](CDialog& d) {
        if (auto* settings = dynamic_cast<CPieceSettingDlg*>(&d)) {
            settings->m_pName->setEditText(name);
            settings->m_pSize->setEditText(size);
            settings->m_pMaterial->setEditText(material);
            return IDOK;
        }
        return IDCANCEL;
    });
}

class SampleBodiceTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        m_h->Frame().m_wndPieceBar = new CPieceBar(&m_h->Frame());
        m_h->Frame().m_wndPieceBar->hide();
        // The bar shows this document's cut pieces, as when its window became the active one.
        m_h->Frame().m_wndPieceBar->SwitchDocument(&Doc());
        m_previousHandler = CPieceBar::SetAddCutPieceHandler([](CDrawPiece&) {});
        // Half size, so that the whole block and its piece lie in the window.
        View().ApplyZoom(0.5f);
        FloatPoint centre{0.0f, 0.0f};
        View().ModelToView(&centre, 1);
        View().ScrollToLogical(static_cast<int>(centre.x), static_cast<int>(centre.y));
        CToolHarness::Flush();
    }
    void TearDown() override
    {
        CDialog::SetModalHandler({});
        CPieceBar::SetAddCutPieceHandler(std::move(m_previousHandler));
        CToolTest::TearDown();
    }
    CDrawPiece* Piece()
    {
        for (CDrawObj* e : Entities())
            if (auto* piece = dynamic_cast<CDrawPiece*>(e); piece && piece->m_dwType == DOT_PIECE)
                return piece;
        return nullptr;
    }
    // The middle of the piece's outline element that holds both points (x0, y0) and (x1, y1) of
    // the block as drafted, moved by the piece's offset from the block.
    FloatPoint Middle(FloatPoint a, FloatPoint b, FloatPoint offset)
    {
        return {(a.x + b.x) / 2.0f + offset.x, (a.y + b.y) / 2.0f + offset.y};
    }

    CPieceBar::AddCutPieceHandler m_previousHandler;
};

TEST_F(SampleBodiceTest, TheSampleIsDraftedWithTheToolsAndOpensInTheProgram)
{
    // The front bodice block (millimetres; x to the side seam, y up): centre front waist, side
    // waist, underarm, armhole, shoulder point, neck point, centre front neck.
    const std::vector<FloatPoint> block = {{-330, -200}, {-90, -200}, {-90, 30}, {-135, 100},
                                           {-150, 200},  {-255, 220}, {-330, 140}};
    Start(kLine);
    for (FloatPoint p : block)
        TypePoint(p.x, p.y);
    TypePoint(block[0].x, block[0].y);
    RightClick(0, 280);
    // The dart's centre line, from the dart point down to the waist.
    TypePoint(-210, -60);
    TypePoint(-210, -200);
    RightClick(0, 280);
    RightClick(0, 280);
    ASSERT_EQ(View().CurrentCommand, 0u);
    ASSERT_EQ(Entities().size(), 8u);

    // 自动做边省: the waist, the centre line, a width of 24 mm.
    Start(kEdgeDart);
    Click(-290, -200);
    Click(-210, -120);
    TypeValue(24);
    ASSERT_EQ(View().CurrentCommand, 0u);

    // 样片取出: every line of the block by a box, the piece put down beside it.
    Start(kExtract);
    m_h->Play({{Do::Move, -360, 250}, {Do::Press, -360, 250}, {Do::Move, -200, 0}, {Do::Move, -60, -230},
               {Do::Release, -60, -230}});
    MoveAndRightClick(180, 0);
    View().EndTool();
    CDrawPiece* piece = Piece();
    ASSERT_NE(piece, nullptr);
    // The block's lines stay; the piece lies where its reference point was put.
    const CDrawPoint ref = piece->GetReferencePoint();
    ASSERT_NEAR(ref.GetPointX(0), 180.0f, 1e-3f);
    float minX = 1e9f;
    for (int i = 0; CDrawObj* e = piece->GetOutlineElement(i); ++i)
        for (int k = 0; k < e->GetPointCount(); ++k)
            minX = std::min(minX, e->GetPointX(k));
    const FloatPoint offset{minX - block[0].x, 0.0f};
    float minY = 1e9f;
    for (int i = 0; CDrawObj* e = piece->GetOutlineElement(i); ++i)
        for (int k = 0; k < e->GetPointCount(); ++k)
            minY = std::min(minY, e->GetPointY(k));
    const FloatPoint shift{offset.x, minY - block[0].y};

    // 加缝边: the piece chosen, 10 mm all round.
    Start(kSeam);
    Click(ref.GetPointX(0), ref.GetPointY(0));
    MoveAndRightClick(0, 280);
    TypeValue(10);
    ASSERT_EQ(View().CurrentCommand, 0u);

    // 刀口: one on the side seam 80 mm from the waist, one on the armhole at its middle.
    CDialog::SetModalHandler([](CDialog& d) {
        auto& dlg = dynamic_cast<CNotchAttrDlg&>(d);
        if (dlg.GetRefusedOkCount() > 0)
            return IDCANCEL;
        dlg.m_pPositionEdit[0]->setText(QStringLiteral("80"));
        dlg.m_pFixedMode->setChecked(true);
        return IDOK;
    });
    for (FloatPoint at : {Middle(block[1], block[2], shift), Middle(block[2], block[3], shift)}) {
        Start(kNotch);
        Click(at.x, at.y);
        View().EndTool();
    }
    CDialog::SetModalHandler({});

    // 自由纱向: the piece chosen by its reference point, the line drawn straight down its middle.
    ASSERT_NE(Piece(), nullptr);
    const CDrawPoint at = Piece()->GetReferencePoint();
    Start(kGrainFree);
    Click(at.GetPointX(0), at.GetPointY(0));
    Click(-250 + shift.x, 120 + shift.y);
    Click(-250 + shift.x, -150 + shift.y);
    ASSERT_EQ(View().CurrentCommand, 0u);
    ASSERT_NE(Piece(), nullptr);
    ASSERT_NE(Piece()->m_pGrainLine, nullptr);

    // 裁片作成: the piece clicked on its side seam goes to the cut-piece bar, named in the bar's
    // dialog as a pattern maker names it.
    AnswerCutPieceAs(QStringLiteral("前片"), QStringLiteral("M"), QStringLiteral("面料"));
    Start(kMakeCutPiece);
    const FloatPoint side = Middle(block[1], block[2], shift);
    Click(side.x, side.y - 20);
    View().EndTool();
    CDialog::SetModalHandler({});
    ASSERT_NE(Piece(), nullptr);
    EXPECT_EQ(GbToUtf8(Piece()->m_strName), "前片");
    ASSERT_EQ(CutPieces(&m_h->Frame()), std::vector<std::string>{"前片/M/面料"});

    PieceContent drafted = ContentOf(Doc());
    EXPECT_EQ(drafted.pieces, 1);
    EXPECT_TRUE(drafted.seam);
    EXPECT_EQ(drafted.darts, 1);
    EXPECT_EQ(drafted.notchGroups, 2);

    // Saved as the program saves a pattern, the cut piece beside it at the program's question.
    const std::string dir = shelltest::MakeTempDir("sample-bodice");
    const std::string saved = dir + "/bodice.bpd";
    {
        CMessageBoxCapture yes(IDYES);
        ASSERT_TRUE(Doc().OnSaveDocument(saved));
        ASSERT_EQ(yes.m_requests.size(), 1u);
    }
    ASSERT_TRUE(std::filesystem::exists(dir + "/bodice.pie"));

    // Opened in the program, the pattern gets its size table from 号型尺寸表: the five sizes
    // typed in, M marked as the base.
    {
        programtest::CProgramSession program;
        ASSERT_TRUE(program.Started());
        ASSERT_NE(program.App().OpenDocumentFile(saved), nullptr);
        shelltest::ProcessEvents();
        EXPECT_EQ(CutPieces(program.Frame()), std::vector<std::string>{"前片/M/面料"});
        int shown = 0;
        CDialog::SetModalHandler([&](CDialog& d) {
            auto* table = dynamic_cast<CSizeTableDlg*>(&d);
            if (!table)
                return IDCANCEL;
            ++shown;
            for (const std::string& size : kSizes) {
                table->m_pSizeEdit->setText(QString::fromStdString(size));
                table->OnSizeEnter();
            }
            table->Grid()->SetCellRadio(2, 2, 1);
            return IDOK;
        });
        CMessageBoxCapture yes(IDYES);
        program.Frame()->OnCommand(ID_VIEW_SIZE_TABLE);
        CDialog::SetModalHandler([](CDialog&) { return IDCANCEL; });
        EXPECT_EQ(shown, 1);
    }
    std::string base;
    ASSERT_EQ(TableOf(dir + "/bodice.psn", &base), kSizes);
    EXPECT_EQ(base, "M");

    if (std::getenv("VELMORA_WRITE_SAMPLES"))
        for (const char* ext : {"bpd", "pie", "psn"})
            std::filesystem::copy_file(dir + "/bodice." + ext, SampleFile(ext),
                                       std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove_all(dir);

    // The sample in the tree opens in the program, as the README says, and shows its piece; the
    // cut-piece bar shows it named and sized, with its grain line, and the size table beside it
    // holds the five sizes.
    programtest::CProgramSession program;
    ASSERT_TRUE(program.Started());
    auto* opened = dynamic_cast<CDesignDoc*>(program.App().OpenDocumentFile(SampleFile()));
    ASSERT_NE(opened, nullptr) << SampleFile();
    shelltest::ProcessEvents();
    const PieceContent sample = ContentOf(*opened);
    EXPECT_EQ(sample.pieces, 1);
    EXPECT_TRUE(sample.seam);
    EXPECT_EQ(sample.darts, 1);
    EXPECT_EQ(sample.notchGroups, 2);
    ASSERT_EQ(CutPieces(program.Frame()), std::vector<std::string>{"前片/M/面料"});
    EXPECT_NE(program.Frame()->m_wndPieceBar->m_pieces[0]->m_pGrainLine, nullptr);
    EXPECT_EQ(TableOf(SampleFile("psn"), &base), kSizes);
    EXPECT_EQ(base, "M");
    EXPECT_EQ(opened->GetTitle(), "bodice.bpd");
    // With the variable naming a file, the program's window showing the whole sample is written
    // there (to look at its texts and colours).
    if (const char* picture = std::getenv("VELMORA_SAMPLE_PICTURE")) {
        program.Frame()->resize(1280, 800);
        shelltest::ProcessEvents();
        if (CDesignView* view = program.Frame()->GetActiveView()) {
            view->ZoomAll();
            shelltest::ProcessEvents();
        }
        // The cut-piece bar and the readouts as a pattern maker sees them at work.
        program.Frame()->m_wndPieceBar->show();
        program.Frame()->ShowCursorPosition(-105.3f, -0.02f);
        program.Frame()->ShowCursorOffset(-1105.3f, 12.5f);
        shelltest::ProcessEvents();
        EXPECT_TRUE(program.Frame()->grab().save(QString::fromUtf8(picture)));
    }
}

// The sample's pattern copied alone, without its piece file beside it, opened with 打开: the
// program says that the piece file was not found and what a save writes (the pieces of the bar,
// which holds none), and 保存 writes no piece file. Opened with its piece file, or a pattern
// without pieces, it opens without a word.
TEST(SampleBodiceAlone, APatternOpenedWithoutItsPieceFileSaysSo)
{
    const std::string dir = shelltest::MakeTempDir("bodice-alone");
    std::filesystem::create_directory(dir + "/alone");
    std::filesystem::create_directory(dir + "/with");
    std::filesystem::copy_file(SampleFile(), dir + "/alone/bodice.bpd");
    std::filesystem::copy_file(SampleFile(), dir + "/with/bodice.bpd");
    std::filesystem::copy_file(SampleFile("pie"), dir + "/with/bodice.pie");
    {
        // A pattern without pieces, saved by the program.
        programtest::CProgramSession program;
        ASSERT_TRUE(program.Started());
        CFileDialogCapture dialog({dir + "/empty.bpd"});
        program.Frame()->OnCommand(ID_FILE_SAVE_AS);
        shelltest::ProcessEvents();
        ASSERT_TRUE(std::filesystem::exists(dir + "/empty.bpd"));
    }
    struct Case {
        const char* file;
        bool told;
        std::vector<std::string> pieces;
    } cases[] = {{"alone/bodice.bpd", true, {}},
                 {"with/bodice.bpd", false, {"前片/M/面料"}},
                 {"empty.bpd", false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir + "/" + c.file;
        programtest::CProgramSession program;
        ASSERT_TRUE(program.Started());
        CMessageBoxCapture box;
        OpenInProgram(program, path);
        CDesignView* view = program.Frame()->GetActiveView();
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->GetDocument()->GetPathName(), path);
        EXPECT_EQ(CutPieces(program.Frame()), c.pieces);
        if (!c.told) {
            EXPECT_TRUE(box.m_requests.empty());
            continue;
        }
        ASSERT_EQ(box.m_requests.size(), 1u);
        EXPECT_EQ(box.m_requests[0].text, "未找到裁片文件：\n" + ReplaceExtension(path, "pie") +
                                              "\n裁片栏为空，图中的样片不在其中。保存时，裁片文件只写入裁片栏中的裁片。");
        EXPECT_EQ(box.m_requests[0].type, static_cast<unsigned>(MB_OK | MB_ICONEXCLAMATION));
        // What it says: the bar holds no piece, and 保存 writes no piece file.
        CMessageBoxCapture question(IDYES);
        program.Frame()->OnCommand(ID_FILE_SAVE);
        shelltest::ProcessEvents();
        EXPECT_TRUE(question.m_requests.empty());
        EXPECT_FALSE(std::filesystem::exists(ReplaceExtension(path, "pie")));
    }
    std::filesystem::remove_all(dir);
}

// What the opening says holds: after it, a piece made a cut piece with 裁片作成 (clicked on an
// edge in the program's view, named in the bar's dialog) and 保存 write a piece file that holds
// that piece and no other: opened again, the pattern's bar shows it alone, without a word.
TEST(SampleBodiceAlone, ThePieceFileSavedAfterTheWordHoldsOnlyTheBarsPieces)
{
    const std::string dir = shelltest::MakeTempDir("bodice-alone-saved");
    const std::string path = dir + "/bodice.bpd";
    std::filesystem::copy_file(SampleFile(), path);
    {
        programtest::CProgramSession program;
        ASSERT_TRUE(program.Started());
        {
            CMessageBoxCapture box;
            OpenInProgram(program, path);
            ASSERT_EQ(box.m_requests.size(), 1u);
            EXPECT_EQ(box.m_requests[0].text.rfind("未找到裁片文件：", 0), 0u);
        }
        CDesignView* view = program.Frame()->GetActiveView();
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->GetDocument()->GetPathName(), path);
        ASSERT_TRUE(CutPieces(program.Frame()).empty());
        // A new pattern piece beside the sample's, the whole shown.
        CDrawPiece* added = MakePiece(400, 0, 100, 60);
        ASSERT_TRUE(view->GetDocument()->AddObject(added));
        view->ZoomAll();
        shelltest::ProcessEvents();

        AnswerCutPieceAs(QStringLiteral("后片"), QStringLiteral("L"), QStringLiteral("里料"));
        program.Frame()->OnCommand(kMakeCutPiece);
        shelltest::ProcessEvents();
        FloatPoint edge{400.0f, 30.0f};
        CPoint at;
        view->ModelToClient(&edge, 1, &at);
        const QPointF pos(at.x, at.y);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, pos, view->viewport()->mapToGlobal(pos), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &e);
        }
        shelltest::ProcessEvents();
        view->EndTool();
        CDialog::SetModalHandler([](CDialog&) { return IDCANCEL; });
        ASSERT_EQ(CutPieces(program.Frame()), std::vector<std::string>{"后片/L/里料"});

        CMessageBoxCapture yes(IDYES);
        program.Frame()->OnCommand(ID_FILE_SAVE);
        shelltest::ProcessEvents();
        ASSERT_TRUE(std::filesystem::exists(dir + "/bodice.pie"));
    }
    programtest::CProgramSession program;
    ASSERT_TRUE(program.Started());
    CMessageBoxCapture box;
    OpenInProgram(program, path);
    EXPECT_TRUE(box.m_requests.empty());
    EXPECT_EQ(CutPieces(program.Frame()), std::vector<std::string>{"后片/L/里料"});
    std::filesystem::remove_all(dir);
}

} // namespace samplebodicetest
