// The curve template dialogs played as the user plays them. Dialog 354 "曲线板": the library's
// templates as thumbnails, a click or a category and name choosing one, OK answering a copy of it
// and Cancel nothing, twelve templates scrolling by rows, deleting from the internal library only,
// curve-template files through 浏览 (a damaged one shows nothing). Dialog 353 "曲线保存": an empty
// name and a name the category has already are refused and the dialog stays open, a new name goes
// into the internal library file. The register tool's file dialog: its 5 x 3 grid shows the curves
// of the preview file highlighted in the list and nothing for any other file. Thumbnail scales
// for curves without width or height, at hand-computed device points. A picture of dialog 354.
#include "DC.h"
#include "Dialog.h"
#include "FileDialog.h"
#include "FilePattern.h"
#include "MessageBox.h"
#include "ShellTestSupport.h"
#include "SortedComboBox.h"
#include "TextCodec.h"
#include "WindowCodes.h"
#include "curves/CurveLibrary.h"
#include "curves/DrawCurve.h"
#include "dialogs/CurveTemplateDlg.h"

#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace curvetemplatedialogstest {

// A curve through the points, the last node computing the curve.
std::unique_ptr<CDrawCurve> CurveThrough(const std::vector<FloatPoint>& points)
{
    auto curve = std::make_unique<CDrawCurve>();
    for (size_t i = 0; i < points.size(); ++i)
        curve->AppendNode(points[i].x, points[i].y, 1.0f, i + 1 == points.size());
    return curve;
}

// Straight from (x0, y0), length long, along x (or along y when vertical), three nodes.
std::unique_ptr<CDrawCurve> Straight(float x0, float y0, float length, bool vertical = false)
{
    if (vertical)
        return CurveThrough({{x0, y0}, {x0, y0 + length / 2.0f}, {x0, y0 + length}});
    return CurveThrough({{x0, y0}, {x0 + length / 2.0f, y0}, {x0 + length, y0}});
}

// Shapes a pattern maker keeps: a hip curve, an armhole, a neckline, an S-shaped side seam.
std::unique_ptr<CDrawCurve> Shape(int i)
{
    switch (i % 4) {
    case 0:
        return CurveThrough({{0, 0}, {40, 30}, {100, 45}, {180, 50}});
    case 1:
        return CurveThrough({{0, 120}, {15, 60}, {45, 20}, {100, 0}});
    case 2:
        return CurveThrough({{0, 0}, {30, -40}, {80, -55}});
    default:
        return CurveThrough({{0, 0}, {30, 40}, {0, 80}, {30, 120}});
    }
}

using shelltest::WriteBytes;

std::vector<uint8_t> FileBytes(const std::string& path)
{
    return shelltest::ReadBytes(path);
}

LibraryEntryInfo Entry(const std::string& category, const std::string& name, const std::string& description = "")
{
    return {Utf8ToGb(category), Utf8ToGb(name), Utf8ToGb(description)};
}

// A library file of those curves and entries.
void WriteLibrary(const std::string& path, const std::vector<std::unique_ptr<CDrawCurve>>& curves,
                  const std::vector<LibraryEntryInfo>& entries)
{
    std::vector<CDrawCurve*> raw;
    for (const auto& c : curves)
        raw.push_back(c.get());
    WriteBytes(path, WriteCurveLibraryFile(raw, entries));
}

// The points of the polylines a device context was given, one list a call.
std::vector<std::vector<std::pair<int, int>>> Polylines(const CRecordingDC& dc)
{
    std::vector<std::vector<std::pair<int, int>>> out;
    for (const std::string& call : dc.m_calls) {
        if (call.rfind("Polyline(", 0) != 0)
            continue;
        std::string inner = call.substr(9, call.size() - 10);
        for (char& ch : inner)
            if (ch == ',')
                ch = ' ';
        std::istringstream in(inner);
        std::vector<std::pair<int, int>> points;
        int x = 0, y = 0;
        while (in >> x >> y)
            points.emplace_back(x, y);
        out.push_back(points);
    }
    return out;
}

// The first and last point of the polylines of one drawing, in drawing order.
std::pair<std::pair<int, int>, std::pair<int, int>> Ends(const std::vector<std::vector<std::pair<int, int>>>& lines)
{
    return {lines.front().front(), lines.back().back()};
}

class CurveTemplateDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::EnsureQtApp();
        shelltest::ResetProgramState();
        m_dir = shelltest::MakeTempDir("curvedlg");
        ASSERT_FALSE(m_dir.empty());
        m_savedPath = CurveLibraryPath;
        CurveLibraryPath = m_dir + "/InternalCurve.Cur";
        m_oldModal = CDialog::SetModalHandler([this](CDialog& dialog) -> int {
            m_shown.push_back(dialog.GetTemplateId());
            if (m_plays.empty())
                return IDCANCEL;
            std::function<int(CDialog&)> play = std::move(m_plays.front());
            m_plays.erase(m_plays.begin());
            return play(dialog);
        });
    }
    void TearDown() override
    {
        CDialog::SetModalHandler(std::move(m_oldModal));
        CurveLibraryPath = m_savedPath;
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
        shelltest::ResetProgramState();
    }

    // The internal library: the four shapes, in the categories 袖窿 (0, 2) and 领口 (1, 3).
    void FourShapes()
    {
        std::vector<std::unique_ptr<CDrawCurve>> curves;
        std::vector<LibraryEntryInfo> entries;
        for (int i = 0; i < 4; ++i) {
            curves.push_back(Shape(i));
            entries.push_back(Entry(i % 2 ? "领口" : "袖窿", "曲线" + std::to_string(i), "说明" + std::to_string(i)));
        }
        WriteLibrary(CurveLibraryPath, curves, entries);
    }
    // Plays dialog 354 through DoModal; the play gets it loaded as the user sees it.
    int RunTemplate(CCurveTemplateDlg& dlg, std::function<int(CCurveTemplateDlg&)> play)
    {
        m_plays.push_back([play](CDialog& d) { return play(dynamic_cast<CCurveTemplateDlg&>(d)); });
        return dlg.DoModal();
    }
    static std::string Text(const CSortedComboBox* box) { return box->GetText().toStdString(); }
    static std::vector<std::string> Items(const CSortedComboBox* box)
    {
        std::vector<std::string> out;
        for (int i = 0; i < box->count(); ++i)
            out.push_back(box->itemText(i).toStdString());
        return out;
    }
    // A click in the middle of cell k of a grid of 60-pixel cells.
    static void ClickCell(CCurvePreviewWnd* grid, int k)
    {
        grid->OnLButtonUp((k % grid->Columns) * 70 + 30, (k / grid->Columns) * 70 + 30);
    }

    std::string m_dir;
    std::string m_savedPath;
    std::vector<std::function<int(CDialog&)>> m_plays;
    std::vector<unsigned> m_shown;
    CDialog::ModalHandler m_oldModal;
};

TEST_F(CurveTemplateDialogsTest, TheTemplateDialogListsTheLibraryAndOkAnswersACopyOfTheClickedCurve)
{
    FourShapes();
    const std::vector<uint8_t> file = FileBytes(CurveLibraryPath);
    CCurveTemplateDlg dlg(nullptr);
    const int answer = RunTemplate(dlg, [](CCurveTemplateDlg& d) {
        EXPECT_TRUE(d.m_pInternal->isChecked());
        EXPECT_FALSE(d.m_pBrowse->isEnabled());
        EXPECT_TRUE(d.m_pDelete->isEnabled());
        EXPECT_EQ(d.Preview->Count(), 4);
        EXPECT_EQ(d.Preview->Columns, 4);
        EXPECT_EQ(d.Preview->Rows, 2);
        EXPECT_FALSE(d.Preview->ScrollBarShown());
        EXPECT_EQ(d.Preview->Selected, -1);
        // The categories once each, sorted; no name before a category.
        EXPECT_EQ(Items(d.m_pCategory), (std::vector<std::string>{"袖窿", "领口"}));
        EXPECT_EQ(d.m_pName->count(), 0);
        ClickCell(d.Preview, 3);
        EXPECT_EQ(d.Preview->Selected, 3);
        EXPECT_EQ(Text(d.m_pCategory), "领口");
        EXPECT_EQ(Text(d.m_pName), "曲线3");
        EXPECT_EQ(d.m_pDescription->toPlainText().toStdString(), "说明3");
        // A click past the last template takes the selection away; the texts stay.
        ClickCell(d.Preview, 5);
        EXPECT_EQ(d.Preview->Selected, -1);
        EXPECT_EQ(Text(d.m_pName), "曲线3");
        ClickCell(d.Preview, 1);
        return IDOK;
    });
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(m_shown, (std::vector<unsigned>{354u}));
    ASSERT_NE(dlg.ChosenCurve, nullptr);
    const auto expected = Shape(1);
    EXPECT_TRUE(dlg.ChosenCurve->IsSameAs(expected.get()));
    // A copy of its own: the dialog's grid and library keep theirs, the file is unchanged.
    EXPECT_NE(dlg.ChosenCurve.get(), dlg.Preview->CurveAt(1));
    EXPECT_TRUE(dlg.Preview->CurveAt(1)->IsSameAs(expected.get()));
    EXPECT_EQ(FileBytes(CurveLibraryPath), file);
}

