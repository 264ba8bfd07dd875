// The property grid bar through a recording main frame: its grid's place, the messages each edit
// of a fabric or piece cell sends, the preset usage kept within the length; and dialog 224 through
// its controls: the list as the library gave it, the record a selection reports, and the records
// freed with the dialog.
#include "MarkerGridInput.h"

#include "CutPieceTestSupport.h"
#include "Deliverable.h"
#include "MessageBox.h"
#include "TextCodec.h"
#include "app/ClothInfo.h"
#include "app/MarkerMessages.h"
#include "app/MessageTarget.h"
#include "bars/GridBar.h"
#include "bars/PiecePropertyGrid.h"
#include "dialogs/FabricListDlg.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Sent {
    unsigned message;
    uintptr_t wParam;
    intptr_t lParam;
    std::string name; // the text lParam pointed to, for the messages that carry a name
    friend bool operator==(const Sent&, const Sent&) = default;
};

// Stands for the main frame: records what is sent to it.
class RecordingFrame : public QWidget, public CMessageTarget {
public:
    intptr_t SendMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override
    {
        const bool named = message != WM_FABRIC_EDITED && lParam != 0;
        m_sent.push_back({message, wParam, lParam, named ? std::string(reinterpret_cast<const char*>(lParam)) : ""});
        if (m_onSend)
            m_onSend(message, wParam);
        return 0;
    }
    std::vector<unsigned> Messages() const
    {
        std::vector<unsigned> ids;
        for (const Sent& s : m_sent)
            ids.push_back(s.message);
        return ids;
    }
    std::vector<Sent> m_sent;
    std::function<void(unsigned, uintptr_t)> m_onSend;
};

class GridBarTest : public ::testing::Test {
protected:
    GridBarTest()
    {
        SetCurrentDeliverable(Deliverable::Layora);
        m_frame.resize(420, 640);
        m_frame.show();
        m_frame.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_frame));
        EXPECT_TRUE(m_bar->OnCreate());
        m_bar->Grid().m_bTipsOn = false;
        m_bar->setGeometry(0, 0, 410, 630);
        m_bar->show();
        shelltest::ProcessEvents();
    }
    ~GridBarTest() override
    {
        shelltest::ProcessEvents();
        SetCurrentDeliverable(Deliverable::Velmora);
    }
    void ShowFabric(const CClothInfo& fabric)
    {
        m_bar->ShowFabric(&fabric);
        m_bar->Grid().setFocus();
        shelltest::ProcessEvents();
        m_frame.m_sent.clear();
    }

    struct AppFirst {
        AppFirst() { shelltest::EnsureQtApp(); }
    } m_appFirst;
    RecordingFrame m_frame;
    CGridBar* m_bar = new CGridBar(&m_frame); // the frame's child: no owner set, the parent hears
    markertest::GridUser m_user{m_bar->Grid()};
};

TEST_F(GridBarTest, TheGridKeepsTenPixelsFreeOfTheBarsSize)
{
    CGridCtrl& grid = m_bar->Grid();
    EXPECT_TRUE(grid.HasWindow());
    EXPECT_EQ(grid.GetDlgCtrlID(), CGridBar::kGridId);
    EXPECT_EQ(m_bar->windowTitle(), "GridBar");
    m_bar->resize(300, 500);
    shelltest::ProcessEvents();
    EXPECT_EQ(grid.geometry(), QRect(0, 0, 290, 490));
    m_bar->resize(260, 380);
    shelltest::ProcessEvents();
    EXPECT_EQ(grid.geometry(), QRect(0, 0, 250, 370));
}

TEST_F(GridBarTest, EveryLabelShowsWhole)
{
    // The label column takes the widest label, of the fabric's rows and of a piece's alike.
    CGridCtrl& grid = m_bar->Grid();
    const auto labelsFit = [&grid]() {
        for (int row = 0; row < grid.m_nRowCount; ++row) {
            const int needed = grid.MeasureText(grid.GetCellText(row, 0), true).cx;
            EXPECT_GE(grid.WidthOfColumn(0), needed) << grid.GetCellText(row, 0);
        }
    };
    ShowFabric(CClothInfo());
    EXPECT_GT(grid.m_nRowCount, 10);
    labelsFit();
    std::unique_ptr<CDrawCutPiece> piece = cut_test::CutRectangle(0, 0, 100, 50);
    m_bar->ShowPiece(piece.get());
    shelltest::ProcessEvents();
    EXPECT_EQ(grid.GetCellText(0, 0), kPieceGridHeading);
    labelsFit();
}

