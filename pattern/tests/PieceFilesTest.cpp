// The cut-piece bar's piece files: the file beside the pattern file, the digitizer's file, the
// commands 打开文件, 保存文件 and 添加裁片, and the document's question at save.
#include "ToolHarness.h"

#include "File.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "PieceFileTestSupport.h"
#include "PopupMenu.h"
#include "ShellTestSupport.h"
#include "TextCodec.h"
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "bars/PieceBar.h"
#include "cutpieces/DrawCutPiece.h"
#include "cutpieces/PieceFile.h"
#include "windows/ClothPreviewFrame.h"
#include "windows/ClothPreviewWnd.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace piecefilestest {

using namespace toolharness;
using piece_file_test::Bytes;
using piece_file_test::GradedFixture;
using piece_file_test::FixedThumbnail;
using piece_file_test::NamedPiece;

std::string Name(const CDrawCutPiece* p)
{
    return p->m_info.GetText(CutPieceInfo::kName);
}
std::string Size(const CDrawCutPiece* p)
{
    return p->m_info.GetText(CutPieceInfo::kSizeName);
}

// Answers the next file dialog with a path and piece marks.
class DialogReply {
public:
    DialogReply(std::optional<std::string> path, std::vector<int> marks = {})
    {
        m_previous = SetFileDialogHandler([this, path, marks](const FileDialogRequest& r) {
            m_requests.push_back(r);
            if (r.pieceMarks)
                *r.pieceMarks = marks;
            return path;
        });
    }
    ~DialogReply() { SetFileDialogHandler(std::move(m_previous)); }
    std::vector<FileDialogRequest> m_requests;

private:
    FileDialogHandler m_previous;
};

// A left click (press and release) at a point of a widget.
void ClickAt(QWidget* w, QPoint at)
{
    const QPointF p(at), global(w->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, p, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Plays the toolkit's own file dialog that a command shows, through its widgets as a user does.
// Opening: the folder typed into the name field and entered, the file clicked in the list, the
// first thumbnail clicked, the check boxes of the rows given clicked, the dialog's button
// pressed; with a name to type, that name typed into the name field before the button. Saving:
// the file's path typed and entered. Made before the command; no handler answers the dialog
// meanwhile. A dialog not played through within a minute is cancelled.
class RealDialog {
public:
    RealDialog(std::string folder, std::string file, std::vector<int> rows = {}, bool save = false,
               std::string typed = {})
        : m_folder(std::move(folder)), m_file(std::move(file)), m_typed(std::move(typed)),
          m_rowsToCheck(std::move(rows)), m_bSave(save)
    {
        m_previous = SetFileDialogHandler({});
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Step(); });
        m_timer.start(10);
        m_deadline.start();
    }
    ~RealDialog()
    {
        m_timer.stop();
        SetFileDialogHandler(std::move(m_previous));
    }
    RealDialog(const RealDialog&) = delete;
    RealDialog& operator=(const RealDialog&) = delete;

    std::vector<std::string> m_rows; // the size list after the thumbnail was clicked
    bool m_bPlayed = false;          // the dialog was played through to its button

private:
    void Step()
    {
        if (m_bPlayed)
            return;
        if (m_deadline.elapsed() > 60000) {
            if (m_dialog)
                m_dialog->reject();
            m_timer.stop();
            ADD_FAILURE() << "the file dialog was not played through";
            return;
        }
        if (!m_dialog) {
            m_dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!m_dialog)
                return;
            auto* name = m_dialog->findChild<QLineEdit*>("fileNameEdit");
            if (!name)
                return;
            name->setFocus();
            name->setText(QString::fromStdString(m_bSave ? m_folder + "/" + m_file : m_folder));
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(name, &enter);
            m_bPlayed = m_bSave;
            return;
        }
        // The list shows the folder's files once the toolkit has read them, as icons or in detail.
        QAbstractItemView* list = nullptr;
        for (const char* view : {"listView", "treeView"})
            if (auto* v = m_dialog->findChild<QAbstractItemView*>(view); v && v->isVisible())
                list = v;
        if (!list || m_dialog->directory().absolutePath().toStdString() != m_folder)
            return;
        const QModelIndex root = list->rootIndex();
        QModelIndex file;
        for (int row = 0; row < list->model()->rowCount(root); ++row) {
            const QModelIndex index = list->model()->index(row, 0, root);
            if (index.data().toString().toStdString() == m_file)
                file = index;
        }
        if (!file.isValid() || list->visualRect(file).isEmpty())
            return;
        ClickAt(list->viewport(), list->visualRect(file).center());
        CClothPreviewFrame* pane = CClothPreviewFrame::FindIn(*m_dialog);
        if (!pane)
            return;
        ClickAt(pane->Grid(), QPoint(30, 30));
        QTreeWidget* sizes = pane->SizeList();
        for (int i = 0; i < sizes->topLevelItemCount(); ++i)
            m_rows.push_back(sizes->topLevelItem(i)->text(0).toStdString());
        for (int row : m_rowsToCheck) {
            QTreeWidgetItem* item = sizes->topLevelItem(row);
            if (!item)
                continue;
            QStyleOptionViewItem box;
            box.initFrom(sizes->viewport());
            box.rect = sizes->visualItemRect(item);
            box.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
            box.checkState = item->checkState(0);
            box.text = item->text(0);
            ClickAt(sizes->viewport(),
                    sizes->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, sizes).center());
        }
        if (!m_typed.empty()) {
            auto* name = m_dialog->findChild<QLineEdit*>("fileNameEdit");
            if (!name)
                return;
            name->setFocus();
            name->setText(QString::fromStdString(m_typed));
        }
        auto* buttons = m_dialog->findChild<QDialogButtonBox*>("buttonBox");
        QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
        if (!open)
            return;
        m_bPlayed = true;
        ClickAt(open, open->rect().center());
    }

    std::string m_folder, m_file, m_typed;
    std::vector<int> m_rowsToCheck;
    bool m_bSave;
    FileDialogHandler m_previous;
    QTimer m_timer;
    QElapsedTimer m_deadline;
    QPointer<QFileDialog> m_dialog;
};

class PieceFilesTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        m_bar = new CPieceBar(&m_h->Frame());
        m_h->Frame().m_wndPieceBar = m_bar;
        m_bar->m_pCommandView = &View();
        m_dir = shelltest::MakeTempDir("piece-files");
    }
    void TearDown() override
    {
        if (!m_dir.empty()) {
            ::chmod(m_dir.c_str(), 0700);
            std::filesystem::remove_all(m_dir);
        }
        CToolTest::TearDown();
    }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    // A bar holding pieces of the names in size M (and nothing else).
    void Fill(const std::vector<std::string>& names)
    {
        for (const std::string& n : names)
            ASSERT_TRUE(m_bar->AddCutPiece(NamedPiece(n, "M", "fabric1").release()));
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (const CDrawCutPiece* p : m_bar->m_pieces)
            out.push_back(Name(p) + "/" + Size(p));
        return out;
    }
    // The pieces of a piece file as the reader gives them.
    std::vector<std::string> FileNames(const std::string& path) const
    {
        CFile f(path, CFile::modeRead);
        PieceFileContent c;
        ReadPieceFile(f, c);
        std::vector<std::string> out;
        for (const auto& p : c.pieces)
            out.push_back(Name(p.get()) + "/" + Size(p.get()));
        return out;
    }
    void WriteFile(const std::string& path, const Bytes& bytes) { shelltest::WriteBytes(path, bytes); }
    // A right click on the bar beside its thumbnails, the command chosen from the menu shown.
    void MenuCommand(unsigned id)
    {
        m_bar->Client()->resize(300, 600);
        m_bar->UpdateScrollBar();
        CPopupMenuCapture menu(id);
        const QPointF at(250, 10);
        QMouseEvent press(QEvent::MouseButtonPress, at, m_bar->Client()->mapToGlobal(at), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(m_bar->Client(), &press);
        ASSERT_EQ(menu.m_shown.size(), 1u);
        const CMenu::Item* item = menu.m_shown[0].menu.FindItem(id);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->enabled);
    }

    CPieceBar* m_bar = nullptr;
    std::string m_dir;
};

TEST_F(PieceFilesTest, TheFileBesideThePatternIsWrittenAndReadUnderADottedFolder)
{
    std::filesystem::create_directories(Path("a.b"));
    Fill({"front", "back"});
    m_bar->m_bModified = true;
    // The extension is cut at the file name's last dot, not at the folder's.
    ASSERT_TRUE(m_bar->WritePieceFile(Path("a.b/X").c_str()));
    EXPECT_FALSE(m_bar->m_bModified);
    EXPECT_EQ(m_bar->m_strStyle, "X");
    EXPECT_TRUE(std::filesystem::exists(Path("a.b/X.pie")));
    EXPECT_FALSE(std::filesystem::exists(Path("a.pie")));
    EXPECT_EQ(FileNames(Path("a.b/X.pie")), (std::vector<std::string>{"front/M", "back/M"}));

    // Unchanged and the same path: nothing is written again.
    std::filesystem::remove(Path("a.b/X.pie"));
    ASSERT_TRUE(m_bar->WritePieceFile(Path("a.b/X").c_str()));
    EXPECT_FALSE(std::filesystem::exists(Path("a.b/X.pie")));
    m_bar->m_bModified = true;
    ASSERT_TRUE(m_bar->WritePieceFile(Path("a.b/X.bpd").c_str()));

    // Read back into the bar: emptied first, pieces hidden, bound to the pattern path.
    Fill({"other"});
    ASSERT_TRUE(m_bar->ReadPieceFile(Path("a.b/X.bpd").c_str(), false));
    EXPECT_EQ(Names(), (std::vector<std::string>{"front/M", "back/M"}));
    for (const CDrawCutPiece* p : m_bar->m_pieces)
        EXPECT_TRUE(p->m_dwState & DOS_HIDDEN);
    EXPECT_EQ(m_bar->m_strDocPath, Path("a.b/X.bpd"));
    EXPECT_FALSE(m_bar->m_bModified);
    EXPECT_FALSE(m_bar->m_bGradedSet);

    // No piece file beside the pattern: an empty bar bound to it.
    ASSERT_TRUE(m_bar->ReadPieceFile(Path("none.bpd").c_str(), false));
    EXPECT_TRUE(m_bar->m_pieces.empty());
    EXPECT_EQ(m_bar->m_strDocPath, Path("none.bpd"));
}

