#include "dialogs/DartModifyDlg.h"

#include "DC.h"
#include "MessageBox.h"
#include "PainterDC.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "arcs/DrawArc.h"
#include "chains/DrawPoly.h"
#include "curves/DrawCurve.h"
#include "dialogs/DialogHelpers.h"
#include "factory/EntityFactory.h"
#include "lines/DrawComposite.h"
#include "lines/DrawLine.h"
#include "pieces/DrawDart.h"
#include "pieces/DrawPiece.h"
#include "pieces/PieceHelpers.h"
#include "pieces/PieceWorkCopy.h"
#include "process/Profile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace dart_modify_dlg {

constexpr float kStubLength = 20.0f;
constexpr float kFar = 1000.0f;

CDrawLineBase* LineBaseOf(CDrawObj* e)
{
    return dynamic_cast<CDrawLineBase*>(e);
}

// A neighbour copy that is a chain stands for its element at the dart: its first child when the
// chain's first point lies within 1.0 of A or B, else its last when its last point does.
std::unique_ptr<CDrawObj> ElementAtDart(std::unique_ptr<CDrawObj> e, FloatPoint a, FloatPoint b)
{
    auto* chain = dynamic_cast<CDrawPoly*>(e.get());
    if (!chain || !(e->m_dwType & DOT_POLY) || chain->GetChildCount() == 0)
        return e;
    auto near = [&](FloatPoint p) { return Dist(p, a) < 1.0f || Dist(p, b) < 1.0f; };
    const int n = chain->GetChildCount();
    if (chain->GetChild(0) && near(First(e.get())))
        return std::unique_ptr<CDrawObj>(CloneObject(chain->GetChild(0)));
    if (chain->GetChild(n - 1) && near(Last(e.get())))
        return std::unique_ptr<CDrawObj>(CloneObject(chain->GetChild(n - 1)));
    return e;
}

// A copy of e set to 20 mm from its point 0.
CDrawObj* StubOf(const CDrawObj* e)
{
    CDrawObj* stub = CloneObject(e);
    if (CDrawLineBase* line = LineBaseOf(stub))
        line->SetLength(kStubLength);
    return stub;
}

FloatPoint Mid(FloatPoint a, FloatPoint b)
{
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
}

// Where the segments p + s·r and q + t·v (s, t in 0 … 1) cross; false when they do not or are
// parallel.
bool SegmentsCross(FloatPoint p, FloatPoint r, FloatPoint q, FloatPoint v, FloatPoint* at)
{
    const double den = static_cast<double>(r.x) * v.y - static_cast<double>(r.y) * v.x;
    if (std::fabs(den) < 1e-12)
        return false;
    const double qx = static_cast<double>(q.x) - p.x, qy = static_cast<double>(q.y) - p.y;
    const double s = (qx * v.y - qy * v.x) / den;
    const double t = (qx * r.y - qy * r.x) / den;
    if (s < 0.0 || s > 1.0 || t < 0.0 || t > 1.0)
        return false;
    *at = {static_cast<float>(p.x + s * r.x), static_cast<float>(p.y + s * r.y)};
    return true;
}

// ---- Painting --------------------------------------------------------------------------------

// The turn and fit of a paint, applied to each point as it is drawn.
struct PaintTransform {
    FloatPoint pivot{};
    double cosA = 1.0, sinA = 0.0;
    double left = 0.0, top = 0.0, sx = 1.0, sy = 1.0;
    int dx = 0, dy = 0;

    FloatPoint Turned(FloatPoint p) const
    {
        const double x = p.x - pivot.x, y = p.y - pivot.y;
        return {static_cast<float>(pivot.x + x * cosA - y * sinA), static_cast<float>(pivot.y + x * sinA + y * cosA)};
    }
    FloatPoint Fitted(FloatPoint p) const
    {
        const FloatPoint t = Turned(p);
        return {static_cast<float>((t.x - left) * sx), static_cast<float>((t.y - top) * sy)};
    }
    CPoint Device(FloatPoint p) const
    {
        const FloatPoint f = Fitted(p);
        return CPoint(static_cast<int>(f.x) + dx, static_cast<int>(f.y) + dy);
    }
};

