// The piece settings dialog (裁片设置) on a cut piece's information block.
#include "PieceSettingDlg.h"

#include "MessageBox.h"
#include "ShellTestSupport.h"
#include "SizeTableFile.h"
#include "TextCodec.h"
#include "cutpieces/CutPieceInfo.h"
#include "process/Profile.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace piecesettingdlgtest {

namespace fs = std::filesystem;

class PieceSettingDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::EnsureQtApp();
        shelltest::ResetProgramState();
        m_info.SetInt(CutPieceInfo::kPieceCount, 2);
        m_info.SetInt(CutPieceInfo::kFlippedCount, 1);
        m_info.SetText(CutPieceInfo::kName, Utf8ToGb("前片"));
        m_info.SetText(CutPieceInfo::kSizeName, "M");
        m_info.SetText(CutPieceInfo::kMaterial, Utf8ToGb("面料1"));
        m_info.SetRemark("old");
    }
    void TearDown() override
    {
        CDialog::SetModalHandler({});
        shelltest::ResetProgramState();
    }
    // Runs the dialog on m_info with the user's edits; answers the dialog's result.
    int Run(std::function<int(CPieceSettingDlg&)> user)
    {
        CDialog::SetModalHandler([&](CDialog& d) { return user(static_cast<CPieceSettingDlg&>(d)); });
        CPieceSettingDlg dialog(&m_info, nullptr, m_sizeFile);
        const int result = dialog.DoModal();
        CDialog::SetModalHandler({});
        return result;
    }

    CutPieceInfo m_info;
    std::string m_sizeFile;
};

TEST_F(PieceSettingDlgTest, CountsShowTheirSumAndStoreItAsThePieceCount)
{
    QString shownTotal, shownPieces;
    const int result = Run([&](CPieceSettingDlg& d) {
        shownPieces = d.m_pPieces->text();
        d.m_pPieces->setValue(3);
        d.m_pFlipped->setValue(1);
        shownTotal = d.m_pTotal->text();
        return IDOK;
    });
    EXPECT_EQ(result, IDOK);
    // 2 in the set, 1 of them flipped: 片数 1.
    EXPECT_EQ(shownPieces, "1");
    EXPECT_EQ(shownTotal, "4");
    EXPECT_EQ(m_info.GetInt(CutPieceInfo::kPieceCount), 4);
    EXPECT_EQ(m_info.GetInt(CutPieceInfo::kFlippedCount), 1);
}

// Counts typed into 片数 and 翻转片数 whose sum passes what a marker lays: the dialog says at once,
// beside the counts, that the marker takes at most 100 of a piece; back within, the word goes. The
// count is taken as typed (the dialog's own range is the sum's).
TEST_F(PieceSettingDlgTest, ASumPastWhatAMarkerLaysIsSaidAtOnce)
{
    struct Step {
        const char* pieces;
        const char* flipped;
        const char* total;
        bool said;
    };
    const Step steps[] = {
        {"60", "40", "100", false}, {"60", "41", "101", true},  {"99", "99", "198", true},
        {"1", "99", "100", false},  {"100", "0", "100", false}, {"100", "100", "200", true},
    };
    // The word as the dialog shows it: a label beside the counts that names the marker's bound.
    const auto said = [](CPieceSettingDlg& d) {
        for (const QLabel* label : d.findChildren<QLabel*>())
            if (label->text().contains(QStringLiteral("最多排 100 片")))
                return !label->isHidden();
        return false;
    };
    const int result = Run([&](CPieceSettingDlg& d) {
        d.show();
        // As opened: 2 in the set, nothing said.
        EXPECT_FALSE(said(d));
        auto type = [](QSpinBox* box, const char* text) {
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, QString::fromLatin1(text));
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(step.pieces) + " + " + step.flipped);
            type(d.m_pPieces, step.pieces);
            type(d.m_pFlipped, step.flipped);
            EXPECT_EQ(d.m_pTotal->text().toStdString(), step.total);
            EXPECT_EQ(said(d), step.said);
        }
        return IDOK;
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_info.GetInt(CutPieceInfo::kPieceCount), 200);
    EXPECT_EQ(m_info.GetInt(CutPieceInfo::kFlippedCount), 100);
    // A piece whose stored count is past the bound says so as the dialog opens.
    bool saidAtOpening = false;
    Run([&](CPieceSettingDlg& d) {
        saidAtOpening = said(d);
        return IDCANCEL;
    });
    EXPECT_TRUE(saidAtOpening);
}

