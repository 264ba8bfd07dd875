// The size table of grading (dialog 217) played through its widgets: the value styles and "等分"
// in the grid, sizes and parts added from the series and typed, OK with its checks, the size
// records it makes, the size table written beside the piece file, Cancel, and the dialog reached
// through 编辑推码号型 and through opening a plain piece file.
#include "GradoraTestSupport.h"

#include "CutPieceTestSupport.h"
#include "ExtendFile.h"
#include "GridCtrl.h"
#include "GridInPlaceEdit.h"
#include "MessageBox.h"
#include "SizeTableFile.h"
#include "StandardSeries.h"
#include "TextCodec.h"
#include "app/ChildFrame.h"
#include "cutpieces/CutPieceInfo.h"
#include "dialogs/GradeSizeDlg.h"
#include "grade/Regrade.h"
#include "process/Profile.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

using namespace gradora_test;
using namespace piece_file_test;

namespace {

const std::string kChestPart = Utf8ToGb("P3(胸围)");

// Every new size gets the colour (154, 154, 154).
CSizeTable::RandomSource Grey()
{
    return [] { return 16383; };
}
constexpr COLORREF kGrey = 0x9A9A9A;

// Plays the user on an open dialog: shown and active, its lists clicked, its edits and grid cells
// typed into.
class Player {
public:
    explicit Player(CGradeSizeDlg& dlg) : d(dlg) {}

    void Show()
    {
        d.resize(900, 600);
        d.show();
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        shelltest::ProcessEvents();
    }
    // A double click as the window system delivers it: press, release, double click, release.
    static void DblClickAt(QWidget* port, QPoint at)
    {
        const QPointF p(at);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::LeftButton;
            QMouseEvent event(type, p, port->mapToGlobal(p), Qt::LeftButton, held, {});
            QCoreApplication::sendEvent(port, &event);
        }
        shelltest::ProcessEvents();
    }
    // A click on an item of the list, as the user selects it.
    void Click(QListWidget* list, int row)
    {
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        shelltest::ProcessEvents();
    }
    void DblClick(QListWidget* list, int row)
    {
        list->scrollToItem(list->item(row));
        DblClickAt(list->viewport(), list->visualItemRect(list->item(row)).center());
    }
    void DblClick(QTreeWidget* list, int row)
    {
        DblClickAt(list->viewport(), list->visualItemRect(list->topLevelItem(row)).center());
    }
    // The first count sizes of the series picked, each with a double click.
    void PickSeriesSizes(int count)
    {
        for (int k = 0; k < count; ++k)
            DblClick(d.m_pSeriesSizes, k);
    }
    void Type(QLineEdit* edit, const char* text)
    {
        edit->setFocus();
        shelltest::ProcessEvents();
        edit->clear();
        // Letters typed; Chinese committed whole, as an input method does.
        for (const QChar c : QString::fromUtf8(text)) {
            if (c.unicode() < 0x80)
                QTest::keyClicks(edit, QString(c));
            else
                edit->insert(QString(c));
        }
        QTest::keyClick(edit, Qt::Key_Return);
    }
    void ClickCell(int row, int col)
    {
        CRect r;
        ASSERT_TRUE(d.Grid()->CellBounds(row, col, &r));
        const QPointF at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        QWidget* port = d.Grid()->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, at, port->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(port, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, port->mapToGlobal(at), Qt::LeftButton, {}, {});
        QCoreApplication::sendEvent(port, &release);
    }
    // The base mark: a click makes the cell current, a second one sets its radio.
    void MarkBase(int row)
    {
        ClickCell(row, 2);
        ClickCell(row, 2);
    }
    // Types text into a value cell of the grid and ends with Enter.
    void TypeCell(int row, int col, const std::string& text)
    {
        d.Grid()->setFocus();
        ClickCell(row, col);
        QTest::keyClicks(d.Grid(), QString::fromStdString(text.substr(0, 1)));
        CGridCellEditor* editor = d.Grid()->viewport()->findChild<CGridCellEditor*>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QString::fromStdString(text.substr(1)));
        QTest::keyClick(editor, Qt::Key_Return);
        shelltest::ProcessEvents();
    }
    std::vector<float> Column(int col) const
    {
        std::vector<float> v;
        for (int row = 1; row < d.Grid()->m_nRowCount; ++row)
            v.push_back(d.Grid()->GetCellReal(row, col));
        return v;
    }

    CGradeSizeDlg& d;
};

class GradeSizeDlgTest : public GradoraTest {
protected:
    void SetUp() override
    {
        GradoraTest::SetUp();
        auto& store = CSettingsStore::Instance();
        store.DeleteKey(CStandardSeries::kSizeSeriesKey);
        store.DeleteKey(CStandardSeries::kPartSeriesKey);
        store.DeleteKey(GradoraProfileKey("Extend"));
        store.DeleteKey(GradoraProfileKey("Settings"));
        store.SetString(CStandardSeries::kSizeSeriesKey, CStandardSeries::kSeriesNamesValue, "Tops,Skirts,");
        // The last item lacks its comma: it is not listed.
        store.SetString(CStandardSeries::kSizeSeriesKey, "Tops", "S,M,L,XL");
        store.SetString(CStandardSeries::kSizeSeriesKey, "Skirts", "25,26,27,");
        store.SetString(CStandardSeries::kPartSeriesKey, CStandardSeries::kPartVariablesValue, "P3,P4,");
        store.SetString(CStandardSeries::kPartSeriesKey, CStandardSeries::kPartNamesValue, Utf8ToGb("胸围,腰围,"));
    }
    static void StoreStyle(int style)
    {
        CSettingsStore::Instance().SetDword(GradoraProfileKey("Settings"), "Size Name Dlg Value Style",
                                            static_cast<uint32_t>(style));
    }
    // A workspace whose sizes are rows A, B, C, D with the chest values given (style 0), the row
    // at base (none for -1) the base.
    static void FillSizes(GradingSpace& space, const std::vector<float>& values, int base)
    {
        const char* names[] = {"A", "B", "C", "D"};
        for (size_t r = 0; r < values.size(); ++r)
            space.sizes.push_back(MakeGradeSizeRecord(names[r], 0x102030, static_cast<int>(r) == base,
                                                      {{kChestPart, values[r]}}));
    }
    // A plain piece file, plain.pie, of one front piece in size M; its path.
    std::string WritePlainFront() const
    {
        PieceFileSpec spec;
        spec.graded = false;
        spec.pieces.push_back(NamedPiece("front", "M", "fabric1", 100));
        return Write("plain.pie", spec.File());
    }
    // The size dialog, each time it opens, shown and played by play; its answer play's.
    static void OnSizeDialog(std::function<int(CGradeSizeDlg&, Player&)> play)
    {
        CDialog::SetModalHandler([play = std::move(play)](CDialog& d) {
            auto& dlg = dynamic_cast<CGradeSizeDlg&>(d);
            Player p(dlg);
            p.Show();
            return play(dlg, p);
        });
    }
};

