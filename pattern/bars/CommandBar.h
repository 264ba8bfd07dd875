// CCommandBar: the bar along the bottom of the main frame through which the pattern maker talks
// to the active tool: the tool's name and the prompt of its step, the typed-input box, and the
// cursor position and offset readouts.
//
// What is typed goes to the active view as the program's window messages when Enter is pressed:
//   "@" E "," E          WM_TYPEDRELPOINT   (dx, dy) in millimetres
//   "L" E "," E          WM_TYPEDRELPOINT   from a length and an angle in degrees ("l" too)
//   E "," E              WM_TYPEDORTHOPOINT (x, y) in millimetres, outside value mode
//   E "," E              WM_TYPEDPOINT      (x, y) in the display unit, in value mode
//   "t" number           WM_TYPEDSNAPVALUE  the number as typed, in value mode ("T" too)
//   E                    WM_TYPEDSNAPVALUE  in the display unit, in value mode
// E is an expression of the typed-value evaluator (CExprParser): numbers in the display unit,
// + - * /, parentheses, and the part variables of the size table named by the settings' "Size
// File Name" (each heading up to its "(", holding the base size's value; a heading without "("
// names no variable). A right click on the bar offers the parts in a pick list and appends the
// picked name to the input.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class CSizeTableFile;
class QKeyEvent;
class QLabel;
class QLineEdit;
struct PartValueEntry;

// The last text typed into the bar (GB bytes, zero-terminated); the tools of the view read it.
extern char g_szLastInput[256];

// Where the bar delivers what it reads. The default one is the main frame's active view.
class CCommandBarReceiver {
public:
    virtual ~CCommandBarReceiver() = default;
    // True when a document window is active and has its view.
    virtual bool HasActiveView() = 0;
    // The display unit of the active document, or -1 without one.
    virtual int ActiveDocumentUnit() = 0;
    // Posts a message to the active view.
    virtual void PostToView(unsigned message, uintptr_t wParam, intptr_t lParam) = 0;
    // Sends a key release to the active view.
    virtual void SendKeyUpToView(const QKeyEvent& event) = 0;
};

class CCommandBar : public QWidget {
public:
    explicit CCommandBar(QWidget* parent);
    ~CCommandBar() override;

    // Shows the name of the command and the prompt of its step (command 0 clears the prompt).
    // Answers 1.
    int ShowPrompt(unsigned commandId, int step);
    // The prompt text of a step from a command's string resource (name and one piece per step,
    // split at line feeds, empty pieces skipped): the name alone when the step has no piece;
    // otherwise the name, five blanks and the piece, whose TAB becomes five blanks and turns value
    // mode on (valueMode 1), while a piece without one turns it off (0). valueMode is -1 when the
    // mode stays as it was.
    static std::string PromptText(const std::string& resource, int step, int& valueMode);
    // Puts the value (the bits of a float) into the input box, selected. Answers 1.
    int ShowValue(uint32_t floatBits);
    // The readouts, in the display unit.
    void ShowCursorPosition(float x, float y);
    void ShowCursorOffset(float dx, float dy);
    // A readout's text: the name, then the value with one decimal right-aligned in five places
    // ("x:-105.3", "y:  0.0").
    static std::string ReadoutText(const char* name, float value);
    // The width of each readout field: 53 pixels, or what the value font needs.
    int ReadoutWidth() const;
    // Replaces the prompt text only (UTF-8).
    void SetPrompt(const std::string& text);
    // Shows the name of a command under the pointer (a toolbar button, a menu item) in place of
    // the prompt, until EndHint brings the prompt back.
    void ShowHint(const std::string& text);
    void EndHint();
    void SetValueMode(int on) { m_bValueMode = on; }

    // Reads the input box and posts what it holds to the active view (see the table above).
    void ParseCommandInput();
    // The right click: the part pick list at the screen point; a picked part's name is appended
    // to the input, which is then lower-cased.
    void OnPickPart(QPoint screen);

    // The display unit the bar works in: the active document's, else the profile's "Scale Int
    // Item" (1 when missing).
    int DisplayUnit() const;
    // The factor that turns millimetres into the unit: 1, 0.1, 0.03937008, 0.0300003; 1 for any
    // other unit.
    static float UnitFactor(int unit);
    // Reads the size table named by the settings' "Size File Name"; false when there is none or
    // it cannot be read (why in error, UTF-8; empty when there is no file).
    static bool ReadSizeTable(CSizeTableFile& table, std::string& error);
    // The pick list's entries: each heading with the base size's value × factor (0 without a base
    // size).
    static std::vector<PartValueEntry> PartValues(const CSizeTableFile& table, float factor);

    // Replaces the receiver (null: the main frame's active view again); the bar does not own it.
    void SetReceiver(CCommandBarReceiver* receiver);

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
    // The pre-translation of the bar's and its children's messages: the right-button release,
    // key releases and Enter.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // True while the input box holds text the user is typing (not empty, and not put there by
    // the program, such as a proposed value).
    bool IsTyping() const;
    // Tells in the prompt line that the typed text cannot be read at this step.
    void TellUnreadable(const std::string& typed);

private:
    // The input box's text as GB bytes, at most 254 of them.
    std::string InputText() const;

    CCommandBarReceiver* m_pReceiver;
    // The prompt of the tool's step (or the view's notice) that a hint covers for a while.
    QString m_strToolPrompt;
};
