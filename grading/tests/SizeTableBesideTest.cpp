// The size table beside a piece file (".psn") as 保存 and 另存为 leave it, and the names the save
// dialog takes: Gradora's commands through the frame, the size dialog's 确定 clicked, the save
// dialog typed into. A table the user has stays as it is unless the user says to replace it; one
// with parts never gives way to one without; the white the program draws the base size in stays
// out of it; a folder without a table gets the user's table, which the other programs read.
#include "GradingCommandsSupport.h"
#include "TypedFileName.h"

#include "CommonDialogs.h"
#include "GridCtrl.h"
#include "MessageBox.h"
#include "SizeTable.h"
#include "SizeTableFile.h"
#include "TextCodec.h"
#include "app/Resource.h"
#include "cutpieces/CutPieceInfo.h"
#include "dialogs/GradeSizeDlg.h"
#include "file/PieceDocumentFile.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSet>

#include <filesystem>
#include <functional>
#include <optional>

#include <sys/stat.h>

using namespace gradora_test;
using typed_file_name::TypedName;
using piece_file_test::Bytes;

namespace {

// The source tree's samples/<name> (the test data folder is grading/tests/data of the tree).
std::string SizeTableSample(const std::string& name)
{
    const std::string data = SUITE_TEST_DATA_DIR;
    const std::string tail = "grading/tests/data";
    return data.substr(0, data.size() - tail.size()) + "samples/" + name;
}

std::vector<StyleSize> JacketSizes()
{
    return {{"S", 0x0000FF}, {"M", 0x808000, true}, {"L", 0x00FFFF}, {"XL", 0xFF00FF}};
}

// The pattern program's table of a jacket: S M L XL, base M, parts 胸围(B) and 衣长(L).
CSizeTableFile JacketTable()
{
    CSizeTableFile t;
    t.m_headings = {Utf8ToGb("B(胸围)"), Utf8ToGb("L(衣长)")};
    t.m_strBaseName = "M";
    t.m_sizes = {{"S", 0x3060C0, {-40.0f, -20.0f}},
                 {"M", 0x4D8A3D, {880.0f, 620.0f}},
                 {"L", 0xC5AFA9, {40.0f, 20.0f}},
                 {"XL", 0x6CF4A5, {80.0f, 40.0f}}};
    return t;
}

// A table of bare size names.
CSizeTableFile BareTable(std::vector<std::pair<std::string, uint32_t>> sizes, const std::string& base)
{
    CSizeTableFile t;
    t.m_strBaseName = base;
    for (auto& [name, colour] : sizes)
        t.m_sizes.push_back({name, colour, {}});
    return t;
}

Bytes TableBytes(const CSizeTableFile& table, const std::string& path)
{
    std::string error;
    EXPECT_TRUE(table.Save(path, error)) << error;
    return shelltest::ReadBytes(path);
}

CSizeTableFile LoadTable(const std::string& path)
{
    CSizeTableFile t;
    std::string error;
    EXPECT_EQ(t.Load(path, error), CSizeTableFile::loaded) << error;
    return t;
}

// What a message box asked: its texts.
std::vector<std::string> AskedTexts(const CMessageBoxCapture& box)
{
    std::vector<std::string> out;
    for (const auto& r : box.m_requests)
        out.push_back(r.text);
    return out;
}

// All it asked, one text a line.
std::string Joined(const CMessageBoxCapture& box)
{
    std::string out;
    for (const auto& r : box.m_requests)
        out += r.text + "\n";
    return out;
}

const char* const kBaseNotice = "系统将把基准码的颜色设为白色(以后不再出现此消息)";

// Presses Enter on every message box the program shows while it lives, as a user does by reflex:
// the key goes to the widget that has the focus in the box. Keeps the questions' texts.
class EnterOnQuestions {
public:
    EnterOnQuestions()
    {
        m_previous = SetMessageBoxHandler({}); // the program's own boxes
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Step(); });
        m_timer.start(10);
    }
    ~EnterOnQuestions()
    {
        m_timer.stop();
        SetMessageBoxHandler(std::move(m_previous));
    }
    EnterOnQuestions(const EnterOnQuestions&) = delete;
    EnterOnQuestions& operator=(const EnterOnQuestions&) = delete;

    std::vector<std::string> m_questions;