// A size or part typed and added with Enter leaves its box empty for the next one; one that is
// refused stays to be mended.
TEST_F(GradeSizeDlgTest, TheBoxesEmptyAfterEachTypedSizeOrPart)
{
    GradingSpace space;
    CGradeSizeDlg dlg(nullptr, &space, {}, Grey());
    dlg.LoadValues();
    Player(dlg).Show();
    CMessageBoxCapture box;
    const auto enter = [](QLineEdit* edit, const char* text) {
        edit->setFocus();
        shelltest::ProcessEvents();
        // Chinese committed whole, as an input method does.
        edit->insert(QString::fromUtf8(text));
        QTest::keyClick(edit, Qt::Key_Return);
        shelltest::ProcessEvents();
    };
    for (const char* size : {"S", "L", "XL"})
        enter(dlg.m_pSizeEdit, size);
    EXPECT_TRUE(dlg.m_pSizeEdit->text().isEmpty());
    enter(dlg.m_pSizeEdit, "L");
    EXPECT_EQ(dlg.m_pSizeEdit->text(), QStringLiteral("L")) << "a size chosen already stays typed";
    std::vector<std::string> names;
    for (int r = 0; r < dlg.m_pChosenSizes->count(); ++r)
        names.push_back(dlg.m_pChosenSizes->item(r)->text().toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"S", "L", "XL"}));
    enter(dlg.m_pPartEdit, "P7 臀围");
    EXPECT_TRUE(dlg.m_pPartEdit->text().isEmpty());
    enter(dlg.m_pPartEdit, "P8 袖长");
    EXPECT_TRUE(dlg.m_pPartEdit->text().isEmpty());
    EXPECT_EQ(dlg.Grid()->m_nColCount, 5);
}

// 0 → 1 → 0, 0 → 2 → 0 and 1 → 2 → 1 with the base first, in the middle, last and absent (the
// header row standing in as a base of zeros): each style shows its hand-computed values and the
// way back gives the values again.
TEST_F(GradeSizeDlgTest, ValueStylesConvertAndComeBack)
{
    struct Table {
        const char* what;
        int base;
        std::vector<float> style[3];
    };
    const Table tables[] = {
        {"base first", 0, {{880, 40, 90, 150}, {880, 920, 970, 1030}, {880, 40, 50, 60}}},
        {"base in the middle", 1, {{-40, 880, 40, 90}, {840, 880, 920, 970}, {-40, 880, 40, 50}}},
        {"base last", 3, {{-150, -90, -40, 880}, {730, 790, 840, 880}, {-60, -50, -40, 880}}},
        {"no base", -1, {{10, 20, 30, 45}, {10, 20, 30, 45}, {10, 10, 10, 15}}},
    };
    const std::pair<int, int> paths[] = {{0, 1}, {0, 2}, {1, 2}};
    for (const Table& t : tables)
        for (const auto& [from, to] : paths) {
            SCOPED_TRACE(std::string(t.what) + " " + std::to_string(from) + "-" + std::to_string(to));
            StoreStyle(from);
            GradingSpace space;
            FillSizes(space, t.style[0], t.base);
            CGradeSizeDlg dlg(nullptr, &space, {}, Grey());
            dlg.LoadValues();
            Player p(dlg);
            EXPECT_TRUE(dlg.m_pStyle[from]->isChecked());
            EXPECT_EQ(p.Column(3), t.style[from]);
            dlg.m_pStyle[to]->click();
            EXPECT_EQ(p.Column(3), t.style[to]);
            dlg.m_pStyle[from]->click();
            EXPECT_EQ(p.Column(3), t.style[from]);
            // The radio of the style shown changes nothing.
            dlg.m_pStyle[from]->click();
            EXPECT_EQ(p.Column(3), t.style[from]);
        }
}