TEST_F(PieceFilesTest, AFailedWriteKeepsWhatIsThereAndTheModifiedFlagAndIsTold)
{
    Fill({"front"});
    m_bar->m_bModified = true;
    // Where the piece file should go stands a folder with a file in it: it cannot be replaced.
    std::filesystem::create_directories(Path("Y.pie"));
    WriteFile(Path("Y.pie/inside"), {1, 2, 3});
    {
        CMessageBoxCapture box;
        EXPECT_FALSE(m_bar->WritePieceFile(Path("Y.bpd").c_str()));
        ASSERT_EQ(box.m_requests.size(), 1u);
        EXPECT_EQ(box.m_requests[0].text.rfind("无法保存文件：" + Path("Y.pie"), 0), 0u);
    }
    EXPECT_TRUE(m_bar->m_bModified);
    EXPECT_EQ(shelltest::ReadBytes(Path("Y.pie/inside")), (Bytes{1, 2, 3}));
    // A folder that is a file.
    WriteFile(Path("plain"), {4});
    {
        CMessageBoxCapture box;
        EXPECT_FALSE(m_bar->WritePieceFile(Path("plain/Z.bpd").c_str()));
        EXPECT_EQ(box.m_requests.size(), 1u);
    }
    EXPECT_TRUE(m_bar->m_bModified);
}

TEST_F(PieceFilesTest, AReadOnlyFolderKeepsTheOldFileAndTheModifiedFlag)
{
    Fill({"front"});
    m_bar->m_bModified = true;
    ASSERT_TRUE(m_bar->WritePieceFile(Path("X.bpd").c_str()));
    const Bytes old = shelltest::ReadBytes(Path("X.pie"));
    Fill({"back"});
    ASSERT_TRUE(m_bar->m_bModified);
    // Where the system refuses it: not for the superuser.
    ASSERT_EQ(::chmod(m_dir.c_str(), 0500), 0);
    if (::access(m_dir.c_str(), W_OK) == 0)
        GTEST_SKIP() << "the folder stays writable for this user";
    CMessageBoxCapture box;
    EXPECT_FALSE(m_bar->WritePieceFile(Path("X.bpd").c_str()));
    EXPECT_EQ(box.m_requests.size(), 1u);
    EXPECT_TRUE(m_bar->m_bModified);
    EXPECT_EQ(shelltest::ReadBytes(Path("X.pie")), old);
}

TEST_F(PieceFilesTest, OpenTakesTheMarkedPiecesOrAllAndAddKeepsWhatIsThere)
{
    Fill({"a", "b", "c"});
    m_bar->m_bModified = true;
    ASSERT_TRUE(m_bar->WritePieceFile(Path("three.bpd").c_str()));
    m_bar->RemoveAll();
    Fill({"x"});

    {
        DialogReply reply(Path("three.pie"));
        m_bar->OnOpenPieceFile();
        ASSERT_EQ(reply.m_requests.size(), 1u);
        const FileDialogRequest& r = reply.m_requests[0];
        EXPECT_TRUE(r.open);
        EXPECT_EQ(r.defaultExt, "");
        EXPECT_EQ(r.filter, "Piece Files (*.pie)|*.pie|All Files(*.*)|*.*||");
        EXPECT_EQ(r.flags, unsigned(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
    }
    // None marked: all, replacing the bar's.
    EXPECT_EQ(Names(), (std::vector<std::string>{"a/M", "b/M", "c/M"}));
    EXPECT_EQ(m_bar->m_strStyle, "three");
    {
        DialogReply reply(Path("three.pie"), {0, 2});
        m_bar->OnOpenPieceFile();
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"a/M", "c/M"}));
    EXPECT_EQ(m_bar->m_nSelected, -1);

    // Add: the marked one joins, visible; the same triple again is refused.
    m_bar->RemoveAll();
    Fill({"x"});
    {
        DialogReply reply(Path("three.pie"), {1});
        m_bar->OnAddPieces();
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"x/M", "b/M"}));
    EXPECT_FALSE(m_bar->m_pieces[1]->m_dwState & DOS_HIDDEN);
    {
        DialogReply reply(Path("three.pie"));
        m_bar->OnAddPieces();
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"x/M", "b/M", "a/M", "c/M"}));

    // Cancelled: nothing changes.
    DialogReply cancel(std::nullopt);
    m_bar->OnOpenPieceFile();
    EXPECT_EQ(m_bar->m_pieces.size(), 4u);
}