TEST_F(GridBarTest, EachFabricEditTellsTheFrame)
{
    CClothInfo striped;
    striped.m_block.striped = 1;
    ShowFabric(striped);
    const CClothInfo* record = m_bar->GetFabric();
    const auto r = reinterpret_cast<uintptr_t>(record);
    const auto name = reinterpret_cast<intptr_t>(record->m_block.name);
    const struct {
        const char* what;
        std::function<void(markertest::GridUser&)> edit;
        std::vector<Sent> sent;
    } steps[] = {
        {"the name", [](auto& u) { u.EnterValue(1, "府绸"); },
         {{WM_FABRIC_NAME_CHANGED, r, name, Utf8ToGb("府绸")}, {WM_FABRIC_EDITED, r, 1, ""}}},
        {"a stripe start", [](auto& u) { u.EnterValue(13, "25"); },
         {{WM_FABRIC_STRIPES_CHANGED, r, name, Utf8ToGb("府绸")}, {WM_FABRIC_EDITED, r, 1, ""}}},
        {"a stripe spacing", [](auto& u) { u.EnterValue(16, "12"); },
         {{WM_FABRIC_STRIPES_CHANGED, r, name, Utf8ToGb("府绸")}, {WM_FABRIC_EDITED, r, 1, ""}}},
        {"the stripe flag", [](auto& u) { u.EditByClick(12); }, {{WM_FABRIC_EDITED, r, 1, ""}}},
        {"a stripe start while not striped", [](auto& u) { u.EnterValue(15, "5"); }, {}},
        {"the width, unchanged", [](auto& u) { u.EnterValue(3, "140"); }, {{WM_FABRIC_EDITED, r, 1, ""}}},
    };
    for (const auto& s : steps) {
        m_frame.m_sent.clear();
        s.edit(m_user);
        EXPECT_EQ(m_frame.m_sent, s.sent) << s.what;
    }
    EXPECT_EQ(record->m_block.hStart, 0); // the stripe flag cleared them
    EXPECT_EQ(record->GetName(), Utf8ToGb("府绸"));
}

TEST_F(GridBarTest, TheGrainLimitListDropsAtAClickAndAClickedChoiceIsTaken)
{
    ShowFabric(CClothInfo());
    // A click makes the row current, the next one drops its four choices.
    m_user.EditByClick(CClothInfo::RowGrainLimit);
    auto* chooser = m_bar->Grid().findChild<QComboBox*>(QStringLiteral("GridCellChooser"));
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(chooser->view()->isVisible());
    ASSERT_EQ(chooser->count(), 4);
    // A click on 无倒顺毛 in the dropped list takes it and ends the edit.
    const QRect item = chooser->view()->visualRect(chooser->model()->index(2, 0));
    QTest::mouseClick(chooser->view()->viewport(), Qt::LeftButton, {}, item.center());
    shelltest::ProcessEvents();
    EXPECT_EQ(m_bar->GetFabric()->m_block.grainLimit, 2);
    EXPECT_EQ(m_frame.Messages(), std::vector<unsigned>{WM_FABRIC_EDITED});
    EXPECT_EQ(m_bar->Grid().GetCellText(CClothInfo::RowGrainLimit, 1), "无倒顺毛(裁片180度旋转允许)");
}

TEST_F(GridBarTest, ThePresetUsageStaysWithinTheLength)
{
    ShowFabric(CClothInfo()); // length 1000, preset usage 1000
    const struct {
        const char* what;
        int row;
        const char* typed;
        int preset;
    } steps[] = {
        {"length 800 takes the preset usage down", CClothInfo::RowLength, "800", 800},
        {"length 1200 leaves it", CClothInfo::RowLength, "1200", 800},
        {"a preset usage beyond the length becomes the length", CClothInfo::RowPresetUsage, "1300", 1200},
        {"a preset usage of 0 becomes the length", CClothInfo::RowPresetUsage, "0", 1200},
        {"a preset usage within the length stays", CClothInfo::RowPresetUsage, "700", 700},
    };
    for (const auto& s : steps) {
        m_frame.m_sent.clear();
        m_user.EnterValue(s.row, s.typed);
        EXPECT_EQ(m_bar->GetFabric()->m_block.presetUsage, s.preset) << s.what;
        EXPECT_EQ(m_bar->Grid().GetCellText(CClothInfo::RowPresetUsage, 1), std::to_string(s.preset)) << s.what;
        EXPECT_EQ(m_frame.Messages(), std::vector<unsigned>{WM_FABRIC_EDITED}) << s.what;
    }
}

