// The size table a save writes beside the pattern (X.psn beside X.bpd), where the user already has
// a table of that name: one holding the same bytes is left as it is and nothing is asked; another
// is replaced only when the user answers 是 to "号型表已存在。要用当前的号型替换它吗？" (否 the
// default button), and the pattern is saved either way; with none there the table is written.
// 另存为, 保存 of a new pattern and the save that closing an unsaved pattern asks for, each
// through the frame with the name typed into the save dialog.
#include "PatternFolderTest.h"
#include "TypedFileName.h"
#include "MessageBox.h"
#include "ProgramSession.h"
#include "ShellTestSupport.h"
#include "document/DocTemplate.h"
#include "document/FrameworkResources.h"
#include "lines/DrawLine.h"
#include "process/Profile.h"

#include <gtest/gtest.h>

#include <QMdiArea>

#include <sys/stat.h>

#include <functional>

#include <filesystem>
#include <string>
#include <vector>

namespace savedsizetabletest {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using typed_file_name::TypedName;

const char* const kReplaceQuestion = "号型表已存在。要用当前的号型替换它吗？";

using pattern_folder_test::SampleFile;

// Answers the question about the table standing beside the pattern with tableReply and every
// other question (whether the piece file is saved, whether the pattern is saved on closing) with
// 是, keeping all that was asked.
class Answers {
public:
    explicit Answers(int tableReply)
    {
        m_previous = SetMessageBoxHandler([this, tableReply](const MessageBoxRequest& r) {
            m_requests.push_back(r);
            return r.text.find(kReplaceQuestion) != std::string::npos ? tableReply : IDYES;
        });
    }
    ~Answers() { SetMessageBoxHandler(std::move(m_previous)); }
    Answers(const Answers&) = delete;
    Answers& operator=(const Answers&) = delete;

    // The questions about the table.
    std::vector<MessageBoxRequest> TableQuestions() const
    {
        std::vector<MessageBoxRequest> out;
        for (const auto& r : m_requests)
            if (r.text.find(kReplaceQuestion) != std::string::npos)
                out.push_back(r);
        return out;
    }
    std::string Joined() const
    {
        std::string out;
        for (const auto& r : m_requests)
            out += r.text + "\n";
        return out;
    }