// The points of the picture's leaves: a line's ends, a curve's nodes, a circle's centre.
void CollectPoints(const CDrawObj* e, std::vector<FloatPoint>& out)
{
    if (!e)
        return;
    if (const auto* group = dynamic_cast<const CDrawComposite*>(e)) {
        for (const CDrawObj* child : group->GetChildren())
            CollectPoints(child, out);
        return;
    }
    if (const auto* arc = dynamic_cast<const CDrawArc*>(e)) {
        const CDrawPoint c = arc->GetCenter();
        out.push_back({c.GetPointX(0), c.GetPointY(0)});
        return;
    }
    for (int i = 0; i < e->GetPointCount(); ++i)
        out.push_back({e->GetPointX(i), e->GetPointY(i)});
}

struct IntBounds {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    void Add(float x, float y)
    {
        left = std::min(left, static_cast<int>(x));
        right = std::max(right, static_cast<int>(x));
        top = std::min(top, static_cast<int>(y));
        bottom = std::max(bottom, static_cast<int>(y));
    }
};

void DrawEntity(CDC* dc, const CDrawObj* e, const PaintTransform& t)
{
    if (!e)
        return;
    if (const auto* group = dynamic_cast<const CDrawComposite*>(e)) {
        for (const CDrawObj* child : group->GetChildren())
            DrawEntity(dc, child, t);
        return;
    }
    if (e->m_dwType & DOT_CURVE) {
        const auto* curve = dynamic_cast<const CDrawCurve*>(e);
        if (!curve)
            return;
        for (int i = 0; i < curve->GetSegmentCount(); ++i) {
            float c[8];
            if (!curve->GetSegmentBezier(i, c))
                continue;
            CPoint pts[4];
            for (int k = 0; k < 4; ++k)
                pts[k] = t.Device({c[2 * k], c[2 * k + 1]});
            dc->PolyBezier(pts, 4);
        }
        return;
    }
    if (const auto* arc = dynamic_cast<const CDrawArc*>(e)) {
        const CDrawPoint c = arc->GetCenter();
        const CPoint p = t.Device({c.GetPointX(0), c.GetPointY(0)});
        const int r = static_cast<int>(arc->GetRadius());
        dc->Ellipse(p.x - r, p.y - r, p.x + r, p.y + r);
        return;
    }
    if ((e->m_dwType & DOT_LINE) && e->GetPointCount() >= 2) {
        dc->MoveTo(t.Device(First(e)));
        dc->LineTo(t.Device(Last(e)));
    }
}

} // namespace dart_modify_dlg

// ---- CDartShapeWnd ----------------------------------------------------------------------------

CDartShapeWnd::CDartShapeWnd() = default;
CDartShapeWnd::~CDartShapeWnd() = default;

