// The fabric record: its 208-byte block against bytes assembled by hand, reading back and
// refusing damaged blocks, the derived values, the property grid as the user edits it, and the
// painting of the fabric and its stripes.
#include "CutPieceTestSupport.h"
#include "Deliverable.h"
#include "MarkerGridInput.h"
#include "PaintTestSupport.h"

#include "File.h"
#include "TextCodec.h"
#include "app/ClothInfo.h"
#include "drawview/DrawView.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void PutLe32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void PutText(Bytes& b, size_t at, const std::string& text)
{
    std::memcpy(b.data() + at, text.data(), text.size());
}

// The default record's block, from the table of fields.
Bytes DefaultBlock()
{
    Bytes b(208, 0);
    PutText(b, 0, "abc");
    PutLe32(b, 24, 140);
    PutLe32(b, 28, 1000);
    PutLe32(b, 128, 1000);
    PutLe32(b, 204, 0x804000);
    return b;
}

// A striped, shrunk, double-width fabric with a Chinese name and comment.
const std::string kCheckName = Utf8ToGb("格子布");
const std::string kCheckComment = Utf8ToGb("备注");

Bytes CheckedBlock()
{
    Bytes b(208, 0);
    PutText(b, 0, kCheckName);
    PutLe32(b, 20, 1);
    PutLe32(b, 24, 150);
    PutLe32(b, 28, 800);
    PutLe32(b, 32, 1);
    PutLe32(b, 36, 5);
    PutLe32(b, 40, 25);
    PutLe32(b, 44, 2);
    PutLe32(b, 48, 10);
    PutLe32(b, 52, 20);
    PutLe32(b, 84, 1);
    PutLe32(b, 88, 30);
    PutLe32(b, 124, static_cast<uint32_t>(-90));
    PutLe32(b, 128, 700);
    PutLe32(b, 132, 10);
    PutLe32(b, 136, 3);
    PutLe32(b, 140, 2);
    PutText(b, 144, kCheckComment);
    PutLe32(b, 200, 3);
    PutLe32(b, 204, 0x0000FF);
    return b;
}

CClothInfo CheckedRecord()
{
    CClothInfo c;
    c.SetName(kCheckName);
    c.SetComment(kCheckComment);
    ClothBlock& b = c.m_block;
    b.doubleWidth = 1;
    b.width = 150;
    b.length = 800;
    b.striped = 1;
    b.vStart = 5;
    b.hStart = 25;
    b.hCount = 2;
    b.hSpacing[0] = 10;
    b.hSpacing[1] = 20;
    b.vCount = 1;
    b.vSpacing[0] = 30;
    b.grainAngle = -90;
    b.presetUsage = 700;
    b.yMargin = 10;
    b.xShrinkage = 3;
    b.yShrinkage = 2;
    b.grainLimit = 3;
    b.color = 0x0000FF;
    c.UpdateDerived();
    c.UpdatePresetUsage();
    return c;
}

Bytes Written(const CClothInfo& c, bool withTag)
{
    CMemFile f;
    c.Write(&f, withTag);
    return f.Data();
}

Bytes Tagged(const Bytes& block)
{
    Bytes b(15, 0);
    PutText(b, 0, "ClothInfo");
    b.insert(b.end(), block.begin(), block.end());
    return b;
}

TEST(ClothInfo, TheBlockIsTheFieldTable)
{
    EXPECT_EQ(Written(CClothInfo(), false), DefaultBlock());
    EXPECT_EQ(Written(CClothInfo(), true), Tagged(DefaultBlock()));
    EXPECT_EQ(Written(CheckedRecord(), false), CheckedBlock());
    EXPECT_EQ(Written(CheckedRecord(), true), Tagged(CheckedBlock()));
}

