// A name with a dot typed into the marker program's save dialog: ".sff" is added to a name that
// does not end in it ("marker.v2" is marker.v2.sff, which the open dialog's filter shows), so a
// marker never lands on a file named for something else (the piece file it was laid from); a name
// ending in ".sff", in any case, is saved as typed.
#include "LayoraTestSupport.h"

#include "../../grading/tests/TypedFileName.h"
#include "MessageBox.h"
#include "app/Resource.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace layora_test;
using gradora_test::TypedName;

namespace {

class DottedMarkNameTest : public LayoraTest {
protected:
    std::set<std::string> Files() const
    {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_dir))
            if (e.is_regular_file())
                names.insert(e.path().filename().string());
        return names;
    }
};

} // namespace

// Pieces taken in from style.pie (its folder the dialogs' folder), a fabric made and laid, then 另存为 typed into
// with name after name: each is saved under the name with ".sff" added unless it ends in ".sff"
// (any case), the overwrite question asked only where that file stands; style.pie keeps its bytes.
// The marker saved as marker.v2.sff opens again with its pieces laid.
TEST_F(DottedMarkNameTest, ATypedNameGetsSffUnlessItEndsInIt)
{
    auto a = MarkerPiece("前片", "M", "A");
    auto b = MarkerPiece("后片", "M", "A");
    StartWithPieces({a.get(), b.get()});
    Command(ID_MAKE_FABRICS);
    Command(ID_TAKE_DOWN_ALL);
    ASSERT_EQ(Laid().size(), 2u);
    const std::vector<uint8_t> style = shelltest::ReadBytes(Path("style.pie"));
    const struct {
        const char* typed;
        const char* saved;
    } cases[] = {
        {"marker", "marker.sff"},
        {"marker.v2", "marker.v2.sff"},
        {"mark2.sff", "mark2.sff"},
        {"MARK3.SFF", "MARK3.SFF"},
        {"排料.款1", "排料.款1.sff"},
        {"style.pie", "style.pie.sff"},
        // Last: marker.sff stands, the overwrite question names it and is answered 是.
        {"marker", "marker.sff"},
    };
    std::set<std::string> files = Files();
    CMessageBoxCapture boxes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const bool stands = std::filesystem::exists(Path(c.saved));
        {
            TypedName name(c.typed, QMessageBox::Yes);
            Command(ID_FILE_SAVE_AS);
            EXPECT_TRUE(name.m_bPlayed);
            ASSERT_EQ(name.m_questions.size(), stands ? 1u : 0u);
            if (stands) {
                EXPECT_NE(name.m_questions[0].find(c.saved), std::string::npos) << name.m_questions[0];
            }
        }
        EXPECT_EQ(Doc()->GetPathName(), Path(c.saved));
        EXPECT_FALSE(Doc()->IsModified());
        files.insert(c.saved);
        EXPECT_EQ(Files(), files);
        EXPECT_EQ(shelltest::ReadBytes(Path("style.pie")), style);
    }
    EXPECT_TRUE(boxes.m_requests.empty()) << boxes.m_requests.front().text;

    EndProgramAndSettings();
    Start();
    Open(Path("marker.v2.sff"));
    EXPECT_EQ(Doc()->GetPathName(), Path("marker.v2.sff"));
    EXPECT_EQ(Laid().size(), 2u);
    EXPECT_TRUE(boxes.m_requests.empty()) << boxes.m_requests.front().text;
}