// 保存文件, 打开文件 and 添加裁片 chosen from the bar's menu, through the toolkit's dialog with its
// thumbnails played as a user plays it: the checked sizes are taken, all when none is checked.
TEST_F(PieceFilesTest, TheMenusFileCommandsTakeThePiecesCheckedInTheThumbnailDialog)
{
    CMessageBoxCapture box;
    for (const char* size : {"S", "M", "L"})
        ASSERT_TRUE(m_bar->AddCutPiece(NamedPiece("front", size, "fabric1").release()));
    ASSERT_TRUE(m_bar->AddCutPiece(NamedPiece("back", "M", "fabric1").release()));
    {
        RealDialog save(m_dir, "sml.pie", {}, true);
        MenuCommand(32807);
        EXPECT_TRUE(save.m_bPlayed);
    }
    ASSERT_EQ(FileNames(Path("sml.pie")).size(), 4u);
    m_bar->RemoveAll();
    {
        RealDialog open(m_dir, "sml.pie", {0, 2});
        MenuCommand(32806);
        EXPECT_TRUE(open.m_bPlayed);
        EXPECT_EQ(open.m_rows, (std::vector<std::string>{"S", "M", "L"}));
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"front/S", "front/L"}));
    {
        RealDialog add(m_dir, "sml.pie", {1});
        MenuCommand(32813);
        EXPECT_TRUE(add.m_bPlayed);
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"front/S", "front/L", "front/M"}));
    {
        RealDialog add(m_dir, "sml.pie"); // nothing checked: every piece, the known ones refused
        MenuCommand(32813);
        EXPECT_TRUE(add.m_bPlayed);
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"front/S", "front/L", "front/M", "back/M"}));

    // Boxes checked in one file while the name of another is typed: every piece of the file named.
    {
        std::vector<std::unique_ptr<CDrawCutPiece>> owned;
        for (const char* name : {"collar", "cuff", "yoke"})
            owned.push_back(NamedPiece(name, "M", "fabric1"));
        CMemFile f;
        WritePieceFile(f, {owned[0].get(), owned[1].get(), owned[2].get()}, nullptr, FixedThumbnail);
        WriteFile(Path("other.pie"), f.Detach());
    }
    m_bar->RemoveAll();
    {
        RealDialog open(m_dir, "sml.pie", {0, 2}, false, "other.pie");
        MenuCommand(32806);
        EXPECT_TRUE(open.m_bPlayed);
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"collar/M", "cuff/M", "yoke/M"}));
    EXPECT_TRUE(box.m_requests.empty());
}

TEST_F(PieceFilesTest, AGradedSetIsKeptAddDropsItAndSaveAsWithoutItsCopyDropsTheMark)
{
    GradedFixture fixture(7);
    WriteFile(Path("graded.pie"), fixture.File({7, 7, 7, 7}));
    ASSERT_TRUE(m_bar->ReadPieceFile(Path("graded.bpd").c_str(), false));
    EXPECT_EQ(Names(), (std::vector<std::string>{"front/S", "front/M", "front/L"}));
    EXPECT_TRUE(m_bar->m_bGradedSet);
    EXPECT_EQ(m_bar->m_strBaseSize, "M");
    ASSERT_EQ(m_bar->m_pieceGroups.size(), 1u);
    EXPECT_EQ(m_bar->m_pieceGroups[0].lines.size(), 2u);
    EXPECT_EQ(m_bar->m_sizes.size(), 3u);
    EXPECT_EQ(m_bar->FindSize("L"), 2);
    EXPECT_EQ(m_bar->BaseSizeIndex(), 1);
    EXPECT_NE(m_bar->FindPieceGroup("front", "fabric1"), nullptr);
    EXPECT_EQ(m_bar->m_gradePoints.GetCount(), 4);
    // The temporary copy holds the section as read.
    const std::string copy = m_bar->m_strGradeFile;
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(shelltest::ReadBytes(copy), fixture.Section({7, 7, 7, 7}));

    // The digitizer's file read again: the records are replaced, not doubled.
    ASSERT_TRUE(m_bar->ReadPieceFile(Path("graded.pie").c_str(), true));
    EXPECT_EQ(m_bar->m_pieces.size(), 3u); // the same triples are refused
    EXPECT_EQ(m_bar->m_pieceGroups.size(), 1u);
    EXPECT_EQ(m_bar->m_gradePoints.GetCount(), 4);
    EXPECT_EQ(m_bar->m_sizes.size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(copy)); // the earlier copy went

    // Save as: the section goes with the pieces, numbered.
    {
        DialogReply reply(Path("saved.pie"));
        m_bar->OnSavePieceFile();
    }
    Bytes saved = shelltest::ReadBytes(Path("saved.pie"));
    ASSERT_GE(saved.size(), 20u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(saved.data()) + 10, 3), "EXT");
    const Bytes section = fixture.Section({2, 0, 1, -1});
    ASSERT_GE(saved.size(), section.size());
    EXPECT_TRUE(std::equal(section.begin(), section.end(), saved.end() - static_cast<long>(section.size())));

    // Without the temporary copy the graded set goes and the file has no mark.
    std::filesystem::remove(m_bar->m_strGradeFile);
    {
        DialogReply reply(Path("plain.pie"));
        m_bar->OnSavePieceFile();
    }
    EXPECT_FALSE(m_bar->m_bGradedSet);
    saved = shelltest::ReadBytes(Path("plain.pie"));
    ASSERT_GE(saved.size(), 20u);
    EXPECT_EQ(saved[10], 0);
    EXPECT_EQ(FileNames(Path("plain.pie")).size(), 3u);

    // Adding pieces drops a graded set.
    ASSERT_TRUE(m_bar->ReadPieceFile(Path("graded.bpd").c_str(), false));
    ASSERT_TRUE(m_bar->m_bGradedSet);
    {
        DialogReply reply(Path("plain.pie"), {0});
        m_bar->OnAddPieces();
    }
    EXPECT_FALSE(m_bar->m_bGradedSet);
}

