// The harness of the pattern view's tools: a pattern document and its view offscreen, a main
// window that records every message the view posts to it (with a command bar that shows the
// prompts and readouts), and a driver that plays steps (kind, x, y) at model points through the
// view's own message handlers, as the window system would deliver a person's mouse and keys.
//
// The view maps one client pixel to one model millimetre (a screen of 254 dots per inch at scale
// 1), so the model points of the steps are exact.
#pragma once

#include "File.h"
#include "VirtualKeys.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "bars/ColumnToolBar.h"
#include "bars/CommandBar.h"
#include "base/DrawObj.h"
#include "fills/DrawFill.h"
#include "lines/DrawLine.h"
#include "pieces/DrawPiece.h"
#include "store/EditRecord.h"
#include "view/DesignView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

// The tests (not the benchmarks) also run commands in the real program.
#if __has_include("ShellTestSupport.h")
#define TOOLHARNESS_RUNS_THE_PROGRAM 1
#include "Dialog.h"
#include "MessageBox.h"
#include "ProgramSession.h"
#include "ShellTestSupport.h"
#include "app/CommandTable.h"
#include "app/PatternApp.h"

#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <functional>
#include <vector>

namespace toolharness {

// A pattern piece on the rectangle of corner (x, y), width w and height h.
inline CDrawPiece* MakePiece(float x, float y, float w, float h)
{
    CDrawFill fill;
    fill.CDrawComposite::AddChild(new CDrawLine(x, y, x + w, y));
    fill.CDrawComposite::AddChild(new CDrawLine(x + w, y, x + w, y + h));
    fill.CDrawComposite::AddChild(new CDrawLine(x + w, y + h, x, y + h));
    fill.CDrawComposite::AddChild(new CDrawLine(x, y + h, x, y));
    fill.m_dwState |= DOS_VALID;
    return new CDrawPiece(fill);
}

// A pattern view with stand-in tools: a step function that logs its calls, and a preview that
// draws a rubber band from LastPoint in XOR, as a drawing tool does. Rows given in m_standIns
// take the place of the table's rows, so that a stand-in counts as a built tool.
class CTestView : public CDesignView {
public:
    using CDesignView::CDesignView;

    struct Call {
        unsigned kind;
        float x, y;
        bool operator==(const Call&) const = default;
    };

    void StandInStep(unsigned kind, float x, float y)
    {
        m_calls.push_back({kind, x, y});
        if (kind == TOOL_LCLICK) {
            CDesignDoc* doc = GetDocument();
            const int step = doc->GetStep(CurrentCommand);
            doc->SetStep(step + 1, CurrentCommand);
            m_bandShown = false;
        }
    }
    void StandInPreview(unsigned, float x, float y)
    {
        CDC* dc = GetDC();
        dc->SetROP2(R2_NOTXORPEN);
        dc->SelectObject(&ViewPen);
        dc->SelectObject(&HollowBrush);
        if (m_bandShown)
            DrawModelLine(dc, LastPoint, m_band);
        m_band = {x, y};
        DrawModelLine(dc, LastPoint, m_band);
        m_bandShown = true;
        SnapMarkerShown = 0;
        ReleaseDC(dc);
    }

    const ToolRow* FindToolRow(unsigned id) const override
    {
        for (const ToolRow& row : m_standIns)
            if (row.id == id)
                return &row;
        return CDesignView::FindToolRow(id);
    }
    // Makes id a built tool with the stand-in step and preview.
    // valueSteps: the steps that read a typed number and no point.
    void AddStandIn(unsigned id, int cursor = 2, bool box = false, uint32_t valueSteps = 0)
    {
        m_standIns.push_back({id, static_cast<ToolHandler>(&CTestView::StandInStep),
                              static_cast<ToolHandler>(&CTestView::StandInPreview), cursor, box, valueSteps});
    }