TEST(ClothInfo, ReadRestoresTheBlockAndItsDerivedValues)
{
    for (bool withTag : {false, true}) {
        CMemFile f(withTag ? Tagged(CheckedBlock()) : CheckedBlock());
        CClothInfo c(&f, withTag);
        EXPECT_EQ(f.GetPosition(), f.GetLength());
        EXPECT_EQ(Written(c, false), CheckedBlock());
        EXPECT_EQ(c.GetName(), kCheckName);
        EXPECT_EQ(c.m_block.hSpacing[1], 20);
        // Width 150, Y shrinkage 2, Y margin 10; length 800 with X shrinkage 3.
        EXPECT_FLOAT_EQ(c.m_fWidthCM, 147.0f);
        EXPECT_FLOAT_EQ(c.m_fBandStart, 9.8f);
        EXPECT_FLOAT_EQ(c.m_fMarginMM, 9.8f);
        EXPECT_FLOAT_EQ(c.m_fBandEnd, 1460.2f);
        EXPECT_FLOAT_EQ(c.m_fLengthCM, 776.0f);
        EXPECT_FLOAT_EQ(c.m_fLengthMM, 7760.0f);
        // The effective preset usage is not read: the default record's stays.
        EXPECT_FLOAT_EQ(c.m_fPresetUsageCM, 1000.0f);
    }
    const CClothInfo d;
    EXPECT_FLOAT_EQ(d.m_fLengthCM, 1000.0f);
    EXPECT_FLOAT_EQ(d.m_fLengthMM, 10000.0f);
    EXPECT_FLOAT_EQ(d.m_fWidthCM, 140.0f);
    EXPECT_FLOAT_EQ(d.m_fBandStart, 0.0f);
    EXPECT_FLOAT_EQ(d.m_fBandEnd, 1400.0f);
    EXPECT_FLOAT_EQ(d.m_fPresetUsageCM, 1000.0f);

    CClothInfo copy;
    copy = CheckedRecord();
    EXPECT_EQ(Written(copy, false), CheckedBlock());
    EXPECT_FLOAT_EQ(copy.m_fPresetUsageCM, 679.0f);
}

TEST(ClothInfo, ADamagedBlockIsRefusedAndChangesNothing)
{
    const struct {
        const char* what;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"ten horizontal spacings", [](Bytes& b) { PutLe32(b, 44, 10); }},
        {"a negative vertical count", [](Bytes& b) { PutLe32(b, 84, static_cast<uint32_t>(-1)); }},
        {"X shrinkage 100", [](Bytes& b) { PutLe32(b, 136, 100); }},
        {"negative Y shrinkage", [](Bytes& b) { PutLe32(b, 140, static_cast<uint32_t>(-5)); }},
        {"a length of 300,000,000 cm", [](Bytes& b) { PutLe32(b, 28, 300000000); }},
        {"a width of 134,217,728 cm", [](Bytes& b) { PutLe32(b, 24, 134217728); }},
        {"a negative width", [](Bytes& b) { PutLe32(b, 24, static_cast<uint32_t>(-150)); }},
        {"a negative length", [](Bytes& b) { PutLe32(b, 28, static_cast<uint32_t>(-1)); }},
        {"a block cut short", [](Bytes& b) { b.resize(207); }},
    };
    for (const auto& c : cases) {
        Bytes bytes = CheckedBlock();
        c.damage(bytes);
        CMemFile f(bytes);
        CClothInfo record;
        EXPECT_THROW(record.Read(&f, false), CFileException) << c.what;
        EXPECT_EQ(Written(record, false), DefaultBlock()) << c.what;
        EXPECT_FLOAT_EQ(record.m_fWidthCM, 140.0f) << c.what;
    }
}