bool CDartShapeWnd::Create(const QRect& rect, QWidget* parent, unsigned id, DartShapeParams* params)
{
    using namespace dart_modify_dlg;
    m_pParams = params;
    setParent(parent);
    setObjectName(QString::number(id));
    setGeometry(rect);
    // The client edge; the window has no scroll bar to show.
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWidth(1);
    show();

    if (params && params->piece && params->dart) {
        CDrawPiece* piece = params->piece;
        const CDrawObj* legs = piece->GetDartSidePartner(params->dart);
        const CDrawObj* cap = piece->GetDartCapPartner(params->dart);
        if (!m_pDisplaySet)
            m_pDisplaySet = std::make_unique<CDrawComposite>();
        if (!m_pWorkingSet)
            m_pWorkingSet = std::make_unique<CDrawComposite>();
        m_pDisplaySet->RemoveAllPoints();
        m_pWorkingSet->RemoveAllPoints();
        m_nCount = 0;
        const auto* chain = dynamic_cast<const CDrawPoly*>(legs);
        if (chain && chain->GetChildCount() >= 2) {
            m_pDisplaySet->CDrawComposite::AddChild(CloneObject(legs));
            m_pWorkingSet->CDrawComposite::AddChild(CloneObject(legs));
            m_nLegsIndex = m_nCount++;
            if (cap) {
                m_pDisplaySet->CDrawComposite::AddChild(CloneObject(cap));
                m_pWorkingSet->CDrawComposite::AddChild(CloneObject(cap));
                m_pCapCopy.reset(CloneObject(cap));
                m_nCapIndex = m_nCount++;
            }
            if (chain->GetChild(0) && (chain->GetChild(0)->m_dwType & DOT_CURVE))
                m_pCurvedLegs.reset(dynamic_cast<CDrawPoly*>(CloneObject(legs)));

            const FloatPoint a = First(chain->GetChild(0)), b = Last(chain->GetChild(1));
            const auto* edge = dynamic_cast<const CDrawComposite*>(piece->GetDartEdgePartner(params->dart));
            const int i = edge ? edge->FindChild(cap ? cap : legs) : -1;
            if (edge && i > 0 && i < edge->GetChildCount() - 1 && edge->GetChild(i - 1) && edge->GetChild(i + 1)) {
                std::unique_ptr<CDrawObj> n[2] = {
                    ElementAtDart(std::unique_ptr<CDrawObj>(CloneObject(edge->GetChild(i - 1))), a, b),
                    ElementAtDart(std::unique_ptr<CDrawObj>(CloneObject(edge->GetChild(i + 1))), a, b)};
                bool usable = true;
                for (auto& e : n) {
                    if (!e || !LineBaseOf(e.get()) || !(e->m_dwType & (DOT_LINE | DOT_CURVE)) ||
                        (e->m_dwType & DOT_ARC)) {
                        usable = false; // no stub for an arc or a chain not ending at the dart
                        continue;
                    }
                    if (Dist(Last(e.get()), a) < 1.0f || Dist(Last(e.get()), b) < 1.0f)
                        e->ReversePoints();
                }
                if (usable) {
                    if (Dist(First(n[0].get()), a) >= 1.0f)
                        std::swap(n[0], n[1]);
                    m_pNeighbourA = std::move(n[0]);
                    m_pNeighbourB = std::move(n[1]);
                    for (CDrawObj* e : {m_pNeighbourA.get(), m_pNeighbourB.get()}) {
                        m_pDisplaySet->CDrawComposite::AddChild(StubOf(e));
                        m_pWorkingSet->CDrawComposite::AddChild(StubOf(e));
                        (e == m_pNeighbourA.get() ? m_nStubAIndex : m_nStubBIndex) = m_nCount++;
                    }
                }
            }
        }
    }
    m_fFitX = 0.8f;
    m_fFitY = 1.0f;
    return true;
}

void CDartShapeWnd::DropExtras()
{
    using namespace dart_modify_dlg;
    // Everything after the legs is made again by each update: stubs, cap, hole.
    while (m_pWorkingSet->GetChildCount() > m_nLegsIndex + 1)
        m_pWorkingSet->RemovePoints(m_pWorkingSet->GetChildCount() - 1, 1);
    m_nStubAIndex = m_nStubBIndex = m_nCapIndex = m_nHoleIndex = -1;
    m_nCount = m_pWorkingSet->GetChildCount();
}

void CDartShapeWnd::AddCap(const DartShape& s)
{
    using namespace dart_modify_dlg;
    const bool towardA = m_pParams->capDirection == 0;
    const int stubIndex = towardA ? m_nStubAIndex : m_nStubBIndex;
    if (stubIndex < 0)
        return;
    const CDrawObj* stub = m_pWorkingSet->GetChild(stubIndex);
    const FloatPoint F = towardA ? s.a : s.b, O = towardA ? s.b : s.a;
    const FloatPoint M = Mid(s.a, s.b);
    // The stub's direction from F, mirrored about the fold line F→T', 1000 mm long.
    const double fold = Direction(F, s.tip);
    const double along = Direction(F, Last(stub));
    const double mirrored = 2.0 * fold - along;
    const FloatPoint ray{static_cast<float>(std::cos(mirrored) * kFar), static_cast<float>(std::sin(mirrored) * kFar)};
    const double axisAngle = Direction(s.tip, M);
    const FloatPoint axis{static_cast<float>(std::cos(axisAngle) * kFar),
                          static_cast<float>(std::sin(axisAngle) * kFar)};
    FloatPoint I{};
    if (!SegmentsCross(F, ray, s.tip, axis, &I))
        return;
    auto* cap = new CDrawPoly;
    if (towardA) {
        cap->CDrawComposite::AddChild(new CDrawLine(F.x, F.y, I.x, I.y));
        cap->CDrawComposite::AddChild(new CDrawLine(I.x, I.y, O.x, O.y));
    } else {
        cap->CDrawComposite::AddChild(new CDrawLine(O.x, O.y, I.x, I.y));
        cap->CDrawComposite::AddChild(new CDrawLine(I.x, I.y, F.x, F.y));
    }
    m_pWorkingSet->CDrawComposite::AddChild(cap);
    m_nCapIndex = m_nCount++;
}