// What is typed into the name and 物料 boxes stays as typed: "面料" is not completed to the
// list's "面料1".
TEST_F(PieceSettingDlgTest, TypedTextsAreNotCompletedFromTheLists)
{
    const int result = Run([&](CPieceSettingDlg& d) {
        for (QComboBox* box : {d.m_pName, d.m_pMaterial}) {
            box->lineEdit()->clear();
            // Typed a character at a time, as an input method hands them over.
            for (QChar ch : QStringLiteral("面料")) {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                QCoreApplication::sendEvent(box->lineEdit(), &press);
                QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
                QCoreApplication::sendEvent(box->lineEdit(), &release);
            }
            EXPECT_EQ(box->currentText(), QStringLiteral("面料"));
        }
        return IDOK;
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(GbToUtf8(m_info.GetText(CutPieceInfo::kMaterial)), "面料");
    EXPECT_EQ(GbToUtf8(m_info.GetText(CutPieceInfo::kName)), "面料");
}

TEST_F(PieceSettingDlgTest, TextsAreCutAt19And49BytesOnACharacterBoundary)
{
    struct Case {
        const char* what;
        QString name, remark;
        std::string storedName, storedRemark; // UTF-8
    };
    const Case cases[] = {
        {"ten Chinese characters keep nine", QString::fromUtf8("一二三四五六七八九十"), "r", "一二三四五六七八九", "r"},
        {"25 single bytes keep 19", QString(25, 'n'), "r", std::string(19, 'n'), "r"},
        {"a remark of 30 Chinese characters keeps 24", "a", QString(30, QChar(0x5907)), "a",
         [] {
             std::string s;
             for (int i = 0; i < 24; ++i)
                 s += "备";
             return s;
         }()},
        {"a remark of 60 single bytes: the field takes 50, 49 stored", "a", QString(60, 'x'), "a",
         std::string(49, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Run([&](CPieceSettingDlg& d) {
            d.m_pName->setEditText(c.name);
            d.m_pRemark->setPlainText(c.remark);
            return IDOK;
        });
        EXPECT_EQ(GbToUtf8(m_info.GetText(CutPieceInfo::kName)), c.storedName);
        EXPECT_EQ(GbToUtf8(m_info.GetRemark()), c.storedRemark);
    }
}

TEST_F(PieceSettingDlgTest, AnEmptyTextRefusesOkAndCancelLeavesTheRecordUnchanged)
{
    const CutPieceInfo before = m_info;
    CMessageBoxCapture messages(IDOK);
    int asked = 0;
    const int result = Run([&](CPieceSettingDlg& d) {
        if (++asked == 1) {
            // Counts and remark changed, the material emptied: OK is refused.
            d.m_pPieces->setValue(5);
            d.m_pFlipped->setValue(2);
            d.m_pRemark->setPlainText("new");
            d.m_pMaterial->setEditText("");
            return IDOK;
        }
        return IDCANCEL;
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(messages.m_requests.size(), 1u);
    EXPECT_EQ(messages.m_requests[0].text, "必须设置名称,物料,号型!");
    EXPECT_TRUE(m_info == before);
}

TEST_F(PieceSettingDlgTest, AnEmptySizeTakesTheSizeTablesBaseSize)
{
    const fs::path dir = fs::path(PrivateTempDirectory()) / "piecesetting";
    fs::create_directories(dir);
    CSizeTableFile table;
    table.m_headings = {Utf8ToGb("P3(胸围)")};
    table.m_strBaseName = "M";
    table.m_sizes = {{"S", 0xFF, {-40}}, {"XL", 0xFF00, {80}}, {"M", 0xFFFFFF, {920}}, {"L", 0xFF0000, {40}}};
    const std::string path = (dir / "coat.psn").string();
    std::string error;
    ASSERT_TRUE(table.Save(path, error)) << error;
    WriteProfileString("Settings", "Size File Name", path);

    m_info.SetText(CutPieceInfo::kSizeName, "");
    QStringList offered;
    QString shown;
    // The dialog reads no setting: the caller passes the size table the settings name.
    m_sizeFile = GetProfileString("Settings", "Size File Name");
    Run([&](CPieceSettingDlg& d) {
        for (int i = 0; i < d.m_pSize->count(); ++i)
            offered << d.m_pSize->itemText(i);
        shown = d.m_pSize->currentText();
        return IDOK;
    });
    EXPECT_EQ(offered, (QStringList{"L", "M", "S", "XL"}));
    EXPECT_EQ(shown, "M");
    EXPECT_EQ(m_info.GetText(CutPieceInfo::kSizeName), "M");

    // A piece with a size keeps it and is offered no list.
    m_info.SetText(CutPieceInfo::kSizeName, "S");
    int count = -1;
    Run([&](CPieceSettingDlg& d) {
        count = d.m_pSize->count();
        return IDOK;
    });
    EXPECT_EQ(count, 0);
    EXPECT_EQ(m_info.GetText(CutPieceInfo::kSizeName), "S");
    fs::remove_all(dir);
}

} // namespace piecesettingdlgtest