TEST_F(GridBarTest, APieceEditChangesOnlyTheBarsCopy)
{
    std::unique_ptr<CDrawCutPiece> piece = cut_test::CutRectangle(0, 0, 100, 50);
    piece->m_info.SetText(CutPieceInfo::kName, Utf8ToGb("前片"));
    piece->m_info.SetInt(CutPieceInfo::kToLay, 4);
    m_bar->ShowPiece(piece.get());
    m_bar->Grid().setFocus();
    shelltest::ProcessEvents();
    EXPECT_EQ(m_bar->Grid().GetCellText(0, 0), kPieceGridHeading);
    m_frame.m_sent.clear();
    m_user.EnterValue(4, "6");
    const CDrawCutPiece* copy = m_bar->GetPiece();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(m_frame.m_sent,
              (std::vector<Sent>{{WM_PIECE_PROPERTIES_EDITED, reinterpret_cast<uintptr_t>(copy),
                                  reinterpret_cast<intptr_t>(copy->m_info.bytes.data() + CutPieceInfo::kName),
                                  Utf8ToGb("前片")}}));
    EXPECT_EQ(copy->m_info.GetInt(CutPieceInfo::kToLay), 6);
    EXPECT_EQ(piece->m_info.GetInt(CutPieceInfo::kToLay), 4);

    // Showing a fabric again, then clearing.
    m_bar->ShowFabric(nullptr);
    EXPECT_EQ(m_bar->Grid().GetCellText(0, 0), "布料属性");
    m_bar->Clear();
    EXPECT_EQ(m_bar->Grid().m_nRowCount, 0);
    EXPECT_EQ(m_bar->Grid().m_nColCount, 0);
}

// A record that counts its deletions.
class CountedCloth : public CClothInfo {
public:
    explicit CountedCloth(const char* utf8Name, int* deleted) : m_pDeleted(deleted) { SetName(Utf8ToGb(utf8Name)); }
    ~CountedCloth() override { ++*m_pDeleted; }

private:
    int* m_pDeleted;
};

// Sets the main window for one test.
class MainWindowScope {
public:
    explicit MainWindowScope(CMessageTarget* window) : m_old(SetMainWnd(window)) {}
    ~MainWindowScope() { SetMainWnd(m_old); }

private:
    CMessageTarget* m_old;
};

// Plays the user of one dialog.
class ModalScope {
public:
    explicit ModalScope(CDialog::ModalHandler handler) : m_old(CDialog::SetModalHandler(std::move(handler))) {}
    ~ModalScope() { CDialog::SetModalHandler(m_old); }

private:
    CDialog::ModalHandler m_old;
};

class FabricListDlgTest : public ::testing::Test {
protected:
    FabricListDlgTest() { shelltest::EnsureQtApp(); }

    // Three records, the first and the last of the same name.
    std::vector<CClothInfo*> Library()
    {
        return {new CountedCloth("平纹布", &m_deleted), new CountedCloth("格子布", &m_deleted),
                new CountedCloth("平纹布", &m_deleted)};
    }
    // Clicks the list's item as the user does.
    static void ClickItem(CDialog& dialog, int row)
    {
        dialog.show();
        shelltest::ProcessEvents();
        auto* list = dialog.findChild<QListWidget*>("1051");
        ASSERT_NE(list, nullptr);
        const QRect at = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
        shelltest::ProcessEvents();
    }

    int m_deleted = 0;
    RecordingFrame m_main;
    MainWindowScope m_mainScope{&m_main};
};

