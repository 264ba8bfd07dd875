// The sample pattern of samples/ (a front bodice block made into a piece with seam allowance, a
// waist dart and notches) drafted through the view's tools as a pattern maker drafts it: the
// block's lines by typed points, the dart by 自动做边省, the piece by 样片取出, the seam allowance
// by 加缝边 and the notches by 刀口. The drafted pattern is checked and saved; with the variable
// VELMORA_WRITE_SAMPLES set the saved file replaces samples/bodice.bpd, which is how the sample was
// written. The sample in the tree opens in the program and shows its piece.
#include "ToolHarness.h"

#include "dialogs/NotchAttrDlg.h"
#include "bars/PieceBar.h"
#include "lines/DrawBlock.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawDart.h"
#include "process/FilePaths.h"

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

// The source tree's samples/bodice.bpd (the test data folder is pattern/tests/data of the tree).
std::string SampleFile()
{
    const std::string data = SUITE_TEST_DATA_DIR;
    const std::string tail = "pattern/tests/data";
    return data.substr(0, data.size() - tail.size()) + "samples/bodice.bpd";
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

class SampleBodiceTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        m_h->Frame().m_wndPieceBar = new CPieceBar(&m_h->Frame());
        m_h->Frame().m_wndPieceBar->hide();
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

    PieceContent drafted = ContentOf(Doc());
    EXPECT_EQ(drafted.pieces, 1);
    EXPECT_TRUE(drafted.seam);
    EXPECT_EQ(drafted.darts, 1);
    EXPECT_EQ(drafted.notchGroups, 2);

    // Saved as the program saves a pattern; written into samples/ when asked to.
    const std::string dir = shelltest::MakeTempDir("sample-bodice");
    const std::string saved = dir + "/bodice.bpd";
    ASSERT_TRUE(Doc().OnSaveDocument(saved));
    if (std::getenv("VELMORA_WRITE_SAMPLES"))
        std::filesystem::copy_file(saved, SampleFile(), std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove_all(dir);

    // The sample in the tree opens in the program, as the README says, and shows its piece.
    programtest::CProgramSession program;
    ASSERT_TRUE(program.Started());
    auto* opened = dynamic_cast<CDesignDoc*>(program.App().OpenDocumentFile(SampleFile()));
    ASSERT_NE(opened, nullptr) << SampleFile();
    const PieceContent sample = ContentOf(*opened);
    EXPECT_EQ(sample.pieces, 1);
    EXPECT_TRUE(sample.seam);
    EXPECT_EQ(sample.darts, 1);
    EXPECT_EQ(sample.notchGroups, 2);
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

} // namespace samplebodicetest