    std::vector<Call> m_calls;
    std::vector<ToolRow> m_standIns;
    FloatPoint m_band;
    bool m_bandShown = false;
};

// One message as the main window got it.
struct Message {
    unsigned message;
    uintptr_t wParam;
    intptr_t lParam;
    bool operator==(const Message&) const = default;
};

inline Message Prompt(unsigned command, int step)
{
    return {WM_SHOWPROMPT, command, step};
}

// The kinds of a driver step.
enum class Do { Press, Move, Drag, Release, RightClick, DoubleClick, KeyUp };

struct Step {
    Do kind;
    float x = 0.0f; // model millimetres (the key's virtual code for KeyUp)
    float y = 0.0f;
};

class CToolHarness {
public:
    CToolHarness()
    {
        m_frame = std::make_unique<CMainFrame>();
        m_frame->m_wndCommandBar = new CCommandBar(m_frame.get());
        m_frame->m_messageObserver = [this](unsigned m, uintptr_t w, intptr_t l) { m_messages.push_back({m, w, l}); };
        m_doc = std::make_unique<CDesignDoc>();
        m_doc->m_nUnit = 0;
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_view = new CTestView(m_doc.get(), m_window.get());
        layout->addWidget(m_view);
        m_doc->AddFrame(m_window.get());
        m_window->resize(kWidth, kHeight);
        m_window->show();
        Flush();
        m_view->SetScreenResolution(254, 254);
        m_view->OnInitialUpdate();
        m_view->ApplyZoom(1.0f);
        // Model (0, 0) at the centre of the client area.
        FloatPoint centre{0.0f, 0.0f};
        m_view->ModelToView(&centre, 1);
        m_view->ScrollToLogical(static_cast<int>(centre.x), static_cast<int>(centre.y));
        Flush();
        g_szLastInput[0] = '\0';
        m_messages.clear();
    }
    ~CToolHarness()
    {
        g_szLastInput[0] = '\0';
        m_doc->RemoveFrame(m_window.get());
        m_window.reset();
        m_doc.reset();
        m_frame.reset();
        Flush();
    }

    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;

    CTestView& View() { return *m_view; }
    CDesignDoc& Doc() { return *m_doc; }
    CMainFrame& Frame() { return *m_frame; }
    // With the environment variable naming a file, the view's picture with the command bar under
    // it is written there (to look at a scripted moment); false when writing failed.
    bool WritePictureIfAsked(const char* variable, const QImage& view)
    {
        const char* path = std::getenv(variable);
        if (!path || !*path)
            return true;
        CCommandBar* bar = m_frame->m_wndCommandBar;
        bar->resize(view.width(), 40);
        const QImage strip = bar->grab().toImage();
        QImage picture(view.width(), view.height() + strip.height(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter p(&picture);
        p.drawImage(0, 0, view);
        p.drawImage(0, view.height(), strip);
        p.end();
        return picture.save(QString::fromUtf8(path));
    }

    // Delivers what was posted.
    static void Flush()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    CPoint Client(float x, float y) const
    {
        FloatPoint p{x, y};
        CPoint c;
        m_view->ModelToClient(&p, 1, &c);
        return c;
    }
    FloatPoint Model(CPoint c) const
    {
        FloatPoint m;
        m_view->ClientToModel(&c, 1, &m);
        return m;
    }

    void Play(const std::vector<Step>& steps)
    {
        for (const Step& s : steps)
            Play(s);
        Flush();
    }
    void Play(const Step& s)
    {
        const CPoint c = Client(s.x, s.y);
        switch (s.kind) {
        case Do::Press:
            Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, c);
            break;
        case Do::Move:
            Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, c);
            break;
        case Do::Drag:
            Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, c);
            break;
        case Do::Release:
            Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, c);
            break;
        case Do::RightClick:
            Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, c);
            Mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, c);
            break;
        case Do::DoubleClick:
            Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, c);
            Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, c);
            Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, c);
            Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, c);
            break;
        case Do::KeyUp: {
            const int key = QtKey(static_cast<unsigned>(s.x));
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(m_view, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
            QApplication::sendEvent(m_view, &release);
            break;
        }
        }
    }

    // The prompts posted since the last call, in order.
    std::vector<Message> TakeMessages()
    {
        Flush();
        std::vector<Message> out;
        out.swap(m_messages);
        return out;
    }
    std::string PromptText() const { return m_frame->m_wndCommandBar->m_wndPrompt->text().toStdString(); }
    std::string Readout() const
    {
        const CCommandBar* bar = m_frame->m_wndCommandBar;
        return (bar->m_wndX->text() + " " + bar->m_wndY->text() + " " + bar->m_wndDx->text() + " " +
                bar->m_wndDy->text())
            .toStdString();
    }

    // The entity's record as a pattern file holds it.
    static std::vector<uint8_t> Bytes(CDrawObj* obj)
    {
        CMemFile file;
        obj->Save(&file, true);
        return file.Data();
    }