    std::vector<MessageBoxRequest> m_requests;

private:
    MessageBoxHandler m_previous;
};

// The question about the table at psn asked once, with 否 its default button, or not at all.
void ExpectAsked(const Answers& answers, bool asked, const std::string& psn)
{
    const auto questions = answers.TableQuestions();
    ASSERT_EQ(questions.size(), asked ? 1u : 0u) << answers.Joined();
    if (asked) {
        EXPECT_EQ(questions[0].text, psn + "\n" + kReplaceQuestion);
        EXPECT_EQ(questions[0].type, static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    }
}

ino_t Inode(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class SavedSizeTableTest : public pattern_folder_test::CPatternFolderTest {
protected:
    // The user's pattern jacket.bpd with its piece file and size table; the folder "other" holds
    // whatever table the case puts there.
    void SetUp() override
    {
        MakeFolder("saved-size-table");
        fs::create_directory(Path("other"));
        m_jacketTable = shelltest::ReadBytes(Path("jacket.psn"));
        m_otherTable = shelltest::ReadBytes(SampleFile("bodice-graded.psn"));
        ASSERT_NE(m_jacketTable, m_otherTable);
    }
    static CDesignDoc* Doc(programtest::CProgramSession& program)
    {
        return program.Frame()->GetActiveView()->GetDocument();
    }

    Bytes m_jacketTable;
    Bytes m_otherTable;
};

// What stands beside the name the pattern is saved under before the save, the answer to the
// question, and what the table there is after it.
struct Case {
    const char* name;
    enum { none, same, different } there;
    int reply;
    bool asked;
    bool replaced;
};

const Case kCases[] = {
    {"none", Case::none, IDNO, false, true},
    {"same", Case::same, IDYES, false, false},
    {"kept", Case::different, IDNO, true, false},
    {"replaced", Case::different, IDYES, true, true},
};

} // namespace savedsizetabletest

using namespace savedsizetabletest;

// jacket.bpd opened and 另存为 other/<name>: the table beside the new name as each case says, the pattern
// saved under it, and its table, from now on, the one beside it (the table kept when 否 kept it).
// 保存 again in place asks nothing more and leaves that table as it is.
TEST_F(SavedSizeTableTest, SaveAsBesideATableTheUserHas)
{
    programtest::CProgramSession program;
    ASSERT_TRUE(program.Started());
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string bpd = Path("other/" + std::string(c.name) + ".bpd");
        const std::string psn = Path("other/" + std::string(c.name) + ".psn");
        if (c.there == Case::same)
            shelltest::WriteBytes(psn, m_jacketTable);
        else if (c.there == Case::different)
            shelltest::WriteBytes(psn, m_otherTable);
        const Bytes before = c.there == Case::none ? Bytes{} : shelltest::ReadBytes(psn);
        const ino_t inode = Inode(psn);
        // Each is jacket.bpd opened and saved under the new name, with jacket's table.
        OpenJacket(program);
        Answers answers(c.reply);
        TypeIntoSaveDialog(program, ID_FILE_SAVE_AS, bpd);
        ASSERT_NO_FATAL_FAILURE(ExpectAsked(answers, c.asked, psn));
        // The pattern is saved whatever the answer.
        EXPECT_EQ(Doc(program)->GetPathName(), bpd);
        EXPECT_TRUE(fs::is_regular_file(bpd));
        EXPECT_FALSE(Doc(program)->IsChanged());
        if (c.replaced) {
            EXPECT_EQ(shelltest::ReadBytes(psn), m_jacketTable);
        } else {
            EXPECT_EQ(shelltest::ReadBytes(psn), before);
            EXPECT_EQ(Inode(psn), inode); // not written again, not even with the same bytes
        }
        EXPECT_EQ(GetProfileString("Settings", "Size File Name"), psn);
        EXPECT_EQ(shelltest::ReadBytes(Path("jacket.psn")), m_jacketTable);

        const Bytes now = shelltest::ReadBytes(psn);
        Answers again(IDYES);
        program.Frame()->OnCommand(ID_FILE_SAVE);
        shelltest::ProcessEvents();
        EXPECT_TRUE(again.TableQuestions().empty()) << again.Joined();
        EXPECT_EQ(shelltest::ReadBytes(psn), now);
    }
}

// A new pattern (jacket's table in use) saved for the first time under a name typed into the save
// dialog, by 保存 and by 是 to the question of closing it unsaved: the table beside the name as
// each case says, the pattern saved either way.
TEST_F(SavedSizeTableTest, FirstSaveOfANewPatternBesideATableTheUserHas)
{
    for (const unsigned command : {unsigned(ID_FILE_SAVE), unsigned(ID_FILE_CLOSE)}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + (command == ID_FILE_SAVE ? " 保存" : " 关闭"));
            const std::string stem = std::string(c.name) + (command == ID_FILE_SAVE ? "-save" : "-close");
            const std::string bpd = Path("other/" + stem + ".bpd");
            const std::string psn = Path("other/" + stem + ".psn");
            if (c.there == Case::same)
                shelltest::WriteBytes(psn, m_jacketTable);
            else if (c.there == Case::different)
                shelltest::WriteBytes(psn, m_otherTable);
            const Bytes before = c.there == Case::none ? Bytes{} : shelltest::ReadBytes(psn);

            programtest::CProgramSession program;
            ASSERT_TRUE(program.Started());
            OpenJacket(program);
            program.Frame()->OnCommand(ID_FILE_NEW);
            shelltest::ProcessEvents();
            const auto& docs = program.App().GetDocTemplate()->GetDocuments();
            const size_t open = docs.size();
            CDesignDoc* doc = Doc(program);
            ASSERT_TRUE(doc->GetPathName().empty());
            doc->AddObject(new CDrawLine(0, 0, 250, 40));

            Answers answers(c.reply);
            TypeIntoSaveDialog(program, command, bpd);
            ASSERT_NO_FATAL_FAILURE(ExpectAsked(answers, c.asked, psn));
            EXPECT_TRUE(fs::is_regular_file(bpd));
            if (command == ID_FILE_SAVE) {
                EXPECT_EQ(Doc(program), doc);
                EXPECT_EQ(doc->GetPathName(), bpd);
                EXPECT_FALSE(doc->IsChanged());
            } else {
                EXPECT_EQ(docs.size(), open - 1);
            }
            EXPECT_EQ(shelltest::ReadBytes(psn), c.replaced ? m_jacketTable : before);
            EXPECT_EQ(shelltest::ReadBytes(Path("jacket.psn")), m_jacketTable);
        }
    }
}

