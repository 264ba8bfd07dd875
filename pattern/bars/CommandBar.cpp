#include "bars/CommandBar.h"

#include "ExprParser.h"
#include "MessageBox.h"
#include "SizeTableFile.h"
#include "TextCodec.h"
#include "app/CommandTable.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "dialogs/ValuePickDlg.h"
#include "process/Profile.h"
#include "view/DesignView.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

char g_szLastInput[256] = {};

namespace {

QLabel* MakeField(QWidget* parent, const QFont& font)
{
    auto* label = new QLabel(parent);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setFont(font);
    return label;
}

// A program-wide guard: a position that arrives while one is shown is dropped.
bool g_bShowingPosition = false;

uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void CopyLastInput(const std::string& text)
{
    const std::string cut = CutGbToField(text, sizeof g_szLastInput - 1);
    std::memcpy(g_szLastInput, cut.c_str(), cut.size() + 1);
}

// The decimal number at the start of text (blanks skipped; sign, digits, point, exponent), as the
// C library reads one; 0 when there is none. Names such as "inf" or hexadecimal forms are no
// numbers here.
float LeadingDecimal(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0)
        return 0.0f;
    size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            while (j < text.size() && text[j] >= '0' && text[j] <= '9')
                ++j;
            end = j;
        }
    }
    // The number's characters are plain ASCII, so the C locale reads them.
    return static_cast<float>(std::strtod(text.substr(start, end - start).c_str(), nullptr));
}

// The main frame's active view.
class CFrameReceiver : public CCommandBarReceiver {
public:
    bool HasActiveView() override
    {
        CMainFrame* frame = GetMainFrame();
        return frame && frame->GetActiveView() && frame->GetActiveDocument();
    }
    int ActiveDocumentUnit() override
    {
        CMainFrame* frame = GetMainFrame();
        CDesignDoc* doc = frame ? frame->GetActiveDocument() : nullptr;
        return doc ? doc->m_nUnit : -1;
    }
    void PostToView(unsigned message, uintptr_t wParam, intptr_t lParam) override
    {
        if (CMainFrame* frame = GetMainFrame())
            if (CDesignView* view = frame->GetActiveView())
                view->PostMessage(message, wParam, lParam);
    }
    void SendKeyUpToView(const QKeyEvent& event) override
    {
        CMainFrame* frame = GetMainFrame();
        CDesignView* view = frame ? frame->GetActiveView() : nullptr;
        if (!view)
            return;
        QKeyEvent copy(QEvent::KeyRelease, event.key(), event.modifiers(), event.nativeScanCode(),
                       event.nativeVirtualKey(), event.nativeModifiers(), event.text(), event.isAutoRepeat(),
                       static_cast<quint16>(event.count()));
        QCoreApplication::sendEvent(view, &copy);
    }
};

CFrameReceiver g_frameReceiver;

} // namespace

CCommandBar::CCommandBar(QWidget* parent) : QWidget(parent), m_pReceiver(&g_frameReceiver)
{
    // The prompt font and the value font: "MS Sans Serif" of 13 and 12 pixels.
    QFont promptFont(QStringLiteral("MS Sans Serif"));
    promptFont.setStyleHint(QFont::SansSerif);
    promptFont.setPixelSize(13);
    QFont valueFont = promptFont;
    valueFont.setPixelSize(12);
    m_wndPrompt = MakeField(this, promptFont);
    m_wndInput = new QLineEdit(this);
    m_wndInput->setObjectName(QStringLiteral("1001"));
    m_wndInput->setFont(valueFont);
    // A right click is the part pick list, not the edit box's own menu.
    m_wndInput->setContextMenuPolicy(Qt::NoContextMenu);
    m_wndX = MakeField(this, valueFont);
    m_wndY = MakeField(this, valueFont);
    m_wndDx = MakeField(this, valueFont);
    m_wndDy = MakeField(this, valueFont);
    installEventFilter(this);
    for (QWidget* child : {static_cast<QWidget*>(m_wndInput), static_cast<QWidget*>(m_wndPrompt),
                           static_cast<QWidget*>(m_wndX), static_cast<QWidget*>(m_wndY),
                           static_cast<QWidget*>(m_wndDx), static_cast<QWidget*>(m_wndDy)})
        child->installEventFilter(this);
    setMinimumHeight(22);
    setFixedHeight(24);
}

CCommandBar::~CCommandBar() = default;

void CCommandBar::SetReceiver(CCommandBarReceiver* receiver)
{
    m_pReceiver = receiver ? receiver : &g_frameReceiver;
}

void CCommandBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    int cx = event->size().width();
    int cy = event->size().height();
    const int w = ReadoutWidth();
    m_wndDy->setGeometry(cx - w, 0, w, cy);
    m_wndDx->setGeometry(cx - 2 * w, 0, w, cy);
    m_wndY->setGeometry(cx - 3 * w, 0, w, cy);
    m_wndX->setGeometry(cx - 4 * w, 0, w, cy);
    m_wndInput->setGeometry(cx - 4 * w - 160, 0, 160, cy);
    m_wndPrompt->setGeometry(0, 0, std::max(0, cx - 4 * w - 160), cy);
}

int CCommandBar::ReadoutWidth() const
{
    // 53 pixels, or wider when the font needs more for a readout of four digits before the point
    // and a sign ("dx:-1234.5"), so that no readout is cut.
    const QFontMetrics metrics(m_wndDx->font());
    const int frame = 2 * m_wndDx->frameWidth() + 2 * m_wndDx->margin() + 6;
    return std::max(53, metrics.horizontalAdvance(QStringLiteral("dx:-1234.5")) + frame);
}

int CCommandBar::ShowPrompt(unsigned commandId, int step)
{
    m_nStep = step;
    m_nCommandId = commandId;
    // Emptied with its edit history, so that the box's own undo never brings back an old text.
    m_wndInput->setText(QString());
    m_wndInput->setFocus();
    if (commandId == 0) {
        // The tool that took the text has ended: the text is no longer the last input, and the
        // view's keys are its own again.
        g_szLastInput[0] = '\0';
        m_wndPrompt->clear();
        m_strToolPrompt.clear();
        m_bValueMode = 0;
        return 1;
    }
    // The resource as its 300-byte buffer holds it.
    int mode = -1;
    std::string text = PromptText(GbToUtf8(CutGbToField(Utf8ToGb(LoadString(commandId)), 299)), step, mode);
    if (mode >= 0)
        m_bValueMode = mode;
    SetPrompt(text);
    return 1;
}

std::string CCommandBar::PromptText(const std::string& resource, int step, int& valueMode)
{
    valueMode = -1;
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= resource.size()) {
        size_t nl = resource.find('\n', start);
        std::string piece = resource.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!piece.empty())
            pieces.push_back(piece);
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    std::string text = pieces.empty() ? std::string() : pieces[0];
    if (step < 0 || static_cast<size_t>(step) + 1 >= pieces.size())
        return text;
    const std::string& prompt = pieces[static_cast<size_t>(step) + 1];
    size_t tab = prompt.find('\t');
    if (tab != std::string::npos) {
        valueMode = 1;
        return text + "     " + prompt.substr(0, tab) + "     " + prompt.substr(tab + 1);
    }
    valueMode = 0;
    return text + "     " + prompt;
}

int CCommandBar::ShowValue(uint32_t floatBits)
{
    float value;
    std::memcpy(&value, &floatBits, sizeof value);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%0.2f", static_cast<double>(value));
    m_wndInput->setText(QString::fromLatin1(buffer));
    m_wndInput->setSelection(0, 255);
    return 1;
}

void CCommandBar::ShowCursorPosition(float x, float y)
{
    if (g_bShowingPosition)
        return;
    g_bShowingPosition = true;
    m_wndX->setText(QString::fromLatin1(ReadoutText("x:", x)));
    m_wndY->setText(QString::fromLatin1(ReadoutText("y:", y)));
    g_bShowingPosition = false;
}

void CCommandBar::ShowCursorOffset(float dx, float dy)
{
    m_wndDx->setText(QString::fromLatin1(ReadoutText("dx:", dx)));
    m_wndDy->setText(QString::fromLatin1(ReadoutText("dy:", dy)));
}

std::string CCommandBar::ReadoutText(const char* name, float value)
{
    // One decimal in a field of five; a value that rounds to nought shows as 0.0, not -0.0.
    char number[64];
    std::snprintf(number, sizeof number, "%.1f", static_cast<double>(value));
    const char* shown = std::strcmp(number, "-0.0") == 0 ? number + 1 : number;
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%s%5s", name, shown);
    return buffer;
}

void CCommandBar::SetPrompt(const std::string& text)
{
    m_strToolPrompt = QString::fromStdString(text);
    m_wndPrompt->setText(m_strToolPrompt);
}

void CCommandBar::ShowHint(const std::string& text) { m_wndPrompt->setText(QString::fromStdString(text)); }

