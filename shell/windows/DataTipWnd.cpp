#include "windows/DataTipWnd.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <memory>

const QPoint CDataTipWnd::kOffset(10, 5);

namespace {

// Hides the shown tip at every key press of the program.
class CKeyboardHook : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            if (CDataTipWnd* tip = CDataTipWnd::CurrentTip())
                tip->Hide();
        }
        return QObject::eventFilter(watched, event);
    }
};

struct Shared {
    std::unique_ptr<QFont> font;
    std::unique_ptr<CKeyboardHook> hook;
    int count = 0;
    CDataTipWnd* current = nullptr;
    int delay = CDataTipWnd::kDelayMs;
};

Shared& TheShared()
{
    static Shared shared;
    return shared;
}

} // namespace

void CDataTipWnd::InitShared()
{
    Shared& s = TheShared();
    if (!s.font) {
        s.font = std::make_unique<QFont>(QStringLiteral("仿宋体"));
        s.font->setPixelSize(12);
        s.font->setWeight(QFont::Normal);
    }
    if (!s.hook && QCoreApplication::instance()) {
        s.hook = std::make_unique<CKeyboardHook>();
        QCoreApplication::instance()->installEventFilter(s.hook.get());
    }
}

const QFont& CDataTipWnd::SharedFont()
{
    InitShared();
    return *TheShared().font;
}

void CDataTipWnd::SetPopupDelay(int milliseconds)
{
    TheShared().delay = milliseconds < 0 ? 0 : milliseconds;
}

int CDataTipWnd::PopupDelay() { return TheShared().delay; }

CDataTipWnd* CDataTipWnd::CurrentTip() { return TheShared().current; }
int CDataTipWnd::InstanceCount() { return TheShared().count; }
bool CDataTipWnd::KeyboardHookInstalled() { return TheShared().hook != nullptr; }

CDataTipWnd::CDataTipWnd() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), m_ptOffset(kOffset)
{
    ++TheShared().count;
    InitShared();
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    m_pTimer = new QTimer(this);
    m_pTimer->setSingleShot(true);
    m_pTimer->setInterval(kDelayMs);
    connect(m_pTimer, &QTimer::timeout, this, [this] { OnTimer(); });
}

CDataTipWnd::~CDataTipWnd()
{
    m_pTimer->stop();
    Shared& s = TheShared();
    if (s.current == this)
        s.current = nullptr;
    if (--s.count == 0 && s.hook) {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(s.hook.get());
        s.hook.reset();
    }
}

bool CDataTipWnd::Create(QWidget* owner)
{
    m_pOwner = owner;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QToolTip::palette().color(QPalette::ToolTipBase));
    pal.setColor(QPalette::WindowText, QToolTip::palette().color(QPalette::ToolTipText));
    setPalette(pal);
    setAutoFillBackground(true);
    setGeometry(0, 0, 10, 10);
    m_bCreated = owner != nullptr;
    return m_bCreated;
}

void CDataTipWnd::ShowTip(int x, int y, const std::string& text)
{
    if (!m_bCreated || !m_bOn || !m_pOwner->rect().contains(x, y))
        return;
    QPoint screen = m_pOwner->mapToGlobal(QPoint(x, y));
    if (screen == m_ptLast)
        return;
    // At most 1999 bytes, cut before a UTF-8 character that would not fit whole.
    size_t keep = std::min(text.size(), static_cast<size_t>(kMaxTextBytes - 1));
    while (keep > 0 && keep < text.size() && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80)
        --keep;
    std::string copy = text.substr(0, keep);
    m_lines.clear();
    if (copy.empty())
        return;
    size_t start = 0;
    while (static_cast<int>(m_lines.size()) < kMaxLines) {
        size_t nl = copy.find('\n', start);
        m_lines.push_back(copy.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    m_ptLast = screen;
    m_pTimer->start(TheShared().delay);
}

void CDataTipWnd::OnTimer()
{
    m_pTimer->stop();
    if (QCursor::pos() == m_ptLast)
        PopUp();
}

void CDataTipWnd::PopUp()
{
    if (!m_bCreated)
        return;
    if (CDataTipWnd* current = CurrentTip())
        current->Hide();
    QFontMetrics fm(SharedFont());
    int w = 0, h = 0;
    for (const std::string& line : m_lines) {
        w = std::max(w, fm.horizontalAdvance(QString::fromStdString(line)));
        h += fm.height();
    }
    grabMouse();
    QRect r(m_ptLast, QSize(w, h));
    QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
    if (r.left() + w > screen.width())
        r.translate(-(16 + w), 0);
    if (r.top() + h > screen.height())
        r.translate(0, -h);
    int lines = static_cast<int>(m_lines.size());
    r.adjust(-4, -2 * lines, 4, 2 * lines);
    r.translate(m_ptOffset);
    setGeometry(r);
    show();
    raise();
    m_rcHover = QRect(m_ptLast - QPoint(2, 2), m_ptLast + QPoint(2, 2));
    TheShared().current = this;
}

void CDataTipWnd::Hide()
{
    if (!m_bCreated)
        return;
    hide();
    m_pTimer->stop();
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    if (TheShared().current == this)
        TheShared().current = nullptr;
}

void CDataTipWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(SharedFont());
    p.setPen(palette().color(QPalette::WindowText));
    QFontMetrics fm(SharedFont());
    int lineHeight = fm.height() + 2;
    for (size_t i = 0; i < m_lines.size(); ++i)
        p.drawText(2, 1 + static_cast<int>(i) * lineHeight + fm.ascent(), QString::fromStdString(m_lines[i]));
}

void CDataTipWnd::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (!m_rcHover.contains(event->globalPosition().toPoint()))
        Hide();
}

void CDataTipWnd::mousePressEvent(QMouseEvent* event)
{
    // A press on the tip belongs to the owner underneath it.
    Hide();
    if (!m_pOwner)
        return;
    QPointF ownerPos = m_pOwner->mapFromGlobal(event->globalPosition());
    QMouseEvent forwarded(event->type(), ownerPos, event->globalPosition(), event->button(), event->buttons(),
                          event->modifiers());
    QApplication::sendEvent(m_pOwner, &forwarded);
}
