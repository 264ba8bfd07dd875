// Dialog 338 "修改省" of the dart modify tool and its picture: the values it opens with (straight,
// curved, pleated, full-length pleat, punch hole, the display unit), which edits the curved-legs
// check enables, the refusals of OK (the dialog staying open and the piece copy untouched by a
// refused pass; a width just inside the edge before the dart passes), Cancel after a refused OK,
// the edits' change notices (a numeric prefix in 省长; a refused field stops neither the check
// boxes nor the picture), the cap side list without a selection or with typed text naming no
// item, and the picture: kept on a refused value, drawn for a too-wide dart and a negative pleat,
// painted the same twice with the pen, raster operation and brush it asks for.
#include "dialogs/DartModifyDlg.h"
#include "DC.h"
#include "Dialog.h"
#include "MessageBox.h"
#include "PieceTestSupport.h"
#include "RecordTestSupport.h"
#include "ShellTestSupport.h"
#include "arcs/DrawArc.h"
#include "curves/DrawCurve.h"
#include "dialogs/DialogHelpers.h"
#include "lines/DrawLine.h"
#include "factory/EntityFactory.h"
#include "pieces/DartShape.h"
#include "pieces/DrawDart.h"
#include "pieces/DrawPiece.h"
#include "process/Profile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dartmodifydlgtest {

using piece_test::MakeDartPiece;
using piece_test::PieceParts;

class DartModifyDlgTest : public ::testing::Test {
public:
    void SetUp() override
    {
        shelltest::EnsureQtApp();
        shelltest::ResetProgramState();
        SetUnit(0);
        m_piece.reset(MakeDartPiece(&m_parts));
    }
    void TearDown() override
    {
        CDialog::SetModalHandler({});
        shelltest::ResetProgramState();
    }
    static void SetUnit(int unit) { WriteProfileInt(kSettings, "Scale Int Item", unit); }

    // The fixture's dart reshaped by the construction (width, length, pleat in mm).
    void Reshape(float w, float L, float p)
    {
        DartShapeParams v;
        v.width = w;
        v.length = L;
        v.pleat = p;
        v.holeToTip = -1;
        v.piece = m_piece.get();
        v.dart = m_parts.dart;
        ASSERT_EQ(ReshapeDartInPiece(v, nullptr, nullptr), DSS_OK);
    }
    // Curves for the legs: A (40,0) to T (50,30) through (46,15), T to B (60,0) through (54,15).
    void MakeLegsCurved(bool firstLeg, bool secondLeg)
    {
        const float xs[2][3] = {{40, 46, 50}, {50, 54, 60}};
        const float ys[2][3] = {{0, 15, 30}, {30, 15, 0}};
        for (int k = 0; k < 2; ++k) {
            if (!(k == 0 ? firstLeg : secondLeg))
                continue;
            auto* curve = new CDrawCurve;
            for (int n = 0; n < 3; ++n)
                curve->AppendNode(xs[k][n], ys[k][n], 1.0f, true);
            delete m_parts.legs->GetChild(k);
            m_parts.legs->SetChild(k, curve);
        }
        m_parts.dart->m_bCurvedLegs = 1;
    }
    std::unique_ptr<CDrawPiece> m_piece;
    PieceParts m_parts{};
};

