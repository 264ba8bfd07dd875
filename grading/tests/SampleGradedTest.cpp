// The graded sample of samples/: the sample pattern's cut piece file samples/bodice.pie opened with
// 打开 (the size dialog answered with the table beside it, S to XXL with M the base), its side seam
// graded by 点推码 with the amounts typed into the dialog's grid (the waist and underarm points 10 mm
// out per size), and saved by 另存为 as bodice-graded.pie, its size table beside it. With the
// variable GRADORA_WRITE_SAMPLES set the saved files replace samples/bodice-graded.pie and .psn,
// which is how the sample was written. The sample in the tree opens in the program with its five
// sizes, each piece as wide as it was graded.
#include "GradingViewSupport.h"

#include "GridCtrl.h"
#include "SizeTableFile.h"
#include "TextCodec.h"
#include "cutpieces/CutPieceInfo.h"
#include "dialogs/PointGradeDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

using namespace gradora_test;

namespace {

// The source tree's samples/<name> (the test data folder is grading/tests/data of the tree).
std::string SampleFile(const std::string& name)
{
    const std::string data = SUITE_TEST_DATA_DIR;
    const std::string tail = "grading/tests/data";
    return data.substr(0, data.size() - tail.size()) + "samples/" + name;
}

const std::vector<std::string> kSampleSizes = {"S", "M", "L", "XL", "XXL"};

// The size names of a size table file, M the base; the reader's error otherwise.
std::vector<std::string> TableSizes(const std::string& psn)
{
    CSizeTableFile table;
    std::string error;
    if (table.Load(psn, error) != CSizeTableFile::loaded)
        return {error};
    if (table.m_strBaseName != "M")
        return {"base " + table.m_strBaseName};
    std::vector<std::string> names;
    for (const auto& size : table.m_sizes)
        names.push_back(size.m_strName);
    return names;
}

class SampleGradedTest : public GradingViewTest {
protected:
    // 打开 on the file, the size dialog answered with OK on the table beside it.
    void OpenSample(const std::string& path)
    {
        Start();
        Frame()->resize(1500, 800);
        CDialog::SetModalHandler([](CDialog&) { return IDOK; });
        {
            CMessageBoxCapture notices;
            ASSERT_TRUE(Open(path));
        }
        CDialog::SetModalHandler([](CDialog&) { return IDCANCEL; });
        ShowOpenedDocument();
        ClickBar(0);
    }
    static std::vector<std::string> SizeNames()
    {
        std::vector<std::string> out;
        for (const PieceSizeRecord& z : theGradingSpace.sizes)
            out.push_back(z.Name());
        return out;
    }
    // Each size's piece: name/size/material.
    static std::vector<std::string> Pieces()
    {
        std::vector<std::string> out;
        for (const auto& p : theGradingSpace.pieces)
            if (p)
                out.push_back(GbToUtf8(p->m_info.GetText(CutPieceInfo::kName)) + "/" +
                              p->m_info.GetText(CutPieceInfo::kSizeName) + "/" +
                              GbToUtf8(p->m_info.GetText(CutPieceInfo::kMaterial)));
        return out;
    }
    // The width of each size's piece (its outline's extent across).
    static std::vector<float> Widths()
    {
        std::vector<float> out;
        for (const auto& p : theGradingSpace.pieces) {
            float lo = 1e9f, hi = -1e9f;
            for (int i = 0; p && p->GetOutlineElement(i); ++i) {
                const CDrawObj* e = p->GetOutlineElement(i);
                for (int k = 0; k < e->GetPointCount(); ++k) {
                    lo = std::min(lo, e->GetPointX(k));
                    hi = std::max(hi, e->GetPointX(k));
                }
            }
            out.push_back(hi - lo);
        }
        return out;
    }
    CPointGradeDlg& Dlg() { return *dynamic_cast<CPointGradeDlg*>(g_pPointGradeDlg); }
    // Types the text into a cell as the grader does: a click on it, the old text selected, the
    // keys, Enter.
    void TypeIntoCell(int row, int col, const char* text)
    {
        TypeIntoGridCell(Dlg(), *Dlg().Grid(), row, col, text);
    }
    static void Press(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(std::min(8, button->width() / 2), button->height() / 2));
        shelltest::ProcessEvents();
    }
};

} // namespace