void CCommandBar::EndHint() { m_wndPrompt->setText(m_strToolPrompt); }

int CCommandBar::DisplayUnit() const
{
    int unit = m_pReceiver->ActiveDocumentUnit();
    return unit >= 0 ? unit : GetProfileInt("Settings", "Scale Int Item", 1);
}

float CCommandBar::UnitFactor(int unit)
{
    switch (unit) {
    case 1: return 0.1f;
    case 2: return 0.03937008f;
    case 3: return 0.0300003f;
    default: return 1.0f;
    }
}

bool CCommandBar::ReadSizeTable(CSizeTableFile& table, std::string& error)
{
    error.clear();
    const std::string path = GetProfileString("Settings", "Size File Name");
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return false;
    return table.Load(path, error) == CSizeTableFile::loaded;
}

std::vector<PartValueEntry> CCommandBar::PartValues(const CSizeTableFile& table, float factor)
{
    std::vector<PartValueEntry> entries;
    const int base = table.BaseIndex();
    for (size_t i = 0; i < table.m_headings.size(); ++i) {
        PartValueEntry e;
        e.m_strName = table.m_headings[i];
        if (base >= 0 && i < table.m_sizes[static_cast<size_t>(base)].m_values.size())
            e.m_fValue = table.m_sizes[static_cast<size_t>(base)].m_values[i] * factor;
        entries.push_back(e);
    }
    return entries;
}

void CCommandBar::TellUnreadable(const std::string& typed)
{
    // Enter on an empty box is no input.
    if (typed.empty())
        return;
    // Nothing goes to the tool, which stays at its step; the prompt line says why, after the
    // step's prompt, until the next input or prompt.
    const char* expected = m_bValueMode ? "请输入数值，或 x,y、@dx,dy、L长度,角度" : "请输入 x,y、@dx,dy 或 L长度,角度";
    std::string text = "无法识别的输入“" + GbToUtf8(typed) + "”，" + expected;
    if (!m_strToolPrompt.isEmpty())
        text = m_strToolPrompt.toStdString() + "     " + text;
    ShowHint(text);
}

bool CCommandBar::IsTyping() const { return m_wndInput->isModified() && !m_wndInput->text().isEmpty(); }

std::string CCommandBar::InputText() const
{
    return CutGbToField(Utf8ToGb(m_wndInput->text().toStdString()), 254);
}

void CCommandBar::OnPickPart(QPoint screen)
{
    const float f = UnitFactor(DisplayUnit());
    CSizeTableFile table;
    std::string error;
    if (!ReadSizeTable(table, error)) {
        if (!error.empty())
            ShowMessageBox("无法读取号型尺寸表：\n" + error, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    std::vector<PartValueEntry> entries = PartValues(table, f);
    // Without part variables there is nothing to pick: no list opens.
    if (entries.empty())
        return;
    CValuePickDlg dlg(this, entries, screen.x(), screen.y());
    if (dlg.DoModal() != IDOK || dlg.m_nPicked < 0 || dlg.m_nPicked >= static_cast<int>(entries.size()))
        return;
    const std::string& heading = entries[static_cast<size_t>(dlg.m_nPicked)].m_strName;
    std::string text = InputText() + heading.substr(0, heading.find('('));
    // Lower case as the typed-value evaluator's names are: ASCII letters only, so double-byte
    // characters stay whole.
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x81 && i + 1 < text.size())
            ++i; // the trail byte of a double-byte character
        else if (c >= 'A' && c <= 'Z')
            text[i] = static_cast<char>(c - 'A' + 'a');
    }
    m_wndInput->setText(QString::fromStdString(GbToUtf8(text)));
    // The picked name is part of what the user types.
    m_wndInput->setModified(true);
    m_wndInput->setFocus();
    m_wndInput->end(false);
}

