// CCommandBar: the bar along the bottom of the main frame through which the pattern maker talks
// to the active tool: the tool's name and the prompt of its step, the typed-input box, and the
// cursor position and offset readouts.
#pragma once

#include <QWidget>

#include <string>

class QLabel;
class QLineEdit;

class CCommandBar : public QWidget {
public:
    explicit CCommandBar(QWidget* parent);

    // Shows the name of the command and the prompt of its step (command 0 clears the prompt).
    // Answers 1.
    int ShowPrompt(unsigned commandId, int step);
    // Puts the value (the bits of a float) into the input box, selected. Answers 1.
    int ShowValue(uint32_t floatBits);
    // The readouts, in the display unit.
    void ShowCursorPosition(float x, float y);
    void ShowCursorOffset(float dx, float dy);
    // Replaces the prompt text only (UTF-8).
    void SetPrompt(const std::string& text);
    void SetValueMode(int on) { m_bValueMode = on; }

    QLineEdit* m_wndInput = nullptr; // 1001
    QLabel* m_wndPrompt = nullptr;
    QLabel* m_wndX = nullptr;
    QLabel* m_wndY = nullptr;
    QLabel* m_wndDx = nullptr;
    QLabel* m_wndDy = nullptr;
    int m_bValueMode = 0;
    unsigned m_nCommandId = 0;
    int m_nStep = 0;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