// A marker piece is tested against the fabric as it is painted: its effective length, and its
// shrunk width less the Y margin at both edges.
TEST(ClothInfo, APieceFitsWithinTheFabricAsPainted)
{
    SetCurrentDeliverable(Deliverable::Layora);
    CClothInfo fabric;
    fabric.m_block.length = 50;
    fabric.m_block.width = 140;
    fabric.m_block.yMargin = 10;
    fabric.UpdateDerived();
    const struct {
        int xShrinkage, yShrinkage;
        float length, top; // of the band: x from 0, y from the margin
    } fabrics[] = {
        {0, 0, 500, 1390},
        {5, 0, 475, 1390},  // 50 cm shrinking 5 % along
        {0, 10, 500, 1251}, // 126 cm across, less the margin shrunk to 9 mm
    };
    for (const auto& f : fabrics) {
        fabric.m_block.xShrinkage = f.xShrinkage;
        fabric.m_block.yShrinkage = f.yShrinkage;
        fabric.UpdateDerived();
        const struct {
            float dx, dy;
            bool fits;
        } cases[] = {{0, 0, true}, {0.01f, 0, false}, {0, 0.01f, false}, {0, -0.01f, false}, {-0.01f, 0, false}};
        for (const auto& c : cases) {
            auto piece = cut_test::CutRectangle(0, 10, f.length, f.top - 10); // (0, 10)-(length, top)
            piece->Offset(c.dx, c.dy);
            EXPECT_EQ(fabric.HoldsPiece(*piece), c.fits)
                << f.xShrinkage << "," << f.yShrinkage << ": " << c.dx << "," << c.dy;
        }
    }
    SetCurrentDeliverable(Deliverable::Velmora);
}

// A name or comment that fills its field (a long name typed into an older version of the program)
// is kept, cut on a character boundary; the rest of the block reads as it stands.
TEST(ClothInfo, ATextWithoutItsZeroIsCutOnACharacter)
{
    const std::string tenCharacters = Utf8ToGb("一二三四五六七八九十"); // 20 bytes
    ASSERT_EQ(tenCharacters.size(), 20u);
    Bytes bytes = CheckedBlock();
    PutText(bytes, 0, tenCharacters);
    std::memset(bytes.data() + 144, 'c', 56);
    CMemFile f(bytes);
    CClothInfo record;
    record.Read(&f, false);
    EXPECT_EQ(record.GetName(), Utf8ToGb("一二三四五六七八九"));
    EXPECT_EQ(record.GetComment(), std::string(55, 'c'));
    Bytes expected = bytes;
    std::memset(expected.data() + 18, 0, 2);
    expected[199] = 0;
    EXPECT_EQ(Written(record, false), expected);
    EXPECT_FLOAT_EQ(record.m_fWidthCM, 147.0f);
}

// The record's grid, filled and edited through the real grid in a shown window; each edit ends in
// the grid's notification, which the owner hands to ParsePropertyGrid.
class ClothGrid : public ::testing::Test, public CNotifyTarget {
protected:
    ClothGrid()
    {
        m_grid.Create({0, 0, 400, 600}, &m_window, 2000, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP);
        m_grid.SetOwner(this);
        m_grid.m_bTipsOn = false;
    }
    long OnNotify(unsigned, const NMHDR* hdr) override
    {
        if (hdr->code == LVN_ENDLABELEDIT)
            m_results.push_back(m_cloth.ParsePropertyGrid(&m_grid, reinterpret_cast<const GridCellNotify*>(hdr)));
        return 0;
    }
    void Show(const CClothInfo& record)
    {
        m_cloth = record;
        m_cloth.FillPropertyGrid(&m_grid);
        m_grid.setFocus();
        shelltest::ProcessEvents();
    }
    std::string Cell(int row) const { return m_grid.GetCellText(row, 1); }

    struct AppFirst {
        AppFirst() { shelltest::EnsureQtApp(); }
    } m_appFirst;
    markertest::ShownWindow m_window;
    CGridCtrl m_grid{0, 0, 0, 0};
    markertest::GridUser m_user{m_grid};
    CClothInfo m_cloth;
    std::vector<int> m_results;
};

