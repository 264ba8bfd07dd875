// The marker view's painting of laid pieces on a recording context: the grain-line label as the
// menu's switches compose it, the matching points in plaid state, the key points, the colour
// rule and the seam switch; the pieces show before the fabrics are confirmed as after.
#include "LayoraTestSupport.h"
#include "MarkerGridInput.h"

#include "DC.h"
#include "MessageBeep.h"
#include "MessageBox.h"
#include "TextCodec.h"
#include "app/Resource.h"
#include "bars/GridBar.h"
#include "bars/TreeBar.h"
#include "view/MarkView.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"

#include <QImage>
#include <QTreeWidget>

using namespace layora_test;

namespace {

class MarkPaintTest : public LayoraTest {
protected:
    CMarkView& View() const { return *Frame()->GetView(); }
    // One piece of material A laid, the fabrics confirmed.
    void LayOne(std::unique_ptr<CDrawCutPiece> piece)
    {
        LoadPieces(WritePieceFile("one.pie", {piece.get()}));
        Command(ID_MAKE_FABRICS);
        Command(ID_TAKE_DOWN_ALL);
        Command(ID_CONFIRM_FABRIC);
        ASSERT_EQ(Frame()->IsMarkerLoaded(), 1);
        ASSERT_EQ(Laid().size(), 1u);
        ShowOrigin();
    }
    // The view scrolled so that the fabric's corner, where pieces are taken down, is in sight.
    void ShowOrigin()
    {
        FloatPoint p{200, 200};
        View().ModelToLogicalF(&p, 1);
        View().ScrollToLogical(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    std::vector<std::string> Paint(bool printing = false)
    {
        CRecordingDC dc;
        dc.SetPrinting(printing);
        View().OnDraw(&dc);
        return dc.m_calls;
    }
    // The texts painted, in order.
    std::vector<std::string> Texts()
    {
        std::vector<std::string> out;
        for (const std::string& c : Paint())
            if (c.rfind("TextOut(", 0) == 0) {
                const size_t second = c.find(',', c.find(',') + 1);
                out.push_back(c.substr(second + 1, c.size() - second - 2));
            }
        return out;
    }
    static size_t Count(const std::vector<std::string>& calls, const std::string& prefix)
    {
        size_t n = 0;
        for (const std::string& c : calls)
            n += c.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    CPoint Logical(float x, float y) const
    {
        FloatPoint p{x, y};
        View().ModelToLogicalF(&p, 1);
        return {static_cast<int>(p.x), static_cast<int>(p.y)};
    }
};

} // namespace

TEST(GrainLabelComposition, TheSwitchesPickTheFieldsOfTheStoredLabel)
{
    auto piece = MarkerPiece(Utf8ToGb("前片"), "M", Utf8ToGb("面布"));
    enum { S = 1, N = 2, P = 4, Mat = 8, Z = 16 };
    const std::string stored = Utf8ToGb("K100前片2\nM-面布");
    const struct {
        int on;
        const char* text;
        const char* first;
        const char* second;
    } rows[] = {
        {S | N | P | Mat | Z, nullptr, "K100前片2", "M-面布"},
        {N, nullptr, "前片", ""},
        {N | P, nullptr, "前片2", ""},
        {S | P | Mat, nullptr, "K1002", "面布"},
        {Z, nullptr, "", "M"},
        {Mat, nullptr, "", "面布"},
        // The name absent: at most the name.
        {S | P, "K100后片2\nM-面布", "", ""},
        {S | N, "K100后片2\nM-面布", "前片", ""},
        // The material at the start of the second line gives no size part.
        {Z | N, "前片\n面布M", "前片", ""},
        // No line feed: all second line.
        {S | N | P | Mat | Z, "M-面布", "", "M-面布"},
    };
    for (const auto& row : rows) {
        bool switches[CMarkView::SwitchCount] = {};
        switches[CMarkView::ShowStyleNumber] = row.on & S;
        switches[CMarkView::ShowPieceName] = row.on & N;
        switches[CMarkView::ShowPiecesPerSet] = row.on & P;
        switches[CMarkView::ShowMaterialName] = row.on & Mat;
        switches[CMarkView::ShowSizeName] = row.on & Z;
        const std::string text = row.text ? Utf8ToGb(row.text) : stored;
        const CMarkView::GrainLabel label = CMarkView::ComposeGrainLabel(text, piece.get(), switches);
        EXPECT_EQ(GbToUtf8(label.first), row.first) << row.on << " " << (row.text ? row.text : "");
        EXPECT_EQ(GbToUtf8(label.second), row.second) << row.on << " " << (row.text ? row.text : "");
    }
    // Without an owner both lines are empty.
    bool all[CMarkView::SwitchCount];
    std::fill(std::begin(all), std::end(all), true);
    EXPECT_EQ(CMarkView::ComposeGrainLabel(stored, nullptr, all).first, "");
    EXPECT_EQ(CMarkView::ComposeGrainLabel(stored, nullptr, all).second, "");
    // The name is found on a character boundary, not inside two characters: "啊" (B0 A1) stands
    // across the boundary of the first two characters and then whole.
    auto ah = MarkerPiece("\xB0\xA1", "M", "A");
    bool styleAndCount[CMarkView::SwitchCount] = {};
    styleAndCount[CMarkView::ShowStyleNumber] = true;
    styleAndCount[CMarkView::ShowPiecesPerSet] = true;
    const std::string across = "\xC7\xB0\xA1\xC6\xB0\xA1Z\nM A";
    EXPECT_EQ(CMarkView::ComposeGrainLabel(across, ah.get(), styleAndCount).first, "\xC7\xB0\xA1\xC6Z");
}

TEST_F(MarkPaintTest, TheLabelFollowsTheMenusSwitches)
{
    CMessageBoxCapture boxes;
    Start();
    LayOne(MarkerPiece("Front", "M", "A", 1, 0, "K1 Front 2\nM-A"));
    // Taken down, the piece's size carries its ordinal.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"K1 Front 2", "M(1)-A"}));
    const struct {
        unsigned command;
        std::vector<std::string> texts;
    } steps[] = {
        {ID_SHOW_STYLE_NUMBER, {"Front 2", "M(1)-A"}},
        {ID_SHOW_PIECES_PER_SET, {"Front", "M(1)-A"}},
        {ID_SHOW_MATERIAL_NAME, {"Front", "M(1)"}},
        {ID_SHOW_SIZE_NAME, {"Front", ""}},
        {ID_SHOW_PIECE_NAME, {"", ""}},
        {ID_SHOW_STYLE_NUMBER, {"K1 ", ""}},
    };
    for (const auto& s : steps) {
        Command(s.command);
        EXPECT_EQ(Texts(), s.texts) << s.command;
    }
    EXPECT_TRUE(boxes.m_requests.empty());
}

TEST_F(MarkPaintTest, ThePiecesShowBeforeAndAfterTheFabricsAreConfirmed)
{
    Start();
    auto piece = MarkerPiece("Front", "M", "A", 1, 0, "K1 Front 2\nM A");
    LoadPieces(WritePieceFile("one.pie", {piece.get()}));
    Command(ID_MAKE_FABRICS);
    Command(ID_TAKE_DOWN_ALL);
    ASSERT_EQ(Laid().size(), 1u);
    ShowOrigin();
    EXPECT_EQ(Count(Paint(), "TextOut("), 2u);
    Command(ID_CONFIRM_FABRIC);
    ShowOrigin();
    EXPECT_EQ(Count(Paint(), "TextOut("), 2u);
}

TEST_F(MarkPaintTest, PlaidStateShowsTheMatchingPointsAndKeyPointDisplayEveryPoint)
{
    Start();
    LayOne(MarkerPiece("Front", "M", "A", 1));
    CDrawCutPiece& laid = *Laid()[0];
    const float x0 = laid.m_bounds.GetPointX(0), y0 = laid.m_bounds.GetPointY(0);
    laid.AddMatchPoint(x0 + 10, y0 + 20, 1, 0, 2);
    laid.AddMainMatchPoint(x0 + 30, y0 + 20, 1, 4, 2);
    laid.AddMainMatchPoint(x0 + 50, y0 + 20, 1, -1, 2);
    laid.m_info.SetInt(CutPieceInfo::kMainPiece, 2);
    laid.m_info.SetFloat(CutPieceInfo::kPlaidX, 70);
    laid.m_info.SetFloat(CutPieceInfo::kPlaidY, 20);
    auto has = [](const std::vector<std::string>& calls, const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    };
    const CPoint match = Logical(x0 + 10, y0 + 20), main = Logical(x0 + 30, y0 + 20), none = Logical(x0 + 50, y0 + 20),
                 plaid = Logical(x0 + 70, y0 + 20);
    auto cross = [](CPoint p) {
        return "MoveTo(" + std::to_string(p.x - 10) + "," + std::to_string(p.y - 10) + ")";
    };
    auto square = [](CPoint p) {
        return std::to_string(p.x - 10) + "," + std::to_string(p.y + 10) + "," + std::to_string(p.x + 10) + "," +
               std::to_string(p.y - 10);
    };
    // Mode 0: none of them.
    std::vector<std::string> calls = Paint();
    EXPECT_FALSE(has(calls, cross(match)));
    EXPECT_FALSE(has(calls, "Rectangle(" + square(main) + ")"));
    // Plaid state: the matching point's cross, a square for the main point with an id, none for
    // the one without, a rounded square at the plaid reference of a piece matched to another.
    Command(ID_PLAID_STATE);
    calls = Paint();
    EXPECT_TRUE(has(calls, cross(match)));
    EXPECT_TRUE(has(calls, "Rectangle(" + square(main) + ")"));
    EXPECT_FALSE(has(calls, "Rectangle(" + square(none) + ")"));
    EXPECT_TRUE(has(calls, "RoundRect(" + square(plaid) + ",5,5)"));
    laid.m_info.SetInt(CutPieceInfo::kMainPiece, 0);
    EXPECT_FALSE(has(Paint(), "RoundRect(" + square(plaid) + ",5,5)"));
    // Key-point display wins over plaid state: a yellow pen and a cross at every corner.
    Command(ID_KEY_POINTS);
    calls = Paint();
    EXPECT_TRUE(has(calls, "Pen(0,1,#ffff00)"));
    EXPECT_TRUE(has(calls, cross(Logical(x0, y0))));
    EXPECT_FALSE(has(calls, "Rectangle(" + square(main) + ")"));
}

TEST_F(MarkPaintTest, ThePieceColourRuleAndTheSeamSwitch)
{
    Start();
    LayOne(MarkerPiece("Front", "M", "A", 1));
    CDrawCutPiece& laid = *Laid()[0];
    const struct {
        COLORREF colour;
        bool printing;
        const char* pen;
    } rows[] = {
        {RGB(0, 0, 0), false, "Pen(0,1,#ffffff)"},
        {RGB(0, 0, 0), true, "Pen(0,1,#000000)"},
        {RGB(255, 255, 255), true, "Pen(0,1,#000000)"},
        {RGB(255, 255, 255), false, "Pen(0,1,#ffffff)"},
        {RGB(0, 128, 0), false, "Pen(0,1,#008000)"},
    };
    for (const auto& row : rows) {
        laid.m_info.SetColour(row.colour);
        // Printing paints no lay through the view (pages have their own path): the painter
        // itself is asked.
        CRecordingDC dc;
        dc.SetPrinting(row.printing);
        View().DrawObject(&laid, &dc, CDrawView::PaintNormal);
        EXPECT_NE(std::find(dc.m_calls.begin(), dc.m_calls.end(), row.pen), dc.m_calls.end())
            << row.pen << " " << row.printing;
    }
    // Seam lines (naming no edge) round a box 10 beyond the piece: it is cut on what they enclose
    // with it, shown under 缝边显示.
    const float x0 = laid.m_bounds.GetPointX(0), y0 = laid.m_bounds.GetPointY(0);
    const float x1 = laid.m_bounds.GetPointX(1), y1 = laid.m_bounds.GetPointY(1);
    if (!laid.m_pSeamOutline)
        laid.m_pSeamOutline = new CDrawComposite;
    laid.m_pSeamOutline->AddChild(new CDrawLine(x0 - 10, y0 - 10, x0 + 110, y0 - 10));
    laid.m_pSeamOutline->AddChild(new CDrawLine(x0 + 110, y0 - 10, x0 + 110, y1 + 10));
    laid.m_pSeamOutline->AddChild(new CDrawLine(x0 + 110, y1 + 10, x0 - 10, y1 + 10));
    laid.m_pSeamOutline->AddChild(new CDrawLine(x0 - 10, y1 + 10, x0 - 10, y0 - 10));
    // An edit from outside the piece's operations says so.
    laid.ShapeEdited();
    ASSERT_LT(x1, x0 + 110);
    auto reaches = [&](float x, float y) {
        const CPoint l = Logical(x, y);
        const std::string at = std::to_string(l.x) + "," + std::to_string(l.y);
        for (const std::string& c : Paint())
            if (c.find(at) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(reaches(x0 + 110, y0 - 10));
    // 缝边显示 off: the seam outline goes, and the seam marks with it.
    Command(ID_SHOW_SEAM_ALLOWANCE);
    EXPECT_FALSE(View().GetSwitch(CMarkView::ShowSeamMarks));
    EXPECT_FALSE(reaches(x0 + 110, y0 - 10));
    // 净边显示 on: the outline shows (off by default).
    const FloatPoint corner{laid.m_pOutline->GetChild(0)->GetPointX(1), laid.m_pOutline->GetChild(0)->GetPointY(1)};
    EXPECT_FALSE(reaches(corner.x, corner.y));
    Command(ID_SHOW_NET_EDGE);
    EXPECT_TRUE(reaches(corner.x, corner.y));
}

TEST_F(MarkPaintTest, APieceWithoutSeamAllowanceShowsItsOutlineAsItsCuttingLine)
{
    // The sample bodice (seam allowance all round) and a rectangle without seam allowance, of one
    // material, laid and confirmed. The rectangle is cut on its outline: the outline shows where
    // a cutting line shows, under 缝边显示 as under 净边显示; the bodice's outline only under
    // 净边显示, its seam allowance under 缝边显示.
    Start();
    auto plain = MarkerPiece("Plain", "M", Utf8ToGb("面料"), 1, 0, "K1 Plain 1\nM");
    LoadPieces(SampleFile("bodice.pie"));
    LoadPieces(WritePieceFile("plain.pie", {plain.get()}), true);
    Command(ID_MAKE_FABRICS);
    Command(ID_TAKE_DOWN_ALL);
    Command(ID_CONFIRM_FABRIC);
    ASSERT_EQ(Laid().size(), 3u);
    CDrawCutPiece *rectangle = nullptr, *bodice = nullptr;
    for (CDrawCutPiece* p : Laid())
        (p->m_info.GetText(CutPieceInfo::kName) == "Plain" ? rectangle : bodice) = p;
    ASSERT_TRUE(rectangle && bodice);
    ASSERT_FALSE(rectangle->HasWholeSeamAllowance());
    ASSERT_TRUE(bodice->HasWholeSeamAllowance());
    // The last point of the first plain line of a composite.
    auto lineEnd = [](const CDrawComposite* c) {
        for (const CDrawObj* e : c->GetChildren())
            if (e && !dynamic_cast<const CDrawComposite*>(e) && e->GetPointCount() >= 2)
                return FloatPoint{e->GetPointX(e->GetPointCount() - 1), e->GetPointY(e->GetPointCount() - 1)};
        return FloatPoint{-1e6f, -1e6f};
    };
    // Whether the piece's painting reaches the point.
    auto reaches = [&](CDrawCutPiece* piece, FloatPoint m) {
        CRecordingDC dc;
        View().DrawObject(piece, &dc, CDrawView::PaintNormal);
        const CPoint l = Logical(m.x, m.y);
        const std::string at = std::to_string(l.x) + "," + std::to_string(l.y);
        return std::any_of(dc.m_calls.begin(), dc.m_calls.end(),
                           [&](const std::string& c) { return c.find(at) != std::string::npos; });
    };
    const struct {
        bool seam, net;
        bool rectangleOutline, bodiceOutline, bodiceSeam;
    } rows[] = {
        {true, false, true, false, true}, // as the program starts
        {false, false, false, false, false},
        {true, true, true, true, true},
        {false, true, true, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << "缝边显示 " << row.seam << ", 净边显示 " << row.net);
        if (View().GetSwitch(CMarkView::ShowSeamAllowance) != row.seam)
            Command(ID_SHOW_SEAM_ALLOWANCE);
        if (View().GetSwitch(CMarkView::ShowNetEdge) != row.net)
            Command(ID_SHOW_NET_EDGE);
        EXPECT_EQ(reaches(rectangle, lineEnd(rectangle->m_pOutline)), row.rectangleOutline);
        EXPECT_EQ(reaches(bodice, lineEnd(bodice->m_pOutline)), row.bodiceOutline);
        EXPECT_EQ(reaches(bodice, lineEnd(bodice->m_pSeamOutline)), row.bodiceSeam);
    }
}

TEST_F(MarkPaintTest, TheFabricsEdgesShowOverItsChecks)
{
    // Checks from 0 in both directions: the first lines run along the fabric's lower and left
    // edges. The window is tall enough for the fabric's width, so that every edge is in view.
    Start();
    Frame()->resize(1280, 1000);
    shelltest::ProcessEvents();
    auto piece = MarkerPiece("Front", "M", "A", 1);
    LoadPieces(WritePieceFile("one.pie", {piece.get()}));
    Command(ID_MAKE_FABRICS);
    markertest::GridUser user(Frame()->m_wndGridBar->Grid());
    user.EditByClick(CClothInfo::RowStriped);
    user.EnterValue(CClothInfo::RowVSpacing, "50");
    user.EnterValue(CClothInfo::RowHSpacing, "50");
    Command(ID_CONFIRM_FABRIC);
    ASSERT_EQ(Frame()->IsMarkerLoaded(), 1);
    View().viewport()->update();
    shelltest::ProcessEvents();
    const QImage shown = View().viewport()->grab().toImage();
    const CClothInfo& fabric = *Doc()->GetFabric();
    const COLORREF c = fabric.m_block.color;
    const QRgb stripe = qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF;
    // The colour along a row (or column) of pixels through a model point, from its pixel onward,
    // when all of them have one; 0x1000000 when they do not.
    auto lineColour = [&](FloatPoint from, bool horizontal) {
        FloatPoint m = from;
        CPoint at;
        View().ModelToClient(&m, 1, &at);
        for (int off = -1; off <= 1; ++off) {
            const int x0 = horizontal ? at.x + 8 : at.x + off, y0 = horizontal ? at.y + off : at.y - 8;
            if (!shown.valid(x0, y0))
                continue;
            const QRgb first = shown.pixel(x0, y0) & 0xFFFFFF;
            bool same = first != (View().BackgroundColor & 0xFFFFFF);
            for (int d = 0; d < 100 && same; ++d) {
                const int x = horizontal ? x0 + d : x0, y = horizontal ? y0 : y0 - d;
                same = shown.valid(x, y) && (shown.pixel(x, y) & 0xFFFFFF) == first;
            }
            if (same)
                return first;
        }
        return QRgb(0x1000000);
    };
    const float width = fabric.m_fWidthCM * 10;
    const QRgb top = lineColour({0, width}, true);
    ASSERT_NE(top, 0x1000000u) << "the upper edge, along no check";
    EXPECT_NE(top, stripe);
    EXPECT_EQ(lineColour({0, 0}, true), top) << "the lower edge";
    EXPECT_EQ(lineColour({0, 0}, false), top) << "the left edge";
    // A check line inside the fabric is drawn in the fabric's colour.
    EXPECT_EQ(lineColour({0, 500}, true), stripe);
}

// A picture of a confirmed marker of two fabrics on a checked fabric, its pieces laid in their
// colours with their labels, for a person to look at (LAYORA_MARKER_PICTURE names the file).
TEST_F(MarkPaintTest, PictureOfAConfirmedMarkerOnACheckedFabric)
{
    const char* picture = std::getenv("LAYORA_MARKER_PICTURE");
    if (!picture)
        GTEST_SKIP() << "LAYORA_MARKER_PICTURE names no file";
    Start();
    CClothInfo& fabric = *Doc()->GetFabric();
    MakeCheckedPictureFabric(fabric, 100);
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
    pieces.push_back(MarkerPiece("Front", "M", "Shell", 2, 0, "K7 Front 2\nM-Shell", 220, 150));
    pieces.push_back(MarkerPiece("Back", "M", "Shell", 1, 0, "K7 Back 1\nM-Shell", 200, 170));
    pieces.push_back(MarkerPiece("Sleeve", "M", "Lining", 2, 0, "K7 Sleeve 2\nM-Lining", 150, 80));
    const COLORREF colours[] = {RGB(255, 80, 80), RGB(255, 230, 60), RGB(120, 255, 120)};
    for (size_t i = 0; i < pieces.size(); ++i)
        pieces[i]->m_info.SetColour(colours[i]);
    std::vector<CDrawCutPiece*> raw;
    for (auto& p : pieces)
        raw.push_back(p.get());
    LoadPieces(WritePieceFile("style.pie", raw));
    Command(ID_MAKE_FABRICS);
    Command(ID_TAKE_DOWN_ALL);
    // Laid side by side, as the view's moves would leave them.
    float x = 30;
    for (CDrawCutPiece* p : Laid()) {
        p->Offset(x, 60);
        x += p->m_bounds.GetPointX(1) - p->m_bounds.GetPointX(0) + 20;
    }
    Command(ID_CONFIRM_FABRIC);
    ASSERT_EQ(Frame()->IsMarkerLoaded(), 1);
    // The shell fabric in view, its outlines shown (净边显示), in plaid state.
    Frame()->m_wndTreeBar->Tree()->setCurrentItem(Frame()->m_wndTreeBar->Entries().front()->item);
    Command(ID_SHOW_NET_EDGE);
    Command(ID_PLAID_STATE);
    Laid()[0]->AddMatchPoint(Laid()[0]->m_bounds.GetPointX(0) + 40, Laid()[0]->m_bounds.GetPointY(0) + 40, 1, 0, 2);
    Frame()->resize(1280, 800);
    shelltest::ProcessEvents();
    View().ApplyZoom(2.2f);
    FloatPoint centre{560, 200};
    View().ModelToLogicalF(&centre, 1);
    View().ScrollToLogical(static_cast<int>(centre.x), static_cast<int>(centre.y));
    View().viewport()->update();
    shelltest::ProcessEvents();
    EXPECT_TRUE(Frame()->grab().save(QString::fromUtf8(picture)));
}

TEST_F(MarkPaintTest, ZoomClampsWithASoundAndEveryToolHasACursorOfItsOwn)
{
    Start();
    CMarkView& view = View();
    std::vector<unsigned> sounds;
    const BeepHandler old = SetBeepHandler([&](unsigned type) { sounds.push_back(type); });
    const struct {
        float asked;
        float scale;
        size_t sounds;
    } rows[] = {{0.01f, 0.1f, 1}, {0.5f, 0.5f, 1}, {80.0f, 50.0f, 2}, {50.0f, 50.0f, 2}};
    for (const auto& row : rows) {
        view.ApplyZoom(row.asked);
        EXPECT_EQ(view.Scale, row.scale) << row.asked;
        EXPECT_EQ(sounds.size(), row.sounds) << row.asked;
    }
    SetBeepHandler(old);
    // Each of the 18 tools shows a cursor image of its own; 14 and 15 are shown without being
    // remembered; a zoom, even to the scale there is, shows the remembered tool's cursor again.
    std::vector<QImage> images;
    for (int i = 0; i < 18; ++i) {
        view.SetToolCursor(i, 0);
        const QImage image = view.GetShownCursor().pixmap().toImage();
        for (size_t j = 0; j < images.size(); ++j)
            EXPECT_NE(image, images[j]) << i << " and " << j;
        images.push_back(image);
    }
    view.SetToolCursor(3, 0);
    view.SetToolCursor(14, 0);
    EXPECT_EQ(view.ToolCursor, 3);
    view.ApplyZoom(view.Scale);
    EXPECT_EQ(view.GetShownCursor().pixmap().toImage(), images[3]);
}

TEST_F(MarkPaintTest, APointIsACrossOnlyInsideTheSixteenBitWindow)
{
    Start();
    View().Scale = 1.0f;
    // Where model (0, 0) lands: a point is put at a logical position by its offset from there.
    FloatPoint zero{0.0f, 0.0f};
    View().ModelToLogicalF(&zero, 1);
    const struct {
        float x, y;
        bool drawn;
    } cases[] = {
        {32766.5f, 0.0f, true},  {32767.0f, 0.0f, false},  {-32766.5f, 0.0f, true}, {-32767.0f, 0.0f, false},
        {0.0f, 32766.5f, true},  {0.0f, -32767.0f, false}, {0.0f, 32767.0f, false}, {0.0f, 0.0f, true},
    };
    for (const auto& c : cases) {
        CDrawPoint point(c.x - zero.x, c.y - zero.y);
        point.m_nDotShape = 6;
        CRecordingDC dc;
        View().DrawObject(&point, &dc, 0);
        EXPECT_EQ(Count(dc.m_calls, "MoveTo("), c.drawn ? 2u : 0u) << c.x << "," << c.y;
    }
}

TEST_F(MarkPaintTest, APieceSewnOnOneSlopedEdgeShowsItsCuttingLine)
{
    // A trapezoid sewn on its sloped side only: under 缝边显示 (净边显示 off) the painting runs
    // round its cutting line, the bottom run on to the seam line; the allowance stays whole to the
    // seam line's square end past the top, which the line reaches.
    Start();
    LayOne(SewnMarkerPiece("Front", cut_test::Lines({{0, 0}, {100, 0}, {80, 50}, {0, 50}, {0, 0}}), 1, 1, 0));
    CDrawCutPiece& laid = *Laid()[0];
    ASSERT_TRUE(View().GetSwitch(CMarkView::ShowSeamAllowance));
    ASSERT_FALSE(View().GetSwitch(CMarkView::ShowNetEdge));
    CRecordingDC dc;
    View().DrawObject(&laid, &dc, CDrawView::PaintNormal);
    auto reaches = [&](FloatPoint m) {
        const CPoint l = Logical(m.x, m.y);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const std::string at = std::to_string(l.x + dx) + "," + std::to_string(l.y + dy);
                for (const std::string& c : dc.m_calls)
                    if (c.find(at) != std::string::npos)
                        return true;
            }
        return false;
    };
    // Every corner of the cutting line (the allowance whole to the seam line's square end past the
    // top, where a cutter would have cut it back to the top's run-on).
    for (const FloatPoint& corner : laid.CuttingPoints())
        EXPECT_TRUE(reaches(corner)) << corner.x << "," << corner.y;
    // Both ends of the seam line lie on the cutting line.
    const CDrawObj* seam = laid.m_pSeamOutline->GetChild(0);
    for (int i : {0, 1}) {
        const FloatPoint end{seam->GetPointX(i), seam->GetPointY(i)};
        EXPECT_TRUE(reaches(end)) << end.x << "," << end.y;
    }
}