// "等分" in each style, the base in the middle and last, the step typed into the grid next to the
// base; the net style is left alone.
TEST_F(GradeSizeDlgTest, EqualDivisionFillsStepsPerStyle)
{
    struct Case {
        const char* what;
        int style, base;
        std::string typed;
        std::vector<float> after;
    };
    const Case cases[] = {
        {"absolute, base in the middle", 0, 1, "40", {-40, 880, 40, 80}},
        {"relative, base in the middle", 2, 1, "40", {-40, 880, 40, 40}},
        {"absolute, base last", 0, 3, "-40", {-120, -80, -40, 880}},
        {"relative, base last", 2, 3, "-40", {-40, -40, -40, 880}},
        {"net", 1, 1, "920", {880, 880, 920, 880}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreStyle(c.style);
        GradingSpace space;
        std::vector<float> start(4, 0.0f);
        start[static_cast<size_t>(c.base)] = 880;
        FillSizes(space, start, c.base);
        CGradeSizeDlg dlg(nullptr, &space, {}, Grey());
        dlg.LoadValues();
        Player p(dlg);
        p.Show();
        const int neighbour = c.base == 3 ? 2 : c.base + 1;
        p.TypeCell(neighbour + 1, 3, c.typed);
        dlg.m_pEqual->click();
        EXPECT_EQ(p.Column(3), c.after);
    }
}

// Sizes come from the series in its order or are typed after the selected one; parts from the
// standard list or typed; duplicates and names longer than a record's field are refused.
TEST_F(GradeSizeDlgTest, SizesAndPartsAreAddedAsTheUserPicksThem)
{
    GradingSpace space;
    CGradeSizeDlg dlg(nullptr, &space, {}, Grey());
    dlg.LoadValues();
    Player p(dlg);
    p.Show();
    ASSERT_EQ(dlg.m_pSeries->count(), 2);
    // "S,M,L,XL" without its last comma lists S, M and L.
    ASSERT_EQ(dlg.m_pSeriesSizes->count(), 3);

    CMessageBoxCapture box;
    p.DblClick(dlg.m_pSeriesSizes, 2); // L
    p.DblClick(dlg.m_pSeriesSizes, 0); // S goes before L
    p.DblClick(dlg.m_pSeriesSizes, 1); // M between them
    p.DblClick(dlg.m_pSeriesSizes, 0); // again
    ASSERT_EQ(box.m_requests.size(), 1u);
    EXPECT_EQ(box.m_requests[0].text, "已经选择了这个号型");
    EXPECT_EQ(dlg.m_pChosenSizes->currentRow(), 0);

    p.Click(dlg.m_pChosenSizes, 0);
    p.Type(dlg.m_pSizeEdit, "S+");
    p.Type(dlg.m_pSizeEdit, "12345678901234567890"); // 20 bytes: refused
    ASSERT_EQ(box.m_requests.size(), 2u);
    EXPECT_EQ(box.m_requests[1].text, "号型名称不能超过19个字节");
    std::vector<std::string> names;
    for (int r = 1; r < dlg.Grid()->m_nRowCount; ++r)
        names.push_back(dlg.Grid()->GetCellText(r, 0));
    EXPECT_EQ(names, (std::vector<std::string>{"S", "S+", "M", "L"}));
    EXPECT_EQ(dlg.Grid()->GetCellColor(2, 1), kGrey);

    p.DblClick(dlg.m_pStandardParts, 0);
    p.Type(dlg.m_pPartEdit, "P9 袖长");
    p.DblClick(dlg.m_pStandardParts, 0);
    p.Type(dlg.m_pPartEdit, "P10 一二三四五六七八"); // "P10(...)" of 21 bytes: refused
    ASSERT_EQ(box.m_requests.size(), 4u);
    EXPECT_EQ(box.m_requests[2].text, "已经加入了这个变量");
    EXPECT_EQ(box.m_requests[3].text, "部位名称不能超过19个字节");
    ASSERT_EQ(dlg.Grid()->m_nColCount, 5);
    EXPECT_EQ(dlg.Grid()->GetCellText(0, 3), "P3(胸围)");
    EXPECT_EQ(dlg.Grid()->GetCellText(0, 4), "P9(袖长)");
    EXPECT_EQ(dlg.m_pChosenParts->topLevelItem(1)->text(1), QStringLiteral("袖长"));

    // Moving and removing.
    p.Click(dlg.m_pChosenSizes, 1);
    dlg.m_pDown->click();
    EXPECT_EQ(dlg.Grid()->GetCellText(3, 0), "S+");
    p.DblClick(dlg.m_pChosenSizes, 2);
    p.DblClick(dlg.m_pChosenParts, 0);
    EXPECT_EQ(dlg.Grid()->m_nRowCount, 4);
    EXPECT_EQ(dlg.Grid()->GetCellText(0, 3), "P9(袖长)");
}

// OK: the checks, the notice once per user, the records byte for byte (the base white, style 0
// in millimetres whatever the style shown), the size table beside the piece file, the pattern
// program's size table untouched.
TEST_F(GradeSizeDlgTest, OkMakesTheRecordsAndWritesTheDocumentsSizeTable)
{
    const Bytes other = {1, 2, 3};
    shelltest::WriteBytes(Path("other.psn"), other);
    StoreStyle(1);

    GradingSpace space;
    space.pieces.push_back(NamedPiece("front", "M", "fabric1"));
    space.points.AddPiecePoints(space.pieces[0].get());
    RebuildPieceGroups(&space);
    CMessageBoxCapture box;
    {
        CGradeSizeDlg dlg(nullptr, &space, Path("coat.pie"), Grey());
        dlg.LoadValues();
        // The pattern program's table, named once the dialog is open, is not written.
        WriteProfileString("Settings", "Size File Name", Path("other.psn"));
        Player p(dlg);
        p.Show();
        // OK is refused while the table has no sizes, or no base size.
        dlg.m_pOk->click();
        p.DblClick(dlg.m_pSeriesSizes, 0);
        p.DblClick(dlg.m_pSeriesSizes, 1);
        p.DblClick(dlg.m_pStandardParts, 0);
        dlg.m_pOk->click();
        ASSERT_EQ(box.m_requests.size(), 2u);
        EXPECT_EQ(box.m_requests[0].text, "至少应有一个号型");
        EXPECT_EQ(box.m_requests[1].text, "必须设置一个基本号型");
        EXPECT_EQ(dlg.result(), 0);
        EXPECT_TRUE(space.sizes.empty());

        // Net sizes: S 840, M 880 (base).
        p.MarkBase(2);
        p.TypeCell(1, 3, "840");
        p.TypeCell(2, 3, "880");
        dlg.m_pOk->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        // The table waits for the piece file's save; here it is written as that save writes it.
        EXPECT_FALSE(std::filesystem::exists(Path("coat.psn")));
        std::string error;
        ASSERT_TRUE(dlg.TableContent().Save(Path("coat.psn"), error)) << error;
    }
    ASSERT_EQ(box.m_requests.size(), 3u);
    EXPECT_EQ(box.m_requests[2].text, "系统将把基准码的颜色设为白色(以后不再出现此消息)");

    auto record = [](const char* name, uint32_t colour, bool base, float chest) {
        Bytes b;
        PutI32(b, 60);
        PutText(b, name, 20);
        PutI32(b, static_cast<int32_t>(colour));
        b.push_back(base ? 1 : 0);
        b.push_back(1); // shown
        b.push_back(0);
        b.push_back(0);
        PutI32(b, 1);
        PutText(b, Utf8ToGb("P3(胸围)"), 20);
        PutF32(b, chest);
        return b;
    };
    ASSERT_EQ(space.SizeCount(), 2);
    EXPECT_EQ(space.sizes[0].bytes, record("S", kGrey, false, -40));
    EXPECT_EQ(space.sizes[1].bytes, record("M", 0xFFFFFF, true, 880));
    ASSERT_EQ(space.pieces.size(), 2u);
    EXPECT_EQ(PieceSizeName(space.pieces[0].get()), "S");
    EXPECT_EQ(space.pieces[1]->m_crColor, 0xFFFFFFu);

    Bytes psn;
    PutI32(psn, 2);
    PutI32(psn, 1);
    const std::string heading = Utf8ToGb("P3(胸围)");
    PutI32(psn, static_cast<int32_t>(heading.size()));
    PutBytes(psn, heading.data(), heading.size());
    PutI32(psn, 1);
    PutBytes(psn, "M", 1);
    // The table holds the base size in the colour the user left it in: the white is only how the
    // program draws it.
    for (const auto& [name, colour, chest] : {std::tuple{"S", kGrey, -40.0f}, std::tuple{"M", kGrey, 880.0f}}) {
        PutI32(psn, 1);
        PutBytes(psn, name, 1);
        PutI32(psn, static_cast<int32_t>(colour));
        PutF32(psn, chest);
    }
    EXPECT_EQ(shelltest::ReadBytes(Path("coat.psn")), psn);
    EXPECT_EQ(shelltest::ReadBytes(Path("other.psn")), other);
    EXPECT_EQ(GetProfileString("Settings", "Size File Name"), Path("other.psn"));

    // Opened again on the workspace: its sizes in the stored style; the notice is not shown again
    // and Cancel closes.
    CGradeSizeDlg again(nullptr, &space, Path("coat.pie"), Grey());
    again.LoadValues();
    Player p(again);
    EXPECT_EQ(p.Column(3), (std::vector<float>{840, 880}));
    EXPECT_TRUE(again.Grid()->GetCellRadio(2, 2));
    p.Show();
    again.m_pOk->click();
    EXPECT_EQ(box.m_requests.size(), 3u);
    CGradeSizeDlg third(nullptr, &space, Path("coat.pie"), Grey());
    third.LoadValues();
    Player(third).Show();
    third.m_pCancel->click();
    EXPECT_EQ(third.result(), QDialog::Rejected);
}

// In centimetres the grid shows and takes centimetres; the records keep millimetres.
TEST_F(GradeSizeDlgTest, TheGridShowsTheDisplayUnit)
{
    struct UnitGuard {
        ~UnitGuard()
        {
            g_nDisplayUnit = 0;
            CGridCtrl::SetDisplayUnit(0);
        }
    } guard;
    g_nDisplayUnit = 1;
    GradingSpace space;
    space.pieces.push_back(NamedPiece("front", "M", "fabric1"));
    space.sizes.push_back(MakeGradeSizeRecord("S", 0x0000FF, false, {{kChestPart, -40.0f}}));
    space.sizes.push_back(MakeGradeSizeRecord("M", 0xFFFFFF, true, {{kChestPart, 880.0f}}));
    space.pieces.push_back(NamedPiece("front", "S", "fabric1"));
    std::swap(space.pieces[0], space.pieces[1]);
    CMessageBoxCapture box;
    CGradeSizeDlg dlg(nullptr, &space, {}, Grey());
    dlg.LoadValues();
    Player p(dlg);
    p.Show();
    EXPECT_EQ(dlg.Grid()->GetCellText(2, 3), "88.000");
    p.TypeCell(1, 3, "-4.5");
    // A change of 0.05 mm on 880 is taken, not read as the cell's rounding.
    p.TypeCell(2, 3, "88.005");
    dlg.m_pOk->click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    const std::vector<SizePart> s = GetSizeParts(space.sizes[0]);
    const std::vector<SizePart> m = GetSizeParts(space.sizes[1]);
    ASSERT_EQ(s.size(), 1u);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(s[0].value, -45.0f);
    EXPECT_NEAR(m[0].value, 880.05f, 1e-3f);
}

// Without sizes in the workspace the document's own table is read, else the one the pattern
// program names; more than 60 sizes are refused on OK; OK writes no table file.
TEST_F(GradeSizeDlgTest, SizeFilesAreReadAndAWriteFailureIsTold)
{
    CSizeTableFile table;
    table.m_headings = {kChestPart};
    table.m_strBaseName = "T0";
    for (int k = 0; k <= kMaxGradingSizes; ++k)
        table.m_sizes.push_back({"T" + std::to_string(k), 0x00FF00, {k == 0 ? 880.0f : 10.0f * k}});
    std::string error;
    ASSERT_TRUE(table.Save(Path("many.psn"), error)) << error;
    WriteProfileString("Settings", "Size File Name", Path("many.psn"));

    CMessageBoxCapture box;
    GradingSpace space;
    space.pieces.push_back(NamedPiece("front", "T0", "fabric1"));
    {
        CGradeSizeDlg dlg(nullptr, &space, Path("coat.pie"), Grey());
        dlg.LoadValues();
        EXPECT_EQ(dlg.Grid()->m_nRowCount, kMaxGradingSizes + 2);
        Player(dlg).Show();
        dlg.m_pOk->click();
        ASSERT_EQ(box.m_requests.size(), 1u);
        EXPECT_EQ(box.m_requests[0].text, "号型数不能超过60个");
        EXPECT_TRUE(space.sizes.empty());
    }

    // The document's own table wins over the one named.
    CSizeTableFile own;
    own.m_strBaseName = "T0";
    own.m_sizes = {{"T0", 0x00FF00, {}}, {"T1", 0x0000FF, {}}};
    ASSERT_TRUE(own.Save(Path("coat.psn"), error)) << error;
    CGradeSizeDlg dlg(nullptr, &space, Path("coat.pie"), Grey());
    dlg.LoadValues();
    EXPECT_EQ(dlg.Grid()->m_nRowCount, 3);
    EXPECT_EQ(dlg.Grid()->m_nColCount, 3);

    // A piece file without a table beside it: the one named is read, the grading stands, and
    // nothing is written beside the piece file.
    const std::string folder = Path("folder");
    std::filesystem::create_directories(folder);
    WriteProfileString("Settings", "Size File Name", Path("coat.psn"));
    CGradeSizeDlg named(nullptr, &space, folder + "/coat.pie", Grey());
    named.LoadValues();
    ASSERT_EQ(named.Grid()->m_nRowCount, 3);
    Player(named).Show();
    named.m_pOk->click();
    EXPECT_EQ(named.result(), QDialog::Accepted);
    EXPECT_EQ(space.SizeCount(), 2);
    EXPECT_EQ(box.m_requests.size(), 2u); // the 60 sizes, the notice
    EXPECT_FALSE(std::filesystem::exists(folder + "/coat.psn"));
}

// 编辑推码号型 through the frame's routing on a graded file: the dialog opens on the workspace's
// sizes, a typed XL is added, OK re-grades every group into four sizes.
TEST_F(GradeSizeDlgTest, EditSizesCommandRegradesTheOpenFile)
{
    Start();
    EXPECT_FALSE(Enabled(ID_GRADE_EDIT_SIZES));
    PieceFileSpec spec;
    for (const char* name : {"front", "back"})
        for (const char* size : {"S", "M", "L"})
            spec.pieces.push_back(NamedPiece(name, size, "fabric1"));
    spec.groups = {GroupBytes("front", "fabric1", 0), GroupBytes("back", "fabric1", 0)};
    spec.sizes = {SizeBytes("S", 0x0000FF, false), SizeBytes("M", 0x00FF00, true), SizeBytes("L", 0xFF0000, false)};
    ASSERT_TRUE(Open(Write("style.pie", spec.File())));
    EXPECT_TRUE(Enabled(ID_GRADE_EDIT_SIZES));

    int shown = 0;
    CDialog::SetModalHandler([&](CDialog& d) {
        auto& dlg = dynamic_cast<CGradeSizeDlg&>(d);
        ++shown;
        Player p(dlg);
        EXPECT_EQ(dlg.Grid()->m_nRowCount, 4);
        p.Show();
        p.Click(dlg.m_pChosenSizes, 2);
        p.Type(dlg.m_pSizeEdit, "XL");
        return IDOK;
    });
    CMessageBoxCapture box;
    Frame()->OnCommand(ID_GRADE_EDIT_SIZES);
    shelltest::ProcessEvents();
    EXPECT_EQ(shown, 1);
    std::vector<std::string> slots;
    for (const auto& piece : theGradingSpace.pieces)
        slots.push_back(PieceName(piece.get()) + "/" + PieceSizeName(piece.get()));
    EXPECT_EQ(slots, (std::vector<std::string>{"front/S", "front/M", "front/L", "front/XL", "back/S", "back/M",
                                               "back/L", "back/XL"}));
    EXPECT_EQ(theGradingSpace.pieces[3]->m_crColor, theGradingSpace.pieces[7]->m_crColor);
    // The table goes beside the file when the file is saved.
    EXPECT_FALSE(std::filesystem::exists(Path("style.psn")));
    Frame()->OnCommand(ID_FILE_SAVE);
    EXPECT_TRUE(std::filesystem::exists(Path("style.psn")));
}

// A plain piece file opens the dialog, which the user plays through; its OK grades every piece
// into every size, with the grading points at their places in the base pieces.
TEST_F(GradeSizeDlgTest, PlainFileIsGradedThroughTheDialog)
{
    Start();
    PieceFileSpec spec;
    spec.graded = false;
    spec.pieces.push_back(NamedPiece("front", "M", "fabric1", 100));
    spec.pieces.push_back(NamedPiece("back", "M", "fabric1", 120));
    int shown = 0;
    CDialog::SetModalHandler([&](CDialog& d) {
        auto& dlg = dynamic_cast<CGradeSizeDlg&>(d);
        ++shown;
        Player p(dlg);
        p.Show();
        p.DblClick(dlg.m_pSeriesSizes, 0);
        p.DblClick(dlg.m_pSeriesSizes, 1);
        p.DblClick(dlg.m_pSeriesSizes, 2);
        p.DblClick(dlg.m_pStandardParts, 0);
        p.MarkBase(2);
        dlg.m_pStyle[2]->click();
        p.TypeCell(2, 3, "880");
        p.TypeCell(3, 3, "40");
        dlg.m_pEqual->click();
        // 确定, once: the framework's OK is the dialog's own.
        return IDOK;
    });
    CMessageBoxCapture box;
    ASSERT_TRUE(Open(Write("plain.pie", spec.File())));
    EXPECT_EQ(shown, 1);

    ASSERT_EQ(theGradingSpace.SizeCount(), 3);
    EXPECT_TRUE(theGradingSpace.sizes[1].IsBase());
    const std::vector<SizePart> s = GetSizeParts(theGradingSpace.sizes[0]);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].value, -40.0f);
    std::vector<std::string> slots;
    for (const auto& piece : theGradingSpace.pieces)
        slots.push_back(PieceName(piece.get()) + "/" + PieceSizeName(piece.get()));
    EXPECT_EQ(slots,
              (std::vector<std::string>{"front/S", "front/M", "front/L", "back/S", "back/M", "back/L"}));
    ASSERT_GT(theGradingSpace.points.GetCount(), 0);
    for (auto pos = theGradingSpace.points.GetHeadPosition(); pos; pos = CGradePointList::GetNext(pos)) {
        const GradePointRecord* r = CGradePointList::GetRecord(pos);
        const auto key = CGradePointList::RecordKey(*r);
        const CDrawCutPiece* base = FindBaseSizePiece(key.first, key.second, &theGradingSpace);
        ASSERT_NE(base, nullptr);
        const FloatPoint at = GetPartPoint(base, r->partIndex[0], r->pointIndex[0], &theGradingSpace);
        EXPECT_EQ(r->x, at.x);
        EXPECT_EQ(r->y, at.y);
        EXPECT_GE(r->ordinal, 0);
    }
    // The table is written with the graded file, not before.
    EXPECT_FALSE(std::filesystem::exists(Path("plain.psn")));
    EXPECT_TRUE(Frame()->GetActiveDocument()->IsModified());
}