TEST_F(PieceFilesTest, HostileFilesAreToldAndLeaveTheBarConsistent)
{
    GradedFixture fixture;
    const Bytes good = fixture.File({2, 0, 1, -1});
    size_t section = 20 + 4 + 3 * (4 + 8 + 236);
    for (auto& p : fixture.pieces)
        section += piece_file_test::PieceRecord(*p).size();
    const size_t group = section + 4 + 20 + 4;
    size_t points = group + 64 + 2 * 1028;
    for (auto& l : fixture.lines)
        points += piece_file_test::PolyRecord(*l).size();
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        std::vector<std::string> pieces; // what the bar holds after reading the file
    };
    const std::vector<std::string> all = {"front/S", "front/M", "front/L"};
    const std::vector<Case> cases = {
        {"EF1.0", [](Bytes& b) { std::memcpy(b.data(), "EF1.0", 5); }, {}},
        {"N 2^31", [](Bytes& b) { piece_file_test::PutAt(b, 20, INT32_MIN); }, {}},
        {"L past the end", [](Bytes& b) { piece_file_test::PutAt(b, 24, 0x7FFFFFF0); }, {}},
        {"last piece cut", [&](Bytes& b) { b.resize(section - 10); }, {"front/S", "front/M"}},
        {"group byte count 1000", [&](Bytes& b) { piece_file_test::PutAt(b, group, 1000); }, all},
        {"entries past the record", [&](Bytes& b) { piece_file_test::PutAt(b, group + 60, 3); }, all},
        {"21 links", [&](Bytes& b) { piece_file_test::PutAt(b, points + 4 + 52, 21); }, all},
        {"12-byte size record", [&](Bytes& b) { piece_file_test::PutAt(b, b.size() - 3 * 60, 12); }, all},
    };
    for (const Case& c : cases) {
        Bytes bytes = good;
        c.damage(bytes);
        WriteFile(Path("bad.pie"), bytes);
        CMessageBoxCapture box;
        EXPECT_FALSE(m_bar->ReadPieceFile(Path("bad.bpd").c_str(), false)) << c.what;
        ASSERT_EQ(box.m_requests.size(), 1u) << c.what;
        EXPECT_EQ(box.m_requests[0].text.rfind("无法打开文件：" + Path("bad.pie"), 0), 0u) << c.what;
        EXPECT_EQ(Names(), c.pieces) << c.what;
        EXPECT_EQ(static_cast<int>(m_bar->m_pieces.size()), m_bar->m_nPieceCount) << c.what;
        EXPECT_FALSE(m_bar->m_bGradedSet) << c.what;
        EXPECT_TRUE(m_bar->m_pieceGroups.empty()) << c.what;
        EXPECT_EQ(m_bar->m_gradePoints.GetCount(), 0) << c.what;
    }
    // The open and add commands leave the bar as it was, its graded set included.
    WriteFile(Path("graded.pie"), good);
    ASSERT_TRUE(m_bar->ReadPieceFile(Path("graded.bpd").c_str(), false));
    ASSERT_TRUE(m_bar->m_bGradedSet);
    Fill({"kept"});
    const std::vector<std::string> held = {"front/S", "front/M", "front/L", "kept/M"};
    const bool modified = m_bar->m_bModified;
    for (const bool add : {false, true}) {
        DialogReply reply(Path("bad.pie"));
        CMessageBoxCapture box;
        if (add)
            m_bar->OnAddPieces();
        else
            m_bar->OnOpenPieceFile();
        EXPECT_EQ(box.m_requests.size(), 1u) << add;
        EXPECT_EQ(Names(), held) << add;
        EXPECT_TRUE(m_bar->m_bGradedSet) << add;
        EXPECT_EQ(m_bar->m_pieceGroups.size(), 1u) << add;
        EXPECT_EQ(m_bar->m_gradePoints.GetCount(), 4) << add;
        EXPECT_EQ(m_bar->m_bModified, modified) << add;
    }
}

