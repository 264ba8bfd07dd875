#include "dialogs/PleatModifyDlg.h"

#include "MessageBox.h"
#include "dialogs/DartModifyDlg.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/DialogUnits.h"
#include "pieces/DrawPleat.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>

#include <cstdlib>
#include <string>

namespace {

constexpr const char* kNotANumberText = "请输入数字，请重新输入...";

// Whether the edit holds a whole number; it goes into value.
bool ParseIntField(const QLineEdit* edit, int& value)
{
    bool ok = false;
    const int v = edit->text().trimmed().toInt(&ok);
    if (ok)
        value = v;
    return ok;
}

} // namespace

// ---- CPleatShapeWnd ----

bool CPleatShapeWnd::Create(QWidget* parent, const QRect& rect, int id, const PleatModifyValues* values)
{
    if (!parent)
        return false;
    setParent(parent);
    setObjectName(QString::number(id));
    setGeometry(rect);
    m_pValues = values;
    // The client edge: a sunken frame drawn by the paint handler. The vertical scroll bar of the
    // window class is hidden as soon as the window exists.
    m_bVerticalScrollBar = false;
    setAutoFillBackground(false);
    show();
    return true;
}

void CPleatShapeWnd::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), Qt::white);
    // The client edge.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

// ---- CPleatModifyDlg ----

CPleatModifyDlg::CPleatModifyDlg(CDrawPiece* piece, CDrawPleat* pleat, QWidget* parent)
    : CDialog(kTemplateId, parent), m_pPiece(piece), m_pPleat(pleat)
{
    setWindowTitle(QStringLiteral("褶修改"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    setFont(font);
    const CDialogUnits du(font);

    // The values, the lengths in the display unit.
    const float f = CDartModifyDlg::ToDisplayFactor(CDartModifyDlg::DisplayUnit());
    if (pleat) {
        m_values.m_fUpperWidth = pleat->m_fUpperAmount * f;
        m_values.m_fLowerWidth = pleat->m_fLowerAmount * f;
        m_values.m_nType = pleat->m_nKind;
        m_values.m_nCount = static_cast<int>(pleat->m_dwReserved);
    }

    // The template: the picture frame on the left with its label under it, the six fields on the
    // right, OK and Cancel under them.
    setFixedSize(du.Size(300, 170));
    m_pFrame = new QLabel(this);
    m_pFrame->setObjectName(QString::number(kFrameId));
    m_pFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_pFrame->setGeometry(du.Rect(7, 7, 150, 130));
    auto* caption = new QLabel(QStringLiteral("褶造型图示"), this);
    caption->setGeometry(du.Rect(10, 0, 60, 8));
    auto* hint = new QLabel(QStringLiteral("指示褶倒向侧"), this);
    hint->setGeometry(du.Rect(7, 142, 150, 10));
    int row = 0;
    auto addEdit = [&](int id, const char* label) {
        auto* text = new QLabel(QString::fromUtf8(label), this);
        text->setGeometry(du.Rect(165, 9 + row * 20, 50, 10));
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::number(id));
        edit->setGeometry(du.Rect(218, 7 + row * 20, 72, 14));
        ++row;
        return edit;
    };
    m_pUpper = addEdit(1115, "上褶宽");
    m_pLower = addEdit(1116, "下褶宽");
    m_pType = addEdit(1117, "褶类型");
    m_pCount = addEdit(1118, "褶数量");
    m_pPunch = addEdit(1119, "打孔距");
    m_pHoleEdge = addEdit(1095, "孔边距");
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setGeometry(du.Rect(165, 145, 55, 16));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setGeometry(du.Rect(235, 145, 55, 16));
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The shape window over the frame, in dialog coordinates.
    m_pShape = new CPleatShapeWnd;
    m_pShape->Create(this, m_pFrame->geometry(), CPleatShapeWnd::kControlId, &m_values);
}

// The shape window is a child of the dialog and goes with it.
CPleatModifyDlg::~CPleatModifyDlg() = default;

void CPleatModifyDlg::LoadValues()
{
    m_pUpper->setText(FloatFieldText(m_values.m_fUpperWidth));
    m_pLower->setText(FloatFieldText(m_values.m_fLowerWidth));
    m_pType->setText(QString::number(m_values.m_nType));
    m_pCount->setText(QString::number(m_values.m_nCount));
    m_pPunch->setText(FloatFieldText(m_values.m_fPunchDistance));
    m_pHoleEdge->setText(FloatFieldText(m_values.m_fHoleEdge));
}

bool CPleatModifyDlg::CheckValues()
{
    float fv = 0.0f;
    int iv = 0;
    for (QLineEdit* e : {m_pUpper, m_pLower, m_pPunch, m_pHoleEdge})
        if (!ParseFloatField(e, fv)) {
            ShowMessageBox(kNotANumberText, MB_OK);
            e->setFocus();
            return false;
        }
    for (QLineEdit* e : {m_pType, m_pCount})
        if (!ParseIntField(e, iv)) {
            ShowMessageBox(kNotANumberText, MB_OK);
            e->setFocus();
            return false;
        }
    return true;
}

void CPleatModifyDlg::StoreValues()
{
    ParseFloatField(m_pUpper, m_values.m_fUpperWidth);
    ParseFloatField(m_pLower, m_values.m_fLowerWidth);
    ParseIntField(m_pType, m_values.m_nType);
    ParseIntField(m_pCount, m_values.m_nCount);
    ParseFloatField(m_pPunch, m_values.m_fPunchDistance);
    ParseFloatField(m_pHoleEdge, m_values.m_fHoleEdge);
}