// 另存为 beside something under the table's name that is no table the pattern can take: a table
// that does not read (a few bytes added to one, cut short, emptied) kept by 否 is not adopted,
// and a pipe, a link to nothing or a folder is left as it is without a question. Each is told; the
// pattern is saved and keeps the table it used (jacket.psn), which the next save under a name
// with nothing beside it copies. 是 replaces a table that does not read.
TEST_F(SavedSizeTableTest, WhatDoesNotReadAsATableIsNeverAdopted)
{
    programtest::CProgramSession program;
    ASSERT_TRUE(program.Started());
    struct Case {
        const char* name;
        std::function<void(const std::string& psn)> make;
        int reply;
        bool asked;
        const char* told; // in the message after; null: nothing told
    };
    const Bytes table = m_otherTable;
    const Case cases[] = {
        {"added",
         [&table](const std::string& psn) {
             Bytes b = table;
             b.insert(b.end(), {1, 2, 3});
             shelltest::WriteBytes(psn, b);
         },
         IDNO, true, "这个号型表读不出来，没有采用：图样仍用原来的号型表。"},
        {"short",
         [&table](const std::string& psn) { shelltest::WriteBytes(psn, Bytes(table.begin(), table.end() - 3)); }, IDNO,
         true, "这个号型表读不出来，没有采用：图样仍用原来的号型表。"},
        {"empty", [](const std::string& psn) { shelltest::WriteBytes(psn, {}); }, IDNO, true, "文件是空的"},
        {"replaced",
         [&table](const std::string& psn) {
             Bytes b = table;
             b.push_back(9);
             shelltest::WriteBytes(psn, b);
         },
         IDYES, true, nullptr},
        {"pipe", [](const std::string& psn) { ASSERT_EQ(::mkfifo(psn.c_str(), 0600), 0); }, IDYES, false,
         "这里是一个管道，不是号型表文件。它保持原样，号型表没有复制到这里，图样仍用原来的号型表。"},
        {"dangling", [](const std::string& psn) { fs::create_symlink(psn + ".gone", psn); }, IDYES, false,
         "这里是一个指向不存在的文件的链接"},
        {"folder", [](const std::string& psn) { fs::create_directory(psn); }, IDYES, false, "这里是一个文件夹"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bpd = Path("other/" + std::string(c.name) + ".bpd");
        const std::string psn = Path("other/" + std::string(c.name) + ".psn");
        c.make(psn);
        const fs::file_type type = fs::symlink_status(psn).type();
        const Bytes before = type == fs::file_type::regular ? shelltest::ReadBytes(psn) : Bytes{};
        OpenJacket(program);
        Answers answers(c.reply);
        TypeIntoSaveDialog(program, ID_FILE_SAVE_AS, bpd);
        ASSERT_NO_FATAL_FAILURE(ExpectAsked(answers, c.asked, psn));
        // The pattern is saved whatever stood there.
        EXPECT_EQ(Doc(program)->GetPathName(), bpd);
        EXPECT_TRUE(fs::is_regular_file(bpd));
        EXPECT_FALSE(Doc(program)->IsChanged());
        EXPECT_EQ(fs::symlink_status(psn).type(), type);
        std::vector<std::string> told;
        for (const auto& r : answers.m_requests)
            if (r.text.find(kReplaceQuestion) == std::string::npos && r.text.find(psn) == 0)
                told.push_back(r.text);
        if (!c.told) {
            EXPECT_TRUE(told.empty()) << answers.Joined();
            EXPECT_EQ(shelltest::ReadBytes(psn), m_jacketTable);
            EXPECT_EQ(GetProfileString("Settings", "Size File Name"), psn);
            continue;
        }
        ASSERT_EQ(told.size(), 1u) << answers.Joined();
        EXPECT_NE(told[0].find(c.told), std::string::npos) << told[0];
        EXPECT_NE(told[0].find("图样仍用原来的号型表"), std::string::npos) << told[0];
        if (type == fs::file_type::regular) {
            EXPECT_EQ(shelltest::ReadBytes(psn), before);
        }
        // The pattern keeps jacket's table: saved next beside nothing, that table goes there.
        EXPECT_EQ(GetProfileString("Settings", "Size File Name"), Path("jacket.psn"));
        Answers again(IDNO);
        const std::string next = Path("other/" + std::string(c.name) + "-next.bpd");
        TypeIntoSaveDialog(program, ID_FILE_SAVE_AS, next);
        EXPECT_EQ(shelltest::ReadBytes(Path("other/" + std::string(c.name) + "-next.psn")), m_jacketTable);
    }
}

namespace savedsizetabletest {

// A table damaged as the user meets it: bytes added after it, cut short, emptied.
struct Damage {
    const char* name;
    std::function<Bytes(const Bytes&)> make;
};

const Damage kDamages[] = {
    {"added",
     [](const Bytes& table) {
         Bytes b = table;
         b.insert(b.end(), {1, 2, 3});
         return b;
     }},
    {"short", [](const Bytes& table) { return Bytes(table.begin(), table.end() - 3); }},
    {"empty", [](const Bytes&) { return Bytes{}; }},
};

// 打开 of path with the file dialog answered.
void OpenPattern(programtest::CProgramSession& program, const std::string& path)
{
    CFileDialogCapture dialog({path});
    program.Frame()->OnCommand(ID_FILE_OPEN);
    shelltest::ProcessEvents();
}

// The next document window made active, as Ctrl+Tab does, until doc's window is the active one.
void ShowWindowOf(programtest::CProgramSession& program, const CDesignDoc* doc)
{
    QMdiArea* area = program.Frame()->GetMdiArea();
    const int windows = static_cast<int>(area->subWindowList().size());
    for (int k = 0; k < windows && program.Frame()->GetActiveView()->GetDocument() != doc; ++k) {
        area->activateNextSubWindow();
        shelltest::ProcessEvents();
    }
    ASSERT_EQ(program.Frame()->GetActiveView()->GetDocument(), doc);
}

} // namespace savedsizetabletest

// jacket.bpd and other/coat.bpd open, each with a table that reads; coat's table damaged while
// both are open. Switching windows through the frame: coat's window active again keeps jacket's
// table in use and says nothing, however often the windows are switched; coat's table mended,
// the next activation of its window takes it.
TEST_F(SavedSizeTableTest, ATableThatDoesNotReadIsNotTakenWhenItsWindowBecomesActive)
{
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.name);
        const std::string bpd = Path("other/" + std::string(d.name) + ".bpd");
        const std::string psn = Path("other/" + std::string(d.name) + ".psn");
        fs::copy_file(Path("jacket.bpd"), bpd);
        fs::copy_file(Path("jacket.pie"), Path("other/" + std::string(d.name) + ".pie"));
        shelltest::WriteBytes(psn, m_otherTable);
        programtest::CProgramSession program;
        ASSERT_TRUE(program.Started());
        OpenJacket(program);
        CDesignDoc* jacket = Doc(program);
        OpenPattern(program, bpd);
        CDesignDoc* coat = Doc(program);
        ASSERT_EQ(coat->GetPathName(), bpd);
        EXPECT_EQ(GetProfileString("Settings", "Size File Name"), psn);
        ShowWindowOf(program, jacket);
        EXPECT_EQ(GetProfileString("Settings", "Size File Name"), Path("jacket.psn"));

        const Bytes damaged = d.make(m_otherTable);
        shelltest::WriteBytes(psn, damaged);
        Answers answers(IDNO);
        for (int round = 0; round < 2; ++round) {
            ShowWindowOf(program, coat);
            EXPECT_EQ(GetProfileString("Settings", "Size File Name"), Path("jacket.psn")) << round;
            ShowWindowOf(program, jacket);
            EXPECT_EQ(GetProfileString("Settings", "Size File Name"), Path("jacket.psn")) << round;
        }
        EXPECT_TRUE(answers.m_requests.empty()) << answers.Joined();
        EXPECT_EQ(shelltest::ReadBytes(psn), damaged);

        shelltest::WriteBytes(psn, m_otherTable);
        ShowWindowOf(program, coat);
        EXPECT_EQ(GetProfileString("Settings", "Size File Name"), psn);
        ShowWindowOf(program, jacket);
        EXPECT_EQ(GetProfileString("Settings", "Size File Name"), Path("jacket.psn"));
    }
}