TEST_F(CurveTemplateDialogsTest, CancelOrOkWithoutASelectionAnswersNoCurve)
{
    FourShapes();
    const struct {
        const char* what;
        int cell;
        int button;
        int answer;
        bool chosen;
    } cases[] = {
        {"cancel after a click", 2, IDCANCEL, IDCANCEL, false},
        {"ok without a click", -1, IDOK, IDOK, false},
        {"ok after a click", 2, IDOK, IDOK, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCurveTemplateDlg dlg(nullptr);
        const int answer = RunTemplate(dlg, [&c](CCurveTemplateDlg& d) {
            if (c.cell >= 0)
                ClickCell(d.Preview, c.cell);
            return c.button;
        });
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(dlg.ChosenCurve != nullptr, c.chosen);
    }
    // The dialog opened again forgets the last answer.
    CCurveTemplateDlg dlg(nullptr);
    RunTemplate(dlg, [](CCurveTemplateDlg& d) {
        ClickCell(d.Preview, 0);
        return IDOK;
    });
    ASSERT_NE(dlg.ChosenCurve, nullptr);
    EXPECT_EQ(RunTemplate(dlg, [](CCurveTemplateDlg&) { return IDCANCEL; }), IDCANCEL);
    EXPECT_EQ(dlg.ChosenCurve, nullptr);
}

// Twelve templates in 4 x 2 cells: scroll range 0..1; choosing the template of index 8 by name
// scrolls to position (8 + 1) / 4 - 2 + 1 = 1, where it stands first in the second row.
TEST_F(CurveTemplateDialogsTest, TwelveTemplatesScrollByRowsAndANameScrollsItsCellIntoView)
{
    std::vector<std::unique_ptr<CDrawCurve>> curves;
    std::vector<LibraryEntryInfo> entries;
    for (int i = 0; i < 12; ++i) {
        curves.push_back(Shape(i));
        entries.push_back(Entry(i < 6 ? "前片" : "后片", "c" + std::to_string(i), "d" + std::to_string(i)));
    }
    WriteLibrary(CurveLibraryPath, curves, entries);
    CCurveTemplateDlg dlg(nullptr);
    dlg.LoadValues();
    CCurvePreviewWnd* grid = dlg.Preview;
    ASSERT_EQ(grid->Count(), 12);
    EXPECT_TRUE(grid->ScrollBarShown());
    EXPECT_EQ(grid->ScrollMax(), 1);

    dlg.m_pCategory->TypeText(QStringLiteral("后片"));
    EXPECT_EQ(Items(dlg.m_pName), (std::vector<std::string>{"c10", "c11", "c6", "c7", "c8", "c9"}));
    dlg.m_pName->TypeText(QStringLiteral("c8"));
    EXPECT_EQ(grid->Selected, 8);
    EXPECT_EQ(grid->ScrollPosition(), 1);
    EXPECT_EQ(grid->FirstIndex, 4);
    EXPECT_EQ(grid->CellAt(5, 75), 8);
    EXPECT_EQ(dlg.m_pDescription->toPlainText().toStdString(), "d8");

    // A name that no template of the category has keeps the grid's selection.
    dlg.m_pName->TypeText(QStringLiteral("c1"));
    EXPECT_EQ(grid->Selected, 8);
    EXPECT_EQ(dlg.m_pDescription->toPlainText().toStdString(), "");

    // The scroll bar's codes: down to the end, up to the top.
    grid->OnVScroll(SB_TOP, 0);
    EXPECT_EQ(grid->FirstIndex, 0);
    EXPECT_EQ(grid->CellAt(5, 75), 4);
    grid->OnVScroll(SB_PAGEDOWN, 0);
    EXPECT_EQ(grid->ScrollPosition(), 1);
    grid->OnVScroll(SB_LINEDOWN, 0);
    EXPECT_EQ(grid->ScrollPosition(), 1);
    EXPECT_EQ(grid->CellAt(75, 75), 9);
    EXPECT_EQ(grid->CellAt(285, 5), -1); // beside the cells

    dlg.OnOK();
    ASSERT_NE(dlg.ChosenCurve, nullptr);
    EXPECT_TRUE(dlg.ChosenCurve->IsSameAs(Shape(8).get()));
}

// Two categories of which one is the beginning of the other are both listed, in both dialogs.
TEST_F(CurveTemplateDialogsTest, ACategoryThatBeginsAnotherIsListedInBothDialogs)
{
    std::vector<std::unique_ptr<CDrawCurve>> curves;
    curves.push_back(Shape(0));
    curves.push_back(Shape(1));
    curves.push_back(Shape(2));
    WriteLibrary(CurveLibraryPath, curves, {Entry("领口", "a"), Entry("领", "b"), Entry("领口", "c")});

    CCurveTemplateDlg choose(nullptr);
    choose.LoadValues();
    EXPECT_EQ(Items(choose.m_pCategory), (std::vector<std::string>{"领", "领口"}));
    choose.m_pCategory->TypeText(QStringLiteral("领"));
    EXPECT_EQ(Items(choose.m_pName), (std::vector<std::string>{"b"}));

    auto curve = Shape(3);
    CCurveSaveDlg save(curve.get(), nullptr);
    save.LoadValues();
    EXPECT_EQ(Items(save.m_pCategory), (std::vector<std::string>{"领", "领口"}));
}

TEST_F(CurveTemplateDialogsTest, DeletingRemovesATemplateOfTheInternalLibraryOnly)
{
    FourShapes();
    const std::string external = m_dir + "/shapes.CUR";
    std::filesystem::copy_file(CurveLibraryPath, external);
    CCurveTemplateDlg dlg(nullptr);
    dlg.LoadValues();
    // Without a name nothing goes.
    dlg.m_pCategory->TypeText(QStringLiteral("袖窿"));
    dlg.OnDelete();
    EXPECT_EQ(dlg.Preview->Count(), 4);

    dlg.m_pName->TypeText(QStringLiteral("曲线2"));
    dlg.OnDelete();
    EXPECT_EQ(dlg.Preview->Count(), 3);
    EXPECT_EQ(dlg.Preview->Selected, -1);
    EXPECT_EQ(Text(dlg.m_pName), "");
    CCurveLibrary library;
    ASSERT_TRUE(library.Load(std::string()));
    ASSERT_EQ(library.Entries.size(), 3u);
    EXPECT_EQ(library.Entries[2].m_strName, Utf8ToGb("曲线3"));
    EXPECT_TRUE(library.Curves[2]->IsSameAs(Shape(3).get()));
    // The grid follows the file: cell 2 is now the fourth shape.
    EXPECT_TRUE(dlg.Preview->CurveAt(2)->IsSameAs(Shape(3).get()));

    // A curve-template file: the delete button is off, and a delete changes nothing.
    const std::vector<uint8_t> file = FileBytes(external);
    dlg.m_pExternal->click();
    EXPECT_FALSE(dlg.m_pDelete->isEnabled());
    CFileDialogCapture files({external});
    dlg.OnBrowse();
    ASSERT_EQ(dlg.Preview->Count(), 4);
    dlg.m_pCategory->TypeText(QStringLiteral("领口"));
    dlg.m_pName->TypeText(QStringLiteral("曲线1"));
    dlg.OnDelete();
    EXPECT_EQ(dlg.Preview->Count(), 4);
    EXPECT_EQ(FileBytes(external), file);
}

// A delete whose write fails is reported, and the dialog reads the library again: it shows what
// the file still holds. (The write goes into a folder that is a file; the message box puts the
// path back before the dialog reads again.)
TEST_F(CurveTemplateDialogsTest, ADeleteWhoseWriteFailsShowsWhatTheFileStillHolds)
{
    FourShapes();
    const std::vector<uint8_t> stored = FileBytes(CurveLibraryPath);
    CCurveTemplateDlg dlg(nullptr);
    dlg.LoadValues();
    ASSERT_EQ(dlg.Preview->Count(), 4);
    const std::string path = CurveLibraryPath;
    {
        std::ofstream(m_dir + "/plain") << "x";
    }
    CurveLibraryPath = m_dir + "/plain/InternalCurve.Cur";
    int boxes = 0;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest&) {
        ++boxes;
        CurveLibraryPath = path;
        return IDOK;
    });
    dlg.m_pCategory->TypeText(QStringLiteral("袖窿"));
    dlg.m_pName->TypeText(QStringLiteral("曲线2"));
    dlg.OnDelete();
    SetMessageBoxHandler(previous);
    CurveLibraryPath = path;
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(FileBytes(CurveLibraryPath), stored);
    EXPECT_EQ(dlg.Library.Curves.size(), 4u);
    EXPECT_EQ(dlg.Preview->Count(), 4);
}

