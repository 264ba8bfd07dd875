// Files whose amounts are no numbers, taken the grader's way: a point rule (".dr") and a whole
// piece rule (".cr") imported from 点推码's toolbar, and a graded piece file opened with 打开. Each
// is refused as a damaged file and nothing of it reaches the pieces.
//
// The style: a rectangle (0,0)-(100,80) in S, M (the base), L and XL; its corner (100,80) is
// graded (-4,-3), (4,3), (8,6).
#include "PointGradeSupport.h"

#include "CutPieceTestSupport.h"
#include "ExtendFile.h"
#include "FileDialog.h"
#include "GridCtrl.h"
#include "MessageBox.h"
#include "Spreading.h"
#include "chains/DrawPoly.h"
#include "cutpieces/CutPieceInfo.h"
#include "dialogs/PointGradeDlg.h"
#include "lines/DrawLine.h"

#include <QAction>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

using namespace gradora_test;

namespace files_without_numbers_test {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class FilesWithoutNumbersTest : public PointGradeViewTest {
protected:
    void TearDown() override
    {
        if (g_pPointGradeDlg)
            Dlg().reject();
        shelltest::ProcessEvents();
        GradingViewTest::TearDown();
    }

    void OpenStyle()
    {
        const char* names[] = {"S", "M", "L", "XL"};
        std::vector<PieceSizeRecord> sizes;
        for (int k = 0; k < 4; ++k)
            sizes.push_back(MakeSizeRecord(names[k], 0x0000FF, k == 1));
        OpenGradedRectangle(std::move(sizes));
    }
    // Where every point of the rectangle lies in every size.
    static std::vector<float> AllPoints()
    {
        std::vector<float> out;
        for (const auto& piece : theGradingSpace.pieces)
            for (int part = 0; part < 8; ++part)
                for (int point = 0; point < 2; ++point) {
                    const FloatPoint p = GetPartPoint(piece.get(), part, point, &theGradingSpace);
                    out.push_back(p.x);
                    out.push_back(p.y);
                }
        return out;
    }
    // A column of the grid as shown, rows S, M, L, XL.
    std::vector<std::string> Column(int col)
    {
        std::vector<std::string> out;
        for (int row = 1; row <= 4; ++row)
            out.push_back(Dlg().Grid()->GetCellText(row, col));
        return out;
    }
    static std::vector<uint8_t> FileBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void PutFloat(std::vector<uint8_t>& bytes, size_t at, float v) { std::memcpy(bytes.data() + at, &v, 4); }

