// Pieces sewn on some edges only, drafted as a pattern maker drafts them: the outline by typed
// points (and a curve by typed key points), the piece by 样片取出, the seam allowance by 加缝边
// given edge by edge (each sewn edge picked, its width typed), the cut piece by 裁片作成, then saved with
// its piece file. The cut piece's cutting line holds each sewn edge's whole allowance and nothing
// beyond an unsewn edge. With the variable VELMORA_WRITE_SAMPLES set, each piece file named
// partly-sewn-* replaces marker/tests/data/<name>.pie, which the marker program's tests lay and plot.
#include "ToolHarness.h"
#include "CutPieceTestSupport.h"

#include "MessageBox.h"
#include "PieceSettingDlg.h"
#include "TextCodec.h"
#include "bars/PieceBar.h"
#include "base/EntityRelationTable.h"
#include "base/RelationInfo.h"
#include "cutpieces/DrawCutPiece.h"
#include "pieces/DrawPiece.h"

#include <QComboBox>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace partlysewnpiecetest {

using namespace toolharness;

constexpr unsigned kLine = 32776;
constexpr unsigned kCurve = 32783;
constexpr unsigned kExtract = 32840;
constexpr unsigned kSeam = 32941;
constexpr unsigned kMakeCutPiece = CDesignView::kMakeCutPieceCommand;

// The marker program's test data folder of the source tree.
std::string MarkerDataFile(const std::string& name)
{
    const std::string data = SUITE_TEST_DATA_DIR;
    const std::string tail = "pattern/tests/data";
    return data.substr(0, data.size() - tail.size()) + "marker/tests/data/" + name;
}

// Whether p lies inside the closed polygon (even-odd rule).
bool Inside(const std::vector<FloatPoint>& poly, FloatPoint p) { return cut_test::Inside(poly, p) > 0.0; }

struct Case {
    const char* name;                    // of the piece file
    std::vector<FloatPoint> outline;     // drafted straight edges, corner i to corner i + 1
    bool curvedTop;                      // the last edge a curve through a raised middle instead
    std::vector<std::pair<int, float>> sewn; // drafted edge, width
    std::vector<FloatPoint> inside;      // relative to the drafted outline
    std::vector<FloatPoint> outside;
    bool oneRun = false;                 // the sewn edges given in one run of 加缝边, not one by one
    float pickAt = 1.0f / 3;             // where along a drafted edge it is picked
};

// 1: edge 0 sewn 20 mm meets edge 1 (turning up by 10°) sewn 8 at a convex corner: edge 0's
// allowance stays whole up to the corner. 2: only edge 1 sewn 10, at a reflex corner: nothing
// below the unsewn bottom edge. 3: a rectangle whose top is an unsewn curve, its right side sewn.
const Case kCases[] = {
    {"partly-sewn-convex",
     {{0, 0}, {100, 0}, {200, 17.63f}, {200, 150}, {0, 150}},
     false,
     {{0, 20.0f}, {1, 8.0f}},
     {{90, -19}, {99, -19}, {50, -19}, {150, 2}},
     {{50, -21}, {205, 50}}},
    {"partly-sewn-reflex",
     {{0, 0}, {100, 0}, {200, -17.63f}, {200, 150}, {0, 150}},
     false,
     {{1, 10.0f}},
     {{150, -15}, {110, -5}},
     {{50, -2}, {80, -2}, {95, -2}, {-2, 50}}},
    {"partly-sewn-curve",
     {{0, 0}, {100, 0}, {100, 100}, {0, 100}},
     true,
     {{1, 10.0f}},
     {{108, 50}, {50, 120}},
     {{50, -2}, {-2, 50}, {112, 50}}},
    // The convex corner of 1 with both edges given in one run, which joins their seam lines at the
    // corner: the wide allowance still runs whole to the corner. Then the same piece sewn all
    // round in one run, and the mirror image of the first (drafted the other way round).
    {"convex-run",
     {{0, 0}, {100, 0}, {200, 17.63f}, {200, 150}, {0, 150}},
     false,
     {{0, 20.0f}, {1, 8.0f}},
     {{90, -19}, {99, -19}, {50, -19}, {150, 2}, {100.5f, -15}},
     {{50, -21}, {205, 50}, {102, -19}},
     true},
    {"all-round-run",
     {{0, 0}, {100, 0}, {200, 17.63f}, {200, 150}, {0, 150}},
     false,
     {{0, 20.0f}, {1, 8.0f}, {2, 10.0f}, {3, 10.0f}, {4, 10.0f}},
     {{90, -19}, {99, -19}, {50, -19}, {150, 2}, {100.5f, -15}, {209, 50}, {-9, 50}},
     {{50, -21}, {211, 50}, {102, -19}},
     true},
    {"mirror-run",
     {{200, 0}, {100, 0}, {0, 17.63f}, {0, 150}, {200, 150}},
     false,
     {{1, 8.0f}, {0, 20.0f}}, // picked in the piece's own order round
     {{110, -19}, {101, -19}, {150, -19}, {50, 2}, {99.5f, -15}},
     {{150, -21}, {-5, 50}, {98, -19}},
     true,
     2.0f / 3},
};

