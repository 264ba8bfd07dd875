// 裁片属性 of the cut-piece bar: what follows a piece's new name, size, material and counts.
#include "ToolHarness.h"

#include "MessageBox.h"
#include "PopupMenu.h"
#include "TextCodec.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "bars/PieceBar.h"
#include "cutpieces/DrawCutPiece.h"
#include "cutpieces/PieceGrading.h"
#include "PieceSettingDlg.h"
#include "marks/DrawGrainLine.h"

#include <QComboBox>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace piecebarpropertiestest {

using namespace toolharness;

class PieceBarPropertiesTest : public CToolTest {
protected:
    void SetUp() override
    {
        CToolTest::SetUp();
        m_bar = new CPieceBar(&m_h->Frame());
        m_h->Frame().m_wndPieceBar = m_bar;
        m_bar->m_pCommandView = &View();
        m_previousModal = CDialog::SetModalHandler([this](CDialog& d) { return m_dialogUser(d); });
    }
    void TearDown() override
    {
        CDialog::SetModalHandler(std::move(m_previousModal));
        CToolTest::TearDown();
    }

    // A pattern piece with a grain line and the texts (UTF-8).
    static CDrawPiece* Piece(const std::string& text)
    {
        const size_t a = text.find('/'), b = text.rfind('/');
        CDrawPiece* piece = MakePiece(0, 0, 40, 50);
        piece->m_strName = Utf8ToGb(text.substr(0, a));
        piece->m_strSize = Utf8ToGb(text.substr(a + 1, b - a - 1));
        piece->m_strMaterial = Utf8ToGb(text.substr(b + 1));
        piece->SetGrainLine(new CDrawGrainLine(20, 10, 20, 40));
        piece->NumberParts();
        return piece;
    }
    void File(const std::vector<std::string>& pieces)
    {
        for (const std::string& text : pieces) {
            std::unique_ptr<CDrawPiece> piece(Piece(text));
            auto* cut = new CDrawCutPiece(*piece, 0);
            cut->m_info.SetInt(CutPieceInfo::kPieceCount, 2);
            cut->m_info.SetInt(CutPieceInfo::kFlippedCount, 1);
            ASSERT_TRUE(m_bar->AddCutPiece(cut));
        }
    }
    static std::string Triple(const CDrawCutPiece* p)
    {
        return GbToUtf8(p->m_info.GetText(CutPieceInfo::kName)) + "/" +
               GbToUtf8(p->m_info.GetText(CutPieceInfo::kSizeName)) + "/" +
               GbToUtf8(p->m_info.GetText(CutPieceInfo::kMaterial));
    }
    CDrawCutPiece* Find(const std::string& triple)
    {
        for (CDrawCutPiece* p : m_bar->m_pieces)
            if (Triple(p) == triple)
                return p;
        return nullptr;
    }
    std::vector<std::string> Pieces() const
    {
        std::vector<std::string> out;
        for (const CDrawCutPiece* p : m_bar->m_pieces) {
            out.push_back(Triple(p));
            // The piece's own texts always follow its information block.
            EXPECT_EQ(GbToUtf8(p->m_strName + "/" + p->m_strSize + "/" + p->m_strMaterial), Triple(p));
        }
        return out;
    }
    std::vector<std::string> Thumbnails() const
    {
        std::vector<std::string> out;
        for (const PieceBarEntry& e : m_bar->m_entries)
            out.push_back(GbToUtf8(e.m_strName) + ":" + (e.m_pShown ? Triple(e.m_pShown) : "?") + "*" +
                          std::to_string(e.m_nCount));
        return out;
    }
    std::vector<std::string> Materials() const
    {
        std::vector<std::string> out;
        for (const std::string& m : m_bar->m_materials)
            out.push_back(GbToUtf8(m));
        return out;
    }

    CPieceBar* m_bar = nullptr;
    CDialog::ModalHandler m_previousModal;
    std::function<int(CDialog&)> m_dialogUser = [](CDialog&) { return IDCANCEL; };
};

// A piece group record of a piece without entries.
PieceGroupRecord Group(const std::string& name, const std::string& material)
{
    PieceGroupRecord group;
    group.bytes.assign(PieceGroupRecord::kHeaderSize, 0);
    const int32_t bytes = PieceGroupRecord::kHeaderSize + PieceGroupRecord::kEntrySize;
    std::memcpy(group.bytes.data(), &bytes, 4);
    std::memcpy(group.bytes.data() + PieceGroupRecord::kNameOffset, name.data(), name.size());
    std::memcpy(group.bytes.data() + PieceGroupRecord::kMaterialOffset, material.data(), material.size());
    return group;
}