TEST_F(ClothGrid, FillShowsEveryRow)
{
    CClothInfo record = CheckedRecord();
    Show(record);
    ASSERT_EQ(m_grid.m_nRowCount, 18);
    ASSERT_EQ(m_grid.m_nColCount, 2);
    EXPECT_EQ(m_grid.m_nHeaderRows, 1);
    EXPECT_EQ(m_grid.m_nHeaderCols, 1);
    EXPECT_EQ(m_grid.GetCellText(0, 0), "布料属性");
    EXPECT_EQ(m_grid.GetCellText(0, 1), "参数值");
    const struct {
        int row;
        const char* label;
        const char* value;
        unsigned kind;
    } rows[] = {
        {1, "布料名", "格子布", GCK_TEXT},         {2, "注释", "备注", GCK_TEXT},
        {3, "幅宽(cm)", "150", GCK_INTEGER},       {4, "布长(cm)", "800", GCK_INTEGER},
        {5, "预设用料(cm)", "700", GCK_INTEGER},   {6, "X向缩水(%)", "3", GCK_INTEGER},
        {7, "Y向缩水(%)", "2", GCK_INTEGER},       {8, "Y向留边量(mm)", "10", GCK_INTEGER},
        {9, "纱向限制", "按纱向固定(裁片无旋转)", GCK_LIST},             {10, "纱向(与X正向-180~180)", "-90", GCK_INTEGER},
        {11, "双幅(或单幅)", "TRUE", GCK_BOOL},    {12, "条格设置", "TRUE", GCK_BOOL},
        {13, "横向初始(mm)", "25", GCK_INTEGER},   {14, "横向间距(mm)", "20", GCK_COMBO},
        {15, "纵向初始(mm)", "5", GCK_INTEGER},    {16, "纵向间距(mm)", "30", GCK_COMBO},
        {17, "颜色", "", GCK_COLOR},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(m_grid.GetCellText(r.row, 0), r.label) << r.row;
        EXPECT_EQ(m_grid.GetCellText(r.row, 1), r.value) << r.row;
        EXPECT_EQ(m_grid.GetCellKind(r.row, 1), r.kind) << r.row;
    }
    // The grain limit shows the record's choice; a limit that is none of the four, none.
    EXPECT_EQ(m_grid.GetCellListIndex(9, 1), 3);
    for (int32_t limit : {-1, 4}) {
        CClothInfo other = record;
        other.m_block.grainLimit = limit;
        Show(other);
        EXPECT_EQ(m_grid.GetCellListIndex(9, 1), -1) << limit;
        EXPECT_EQ(Cell(9), "") << limit;
    }
    Show(record);
    EXPECT_EQ(m_grid.GetCellColor(17, 1), 0x0000FFu);
    EXPECT_FALSE(m_grid.GetCellState(13, 1) & GCS_READONLY);

    // Without stripes the stripe rows are read-only zeros and empty pick-only lists.
    Show(CClothInfo());
    EXPECT_EQ(Cell(13), "0");
    EXPECT_TRUE(m_grid.GetCellState(13, 1) & GCS_READONLY);
    EXPECT_TRUE(m_grid.GetCellState(15, 1) & GCS_READONLY);
    EXPECT_EQ(m_grid.GetCellKind(14, 1), GCK_LIST);
    EXPECT_EQ(m_grid.GetCellListIndex(14, 1), -1);
}

