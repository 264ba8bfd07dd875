// A graded piece keeps its outline closed: a long outline element (a curve or a chain, its nodes
// 1.5 mm apart as a digitised line is, or 30 mm apart) with a notch at each of its ends, between
// straight lines that close the piece, graded at both ends through 点推码 as the grader does it
// (the end clicked in the view, the amounts typed into the grid, 放码). In every size each outline
// element ends where the next one starts, and the graded ends lie where they were graded to.
#include "PointGradeSupport.h"

#include "CutPieceTestSupport.h"
#include "ExtendFile.h"
#include "GridCtrl.h"
#include "Spreading.h"
#include "chains/DrawPoly.h"
#include "curves/DrawCurve.h"
#include "cutpieces/CutPieceInfo.h"
#include "dialogs/PointGradeDlg.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "marks/DrawNotches.h"

#include <QRadioButton>
#include <QTest>

#include <cmath>

using namespace gradora_test;

namespace {

class PointGradeClosedOutlineTest : public PointGradeViewTest {
protected:
    static void Click(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(std::min(8, button->width() / 2), button->height() / 2));
        shelltest::ProcessEvents();
    }
};

struct Case {
    const char* what;
    bool curve;
    int nodes;
    float step; // mm between nodes along x; every other one `other` where that is not 0
    float other = 0;
    float degrees = 0; // the whole piece turned about (0, 0)
};

FloatPoint Turned(const Case& c, float x, float y)
{
    const double a = c.degrees * 3.14159265358979 / 180.0;
    return {static_cast<float>(x * std::cos(a) - y * std::sin(a)),
            static_cast<float>(x * std::sin(a) + y * std::cos(a))};
}

// The long element's nodes: along x on a gentle wave, turned with the piece.
std::vector<FloatPoint> Nodes(const Case& c)
{
    std::vector<FloatPoint> out;
    float x = 0;
    for (int i = 0; i < c.nodes; ++i) {
        out.push_back(Turned(c, x, static_cast<float>(20.0 * std::sin(x / 150.0))));
        x += c.other != 0 && i % 2 ? c.other : c.step;
    }
    return out;
}

// The piece "front": the long element, then straight lines down 200, back and up to its start;
// one notch group on the long element with a notch at its start and one at its end.
std::unique_ptr<CDrawCutPiece> LongPiece(const Case& c)
{
    const std::vector<FloatPoint> v = Nodes(c);
    CDrawFill outline;
    CDrawObj* along = nullptr;
    if (c.curve) {
        auto* curve = new CDrawCurve;
        for (const FloatPoint& p : v)
            curve->AppendNode(p.x, p.y, 1.0f, false);
        curve->RecomputeSpline();
        along = curve;
    } else {
        auto* chain = new CDrawPoly;
        for (size_t i = 0; i + 1 < v.size(); ++i)
            chain->CDrawComposite::AddChild(new CDrawLine(v[i].x, v[i].y, v[i + 1].x, v[i + 1].y));
        along = chain;
    }
    outline.CDrawComposite::AddChild(along);
    // The corners below the ends, 200 down in the piece's own frame.
    const FloatPoint end = v.back(), start = v.front();
    const FloatPoint a = Turned(c, 0, -200), below{end.x + a.x, end.y + a.y}, under{start.x + a.x, start.y + a.y};
    outline.CDrawComposite::AddChild(new CDrawLine(end.x, end.y, below.x, below.y));
    outline.CDrawComposite::AddChild(new CDrawLine(below.x, below.y, under.x, under.y));
    outline.CDrawComposite::AddChild(new CDrawLine(under.x, under.y, start.x, start.y));
    outline.m_dwState |= DOS_VALID;
    auto cut = std::make_unique<CDrawCutPiece>(CDrawPiece(outline), 0);
    CDrawObj* element = cut->m_pOutline->GetChild(0);
    auto* notches = new CDrawNotches;
    notches->m_fWidth = 3.0f;
    notches->m_fDepth = 5.0f;
    notches->m_afSpacing[0] = 0.5f;
    notches->m_afSpacing[1] = static_cast<const CDrawLineBase*>(element)->GetLength(nullptr, true) - 1.0f;
    notches->m_pPiece = cut.get();
    notches->BuildMarks(element, nullptr);
    EXPECT_TRUE(notches->BuildMarks(element, nullptr));
    EXPECT_EQ(notches->GetPointCount(), 2);
    EXPECT_TRUE(cut->AddMark(notches));
    cut->m_info.SetText(CutPieceInfo::kName, "front");
    cut->m_info.SetText(CutPieceInfo::kSizeName, "M");
    cut->m_info.SetText(CutPieceInfo::kMaterial, "fabric");
    return cut;
}

} // namespace

