// Dialog templates give their controls in dialog units of the dialog's font: a horizontal unit
// is a quarter of the font's average character width, a vertical unit an eighth of its height.
// CDialogUnits maps such a template onto client pixels.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QSize>

class CDialogUnits {
public:
    // The base units of the font: the average width of the 52 Latin letters (rounded half up)
    // and the height of a line.
    explicit CDialogUnits(const QFont& font)
    {
        const QFontMetrics metrics(font);
        const int letters =
            metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        m_nBaseX = (letters / 26 + 1) / 2;
        m_nBaseY = metrics.height();
        if (m_nBaseX < 1)
            m_nBaseX = 1;
        if (m_nBaseY < 1)
            m_nBaseY = 1;
    }
    // Given base units (a character width and a line height in pixels, each at least 1).
    CDialogUnits(int baseX, int baseY) : m_nBaseX(baseX < 1 ? 1 : baseX), m_nBaseY(baseY < 1 ? 1 : baseY) {}

    int BaseX() const { return m_nBaseX; }
    int BaseY() const { return m_nBaseY; }
    // Units to pixels, rounded to the nearest pixel.
    int X(int units) const { return (units * m_nBaseX + 2) / 4; }
    int Y(int units) const { return (units * m_nBaseY + 4) / 8; }
    QRect Rect(int x, int y, int width, int height) const { return QRect(X(x), Y(y), X(width), Y(height)); }
    QSize Size(int width, int height) const { return QSize(X(width), Y(height)); }

private:
    int m_nBaseX;
    int m_nBaseY;
};