// The size dialog of a plain piece file: 取消 gives up the opening, nothing read and nothing
// written; its OK grades the file and leaves the work changed with the table waiting: closing asks
// first and, let go, writes nothing; 另存为 writes the table beside the file saved.
TEST_F(GradeSizeDlgTest, APlainFilesTableIsWrittenWithTheFileAndCancelGivesUpTheOpening)
{
    Start();
    const std::string plain = WritePlainFront();
    bool ok = false;
    OnSizeDialog([&](CGradeSizeDlg& dlg, Player& p) {
        if (!ok) {
            dlg.m_pCancel->click();
            return dlg.result() == QDialog::Accepted ? IDOK : IDCANCEL;
        }
        p.PickSeriesSizes(3);
        p.MarkBase(2);
        return IDOK;
    });
    CMessageBoxCapture box(IDNO);
    EXPECT_FALSE(Open(plain));
    EXPECT_EQ(DocumentCount(), 0);
    EXPECT_TRUE(theGradingSpace.pieces.empty());
    EXPECT_TRUE(box.m_requests.empty());

    ok = true;
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save);
        ASSERT_TRUE(Open(plain));
        EXPECT_EQ(theGradingSpace.SizeCount(), 3);
        EXPECT_TRUE(Frame()->GetActiveDocument()->IsModified());
        EXPECT_FALSE(std::filesystem::exists(Path("plain.psn")));
        box.m_requests.clear();
        if (save) {
            CFileDialogCapture dialog({Path("graded.pie")});
            Frame()->OnCommand(ID_FILE_SAVE_AS);
            shelltest::ProcessEvents();
            EXPECT_FALSE(Frame()->GetActiveDocument()->IsModified());
            CSizeTableFile written;
            std::string error;
            ASSERT_EQ(written.Load(Path("graded.psn"), error), CSizeTableFile::loaded) << error;
            EXPECT_EQ(written.m_sizes.size(), 3u);
        }
        Frame()->GetActiveChildFrame()->close();
        shelltest::ProcessEvents();
        EXPECT_EQ(DocumentCount(), 0);
        EXPECT_EQ(box.m_requests.size(), save ? 0u : 1u) << "closing asks about the graded work";
        EXPECT_FALSE(std::filesystem::exists(Path("plain.psn")));
    }
}