TEST_F(CurveTemplateDialogsTest, CurveTemplateFilesComeThroughBrowseAndADamagedOneShowsNothing)
{
    FourShapes();
    const std::string external = m_dir + "/other.cur";
    {
        std::vector<std::unique_ptr<CDrawCurve>> curves;
        curves.push_back(Straight(0.0f, 0.0f, 50.0f));
        curves.push_back(Shape(2));
        WriteLibrary(external, curves, {Entry("外", "x", "外部"), Entry("外", "y")});
    }
    const std::string damaged = m_dir + "/damaged.CUR";
    {
        std::vector<uint8_t> bytes = FileBytes(external);
        bytes.resize(bytes.size() - 3);
        WriteBytes(damaged, bytes);
    }
    const std::string huge = m_dir + "/huge.CUR";
    WriteBytes(huge, {0xff, 0xff, 0xff, 0x7f, 1, 2, 3});

    CCurveTemplateDlg dlg(nullptr);
    dlg.LoadValues();
    ASSERT_EQ(dlg.Preview->Count(), 4);
    dlg.m_pExternal->click();
    EXPECT_TRUE(dlg.m_pBrowse->isEnabled());
    EXPECT_TRUE(dlg.m_pPath->isEnabled());
    EXPECT_EQ(dlg.Preview->Count(), 0); // the grid waits for a file

    CFileDialogCapture files({external, damaged, huge, std::nullopt});
    CMessageBoxCapture boxes;
    dlg.OnBrowse();
    ASSERT_EQ(files.m_requests.size(), 1u);
    EXPECT_EQ(files.m_requests[0].defaultExt, "CUR");
    const std::string filter = files.m_requests[0].filter;
    EXPECT_EQ(filter.rfind("曲线板文件 (*.CUR)|", 0), 0u);
    const std::string pattern = filter.substr(filter.find('|') + 1, filter.find("||") - filter.find('|') - 1);
    EXPECT_TRUE(MatchesFilePattern("other.cur", pattern));
    EXPECT_TRUE(MatchesFilePattern("OTHER.CUR", pattern));
    EXPECT_TRUE(files.m_requests[0].flags & OFN_FILEMUSTEXIST);
    EXPECT_EQ(dlg.m_pPath->text().toStdString(), external);
    EXPECT_EQ(dlg.Preview->Count(), 2);
    EXPECT_EQ(Items(dlg.m_pCategory), (std::vector<std::string>{"外"}));
    dlg.m_pCategory->TypeText(QStringLiteral("外"));
    dlg.m_pName->TypeText(QStringLiteral("x"));
    EXPECT_EQ(dlg.Preview->Selected, 0);
    EXPECT_EQ(dlg.m_pDescription->toPlainText().toStdString(), "外部");
    EXPECT_TRUE(boxes.m_requests.empty());

    // Damaged files: cut short, or a count larger than the file. Each is named in a message;
    // the grid and the boxes stay empty and OK chooses nothing.
    for (const std::string& bad : {damaged, huge}) {
        SCOPED_TRACE(bad);
        boxes.m_requests.clear();
        dlg.OnBrowse();
        EXPECT_EQ(dlg.m_pPath->text().toStdString(), bad);
        EXPECT_EQ(dlg.Preview->Count(), 0);
        EXPECT_EQ(dlg.m_pCategory->count(), 0);
        EXPECT_EQ(dlg.m_pName->count(), 0);
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        EXPECT_NE(boxes.m_requests[0].text.find(bad), std::string::npos);
        dlg.OnOK();
        EXPECT_EQ(dlg.ChosenCurve, nullptr);
    }
    // Cancel in the file dialog keeps what is shown.
    dlg.OnBrowse();
    EXPECT_EQ(dlg.m_pPath->text().toStdString(), huge);

    // Back to the internal library.
    dlg.m_pInternal->click();
    EXPECT_EQ(dlg.Preview->Count(), 4);
    EXPECT_EQ(dlg.m_pPath->text().toStdString(), "");
    EXPECT_TRUE(dlg.m_pDelete->isEnabled());
}