private:
    static int QtKey(unsigned vk)
    {
        switch (vk) {
        case VK_PRIOR:
            return Qt::Key_PageUp;
        case VK_NEXT:
            return Qt::Key_PageDown;
        case VK_LEFT:
            return Qt::Key_Left;
        case VK_UP:
            return Qt::Key_Up;
        case VK_RIGHT:
            return Qt::Key_Right;
        case VK_DOWN:
            return Qt::Key_Down;
        case VK_END:
            return Qt::Key_End;
        case VK_RETURN:
            return Qt::Key_Return;
        case VK_BACK:
            return Qt::Key_Backspace;
        default:
            return Qt::Key_Escape;
        }
    }
    void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, CPoint p)
    {
        const QPointF pos(p.x, p.y);
        const Qt::KeyboardModifiers mods = (IsKeyDown(VK_SHIFT) ? Qt::ShiftModifier : Qt::NoModifier) |
                                           (IsKeyDown(VK_CONTROL) ? Qt::ControlModifier : Qt::NoModifier);
        QMouseEvent e(type, pos, m_view->viewport()->mapToGlobal(pos), button, held, mods);
        QApplication::sendEvent(m_view->viewport(), &e);
    }

    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CDesignDoc> m_doc;
    std::unique_ptr<QWidget> m_window;
    CTestView* m_view = nullptr;
    std::vector<Message> m_messages;
};

// The action of the live menu bar of frame reached through the menu titles of path (the last
// entry is the item's own text, without its shortcut); null when the path leads nowhere.
inline QAction* LiveMenuItem(CMainFrame* frame, const std::vector<QString>& path)
{
    QList<QAction*> actions = frame->menuBar()->actions();
    for (size_t i = 0; i < path.size(); ++i) {
        QAction* found = nullptr;
        for (QAction* a : actions)
            if (a->text().section('\t', 0, 0) == path[i])
                found = a;
        if (!found)
            return nullptr;
        if (i + 1 == path.size())
            return found;
        if (!found->menu())
            return nullptr;
        actions = found->menu()->actions();
    }
    return nullptr;
}

// The steps the document's undo can take back, and those its redo can bring again.
inline int UndoStepsAvailable(const CPatternData& doc)
{
    int n = 0;
    for (const CEditRecord* r = doc.GetUndoCurrent(); r && r->Prev; r = r->Prev)
        ++n;
    return n;
}
inline int RedoStepsAvailable(const CPatternData& doc)
{
    int n = 0;
    for (const CEditRecord* r = doc.GetUndoCurrent(); r && r->Next; r = r->Next)
        ++n;
    return n;
}

// A float as the bits that the typed-input messages carry in wParam and lParam.
inline uintptr_t FloatAsMessageBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// The float a message carries as its bits (WM_SHOWVALUE's wParam).
inline float FloatOfMessageBits(uintptr_t bits)
{
    const auto b = static_cast<uint32_t>(bits);
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

#ifdef TOOLHARNESS_RUNS_THE_PROGRAM
// The command item of menu or of its submenus whose text, without its shortcut, is text (a
// submenu of that title is searched, not taken); null if none.
inline QAction* FindMenuItem(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions()) {
        if (a->menu()) {
            if (QAction* found = FindMenuItem(a->menu(), text))
                return found;
        } else if (a->text().section('\t', 0, 0) == text) {
            return a;
        }
    }
    return nullptr;
}

// Runs each command of ids in the real program, with a new document: from its item under the menu
// titled menuTitle of the live menu bar (the item named by the command's name, maybe in a
// submenu), then from its button on the toolbar toolbarId (the drawing toolbar unless given). Each
// time the command becomes the view's tool with its row's step and preview functions and cursor;
// its item and button are checked while it runs and not after EndTool; the prompt then starts
// with the command's name.
// What a caller checks besides, each time a command has been started from its menu item.
using StartedCheck = std::function<void(CDesignView& view, const CDesignView::ToolRow& row)>;