    CMessageBoxCapture m_box;
};

// A point rule of the corner with an amount that is no number, imported onto the point (0,0):
// told as damaged, the grid keeps its amounts and 放码 leaves the point where it was.
TEST_F(FilesWithoutNumbersTest, APointRuleWithAnAmountThatIsNoNumberIsRefused)
{
    OpenStyle();
    CPointGradeDlg& dlg = OpenDialog();
    ClickPoint(100, 80);
    const std::string rule = Path("corner.dr");
    {
        CFileDialogCapture files({rule});
        Tool(ID_PG_SAVE_POINT_RULE);
    }
    const std::vector<uint8_t> good = FileBytes(rule);
    ASSERT_EQ(good.size(), 224u + 8u * 4u);
    ClickPoint(0, 0);
    const int other = IndexAt(0, 0);
    ASSERT_EQ(dlg.State().current, other);
    const std::vector<std::string> x = Column(3), y = Column(4);
    const std::vector<float> before = AllPoints();

    struct Case {
        const char* what;
        size_t at; // the float's offset: pairs from 24, 8 bytes a row
        float value;
    };
    const Case cases[] = {
        {"dX of XL infinite", 24 + 8 * 3, kInf},
        {"dY of S minus infinite", 24 + 4, -kInf},
        {"dX of L not a number", 24 + 8 * 2, kNaN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        PutFloat(bytes, c.at, c.value);
        const std::string bad = Write("bad.dr", bytes);
        m_box.m_requests.clear();
        {
            CFileDialogCapture files({bad});
            Tool(ID_PG_IMPORT_POINT_RULE);
        }
        ASSERT_EQ(m_box.m_requests.size(), 1u);
        EXPECT_NE(m_box.m_requests[0].text.find(bad), std::string::npos);
        EXPECT_EQ(Column(3), x);
        EXPECT_EQ(Column(4), y);
        QTest::mouseClick(dlg.m_pGrade, Qt::LeftButton);
        shelltest::ProcessEvents();
        EXPECT_EQ(AllPoints(), before);
    }
}

// A whole piece rule with a pair that is no number in every rule point, or an angle that is none
// in angle mode, imported through the rule dialog: told as damaged, no piece changes and the work
// stays as saved; the same rule with a number there is taken and marks the work changed.
TEST_F(FilesWithoutNumbersTest, APieceRuleWithAPairOrAngleThatIsNoNumberIsRefused)
{
    OpenStyle();
    OpenDialog();
    const std::string rule = Path("front.cr");
    {
        CFileDialogCapture files({rule});
        Tool(ID_PG_SAVE_PIECE_RULE);
    }
    const std::vector<uint8_t> good = FileBytes(rule);
    // The rule points close the file: K, then K records of 436 bytes, each followed by its four
    // pairs.
    constexpr size_t kPoint = sizeof(GradePointRecord) + 8 * 4;
    int32_t k = 0;
    ASSERT_GT(good.size(), 4u);
    for (size_t n = 1; n * kPoint + 4 <= good.size(); ++n) {
        int32_t stored = 0;
        std::memcpy(&stored, good.data() + good.size() - n * kPoint - 4, 4);
        if (stored == static_cast<int32_t>(n)) {
            k = stored;
            break;
        }
    }
    ASSERT_GT(k, 0);
    const size_t first = good.size() - static_cast<size_t>(k) * kPoint;
    const std::vector<float> before = AllPoints();

    struct Case {
        const char* what;
        size_t at; // offset within each rule point
        float value;
        bool angleMode;
        bool imported = false; // the numbers are taken into the pieces, which is a change of the work
    };
    const Case cases[] = {
        {"u of XL not a number", sizeof(GradePointRecord) + 8 * 3, kNaN, false},
        {"v of S infinite", sizeof(GradePointRecord) + 4, kInf, false},
        {"angle not a number", offsetof(GradePointRecord, angle), kNaN, true},
        {"u of XL a number", sizeof(GradePointRecord) + 8 * 3, 3.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        for (int32_t i = 0; i < k; ++i) {
            const size_t point = first + static_cast<size_t>(i) * kPoint;
            PutFloat(bytes, point + c.at, c.value);
            if (c.angleMode)
                bytes[point + offsetof(GradePointRecord, angleMode)] = 1;
        }
        const std::string bad = Write("bad.cr", bytes);
        m_box.m_requests.clear();
        FileDialogHandler previous =
            SetFileDialogHandler([&](const FileDialogRequest& r) -> std::optional<std::string> {
                QFileDialog files;
                r.customize(files);
                Q_EMIT files.currentChanged(QString::fromStdString(bad));
                static_cast<QDialog&>(files).done(QDialog::Accepted);
                return bad;
            });
        Tool(ID_PG_IMPORT_PIECE_RULE);
        SetFileDialogHandler(std::move(previous));
        EXPECT_EQ(Frame()->GetActiveDocument()->IsModified(), c.imported);
        if (c.imported) {
            EXPECT_TRUE(m_box.m_requests.empty());
            EXPECT_NE(AllPoints(), before);
            continue;
        }
        // Told by the dialog's preview and again by the import.
        ASSERT_FALSE(m_box.m_requests.empty());
        for (const auto& told : m_box.m_requests)
            EXPECT_NE(told.text.find(bad), std::string::npos);
        EXPECT_EQ(AllPoints(), before);
    }
}

// A graded piece file whose grading line has an opening that is no number for one of its sizes,
// or whose grading point (one lying between the vertices of a part) has a position or an
// angle that is none, is refused by 打开; the same file with finite numbers opens, and so does one
// whose opening that is no number lies in a place of no size of the file.
TEST_F(FilesWithoutNumbersTest, AGradingLineOpeningThatIsNoNumberRefusesThePieceFile)
{
    enum class Point { x, y, angle };
    struct Case {
        const char* what;
        size_t which; // q1, q2, q3
        size_t size;  // place in the entry's 60
        float value;
        bool opens;
        Point field = Point::x; // of the grading point
        float number = 50.0f;
    };
    const Case cases[] = {
        {"all finite", 0, 0, 2.5f, true},
        {"q1 of S not a number", 0, 0, kNaN, false},
        {"q2 of M infinite", 1, 1, kInf, false},
        {"q3 of L minus infinite", 2, 2, -kInf, false},
        {"q1 of a place past the sizes", 0, 59, kNaN, true},
        {"the point's x not a number", 0, 0, 2.5f, false, Point::x, kNaN},
        {"the point's y infinite", 0, 0, 2.5f, false, Point::y, kInf},
        {"the point's angle not a number", 0, 0, 2.5f, false, Point::angle, kNaN},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PieceFileSpec spec;
        for (const char* size : {"S", "M", "L"})
            spec.pieces.push_back(piece_file_test::NamedPiece("front", size, "fabric"));
        Bytes group = piece_file_test::GroupBytes("front", "fabric", 1);
        PutFloat(group, 64 + (c.which * 60 + c.size) * 4, c.value);
        CDrawPoly line;
        line.CDrawComposite::AddChild(new CDrawLine(50, -10, 50, 70));
        const Bytes lineRecord = piece_file_test::PolyRecord(line);
        group.insert(group.end(), lineRecord.begin(), lineRecord.end());
        spec.groups.push_back(group);
        // A point at (50,20) linked between the vertices of the outline's first part.
        GradePointRecord point;
        point.x = 50;
        point.y = 20;
        std::strncpy(point.name, "front", sizeof point.name - 1);
        std::strncpy(point.material, "fabric", sizeof point.material - 1);
        point.linkCount = 1;
        point.pointIndex[0] = -1;
        (c.field == Point::x ? point.x : c.field == Point::y ? point.y : point.angle) = c.number;
        spec.points.push_back(point);
        spec.sizes = {piece_file_test::SizeBytes("S", 0x0000FF, false), piece_file_test::SizeBytes("M", 0x808000, true),
                      piece_file_test::SizeBytes("L", 0x00FFFF, false)};
        m_box.m_requests.clear();
        EXPECT_EQ(Open(Write("style.pie", spec.File())), c.opens);
        EXPECT_EQ(m_box.m_requests.size(), c.opens ? 0u : 1u);
        CloseDocument();
    }
}

} // namespace files_without_numbers_test