class PartlySewnPieceTest : public CToolTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        m_h->Frame().m_wndPieceBar = new CPieceBar(&m_h->Frame());
        m_h->Frame().m_wndPieceBar->hide();
        m_h->Frame().m_wndPieceBar->SwitchDocument(&Doc());
        m_previousHandler = CPieceBar::SetAddCutPieceHandler([](CDrawPiece&) {});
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
    // The piece's outline element whose middle (its points' mean) lies nearest to m.
    int ElementAt(FloatPoint m)
    {
        int best = -1;
        float bestDistance = 1e9f;
        for (int i = 0; CDrawObj* e = Piece()->GetOutlineElement(i); ++i) {
            const int n = e->GetPointCount();
            if (n == 0)
                continue;
            // The nearest of its points to m, so that a curve's sampled points count as well.
            float d = 1e9f;
            for (int k = 0; k + 1 < n; ++k) {
                const FloatPoint mid{(e->GetPointX(k) + e->GetPointX(k + 1)) / 2,
                                     (e->GetPointY(k) + e->GetPointY(k + 1)) / 2};
                d = std::min(d, std::hypot(mid.x - m.x, mid.y - m.y));
            }
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return best;
    }

    CPieceBar::AddCutPieceHandler m_previousHandler;
};

TEST_P(PartlySewnPieceTest, IsCutOnEachWholeAllowanceAndNothingBeyondAnUnsewnEdge)
{
    const Case& c = GetParam();
    {
        // The outline drafted at the left of the window.
        const FloatPoint at{-300.0f, -80.0f};
        Start(kLine);
        if (c.curvedTop) {
            // The straight edges from the top left corner round to the top right one; the top a
            // curve through its raised middle.
            const FloatPoint tl = c.outline[3];
            TypePoint(tl.x + at.x, tl.y + at.y);
            for (int i = 0; i < 3; ++i)
                TypePoint(c.outline[i].x + at.x, c.outline[i].y + at.y);
            RightClick(0, 280);
            RightClick(0, 280);
            Start(kCurve);
            TypePoint(c.outline[2].x + at.x, c.outline[2].y + at.y);
            TypePoint((c.outline[2].x + tl.x) / 2 + at.x, tl.y + 30 + at.y);
            TypePoint(tl.x + at.x, tl.y + at.y);
            MoveAndRightClick(0, 280);
            RightClick(0, 280);
        } else {
            for (FloatPoint p : c.outline)
                TypePoint(p.x + at.x, p.y + at.y);
            TypePoint(c.outline[0].x + at.x, c.outline[0].y + at.y);
            RightClick(0, 280);
            RightClick(0, 280);
        }
        ASSERT_EQ(View().CurrentCommand, 0u);

        // 样片取出: the whole outline by a box, the piece put down at the right.
        Start(kExtract);
        m_h->Play({{Do::Move, at.x - 30, at.y + 200}, {Do::Press, at.x - 30, at.y + 200}, {Do::Move, at.x + 100, 0},
                   {Do::Move, at.x + 230, at.y - 40}, {Do::Release, at.x + 230, at.y - 40}});
        MoveAndRightClick(150, 0);
        View().EndTool();
        ASSERT_NE(Piece(), nullptr);
        // Where the drafted outline's lowest left corner went.
        float minX = 1e9f, minY = 1e9f, draftX = 1e9f, draftY = 1e9f;
        for (int i = 0; CDrawObj* e = Piece()->GetOutlineElement(i); ++i)
            for (int k = 0; k < e->GetPointCount(); ++k) {
                minX = std::min(minX, e->GetPointX(k));
                minY = std::min(minY, e->GetPointY(k));
            }
        for (FloatPoint p : c.outline) {
            draftX = std::min(draftX, p.x);
            draftY = std::min(draftY, p.y);
        }
        const FloatPoint shift{minX - draftX, minY - draftY};
        // A third of the way along the element the drafted edge became (two thirds along the
        // drafted edge where the piece runs round the other way): a pick near an element's end
        // would taper its allowance from the width carried.
        auto middle = [&](int edge) {
            const FloatPoint a = c.outline[edge], b = c.outline[(edge + 1) % c.outline.size()];
            return FloatPoint{a.x + (b.x - a.x) * c.pickAt + shift.x, a.y + (b.y - a.y) * c.pickAt + shift.y};
        };

        // 加缝边 given edge by edge: each sewn edge picked, its width typed, the tool ended; or
        // every sewn edge picked and given its width in one run of the tool.
        if (c.oneRun)
            Start(kSeam);
        for (const auto& [edge, width] : c.sewn) {
            if (!c.oneRun)
                Start(kSeam);
            const FloatPoint m = middle(edge);
            Click(m.x, m.y);
            ASSERT_EQ(Step(), 1);
            TypeValue(width);
            ASSERT_EQ(Step(), 0);
            if (!c.oneRun) {
                MoveAndRightClick(0, 280);
                ASSERT_EQ(View().CurrentCommand, 0u);
            }
        }
        if (c.oneRun) {
            MoveAndRightClick(0, 280);
            ASSERT_EQ(View().CurrentCommand, 0u);
        }
        // Only the chosen edges have seam lines.
        int sewnCount = 0;
        for (int i = 0; CDrawObj* e = Piece()->GetOutlineElement(i); ++i)
            sewnCount += Piece()->GetSeamLine(e) != nullptr;
        EXPECT_EQ(sewnCount, static_cast<int>(c.sewn.size()));
        for (const auto& [edge, width] : c.sewn) {
            const int row = Piece()->FindRelation(Piece()->GetOutlineElement(ElementAt(middle(edge))), PRT_SEAM_LINE);
            ASSERT_GE(row, 0) << edge;
            CRelationInfo* info = nullptr;
            Piece()->m_pRelations->GetAt(row, nullptr, nullptr, nullptr, &info);
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->GetFloat(1), width) << edge;
            EXPECT_EQ(info->GetFloat(2), width) << edge;
        }

        // 裁片作成: the piece clicked on its bottom edge, named in the bar's dialog.
        CPieceBar::SetAddCutPieceHandler({});
        CDialog::SetModalHandler([](CDialog& d) {
            if (auto* settings = dynamic_cast<CPieceSettingDlg*>(&d)) {
                settings->m_pName->setEditText(QStringLiteral("前片"));
                settings->m_pSize->setEditText(QStringLiteral("M"));
                settings->m_pMaterial->setEditText(QStringLiteral("面料"));
                return IDOK;
            }
            return IDCANCEL;
        });
        Start(kMakeCutPiece);
        const FloatPoint bottom = middle(0);
        Click(bottom.x - 10, bottom.y);
        View().EndTool();
        CDialog::SetModalHandler({});
        ASSERT_EQ(m_h->Frame().m_wndPieceBar->m_pieces.size(), 1u);

        // The cut piece is cut on each sewn edge's whole allowance and nothing beyond an unsewn
        // edge.
        const CDrawCutPiece* cut = m_h->Frame().m_wndPieceBar->m_pieces[0];
        const std::vector<FloatPoint>& line = cut->CuttingPoints();
        ASSERT_GE(line.size(), 3u);
        for (FloatPoint p : c.inside)
            EXPECT_TRUE(Inside(line, {p.x + shift.x, p.y + shift.y})) << p.x << ", " << p.y;
        for (FloatPoint p : c.outside)
            EXPECT_FALSE(Inside(line, {p.x + shift.x, p.y + shift.y})) << p.x << ", " << p.y;

        // Saved with its piece file.
        const std::string dir = shelltest::MakeTempDir("partly-sewn");
        const std::string saved = dir + "/" + c.name + ".bpd";
        {
            CMessageBoxCapture yes(IDYES);
            ASSERT_TRUE(Doc().OnSaveDocument(saved));
        }
        const std::string pie = dir + "/" + c.name + ".pie";
        ASSERT_TRUE(std::filesystem::exists(pie));
        if (std::getenv("VELMORA_WRITE_SAMPLES") && std::string(c.name).rfind("partly-sewn", 0) == 0) {
            std::filesystem::create_directories(std::filesystem::path(MarkerDataFile(c.name)).parent_path());
            std::filesystem::copy_file(pie, MarkerDataFile(std::string(c.name) + ".pie"),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        std::filesystem::remove_all(dir);
    }
}

INSTANTIATE_TEST_SUITE_P(Pieces, PartlySewnPieceTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == '-')
                                     ch = '_';
                             return name;
                         });

} // namespace partlysewnpiecetest
