// The grading program's tests: the program started as a user starts it (as Gradora, in private
// folders with clean settings), files opened through 打开 with the file dialog answered, and piece
// files assembled from the entity tests' byte-level fixtures.
#pragma once

#include "Deliverable.h"
#include "Dialog.h"
#include "FileDialog.h"
#include "GradingSpace.h"
#include "GridCtrl.h"
#include "MessageBox.h"
#include "PieceFileTestSupport.h"
#include "SettingsStore.h"
#include "ShellTestSupport.h"
#include "app/DesignDoc.h"
#include "app/GradeApp.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "document/DocTemplate.h"
#include "process/SingleInstance.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace gradora_test {

using piece_file_test::Bytes;

// A click on a grid's cell as the grader makes it: the press and release at its centre.
inline void ClickGridCell(CGridCtrl& grid, int row, int col)
{
    CRect r;
    ASSERT_TRUE(grid.CellBounds(row, col, &r));
    const QPointF at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &e);
    }
    shelltest::ProcessEvents();
}

// A click on a cell the grid first scrolls into sight, as the grader scrolls to a row to click it.
inline void ClickGridCellInSight(CGridCtrl& grid, int row, int col)
{
    grid.ScrollCellIntoView(row, col);
    ClickGridCell(grid, row, col);
}

// A check cell clicked until it changes: a first click makes a cell current, a click on the
// current cell turns its check.
inline void ToggleGridCell(CGridCtrl& grid, int row, int col)
{
    const GridCellId current = grid.GetCurrentCell();
    if (current.row != row || current.col != col)
        ClickGridCellInSight(grid, row, col);
    ClickGridCellInSight(grid, row, col);
}

// Types the text into a cell of the grid in the window as the grader does: the window made
// active (where the keys go), a click on the cell, the old text selected when the click opened
// it for editing, the keys, Enter.
inline void TypeIntoGridCell(QWidget& window, CGridCtrl& grid, int row, int col, const char* text)
{
    if (!window.isActiveWindow()) {
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    ClickGridCell(grid, row, col);
    if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    for (const char* c = text; *c; ++c) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &grid;
        QTest::keyClicks(target, QString(QChar(*c)));
    }
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &grid;
    QTest::keyClick(target, Qt::Key_Return);
    shelltest::ProcessEvents();
}

class GradoraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::EnsureQtApp();
        SetCurrentDeliverable(Deliverable::Gradora);
        ResetSettings();
        m_dir = shelltest::MakeTempDir("gradora");
        // A dialog that a test does not answer is cancelled, as a user would close it.
        CDialog::SetModalHandler([](CDialog&) { return IDCANCEL; });
    }
    void TearDown() override
    {
        CDialog::SetModalHandler({});
        m_app.reset();
        shelltest::ProcessEvents();
        CloseSingleInstanceMutex();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
        ResetSettings();
        SetCurrentDeliverable(Deliverable::Velmora);
    }
    static void ResetSettings()
    {
        shelltest::ResetProgramState();
        for (const char* s : {"Recent File List", "Clipboard"})
            CSettingsStore::Instance().DeleteKey(GradoraProfileKey(s));
    }

    // Starts the program as main does; the start-up's result in *started.
    CGradeApp& Start(std::vector<std::string> args = {"-nologo"}, bool* started = nullptr)
    {
        CreateSingleInstanceMutex(kInstanceMutexName);
        m_app = std::make_unique<CGradeApp>();
        const bool ok = m_app->InitInstance(args);
        if (started)
            *started = ok;
        else
            EXPECT_TRUE(ok);
        shelltest::ProcessEvents();
        return *m_app;
    }
    CMainFrame* Frame() const { return m_app->GetMainWnd(); }
    int DocumentCount() const { return static_cast<int>(m_app->GetDocTemplate()->GetDocuments().size()); }
    bool Enabled(unsigned id) const
    {
        Frame()->UpdateCommandUI();
        return Frame()->GetAction(id)->isEnabled();
    }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    std::string Write(const std::string& name, const Bytes& bytes) const
    {
        shelltest::WriteBytes(Path(name), bytes);
        return Path(name);
    }
    // 打开 with the file dialog answered with path; true when a document is open after it.
    bool Open(const std::string& path)
    {
        CFileDialogCapture dialog({path});
        Frame()->OnCommand(ID_FILE_OPEN);
        shelltest::ProcessEvents();
        return DocumentCount() == 1;
    }
    // Closes the document as its window's close would, letting changed work go when asked.
    void CloseDocument()
    {
        CMessageBoxCapture letGo(IDNO);
        if (DocumentCount() > 0)
            m_app->GetDocTemplate()->GetDocuments().front()->OnCloseDocument();
        shelltest::ProcessEvents();
    }

    // 另存为 under the path with the file dialog answered, the document closed and opened again
    // through 打开; true when it opened.
    bool SaveAsAndOpenAgain(const std::string& path)
    {
        {
            CFileDialogCapture dialog({path});
            Frame()->OnCommand(ID_FILE_SAVE_AS);
            shelltest::ProcessEvents();
        }
        CloseDocument();
        return Open(path);
    }

    std::unique_ptr<CGradeApp> m_app;
    std::string m_dir;
};

// A piece file from its parts: the header (tag and the grading mark), the pieces in file order,
// and, with the mark, the grading section of the given group records (without grading lines),
// grading points and size records.
struct PieceFileSpec {
    const char* tag = "PF1.0";
    bool graded = true;
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
    std::vector<Bytes> groups;
    std::vector<GradePointRecord> points;
    std::vector<Bytes> sizes;

    Bytes Section() const
    {
        using namespace piece_file_test;
        Bytes s;
        PutI32(s, 0);
        PutText(s, "M", 20);
        PutI32(s, static_cast<int32_t>(groups.size()));
        for (const Bytes& g : groups)
            s.insert(s.end(), g.begin(), g.end());
        PutI32(s, static_cast<int32_t>(points.size()));
        for (const GradePointRecord& r : points)
            PutBytes(s, &r, sizeof r);
        PutI32(s, static_cast<int32_t>(sizes.size()));
        for (const Bytes& z : sizes)
            s.insert(s.end(), z.begin(), z.end());
        PutAt(s, 0, static_cast<int32_t>(s.size()));
        return s;
    }
    Bytes File()
    {
        using namespace piece_file_test;
        Bytes b = Header(graded, tag);
        PutI32(b, static_cast<int32_t>(pieces.size()));
        for (auto& p : pieces)
            PutThumbnailBlock(b, *p);
        for (auto& p : pieces) {
            Bytes r = PieceRecord(*p);
            b.insert(b.end(), r.begin(), r.end());
        }
        if (graded) {
            Bytes s = Section();
            b.insert(b.end(), s.begin(), s.end());
        }
        return b;
    }
};

} // namespace gradora_test
