// A corner where more parts meet than a grading point's record links: a front whose top edge is
// digitized as 2,000 lines of 0.1 mm, so that the corner's record holds its 20 links and more
// lines start within its reach. 点推码 of that corner as the grader does it (the file opened with
// 打开, the corner clicked in the view, the amounts typed, 放码) moves every vertex at the corner
// in every size: each outline stays closed, in the program, in the file it saves and in the file
// opened again, and the grading library, given the same file and the same moves (as its
// ExtendCloth makes them), answers with the same pieces. A corner whose record (from another program's file)
// leaves a part at the corner unlinked cannot move it: the step is refused with a word, and
// nothing changes.
#include "PointGradeSupport.h"

#include "CutPieceTestSupport.h"
#include "Deliverable.h"
#include "ExtendFile.h"
#include "FileDialog.h"
#include "GridCtrl.h"
#include "MessageBox.h"
#include "Spreading.h"
#include "app/DesignDoc.h"
#include "cutpieces/CutPieceInfo.h"
#include "dialogs/PointGradeDlg.h"
#include "fills/DrawFill.h"
#include "grade/PointGradeStep.h"
#include "lines/DrawLine.h"

#include <QFileDialog>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace gradora_test;

namespace {

// The piece's frame: turned about (0, 0) by degrees, after a mirror in the y axis when asked.
struct Placing {
    float degrees = 0;
    bool mirrored = false;
    FloatPoint operator()(double x, double y) const
    {
        if (mirrored)
            x = -x;
        const double a = degrees * 3.14159265358979 / 180.0;
        return {static_cast<float>(x * std::cos(a) - y * std::sin(a)),
                static_cast<float>(x * std::sin(a) + y * std::cos(a))};
    }
};

// The front 200 × 160 of size M, each side a part of its own, its top edge in `lines` straight
// lines. Anticlockwise: the bottom, the right side, the top edge from (200, 160) to (0, 160), the
// left side; clockwise: the left side, the top edge from (0, 160) to (200, 160), the right side,
// the bottom. The corner where the top edge starts is then (200, 160) or (0, 160), the end of the
// part before the top edge (the right side, part 1, or the left side, part 0).
std::unique_ptr<CDrawCutPiece> FineEdgedFront(const Placing& f, int lines, bool clockwise = false)
{
    CDrawFill outline;
    auto add = [&](FloatPoint a, FloatPoint b) { outline.CDrawComposite::AddChild(new CDrawLine(a.x, a.y, b.x, b.y)); };
    if (clockwise) {
        add(f(0, 0), f(0, 160));
        for (int i = 0; i < lines; ++i)
            add(f(200.0 * i / lines, 160), f(200.0 * (i + 1) / lines, 160));
        add(f(200, 160), f(200, 0));
        add(f(200, 0), f(0, 0));
    } else {
        add(f(0, 0), f(200, 0));
        add(f(200, 0), f(200, 160));
        for (int i = 0; i < lines; ++i)
            add(f(200.0 - 200.0 * i / lines, 160), f(200.0 - 200.0 * (i + 1) / lines, 160));
        add(f(0, 160), f(0, 0));
    }
    outline.m_dwState |= DOS_VALID;
    auto cut = std::make_unique<CDrawCutPiece>(CDrawPiece(outline), 0);
    cut->m_info.SetText(CutPieceInfo::kName, "front");
    cut->m_info.SetText(CutPieceInfo::kSizeName, "M");
    cut->m_info.SetText(CutPieceInfo::kMaterial, "fabric");
    return cut;
}

// Every joint of the outline: the largest gap between an element's end and the next one's start.
float LargestGap(const CDrawCutPiece& piece)
{
    float largest = 0;
    for (float gap : OutlineJointGaps(&piece))
        largest = std::fmax(largest, gap);
    return largest;
}

// The outline's vertices, element after element.
std::vector<FloatPoint> Vertices(const CDrawCutPiece& piece)
{
    std::vector<FloatPoint> out;
    for (int i = 0; i < piece.GetEntityCount(CDrawPiece::PART_OUTLINE); ++i) {
        const CDrawObj* e = piece.GetOutlineElement(i);
        for (int j = 0; j < e->GetPointCount(); ++j)
            out.push_back({e->GetPointX(j), e->GetPointY(j)});
    }
    return out;
}

class PointGradeFineEdgeTest : public PointGradeViewTest {
protected:
    // The style of sizes S, M (the base), L and XL written as a piece file, opened with 打开 and
    // its group brought into the view.
    void OpenStyle(std::unique_ptr<CDrawCutPiece> cut, const std::function<void(GradingSpace&)>& edit = {})
    {
        Start();
        Frame()->resize(1500, 800);
        {
            GradingSpace space;
            ASSERT_TRUE(SetSizeTable(FourSizes(), &space));
            ASSERT_TRUE(AddCutPiece(cut, &space));
            if (edit)
                edit(space);
            ASSERT_TRUE(WriteExtendFile(Path("style.pie"), &space));
        }
        ASSERT_TRUE(Open(Path("style.pie")));
        ShowOpenedDocument();
        ClickBar(0);
    }
    // The corner clicked and graded by the absolute amounts of S, L and XL (M stays).
    void GradeCorner(CPointGradeDlg& dlg, FloatPoint corner, const FloatPoint (&by)[4])
    {
        ClickPoint(corner.x, corner.y);
        ASSERT_EQ(dlg.GetCurrentPoint(), IndexAt(corner.x, corner.y));
        ClickButton(dlg.m_pAmountMode[0]);
        for (int row = 1; row <= 4; ++row) {
            TypeIntoGridCell(dlg, *dlg.Grid(), row, 3, std::to_string(by[row - 1].x).c_str());
            TypeIntoGridCell(dlg, *dlg.Grid(), row, 4, std::to_string(by[row - 1].y).c_str());
        }
        ClickButton(dlg.m_pGrade);
    }
    CDrawCutPiece& Piece(int size) { return *theGradingSpace.pieces[static_cast<size_t>(size)]; }
    // The corner record of the front of one line, (200, 160), left without its link to the top
    // edge's start; with beside set, a record 1.5 mm below the corner that links both ends there (a
    // file from elsewhere may hold one), so that the corner looks held together from its place.
    static void UnlinkTheTopEdgeAtTheCorner(GradingSpace& space, bool beside)
    {
        const int corner = IndexIn(space, 200, 160);
        ASSERT_GE(corner, 0);
        GradePointRecord& r = *space.points.GetAt(corner);
        ASSERT_EQ(r.linkCount, 2);
        ASSERT_EQ(r.partIndex[1], 2);
        if (beside) {
            GradePointRecord near = r;
            near.y -= 1.5f;
            near.grading = 0;
            space.points.AppendRecord(near);
        }
        RemoveGradeLink(r, 1);
    }
};

const char* const kSizes[] = {"S", "M", "L", "XL"};

// The grading library's code runs as the library runs it while one lives.
struct AsLibrary {
    Deliverable before = CurrentDeliverable();
    AsLibrary() { SetCurrentDeliverable(Deliverable::Gradlib); }
    ~AsLibrary() { SetCurrentDeliverable(before); }
    AsLibrary(const AsLibrary&) = delete;
    AsLibrary& operator=(const AsLibrary&) = delete;
};

} // namespace

