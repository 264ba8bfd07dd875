// A graded piece file opened (打开) and saved (另存为), the saved file opened and saved again:
// the same bytes each time, and those of the file first opened.
#include "GradingViewSupport.h"
#include "PointGradeSupport.h"
#include "fills/DrawMarkRegion.h"

#include <QPalette>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

using namespace gradora_test;

TEST_F(GradingViewTest, AGradedFileOpenedAndSavedTwiceWritesTheSameBytes)
{
    // The graded sample of the tree (the test data folder is grading/tests/data of the tree).
    const std::string data = SUITE_TEST_DATA_DIR;
    const std::string sample =
        data.substr(0, data.size() - std::string("grading/tests/data").size()) + "samples/bodice-graded.pie";
    std::string from = sample;
    // Each save under the same name in a folder of its own: the grain lines carry the file's name.
    for (const char* folder : {"first", "second"}) {
        SCOPED_TRACE(folder);
        std::filesystem::create_directory(Path(folder));
        Start();
        CDialog::SetModalHandler([](CDialog&) { return IDOK; });
        {
            CMessageBoxCapture notices;
            ASSERT_TRUE(Open(from));
        }
        CDialog::SetModalHandler([](CDialog&) { return IDCANCEL; });
        from = Path(std::string(folder) + "/bodice-graded.pie");
        {
            CFileDialogCapture dialog({from});
            Frame()->OnCommand(ID_FILE_SAVE_AS);
            shelltest::ProcessEvents();
        }
        CloseDocument();
        m_app.reset();
        shelltest::ProcessEvents();
    }
    const Bytes first = shelltest::ReadBytes(Path("first/bodice-graded.pie"));
    ASSERT_FALSE(first.empty());
    // The sample was saved in the session that graded it: what it holds comes back as it was.
    const Bytes shipped = shelltest::ReadBytes(sample);
    ASSERT_EQ(first.size(), shipped.size());
    std::vector<size_t> differ;
    for (size_t i = 0; i < first.size() && differ.size() < 16; ++i)
        if (first[i] != shipped[i])
            differ.push_back(i);
    EXPECT_EQ(differ, std::vector<size_t>{});
    EXPECT_TRUE(shelltest::ReadBytes(Path("second/bodice-graded.pie")) == first);
}

namespace {

class PleatedFileRoundTripTest : public PointGradeViewTest {
protected:
    // 另存为 under the path given, as the grader saves.
    void SaveAs(const std::string& path)
    {
        CDialog::SetModalHandler([](CDialog&) { return IDCANCEL; });
        CFileDialogCapture dialog({path});
        Frame()->OnCommand(ID_FILE_SAVE_AS);
        shelltest::ProcessEvents();
    }
    void Quit()
    {
        CloseDocument();
        m_app.reset();
        shelltest::ProcessEvents();
    }
};

} // namespace

