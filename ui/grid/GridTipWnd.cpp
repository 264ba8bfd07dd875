#include "GridTipWnd.h"

#include "CommonDialogs.h"
#include "SysColor.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CGridTipWnd::CGridTipWnd() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    // When the program loses the focus the tip goes, with the mouse it holds.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now && isVisible())
            Hide();
    });
}

bool CGridTipWnd::CreateTip(QWidget* parent)
{
    m_pParent = parent;
    hide();
    return parent != nullptr;
}

void CGridTipWnd::ShowTip(CRect textRect, const std::string& text, int xOffset, const CRect* hoverArea,
                          const LOGFONT* font)
{
    if (isVisible() || textRect.IsRectEmpty() || !m_pParent)
        return;
    m_rcHover = hoverArea ? *hoverArea : textRect;
    // Only while a window of the program has the focus.
    if (!QApplication::focusWidget())
        return;
    m_sText = text + " ";
    const QFont qfont = font ? QFontFromLogFont(*font) : m_pParent->font();
    if (font)
        m_lf = *font;
    else
        m_lf = LogFontFromQFont(m_pParent->font());
    const QFontMetrics fm(qfont);
    const int textWidth = fm.horizontalAdvance(QString::fromStdString(m_sText));
    const int available = textRect.right - textRect.left + 1;
    if (textWidth + 2 * xOffset <= available)
        return;
    const QPoint at = m_pParent->mapToGlobal(QPoint(textRect.left + xOffset, textRect.top));
    setFont(qfont);
    setGeometry(at.x(), at.y(), textWidth + xOffset + 2, textRect.bottom - textRect.top + 1);
    show();
    raise();
    grabMouse();
}

void CGridTipWnd::Hide()
{
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    hide();
}

void CGridTipWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const COLORREF back = GetSysColor(COLOR_INFOBK);
    painter.fillRect(rect(), QColor(GetRValue(back), GetGValue(back), GetBValue(back)));
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setFont(font());
    painter.drawText(rect().adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(m_sText));
}

void CGridTipWnd::PassOn(QMouseEvent* event)
{
    const QPointF global = event->globalPosition();
    Hide();
    QWidget* under = QApplication::widgetAt(global.toPoint());
    if (!under || under == this)
        under = m_pParent;
    if (!under)
        return;
    auto* copy = new QMouseEvent(event->type(), under->mapFromGlobal(global), global, event->button(),
                                 event->buttons(), event->modifiers());
    QCoreApplication::postEvent(under, copy);
}

void CGridTipWnd::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pParent) {
        Hide();
        return;
    }
    const QPoint p = m_pParent->mapFromGlobal(event->globalPosition().toPoint());
    if (p.x() >= m_rcHover.left && p.x() <= m_rcHover.right && p.y() >= m_rcHover.top && p.y() <= m_rcHover.bottom)
        return;
    PassOn(event);
}

void CGridTipWnd::mousePressEvent(QMouseEvent* event)
{
    PassOn(event);
}

void CGridTipWnd::wheelEvent(QWheelEvent* event)
{
    Hide();
    event->ignore();
}

void CGridTipWnd::keyPressEvent(QKeyEvent* event)
{
    Hide();
    if (m_pParent)
        QCoreApplication::postEvent(m_pParent, new QKeyEvent(event->type(), event->key(), event->modifiers(), event->text()));
}