// Every file saved under a new name gets the table of the workspace's sizes beside it: a second
// 另存为, and 另存为 of a graded file opened again (the very bytes the size dialog's table gave). A
// file saved again in its place with the same sizes keeps the table file it has.
TEST_F(GradeSizeDlgTest, EveryFileSavedUnderANewNameHasTheSizeTableBesideIt)
{
    Start();
    OnSizeDialog([](CGradeSizeDlg& dlg, Player& p) {
        p.PickSeriesSizes(3);
        p.DblClick(dlg.m_pStandardParts, 0);
        p.MarkBase(2);
        dlg.m_pStyle[0]->click(); // steps from the base size
        p.TypeCell(2, 3, "880");
        p.TypeCell(3, 3, "40");
        return IDOK;
    });
    CMessageBoxCapture box;
    ASSERT_TRUE(Open(WritePlainFront()));
    auto saveAs = [this](const std::string& name) {
        CFileDialogCapture dialog({Path(name)});
        Frame()->OnCommand(ID_FILE_SAVE_AS);
        shelltest::ProcessEvents();
        EXPECT_FALSE(Frame()->GetActiveDocument()->IsModified()) << name;
    };
    saveAs("graded.pie");
    const Bytes table = shelltest::ReadBytes(Path("graded.psn"));
    CSizeTableFile written;
    std::string error;
    ASSERT_EQ(written.Load(Path("graded.psn"), error), CSizeTableFile::loaded) << error;
    ASSERT_EQ(written.m_sizes.size(), 3u);
    EXPECT_EQ(written.m_headings, std::vector<std::string>{kChestPart});
    EXPECT_EQ(written.m_sizes[2].m_values, std::vector<float>{40.0f});
    saveAs("again.pie");
    EXPECT_EQ(shelltest::ReadBytes(Path("again.psn")), table);

    CloseDocument();
    ASSERT_TRUE(Open(Path("again.pie")));
    saveAs("third.pie");
    EXPECT_EQ(shelltest::ReadBytes(Path("third.psn")), table);
    const Bytes other = {1, 2, 3};
    shelltest::WriteBytes(Path("third.psn"), other);
    Frame()->OnCommand(ID_FILE_SAVE);
    shelltest::ProcessEvents();
    EXPECT_EQ(shelltest::ReadBytes(Path("third.psn")), other);
    EXPECT_TRUE(box.m_requests.size() <= 1u); // at most the notice on the base size's colour
}