void CCommandBar::ParseCommandInput()
{
    const std::string typed = InputText();
    m_wndInput->setText(QString());
    // A notice about the input before stands no longer.
    EndHint();
    const int unit = DisplayUnit();
    const float f = UnitFactor(unit);

    // A new evaluator for each input, counting numbers in the unit of the factor, with the size
    // table's part variables as they are now: names up to "(", the base size's millimetres.
    CExprParser parser([unit] { return unit; });
    CSizeTableFile table;
    std::string error;
    if (ReadSizeTable(table, error)) {
        const int base = table.BaseIndex();
        for (size_t i = 0; i < table.m_headings.size(); ++i) {
            float value = 0.0f;
            if (base >= 0 && i < table.m_sizes[static_cast<size_t>(base)].m_values.size())
                value = table.m_sizes[static_cast<size_t>(base)].m_values[i];
            // The name is the heading up to its "("; a heading without one gives an empty name,
            // which the evaluator refuses, so such a part is no variable.
            const std::string& heading = table.m_headings[i];
            const size_t open = heading.find('(');
            parser.DefineVariable(open == std::string::npos ? std::string() : heading.substr(0, open),
                                  static_cast<double>(value));
        }
    }
    const double refused = CExprParser::RefusalValue();
    // The view takes single precision: a value beyond it (a number of 40 digits, which the
    // evaluator computes in double precision) would arrive as an infinity, so nothing goes.
    auto post = [this, &typed](unsigned message, float w, float l) {
        if (!std::isfinite(w) || !std::isfinite(l))
            return TellUnreadable(typed);
        m_pReceiver->PostToView(message, FloatBits(w), static_cast<intptr_t>(FloatBits(l)));
    };

    const size_t comma = typed.find(',');
    if (comma != std::string::npos) {
        const std::string a = typed.substr(0, comma);
        const std::string b = typed.substr(comma + 1);
        if (!a.empty() && a[0] == '@') {
            const double x = parser.Evaluate(a.substr(1));
            const double y = parser.Evaluate(b);
            if (x == refused || y == refused)
                return TellUnreadable(typed);
            post(WM_TYPEDRELPOINT, static_cast<float>(x), static_cast<float>(y));
        } else if (!a.empty() && (a[0] == 'L' || a[0] == 'l')) {
            const double r = parser.Evaluate(a.substr(1));
            const double t = parser.Evaluate(b);
            if (r == refused || t == refused)
                return TellUnreadable(typed);
            // The evaluator took the angle for a length in the unit: f brings back the degrees.
            const float angle = static_cast<float>(t) * f * 3.1415927f * 0.0055555557f;
            const float length = static_cast<float>(r);
            post(WM_TYPEDRELPOINT, length * std::cos(angle), length * std::sin(angle));
        } else {
            const double x = parser.Evaluate(a);
            const double y = parser.Evaluate(b);
            if (x == refused || y == refused)
                return TellUnreadable(typed);
            if (!m_bValueMode)
                post(WM_TYPEDORTHOPOINT, static_cast<float>(x), static_cast<float>(y));
            else
                post(WM_TYPEDPOINT, static_cast<float>(x) * f, static_cast<float>(y) * f);
        }
        return;
    }
    if (!m_bValueMode) {
        // A single value means nothing at a step that takes points.
        TellUnreadable(typed);
        return;
    }
    CopyLastInput(typed);
    float value;
    if (!typed.empty() && (typed[0] == 't' || typed[0] == 'T'))
        value = LeadingDecimal(typed.substr(1));
    else {
        const double v = parser.Evaluate(typed);
        if (v == refused)
            return TellUnreadable(typed);
        value = static_cast<float>(v) * f;
    }
    if (!std::isfinite(value))
        return TellUnreadable(typed);
    const uint32_t where = (m_nCommandId & 0xFFFFu) | (static_cast<uint32_t>(m_nStep & 0xFFFF) << 16);
    m_pReceiver->PostToView(WM_TYPEDSNAPVALUE, FloatBits(value), static_cast<intptr_t>(where));
}

bool CCommandBar::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton)
            break;
        OnPickPart(mouse->globalPosition().toPoint());
        return true;
    }
    case QEvent::KeyRelease: {
        // Keys reach the bar itself only after the input box has passed them up.
        if (watched == this)
            break;
        auto* key = static_cast<QKeyEvent*>(event);
        CopyLastInput(InputText());
        if (!m_pReceiver->HasActiveView())
            return true;
        switch (key->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Left:
        case Qt::Key_PageDown:
        case Qt::Key_PageUp:
        case Qt::Key_End:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Backspace: m_pReceiver->SendKeyUpToView(*key); break;
        default: break;
        }
        break;
    }
    case QEvent::ShortcutOverride: {
        // The frame's accelerators (取消 Ctrl+Z, 重复 Ctrl+R …) reach the view unless the box
        // holds text being typed, which keeps the box's own editing keys.
        if (watched == m_wndInput && !IsTyping())
            return true; // not accepted: the shortcut runs
        break;
    }
    case QEvent::KeyPress: {
        if (watched == this)
            break;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            break;
        // Enter held down posts once.
        if (key->isAutoRepeat())
            return true;
        if (m_pReceiver->HasActiveView())
            ParseCommandInput();
        return true;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}