private:
    void Step()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (QApplication::activeWindow() != box) {
            box->activateWindow();
            return;
        }
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !box->isAncestorOf(focus))
            focus = box;
        if (m_pressed.contains(box))
            return;
        m_pressed.insert(box);
        m_questions.push_back(box->text().toStdString());
        QTest::keyClick(focus, Qt::Key_Return);
    }

    MessageBoxHandler m_previous;
    QTimer m_timer;
    QSet<QMessageBox*> m_pressed;
};

class SizeTableBesideTest : public GradingCommandsTest {
protected:
    // The size dialog, each time it opens, shown and played by play (nothing: as it opens),
    // then its 确定 pressed (the answer IDOK: the dialog's OK runs).
    static void OnSizeDialogOk(std::function<void(CGradeSizeDlg&)> play = {})
    {
        CDialog::SetModalHandler([play = std::move(play)](CDialog& d) {
            auto& dlg = dynamic_cast<CGradeSizeDlg&>(d);
            dlg.resize(900, 600);
            dlg.show();
            dlg.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
            shelltest::ProcessEvents();
            if (play)
                play(dlg);
            return IDOK;
        });
    }
    // The command with the save dialog that it opens typed into (the overwrite question, if the
    // dialog asks it, answered Yes).
    void TypeIntoSaveDialog(unsigned command, const std::string& typed)
    {
        TypedName name(typed, QMessageBox::Yes);
        Frame()->OnCommand(command);
        shelltest::ProcessEvents();
        EXPECT_TRUE(name.m_bPlayed) << typed;
    }
    bool Modified() { return Frame()->GetActiveDocument()->IsModified(); }
    // The colour cell of the row clicked until it opens the colour dialog, which answers colour.
    static void ChooseColourInGrid(CGradeSizeDlg& dlg, int row, COLORREF colour)
    {
        ColorDialogHandler previous = SetColorDialogHandler([colour](COLORREF) { return colour; });
        ToggleGridCell(*dlg.Grid(), row, 1);
        SetColorDialogHandler(std::move(previous));
        EXPECT_EQ(dlg.Grid()->GetCellColor(row, 1), colour);
    }
};

} // namespace