TEST_F(PointGradeClosedOutlineTest, AnOutlineGradedAtBothEndsOfALongElementStaysClosed)
{
    const Case cases[] = {
        {"dense curve", true, 1000, 1.5f},
        {"dense chain", false, 1000, 1.5f},
        {"sparse curve", true, 40, 30.0f},
        {"sparse chain", false, 40, 30.0f},
        {"dense curve, unequal spacings", true, 1000, 0.8f, 1.9f},
        {"dense chain, unequal spacings", false, 1000, 1.9f, 0.8f},
        {"dense curve turned 45 degrees, 2.5 mm apart", true, 600, 2.5f, 0, 45},
        {"dense chain turned 135 degrees, 2.5 mm apart", false, 600, 2.5f, 0, 135},
        {"sparse curve turned 90 degrees", true, 40, 30.0f, 0, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        Frame()->resize(1500, 800);
        {
            GradingSpace space;
            ASSERT_TRUE(SetSizeTable({MakeSizeRecord("S", 0x0000FF, false), MakeSizeRecord("M", 0x808000, true),
                                      MakeSizeRecord("L", 0x00C0C0, false)},
                                     &space));
            auto cut = LongPiece(c);
            ASSERT_TRUE(AddCutPiece(cut, &space));
            ASSERT_TRUE(WriteExtendFile(Path("long.pie"), &space));
        }
        ASSERT_TRUE(Open(Path("long.pie")));
        ShowOpenedDocument();
        ClickBar(0);
        CPointGradeDlg& dlg = OpenDialog();
        const std::vector<FloatPoint> v = Nodes(c);
        struct Graded {
            FloatPoint at;
            FloatPoint s, l; // the moves in S and L
        };
        const Graded graded[] = {{v.back(), {-4, -1.5f}, {4, 1.5f}}, {v.front(), {3, -2}, {-3, 2}}};
        for (const Graded& g : graded) {
            ClickPoint(g.at.x, g.at.y);
            const int shown = dlg.GetCurrentPoint();
            ASSERT_GE(shown, 0);
            EXPECT_EQ(Record(shown)->kind, GradePointRecord::kNotchKind);
            Click(dlg.m_pAmountMode[0]);
            TypeIntoGridCell(dlg, *dlg.Grid(), 1, 3, std::to_string(g.s.x).c_str());
            TypeIntoGridCell(dlg, *dlg.Grid(), 1, 4, std::to_string(g.s.y).c_str());
            TypeIntoGridCell(dlg, *dlg.Grid(), 3, 3, std::to_string(g.l.x).c_str());
            TypeIntoGridCell(dlg, *dlg.Grid(), 3, 4, std::to_string(g.l.y).c_str());
            Click(dlg.m_pGrade);
        }
        for (int size = 0; size < 3; ++size) {
            SCOPED_TRACE(size);
            const CDrawCutPiece* piece = theGradingSpace.pieces[static_cast<size_t>(size)].get();
            const int n = piece->m_pOutline->GetChildCount();
            ASSERT_EQ(n, 4);
            for (int e = 0; e < n; ++e) {
                const CDrawObj* a = piece->m_pOutline->GetChild(e);
                const CDrawObj* b = piece->m_pOutline->GetChild((e + 1) % n);
                const int last = a->GetPointCount() - 1;
                EXPECT_NEAR(a->GetPointX(last), b->GetPointX(0), 1e-3) << "element " << e;
                EXPECT_NEAR(a->GetPointY(last), b->GetPointY(0), 1e-3) << "element " << e;
            }
            const CDrawObj* along = piece->m_pOutline->GetChild(0);
            const int last = along->GetPointCount() - 1;
            const FloatPoint moveEnd = size == 0 ? graded[0].s : size == 2 ? graded[0].l : FloatPoint{0, 0};
            const FloatPoint moveStart = size == 0 ? graded[1].s : size == 2 ? graded[1].l : FloatPoint{0, 0};
            EXPECT_NEAR(along->GetPointX(last), v.back().x + moveEnd.x, 1e-3);
            EXPECT_NEAR(along->GetPointY(last), v.back().y + moveEnd.y, 1e-3);
            EXPECT_NEAR(along->GetPointX(0), v.front().x + moveStart.x, 1e-3);
            EXPECT_NEAR(along->GetPointY(0), v.front().y + moveStart.y, 1e-3);
        }
        dlg.reject();
        CloseDocument();
        m_app.reset();
        CloseSingleInstanceMutex();
    }
}