// menuPath: the menu's title, then the titles of the submenus down to the one holding the items.
inline void ExpectCommandsRunFromMenuAndToolbar(const std::vector<QString>& menuPath, const std::vector<unsigned>& ids,
                                                unsigned toolbarId = ID_VIEW_DRAWING_TOOLBAR,
                                                const StartedCheck& started = {})
{
    [&] {
        programtest::CProgramSession program;
        ASSERT_TRUE(program.Started());
        CMainFrame* frame = program.Frame();
        CDesignView* view = program.View();
        QAction* title = LiveMenuItem(frame, menuPath);
        ASSERT_TRUE(title && title->menu()) << menuPath.back().toStdString();
        QToolBar* bar = frame->GetToolBar(toolbarId);
        ASSERT_NE(bar, nullptr);
        if (toolbarId == ID_VIEW_DRAWING_TOOLBAR) {
            ASSERT_EQ(bar, frame->m_wndDrawingBar);
        }

        for (unsigned id : ids) {
            SCOPED_TRACE(id);
            const std::string name = CommandName(id);
            // A name token may end with the prompt's separator (修改刀口角度；): the item has none.
            QString itemName = QString::fromStdString(name);
            while (itemName.endsWith(QChar(0xFF1B)) || itemName.endsWith(QLatin1Char(';')))
                itemName.chop(1);
            QAction* item = FindMenuItem(title->menu(), itemName);
            ASSERT_NE(item, nullptr) << name;
            EXPECT_EQ(item, frame->GetAction(id));
            QToolButton* button = nullptr;
            for (QToolButton* b : bar->findChildren<QToolButton*>())
                if (b->defaultAction() == item)
                    button = b;
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->defaultAction()->data().toUInt(), id);
            // The button's text has no separator at its end either.
            EXPECT_FALSE(button->text().endsWith(QChar(0xFF1B)) || button->text().endsWith(QLatin1Char(';')))
                << button->text().toStdString();
            const CDesignView::ToolRow* row = view->FindToolRow(id);
            ASSERT_NE(row, nullptr);

            // From the menu: offered, then the active tool and checked.
            frame->UpdateCommandUI();
            EXPECT_TRUE(item->isEnabled());
            EXPECT_FALSE(item->isChecked());
            item->trigger();
            shelltest::ProcessEvents();
            EXPECT_EQ(view->CurrentCommand, id);
            EXPECT_EQ(view->ToolClickHandler, row->step);
            EXPECT_EQ(view->ToolMoveHandler, row->preview);
            EXPECT_EQ(view->ToolCursor, row->cursor);
            if (started)
                started(*view, *row);
            frame->UpdateCommandUI();
            EXPECT_TRUE(item->isChecked());
            EXPECT_TRUE(button->isChecked());
            view->EndTool();
            frame->UpdateCommandUI();
            EXPECT_FALSE(item->isChecked());
            EXPECT_FALSE(button->isChecked());

            // From the toolbar button.
            EXPECT_TRUE(button->isEnabled());
            button->click();
            shelltest::ProcessEvents();
            EXPECT_EQ(view->CurrentCommand, id);
            EXPECT_EQ(view->ToolClickHandler, row->step);
            EXPECT_EQ(view->ToolMoveHandler, row->preview);
            frame->UpdateCommandUI();
            EXPECT_TRUE(item->isEnabled());
            EXPECT_TRUE(item->isChecked());
            EXPECT_TRUE(button->isChecked());
            EXPECT_EQ(frame->m_wndCommandBar->m_wndPrompt->text().toStdString().substr(0, name.size()), name);
            view->EndTool();
        }
    }();
}

inline void ExpectCommandsRunFromMenuAndToolbar(const QString& menuTitle, const std::vector<unsigned>& ids,
                                                unsigned toolbarId = ID_VIEW_DRAWING_TOOLBAR,
                                                const StartedCheck& started = {})
{
    ExpectCommandsRunFromMenuAndToolbar(std::vector<QString>{menuTitle}, ids, toolbarId, started);
}
#endif

// The prompts posted to the main window since the last take, in order (the other messages go).
inline std::vector<Message> TakePrompts(CToolHarness& h)
{
    std::vector<Message> out;
    for (const Message& m : h.TakeMessages())
        if (m.message == WM_SHOWPROMPT)
            out.push_back(m);
    return out;
}

// The values shown in the command bar (WM_SHOWVALUE) since the last take, in order (the other
// messages go).
inline std::vector<float> TakeShownValues(CToolHarness& h)
{
    std::vector<float> out;
    for (const Message& m : h.TakeMessages())
        if (m.message == WM_SHOWVALUE)
            out.push_back(FloatOfMessageBits(m.wParam));
    return out;
}

// ---- The steps the tool tests share ----