// A plain file's table that cannot be written beside the file saved is told, and the work stays
// changed: closing asks, and a Yes whose save cannot write it either leaves the document open; the
// next 保存 that can write it leaves the work as saved.
TEST_F(GradeSizeDlgTest, ATableThatCannotBeWrittenLeavesTheWorkChanged)
{
    Start();
    OnSizeDialog([](CGradeSizeDlg&, Player& p) {
        p.PickSeriesSizes(3);
        p.MarkBase(2);
        return IDOK;
    });
    CMessageBoxCapture box(IDCANCEL);
    ASSERT_TRUE(Open(WritePlainFront()));
    box.m_requests.clear();
    // A folder stands where the table would go.
    std::filesystem::create_directory(Path("graded.psn"));
    {
        CFileDialogCapture dialog({Path("graded.pie")});
        Frame()->OnCommand(ID_FILE_SAVE_AS);
        shelltest::ProcessEvents();
    }
    ASSERT_EQ(box.m_requests.size(), 1u);
    EXPECT_NE(box.m_requests[0].text.find(Path("graded.psn")), std::string::npos);
    EXPECT_TRUE(Frame()->GetActiveDocument()->IsModified());
    // Closing asks; Yes saves again, the table still cannot be written: the document stays.
    box.m_requests.clear();
    box.m_nReply = IDYES;
    Frame()->GetActiveChildFrame()->close();
    shelltest::ProcessEvents();
    ASSERT_EQ(box.m_requests.size(), 2u);
    EXPECT_EQ(box.m_requests[0].type, static_cast<unsigned>(MB_YESNOCANCEL | MB_ICONQUESTION));
    EXPECT_NE(box.m_requests[1].text.find(Path("graded.psn")), std::string::npos);
    ASSERT_EQ(DocumentCount(), 1);
    EXPECT_TRUE(Frame()->GetActiveDocument()->IsModified());

    std::filesystem::remove(Path("graded.psn"));
    Frame()->OnCommand(ID_FILE_SAVE);
    shelltest::ProcessEvents();
    EXPECT_FALSE(Frame()->GetActiveDocument()->IsModified());
    CSizeTableFile written;
    std::string error;
    EXPECT_EQ(written.Load(Path("graded.psn"), error), CSizeTableFile::loaded) << error;
}