// Dialog 353 through DoModal: an empty name and a name its category has already are refused,
// each with its message, and the dialog stays open; another name is written to the library file.
TEST_F(CurveTemplateDialogsTest, TheSaveDialogRefusesAnEmptyOrTakenNameAndWritesANewOne)
{
    FourShapes();
    const std::vector<uint8_t> file = FileBytes(CurveLibraryPath);
    auto curve = Shape(3);
    curve->m_nIndex = 7;
    const auto original = Shape(3);
    CMessageBoxCapture boxes;
    const auto fill = [](const QString& category, const QString& name, const QString& description) {
        return [=](CDialog& d) {
            auto& save = dynamic_cast<CCurveSaveDlg&>(d);
            save.m_pCategory->SetText(category);
            save.m_pName->setText(name);
            save.m_pDescription->setPlainText(description);
            return IDOK;
        };
    };
    std::vector<std::vector<uint8_t>> files;
    std::vector<size_t> messages;
    m_plays.push_back(fill(QStringLiteral("袖窿"), QString(), QStringLiteral("有描述")));
    m_plays.push_back([&](CDialog& d) {
        files.push_back(FileBytes(CurveLibraryPath));
        messages.push_back(boxes.m_requests.size());
        return fill(QStringLiteral("袖窿"), QStringLiteral("曲线0"), QStringLiteral("同名"))(d);
    });
    m_plays.push_back([&](CDialog& d) {
        files.push_back(FileBytes(CurveLibraryPath));
        messages.push_back(boxes.m_requests.size());
        // The thumbnail shows the curve of the pattern.
        EXPECT_EQ(dynamic_cast<CCurveSaveDlg&>(d).m_pThumb->Curve, curve.get());
        return fill(QStringLiteral("领口"), QStringLiteral("新曲线"), QStringLiteral("新的说明"))(d);
    });
    CCurveSaveDlg dlg(curve.get(), nullptr);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(m_shown, (std::vector<unsigned>{353u, 353u, 353u}));
    EXPECT_EQ(dlg.GetRefusedOkCount(), 2);
    ASSERT_EQ(boxes.m_requests.size(), 2u);
    EXPECT_EQ(boxes.m_requests[0].text, "请指定所保存块的名称！");
    EXPECT_EQ(boxes.m_requests[1].text, "指定的名称或者类型已经存在！");
    EXPECT_EQ(messages, (std::vector<size_t>{1u, 2u}));
    EXPECT_EQ(files, (std::vector<std::vector<uint8_t>>{file, file}));
    EXPECT_TRUE(dlg.Saved);

    CCurveLibrary library;
    ASSERT_TRUE(library.Load(std::string()));
    ASSERT_EQ(library.Curves.size(), 5u);
    EXPECT_EQ(library.Entries[4].m_strCategory, Utf8ToGb("领口"));
    EXPECT_EQ(library.Entries[4].m_strName, Utf8ToGb("新曲线"));
    EXPECT_EQ(library.Entries[4].m_strDescription, Utf8ToGb("新的说明"));
    EXPECT_TRUE(library.Curves[4]->IsSameAs(original.get()));
    // The pattern's curve is as it was.
    EXPECT_TRUE(curve->IsSameAs(original.get()));
    EXPECT_EQ(curve->m_nIndex, 7);
}