// 打开 of other/coat.bpd whose own table does not read (bytes added, cut short, emptied), with
// jacket's table in use or none: the table in use stays, and the user is told once, in the
// program's words; switching windows afterwards says nothing more and takes nothing. 保存 of
// coat leaves its table as it is and asks nothing about it.
TEST_F(SavedSizeTableTest, OpeningAPatternWhoseTableDoesNotReadKeepsTheTableInUse)
{
    for (const bool jacketOpen : {true, false}) {
        for (const Damage& d : kDamages) {
            SCOPED_TRACE(std::string(d.name) + (jacketOpen ? ", jacket's table in use" : ", no table in use"));
            const std::string stem = std::string(d.name) + (jacketOpen ? "-jacket" : "-none");
            const std::string bpd = Path("other/" + stem + ".bpd");
            const std::string psn = Path("other/" + stem + ".psn");
            fs::copy_file(Path("jacket.bpd"), bpd);
            fs::copy_file(Path("jacket.pie"), Path("other/" + stem + ".pie"));
            const Bytes damaged = d.make(m_otherTable);
            shelltest::WriteBytes(psn, damaged);
            programtest::CProgramSession program;
            ASSERT_TRUE(program.Started());
            CDesignDoc* before = Doc(program);
            if (jacketOpen) {
                OpenJacket(program);
                before = Doc(program);
            } else {
                WriteProfileString("Settings", "Size File Name", Path("none.psn"));
            }
            const std::string inUse = GetProfileString("Settings", "Size File Name");

            Answers answers(IDNO);
            OpenPattern(program, bpd);
            CDesignDoc* coat = Doc(program);
            ASSERT_EQ(coat->GetPathName(), bpd);
            ASSERT_EQ(answers.m_requests.size(), 1u) << answers.Joined();
            const std::string& told = answers.m_requests[0].text;
            EXPECT_EQ(told.find(psn), 0u) << told;
            EXPECT_NE(told.find(std::string("\n这个号型表读不出来，没有采用：") +
                                (jacketOpen ? "仍用原来的号型表。" : "现在没有可用的号型表。")),
                      std::string::npos)
                << told;
            EXPECT_EQ(GetProfileString("Settings", "Size File Name"), inUse);

            answers.m_requests.clear();
            ShowWindowOf(program, before);
            ShowWindowOf(program, coat);
            EXPECT_EQ(GetProfileString("Settings", "Size File Name"), inUse);
            program.Frame()->OnCommand(ID_FILE_SAVE);
            shelltest::ProcessEvents();
            EXPECT_TRUE(answers.TableQuestions().empty()) << answers.Joined();
            for (const auto& r : answers.m_requests)
                EXPECT_EQ(r.text.find("号型表"), std::string::npos) << r.text;
            EXPECT_EQ(shelltest::ReadBytes(psn), damaged);
            EXPECT_EQ(GetProfileString("Settings", "Size File Name"), inUse);
        }
    }
}