// 另存为 into a folder where a table stands under the new name: a table with parts is kept byte
// for byte with no question when the workspace's sizes have none; any other table the user is
// asked about, and the answer is obeyed; a table that already says what would be written is left
// without a question. Saved again in place, the table kept stays.
TEST_F(SizeTableBesideTest, ATableStandingBesideTheNewNameIsKeptUnlessTheUserSaysSo)
{
    struct Case {
        const char* name;
        std::function<Bytes(const std::string& psn)> there;
        int reply;
        bool asked;
        bool replaced;
    };
    const CSizeTableFile bare = BareTable({{"S", 0x0000FF}, {"M", 0x808000}, {"L", 0x00FFFF}, {"XL", 0xFF00FF}}, "M");
    const Case cases[] = {
        {"jacket", [](const std::string& psn) { return TableBytes(JacketTable(), psn); }, IDYES, false, false},
        {"other", [](const std::string& psn) { return TableBytes(BareTable({{"A", 1}, {"B", 2}}, "B"), psn); }, IDNO,
         true, false},
        {"replace", [](const std::string& psn) { return TableBytes(BareTable({{"A", 1}, {"B", 2}}, "B"), psn); },
         IDYES, true, true},
        {"damaged",
         [](const std::string& psn) {
             shelltest::WriteBytes(psn, {1, 2, 3});
             return Bytes{1, 2, 3};
         },
         IDNO, true, false},
        {"same", [&bare](const std::string& psn) { return TableBytes(bare, psn); }, IDYES, false, false},
    };
    OpenStyle({{"a"}}, JacketSizes());
    std::filesystem::create_directory(Path("other"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pie = Path("other/" + std::string(c.name) + ".pie");
        const std::string psn = Path("other/" + std::string(c.name) + ".psn");
        const Bytes before = c.there(psn);
        CMessageBoxCapture box(c.reply);
        TypeIntoSaveDialog(ID_FILE_SAVE_AS, pie);
        EXPECT_EQ(Frame()->GetActiveDocument()->GetPathName(), pie);
        EXPECT_TRUE(std::filesystem::exists(pie));
        EXPECT_FALSE(Modified());
        ASSERT_EQ(box.m_requests.size(), c.asked ? 1u : 0u) << Joined(box);
        if (c.asked) {
            EXPECT_NE(box.m_requests[0].text.find(psn), std::string::npos);
            EXPECT_EQ(box.m_requests[0].type, static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
        }
        if (c.replaced)
            EXPECT_EQ(LoadTable(psn), bare);
        else
            EXPECT_EQ(shelltest::ReadBytes(psn), before);
        // 保存 in place with the same sizes: the table there stays, nothing asked.
        const Bytes now = shelltest::ReadBytes(psn);
        box.m_requests.clear();
        Frame()->OnCommand(ID_FILE_SAVE);
        shelltest::ProcessEvents();
        EXPECT_TRUE(box.m_requests.empty());
        EXPECT_EQ(shelltest::ReadBytes(psn), now);
    }
}

// 另存为 into a folder holding another table of that name, the question about it answered with
// Enter: the table is kept byte for byte, and the piece file is saved.
TEST_F(SizeTableBesideTest, EnterOnTheReplaceQuestionKeepsTheTable)
{
    OpenStyle({{"a"}}, JacketSizes());
    std::filesystem::create_directory(Path("other"));
    const std::string pie = Path("other/coat.pie");
    const std::string psn = Path("other/coat.psn");
    const Bytes before = TableBytes(BareTable({{"A", 1}, {"B", 2}}, "B"), psn);
    std::vector<std::string> asked;
    {
        EnterOnQuestions enter;
        TypedName name(pie, QMessageBox::NoButton); // questions left to the Enter key
        Frame()->OnCommand(ID_FILE_SAVE_AS);
        shelltest::ProcessEvents();
        EXPECT_TRUE(name.m_bPlayed);
        asked = enter.m_questions;
    }
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("号型表已存在"), std::string::npos) << asked[0];
    EXPECT_EQ(shelltest::ReadBytes(psn), before);
    EXPECT_EQ(Frame()->GetActiveDocument()->GetPathName(), pie);
    EXPECT_TRUE(std::filesystem::exists(pie));
    EXPECT_FALSE(Modified());
}

// The guide's flow: the pattern program's piece file opened, the size dialog's 确定 on the table
// beside it, 保存 under the same name: the table stays byte for byte (the base size's white is
// only how the program draws it; the piece file's size records hold it). A value changed in
// 编辑推码号型 is the user's change of the table: 保存 asks, No keeps the table, Yes writes it with
// the base size in the user's colour.
TEST_F(SizeTableBesideTest, SavingInPlaceAfterTheSizeDialogLeavesTheTableAsItWas)
{
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"bodice",
         [this] {
             for (const char* ext : {"pie", "psn"})
                 std::filesystem::copy_file(SizeTableSample(std::string("bodice.") + ext),
                                            Path(std::string("bodice.") + ext));
         }},
        {"jacket",
         [this] {
             PieceFileSpec spec;
             spec.graded = false;
             spec.pieces.push_back(piece_file_test::NamedPiece("front", "M", "fabric1", 100));
             Write("jacket.pie", spec.File());
             TableBytes(JacketTable(), Path("jacket.psn"));
         }},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const std::string pie = Path(std::string(c.name) + ".pie");
        const std::string psn = Path(std::string(c.name) + ".psn");
        const Bytes table = shelltest::ReadBytes(psn);
        const CSizeTableFile user = LoadTable(psn);
        OnSizeDialogOk();
        CMessageBoxCapture box(IDNO);
        ASSERT_TRUE(Open(pie));
        ASSERT_EQ(theGradingSpace.SizeCount(), static_cast<int>(user.m_sizes.size()));
        EXPECT_TRUE(Modified());
        // 保存: a plain file asks for its name; the same one, its overwrite question answered Yes.
        TypeIntoSaveDialog(ID_FILE_SAVE, c.name);
        EXPECT_FALSE(Modified());
        EXPECT_EQ(shelltest::ReadBytes(psn), table);
        for (const std::string& text : AskedTexts(box))
            EXPECT_EQ(text, kBaseNotice);
        // The piece file holds the base size white, as the program draws it.
        {
            PieceDocumentRead read = ReadPieceDocument(shelltest::ReadBytes(pie), {});
            ASSERT_TRUE(read.space);
            const int base = user.BaseIndex();
            EXPECT_EQ(GetSizeColour(read.space->sizes[static_cast<size_t>(base)]) & 0xFFFFFF, 0xFFFFFFu);
        }

        // 编辑推码号型, 确定 without a change, 保存: nothing asked, nothing changed.
        box.m_requests.clear();
        Frame()->OnCommand(ID_GRADE_EDIT_SIZES);
        Frame()->OnCommand(ID_FILE_SAVE);
        shelltest::ProcessEvents();
        EXPECT_TRUE(box.m_requests.empty()) << Joined(box);
        EXPECT_EQ(shelltest::ReadBytes(psn), table);

        // A size's colour changed in the grid: 保存 asks; No keeps the table, and the next 保存 in
        // place does not ask again.
        const int last = static_cast<int>(user.m_sizes.size());
        OnSizeDialogOk([last](CGradeSizeDlg& dlg) { ChooseColourInGrid(dlg, last, 0x123456); });
        Frame()->OnCommand(ID_GRADE_EDIT_SIZES);
        Frame()->OnCommand(ID_FILE_SAVE);
        shelltest::ProcessEvents();
        ASSERT_EQ(box.m_requests.size(), 1u);
        EXPECT_NE(box.m_requests[0].text.find(psn), std::string::npos);
        EXPECT_EQ(shelltest::ReadBytes(psn), table);
        EXPECT_FALSE(Modified());
        Frame()->OnCommand(ID_FILE_SAVE);
        shelltest::ProcessEvents();
        EXPECT_EQ(box.m_requests.size(), 1u);
        // Changed again, Yes: the table written holds the change, and the base size in the user's
        // colour, not white.
        OnSizeDialogOk([last](CGradeSizeDlg& dlg) { ChooseColourInGrid(dlg, last, 0x654321); });
        Frame()->OnCommand(ID_GRADE_EDIT_SIZES);
        box.m_nReply = IDYES;
        Frame()->OnCommand(ID_FILE_SAVE);
        shelltest::ProcessEvents();
        EXPECT_EQ(box.m_requests.size(), 2u);
        CSizeTableFile expected = user;
        expected.m_sizes.back().m_crColor = 0x654321;
        EXPECT_EQ(LoadTable(psn), expected);
        CloseDocument();
    }
}