// A pleat is closed when its piece is opened and opened again when it is saved, which need not
// give back the outline the file held: a piece still as it was opened is saved as it was read,
// with every part it was read with (the seam outline that unfolding a symmetric half without seam
// allowance leaves empty among them). A piece file holding the pleated piece (a knife pleat laid
// to either side of its line or a box pleat, the whole piece or a symmetric half, with or without
// seam allowance, made by the grading library ungraded or with its upper right corner graded 4 % a
// size, or graded so in Gradora by 点推码), opened (打开) and saved (另存为), then the saved file
// opened and saved again, and once more: every save gives back the bytes of the one before. A file
// whose pleat record was damaged in one byte (one amount) but is read settles the same way from
// its first save on.
TEST_F(PleatedFileRoundTripTest, APleatedFileOpenedAndSavedAgainGivesBackItsBytes)
{
    enum Grading { none, byLibrary, byProgram };
    const int knife = PLEAT_KNIFE, box = PLEAT_BOX;
    const struct {
        const char* what;
        int side;
        bool sewn;
        Grading grading;
        bool damaged;
        int kind = PLEAT_KNIFE;
        bool symmetricHalf = false;
    } cases[] = {
        {"usual side", 0, false, none, false},
        {"usual side, graded by the library", 0, false, byLibrary, false},
        {"usual side, sewn, graded by the library", 0, true, byLibrary, false},
        {"usual side, sewn, graded in the program", 0, true, byProgram, false},
        {"other side", PLEAT_FOLD_SIDE, false, none, false},
        {"other side, sewn", PLEAT_FOLD_SIDE, true, none, false},
        {"other side, graded by the library", PLEAT_FOLD_SIDE, false, byLibrary, false},
        {"other side, graded in the program", PLEAT_FOLD_SIDE, false, byProgram, false},
        {"other side, sewn, graded in the program", PLEAT_FOLD_SIDE, true, byProgram, false},
        {"usual side, sewn, amount damaged", 0, true, none, true},
        {"other side, amount damaged", PLEAT_FOLD_SIDE, false, none, true},
        {"box pleat, graded in the program", 0, false, byProgram, false, box},
        {"box pleat, sewn, graded in the program", 0, true, byProgram, false, box},
        {"symmetric half", 0, false, none, false, knife, true},
        {"symmetric half, graded by the library", 0, false, byLibrary, false, knife, true},
        {"symmetric half, graded in the program", 0, false, byProgram, false, knife, true},
        {"symmetric half, other side, graded in the program", PLEAT_FOLD_SIDE, false, byProgram, false, knife, true},
        {"symmetric half, sewn, graded in the program", 0, true, byProgram, false, knife, true},
        {"symmetric half, box pleat, graded in the program", 0, false, byProgram, false, box, true},
        {"symmetric half, box pleat, sewn, graded in the program", 0, true, byProgram, false, box, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = Path(std::to_string(&c - cases));
        std::filesystem::create_directory(dir);
        // The file given: written by the library, then perhaps damaged in its pleat record's upper
        // amount (reserved byte, kind, reserved word, closed flag 0 as written, 20, 20).
        {
            GradingSpace space;
            ASSERT_TRUE(SetSizeTable(FourSizes(), &space));
            auto cut = PleatedFront(false, c.side, c.sewn, c.kind, c.symmetricHalf);
            ASSERT_TRUE(AddCutPiece(cut, &space));
            ASSERT_EQ(space.pieces[1]->m_nIndex, c.symmetricHalf ? -1 : 0);
            if (c.grading == byLibrary) {
                const CDrawPoint ref = space.pieces[1]->GetReferencePoint();
                const std::string name = "front", material = "fabric";
                const FloatPoint at{200 - ref.GetPointX(0), 160 - ref.GetPointY(0)};
                for (const auto& [size, dx] : {std::pair{"S", -8.0f}, {"L", 8.0f}, {"XL", 16.0f}})
                    ASSERT_EQ(ApplyGradedPoint(name, material, at, {at.x + dx, at.y + 0.8f * dx}, size, &space), 1);
            }
            std::vector<uint8_t> file = MakeExtendFileBytes(kPieceHeadText, &space);
            if (c.damaged) {
                std::vector<uint8_t> pleat(21, 0);
                const int32_t kind = PLEAT_KNIFE | c.side | (1 << PLEAT_COUNT_SHIFT);
                const float amount = 20.0f;
                std::memcpy(pleat.data() + 1, &kind, 4);
                std::memcpy(pleat.data() + 13, &amount, 4);
                std::memcpy(pleat.data() + 17, &amount, 4);
                const auto at = std::search(file.begin(), file.end(), pleat.begin(), pleat.end());
                ASSERT_NE(at, file.end());
                at[14] ^= 0x01;
            }
            shelltest::WriteBytes(dir + "/given.pie", Bytes(file.begin(), file.end()));
        }
        std::string from = dir + "/given.pie";
        std::vector<Bytes> saves;
        for (int round = 0; round < 3; ++round) {
            const std::string folder = dir + "/" + std::to_string(round);
            std::filesystem::create_directory(folder);
            Start();
            Frame()->resize(1500, 800);
            {
                CMessageBoxCapture notices;
                ASSERT_TRUE(Open(from)) << round;
            }
            if (round == 0 && c.grading == byProgram) {
                ShowOpenedDocument();
                ClickBar(0);
                GradeRightSide(false, true);
                EXPECT_NEAR(theGradingSpace.pieces[3]->m_pOutline->GetBounds().GetPointX(1), 216.0f, 1e-2f);
            }
            // Under the same name each time: the grain lines carry the file's name.
            from = folder + "/style.pie";
            SaveAs(from);
            Quit();
            saves.push_back(shelltest::ReadBytes(from));
            ASSERT_FALSE(saves.back().empty());
        }
        for (size_t k = 1; k < saves.size(); ++k) {
            std::vector<size_t> differ;
            for (size_t i = 0; i < std::min(saves[k].size(), saves[k - 1].size()) && differ.size() < 8; ++i)
                if (saves[k][i] != saves[k - 1][i])
                    differ.push_back(i);
            EXPECT_EQ(saves[k].size(), saves[k - 1].size()) << k;
            EXPECT_EQ(differ, std::vector<size_t>{}) << k;
        }
    }
}

// The same workspace saved on desktops of other colour schemes gives the same bytes: the pieces'
// thumbnails, each with a hatched mark region, keep their own background whatever the desktop's
// button colour, and the hatch's gaps with them. The thumbnails hold that background at their
// corners.
TEST_F(GradingViewTest, APieceFileSavedUnderAnotherColourSchemeGivesTheSameBytes)
{
    OpenGroups({{"front"}, {"back", "lining", 80.0f, 50.0f}}, {}, {1000, 700}, true, [](CDrawCutPiece& piece, float) {
        auto* region = new CDrawMarkRegion;
        region->SetHatch(HS_DIAGCROSS, 0x0000FF);
        for (const auto& [x, y] : {std::pair{20.0f, 10.0f}, {60.0f, 10.0f}, {60.0f, 40.0f}, {20.0f, 40.0f}})
            region->AddPoint(x, y);
        piece.AddInnerEntity(region, PER_INNER);
    });
    const QPalette desktop = QApplication::palette();
    const std::pair<const char*, QColor> schemes[] = {
        {"light", QColor(212, 208, 200)}, {"dark", QColor(53, 53, 53)}, {"blue", QColor(0, 60, 160)}};
    for (const auto& [scheme, face] : schemes) {
        QPalette palette = desktop;
        for (QPalette::ColorRole role : {QPalette::Button, QPalette::Window, QPalette::Base})
            palette.setColor(role, face);
        QApplication::setPalette(palette);
        shelltest::ProcessEvents();
        // Under the same name in a folder of its own: the grain lines carry the file's name.
        std::filesystem::create_directory(Path(scheme));
        CDialog::SetModalHandler([](CDialog&) { return IDCANCEL; });
        CFileDialogCapture dialog({Path(std::string(scheme) + "/style.pie")});
        Frame()->OnCommand(ID_FILE_SAVE_AS);
        shelltest::ProcessEvents();
    }
    QApplication::setPalette(desktop);
    const Bytes light = shelltest::ReadBytes(Path("light/style.pie"));
    ASSERT_GT(light.size(), 24u + 4u + 40u);
    EXPECT_TRUE(shelltest::ReadBytes(Path("dark/style.pie")) == light);
    EXPECT_TRUE(shelltest::ReadBytes(Path("blue/style.pie")) == light);
    // The first thumbnail: header, piece count, its byte count, its 40-byte header, then the
    // bottom row's first pixel (blue, green, red, 0).
    const uint8_t corner[4] = {239, 239, 239, 0};
    EXPECT_EQ(std::memcmp(light.data() + 24 + 4 + 40, corner, 4), 0);
}