TEST_F(FabricListDlgTest, TheListIsTheLibraryInItsOrder)
{
    std::vector<CClothInfo*> records = Library();
    {
        CFabricListDlg dialog(records);
        ModalScope user([&](CDialog& d) {
            auto* list = d.findChild<QListWidget*>("1051");
            EXPECT_NE(list, nullptr);
            if (!list)
                return IDCANCEL;
            EXPECT_EQ(list->count(), 3);
            EXPECT_EQ(list->item(0)->text(), "平纹布");
            EXPECT_EQ(list->item(1)->text(), "格子布");
            EXPECT_EQ(list->currentRow(), -1);
            EXPECT_FALSE(list->isSortingEnabled());
            EXPECT_EQ(d.font().family(), "宋体");
            EXPECT_EQ(d.font().pointSize(), 10);
            EXPECT_EQ(d.windowTitle(), "库内布料");
            EXPECT_NE(d.findChild<QGroupBox*>(), nullptr);
            return IDOK;
        });
        // OK with nothing selected reports nothing.
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(m_main.m_sent.empty());
    }
    EXPECT_EQ(m_deleted, 3);
}

TEST_F(FabricListDlgTest, ASelectionReportsTheFirstRecordOfItsName)
{
    std::vector<CClothInfo*> records = Library();
    // The frame copies the record while the message is handled.
    std::vector<std::string> copied;
    m_main.m_onSend = [&](unsigned, uintptr_t w) {
        copied.push_back(reinterpret_cast<CClothInfo*>(w)->GetName());
    };
    CFabricListDlg dialog(records);
    ModalScope user([&](CDialog& d) {
        ClickItem(d, 2); // the second "平纹布"
        ClickItem(d, 1);
        return IDCANCEL; // the selections were reported already
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    using Msg = std::vector<unsigned>;
    EXPECT_EQ(m_main.Messages(), (Msg{WM_LIBRARY_FABRIC_CHOSEN, WM_LIBRARY_FABRIC_CHOSEN}));
    ASSERT_EQ(m_main.m_sent.size(), 2u);
    EXPECT_EQ(m_main.m_sent[0].wParam, reinterpret_cast<uintptr_t>(records[0]));
    EXPECT_EQ(m_main.m_sent[1].wParam, reinterpret_cast<uintptr_t>(records[1]));
    EXPECT_EQ(m_main.m_sent[0].lParam, 0);
    EXPECT_EQ(copied, (std::vector<std::string>{Utf8ToGb("平纹布"), Utf8ToGb("格子布")}));
    // The records go with the dialog's window.
    dialog.OnDestroy();
    EXPECT_EQ(m_deleted, 3);
    EXPECT_EQ(dialog.m_pChosenFabric, nullptr);
}

// The bar on a checked fabric beside dialog 224, as a person sees them; saved for a look.
TEST_F(GridBarTest, TheBarOnACheckedFabricBesideTheLibraryDialog)
{
    CClothInfo checked;
    checked.SetName(Utf8ToGb("格子衬衫布"));
    checked.SetComment(Utf8ToGb("10/20 mm 格"));
    checked.m_block.width = 150;
    checked.m_block.striped = 1;
    checked.m_block.hStart = 5;
    checked.m_block.hCount = 2;
    checked.m_block.hSpacing[0] = 10;
    checked.m_block.hSpacing[1] = 20;
    checked.m_block.vStart = 5;
    checked.m_block.vCount = 2;
    checked.m_block.vSpacing[0] = 10;
    checked.m_block.vSpacing[1] = 20;
    checked.m_block.yShrinkage = 2;
    checked.m_block.color = RGB(0, 64, 128);
    checked.UpdateDerived();
    m_bar->resize(330, 520);
    ShowFabric(checked);
    int deleted = 0;
    CFabricListDlg dialog({new CountedCloth("平纹布", &deleted), new CountedCloth("格子衬衫布", &deleted),
                           new CountedCloth("牛仔布", &deleted)});
    dialog.OnInitDialog();
    dialog.m_listBox->setCurrentRow(1);
    dialog.show();
    shelltest::ProcessEvents();
    const QPixmap bar = m_bar->grab();
    const QPixmap dlg = dialog.grab();
    QPixmap both(bar.width() + dlg.width() + 20, std::max(bar.height(), dlg.height()));
    both.fill(Qt::lightGray);
    QPainter painter(&both);
    painter.drawPixmap(0, 0, bar);
    painter.drawPixmap(bar.width() + 20, 0, dlg);
    painter.end();
    std::filesystem::create_directories(SUITE_TEST_OUTPUT_DIR);
    const std::string path = std::string(SUITE_TEST_OUTPUT_DIR) + "/grid-bar-and-fabric-list.png";
    EXPECT_TRUE(both.save(QString::fromStdString(path), "PNG")) << path;
    EXPECT_EQ(m_bar->Grid().GetCellText(16, 1), "20");
}

} // namespace
