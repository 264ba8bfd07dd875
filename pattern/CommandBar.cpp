#include "CommandBar.h"

#include "CommandTable.h"

#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>

#include <cstdio>
#include <cstring>
#include <vector>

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

} // namespace

CCommandBar::CCommandBar(QWidget* parent) : QWidget(parent)
{
    QFont promptFont = font();
    promptFont.setPixelSize(13);
    QFont valueFont = font();
    valueFont.setPixelSize(12);
    m_wndPrompt = MakeField(this, promptFont);
    m_wndInput = new QLineEdit(this);
    m_wndInput->setFont(valueFont);
    m_wndX = MakeField(this, valueFont);
    m_wndY = MakeField(this, valueFont);
    m_wndDx = MakeField(this, valueFont);
    m_wndDy = MakeField(this, valueFont);
    setMinimumHeight(22);
    setFixedHeight(24);
}

void CCommandBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    int cx = event->size().width();
    int cy = event->size().height();
    m_wndDy->setGeometry(cx - 53, 0, 53, cy);
    m_wndDx->setGeometry(cx - 106, 0, 53, cy);
    m_wndY->setGeometry(cx - 159, 0, 53, cy);
    m_wndX->setGeometry(cx - 212, 0, 53, cy);
    m_wndInput->setGeometry(cx - 372, 0, 160, cy);
    m_wndPrompt->setGeometry(0, 0, std::max(0, cx - 372), cy);
}

int CCommandBar::ShowPrompt(unsigned commandId, int step)
{
    m_nStep = step;
    m_nCommandId = commandId;
    m_wndInput->clear();
    m_wndInput->setFocus();
    if (commandId == 0) {
        m_wndPrompt->clear();
        m_bValueMode = 0;
        return 1;
    }
    std::string resource = LoadString(commandId).substr(0, 299);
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
    if (step >= 0 && static_cast<size_t>(step) + 1 < pieces.size()) {
        const std::string& prompt = pieces[static_cast<size_t>(step) + 1];
        size_t tab = prompt.find('\t');
        if (tab != std::string::npos) {
            text += "     " + prompt.substr(0, tab) + "     " + prompt.substr(tab + 1);
            m_bValueMode = 1;
        } else {
            text += "     " + prompt;
            m_bValueMode = 0;
        }
    }
    m_wndPrompt->setText(QString::fromStdString(text));
    return 1;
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
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "x:%5.1f", static_cast<double>(x));
    m_wndX->setText(QString::fromLatin1(buffer));
    std::snprintf(buffer, sizeof buffer, "y:%5.1f", static_cast<double>(y));
    m_wndY->setText(QString::fromLatin1(buffer));
    g_bShowingPosition = false;
}

void CCommandBar::ShowCursorOffset(float dx, float dy)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "dx:%5.1f", static_cast<double>(dx));
    m_wndDx->setText(QString::fromLatin1(buffer));
    std::snprintf(buffer, sizeof buffer, "dy:%5.1f", static_cast<double>(dy));
    m_wndDy->setText(QString::fromLatin1(buffer));
}

void CCommandBar::SetPrompt(const std::string& text) { m_wndPrompt->setText(QString::fromStdString(text)); }