TEST_F(SampleGradedTest, TheSamplePieceIsGradedSavedAndTheGradedSampleOpens)
{
    // The pattern program's piece file and size table, copied so that nothing is written beside
    // the tree's samples unless asked for.
    for (const char* ext : {"pie", "psn"})
        std::filesystem::copy_file(SampleFile(std::string("bodice.") + ext), Path(std::string("bodice.") + ext));
    OpenSample(Path("bodice.pie"));
    ASSERT_EQ(SizeNames(), kSampleSizes);
    ASSERT_EQ(Pieces().size(), 5u);

    // The side seam's two corners: the grading points of the outline lying farthest out.
    std::vector<int> side;
    for (int i = 0; i < theGradingSpace.points.GetCount(); ++i)
        if (!(Record(i)->kind & GradePointRecord::kNotchKind))
            side.push_back(i);
    ASSERT_GE(side.size(), 2u);
    std::sort(side.begin(), side.end(), [](int a, int b) { return Record(a)->x > Record(b)->x; });
    side.resize(2);
    const std::vector<float> before = Widths();

    // 点推码: each point clicked, 10 mm out per size typed as absolute amounts, 放码.
    Frame()->OnCommand(ID_GRADE_POINT);
    shelltest::ProcessEvents();
    ASSERT_NE(g_pPointGradeDlg, nullptr);
    for (int point : side) {
        const GradePointRecord at = *Record(point);
        // 窗口放大 on a band round the corner, so that the armhole's notch beside the underarm is
        // no longer within a click of it; then the corner clicked.
        Frame()->OnCommand(ID_VIEW_ZOOM_WINDOW);
        LeftDrag(ClientOf(InNest(0, {at.x - 20.0f, at.y + 20.0f})), ClientOf(InNest(0, {at.x + 20.0f, at.y - 20.0f})));
        shelltest::ProcessEvents();
        LeftClick(ClientOf(InNest(0, {at.x, at.y})));
        ASSERT_EQ(Dlg().GetCurrentPoint(), point);
        Press(Dlg().m_pAmountMode[0]);
        const char* amounts[] = {"-10", "0", "10", "20", "30"};
        for (int row = 1; row <= 5; ++row)
            if (row != 2)
                TypeIntoCell(row, 3, amounts[row - 1]);
        Press(Dlg().m_pGrade);
    }
    const std::vector<float> graded = Widths();
    for (size_t k = 0; k < graded.size(); ++k)
        EXPECT_NEAR(graded[k] - before[k], -10.0f + 10.0f * static_cast<float>(k), 0.5f) << k;

    // 另存为 with the program's own writer.
    {
        CFileDialogCapture dialog({Path("bodice-graded.pie")});
        Frame()->OnCommand(ID_FILE_SAVE_AS);
        shelltest::ProcessEvents();
    }
    // The graded file, and beside it the size table it was opened with.
    ASSERT_TRUE(std::filesystem::exists(Path("bodice-graded.pie")));
    ASSERT_EQ(TableSizes(Path("bodice-graded.psn")), kSampleSizes);
    if (std::getenv("GRADORA_WRITE_SAMPLES"))
        for (const char* name : {"bodice-graded.pie", "bodice-graded.psn"})
            std::filesystem::copy_file(Path(name), SampleFile(name), std::filesystem::copy_options::overwrite_existing);
    CloseDocument();
    m_app.reset();
    shelltest::ProcessEvents();

    // The file just saved, opened and saved again under its name in another folder, gives back
    // its bytes: every size is written as it reads back.
    std::filesystem::create_directory(Path("again"));
    OpenSample(Path("bodice-graded.pie"));
    {
        CFileDialogCapture dialog({Path("again/bodice-graded.pie")});
        Frame()->OnCommand(ID_FILE_SAVE_AS);
        shelltest::ProcessEvents();
    }
    CloseDocument();
    m_app.reset();
    shelltest::ProcessEvents();
    EXPECT_TRUE(shelltest::ReadBytes(Path("again/bodice-graded.pie")) ==
                shelltest::ReadBytes(Path("bodice-graded.pie")));

    // The graded sample in the tree opens with its five sizes, the piece in each, graded.
    EXPECT_EQ(TableSizes(SampleFile("bodice-graded.psn")), kSampleSizes);
    OpenSample(SampleFile("bodice-graded.pie"));
    EXPECT_EQ(SizeNames(), kSampleSizes);
    EXPECT_EQ(Pieces(), (std::vector<std::string>{"前片/S/面料", "前片/M/面料", "前片/L/面料", "前片/XL/面料",
                                                  "前片/XXL/面料"}));
    const std::vector<float> shipped = Widths();
    ASSERT_EQ(shipped.size(), 5u);
    for (size_t k = 1; k < shipped.size(); ++k)
        EXPECT_NEAR(shipped[k] - shipped[k - 1], 10.0f, 0.5f) << k;
}