// 另存为 into a folder without a table: the user's table goes beside the new file (the one beside
// the file opened, byte for byte, base colour and all), and the other programs read it: the
// reader of the pattern program's size dialog, and Gradora's size dialog on a plain file of that
// name. A graded file whose sizes have no table of the user's gets the table its records hold.
TEST_F(SizeTableBesideTest, AFolderWithoutATableGetsTheUsersTableWhichTheProgramsRead)
{
    Start();
    for (const char* ext : {"pie", "psn"})
        std::filesystem::copy_file(SizeTableSample(std::string("bodice.") + ext), Path(std::string("bodice.") + ext));
    const Bytes table = shelltest::ReadBytes(Path("bodice.psn"));
    OnSizeDialogOk();
    CMessageBoxCapture box(IDNO);
    ASSERT_TRUE(Open(Path("bodice.pie")));
    std::filesystem::create_directory(Path("new"));
    TypeIntoSaveDialog(ID_FILE_SAVE_AS, Path("new/coat.pie"));
    EXPECT_FALSE(Modified());
    EXPECT_EQ(shelltest::ReadBytes(Path("new/coat.psn")), table);
    // Opened again and saved under another name: the same table.
    CloseDocument();
    ASSERT_TRUE(Open(Path("new/coat.pie")));
    TypeIntoSaveDialog(ID_FILE_SAVE_AS, Path("new/coat2.pie"));
    EXPECT_EQ(shelltest::ReadBytes(Path("new/coat2.psn")), table);
    for (const std::string& text : AskedTexts(box))
        EXPECT_EQ(text, kBaseNotice);
    CloseDocument();

    // The pattern program's size dialog reads it.
    CSizeTable velmora;
    std::string error;
    ASSERT_EQ(velmora.Open(Path("new/coat.psn"), 0, error), CSizeTableFile::loaded) << error;
    ASSERT_EQ(velmora.GetRowCount(), 5);
    EXPECT_EQ(velmora.GetRow(velmora.GetBaseRow()).m_strName, "M");
    // Gradora's size dialog on a plain piece file of that name shows it.
    std::filesystem::copy_file(Path("bodice.pie"), Path("new/coat.pie"), std::filesystem::copy_options::overwrite_existing);
    std::vector<std::string> shown;
    CDialog::SetModalHandler([&shown](CDialog& d) {
        auto& dlg = dynamic_cast<CGradeSizeDlg&>(d);
        const CSizeTable& t = dlg.Table();
        for (int r = 0; r < t.GetRowCount(); ++r)
            shown.push_back(t.GetRow(r).m_strName + (r == t.GetBaseRow() ? "*" : ""));
        return IDCANCEL;
    });
    EXPECT_FALSE(Open(Path("new/coat.pie")));
    EXPECT_EQ(shown, (std::vector<std::string>{"S", "M*", "L", "XL", "XXL"}));

    // A graded file with no table beside it: the table of its size records.
    OpenStyle({{"a"}}, JacketSizes(), {}, "style.pie");
    TypeIntoSaveDialog(ID_FILE_SAVE_AS, Path("new/style.pie"));
    EXPECT_EQ(LoadTable(Path("new/style.psn")),
              BareTable({{"S", 0x0000FF}, {"M", 0x808000}, {"L", 0x00FFFF}, {"XL", 0xFF00FF}}, "M"));
}