void CDartShapeWnd::UpdateShape(const DartShapeParams* params)
{
    using namespace dart_modify_dlg;
    // The dialog passes its own record; another record is taken by assignment.
    if (params && m_pParams && params != m_pParams)
        *m_pParams = *params;
    if (!m_pParams || !m_pWorkingSet || m_nCount == 0 || m_nLegsIndex < 0)
        return;
    auto* legs = dynamic_cast<CDrawPoly*>(m_pWorkingSet->GetChild(m_nLegsIndex));
    if (!legs || legs->GetChildCount() < 2)
        return;
    const FloatPoint A = First(legs->GetChild(0)), T = First(legs->GetChild(1)), B = Last(legs->GetChild(1));
    bool keep = false;
    if (m_pParams->curvedToStraight && (legs->GetChild(0)->m_dwType & DOT_CURVE)) {
        m_pCurvedLegs.reset(dynamic_cast<CDrawPoly*>(CloneObject(legs)));
        legs->RemoveAllPoints();
        legs->CDrawComposite::AddChild(new CDrawLine(A.x, A.y, T.x, T.y));
        legs->CDrawComposite::AddChild(new CDrawLine(T.x, T.y, B.x, B.y));
    } else if (!m_pParams->curvedToStraight && m_pCurvedLegs && m_pCurvedLegs->GetChildCount() >= 2) {
        legs->RemoveAllPoints();
        for (int k = 0; k < 2; ++k)
            legs->CDrawComposite::AddChild(CloneObject(m_pCurvedLegs->GetChild(k)));
        keep = true;
    }

    DartShapeOptions options;
    options.negativePleatAsPlain = true;
    options.holeRadius = 2.0f;
    options.keepLegs = keep;
    const DartShape s = ComputeDartShape(*m_pParams, *legs, options);
    if (s.status != DSS_OK)
        return;
    if (s.reshaped) {
        std::unique_ptr<CDrawObj> leg0 = BuildDartLeg(s, 0), leg1 = BuildDartLeg(s, 1);
        legs->RemoveAllPoints();
        legs->CDrawComposite::AddChild(leg0.release());
        legs->CDrawComposite::AddChild(leg1.release());
    }

    DropExtras();
    if (m_pNeighbourA && m_pNeighbourB) {
        LineBaseOf(m_pNeighbourA.get())->SetEndPoint(0, s.a.x, s.a.y);
        LineBaseOf(m_pNeighbourB.get())->SetEndPoint(0, s.b.x, s.b.y);
        m_pWorkingSet->CDrawComposite::AddChild(StubOf(m_pNeighbourA.get()));
        m_nStubAIndex = m_nCount++;
        m_pWorkingSet->CDrawComposite::AddChild(StubOf(m_pNeighbourB.get()));
        m_nStubBIndex = m_nCount++;
    }
    if (m_pParams->cap)
        AddCap(s);
    if (std::unique_ptr<CDrawObj> hole = BuildDartHole(s)) {
        m_pWorkingSet->CDrawComposite::AddChild(hole.release());
        m_nHoleIndex = m_nCount++;
    }
    m_pDisplaySet.reset(dynamic_cast<CDrawComposite*>(CloneObject(m_pWorkingSet.get())));
    update();
}