TEST_F(PieceBarPropertiesTest, ThePiecesIdentityAndCountsFollowTheDialog)
{
    struct Case {
        const char* what;
        std::vector<std::string> filed; // in this order (name/size/material)
        bool graded;                    // base size S, grading records and group of 前片/面料1
        const char* material;           // the current material chosen first; null: the first
        const char* select;             // the piece shown by the entry the command runs on
        const char* name;               // the dialog's answer
        const char* size;
        const char* newMaterial;
        int pieces; // 片数 (with one flipped piece)
        std::vector<std::string> thumbnails;
        std::vector<std::string> materials;
        const char* current;
        std::vector<std::string> after; // the bar's pieces in order
        const char* message;            // the size of the refusal's text; null: none
        const char* grain;              // the grain text of the selected piece
        const char* records;            // the name and material of the grading records
        const char* document;           // the document's pattern piece
    };
    const std::vector<std::string> plain = {"前片/S/面料1", "后片/S/面料1", "袖片/S/里料"};
    const std::vector<std::string> graded = {"前片/S/面料1", "前片/M/面料1", "前片/L/面料1", "后片/M/面料1"};
    const Case cases[] = {
        {"only the count, no graded set",
         plain,
         false,
         nullptr,
         "前片/S/面料1",
         "前片",
         "S",
         "面料1",
         4,
         {"前片:前片/S/面料1*1", "后片:后片/S/面料1*1"},
         {"面料1", "里料"},
         "面料1",
         plain,
         nullptr,
         "A1-前片*5\nS-面料1",
         nullptr,
         "前片/S/面料1"},
        {"a one-size piece to a new material",
         plain,
         false,
         nullptr,
         "后片/S/面料1",
         "后片",
         "S",
         "衬料",
         1,
         {"前片:前片/S/面料1*1"},
         {"面料1", "里料", "衬料"},
         "面料1",
         {"前片/S/面料1", "后片/S/衬料", "袖片/S/里料"},
         nullptr,
         "A1-后片*2\nS-衬料",
         nullptr,
         "后片/S/衬料"},
        {"the current material's last thumbnail to a new material",
         plain,
         false,
         "里料",
         "袖片/S/里料",
         "袖片",
         "S",
         "衬料",
         1,
         {"前片:前片/S/面料1*1", "后片:后片/S/面料1*1"},
         {"面料1", "衬料"},
         "面料1",
         {"前片/S/面料1", "后片/S/面料1", "袖片/S/衬料"},
         nullptr,
         "A1-袖片*2\nS-衬料",
         nullptr,
         "袖片/S/衬料"},
        {"a name another thumbnail shows",
         plain,
         false,
         nullptr,
         "前片/S/面料1",
         "后片",
         "S",
         "面料1",
         1,
         {"前片:前片/S/面料1*1", "后片:后片/S/面料1*1"},
         {"面料1", "里料"},
         "面料1",
         plain,
         "S",
         "",
         nullptr,
         "前片/S/面料1"},
        {"renaming the base size renames every size",
         graded,
         true,
         nullptr,
         "前片/S/面料1",
         "上片",
         "S",
         "面料1",
         1,
         {"上片:上片/S/面料1*3", "后片:后片/M/面料1*1"},
         {"面料1"},
         "面料1",
         {"上片/S/面料1", "上片/M/面料1", "上片/L/面料1", "后片/M/面料1"},
         nullptr,
         "A1-上片*2\nS-面料1",
         "上片/面料1",
         "上片/S/面料1"},
        {"renaming another size gives it a thumbnail of its own",
         graded,
         true,
         nullptr,
         "前片/M/面料1",
         "上片",
         "M",
         "面料1",
         1,
         {"前片:前片/S/面料1*2", "后片:后片/M/面料1*1", "上片:上片/M/面料1*1"},
         {"面料1"},
         "面料1",
         {"前片/S/面料1", "前片/L/面料1", "后片/M/面料1", "上片/M/面料1"},
         nullptr,
         "A1-上片*2\nM-面料1",
         "前片/面料1",
         "上片/M/面料1"},
        {"a new material for the base size takes every size along",
         graded,
         true,
         nullptr,
         "前片/S/面料1",
         "前片",
         "S",
         "里料",
         1,
         {"前片:前片/S/里料*3"},
         {"面料1", "里料"},
         "里料",
         {"前片/S/里料", "前片/M/里料", "前片/L/里料", "后片/M/面料1"},
         nullptr,
         "A1-前片*2\nS-里料",
         "前片/里料",
         "前片/S/里料"},
        // The entry shows the first other piece of its name; the piece leaves it.
        {"a new material for one of two sizes, no graded set",
         {"前片/S/面料1", "前片/M/面料1", "后片/S/面料1"},
         false,
         nullptr,
         "前片/S/面料1",
         "前片",
         "S",
         "里料",
         1,
         {"前片:前片/M/面料1*1", "后片:后片/S/面料1*1"},
         {"面料1", "里料"},
         "面料1",
         {"前片/S/里料", "前片/M/面料1", "后片/S/面料1"},
         nullptr,
         "A1-前片*2\nS-里料",
         nullptr,
         "前片/S/里料"},
        // The base size alone in its entry: it is filed again under its new name, at the end.
        {"renaming a base size its entry counts alone",
         {"前片/S/面料1", "后片/M/面料1"},
         true,
         nullptr,
         "前片/S/面料1",
         "上片",
         "S",
         "面料1",
         2,
         {"后片:后片/M/面料1*1", "上片:上片/S/面料1*1"},
         {"面料1"},
         "面料1",
         {"后片/M/面料1", "上片/S/面料1"},
         nullptr,
         "A1-上片*3\nS-面料1",
         "上片/面料1",
         "上片/S/面料1"},
        // Not the base size, its entry counting two: the entry shows the other size, the renamed
        // piece gets an entry of its own.
        {"renaming one of two sizes, no graded set",
         {"前片/S/面料1", "前片/M/面料1", "后片/S/面料1"},
         false,
         nullptr,
         "前片/S/面料1",
         "上片",
         "S",
         "面料1",
         1,
         {"前片:前片/M/面料1*1", "后片:后片/S/面料1*1", "上片:上片/S/面料1*1"},
         {"面料1"},
         "面料1",
         {"前片/M/面料1", "后片/S/面料1", "上片/S/面料1"},
         nullptr,
         "A1-上片*2\nS-面料1",
         nullptr,
         "上片/S/面料1"},
        // 前片/S becomes 后片/S, which no piece has; but its size M would become 后片/M, which is
        // another piece's: refused before anything is renamed.
        {"a base-size rename whose other size meets another piece",
         graded,
         true,
         nullptr,
         "前片/S/面料1",
         "后片",
         "S",
         "面料1",
         1,
         {"前片:前片/S/面料1*3", "后片:后片/M/面料1*1"},
         {"面料1"},
         "面料1",
         graded,
         "M",
         "",
         "前片/面料1",
         "前片/S/面料1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_bar->RemoveAll();
        m_bar->m_strStyle = "A1";
        for (CDrawObj* e : Entities())
            Doc().RemoveObject(e, true);
        File(c.filed);
        CDrawPiece* d = Piece(c.select);
        ASSERT_TRUE(Doc().AddObject(d));
        m_bar->m_pieceGroups.clear();
        if (c.graded) {
            m_bar->m_bGradedSet = true;
            m_bar->m_strBaseSize = "S";
            std::unique_ptr<CDrawPiece> base(Piece("前片/S/面料1"));
            m_bar->m_gradePoints.AddPiecePoints(base.get());
            m_bar->m_pieceGroups.push_back(Group(Utf8ToGb("前片"), Utf8ToGb("面料1")));
        }
        if (c.material)
            for (size_t i = 0; i < m_bar->m_materials.size(); ++i)
                if (GbToUtf8(m_bar->m_materials[i]) == c.material)
                    m_bar->OnSelectMaterial(CPieceBar::kFirstMaterialCommand + static_cast<unsigned>(i));
        CDrawCutPiece* p = Find(c.select);
        ASSERT_NE(p, nullptr);
        const std::string before = Triple(p);
        const std::string grainBefore = p->m_pGrainLine->m_strText;
        m_bar->m_nSelected = -1;
        for (size_t i = 0; i < m_bar->m_entries.size(); ++i)
            if (GbToUtf8(m_bar->m_entries[i].m_strName) == before.substr(0, before.find('/'))) {
                m_bar->m_entries[i].m_pShown = p;
                m_bar->m_nSelected = static_cast<int>(i);
            }
        ASSERT_GE(m_bar->m_nSelected, 0);
        m_dialogUser = [&](CDialog& dialog) {
            auto& dlg = static_cast<CPieceSettingDlg&>(dialog);
            dlg.m_pName->setEditText(QString::fromUtf8(c.name));
            dlg.m_pSize->setEditText(QString::fromUtf8(c.size));
            dlg.m_pMaterial->setEditText(QString::fromUtf8(c.newMaterial));
            dlg.m_pFlipped->setValue(1);
            dlg.m_pPieces->setValue(c.pieces);
            return IDOK;
        };
        CMessageBoxCapture box;
        m_bar->OnCutPieceProperties();
        m_dialogUser = [](CDialog&) { return IDCANCEL; };

        EXPECT_EQ(Thumbnails(), c.thumbnails);
        EXPECT_EQ(Materials(), c.materials);
        EXPECT_EQ(GbToUtf8(m_bar->m_strMaterial), c.current);
        EXPECT_EQ(Pieces(), c.after);
        if (c.message) {
            ASSERT_EQ(box.m_requests.size(), 1u);
            EXPECT_EQ(box.m_requests[0].caption, "裁片名重复");
            EXPECT_EQ(box.m_requests[0].text, std::string("已有裁片“ 名称：") + c.name + ",号型：" + c.message +
                                                  ",物料：" + c.newMaterial + " ”存在，请重新选择");
            EXPECT_EQ(Triple(p), before);
            EXPECT_EQ(p->m_pGrainLine->m_strText, grainBefore);
        } else {
            EXPECT_TRUE(box.m_requests.empty());
            EXPECT_EQ(GbToUtf8(p->m_pGrainLine->m_strText), c.grain);
        }
        EXPECT_EQ(GbToUtf8(d->m_strName + "/" + d->m_strSize + "/" + d->m_strMaterial), c.document);
        if (c.graded) {
            // Every grading record and the group carry the name and material given.
            ASSERT_GT(m_bar->m_gradePoints.GetCount(), 0);
            for (int i = 0; i < m_bar->m_gradePoints.GetCount(); ++i) {
                const GradePointRecord* r = m_bar->m_gradePoints.GetAt(i);
                EXPECT_EQ(GbToUtf8(std::string(r->name) + "/" + r->material), c.records) << i;
            }
            const std::string records = c.records;
            const size_t slash = records.find('/');
            EXPECT_TRUE(
                m_bar->m_gradePoints.HasPiece(Utf8ToGb(records.substr(0, slash)), Utf8ToGb(records.substr(slash + 1))));
            ASSERT_EQ(m_bar->m_pieceGroups.size(), 1u);
            EXPECT_EQ(GbToUtf8(m_bar->m_pieceGroups[0].Name() + "/" + m_bar->m_pieceGroups[0].Material()), c.records);
        }
        EXPECT_TRUE(m_bar->m_bModified);
    }
}

TEST_F(PieceBarPropertiesTest, TheThumbnailMenusCommandOpensTheSettingsOfTheThumbnailsPiece)
{
    File({"前片/S/面料1", "后片/S/面料1"});
    m_bar->Client()->resize(200, 80);
    m_bar->UpdateScrollBar();
    std::vector<std::string> shown;
    m_dialogUser = [&](CDialog& dialog) {
        shown.push_back(std::to_string(dialog.GetTemplateId()) + " " +
                        static_cast<CPieceSettingDlg&>(dialog).m_pName->currentText().toStdString());
        return IDCANCEL;
    };
    CPopupMenuCapture capture(32812);
    m_bar->OnRButtonDown(90, 30);
    EXPECT_EQ(shown, (std::vector<std::string>{"233 后片"}));
    EXPECT_EQ(Pieces(), (std::vector<std::string>{"前片/S/面料1", "后片/S/面料1"}));
}

// A rename changes the document's pattern piece with the cut piece: the pattern counts as changed
// then, so that closing offers both files and they stay in step. A dialog that renames nothing
// leaves the pattern as saved.
TEST_F(PieceBarPropertiesTest, ARenameMarksThePatternChanged)
{
    m_bar->m_strStyle = "A1";
    File({"前片/M/面料1"});
    CDrawPiece* d = Piece("前片/M/面料1");
    ASSERT_TRUE(Doc().AddObject(d));
    std::filesystem::create_directories(SUITE_TEST_OUTPUT_DIR);
    {
        CMessageBoxCapture box(IDNO);
        ASSERT_TRUE(Doc().OnSaveDocument(std::string(SUITE_TEST_OUTPUT_DIR) + "/rename.bpd"));
    }
    ASSERT_FALSE(Doc().IsChanged());
    auto edit = [&](const char* name, int pieces) {
        m_bar->m_nSelected = 0;
        m_dialogUser = [&](CDialog& dialog) {
            auto& dlg = static_cast<CPieceSettingDlg&>(dialog);
            dlg.m_pName->setEditText(QString::fromUtf8(name));
            dlg.m_pPieces->setValue(pieces);
            return IDOK;
        };
        CMessageBoxCapture box;
        m_bar->OnCutPieceProperties();
        m_dialogUser = [](CDialog&) { return IDCANCEL; };
    };
    edit("前片", 3);
    EXPECT_EQ(Pieces(), (std::vector<std::string>{"前片/M/面料1"}));
    EXPECT_FALSE(Doc().IsChanged()) << "only the count changed";
    edit("后片", 3);
    EXPECT_EQ(Pieces(), (std::vector<std::string>{"后片/M/面料1"}));
    EXPECT_EQ(GbToUtf8(d->m_strName), "后片");
    EXPECT_TRUE(Doc().IsChanged()) << "the pattern is offered with the piece file";
}

} // namespace piecebarpropertiestest