// A name typed into 另存为's dialog that ends in neither of the program's endings is a piece file
// with ".pie" added; ".pie" and ".ext" (any case) are kept. Where the file of the name with ".pie"
// stands, the dialog's overwrite question is about it.
TEST_F(SizeTableBesideTest, ANameEndingOtherwiseIsSavedWithThePieceFileEnding)
{
    struct Case {
        const char* typed;
        const char* saved;
        const char* head;
    };
    const Case cases[] = {
        {"coat.v2", "coat.v2.pie", "PF1.0"},
        {"外套.款1", "外套.款1.pie", "PF1.0"},
        {"春装 2027.外套", "春装 2027.外套.pie", "PF1.0"},
        {"coat", "coat.pie", "PF1.0"},
        {"coat.pie", "coat.pie", "PF1.0"},
        {"coat.ext", "coat.ext", "EF1.0"},
        {"COAT.PIE", "COAT.PIE", "PF1.0"},
    };
    OpenStyle({{"a"}, {"b", 80, 50, false}}, JacketSizes());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CMessageBoxCapture box;
        TypeIntoSaveDialog(ID_FILE_SAVE_AS, c.typed); // the dialog opens in the file's folder
        EXPECT_TRUE(box.m_requests.empty()) << Joined(box);
        const std::string saved = Path(c.saved);
        ASSERT_TRUE(std::filesystem::is_regular_file(saved));
        const Bytes written = shelltest::ReadBytes(saved);
        ASSERT_GE(written.size(), 20u);
        EXPECT_EQ(Bytes(written.begin(), written.begin() + 20), piece_file_test::Header(true, c.head));
        EXPECT_EQ(Frame()->GetActiveDocument()->GetPathName(), saved);
        EXPECT_FALSE(Modified());
        EXPECT_TRUE(std::filesystem::exists(CSizeTableFile::PathBeside(saved)));
    }
    EXPECT_FALSE(std::filesystem::exists(Path("coat.v2")));

    // The name of the size table beside a saved file typed (coat.psn, written with coat.pie): a
    // piece file coat.psn.pie is written beside it, the table stays byte for byte, nothing asked.
    {
        const Bytes table = shelltest::ReadBytes(Path("coat.psn"));
        ASSERT_FALSE(table.empty());
        CMessageBoxCapture box;
        {
            TypedName name("coat.psn", QMessageBox::Yes);
            Frame()->OnCommand(ID_FILE_SAVE_AS);
            shelltest::ProcessEvents();
            EXPECT_TRUE(name.m_bPlayed);
            EXPECT_TRUE(name.m_questions.empty());
        }
        EXPECT_TRUE(box.m_requests.empty()) << Joined(box);
        EXPECT_EQ(shelltest::ReadBytes(Path("coat.psn")), table);
        const Bytes written = shelltest::ReadBytes(Path("coat.psn.pie"));
        ASSERT_GE(written.size(), 20u);
        EXPECT_EQ(Bytes(written.begin(), written.begin() + 20), piece_file_test::Header(true, "PF1.0"));
        EXPECT_EQ(Frame()->GetActiveDocument()->GetPathName(), Path("coat.psn.pie"));
    }

    // coat.v2.pie stands: the overwrite question names it, and No leaves it.
    const Bytes kept = shelltest::ReadBytes(Path("coat.v2.pie"));
    const std::string before = Frame()->GetActiveDocument()->GetPathName();
    {
        TypedName name("coat.v2", QMessageBox::No);
        Frame()->OnCommand(ID_FILE_SAVE_AS);
        shelltest::ProcessEvents();
        ASSERT_EQ(name.m_questions.size(), 1u);
        EXPECT_NE(name.m_questions[0].find("coat.v2.pie"), std::string::npos) << name.m_questions[0];
    }
    EXPECT_EQ(shelltest::ReadBytes(Path("coat.v2.pie")), kept);
    EXPECT_EQ(Frame()->GetActiveDocument()->GetPathName(), before);
}