void CDartShapeWnd::Paint(CDC* dc, int width, int height) const
{
    using namespace dart_modify_dlg;
    dc->FillSolidRect(CRect(0, 0, width, height), RGB(255, 255, 255));
    if (!m_pDisplaySet || m_pDisplaySet->GetChildCount() == 0)
        return;
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush hollow = CBrush::MakeHollow();
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&hollow);
    const int oldRop = dc->SetROP2(R2_BLACK);

    PaintTransform t;
    // Turned about the tip so that the dart points from the tip along +x to its opening.
    const auto* legs = dynamic_cast<const CDrawComposite*>(m_pDisplaySet->GetChild(0));
    if (legs && legs->GetChildCount() >= 2 && legs->GetChild(0) && legs->GetChild(1)) {
        const FloatPoint tip = Last(legs->GetChild(0));
        const FloatPoint mouth = Mid(First(legs->GetChild(0)), Last(legs->GetChild(1)));
        const double angle = -Direction(tip, mouth);
        t.pivot = tip;
        t.cosA = std::cos(angle);
        t.sinA = std::sin(angle);
    }
    std::vector<FloatPoint> pts;
    CollectPoints(m_pDisplaySet.get(), pts);
    IntBounds b;
    for (FloatPoint p : pts) {
        const FloatPoint q = t.Turned(p);
        b.Add(q.x, q.y);
    }
    const double w = static_cast<double>(b.right) - b.left, h = static_cast<double>(b.bottom) - b.top;
    bool draw = true;
    if (width >= w * m_fFitX && height >= h * m_fFitY) {
        t.sx = m_fFitX;
        t.sy = m_fFitY;
    } else if (w == 0.0 || h == 0.0) {
        draw = false;
    } else {
        t.sx = (width - 10) / w;
        t.sy = (height - 10) / h;
    }
    t.left = b.left;
    t.top = b.top;
    if (draw) {
        IntBounds fitted;
        for (FloatPoint p : pts) {
            const FloatPoint q = t.Fitted(p);
            fitted.Add(q.x, q.y);
        }
        t.dx = (width - (fitted.right - fitted.left)) / 2;
        t.dy = (height - (fitted.bottom - fitted.top)) / 2;
        DrawEntity(dc, m_pDisplaySet.get(), t);
    }
    dc->SetROP2(oldRop);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

QImage CDartShapeWnd::Render() const
{
    using namespace dart_modify_dlg;
    const QRect client = contentsRect();
    QImage image(std::max(1, client.width()), std::max(1, client.height()), QImage::Format_RGB32);
    {
        CPainterDC dc(&image);
        Paint(&dc, image.width(), image.height());
    }
    return image;
}

void CDartShapeWnd::paintEvent(QPaintEvent* event)
{
    using namespace dart_modify_dlg;
    QFrame::paintEvent(event);
    const QImage image = Render();
    QPainter painter(this);
    painter.drawImage(contentsRect().topLeft(), image);
}

// ---- CDartModifyDlg ---------------------------------------------------------------------------