TEST_F(PieceFilesTest, ThePieceFileIsReadAtOpenOnlySoEditsSurviveWindowSwitches)
{
    Fill({"front", "back"});
    m_bar->m_bModified = true;
    ASSERT_TRUE(m_bar->WritePieceFile(Path("coat.bpd").c_str()));
    m_bar->RemoveAll();

    CDesignDoc coat, other;
    coat.SetPathName(Path("coat.bpd"), false);
    auto coatFrame = std::make_unique<CChildFrame>(&coat);
    auto otherFrame = std::make_unique<CChildFrame>(&other);
    coatFrame->OnMDIActivate(true);
    EXPECT_EQ(Names(), (std::vector<std::string>{"front/M", "back/M"}));
    // An edit, then away and back: the edit is still there, the file not read again.
    std::unique_ptr<CDrawCutPiece> front(m_bar->m_pieces[0]);
    ASSERT_TRUE(m_bar->RemoveCutPiece(front.get()));
    otherFrame->OnMDIActivate(true);
    EXPECT_TRUE(m_bar->m_pieces.empty());
    coatFrame->OnMDIActivate(true);
    EXPECT_EQ(Names(), (std::vector<std::string>{"back/M"}));

    // Saving the document asks; Yes writes the piece file beside it.
    {
        CMessageBoxCapture box(IDYES);
        ASSERT_TRUE(coat.OnSaveDocument(Path("coat2.bpd")));
        ASSERT_EQ(box.m_requests.size(), 1u);
        EXPECT_EQ(box.m_requests[0].text, "是否保存裁片文件？");
    }
    EXPECT_EQ(FileNames(Path("coat2.pie")), (std::vector<std::string>{"back/M"}));
    // No: nothing written.
    {
        CMessageBoxCapture box(IDNO);
        ASSERT_TRUE(coat.OnSaveDocument(Path("coat3.bpd")));
        EXPECT_EQ(box.m_requests.size(), 1u);
    }
    EXPECT_FALSE(std::filesystem::exists(Path("coat3.pie")));
    otherFrame.reset();
    coatFrame.reset();
}

// 保存 asks "是否保存裁片文件？" only while the bar holds pieces of the document that the piece file
// beside the saved file does not hold as they are: not straight after they were written, again
// after an edit, and for a save under another name.
TEST_F(PieceFilesTest, SaveAsksAboutThePieceFileOnlyForUnsavedPieces)
{
    CDesignDoc coat;
    coat.SetPathName(Path("coat.bpd"), false);
    auto coatFrame = std::make_unique<CChildFrame>(&coat);
    coatFrame->OnMDIActivate(true);
    Fill({"front", "back"});
    ASSERT_TRUE(m_bar->m_bModified);
    struct Save {
        const char* name;
        const char* file;
        bool edit;
        size_t questions;
    } saves[] = {{"new pieces", "coat.bpd", false, 1},
                 {"straight after", "coat.bpd", false, 0},
                 {"again", "coat.bpd", false, 0},
                 {"after an edit", "coat.bpd", true, 1},
                 {"under another name", "coat2.bpd", false, 1},
                 {"then again", "coat2.bpd", false, 0}};
    for (const Save& save : saves) {
        SCOPED_TRACE(save.name);
        if (save.edit) {
            std::unique_ptr<CDrawCutPiece> front(m_bar->m_pieces[0]);
            ASSERT_TRUE(m_bar->RemoveCutPiece(front.get()));
        }
        CMessageBoxCapture box(IDYES);
        ASSERT_TRUE(coat.OnSaveDocument(Path(save.file)));
        EXPECT_EQ(box.m_requests.size(), save.questions);
        EXPECT_FALSE(m_bar->m_bModified);
    }
    EXPECT_EQ(FileNames(Path("coat2.pie")), (std::vector<std::string>{"back/M"}));
    coatFrame.reset();
}

TEST_F(PieceFilesTest, AGradedSetSurvivesAWindowSwitchAndASaveWritesItsSectionUnchanged)
{
    GradedFixture fixture(7);
    WriteFile(Path("coat.pie"), fixture.File({7, 7, 7, 7}));
    CDesignDoc coat, other;
    coat.SetPathName(Path("coat.bpd"), false);
    auto coatFrame = std::make_unique<CChildFrame>(&coat);
    auto otherFrame = std::make_unique<CChildFrame>(&other);
    coatFrame->OnMDIActivate(true);
    ASSERT_TRUE(m_bar->m_bGradedSet);
    const std::string copy = m_bar->m_strGradeFile;
    ASSERT_FALSE(copy.empty());

    // Away: the other document shows nothing of the set; back: all of it again.
    otherFrame->OnMDIActivate(true);
    EXPECT_FALSE(m_bar->m_bGradedSet);
    EXPECT_EQ(m_bar->m_gradePoints.GetCount(), 0);
    EXPECT_TRUE(m_bar->m_pieceGroups.empty());
    EXPECT_TRUE(m_bar->m_sizes.empty());
    coatFrame->OnMDIActivate(true);
    EXPECT_TRUE(m_bar->m_bGradedSet);
    EXPECT_EQ(m_bar->m_strBaseSize, "M");
    EXPECT_EQ(m_bar->m_strGradeFile, copy);
    EXPECT_EQ(shelltest::ReadBytes(copy), fixture.Section({7, 7, 7, 7}));
    ASSERT_EQ(m_bar->m_pieceGroups.size(), 1u);
    EXPECT_EQ(m_bar->m_pieceGroups[0].lines.size(), 2u);
    EXPECT_EQ(m_bar->m_sizes.size(), 3u);
    EXPECT_EQ(m_bar->m_gradePoints.GetCount(), 4);
    EXPECT_NE(m_bar->FindPieceGroup("front", "fabric1"), nullptr);

    // An edit (the L piece goes), then the save: the section follows the pieces as it was read,
    // its points numbered.
    std::unique_ptr<CDrawCutPiece> large(m_bar->m_pieces[2]);
    ASSERT_TRUE(m_bar->RemoveCutPiece(large.get()));
    m_bar->m_bModified = true;
    {
        CMessageBoxCapture box(IDYES);
        ASSERT_TRUE(coat.OnSaveDocument(Path("coat.bpd")));
        EXPECT_EQ(box.m_requests.size(), 1u);
    }
    const Bytes saved = shelltest::ReadBytes(Path("coat.pie"));
    ASSERT_GE(saved.size(), 20u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(saved.data()) + 10, 3), "EXT");
    EXPECT_EQ(FileNames(Path("coat.pie")), (std::vector<std::string>{"front/S", "front/M"}));
    const Bytes section = fixture.Section({2, 0, 1, -1});
    ASSERT_GE(saved.size(), section.size());
    EXPECT_TRUE(std::equal(section.begin(), section.end(), saved.end() - static_cast<long>(section.size())));
    otherFrame.reset();
    coatFrame.reset();
    EXPECT_FALSE(std::filesystem::exists(copy));
}