// XXL added in 编辑推码号型 to a file whose table beside it has parts for S to XL: 保存 no longer
// keeps that table without a word. It asks, saying that the table's sizes are not the file's;
// 否 keeps the table byte for byte (and the next 保存 in place asks no more), 是 writes the
// file's five sizes. A base size moved (M to L, its mark clicked in the grid) is asked about the
// same way.
TEST_F(SizeTableBesideTest, ATableWithPartsWhoseSizesAreNoLongerTheFilesIsAskedAbout)
{
    struct Case {
        const char* what;
        std::function<void(CGradeSizeDlg&)> play;
        int reply;
        std::vector<std::string> written; // the sizes of the table written on 是, base last
        int sizes;                        // the file's sizes after the dialog
        const char* fileSizes;            // as the question names them
    };
    const auto addXxl = [](CGradeSizeDlg& dlg) {
        dlg.m_pSizeEdit->setFocus();
        shelltest::ProcessEvents();
        dlg.m_pSizeEdit->insert(QStringLiteral("XXL"));
        QTest::keyClick(dlg.m_pSizeEdit, Qt::Key_Return);
        shelltest::ProcessEvents();
        ASSERT_EQ(dlg.Table().GetRowCount(), 5);
    };
    // The base mark of L (grid row 3) clicked: a click makes the cell current, the next sets it.
    const auto baseToL = [](CGradeSizeDlg& dlg) {
        ToggleGridCell(*dlg.Grid(), 3, 2);
        shelltest::ProcessEvents();
        ASSERT_EQ(dlg.Table().GetBaseRow(), 2);
    };
    const Case cases[] = {
        {"XXL added, 否", addXxl, IDNO, {}, 5, "S M L XL XXL（基准码 M）"},
        {"XXL added, 是", addXxl, IDYES, {"S", "M", "L", "XL", "XXL", "M"}, 5, "S M L XL XXL（基准码 M）"},
        {"base moved, 否", baseToL, IDNO, {}, 4, "S M L XL（基准码 L）"},
        {"base moved, 是", baseToL, IDYES, {"S", "M", "L", "XL", "L"}, 4, "S M L XL（基准码 L）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenStyle({{"a"}}, JacketSizes());
        const std::string psn = Path("style.psn");
        const Bytes table = TableBytes(JacketTable(), psn);
        CMessageBoxCapture box(c.reply);
        OnSizeDialogOk(c.play);
        Frame()->OnCommand(ID_GRADE_EDIT_SIZES);
        shelltest::ProcessEvents();
        ASSERT_EQ(theGradingSpace.SizeCount(), c.sizes) << Joined(box);
        box.m_requests.clear();
        Frame()->OnCommand(ID_FILE_SAVE);
        shelltest::ProcessEvents();
        std::vector<MessageBoxRequest> asked;
        for (const auto& r : box.m_requests)
            if (r.text.find("号型表已存在") != std::string::npos)
                asked.push_back(r);
        ASSERT_EQ(asked.size(), 1u) << Joined(box);
        EXPECT_EQ(asked[0].text, psn + "\n号型表已存在。要用当前的号型替换它吗？\n表中的号型 S M L XL（基准码 M）"
                                       "与文件的号型 " + c.fileSizes + "不一致。");
        EXPECT_EQ(asked[0].type, static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
        EXPECT_FALSE(Modified());
        if (c.written.empty()) {
            EXPECT_EQ(shelltest::ReadBytes(psn), table);
            // Saved again in place with the sizes as they are: nothing more asked.
            box.m_requests.clear();
            Frame()->OnCommand(ID_FILE_SAVE);
            shelltest::ProcessEvents();
            EXPECT_TRUE(box.m_requests.empty()) << Joined(box);
            EXPECT_EQ(shelltest::ReadBytes(psn), table);
        } else {
            const CSizeTableFile written = LoadTable(psn);
            std::vector<std::string> names;
            for (const SizeRecord& size : written.m_sizes)
                names.push_back(size.m_strName);
            names.push_back(written.m_strBaseName);
            EXPECT_EQ(names, c.written);
        }
        CloseDocument();
        std::filesystem::remove(psn);
    }
}

// 另存为 where a pipe, a link to nothing or a folder stands under the table's name: it is left as it
// is without a question, the user is told, and the piece file is saved; the work stays to be
// saved, since its table is not. A link to a table of the user's is a table like any other.
TEST_F(SizeTableBesideTest, WhatIsNotAFileUnderTheTablesNameIsLeftAndTold)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& psn)> make;
        const char* told;
    };
    const Case cases[] = {
        {"pipe", [](const std::string& psn) { ASSERT_EQ(::mkfifo(psn.c_str(), 0600), 0); }, "一个管道"},
        {"dangling", [](const std::string& psn) { std::filesystem::create_symlink(psn + ".gone", psn); },
         "一个指向不存在的文件的链接"},
        {"folder", [](const std::string& psn) { std::filesystem::create_directory(psn); }, "一个文件夹"},
    };
    OpenStyle({{"a"}}, JacketSizes());
    std::filesystem::create_directory(Path("other"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pie = Path("other/" + std::string(c.name) + ".pie");
        const std::string psn = Path("other/" + std::string(c.name) + ".psn");
        c.make(psn);
        const std::filesystem::file_type type = std::filesystem::symlink_status(psn).type();
        CMessageBoxCapture box(IDYES);
        TypeIntoSaveDialog(ID_FILE_SAVE_AS, pie);
        EXPECT_EQ(Frame()->GetActiveDocument()->GetPathName(), pie);
        EXPECT_TRUE(std::filesystem::is_regular_file(pie));
        ASSERT_EQ(box.m_requests.size(), 1u) << Joined(box);
        EXPECT_EQ(box.m_requests[0].text, psn + "\n这里是" + c.told + "，不是号型表文件。它保持原样，号型表没有写入。");
        EXPECT_EQ(std::filesystem::symlink_status(psn).type(), type);
        EXPECT_FALSE(std::filesystem::exists(psn + ".gone"));
        EXPECT_TRUE(Modified());
    }
    // A link to a table: asked about as the table, and 是 writes the table it leads to.
    const std::string target = Path("other/kept.psn");
    TableBytes(BareTable({{"A", 1}, {"B", 2}}, "B"), target);
    std::filesystem::create_symlink(target, Path("other/linked.psn"));
    CMessageBoxCapture box(IDYES);
    TypeIntoSaveDialog(ID_FILE_SAVE_AS, Path("other/linked.pie"));
    ASSERT_EQ(box.m_requests.size(), 1u) << Joined(box);
    EXPECT_NE(box.m_requests[0].text.find("号型表已存在"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_symlink(Path("other/linked.psn")));
    EXPECT_EQ(LoadTable(target).m_sizes.size(), 4u);
    EXPECT_FALSE(Modified());
}