std::string Text(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

std::vector<uint8_t> DisplayRecord(const CDartShapeWnd& wnd)
{
    auto* set = const_cast<CDrawComposite*>(wnd.GetDisplaySet());
    return set ? ::Record(*set) : std::vector<uint8_t>{};
}

// The legs of the picture: A, tip, B.
struct Legs {
    FloatPoint a, tip, b;
};
Legs PictureLegs(const CDartShapeWnd& wnd)
{
    const auto* legs = dynamic_cast<const CDrawComposite*>(wnd.GetWorkingSet()->GetChild(0));
    return {piece_test::First(legs->GetChild(0)), piece_test::First(legs->GetChild(1)),
            piece_test::Last(legs->GetChild(1))};
}

// ---- Opening ----

TEST_F(DartModifyDlgTest, OpeningValuesAndEnabledEdits)
{
    struct Case {
        const char* name;
        std::function<void(DartModifyDlgTest&)> make;
        const char *width, *length, *pleat, *hole;
        bool curved;
    } cases[] = {
        {"straight", [](DartModifyDlgTest&) {}, "20", "31.62", "0", "0", false},
        {"pleat", [](DartModifyDlgTest& t) { t.Reshape(20, 30, 10); }, "20", "30", "10", "0", false},
        // Tip halfway between the pleat ends: 省长 shows the pleat length.
        {"full-length pleat", [](DartModifyDlgTest& t) { t.Reshape(20, 10, 10); }, "20", "10", "10", "0", false},
        {"hole rounded to 0.01 mm",
         [](DartModifyDlgTest& t) {
             ASSERT_TRUE(t.m_piece->SetDartPunchHole(t.m_parts.dart, new CDrawArc(50, 20.123456f, 1, 0, 6.2831853f)));
         },
         "20", "31.62", "0", "9.88", false},
        {"curved", [](DartModifyDlgTest& t) { t.MakeLegsCurved(true, true); }, "20", nullptr, "0", "0", true},
        {"second leg curved", [](DartModifyDlgTest& t) { t.MakeLegsCurved(false, true); }, "20", "31.62", "0", "0",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_piece.reset(MakeDartPiece(&m_parts));
        c.make(*this);
        CDartModifyDlg dlg(nullptr, m_piece.get(), m_parts.dart);
        dlg.LoadValues();
        EXPECT_EQ(Text(dlg.m_pWidth), c.width);
        if (c.length) {
            EXPECT_EQ(Text(dlg.m_pLength), c.length);
        }
        EXPECT_EQ(Text(dlg.m_pPleat), c.pleat);
        EXPECT_EQ(Text(dlg.m_pHoleToTip), c.hole);
        EXPECT_EQ(Text(dlg.m_pHoleToEdge), "0");
        EXPECT_FALSE(dlg.m_pHoleToEdge->isEnabled());
        EXPECT_EQ(dlg.m_pCurvedCheck->isEnabled(), c.curved);
        for (QLineEdit* e : {dlg.m_pWidth, dlg.m_pLength, dlg.m_pPleat})
            EXPECT_EQ(e->isEnabled(), !c.curved);
        EXPECT_EQ(dlg.m_pCapSide->count(), 2);
        EXPECT_EQ(dlg.m_pCapSide->itemText(0).toStdString(), "顺");
        EXPECT_EQ(dlg.m_pCapSide->itemText(1).toStdString(), "逆");
        EXPECT_EQ(dlg.m_pCapSide->currentIndex(), 0);
        if (c.curved) {
            // Checking 1096 enables the three edits, unchecking disables them again.
            dlg.m_pCurvedCheck->click();
            for (QLineEdit* e : {dlg.m_pWidth, dlg.m_pLength, dlg.m_pPleat})
                EXPECT_TRUE(e->isEnabled());
            dlg.m_pCurvedCheck->click();
            for (QLineEdit* e : {dlg.m_pWidth, dlg.m_pLength, dlg.m_pPleat})
                EXPECT_FALSE(e->isEnabled());
        }
    }
}

TEST_F(DartModifyDlgTest, CentimetresShownAndTypedValuesPreviewInMillimetres)
{
    SetUnit(1);
    Reshape(30, 40, 0);
    CDartModifyDlg dlg(nullptr, m_piece.get(), m_parts.dart);
    dlg.LoadValues();
    EXPECT_EQ(Text(dlg.m_pWidth), "3");
    EXPECT_EQ(Text(dlg.m_pLength), "4");
    dlg.m_pWidth->setText("4");
    EXPECT_FLOAT_EQ(dlg.m_params.width, 40.0f);
    const Legs legs = PictureLegs(dlg.m_wndShape);
    EXPECT_NEAR(piece_test::Dist(legs.a, legs.b), 40.0f, 1e-3f);
}

// ---- Change notices ----

TEST_F(DartModifyDlgTest, LengthPreviewsANumericPrefixWidthRefusesAtOnce)
{
    CDartModifyDlg dlg(nullptr, m_piece.get(), m_parts.dart);
    dlg.LoadValues();
    CMessageBoxCapture boxes;
    // 35 then text after it: the picture shows 35, the data exchange after it refuses the text.
    dlg.m_pLength->setText("35abc");
    EXPECT_NEAR(piece_test::Dist(PictureLegs(dlg.m_wndShape).a, PictureLegs(dlg.m_wndShape).tip), 35.0f, 1e-3f);
    EXPECT_EQ(boxes.m_requests.size(), 1u);
    // No numeric prefix: neither a picture nor a refusal.
    const std::vector<uint8_t> shown = DisplayRecord(dlg.m_wndShape);
    dlg.m_pLength->setText("abc");
    EXPECT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(DisplayRecord(dlg.m_wndShape), shown);
    dlg.m_pLength->setText("35");
    // The same text in 省宽 is refused at once; the picture keeps the last accepted width.
    dlg.m_pWidth->setText("30");
    const std::vector<uint8_t> width30 = DisplayRecord(dlg.m_wndShape);
    const size_t before = boxes.m_requests.size();
    dlg.m_pWidth->setText("35abc");
    EXPECT_EQ(boxes.m_requests.size(), before + 1);
    EXPECT_EQ(DisplayRecord(dlg.m_wndShape), width30);
    EXPECT_NEAR(piece_test::Dist(PictureLegs(dlg.m_wndShape).a, PictureLegs(dlg.m_wndShape).b), 30.0f, 1e-3f);
}

TEST_F(DartModifyDlgTest, CapSideWithoutSelectionCountsAsSecondSide)
{
    CDartModifyDlg dlg(nullptr, m_piece.get(), m_parts.dart);
    dlg.LoadValues();
    dlg.m_pCapSide->setCurrentIndex(-1);
    EXPECT_EQ(dlg.m_params.capDirection, -1);
    dlg.m_pCapCheck->click();
    EXPECT_EQ(dlg.m_params.cap, 1);
    // The picture's cap runs from A' over its peak to B', the peak on the dart's axis.
    ASSERT_GE(dlg.m_wndShape.GetCapIndex(), 0);
    auto* cap =
        dynamic_cast<const CDrawComposite*>(dlg.m_wndShape.GetWorkingSet()->GetChild(dlg.m_wndShape.GetCapIndex()));
    ASSERT_NE(cap, nullptr);
    EXPECT_NEAR(piece_test::First(cap).x, 40.0f, 1e-3f);
    EXPECT_NEAR(piece_test::Last(cap).x, 60.0f, 1e-3f);
    EXPECT_NEAR(piece_test::Last(cap->GetChild(0)).x, 50.0f, 1e-3f);
}

// Text typed into the cap side box that names no item leaves no selection, as a cleared one: the
// second side (逆), in the stored value and in what OK makes; typed item text counts as that item.
TEST_F(DartModifyDlgTest, TypedCapSideTextNamingNoItemCountsAsSecondSide)
{
    {
        CDartModifyDlg dlg(nullptr, m_piece.get(), m_parts.dart);
        dlg.LoadValues();
        dlg.m_pCapSide->lineEdit()->setText(QStringLiteral("顺x"));
        dlg.m_pCapCheck->click();
        EXPECT_EQ(dlg.m_params.capDirection, -1);
        dlg.m_pCapSide->lineEdit()->setText(QStringLiteral("逆"));
        dlg.m_pCapCheck->click();
        dlg.m_pCapCheck->click();
        EXPECT_EQ(dlg.m_params.capDirection, 1);
    }
    // OK with typed text makes the piece that the second side makes, not the first side's. The
    // edge after the dart rises, so that the two sides fold different caps.
    delete m_parts.edge->GetChild(2);
    m_parts.edge->SetChild(2, new CDrawLine(60, 0, 100, -20));
    m_parts.sides[0]->SetPoint(0, 100, -20);
    auto okWith = [this](const std::function<void(QComboBox*)>& side) {
        std::unique_ptr<CDrawPiece> piece(dynamic_cast<CDrawPiece*>(CloneObject(m_piece.get())));
        auto* dart = dynamic_cast<CDrawDart*>(piece_test::Darts(*piece)[0].first);
        CDialog::SetModalHandler([&](CDialog& d) {
            auto& dlg = static_cast<CDartModifyDlg&>(d);
            dlg.m_pCapCheck->click();
            side(dlg.m_pCapSide);
            return IDOK;
        });
        CDartModifyDlg dlg(nullptr, piece.get(), dart);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        CDialog::SetModalHandler({});
        return ::Record(*piece);
    };
    const std::vector<uint8_t> typed = okWith([](QComboBox* box) { box->lineEdit()->setText(QStringLiteral("x")); });
    const std::vector<uint8_t> second = okWith([](QComboBox* box) { box->setCurrentIndex(1); });
    const std::vector<uint8_t> first = okWith([](QComboBox* box) { box->setCurrentIndex(0); });
    EXPECT_NE(second, first);
    EXPECT_EQ(typed, second);
}

// A field that is not a number is refused with its message, but the change goes on with the last
// good value: 1096 still enables the edits and straightens the picture's legs, 1097 draws the cap.
TEST_F(DartModifyDlgTest, ARefusedFieldDoesNotStopTheCheckBoxesOrThePicture)
{
    MakeLegsCurved(true, true);
    CDartModifyDlg dlg(nullptr, m_piece.get(), m_parts.dart);
    dlg.LoadValues();
    CMessageBoxCapture boxes;
    dlg.m_pHoleToTip->setText("x");
    boxes.m_requests.clear();
    dlg.m_pCurvedCheck->click();
    EXPECT_EQ(boxes.m_requests.size(), 1u);
    for (QLineEdit* e : {dlg.m_pWidth, dlg.m_pLength, dlg.m_pPleat})
        EXPECT_TRUE(e->isEnabled());
    const auto* legs = dynamic_cast<const CDrawComposite*>(dlg.m_wndShape.GetDisplaySet()->GetChild(0));
    ASSERT_NE(legs, nullptr);
    for (int k = 0; k < 2; ++k)
        EXPECT_TRUE(legs->GetChild(k)->m_dwType & DOT_LINE) << k;
    EXPECT_LT(dlg.m_wndShape.GetCapIndex(), 0);
    dlg.m_pCapCheck->click();
    EXPECT_EQ(dlg.m_params.cap, 1);
    EXPECT_GE(dlg.m_wndShape.GetCapIndex(), 0);
    // A width typed after it still previews.
    dlg.m_pWidth->setText("26");
    EXPECT_NEAR(piece_test::Dist(PictureLegs(dlg.m_wndShape).a, PictureLegs(dlg.m_wndShape).b), 26.0f, 1e-3f);
}

// ---- OK ----

TEST_F(DartModifyDlgTest, RefusedOkKeepsTheDialogOpenAndThePieceCopyUntouched)
{
    struct Case {
        const char* name;
        const char *width, *length, *pleat;
        const char* message;
    } cases[] = {
        {"width 2.99", "2.99", "30", "0", "省宽太小,请重新输入..."},
        {"width past the edge", "50", "30", "0", "省宽太大,超出边界，请重新输入..."},
        {"length 4.99", "20", "4.99", "0", "省长太小,请重新输入..."},
        {"pleat above length", "20", "30", "31", "省长小于褶裥量,请重新输入..."},
        {"L below w/2", "20", "9", "0", "省长太小，请重新输入..."},
        {"L - p below w/2", "20", "15", "8", "省长太小，或者褶裥量太大，请重新输入..."},
        {"negative pleat", "20", "30", "-5", nullptr},
        {"not a number", "20x", "30", "0", "请输入一个数字。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_piece.reset(MakeDartPiece(&m_parts));
        // The dart gets curved legs and 1096 is checked: a refused pass must not straighten them.
        MakeLegsCurved(true, true);
        const std::vector<uint8_t> before = ::Record(*m_piece);
        CMessageBoxCapture boxes;
        int asked = 0;
        CDialog::SetModalHandler([&](CDialog& d) {
            auto& dlg = static_cast<CDartModifyDlg&>(d);
            if (asked++ > 0)
                return IDCANCEL;
            dlg.m_pCurvedCheck->click();
            dlg.m_pWidth->setText(QString::fromLatin1(c.width));
            dlg.m_pLength->setText(QString::fromLatin1(c.length));
            dlg.m_pPleat->setText(QString::fromLatin1(c.pleat));
            boxes.m_requests.clear();
            return IDOK;
        });
        CDartModifyDlg dlg(nullptr, m_piece.get(), m_parts.dart);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(asked, 2); // refused, asked again
        ASSERT_EQ(boxes.m_requests.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(boxes.m_requests[0].text, c.message);
        }
        // The curved-legs flag is the one value the dialog sets on the copy as it opens.
        EXPECT_EQ(::Record(*m_piece), before);
        EXPECT_TRUE(m_parts.legs->GetChild(0)->m_dwType & DOT_CURVE);
        CDialog::SetModalHandler({});
    }
}

// Old width 20 with 30 mm of edge before the dart: 40 reaches past it (40 >= 10 + 30) and is
// refused, 39.9 passes and moves the edge ends to 30.05 and 69.95.
TEST_F(DartModifyDlgTest, AWidthPastTheEdgeBeforeTheDartIsRefusedJustBelowItPasses)
{
    struct Case {
        const char* width;
        bool refused;
    } cases[] = {{"40", true}, {"39.9", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        m_piece.reset(MakeDartPiece(&m_parts));
        // The edge before the dart (10,0)-(40,0), the left side brought to its start.
        delete m_parts.edge->GetChild(0);
        m_parts.edge->SetChild(0, new CDrawLine(10, 0, 40, 0));
        m_parts.sides[2]->SetPoint(1, 10, 0);
        const std::vector<uint8_t> before = ::Record(*m_piece);
        CMessageBoxCapture boxes;
        int asked = 0;
        CDialog::SetModalHandler([&](CDialog& d) {
            auto& dlg = static_cast<CDartModifyDlg&>(d);
            if (asked++ > 0)
                return IDCANCEL;
            dlg.m_pWidth->setText(QString::fromLatin1(c.width));
            dlg.m_pLength->setText("35");
            return IDOK;
        });
        CDartModifyDlg dlg(nullptr, m_piece.get(), m_parts.dart);
        EXPECT_EQ(dlg.DoModal(), c.refused ? IDCANCEL : IDOK);
        CDialog::SetModalHandler({});
        if (c.refused) {
            ASSERT_EQ(boxes.m_requests.size(), 1u);
            EXPECT_EQ(boxes.m_requests[0].text, "省宽太大,超出边界，请重新输入...");
            EXPECT_EQ(::Record(*m_piece), before);
            continue;
        }
        EXPECT_TRUE(boxes.m_requests.empty());
        const auto darts = piece_test::Darts(*m_piece);
        ASSERT_EQ(darts.size(), 1u);
        EXPECT_NEAR(piece_test::First(darts[0].second->GetChild(0)).x, 30.05f, 1e-3f);
        EXPECT_NEAR(piece_test::Last(darts[0].second->GetChild(1)).x, 69.95f, 1e-3f);
    }
}

TEST_F(DartModifyDlgTest, OkReshapesTheCopyAndHoleTooFarStillCloses)
{
    CMessageBoxCapture boxes;
    CDialog::SetModalHandler([&](CDialog& d) {
        auto& dlg = static_cast<CDartModifyDlg&>(d);
        dlg.m_pWidth->setText("30");
        dlg.m_pLength->setText("30");
        dlg.m_pHoleToTip->setText("40");
        return IDOK;
    });
    CDartModifyDlg dlg(nullptr, m_piece.get(), m_parts.dart);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(boxes.m_requests[0].text, "打孔距离超过省范围...");
    // The copy took the pass's parts: find the dart again.
    const auto darts = piece_test::Darts(*m_piece);
    ASSERT_EQ(darts.size(), 1u);
    EXPECT_EQ(darts[0].first, dlg.m_pDart);
    const CDrawPoly* legs = darts[0].second;
    EXPECT_NEAR(piece_test::First(legs->GetChild(0)).x, 35.0f, 1e-3f);
    EXPECT_NEAR(piece_test::Last(legs->GetChild(1)).x, 65.0f, 1e-3f);
    EXPECT_EQ(piece_test::CheckPieceInvariants(*m_piece), "");
}

TEST_F(DartModifyDlgTest, CurvedLegsStayCurvedAfterARefusedStraighteningWhenUnchecked)
{
    MakeLegsCurved(true, true);
    CMessageBoxCapture boxes;
    int asked = 0;
    CDialog::SetModalHandler([&](CDialog& d) {
        auto& dlg = static_cast<CDartModifyDlg&>(d);
        ++asked;
        if (asked == 1) {
            dlg.m_pCurvedCheck->click();
            dlg.m_pWidth->setText("2");
        } else {
            dlg.m_pCurvedCheck->click(); // off again: the curved legs come back
            dlg.m_pHoleToTip->setText("5");
        }
        return IDOK;
    });
    CDartModifyDlg dlg(nullptr, m_piece.get(), m_parts.dart);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(asked, 2);
    const auto darts = piece_test::Darts(*m_piece);
    ASSERT_EQ(darts.size(), 1u);
    for (int k = 0; k < 2; ++k)
        EXPECT_TRUE(darts[0].second->GetChild(k)->m_dwType & DOT_CURVE);
    EXPECT_NE(m_piece->GetRelationPartner(darts[0].first, PRT_DART_PUNCH_HOLE), nullptr);
}

// ---- The picture ----

TEST_F(DartModifyDlgTest, PictureKeepsRefusedValuesAndDrawsWhatOkWouldRefuse)
{
    CDartModifyDlg dlg(nullptr, m_piece.get(), m_parts.dart);
    dlg.LoadValues();
    ASSERT_NE(dlg.m_wndShape.GetDisplaySet(), nullptr);
    // Legs and the two 20 mm stubs.
    EXPECT_EQ(dlg.m_wndShape.GetDisplaySet()->GetChildCount(), 3);
    const std::vector<uint8_t> opened = DisplayRecord(dlg.m_wndShape);
    dlg.m_pWidth->setText("2");
    EXPECT_EQ(DisplayRecord(dlg.m_wndShape), opened);
    // Wider than the edge allows: drawn.
    dlg.m_pWidth->setText("60");
    EXPECT_NEAR(piece_test::Dist(PictureLegs(dlg.m_wndShape).a, PictureLegs(dlg.m_wndShape).b), 60.0f, 1e-3f);
    // A negative pleat: drawn as a dart without pleat, and the picture still follows the width.
    dlg.m_pWidth->setText("20");
    dlg.m_pPleat->setText("-5");
    dlg.m_pWidth->setText("24");
    const auto* legs = dynamic_cast<const CDrawComposite*>(dlg.m_wndShape.GetDisplaySet()->GetChild(0));
    ASSERT_NE(legs, nullptr);
    EXPECT_TRUE(legs->GetChild(0)->m_dwType & DOT_LINE);
    EXPECT_NEAR(piece_test::Dist(PictureLegs(dlg.m_wndShape).a, PictureLegs(dlg.m_wndShape).b), 24.0f, 1e-3f);
    dlg.m_pWidth->setText("20");
    // The hole: radius 2 on the axis.
    dlg.m_pHoleToTip->setText("10");
    ASSERT_GE(dlg.m_wndShape.GetHoleIndex(), 0);
    auto* hole = dynamic_cast<const CDrawArc*>(dlg.m_wndShape.GetWorkingSet()->GetChild(dlg.m_wndShape.GetHoleIndex()));
    ASSERT_NE(hole, nullptr);
    EXPECT_FLOAT_EQ(hole->GetRadius(), 2.0f);
    // The stubs start at the new ends and are 20 mm long.
    for (int side = 0; side < 2; ++side) {
        const CDrawObj* stub = dlg.m_wndShape.GetWorkingSet()->GetChild(dlg.m_wndShape.GetStubIndex(side));
        EXPECT_NEAR(piece_test::Len(stub), 20.0f, 1e-3f);
        EXPECT_NEAR(piece_test::First(stub).x, side == 0 ? 40.0f : 60.0f, 1e-3f);
    }
}

TEST_F(DartModifyDlgTest, TwoPaintsGiveTheSamePixelsWithTheAskedPen)
{
    MakeLegsCurved(true, true);
    ASSERT_TRUE(m_piece->SetDartPunchHole(m_parts.dart, new CDrawArc(50, 20, 1, 0, 6.2831853f)));
    CDartModifyDlg dlg(nullptr, m_piece.get(), m_parts.dart);
    dlg.LoadValues();
    dlg.m_pCapCheck->click();
    const QImage first = dlg.m_wndShape.Render();
    const QImage second = dlg.m_wndShape.Render();
    EXPECT_EQ(first, second);
    // Something black is drawn on white.
    int black = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            black += (first.pixel(x, y) & 0xFFFFFF) == 0 ? 1 : 0;
    EXPECT_GT(black, 50);
    CRecordingDC dc;
    dlg.m_wndShape.Paint(&dc, 200, 160);
    std::string calls;
    for (const std::string& call : dc.m_calls)
        calls += call + "\n";
    EXPECT_NE(calls.find("Pen(0,1,#000000)"), std::string::npos) << calls;
    EXPECT_NE(calls.find("ROP2(1)"), std::string::npos) << calls;
    EXPECT_NE(calls.find("Ellipse("), std::string::npos) << calls;
    EXPECT_NE(calls.find("LineTo("), std::string::npos) << calls;
    EXPECT_NE(calls.find("PolyBezier("), std::string::npos) << calls;
}

} // namespace dartmodifydlgtest
