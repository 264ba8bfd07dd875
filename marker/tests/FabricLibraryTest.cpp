// The fabric library through the tree bar: a library file written field by field, its fabrics
// offered in dialog 224 (answered by the dialog's test handler as the user would), the choice
// reaching the tree bar through the main frame; a file of another kind or a count past its bytes
// told and refused; Cancel keeping the fabric chosen before.
#include "LayoraTestSupport.h"

#include "MessageBox.h"
#include "app/Resource.h"
#include "bars/GridBar.h"
#include "bars/TreeBar.h"
#include "dialogs/FabricListDlg.h"

#include <QListWidget>
#include <QTreeWidget>

#include <climits>
#include <cstring>
#include <optional>

namespace layora_test {
namespace {

// A library: the 30-byte header, the count and the 208-byte blocks of fabrics with these names.
std::vector<uint8_t> LibraryBytes(const std::vector<std::string>& names, const char* header = CTreeBar::kLibraryHeader,
                                  std::optional<int32_t> count = std::nullopt, int width = 150)
{
    std::vector<uint8_t> b(CTreeBar::kLibraryHeaderSize, 0);
    std::memcpy(b.data(), header, std::strlen(header));
    piece_file_test::PutI32(b, count ? *count : static_cast<int32_t>(names.size()));
    for (const std::string& name : names) {
        CClothInfo fabric;
        fabric.SetName(name);
        fabric.m_block.width = width;
        fabric.m_block.grainLimit = 3;
        CMemFile file;
        fabric.Write(&file, false);
        b.insert(b.end(), file.Data().begin(), file.Data().end());
    }
    return b;
}

class FabricLibraryTest : public LayoraTest {
protected:
    // Reads the library with the dialog answered: the row selected (none: -1), then the button.
    int Read(const std::vector<uint8_t>& bytes, int row, int button, std::vector<std::string>* listed = nullptr)
    {
        shelltest::WriteBytes(Path("lib.cli"), bytes);
        CDialog::ModalHandler old = CDialog::SetModalHandler([&](CDialog& dialog) {
            auto& list = static_cast<CFabricListDlg&>(dialog);
            if (listed)
                for (int i = 0; i < list.m_listBox->count(); ++i)
                    listed->push_back(list.m_listBox->item(i)->text().toStdString());
            if (row >= 0)
                list.m_listBox->setCurrentRow(row);
            return button;
        });
        const int result = Frame()->m_wndTreeBar->ReadLibrary(Path("lib.cli"));
        CDialog::SetModalHandler(old);
        return result;
    }
};

TEST_F(FabricLibraryTest, TheFabricChosenReachesTheTreeBar)
{
    Start();
    CTreeBar& tree = *Frame()->m_wndTreeBar;
    std::vector<std::string> listed;
    EXPECT_EQ(Read(LibraryBytes({"Denim", "Twill", "Silk"}), 1, IDOK, &listed), 1);
    EXPECT_EQ(listed, (std::vector<std::string>{"Denim", "Twill", "Silk"}));
    EXPECT_EQ(tree.m_pChosenFabric->GetName(), "Twill");
    EXPECT_EQ(tree.m_pChosenFabric->m_block.width, 150);
    // Cancel after a selection: the fabric chosen before stays.
    EXPECT_EQ(Read(LibraryBytes({"Denim", "Twill", "Silk"}), 2, IDCANCEL), 0);
    EXPECT_EQ(tree.m_pChosenFabric->GetName(), "Twill");
}

TEST_F(FabricLibraryTest, TheTreesLibraryCommandGivesTheFabricItsValues)
{
    // 布料库 from the tree's context menu: the library file asked for, a fabric picked in dialog
    // 224 (row, or none: -1) and OK.
    auto fromLibrary = [&](int width, int row) {
        shelltest::WriteBytes(Path("lib.clh"),
                              LibraryBytes({"Denim", "Twill"}, CTreeBar::kLibraryHeader, std::nullopt, width));
        CFileDialogCapture files({Path("lib.clh")});
        CDialog::ModalHandler old = CDialog::SetModalHandler([&](CDialog& dialog) {
            if (row >= 0)
                static_cast<CFabricListDlg&>(dialog).m_listBox->setCurrentRow(row);
            return IDOK;
        });
        Frame()->m_wndTreeBar->LibraryAction()->trigger();
        CDialog::SetModalHandler(old);
        shelltest::ProcessEvents();
        ASSERT_EQ(files.m_requests.size(), 1u);
        EXPECT_EQ(files.m_requests[0].filter, CTreeBar::kLibraryFilter);
    };
    CMessageBoxCapture boxes;
    Start();
    EXPECT_EQ(Frame()->m_wndTreeBar->Tree()->contextMenuPolicy(), Qt::ActionsContextMenu);
    // No fabric yet: the one picked is the marker's, which 布料设置 gives each material.
    fromLibrary(150, 1);
    EXPECT_EQ(Doc()->GetFabric()->GetName(), "Twill");
    EXPECT_EQ(Doc()->GetFabric()->m_block.width, 150);
    EXPECT_TRUE(Doc()->IsModified());
    std::unique_ptr<CDrawCutPiece> a = MarkerPiece("Front", "M", "A");
    std::unique_ptr<CDrawCutPiece> b = MarkerPiece("Sleeve", "M", "B");
    LoadPieces(WritePieceFile("two.pie", {a.get(), b.get()}));
    Command(ID_MAKE_FABRICS);
    const auto& entries = Frame()->m_wndTreeBar->Entries();
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& e : entries) {
        EXPECT_EQ(e->fabric->m_block.width, 150);
        EXPECT_EQ(e->fabric->m_block.grainLimit, 3);
    }
    // The fabric selected (B) takes the values picked and keeps its material's name; the grid
    // bar and the marker show them.
    fromLibrary(160, 0);
    EXPECT_EQ(entries[1]->fabric->GetName(), "B");
    EXPECT_EQ(entries[1]->fabric->m_block.width, 160);
    EXPECT_EQ(entries[0]->fabric->m_block.width, 150);
    EXPECT_EQ(Doc()->GetFabric()->m_block.width, 160);
    EXPECT_EQ(Doc()->GetFabric()->GetName(), "B");
    EXPECT_EQ(Frame()->m_wndGridBar->Grid().GetCellText(CClothInfo::RowWidth, 1), "160");
    // OK with nothing picked changes nothing.
    fromLibrary(170, -1);
    EXPECT_EQ(entries[1]->fabric->m_block.width, 160);
    EXPECT_TRUE(boxes.m_requests.empty());
}

TEST_F(FabricLibraryTest, OtherFilesAreToldAndRefused)
{
    Start();
    struct Row {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> cut = LibraryBytes({"Denim", "Twill"});
    cut.resize(cut.size() - 10);
    const std::vector<Row> rows = {
        {"another header", LibraryBytes({"Denim"}, "ClothInfos File v 2.0")},
        {"a count past the bytes", LibraryBytes({"Denim"}, CTreeBar::kLibraryHeader, 0x7FFFFFFF)},
        {"a negative count", LibraryBytes({"Denim"}, CTreeBar::kLibraryHeader, INT32_MIN)},
        {"a block cut short", cut},
        {"a header cut short", {'C', 'l', 'o'}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CMessageBoxCapture boxes;
        bool opened = false;
        CDialog::ModalHandler old = CDialog::SetModalHandler([&](CDialog&) {
            opened = true;
            return IDOK;
        });
        shelltest::WriteBytes(Path("bad.cli"), row.bytes);
        EXPECT_EQ(Frame()->m_wndTreeBar->ReadLibrary(Path("bad.cli")), 0);
        CDialog::SetModalHandler(old);
        EXPECT_FALSE(opened);
        EXPECT_EQ(boxes.m_requests.size(), 1u);
    }
}

} // namespace
} // namespace layora_test