// A left click at the model point with the move to it first, as a mouse gives it.
inline void Click(CToolHarness& h, float x, float y)
{
    h.Play({{Do::Move, x, y}, {Do::Press, x, y}, {Do::Release, x, y}});
}
// A left click with no move before it (the cursor rests where it was, e.g. after a typed point).
inline void ClickWithoutMove(CToolHarness& h, float x, float y)
{
    h.Play({{Do::Press, x, y}, {Do::Release, x, y}});
}
inline void RightClick(CToolHarness& h, float x, float y)
{
    h.Play({{Do::RightClick, x, y}});
}
// A right click with the move to the point first.
inline void MoveAndRightClick(CToolHarness& h, float x, float y)
{
    h.Play({{Do::Move, x, y}, {Do::RightClick, x, y}});
}
inline void Move(CToolHarness& h, float x, float y)
{
    h.Play({{Do::Move, x, y}});
}

// What the command bar sends for a number typed at the step of command id: the number in the
// display unit; -1 when the view took it. Nothing posted is delivered.
inline intptr_t SendTypedValue(CDesignView& view, unsigned id, float value)
{
    const int step = view.GetDocument()->GetStep(id);
    return view.SendMessage(WM_TYPEDSNAPVALUE, FloatAsMessageBits(value), static_cast<intptr_t>(id | (step << 16)));
}
// What the command bar sends for a typed relative point; nothing posted is delivered.
inline intptr_t SendTypedOffset(CDesignView& view, float dx, float dy)
{
    return view.SendMessage(WM_TYPEDRELPOINT, FloatAsMessageBits(dx), static_cast<intptr_t>(FloatAsMessageBits(dy)));
}

// The steps undone until none is left (the count).
inline int UndoAll(CPatternData& doc)
{
    int undone = 0;
    while (doc.Undo())
        ++undone;
    return undone;
}
// The steps undone until none is left, then redone until none is left; both counts.
inline std::pair<int, int> UndoAllThenRedoAll(CPatternData& doc)
{
    const int undone = UndoAll(doc);
    int redone = 0;
    while (doc.Redo())
        ++redone;
    return {undone, redone};
}

// A straight line's ends: its first two points.
struct Segment {
    float x0, y0, x1, y1;
    bool operator==(const Segment&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Segment& s)
{
    return os << "(" << s.x0 << ", " << s.y0 << ")-(" << s.x1 << ", " << s.y1 << ")";
}
inline Segment SegmentOf(const CDrawObj* e)
{
    return {e->GetPointX(0), e->GetPointY(0), e->GetPointX(1), e->GetPointY(1)};
}

// The command bar of a harness's main frame delivering to the harness's view, as the frame
// delivers to the active view in the program.
class CBarToHarnessView : public CCommandBarReceiver {
public:
    explicit CBarToHarnessView(CToolHarness& h) : m_h(h) {}
    bool HasActiveView() override { return true; }
    int ActiveDocumentUnit() override { return m_h.Doc().m_nUnit; }
    void PostToView(unsigned message, uintptr_t wParam, intptr_t lParam) override
    {
        m_h.View().PostMessage(message, wParam, lParam);
    }
    void SendKeyUpToView(const QKeyEvent& event) override
    {
        QKeyEvent copy(event.type(), event.key(), event.modifiers());
        QApplication::sendEvent(&m_h.View(), &copy);
    }

private:
    CToolHarness& m_h;
};

// Text typed into the command bar's input box and Enter pressed there, as a person types it:
// the bar parses it in the mode its prompt set and posts to the view; what was posted is
// delivered.
inline void TypeInCommandBar(CCommandBar* bar, const char* text)
{
    bar->m_wndInput->setText(QString::fromUtf8(text));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(bar->m_wndInput, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(bar->m_wndInput, &release);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

#ifdef TOOLHARNESS_RUNS_THE_PROGRAM
// The segments as many as wanted, and each end of each within tol of the wanted one.
inline void ExpectSegmentsNear(const std::vector<Segment>& got, const std::vector<Segment>& want, float tol)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "segment " << i << ": " << got[i]);
        EXPECT_NEAR(got[i].x0, want[i].x0, tol);
        EXPECT_NEAR(got[i].y0, want[i].y0, tol);
        EXPECT_NEAR(got[i].x1, want[i].x1, tol);
        EXPECT_NEAR(got[i].y1, want[i].y1, tol);
    }
}

// The fixture of the tool tests: a fresh harness for each test, with the program's state reset
// before and after, and the steps of a person at model points.
class CToolTest : public ::testing::Test {
public:
    void SetUp() override
    {
        shelltest::EnsureQtApp();
        shelltest::ResetProgramState();
        m_h = std::make_unique<CToolHarness>();
    }
    void TearDown() override
    {
        m_h.reset();
        shelltest::ResetProgramState();
    }
    CTestView& View() { return m_h->View(); }
    CDesignDoc& Doc() { return m_h->Doc(); }