// A plain file holding a piece in S and in M: a table without S is refused on OK, and with S
// added the grading stands with both pieces.
TEST_F(GradeSizeDlgTest, PlainFileKeepsEverySizeItHolds)
{
    Start();
    PieceFileSpec spec;
    spec.graded = false;
    spec.pieces.push_back(NamedPiece("front", "S", "fabric1", 100));
    spec.pieces.push_back(NamedPiece("front", "M", "fabric1", 120));
    int shown = 0;
    CMessageBoxCapture box;
    CDialog::SetModalHandler([&](CDialog& d) {
        auto& dlg = dynamic_cast<CGradeSizeDlg&>(d);
        Player p(dlg);
        if (shown++ == 0) {
            p.Show();
            p.DblClick(dlg.m_pSeriesSizes, 1); // M
            p.DblClick(dlg.m_pSeriesSizes, 2); // L
            p.MarkBase(1);
        } else {
            EXPECT_EQ(box.m_requests.back().text, "纸样中有号型不在号型表中，请加入该号型");
            p.DblClick(dlg.m_pSeriesSizes, 0); // S
        }
        return IDOK;
    });
    ASSERT_TRUE(Open(Write("two.pie", spec.File())));
    EXPECT_EQ(shown, 2);
    std::vector<std::string> slots;
    for (const auto& piece : theGradingSpace.pieces)
        slots.push_back(PieceName(piece.get()) + "/" + PieceSizeName(piece.get()));
    EXPECT_EQ(slots, (std::vector<std::string>{"front/S", "front/M", "front/L"}));
    // S is the file's own S piece, not a copy of M.
    auto width = [](const CDrawCutPiece* piece) {
        float right = 0;
        for (int e = 0; e < piece->GetEntityCount(CDrawPiece::PART_OUTLINE); ++e)
            right = std::max(right, GetPartPoint(piece, e, 0, &theGradingSpace).x);
        return right;
    };
    EXPECT_EQ(width(theGradingSpace.pieces[0].get()), 100.0f);
    EXPECT_EQ(width(theGradingSpace.pieces[1].get()), 120.0f);
    EXPECT_EQ(width(theGradingSpace.pieces[2].get()), 120.0f);
}

// A plain file holding two pieces of one name and material in one size is refused before the
// dialog: grading it would keep only the first of them.
// So is one whose group holds, beside another piece, a piece without a size name: no size the
// user can type would take it, and the dialog cannot be closed without sizes.
TEST_F(GradeSizeDlgTest, PlainFileWithTwoPiecesInOneSlotIsRefusedBeforeTheDialog)
{
    Start();
    const std::pair<const char*, const char*> files[] = {{"M", "M"}, {"", "M"}};
    for (const auto& [first, second] : files) {
        SCOPED_TRACE(std::string("sizes '") + first + "' and '" + second + "'");
        PieceFileSpec spec;
        spec.graded = false;
        spec.pieces.push_back(NamedPiece("front", first, "fabric1", 100));
        spec.pieces.push_back(NamedPiece("front", second, "fabric1", 120));
        int shown = 0;
        CDialog::SetModalHandler([&](CDialog&) {
            ++shown;
            return IDCANCEL;
        });
        CMessageBoxCapture box;
        EXPECT_FALSE(Open(Write("twice.pie", spec.File())));
        EXPECT_EQ(shown, 0);
        ASSERT_EQ(box.m_requests.size(), 1u);
        EXPECT_EQ(box.m_requests[0].text.rfind(Path("twice.pie"), 0), 0u);
        EXPECT_FALSE(std::filesystem::exists(Path("twice.psn")));
    }
}