TEST_F(CurveTemplateDialogsTest, TheSaveDialogsDescriptionTakesAtMost255Characters)
{
    auto curve = Shape(0);
    CCurveSaveDlg dlg(curve.get(), nullptr);
    m_plays.push_back([](CDialog& d) {
        auto& save = dynamic_cast<CCurveSaveDlg&>(d);
        save.m_pName->setText(QStringLiteral("长"));
        save.m_pDescription->setPlainText(QString(300, QChar(0x8bf4)));
        EXPECT_EQ(save.m_pDescription->toPlainText().size(), 255);
        return IDOK;
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    CCurveLibrary library;
    ASSERT_TRUE(library.Load(std::string()));
    ASSERT_EQ(library.Entries.size(), 1u);
    EXPECT_EQ(library.Entries[0].m_strDescription, Utf8ToGb(QString(255, QChar(0x8bf4)).toStdString()));
    EXPECT_EQ(library.Entries[0].m_strCategory, "");
}

// The register tool's file dialog, the toolkit's own: the test's file dialog handler builds it,
// lets the tool add its grid and highlights files in the list as the user's cursor would.
TEST_F(CurveTemplateDialogsTest, TheFileDialogsGridShowsTheHighlightedPreviewFileAndNothingElse)
{
    const std::string preview = m_dir + "/three.cur";
    {
        auto a = Straight(0.0f, 0.0f, 100.0f);
        auto b = Shape(1);
        auto c = Shape(3);
        WriteBytes(preview, WriteCurvePreviewFile({a.get(), b.get(), c.get()}));
    }
    const std::string sixteen = m_dir + "/sixteen.cur";
    {
        std::vector<std::unique_ptr<CDrawCurve>> owned;
        std::vector<CDrawCurve*> raw;
        for (int i = 0; i < 16; ++i) {
            owned.push_back(Shape(i));
            raw.push_back(owned.back().get());
        }
        WriteBytes(sixteen, WriteCurvePreviewFile(raw));
    }
    const std::string cut = m_dir + "/cut.cur";
    {
        std::vector<uint8_t> bytes = FileBytes(preview);
        bytes.resize(bytes.size() - 4);
        WriteBytes(cut, bytes);
    }
    const std::string counted = m_dir + "/counted.cur";
    {
        std::vector<uint8_t> bytes = FileBytes(preview);
        bytes[20] = 0xff;
        bytes[21] = 0xff;
        bytes[22] = 0xff;
        bytes[23] = 0x0f;
        WriteBytes(counted, bytes);
    }
    const std::string library = m_dir + "/library.CUR";
    {
        std::vector<std::unique_ptr<CDrawCurve>> curves;
        curves.push_back(Shape(0));
        WriteLibrary(library, curves, {Entry("a", "b")});
    }
    const std::string empty = m_dir + "/empty.cur";
    WriteBytes(empty, {});

    CCurveFileDialog dlg(false, "cur", std::string(), OFN_HIDEREADONLY, "曲线预显文件|*.cur||");
    const struct {
        const char* what;
        std::string path;
        int count;
    } highlights[] = {
        {"a preview file of three curves", preview, 3},
        {"a library file", library, 0},
        {"sixteen curves", sixteen, 16},
        {"a record cut short", cut, 0},
        {"a count beyond the file", counted, 0},
        {"an empty file", empty, 0},
        {"a folder", m_dir, 0},
        {"no file", std::string(), 0},
        {"a file that is not there", m_dir + "/gone.cur", 0},
        {"the preview file again", preview, 3},
    };
    int customized = 0;
    const FileDialogHandler previous =
        SetFileDialogHandler([&](const FileDialogRequest& r) -> std::optional<std::string> {
            EXPECT_FALSE(r.open);
            EXPECT_EQ(r.defaultExt, "cur");
            if (!r.customize)
                return std::nullopt;
            ++customized;
            QFileDialog box;
            box.setOption(QFileDialog::DontUseNativeDialog);
            r.customize(box);
            // The grid stands in the dialog, below its list: 5 x 3 cells of 60 pixels.
            EXPECT_EQ(dlg.Preview->parentWidget(), &box);
            EXPECT_EQ(dlg.Preview->Columns, 5);
            EXPECT_EQ(dlg.Preview->Rows, 3);
            EXPECT_EQ(dlg.Preview->CellWidth, 60);
            EXPECT_EQ(dlg.Preview->CellHeight, 60);
            for (const auto& h : highlights) {
                SCOPED_TRACE(h.what);
                Q_EMIT box.currentChanged(QString::fromStdString(h.path));
                EXPECT_EQ(dlg.Preview->Count(), h.count);
                EXPECT_EQ(dlg.PathName, h.path);
                for (int i = 0; i < dlg.Preview->Count(); ++i)
                    EXPECT_NE(dlg.Preview->CurveAt(i), nullptr);
                // Paints without a fault whatever the file held.
                CRecordingDC dc;
                dlg.Preview->Paint(&dc);
                EXPECT_EQ(Polylines(dc).empty(), h.count == 0);
            }
            // Sixteen curves in fifteen cells: one row to scroll.
            Q_EMIT box.currentChanged(QString::fromStdString(sixteen));
            dlg.Preview->Layout();
            EXPECT_TRUE(dlg.Preview->ScrollBarShown());
            EXPECT_EQ(dlg.Preview->ScrollMax(), 1);
            // Another folder empties the grid.
            Q_EMIT box.directoryEntered(QString::fromStdString(m_dir));
            EXPECT_EQ(dlg.Preview->Count(), 0);
            Q_EMIT box.currentChanged(QString::fromStdString(preview));
            // The user's OK closes the dialog; then it goes.
            static_cast<QDialog&>(box).done(QDialog::Accepted);
            return m_dir + "/chosen.cur";
        });
    EXPECT_TRUE(dlg.DoModal());
    EXPECT_EQ(customized, 1);
    EXPECT_EQ(dlg.PathName, m_dir + "/chosen.cur");
    // The grid came back from the dialog that has gone, with what it showed last.
    ASSERT_NE(dlg.Preview, nullptr);
    EXPECT_EQ(dlg.Preview->parentWidget(), nullptr);
    EXPECT_EQ(dlg.Preview->Count(), 3);

    // A dialog that goes without being closed first takes its children with it: the object that
    // asked keeps a grid of its own, nothing is used after it went.
    SetFileDialogHandler([&](const FileDialogRequest& r) -> std::optional<std::string> {
        auto box = std::make_unique<QFileDialog>();
        box->setOption(QFileDialog::DontUseNativeDialog);
        r.customize(*box);
        Q_EMIT box->currentChanged(QString::fromStdString(sixteen));
        EXPECT_EQ(dlg.Preview->Count(), 16);
        box.reset();
        return m_dir + "/again.cur";
    });
    EXPECT_TRUE(dlg.DoModal());
    SetFileDialogHandler(previous);
    EXPECT_EQ(dlg.PathName, m_dir + "/again.cur");
    ASSERT_NE(dlg.Preview, nullptr);
    EXPECT_EQ(dlg.Preview->parentWidget(), nullptr);
    EXPECT_EQ(dlg.Preview->Columns, 5);
    dlg.OnFileNameChange(preview);
    EXPECT_EQ(dlg.Preview->Count(), 3);

    // Cancel answers no path.
    CFileDialogCapture cancel({std::nullopt});
    EXPECT_FALSE(dlg.DoModal());
}

// The grid of dialog 354 (4 x 2 cells of 60 pixels) and the thumbnail of dialog 353 draw curves
// without width or height at finite, hand-computed device points, the right way up.
//
// Grid: one scale for all cells, 0.9 / max(width / 59, height / 64); cell 0 draws into (5, 5) to
// (64, 69), centre (34.5, 37), about the centre of the curve's bounds, mirrored so that y runs up.
//   along x, 100 long: 0.9 / (100 / 59) = 0.531; x = trunc(34.5 -+ 50 * 0.531) = 7 and 61, y 37.
//   along y, 100 long: 0.9 / (100 / 64) = 0.576; its start (0, 0) at the bottom:
//     y = trunc(37 + 50 * 0.576) = 65, its end trunc(37 - 28.8) = 8; x = trunc(34.5) = 34.
// Box (96 x 96 pixels at 96 dots an inch: 254 x 254 tenths of a millimetre, y up, centre
// (127, -127)): r = 254 / 100 from the one extent the curve has, drawn at 0.9 r = 2.286.
//   along x: x = trunc(127 -+ 114.3) = 12 and 241, y = -127.
//   along y: y = trunc(-127 -+ 114.3) = -241 (its start, at the bottom) and -12, x = 127.
TEST_F(CurveTemplateDialogsTest, CurvesWithoutWidthOrHeightDrawAtFiniteScalesTheRightWayUp)
{
    const struct {
        const char* what;
        bool vertical;
        float gridScale;
        std::pair<int, int> gridStart, gridEnd;
        std::pair<int, int> boxStart, boxEnd;
    } cases[] = {
        {"along x", false, 0.531f, {7, 37}, {61, 37}, {12, -127}, {241, -127}},
        {"along y", true, 0.576f, {34, 65}, {34, 8}, {127, -241}, {127, -12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCurvePreviewWnd grid(60, 60, 4, 2, nullptr);
        grid.SetCount(1);
        grid.SetCurve(0, Straight(0.0f, 0.0f, 100.0f, c.vertical).release());
        CRecordingDC dc;
        grid.Paint(&dc);
        EXPECT_EQ(grid.LayoutPending, 0);
        EXPECT_NEAR(grid.CommonScale(), c.gridScale, 1e-6f);
        const auto lines = Polylines(dc);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(Ends(lines).first, c.gridStart);
        EXPECT_EQ(Ends(lines).second, c.gridEnd);
        for (const auto& line : lines)
            for (const auto& p : line) {
                EXPECT_EQ(c.vertical ? p.first : p.second, c.vertical ? 34 : 37);
                EXPECT_GE(p.first, 5);
                EXPECT_LE(p.first, 64);
                EXPECT_GE(p.second, 5);
                EXPECT_LE(p.second, 69);
            }
        // The grid's own curve stays as it was (mirrored only while drawn).
        EXPECT_TRUE(grid.CurveAt(0)->IsSameAs(Straight(0.0f, 0.0f, 100.0f, c.vertical).get()));

        auto curve = Straight(0.0f, 0.0f, 100.0f, c.vertical);
        CCurveThumbStatic box(nullptr);
        box.setMinimumSize(0, 0);
        box.resize(96, 96);
        box.SetCurve(curve.get());
        CRecordingDC boxDc;
        box.Paint(&boxDc);
        const auto boxLines = Polylines(boxDc);
        ASSERT_FALSE(boxLines.empty());
        EXPECT_EQ(Ends(boxLines).first, c.boxStart);
        EXPECT_EQ(Ends(boxLines).second, c.boxEnd);
    }

    // The box's fit: the smaller ratio of both extents, or the one extent a curve has; a point
    // is drawn at one logical unit a millimetre.
    const struct {
        float w, h, cw, ch, r;
    } fits[] = {
        {1000, 800, 100, 100, 8}, {1000, 800, 100, 0, 10},     {1000, 800, 0, 100, 8},
        {1000, 800, 0, 0, 1},     {1000, 800, 400, 100, 2.5f},
    };
    for (const auto& f : fits)
        EXPECT_FLOAT_EQ(CCurveThumbStatic::FitScale(f.w, f.h, f.cw, f.ch), f.r);

    // Nothing to draw in an empty grid or an empty box.
    CCurvePreviewWnd grid(60, 60, 4, 2, nullptr);
    CRecordingDC dc;
    grid.Paint(&dc);
    EXPECT_TRUE(Polylines(dc).empty());
    CCurveThumbStatic box(nullptr);
    CRecordingDC boxDc;
    box.Paint(&boxDc);
    EXPECT_TRUE(boxDc.m_calls.empty());
}

// Templates of different sizes keep their relative sizes: 10 long in cell 1 (left edge 75, centre
// x 104.5) at the scale of the 100 long one in cell 0, 0.531: x = trunc(104.5 -+ 5 * 0.531) = 101
// and 107, where the long one spans 7 to 61 in cell 0.
TEST_F(CurveTemplateDialogsTest, TemplatesOfDifferentSizesShareOneScale)
{
    CCurvePreviewWnd grid(60, 60, 4, 2, nullptr);
    grid.SetCount(2);
    grid.SetCurve(0, Straight(0.0f, 0.0f, 100.0f).release());
    grid.SetCurve(1, Straight(0.0f, 0.0f, 10.0f).release());
    CRecordingDC dc;
    grid.Paint(&dc);
    EXPECT_EQ(std::vector<float>(std::begin(grid.CommonBounds), std::end(grid.CommonBounds)),
              (std::vector<float>{0.0f, 0.0f, 100.0f, 0.0f}));
    EXPECT_NEAR(grid.CommonScale(), 0.531f, 1e-6f);
    const auto lines = Polylines(dc);
    std::pair<int, int> big{1000, -1000}, small{1000, -1000};
    for (const auto& line : lines)
        for (const auto& p : line) {
            auto& span = p.first >= 70 ? small : big;
            span.first = std::min(span.first, p.first);
            span.second = std::max(span.second, p.first);
        }
    EXPECT_EQ(big, (std::pair<int, int>{7, 61}));
    EXPECT_EQ(small, (std::pair<int, int>{101, 107}));
}

// Dialog 354 on the screen: thumbnails in the cells of the templates, none in the empty cells,
// the clicked cell pushed. With CURVE_354_PNG set, the whole dialog is written there as a PNG.
TEST_F(CurveTemplateDialogsTest, TheTemplateDialogShowsThumbnails)
{
    std::vector<std::unique_ptr<CDrawCurve>> curves;
    std::vector<LibraryEntryInfo> entries;
    const char* names[] = {"臀围线", "袖窿弧线", "领口弧线", "侧缝线", "前裆弯", "后裆弯"};
    for (int i = 0; i < 6; ++i) {
        curves.push_back(i < 4 ? Shape(i) : CurveThrough({{0, 0}, {20, 5.0f + 10.0f * i}, {60, 40}, {70, 90}}));
        entries.push_back(Entry(i < 2 ? "袖窿" : i < 4 ? "领口" : "裤裆", names[i], std::string(names[i]) + "，常用"));
    }
    WriteLibrary(CurveLibraryPath, curves, entries);
    CCurveTemplateDlg dlg(nullptr);
    dlg.LoadValues();
    ClickCell(dlg.Preview, 1);
    dlg.show();
    shelltest::ProcessEvents();
    const QImage grid = dlg.Preview->grab().toImage();
    // Red strokes inside each cell of a template, none in the cells past the last.
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        const int left = (k % 4) * 70, top = (k / 4) * 70;
        int red = 0;
        for (int y = top + 5; y < top + 65; ++y)
            for (int x = left + 5; x < left + 65; ++x)
                if (grid.pixel(x, y) == qRgb(255, 0, 0))
                    ++red;
        if (k < 6) {
            EXPECT_GT(red, 30);
        } else {
            EXPECT_EQ(red, 0);
        }
    }
    // Cells 6 and 7 show the grid's grey, and so does the place of the hidden scroll bar.
    EXPECT_EQ(grid.pixel(3 * 70 + 30, 70 + 30), qRgb(128, 128, 128));
    ASSERT_FALSE(dlg.Preview->ScrollBarShown());
    ASSERT_GT(grid.width(), 4 * 70 + 2);
    for (const int y : {0, 70, 139})
        EXPECT_EQ(grid.pixel(grid.width() - 2, y), qRgb(128, 128, 128)) << y;
    EXPECT_EQ(Text(dlg.m_pName), "袖窿弧线");
    if (const char* path = std::getenv("CURVE_354_PNG")) {
        EXPECT_TRUE(dlg.grab().toImage().save(QString::fromLocal8Bit(path)));
    }
    dlg.hide();
}

} // namespace curvetemplatedialogstest