    // Runs the command as its menu item does; the prompts stay to be taken.
    void Command(unsigned id) { View().OnCmdMsg(id, nullptr); }
    // Runs the command and drops what it posted (its first prompt).
    void Start(unsigned id)
    {
        View().OnCmdMsg(id, nullptr);
        m_h->TakeMessages();
    }
    // The step of the running command.
    int Step() { return Doc().GetStep(View().CurrentCommand); }

    void Click(float x, float y) { toolharness::Click(*m_h, x, y); }
    void ClickWithoutMove(float x, float y) { toolharness::ClickWithoutMove(*m_h, x, y); }
    void RightClick(float x, float y) { toolharness::RightClick(*m_h, x, y); }
    void MoveAndRightClick(float x, float y) { toolharness::MoveAndRightClick(*m_h, x, y); }
    void Move(float x, float y) { toolharness::Move(*m_h, x, y); }

    // A number typed at the step of command id (in the display unit), what was posted delivered.
    intptr_t TypeValueFor(unsigned id, float value)
    {
        const intptr_t r = SendTypedValue(View(), id, value);
        CToolHarness::Flush();
        return r;
    }
    // A number typed at the step the command bar shows.
    intptr_t TypeValue(float value) { return TypeValueFor(View().CurrentCommand, value); }
    // A relative point typed in the command bar, what was posted delivered.
    intptr_t TypeOffset(float dx, float dy)
    {
        const intptr_t r = SendTypedOffset(View(), dx, dy);
        CToolHarness::Flush();
        return r;
    }
    // An absolute point typed in the command bar, what was posted delivered.
    intptr_t TypePoint(float x, float y)
    {
        const intptr_t r =
            View().SendMessage(WM_TYPEDPOINT, FloatAsMessageBits(x), static_cast<intptr_t>(FloatAsMessageBits(y)));
        CToolHarness::Flush();
        return r;
    }

    // Text typed into the main window's command bar and entered, as a person types it (the bar
    // in the mode the running step's prompt set).
    void TypeInBar(const char* text)
    {
        CCommandBar* bar = m_h->Frame().m_wndCommandBar;
        CBarToHarnessView receiver(*m_h);
        bar->SetReceiver(&receiver);
        TypeInCommandBar(bar, text);
        bar->SetReceiver(nullptr);
    }

    // The prompts posted since the last take (the other messages go).
    std::vector<Message> Prompts() { return TakePrompts(*m_h); }
    // The values shown by the previews since the last take (the other messages go).
    std::vector<float> ShownValues() { return TakeShownValues(*m_h); }

    // The steps that can be undone, and those that can be redone.
    int UndoCount() { return UndoStepsAvailable(Doc()); }
    int RedoCount() { return RedoStepsAvailable(Doc()); }

    CDrawLine* AddLine(float x0, float y0, float x1, float y1)
    {
        auto* line = new CDrawLine(x0, y0, x1, y1);
        EXPECT_TRUE(Doc().AddObject(line));
        return line;
    }
    // The document's entities in array order (empty slots skipped).
    std::vector<CDrawObj*> Entities()
    {
        std::vector<CDrawObj*> out;
        for (int i = 0; i < Doc().GetObjectCount(); ++i)
            if (CDrawObj* e = Doc().GetObjectAt(i))
                out.push_back(e);
        return out;
    }
    // The view's picture as the window shows it.
    QImage Grab() { return View().viewport()->grab().toImage(); }
    // Whether the pixel of the model point is lit (not black) in the picture.
    bool Lit(const QImage& image, float x, float y)
    {
        const CPoint c = m_h->Client(x, y);
        return (image.pixel(c.x, c.y) & 0xFFFFFF) != 0;
    }

    std::unique_ptr<CToolHarness> m_h;
};
#endif

// An entity's record with its slot number set aside: undo puts the entities it brings back on top
// of the drawing, so a record given back by undo is compared beside its slot.
inline std::vector<uint8_t> RecordBesideSlot(CDrawObj* e)
{
    const int slot = e->m_nIndex;
    e->m_nIndex = -1;
    std::vector<uint8_t> bytes = CToolHarness::Bytes(e);
    e->m_nIndex = slot;
    return bytes;
}

} // namespace toolharness