TEST_F(PieceFilesTest, ClosingAnotherDocumentKeepsTheShownDocumentsEditsToBeSaved)
{
    Fill({"front", "back"});
    m_bar->m_bModified = true;
    ASSERT_TRUE(m_bar->WritePieceFile(Path("coat.bpd").c_str()));
    m_bar->RemoveAll();

    CDesignDoc coat, other;
    coat.SetPathName(Path("coat.bpd"), false);
    auto coatFrame = std::make_unique<CChildFrame>(&coat);
    auto otherFrame = std::make_unique<CChildFrame>(&other);
    otherFrame->OnMDIActivate(true);
    coatFrame->OnMDIActivate(true);
    ASSERT_EQ(Names(), (std::vector<std::string>{"front/M", "back/M"}));
    // An edit of the coat's pieces, then the other document's window closes.
    std::unique_ptr<CDrawCutPiece> front(m_bar->m_pieces[0]);
    ASSERT_TRUE(m_bar->RemoveCutPiece(front.get()));
    m_bar->m_bModified = true;
    otherFrame.reset();
    EXPECT_TRUE(m_bar->m_bModified);
    EXPECT_EQ(m_bar->GetDocument(), &coat);
    EXPECT_EQ(Names(), (std::vector<std::string>{"back/M"}));

    // Yes at the coat's save writes its pieces to the file they were read from.
    {
        CMessageBoxCapture box(IDYES);
        ASSERT_TRUE(coat.OnSaveDocument(Path("coat.bpd")));
        EXPECT_EQ(box.m_requests.size(), 1u);
    }
    EXPECT_EQ(FileNames(Path("coat.pie")), (std::vector<std::string>{"back/M"}));
    EXPECT_FALSE(m_bar->m_bModified);

    // The shown document going empties the bar and its flag.
    m_bar->m_bModified = true;
    coatFrame.reset();
    EXPECT_EQ(m_bar->GetDocument(), nullptr);
    EXPECT_TRUE(m_bar->m_pieces.empty());
    EXPECT_FALSE(m_bar->m_bModified);
}