// Each step is what the user does in the grid; the record and the cell afterwards.
TEST_F(ClothGrid, EditsAsTheUserMakesThem)
{
    Show(CClothInfo());
    const struct {
        const char* what;
        std::function<void(markertest::GridUser&)> edit;
        int result;
        std::function<bool(const CClothInfo&)> holds;
        int row;
        const char* cell;
    } steps[] = {
        {"a name", [](auto& u) { u.EnterValue(1, "府绸"); }, 1,
         [](const CClothInfo& c) { return c.GetName() == Utf8ToGb("府绸"); }, 1, "府绸"},
        {"a 25-byte name is cut to 19", [](auto& u) { u.EnterValue(1, "ABCDEFGHIJKLMNOPQRSTUVWXY"); }, 1,
         [](const CClothInfo& c) { return c.GetName() == "ABCDEFGHIJKLMNOPQRS"; }, 1, "ABCDEFGHIJKLMNOPQRS"},
        {"a Chinese name is cut on a character", [](auto& u) { u.EnterValue(1, "一二三四五六七八九十"); }, 1,
         [](const CClothInfo& c) { return c.GetName().size() == 18; }, 1, "一二三四五六七八九"},
        {"width", [](auto& u) { u.EnterValue(3, "150"); }, 1,
         [](const CClothInfo& c) { return c.m_block.width == 150 && c.m_fWidthCM == 150.0f; }, 3, "150"},
        {"Y shrinkage 2", [](auto& u) { u.EnterValue(7, "2"); }, 1,
         [](const CClothInfo& c) { return c.m_block.yShrinkage == 2 && c.m_fWidthCM == 147.0f; }, 7, "2"},
        {"Y margin 10", [](auto& u) { u.EnterValue(8, "10"); }, 1,
         [](const CClothInfo& c) { return std::abs(c.m_fBandEnd - 1460.2f) < 1e-3f; }, 8, "10"},
        {"X shrinkage 100 is refused", [](auto& u) { u.EnterValue(6, "100"); }, 0,
         [](const CClothInfo& c) { return c.m_block.xShrinkage == 0 && c.m_fLengthCM == 1000.0f; }, 6, "0"},
        {"a length of 300,000,000 cm is refused", [](auto& u) { u.EnterValue(4, "300000000"); }, 0,
         [](const CClothInfo& c) { return c.m_block.length == 1000 && c.m_fLengthCM == 1000.0f; }, 4, "1000"},
        {"a length of 100,000 cm, a kilometre, is taken", [](auto& u) { u.EnterValue(4, "100000"); }, 1,
         [](const CClothInfo& c) { return c.m_block.length == 100000; }, 4, "100000"},
        {"a centimetre more is refused", [](auto& u) { u.EnterValue(4, "100001"); }, 0,
         [](const CClothInfo& c) { return c.m_block.length == 100000; }, 4, "100000"},
        {"a length of 1000 cm", [](auto& u) { u.EnterValue(4, "1000"); }, 1,
         [](const CClothInfo& c) { return c.m_block.length == 1000 && c.m_fLengthCM == 1000.0f; }, 4, "1000"},
        {"a width of 134,217,728 cm is refused", [](auto& u) { u.EnterValue(3, "134217728"); }, 0,
         [](const CClothInfo& c) { return c.m_block.width == 150 && c.m_fWidthCM == 147.0f; }, 3, "150"},
        {"a negative width is refused", [](auto& u) { u.EnterValue(3, "-150"); }, 0,
         [](const CClothInfo& c) { return c.m_block.width == 150; }, 3, "150"},
        {"X shrinkage 5", [](auto& u) { u.EnterValue(6, "5"); }, 1,
         [](const CClothInfo& c) { return c.m_fLengthCM == 950.0f && c.m_fPresetUsageCM == 950.0f; }, 6, "5"},
        {"a grain-limit choice", [](auto& u) { u.PickChoice(9, 2); }, 1,
         [](const CClothInfo& c) { return c.m_block.grainLimit == 2; }, 9, "无倒顺毛(裁片180度旋转允许)"},
        {"stripes on", [](auto& u) { u.EditByClick(12); }, 1,
         [](const CClothInfo& c) { return c.m_block.striped == 1; }, 12, "TRUE"},
        {"horizontal start", [](auto& u) { u.EnterValue(13, "25"); }, 1,
         [](const CClothInfo& c) { return c.m_block.hStart == 25; }, 13, "25"},
        {"first spacing", [](auto& u) { u.EnterValue(14, "10"); }, 1,
         [](const CClothInfo& c) { return c.m_block.hCount == 1 && c.m_block.hSpacing[0] == 10; }, 14, "10"},
        {"second spacing", [](auto& u) { u.EnterValue(14, "20"); }, 1,
         [](const CClothInfo& c) { return c.m_block.hCount == 2 && c.m_block.hSpacing[1] == 20; }, 14, "20"},
        {"a third spacing appended", [](auto& u) { u.EnterValue(14, "30"); }, 1,
         [](const CClothInfo& c) { return c.m_block.hCount == 3 && c.m_block.hSpacing[2] == 30; }, 14, "30"},
        {"an equal spacing is a spacing of its own", [](auto& u) { u.EnterValue(16, "5"); u.EnterValue(16, "5"); }, 1,
         [](const CClothInfo& c) { return c.m_block.vCount == 1 && c.m_block.vSpacing[0] == 5; }, 16, "5"},
        {"choosing the second entry stores it into slot 2", [](auto& u) { u.EnterValue(14, "20"); }, 1,
         [](const CClothInfo& c) { return c.m_block.hCount == 3 && c.m_block.hSpacing[1] == 20; }, 14, "20"},
        {"the entry above the chosen one, picked in the drop-down, stores into its slot",
         [](auto& u) {
             u.EditByClick(14);
             u.Key(Qt::Key_Up);
             u.Key(Qt::Key_Return);
         },
         1,
         [](const CClothInfo& c) {
             return c.m_block.hCount == 3 && c.m_block.hSpacing[0] == 10 && c.m_block.hSpacing[1] == 20 &&
                    c.m_block.hSpacing[2] == 30;
         },
         14, "10"},
        {"stripes off zeroes both groups and starts", [](auto& u) { u.EditByClick(12); }, 1,
         [](const CClothInfo& c) {
             const ClothBlock& b = c.m_block;
             return !b.striped && !b.hCount && !b.vCount && !b.hStart && !b.vStart && !b.hSpacing[0] && !b.hSpacing[2] &&
                    !b.vSpacing[0];
         },
         13, "0"},
        {"stripes on again shows empty lists", [](auto& u) { u.EditByClick(12); }, 1,
         [](const CClothInfo& c) { return c.m_block.striped == 1 && c.m_block.hCount == 0; }, 14, ""},
    };
    for (const auto& s : steps) {
        m_results.clear();
        s.edit(m_user);
        ASSERT_FALSE(m_results.empty()) << s.what;
        EXPECT_EQ(m_results.back(), s.result) << s.what;
        EXPECT_TRUE(s.holds(m_cloth)) << s.what;
        EXPECT_EQ(Cell(s.row), s.cell) << s.what;
    }
}