CDartModifyDlg::CDartModifyDlg(QWidget* parent, CDrawPiece* piece, CDrawDart* dart)
    : CDialog(kTemplateId, parent), m_pPiece(piece), m_pDart(dart)
{
    setWindowTitle(QStringLiteral("修改省"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    setFont(font);

    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    auto* values = new QGroupBox(QStringLiteral("省的基本信息"), this);
    auto* form = new QFormLayout(values);
    auto addEdit = [&](const char* id, const char* label) {
        auto* edit = new QLineEdit(values);
        edit->setObjectName(QString::fromLatin1(id));
        form->addRow(QString::fromUtf8(label), edit);
        return edit;
    };
    m_pWidth = addEdit("1090", "省宽");
    m_pLength = addEdit("1091", "省长");
    m_pPleat = addEdit("1092", "褶裥长");
    m_pHoleToTip = addEdit("1093", "孔尖距");
    m_pHoleToEdge = addEdit("1094", "孔边距");
    m_pCurvedCheck = new QCheckBox(QStringLiteral("曲线省变为直线省"), values);
    m_pCurvedCheck->setObjectName(QStringLiteral("1096"));
    form->addRow(m_pCurvedCheck);
    m_pCapCheck = new QCheckBox(QStringLiteral("省山"), values);
    m_pCapCheck->setObjectName(QStringLiteral("1097"));
    m_pCapSide = new QComboBox(values);
    m_pCapSide->setObjectName(QStringLiteral("1053"));
    m_pCapSide->setEditable(true);
    m_pCapSide->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(m_pCapCheck, m_pCapSide);
    row->addWidget(values);

    auto* shape = new QGroupBox(QStringLiteral("省造型图示"), this);
    auto* shapeLayout = new QVBoxLayout(shape);
    m_pPreviewFrame = new QFrame(shape);
    m_pPreviewFrame->setObjectName(QStringLiteral("1114"));
    m_pPreviewFrame->setFixedSize(220, 180);
    shapeLayout->addWidget(m_pPreviewFrame);
    row->addWidget(shape);
    AddOkCancel(layout);

    // Each keystroke is a change notice, as the edits' EN_CHANGE.
    connect(m_pWidth, &QLineEdit::textChanged, this, [this] { OnChangeWidth(); });
    connect(m_pLength, &QLineEdit::textChanged, this, [this] { OnChangeLength(); });
    connect(m_pPleat, &QLineEdit::textChanged, this, [this] { OnChangeShapeValue(); });
    connect(m_pHoleToTip, &QLineEdit::textChanged, this, [this] { OnChangeShapeValue(); });
    connect(m_pCapCheck, &QCheckBox::clicked, this, [this] { OnChangeShapeValue(); });
    connect(m_pCapSide, &QComboBox::currentIndexChanged, this, [this] { OnChangeShapeValue(); });
    connect(m_pCurvedCheck, &QCheckBox::clicked, this, [this] { OnCurvedToStraight(); });

    // The curved legs and the cap as they stand now.
    if (piece && dart) {
        auto* legs = dynamic_cast<CDrawPoly*>(piece->GetDartSidePartner(dart));
        const CDrawObj* cap = piece->GetDartCapPartner(dart);
        const bool curved =
            legs && legs->GetChildCount() > 0 && legs->GetChild(0) && (legs->GetChild(0)->m_dwType & DOT_CURVE);
        dart->m_bCurvedLegs = curved ? 1 : 0;
        if (curved)
            m_pCurvedLegs.reset(dynamic_cast<CDrawPoly*>(CloneObject(legs)));
        if (dart->m_bCapped && cap)
            m_pCapCopy.reset(CloneObject(cap));
    }
}

CDartModifyDlg::~CDartModifyDlg() = default;

int CDartModifyDlg::DisplayUnit()
{
    using namespace dart_modify_dlg;
    int unit = GetProfileInt(kSettings, "Scale Int Item", 1);
    if (CMainFrame* frame = GetMainFrame())
        if (CDesignDoc* doc = frame->GetActiveDocument())
            unit = doc->m_nUnit;
    return unit;
}

float CDartModifyDlg::ToDisplayFactor(int unit)
{
    using namespace dart_modify_dlg;
    switch (unit) {
    case 1:
        return 0.1f;
    case 2:
        return 0.03937008f;
    case 3:
        return 0.0300003f;
    default:
        return 1.0f;
    }
}

float CDartModifyDlg::ToMillimetreFactor(int unit)
{
    using namespace dart_modify_dlg;
    switch (unit) {
    case 1:
        return 10.0f;
    case 2:
        return 25.4f;
    case 3:
        return 33.333f;
    default:
        return 1.0f;
    }
}

void CDartModifyDlg::ValuesToDisplayUnit()
{
    using namespace dart_modify_dlg;
    const float f = ToDisplayFactor(DisplayUnit());
    for (float* v : {&m_fWidth, &m_fLength, &m_fPleat, &m_fHoleToTip, &m_fHoleToEdge})
        *v *= f;
}

void CDartModifyDlg::ParamsToMillimetres()
{
    using namespace dart_modify_dlg;
    const float f = ToMillimetreFactor(DisplayUnit());
    for (float* v : {&m_params.width, &m_params.length, &m_params.pleat, &m_params.holeToTip, &m_params.holeToEdge})
        *v *= f;
}

void CDartModifyDlg::StoreParams()
{
    using namespace dart_modify_dlg;
    m_params.width = m_fWidth;
    m_params.length = m_fLength;
    m_params.pleat = m_fPleat;
    m_params.holeToTip = m_fHoleToTip;
    m_params.holeToEdge = m_fHoleToEdge;
    m_params.curvedToStraight = m_bCurvedToStraight;
    m_params.cap = m_bCap;
    // The list's selection: text typed into the box that names no item leaves none (-1), which
    // the reshape and the picture take as 逆.
    const QString capText = m_pCapSide->currentText();
    const int capIndex = m_pCapSide->currentIndex();
    m_params.capDirection = capIndex >= 0 && m_pCapSide->itemText(capIndex) == capText
                                ? capIndex
                                : m_pCapSide->findText(capText, Qt::MatchExactly);
    m_params.piece = m_pPiece;
    m_params.dart = m_pDart;
}

bool CDartModifyDlg::DoDataExchange(bool in)
{
    using namespace dart_modify_dlg;
    if (!in) {
        m_pCurvedCheck->setChecked(m_bCurvedToStraight != 0);
        m_pCapCheck->setChecked(m_bCap != 0);
        m_pWidth->setText(FloatFieldText(m_fWidth));
        m_pLength->setText(FloatFieldText(m_fLength));
        m_pPleat->setText(FloatFieldText(m_fPleat));
        m_pHoleToTip->setText(FloatFieldText(m_fHoleToTip));
        m_pHoleToEdge->setText(FloatFieldText(m_fHoleToEdge));
        return true;
    }
    m_bCurvedToStraight = m_pCurvedCheck->isChecked() ? 1 : 0;
    m_bCap = m_pCapCheck->isChecked() ? 1 : 0;
    const struct {
        QLineEdit* edit;
        float* value;
    } fields[] = {{m_pWidth, &m_fWidth},
                  {m_pLength, &m_fLength},
                  {m_pPleat, &m_fPleat},
                  {m_pHoleToTip, &m_fHoleToTip},
                  {m_pHoleToEdge, &m_fHoleToEdge}};
    for (const auto& f : fields) {
        float v = 0.0f;
        if (!ReadNumberField(f.edit, v))
            return false;
        *f.value = v;
    }
    return true;
}

void CDartModifyDlg::LoadValues()
{
    using namespace dart_modify_dlg;
    if (!m_bOpened)
        OnInitDialog();
}

bool CDartModifyDlg::OnInitDialog()
{
    using namespace dart_modify_dlg;
    m_bOpened = true;
    auto* legs = m_pPiece && m_pDart ? dynamic_cast<CDrawPoly*>(m_pPiece->GetDartSidePartner(m_pDart)) : nullptr;
    if (!legs || legs->GetChildCount() < 2 || !legs->GetChild(0) || !legs->GetChild(1))
        return false;
    const CDrawObj* leg0 = legs->GetChild(0);
    const CDrawObj* leg1 = legs->GetChild(1);
    const bool curved = (leg0->m_dwType & DOT_CURVE) || (leg1->m_dwType & DOT_CURVE);
    if (curved)
        m_pDart->m_bCurvedLegs = 1;
    for (QLineEdit* e : {m_pWidth, m_pLength, m_pPleat})
        e->setEnabled(!curved);

    const auto* line0 = dynamic_cast<const CDrawLineBase*>(leg0);
    float length = line0 ? line0->GetLength(nullptr, false) : 0.0f;
    const float width = Dist(First(leg0), Last(leg1));
    float pleat = 0.0f;
    if (const auto* chain = dynamic_cast<const CDrawComposite*>(leg0);
        chain && (leg0->m_dwType & DOT_POLY) && chain->GetChildCount() == 2)
        if (const auto* part = dynamic_cast<const CDrawLineBase*>(chain->GetChild(0)))
            pleat = part->GetLength(nullptr, false);
    // A pleat that reaches the full length has its tip halfway between the pleat ends.
    if (std::fabs((length - pleat) - width / 2) < 0.01f)
        length = pleat;
    float holeToTip = 0.0f;
    if (m_pPiece->FindRelation(m_pDart, PRT_DART_PUNCH_HOLE, 0) >= 0)
        if (const auto* hole =
                dynamic_cast<const CDrawArc*>(m_pPiece->GetRelationPartner(m_pDart, PRT_DART_PUNCH_HOLE))) {
            const CDrawPoint c = hole->GetCenter();
            holeToTip = Dist(First(leg1), {c.GetPointX(0), c.GetPointY(0)});
        }
    auto rounded = [](float v) {
        const float h = v * 100.0f;
        int n = static_cast<int>(h);
        if (h - static_cast<float>(n) >= 0.5f)
            ++n;
        return static_cast<float>(n) * 0.01f;
    };
    m_fWidth = rounded(width);
    m_fLength = rounded(length);
    m_fPleat = rounded(pleat);
    m_fHoleToTip = rounded(holeToTip);
    m_fHoleToEdge = 0.0f;

    m_pHoleToEdge->setEnabled(false);
    m_pCurvedCheck->setEnabled(m_pDart->m_bCurvedLegs == 1);
    if (m_pDart->m_bCapped)
        m_bCap = m_params.cap = 1;
    {
        const QSignalBlocker block(m_pCapSide);
        m_pCapSide->clear();
        m_pCapSide->addItem(QStringLiteral("顺"));
        m_pCapSide->addItem(QStringLiteral("逆"));
        m_pCapSide->setCurrentIndex(0);
    }
    ValuesToDisplayUnit();
    {
        // The values go in without change notices: the picture is made below.
        const QSignalBlocker b1(m_pWidth), b2(m_pLength), b3(m_pPleat), b4(m_pHoleToTip), b5(m_pHoleToEdge);
        DoDataExchange(false);
    }
    StoreParams();
    ParamsToMillimetres();
    m_wndShape.Create(QRect(QPoint(0, 0), m_pPreviewFrame->size()), m_pPreviewFrame, 1001, &m_params);
    m_wndShape.UpdateShape(&m_params);
    DoDataExchange(true);
    return true;
}

void CDartModifyDlg::UpdatePreview()
{
    m_wndShape.UpdateShape(&m_params);
}

// The change handlers go on when the data exchange refuses a field (it has shown its message):
// the check boxes were read before the edits and a refused edit keeps its last good value, so the
// picture and the enabled edits follow what was accepted.

void CDartModifyDlg::OnChangeWidth()
{
    using namespace dart_modify_dlg;
    (void)DoDataExchange(true);
    StoreParams();
    ParamsToMillimetres();
    if (m_params.width > 0.0f)
        UpdatePreview();
}

void CDartModifyDlg::OnChangeLength()
{
    using namespace dart_modify_dlg;
    // The numeric prefix of the text previews at once; the data exchange after it refuses a
    // text that is not a number as a whole.
    const std::string text = m_pLength->text().toStdString();
    const double v = std::strtod(text.c_str(), nullptr);
    m_fLength = std::isfinite(v) && std::fabs(v) <= 3.0e38 ? static_cast<float>(v) : 0.0f;
    StoreParams();
    ParamsToMillimetres();
    if (m_params.length > 0.0f) {
        UpdatePreview();
        DoDataExchange(true);
    }
}

void CDartModifyDlg::OnChangeShapeValue()
{
    using namespace dart_modify_dlg;
    (void)DoDataExchange(true);
    StoreParams();
    ParamsToMillimetres();
    UpdatePreview();
}

void CDartModifyDlg::OnCurvedToStraight()
{
    using namespace dart_modify_dlg;
    (void)DoDataExchange(true);
    for (QLineEdit* e : {m_pWidth, m_pLength, m_pPleat})
        e->setEnabled(m_bCurvedToStraight != 0);
    StoreParams();
    ParamsToMillimetres();
    UpdatePreview();
}

void CDartModifyDlg::OnOK()
{
    using namespace dart_modify_dlg;
    // A field that is not a number stops the pass: nothing is reshaped with stale values.
    if (!DoDataExchange(true))
        return;
    StoreParams();
    ParamsToMillimetres();
    if (!m_pPiece || !m_pDart) {
        CDialog::OnOK();
        return;
    }
    // The pass runs on a scratch copy, which takes the copy's place only when it stands.
    std::unique_ptr<CDrawPiece> scratch(dynamic_cast<CDrawPiece*>(CloneObject(m_pPiece)));
    auto* dart =
        scratch ? dynamic_cast<CDrawDart*>(piece_work_copy::Counterpart(*m_pPiece, *scratch, m_pDart)) : nullptr;
    if (!dart)
        return;
    DartShapeParams params = m_params;
    params.piece = scratch.get();
    params.dart = dart;
    bool holeTooFar = false;
    const DartShapeStatus status = ReshapeDartInPiece(params, m_pCurvedLegs.get(), &holeTooFar);
    if (status != DSS_OK) {
        if (*DartShapeMessage(status))
            ShowMessageBox(DartShapeMessage(status), MB_OK);
        return;
    }
    if (holeTooFar)
        ShowMessageBox("打孔距离超过省范围...", MB_OK);
    // The legs, the cap and the neighbouring edge ends have moved: the seam allowance, its
    // corners and the marks are made again from them before the copy takes the pass.
    scratch->RebuildSeamAllowance();
    scratch->RebuildSeamCorners(false);
    scratch->RefitMarks(true);
    piece_work_copy::SwapParts(*m_pPiece, *scratch);
    m_pDart = dart;
    m_params.dart = dart;
    CDialog::OnOK();
}