TEST_F(PieceFilesTest, AFileLargerThanAnyPieceFileIsRefusedBeforeItIsRead)
{
    Fill({"kept"});
    const bool modified = m_bar->m_bModified;
    const std::string huge = Path("huge.pie");
    // Sparse files: just past the limit of 1 GB, and far past what memory holds.
    for (const uint64_t size : {(uint64_t(1) << 30) + 1, uint64_t(1) << 42}) {
        const int fd = ::open(huge.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        const bool made = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
        ::close(fd);
        if (!made)
            GTEST_SKIP() << "no sparse file of " << size << " bytes here";
        const std::vector<std::pair<const char*, std::function<bool()>>> readers = {
            {"digitizer", [&] { return m_bar->ReadPieceFile(huge.c_str(), true); }},
            {"open",
             [&] {
                 DialogReply reply(huge);
                 m_bar->OnOpenPieceFile();
                 return false;
             }},
            {"add",
             [&] {
                 DialogReply reply(huge);
                 m_bar->OnAddPieces();
                 return false;
             }},
        };
        for (const auto& [what, read] : readers) {
            CMessageBoxCapture box;
            EXPECT_FALSE(read()) << what << size;
            ASSERT_EQ(box.m_requests.size(), 1u) << what << size;
            EXPECT_EQ(box.m_requests[0].text, "无法打开文件：" + huge + "\n文件格式不对或文件已损坏") << what << size;
            EXPECT_EQ(Names(), (std::vector<std::string>{"kept/M"})) << what << size;
            EXPECT_EQ(m_bar->m_bModified, modified) << what << size;
        }
    }
}

TEST_F(PieceFilesTest, APieceFileThatCannotBeWrittenAtCloseKeepsTheDocumentOpen)
{
    Fill({"front"});
    m_bar->m_bModified = true;
    ASSERT_TRUE(m_bar->WritePieceFile(Path("Y.bpd").c_str()));
    m_bar->RemoveAll();
    CDesignDoc coat;
    coat.SetPathName(Path("Y.bpd"), false);
    auto coatFrame = std::make_unique<CChildFrame>(&coat);
    coatFrame->OnMDIActivate(true);
    ASSERT_EQ(Names(), (std::vector<std::string>{"front/M"}));
    Fill({"back"});
    m_bar->m_bModified = true;
    coat.AddObject(new CDrawLine(3, 3, 9, 9));
    ASSERT_TRUE(coat.IsChanged());
    // Where the piece file goes stands a folder with a file in it: the write fails.
    std::filesystem::remove(Path("Y.pie"));
    std::filesystem::create_directories(Path("Y.pie"));
    WriteFile(Path("Y.pie/inside"), {1});
    bool closed = false;
    {
        CMessageBoxCapture box(IDYES);
        closed = coat.OnCloseDocument();
        // The pattern question, the piece file question, the failure.
        ASSERT_EQ(box.m_requests.size(), 3u);
        EXPECT_EQ(box.m_requests[1].text, "是否保存裁片文件？");
        EXPECT_EQ(box.m_requests[2].text.rfind("无法保存文件：" + Path("Y.pie"), 0), 0u);
    }
    if (closed) {
        coatFrame.release(); // the close deleted the frame
        FAIL() << "the document closed with its pieces unwritten";
    }
    EXPECT_EQ(m_bar->GetDocument(), &coat);
    EXPECT_EQ(Names(), (std::vector<std::string>{"front/M", "back/M"}));
    EXPECT_TRUE(m_bar->m_bModified);

    // The pattern file was written: closing again still offers the pieces, and keeps the document
    // while they cannot be written.
    EXPECT_FALSE(coat.IsChanged());
    {
        CMessageBoxCapture box(IDYES);
        closed = coat.OnCloseDocument();
        EXPECT_EQ(box.m_requests.size(), 2u);
        if (!box.m_requests.empty()) {
            EXPECT_EQ(box.m_requests[0].text, "是否保存裁片文件？");
        }
    }
    if (closed) {
        coatFrame.release();
        FAIL() << "the second close lost the unwritten pieces";
    }

    // Once the way is free a save writes them.
    std::filesystem::remove_all(Path("Y.pie"));
    {
        CMessageBoxCapture box(IDYES);
        ASSERT_TRUE(coat.OnSaveDocument(Path("Y.bpd")));
    }
    EXPECT_EQ(FileNames(Path("Y.pie")), (std::vector<std::string>{"front/M", "back/M"}));
    coatFrame.reset();
}

// A document whose window is not active is asked about its unsaved cut-piece changes at close,
// as the shown one is: the bar keeps them while another document is shown, and the answer Yes
// writes them to its piece file. The document shown keeps its own pieces.
TEST_F(PieceFilesTest, ADocumentNotShownIsAskedAboutItsPiecesAtClose)
{
    CDesignDoc coat;
    coat.SetPathName(Path("A.bpd"), false);
    auto coatFrame = std::make_unique<CChildFrame>(&coat);
    coatFrame->OnMDIActivate(true);
    Fill({"front", "back"});
    m_bar->m_bModified = true;
    ASSERT_TRUE(m_bar->WritePieceFile(Path("A.bpd").c_str()));
    {
        CMessageBoxCapture box(IDYES);
        ASSERT_TRUE(coat.OnSaveDocument(Path("A.bpd")));
    }
    // A cut piece deleted in the bar: the pattern stays as saved, the piece file does not.
    m_bar->m_nSelected = 0;
    m_bar->OnDeleteCutPiece();
    ASSERT_EQ(Names(), (std::vector<std::string>{"back/M"}));
    ASSERT_FALSE(coat.IsChanged());

    CDesignDoc shirt;
    shirt.SetPathName(Path("B.bpd"), false);
    auto shirtFrame = std::make_unique<CChildFrame>(&shirt);
    shirtFrame->OnMDIActivate(true);
    ASSERT_EQ(m_bar->GetDocument(), &shirt);
    Fill({"sleeve"});

    bool closed = false;
    // A close deletes the frames the document knows.
    const bool known = !coat.GetFrames().empty();
    {
        CMessageBoxCapture box(IDYES);
        closed = coat.OnCloseDocument();
        EXPECT_EQ(box.m_requests.size(), 1u);
        if (!box.m_requests.empty()) {
            EXPECT_EQ(box.m_requests[0].text, "是否保存裁片文件？");
        }
    }
    if (closed && known)
        coatFrame.release(); // the close deleted the frame
    EXPECT_TRUE(closed);
    EXPECT_EQ(FileNames(Path("A.pie")), (std::vector<std::string>{"back/M"}));
    EXPECT_EQ(m_bar->GetDocument(), &shirt);
    EXPECT_EQ(Names(), (std::vector<std::string>{"sleeve/M"}));
    shirtFrame.reset();
}

} // namespace piecefilestest