TEST_F(ClothGrid, ATenthSpacingIsRefused)
{
    CClothInfo record;
    record.m_block.striped = 1;
    Show(record);
    for (int i = 1; i <= 9; ++i)
        m_user.EnterValue(16, std::to_string(10 * i));
    ASSERT_EQ(m_cloth.m_block.vCount, 9);
    m_results.clear();
    m_user.EnterValue(16, "100");
    EXPECT_EQ(m_results, std::vector<int>{0});
    EXPECT_EQ(m_cloth.m_block.vCount, 9);
    EXPECT_EQ(m_cloth.m_block.vSpacing[8], 90);
    GridItemRecord rec;
    rec.row = 16;
    rec.col = 1;
    rec.mask = GIM_KIND;
    m_grid.GetCellRecord(&rec);
    ASSERT_NE(rec.choices, nullptr);
    EXPECT_EQ(SplitChoices(*rec.choices).size(), 9u);
    EXPECT_EQ(Written(m_cloth, false).size(), 208u);
}

// The painted lines of a recording: "y" for a horizontal line, "x" for a vertical one.
std::vector<int> LinesAt(const std::vector<std::string>& calls, char axis)
{
    std::vector<int> at;
    for (size_t i = 0; i + 1 < calls.size(); ++i) {
        int x0, y0, x1, y1;
        if (std::sscanf(calls[i].c_str(), "MoveTo(%d,%d)", &x0, &y0) != 2 ||
            std::sscanf(calls[i + 1].c_str(), "LineTo(%d,%d)", &x1, &y1) != 2)
            continue;
        if (axis == 'y' && y0 == y1)
            at.push_back(y0);
        else if (axis == 'x' && x0 == x1)
            at.push_back(x0);
    }
    return at;
}