TEST_F(PointGradeFineEdgeTest, ACornerOfMoreThanTwentyPartsMovesWholeInEverySize)
{
    struct Case {
        const char* what;
        Placing frame;
        bool clockwise;
    };
    const Case cases[] = {
        {"anticlockwise, the corner (200, 160)", {}, false},
        {"clockwise, the corner (0, 160)", {}, true},
        {"anticlockwise, turned 90 degrees", {90, false}, false},
        {"clockwise, mirrored", {0, true}, true},
        {"anticlockwise, mirrored and turned 135 degrees", {135, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The corner graded outwards, away from the edge's other lines (S inwards by as much): the
        // grading library refuses a move that would fold the outline over the lines beside it.
        const float out = c.clockwise ? -1.0f : 1.0f;
        FloatPoint by[4];
        for (int size = 0; size < 4; ++size) {
            const float k[4] = {-1, 0, 1, 3};
            by[size] = c.frame(out * k[size], k[size]);
        }
        OpenStyle(FineEdgedFront(c.frame, 2000, c.clockwise));
        const FloatPoint corner = c.clockwise ? c.frame(0, 160) : c.frame(200, 160);
        const int sidePart = c.clockwise ? 0 : 1;
        const int index = IndexAt(corner.x, corner.y);
        ASSERT_GE(index, 0);
        // The record holds as many links as its layout does: more lines start at the corner.
        ASSERT_EQ(Record(index)->linkCount, GradePointRecord::kMaxLinks);
        CPointGradeDlg& dlg = OpenDialog();
        {
            CMessageBoxCapture told;
            GradeCorner(dlg, corner, by);
            EXPECT_TRUE(told.m_requests.empty());
        }
        EXPECT_TRUE(Frame()->GetActiveDocument()->IsModified());
        std::vector<std::vector<FloatPoint>> graded;
        for (int size = 0; size < 4; ++size) {
            SCOPED_TRACE(kSizes[size]);
            EXPECT_LT(LargestGap(Piece(size)), 1e-3f);
            // The side before the top edge ends at the corner.
            const CDrawObj* side = Piece(size).GetOutlineElement(sidePart);
            EXPECT_NEAR(side->GetPointX(1), corner.x + by[size].x, 1e-3);
            EXPECT_NEAR(side->GetPointY(1), corner.y + by[size].y, 1e-3);
            graded.push_back(Vertices(Piece(size)));
        }
        dlg.reject();
        const FloatPoint reference{Piece(1).m_ptReference.GetPointX(0), Piece(1).m_ptReference.GetPointY(0)};

        // Saved and opened again: the same closed outlines.
        {
            CDialog::SetModalHandler([](CDialog&) { return IDCANCEL; });
            ASSERT_TRUE(SaveAsAndOpenAgain(Path("graded.pie")));
        }
        for (int size = 0; size < 4; ++size) {
            SCOPED_TRACE(kSizes[size]);
            EXPECT_LT(LargestGap(Piece(size)), 1e-3f);
            const std::vector<FloatPoint> read = Vertices(Piece(size));
            ASSERT_EQ(read.size(), graded[static_cast<size_t>(size)].size());
            for (size_t v = 0; v < read.size(); ++v) {
                EXPECT_NEAR(read[v].x, graded[static_cast<size_t>(size)][v].x, 1e-3) << v;
                EXPECT_NEAR(read[v].y, graded[static_cast<size_t>(size)][v].y, 1e-3) << v;
            }
        }

        // The grading library, given the file first opened and the same moves, grades alike.
        {
            const AsLibrary library;
            const std::unique_ptr<GradingSpace> space = ReadExtendFile(Path("style.pie"));
            ASSERT_NE(space, nullptr);
            const FloatPoint base{corner.x - reference.x, corner.y - reference.y};
            for (int size : {0, 2, 3}) {
                SCOPED_TRACE(kSizes[size]);
                EXPECT_EQ(ApplyGradedPoint("front", "fabric", base, {base.x + by[size].x, base.y + by[size].y},
                                           kSizes[size], space.get()),
                          1);
                const CDrawCutPiece* answer = GetGroupPieceAt("front", "fabric", size, space.get());
                ASSERT_NE(answer, nullptr);
                const std::vector<FloatPoint> vertices = Vertices(*answer);
                ASSERT_EQ(vertices.size(), graded[static_cast<size_t>(size)].size());
                int differing = 0;
                for (size_t v = 0; v < vertices.size(); ++v)
                    if (std::fabs(vertices[v].x - graded[static_cast<size_t>(size)][v].x) > 1e-3f ||
                        std::fabs(vertices[v].y - graded[static_cast<size_t>(size)][v].y) > 1e-3f)
                        ++differing;
                EXPECT_EQ(differing, 0);
            }
        }
        CloseDocument();
        m_app.reset();
        CloseSingleInstanceMutex();
    }
}

// A corner record of a file that links the right side but not the top edge starting at the
// corner (as no list of ours makes it, but a file may hold it): the corner cannot move the top
// edge's start, so 放码 is refused with a word and every size stays as it was, unchanged; the
// library refuses the same move.
TEST_F(PointGradeFineEdgeTest, ACornerThatCannotMoveEveryVertexThereIsRefused)
{
    OpenStyle(FineEdgedFront({}, 1), [](GradingSpace& space) {
        const int corner = IndexIn(space, 200, 160);
        ASSERT_GE(corner, 0);
        GradePointRecord& r = *space.points.GetAt(corner);
        ASSERT_EQ(r.linkCount, 2);
        ASSERT_EQ(r.partIndex[1], 2);
        RemoveGradeLink(r, 1);
    });
    std::vector<std::vector<FloatPoint>> before;
    for (int size = 0; size < 4; ++size)
        before.push_back(Vertices(Piece(size)));
    // 另存为 under the same name in a folder of its own (the grain lines carry the file's name).
    CDialog::SetModalHandler([](CDialog&) { return IDCANCEL; });
    auto saveAs = [&](const char* folder) {
        std::filesystem::create_directory(Path(folder));
        CFileDialogCapture dialog({Path(std::string(folder) + "/style.pie")});
        Frame()->OnCommand(ID_FILE_SAVE_AS);
        shelltest::ProcessEvents();
        return shelltest::ReadBytes(Path(std::string(folder) + "/style.pie"));
    };
    const Bytes saved = saveAs("before");
    ASSERT_FALSE(saved.empty());
    CPointGradeDlg& dlg = OpenDialog();
    const FloatPoint by[4] = {{-1, -1}, {0, 0}, {1, 1}, {3, 3}};
    {
        CMessageBoxCapture told;
        GradeCorner(dlg, {200, 160}, by);
        ASSERT_EQ(told.m_requests.size(), 1u);
        EXPECT_NE(told.m_requests[0].text.find("断开"), std::string::npos) << told.m_requests[0].text;
    }
    EXPECT_FALSE(Frame()->GetActiveDocument()->IsModified());
    for (int size = 0; size < 4; ++size) {
        SCOPED_TRACE(kSizes[size]);
        const std::vector<FloatPoint> now = Vertices(Piece(size));
        ASSERT_EQ(now.size(), before[static_cast<size_t>(size)].size());
        for (size_t v = 0; v < now.size(); ++v) {
            EXPECT_EQ(now[v].x, before[static_cast<size_t>(size)][v].x) << v;
            EXPECT_EQ(now[v].y, before[static_cast<size_t>(size)][v].y) << v;
        }
    }
    dlg.reject();
    EXPECT_TRUE(saveAs("after") == saved);
    const AsLibrary library;
    const std::unique_ptr<GradingSpace> space = ReadExtendFile(Path("style.pie"));
    ASSERT_NE(space, nullptr);
    const FloatPoint reference{Piece(1).m_ptReference.GetPointX(0), Piece(1).m_ptReference.GetPointY(0)};
    const FloatPoint base{200 - reference.x, 160 - reference.y};
    EXPECT_EQ(ApplyGradedPoint("front", "fabric", base, {base.x + 1, base.y + 1}, "L", space.get()), 0);
}

namespace {

// Each size's outline vertices as they stand, x and y in turn.
std::vector<std::vector<float>> AllVertices(const GradingSpace& space)
{
    std::vector<std::vector<float>> out;
    for (const auto& piece : space.pieces) {
        std::vector<float> v;
        for (const FloatPoint p : Vertices(*piece)) {
            v.push_back(p.x);
            v.push_back(p.y);
        }
        out.push_back(v);
    }
    return out;
}

} // namespace

// The step is refused whatever the records near the corner look like: a record beside the corner
// that links both ends of the joint does not move them when the corner is graded, and the outline
// would open all the same.
TEST_F(PointGradeFineEdgeTest, ACornerThatARecordBesideItSeemsToHoldIsRefusedAllTheSame)
{
    OpenStyle(FineEdgedFront({}, 1), [](GradingSpace& space) { UnlinkTheTopEdgeAtTheCorner(space, true); });
    const std::vector<std::vector<float>> before = AllVertices(theGradingSpace);
    CPointGradeDlg& dlg = OpenDialog();
    const FloatPoint by[4] = {{-1, -1}, {0, 0}, {1, 1}, {3, 3}};
    {
        CMessageBoxCapture told;
        GradeCorner(dlg, {200, 160}, by);
        ASSERT_EQ(told.m_requests.size(), 1u);
        EXPECT_NE(told.m_requests[0].text.find("轮廓断开，未放码"), std::string::npos) << told.m_requests[0].text;
    }
    EXPECT_FALSE(Frame()->GetActiveDocument()->IsModified());
    EXPECT_TRUE(AllVertices(theGradingSpace) == before);
    for (int size = 0; size < 4; ++size)
        EXPECT_LT(LargestGap(Piece(size)), 1e-3f) << kSizes[size];
    dlg.reject();
}

// A piece rule imported through the rule dialog (导入放码规则) onto a file whose corner record
// leaves the top edge's start unlinked: the rule would open the outline, so it is refused with a
// word naming the piece and size, and nothing moves.
TEST_F(PointGradeFineEdgeTest, APieceRuleThatWouldOpenAnOutlineIsRefused)
{
    // The rule: the corner of a sound file graded and its piece's rule saved.
    const std::string rule = Path("front.cr");
    {
        OpenStyle(FineEdgedFront({}, 1));
        CPointGradeDlg& dlg = OpenDialog();
        const FloatPoint by[4] = {{-1, -1}, {0, 0}, {1, 1}, {3, 3}};
        GradeCorner(dlg, {200, 160}, by);
        CFileDialogCapture files({rule});
        Tool(ID_PG_SAVE_PIECE_RULE);
        dlg.reject();
        ASSERT_TRUE(std::filesystem::exists(rule));
        CDialog::SetModalHandler([](CDialog&) { return IDNO; });
        CloseDocument();
        m_app.reset();
        CloseSingleInstanceMutex();
    }
    for (const bool beside : {false, true}) {
        SCOPED_TRACE(beside ? "a record beside the corner" : "no record holds the joint");
        OpenStyle(FineEdgedFront({}, 1), [&](GradingSpace& space) { UnlinkTheTopEdgeAtTheCorner(space, beside); });
        const std::vector<std::vector<float>> before = AllVertices(theGradingSpace);
        OpenDialog();
        ClickPoint(200, 160);
        FileDialogHandler previous = SetFileDialogHandler([&](const FileDialogRequest& r) -> std::optional<std::string> {
            QFileDialog files;
            r.customize(files);
            Q_EMIT files.currentChanged(QString::fromStdString(rule));
            static_cast<QDialog&>(files).done(QDialog::Accepted);
            return rule;
        });
        {
            CMessageBoxCapture told;
            Tool(ID_PG_IMPORT_PIECE_RULE);
            ASSERT_EQ(told.m_requests.size(), 1u);
            EXPECT_EQ(told.m_requests[0].text, "放码会使裁片“front”号型“S”的轮廓断开，未放码。");
        }
        SetFileDialogHandler(std::move(previous));
        EXPECT_FALSE(Frame()->GetActiveDocument()->IsModified());
        EXPECT_TRUE(AllVertices(theGradingSpace) == before);
        for (int size = 0; size < 4; ++size)
            EXPECT_LT(LargestGap(Piece(size)), 1e-3f) << kSizes[size];
        Dlg().reject();
        CloseDocument();
        m_app.reset();
        CloseSingleInstanceMutex();
    }
}