// Dialog 217 with a series, parts and relative steps, as the screenshot shows it.
TEST_F(GradeSizeDlgTest, Screenshot)
{
    StoreStyle(2);
    GradingSpace space;
    for (const auto& [name, base, chest, waist] :
         {std::tuple{"S", false, -40.0f, -30.0f}, std::tuple{"M", true, 880.0f, 700.0f},
          std::tuple{"L", false, 40.0f, 30.0f}, std::tuple{"XL", false, 80.0f, 60.0f}})
        space.sizes.push_back(MakeGradeSizeRecord(name, base ? 0xFFFFFF : 0x6080C0, base,
                                                  {{kChestPart, chest}, {Utf8ToGb("P4(腰围)"), waist}}));
    CGradeSizeDlg dlg(nullptr, &space, {}, Grey());
    dlg.LoadValues();
    Player p(dlg);
    p.Show();
    EXPECT_EQ(p.Column(3), (std::vector<float>{-40, 880, 40, 40}));
    std::filesystem::create_directories(SUITE_TEST_OUTPUT_DIR);
    EXPECT_TRUE(dlg.grab().save(SUITE_TEST_OUTPUT_DIR "/grade-size-dlg.png", "PNG"));
}

} // namespace

// 编辑推码号型 on a file whose corner record, moved by its chest formula, leaves the next part's
// start unlinked (a file from elsewhere may hold such a record): the new chest of L would open
// L's outline at the corner, so OK is refused with a word naming the piece and size, the dialog
// stays, and the pieces, sizes and grading points are as they were, the document unchanged.
TEST_F(GradeSizeDlgTest, ASizeChangeThatWouldOpenAnOutlineIsRefused)
{
    Start();
    const std::string chest = Utf8ToGb("P3(胸围)");
    {
        GradingSpace space;
        ASSERT_TRUE(SetSizeTable({MakeGradeSizeRecord("S", 0x0000FF, false, {{chest, -40}}),
                                  MakeGradeSizeRecord("M", 0x00FF00, true, {{chest, 880}}),
                                  MakeGradeSizeRecord("L", 0xFF0000, false, {{chest, 40}})},
                                 &space));
        auto cut = cut_test::CutRectangle(0, 0, 100, 80);
        cut->m_info.SetText(CutPieceInfo::kName, "front");
        cut->m_info.SetText(CutPieceInfo::kSizeName, "M");
        cut->m_info.SetText(CutPieceInfo::kMaterial, "fabric1");
        ASSERT_TRUE(AddCutPiece(cut, &space));
        auto pos = space.points.FindIndexAt("front", "fabric1", 100, 80);
        ASSERT_NE(pos, nullptr);
        GradePointRecord& corner = *CGradePointList::GetRecord(pos);
        ASSERT_EQ(corner.linkCount, 2);
        std::strcpy(corner.dxRule, "P3/4");
        corner.partIndex[1] = 0;
        corner.pointIndex[1] = 0;
        corner.linkCount = 1;
        ASSERT_TRUE(WriteExtendFile(Path("style.pie"), &space));
    }
    ASSERT_TRUE(Open(Path("style.pie")));
    auto outlines = [] {
        std::vector<std::vector<float>> out;
        for (const auto& piece : theGradingSpace.pieces) {
            std::vector<float> v;
            for (int e = 0; e < piece->GetEntityCount(CDrawPiece::PART_OUTLINE); ++e)
                for (int j = 0; j < piece->GetOutlineElement(e)->GetPointCount(); ++j) {
                    v.push_back(piece->GetOutlineElement(e)->GetPointX(j));
                    v.push_back(piece->GetOutlineElement(e)->GetPointY(j));
                }
            out.push_back(v);
        }
        return out;
    };
    auto sizes = [] {
        std::vector<std::vector<uint8_t>> out;
        for (const PieceSizeRecord& size : theGradingSpace.sizes)
            out.push_back(size.bytes);
        return out;
    };
    const auto piecesBefore = outlines();
    const auto sizesBefore = sizes();
    ASSERT_EQ(piecesBefore.size(), 3u);

    int shown = 0;
    CMessageBoxCapture box;
    CDialog::SetModalHandler([&](CDialog& d) {
        auto& dlg = dynamic_cast<CGradeSizeDlg&>(d);
        ++shown;
        Player p(dlg);
        p.Show();
        p.TypeCell(3, 3, "960");
        dlg.m_pOk->click();
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        return IDCANCEL;
    });
    Frame()->OnCommand(ID_GRADE_EDIT_SIZES);
    shelltest::ProcessEvents();
    EXPECT_EQ(shown, 1);
    std::vector<std::string> told;
    for (const auto& request : box.m_requests)
        told.push_back(request.text);
    EXPECT_NE(std::find(told.begin(), told.end(), "放码会使裁片“front”号型“L”的轮廓断开，未放码。"), told.end())
        << ::testing::PrintToString(told);
    EXPECT_TRUE(outlines() == piecesBefore);
    EXPECT_TRUE(sizes() == sizesBefore);
    EXPECT_FALSE(Frame()->GetActiveDocument()->IsModified());
}