class ClothPaint : public painttest::RecordingViewTest {};

TEST_F(ClothPaint, StripesRepeatAcrossTheFabric)
{
    CClothInfo c;
    c.m_block.width = 100;
    c.m_block.length = 20;
    c.m_block.striped = 1;
    c.m_block.hStart = 25;
    c.m_block.hCount = 2;
    c.m_block.hSpacing[0] = 10;
    c.m_block.hSpacing[1] = 20;
    c.UpdateDerived();
    CRecordingDC dc;
    c.DrawFabric(&dc, &m_view);
    // The stripes with the pen the context has, then the fabric's outline with a black brush
    // over them, and the brush put back.
    const std::vector<std::string> outline = {"Brush(solid,#000000)", "Pen(0,1,#00ff00)", "MoveTo(0,0)",
                                              "LineTo(200,0)", "LineTo(200,1000)", "LineTo(0,1000)", "LineTo(0,0)"};
    ASSERT_GE(dc.m_calls.size(), outline.size() + 2);
    const auto outlineAt = dc.m_calls.end() - static_cast<std::ptrdiff_t>(outline.size() + 2);
    EXPECT_EQ(std::vector<std::string>(outlineAt, outlineAt + 7), outline);
    const std::vector<std::string> stripes(dc.m_calls.begin(), outlineAt);
    const std::vector<int> ys = LinesAt(stripes, 'y');
    ASSERT_EQ(ys.size(), 66u); // 33 repeats of two lines
    EXPECT_EQ(std::vector<int>(ys.begin(), ys.begin() + 5), (std::vector<int>{25, 35, 55, 65, 85}));
    EXPECT_EQ(ys.back(), 995);
    EXPECT_TRUE(LinesAt(stripes, 'x').empty());

    // Spacings that sum to 0 draw nothing.
    c.m_block.hSpacing[0] = 0;
    c.m_block.hSpacing[1] = 0;
    CRecordingDC none;
    c.DrawFabric(&none, &m_view);
    EXPECT_EQ(none.m_calls.size(), outline.size() + 2); // the outline and the brush put back
}

TEST_F(ClothPaint, AHugeFabricDrawsOnlyWhatTheClipShows)
{
    CClothInfo c;
    c.m_block.width = 2000000000;
    c.m_block.length = 2000000000;
    c.m_block.striped = 1;
    c.m_block.hCount = 1;
    c.m_block.hSpacing[0] = 1;
    c.m_block.vCount = 1;
    c.m_block.vSpacing[0] = 1;
    c.UpdateDerived();
    CRecordingDC dc;
    dc.IntersectClipRect({0, 0, 1280, 800});
    c.DrawFabric(&dc, &m_view);
    const std::vector<int> xs = LinesAt(dc.m_calls, 'x');
    const std::vector<int> ys = LinesAt(dc.m_calls, 'y');
    // One line a millimetre, which is a pixel here: the clip's columns and rows, no more.
    EXPECT_GE(xs.size(), 1280u);
    EXPECT_LE(xs.size(), 1282u);
    EXPECT_GE(ys.size(), 800u);
    EXPECT_LE(ys.size(), 802u);
    // Lines closer than half a pixel are drawn once: at a tenth of the scale, two a pixel.
    m_view.Scale = 0.1f;
    CRecordingDC far;
    far.IntersectClipRect({0, 0, 1280, 800});
    c.DrawFabric(&far, &m_view);
    EXPECT_LE(LinesAt(far.m_calls, 'x').size(), 2562u);
    EXPECT_GE(LinesAt(far.m_calls, 'x').size(), 2559u);
}

} // namespace
