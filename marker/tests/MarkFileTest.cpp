// Mark files and the fabrics' lay files, through the user's path: pieces taken in with the file
// dialog, fabrics made from their materials and confirmed (布料确认), switched in the fabric tree,
// markers saved and opened with the frame's commands.
#include "LayoraTestSupport.h"

#include "AtomicFile.h"
#include "MarkerGridInput.h"
#include "MessageBox.h"
#include "TextCodec.h"
#include "app/MarkFile.h"
#include "app/MarkerMessages.h"
#include "app/Resource.h"
#include "bars/GridBar.h"
#include "bars/PieceBar.h"
#include "bars/TreeBar.h"
#include "document/FrameworkResources.h"
#include "process/FilePaths.h"
#include "view/MarkView.h"

#include <QTreeWidget>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sys/stat.h>

using namespace layora_test;

namespace {

// A file's bytes assembled field by field, as the format's tables list them.
struct FileBytes {
    std::vector<uint8_t> b;
    FileBytes& Field(const char* text)
    {
        uint8_t f[15] = {};
        std::memcpy(f, text, std::strlen(text));
        b.insert(b.end(), f, f + 15);
        return *this;
    }
    FileBytes& I32(int32_t v)
    {
        uint8_t f[4];
        std::memcpy(f, &v, 4);
        b.insert(b.end(), f, f + 4);
        return *this;
    }
    // A piece entry: the record without its type word (the landed writer), then its marker data.
    FileBytes& Entry(CDrawCutPiece& p)
    {
        CMemFile file;
        p.Save(&file, false);
        p.SaveMarkerData(&file);
        b.insert(b.end(), file.Data().begin(), file.Data().end());
        return *this;
    }
    FileBytes& Block(const CClothInfo& fabric)
    {
        CMemFile file;
        fabric.Write(&file, false);
        b.insert(b.end(), file.Data().begin(), file.Data().end());
        return *this;
    }
};

CClothInfo Fabric(const char* name, int width = 150)
{
    CClothInfo f;
    f.SetName(name);
    f.m_block.width = width;
    f.UpdateDerived();
    return f;
}

// Where two byte strings first differ (their common length when one is the start of the other).
size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return i;
}

std::vector<std::string> Names(const std::vector<CDrawCutPiece*>& pieces)
{
    std::vector<std::string> out;
    for (const CDrawCutPiece* p : pieces)
        out.push_back(p->m_info.GetText(CutPieceInfo::kName) + "/" + p->m_info.GetText(CutPieceInfo::kMaterial));
    return out;
}

class MarkFileTest : public LayoraTest {
protected:
    CTreeBar& Tree() const { return *Frame()->m_wndTreeBar; }
    CPieceBar& Bar() const { return *Frame()->m_wndPieceBar; }
    std::vector<std::string> TreeNames() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < Tree().Tree()->topLevelItemCount(); ++i)
            out.push_back(Tree().Tree()->topLevelItem(i)->text(0).toStdString());
        return out;
    }
    std::string Selected() const
    {
        const auto* e = Tree().SelectedEntry();
        return e ? e->fabric->GetName() : std::string();
    }
    CTreeBar::FabricEntry* Entry(const std::string& name) const
    {
        for (const auto& e : Tree().Entries())
            if (e->fabric->GetName() == name)
                return e.get();
        return nullptr;
    }
    // A click on the fabric's item in the tree.
    void Pick(const std::string& name)
    {
        Tree().Tree()->setCurrentItem(Entry(name)->item);
        shelltest::ProcessEvents();
    }
    // The pieces of the file taken into the bar (调入裁片), each material's fabric made (生成布料).
    void LoadWithFabrics(std::vector<std::unique_ptr<CDrawCutPiece>> pieces)
    {
        std::vector<CDrawCutPiece*> raw;
        for (auto& p : pieces)
            raw.push_back(p.get());
        LoadPieces(WritePieceFile("pieces.pie", raw));
        Command(ID_MAKE_FABRICS);
    }
    // The lay in memory as a lay file holds it.
    std::vector<uint8_t> LayInMemory() const
    {
        return markfile::LayFileBytes(Doc()->CurrentLay(Bar().GetPieces()));
    }
};

// Two pieces of material A and one of B, each to lay twice.
std::vector<std::unique_ptr<CDrawCutPiece>> TwoMaterials()
{
    std::vector<std::unique_ptr<CDrawCutPiece>> v;
    v.push_back(MarkerPiece("Front", "M", "A", 2, 0, "S1 Front 2\nM A"));
    v.push_back(MarkerPiece("Back", "M", "A", 2, 0, "S1 Back 2\nM A", 80, 60));
    v.push_back(MarkerPiece("Sleeve", "M", "B", 2, 0, "S1 Sleeve 2\nM B", 60, 40));
    return v;
}

} // namespace

TEST_F(MarkFileTest, ALayFileIsTheFormatsTablesByteForByte)
{
    CMessageBoxCapture boxes;
    Start();
    LoadWithFabrics(TwoMaterials());
    Command(ID_TAKE_DOWN_ALL);
    Command(ID_CONFIRM_FABRIC);
    ASSERT_EQ(Frame()->IsMarkerLoaded(), 1);
    ASSERT_EQ(Selected(), "B");
    // B's lay: two bar pieces, four laid with the third taken out, a split of two pieces.
    std::vector<std::unique_ptr<CDrawCutPiece>> bar;
    bar.push_back(MarkerPiece("Sleeve", "M", "B", 1));
    bar.push_back(MarkerPiece("Cuff", "L", "B", 3, 1));
    std::vector<std::unique_ptr<CDrawCutPiece>> taken;
    for (auto& p : bar)
        taken.push_back(std::make_unique<CDrawCutPiece>(*p));
    ASSERT_TRUE(Bar().TakePieces(std::move(taken)));
    while (Doc()->GetObjectCount() < 4)
        Doc()->AddPiece(bar[0].get());
    Doc()->RemoveObject(Doc()->GetPieceAt(2), false);
    auto split = std::make_unique<PieceSplitRecord>();
    split->piece = std::make_unique<CDrawCutPiece>(*bar[1]);
    split->n = 2;
    split->indices[0] = 0;
    split->indices[1] = 3;
    Doc()->m_splitRecords.push_back(std::move(split));
    std::vector<CDrawCutPiece*> laid = Laid();
    ASSERT_EQ(laid.size(), 3u);
    FileBytes expected;
    expected.Field("TMPMF v1.0").Field("PIEINBAR").I32(2);
    for (CDrawCutPiece* p : Bar().GetPieces())
        expected.Entry(*p);
    // The laid-piece count is that of the pieces written: the gap is closed in the file.
    expected.Field("MARKINGP").Field("PINNUM").I32(3).Field("DIVINFO").I32(1).I32(2).I32(0).I32(2);
    expected.Entry(*Doc()->m_splitRecords[0]->piece).I32(3);
    // The pieces as they are read back: slot 3 becomes place 2, the split's second slot with it.
    for (size_t i = 0; i < laid.size(); ++i) {
        const int32_t slot = laid[i]->m_nIndex;
        laid[i]->m_nIndex = static_cast<int32_t>(i);
        expected.Entry(*laid[i]);
        laid[i]->m_nIndex = slot;
    }

    Pick("A");
    EXPECT_EQ(shelltest::ReadBytes(Entry("B")->layFile), expected.b);
    EXPECT_EQ(Names(Bar().GetPieces()), (std::vector<std::string>{"Front/A", "Back/A"}));
    EXPECT_TRUE(Doc()->m_splitRecords.empty());
    // Back to B: its lay as it was, split records too, byte for byte.
    Pick("B");
    EXPECT_EQ(LayInMemory(), expected.b) << FirstDifference(LayInMemory(), expected.b);
    ASSERT_EQ(Doc()->m_splitRecords.size(), 1u);
    EXPECT_EQ(Doc()->m_splitRecords[0]->n, 2);
    EXPECT_TRUE(boxes.m_requests.empty());
}

namespace shown_again {

// A piece from elsewhere of the material, to lay twice (once flipped): the outline of the points
// and one seam line through `seam` that names no edge.
std::unique_ptr<CDrawCutPiece> LooseMarkerPiece(const std::string& name, const std::string& material,
                                                std::vector<FloatPoint> outline, const std::vector<FloatPoint>& seam)
{
    outline.push_back(outline.front());
    auto piece = std::make_unique<CDrawCutPiece>(*cut_test::PathPiece(outline), 0);
    piece->m_pSeamOutline = new CDrawComposite;
    for (size_t i = 0; i + 1 < seam.size(); ++i)
        piece->m_pSeamOutline->AddChild(new CDrawLine(seam[i].x, seam[i].y, seam[i + 1].x, seam[i + 1].y));
    piece->MarkMembers();
    piece->m_info.SetText(CutPieceInfo::kName, name);
    piece->m_info.SetText(CutPieceInfo::kSizeName, "M");
    piece->m_info.SetText(CutPieceInfo::kMaterial, material);
    piece->m_info.SetInt(CutPieceInfo::kPieceCount, 2);
    piece->m_info.SetInt(CutPieceInfo::kFlippedCount, 1);
    piece->m_info.StartLayCounts();
    return piece;
}

// What each laid copy is cut on: its line and the seam-outline member each edge is sewn on.
struct CutAs {
    std::vector<FloatPoint> line;
    std::vector<int> sewnOn;
};

std::vector<CutAs> CutAsLaid(const std::vector<CDrawCutPiece*>& laid)
{
    std::vector<CutAs> out;
    for (const CDrawCutPiece* p : laid) {
        EXPECT_EQ(p->CutsOn(), CCutPieceData::CutOn::CuttingLine);
        EXPECT_TRUE(p->UncutSeamLines().empty());
        CutAs c;
        c.line = p->CuttingPoints();
        for (int i = 0; i < p->m_pOutline->GetChildCount(); ++i)
            c.sewnOn.push_back(p->m_pSeamOutline->FindChild(p->SewnOn(p->GetOutlineElement(i))));
        out.push_back(std::move(c));
    }
    return out;
}

// The copies are cut, float for float, on the lines a trace afresh gives them, and as `before`.
void ExpectCutAsTracedAndAsBefore(const std::vector<CDrawCutPiece*>& laid, const std::vector<CutAs>& before)
{
    const std::vector<CutAs> now = CutAsLaid(laid);
    ASSERT_EQ(now.size(), before.size());
    for (size_t k = 0; k < laid.size(); ++k) {
        SCOPED_TRACE(k);
        CPointList fresh;
        CCutPieceData::CollectCuttingOutline(laid[k]->m_pOutline, laid[k]->m_pSeamOutline, laid[k]->m_pRelations, &fresh);
        ASSERT_EQ(now[k].line.size(), static_cast<size_t>(fresh.GetSize()));
        ASSERT_EQ(now[k].line.size(), before[k].line.size());
        for (size_t i = 0; i < now[k].line.size(); ++i) {
            EXPECT_EQ(now[k].line[i].x, fresh[static_cast<int>(i)].x);
            EXPECT_EQ(now[k].line[i].y, fresh[static_cast<int>(i)].y);
            EXPECT_EQ(now[k].line[i].x, before[k].line[i].x);
            EXPECT_EQ(now[k].line[i].y, before[k].line[i].y);
        }
        EXPECT_EQ(now[k].sewnOn, before[k].sewnOn);
    }
}

} // namespace shown_again

TEST_F(MarkFileTest, AFabricShownAgainIsCutOnTheLinesItsPiecesHadWithoutTracingThemAgain)
{
    using namespace shown_again;
    CMessageBoxCapture boxes;
    Start();
    // Pieces from elsewhere whose seam lines name no edge: a rectangle with one closed line round
    // it, a notched one with a line under its bottom edge only (material A); a triangle with a
    // line along two of its edges (material B).
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
    pieces.push_back(LooseMarkerPiece("Front", "A", {{0, 0}, {120, 0}, {120, 60}, {0, 60}},
                                      {{-10, -10}, {130, -10}, {130, 70}, {-10, 70}, {-10, -10}}));
    pieces.push_back(LooseMarkerPiece("Back", "A", {{0, 0}, {45, 0}, {50, 5}, {55, 0}, {100, 0}, {100, 50}, {0, 50}},
                                      {{0, -10}, {100, -10}}));
    pieces.push_back(LooseMarkerPiece("Sleeve", "B", {{0, 0}, {80, 0}, {0, 60}}, {{-8, -8}, {100, -8}, {-8, 73}}));
    LoadWithFabrics(std::move(pieces));
    Command(ID_TAKE_DOWN_ALL);
    ASSERT_EQ(Laid().size(), 6u);
    Command(ID_CONFIRM_FABRIC);
    ASSERT_EQ(Frame()->IsMarkerLoaded(), 1);
    ASSERT_EQ(Selected(), "B");
    ASSERT_EQ(Laid().size(), 2u);
    const std::vector<CutAs> b = CutAsLaid(Laid());
    std::vector<CutAs> a;
    // Each fabric's pieces were cut when laid: shown again, back and forth, none is traced again.
    for (const std::string name : {"A", "B", "A", "B"}) {
        SCOPED_TRACE(name);
        const uint64_t traced = CCutPieceData::LinesTraced();
        Pick(name);
        ASSERT_EQ(Selected(), name);
        ASSERT_EQ(Laid().size(), name == "A" ? 4u : 2u);
        if (name == "A" && a.empty())
            a = CutAsLaid(Laid());
        ExpectCutAsTracedAndAsBefore(Laid(), name == "A" ? a : b);
        EXPECT_EQ(CCutPieceData::LinesTraced(), traced);
    }
    EXPECT_TRUE(boxes.m_requests.empty());
}

TEST_F(MarkFileTest, ConfirmingGivesEachFabricItsMaterialsPiecesOnly)
{
    CMessageBoxCapture boxes;
    Start();
    LoadWithFabrics(TwoMaterials());
    Command(ID_TAKE_DOWN_ALL);
    // Pieces to lay as well as laid ones.
    LoadPieces(Path("pieces.pie"), true);
    ASSERT_EQ(Laid().size(), 6u);
    Command(ID_CONFIRM_FABRIC);
    ASSERT_EQ(Frame()->IsMarkerLoaded(), 1);
    EXPECT_TRUE(Frame()->m_wndGridBar->isHidden());
    // The selected fabric's lay in memory, the other's in its own file.
    EXPECT_EQ(Selected(), "B");
    EXPECT_EQ(Names(Bar().GetPieces()), (std::vector<std::string>{"Sleeve/B"}));
    EXPECT_EQ(Names(Laid()), (std::vector<std::string>{"Sleeve/B", "Sleeve/B"}));
    CMemFile fileA(shelltest::ReadBytes(Entry("A")->layFile));
    const markfile::Lay a = markfile::ReadLayFile(fileA);
    std::vector<std::string> barA, laidA;
    for (const auto& p : a.bar)
        barA.push_back(p->m_info.GetText(CutPieceInfo::kMaterial));
    for (const auto& p : a.laid)
        laidA.push_back(p->m_info.GetText(CutPieceInfo::kMaterial));
    EXPECT_EQ(barA, (std::vector<std::string>{"A", "A"}));
    EXPECT_EQ(laidA, (std::vector<std::string>(4, "A")));
    EXPECT_EQ(a.laidCount, 4);
    // The lay files are the tree entries' own, in the private folder.
    for (const auto& e : Tree().Entries())
        EXPECT_TRUE(IsPrivateTempFile(e->layFile, CTreeBar::kLayFilePrefix, CTreeBar::kLayFileExt)) << e->layFile;
    // Once confirmed, confirming again does nothing.
    EXPECT_EQ(Frame()->SendMessage(WM_CONFIRM_FABRIC, 0, 0), 0);
    EXPECT_TRUE(boxes.m_requests.empty());
}

TEST_F(MarkFileTest, ConfirmingRefusesFabricsThatDoNotMatchTheMaterials)
{
    const struct {
        const char* what;
        std::vector<const char*> fabricMaterials; // the fabrics are made from pieces of these
        std::vector<const char*> pieceMaterials;  // then these pieces replace them in the bar
        const char* prompt;
    } rows[] = {
        {"two materials, three fabrics", {"A", "B", "C"}, {"A", "B"}, "布料确认：布料“C”没有同名材料的裁片"},
        {"A and X for A and B", {"A", "X"}, {"A", "B"}, "布料确认：材料“B”没有同名的布料"},
        {"a fabric name of odd characters", {"../../x", "a:b?"}, {"A"}, "布料确认：材料“A”没有同名的布料"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CMessageBoxCapture boxes;
        Start();
        std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
        for (const char* m : row.fabricMaterials)
            pieces.push_back(MarkerPiece(std::string("P") + m, "M", m));
        LoadWithFabrics(std::move(pieces));
        std::vector<CDrawCutPiece*> now;
        std::vector<std::unique_ptr<CDrawCutPiece>> kept;
        for (const char* m : row.pieceMaterials) {
            kept.push_back(MarkerPiece(std::string("Q") + m, "M", m));
            now.push_back(kept.back().get());
        }
        LoadPieces(WritePieceFile("now.pie", now));
        Command(ID_CONFIRM_FABRIC);
        EXPECT_EQ(Frame()->IsMarkerLoaded(), 0);
        EXPECT_EQ(Frame()->GetPaneText(0).toStdString(), row.prompt);
        for (const auto& e : Tree().Entries())
            EXPECT_EQ(std::filesystem::file_size(e->layFile), 0u);
        EXPECT_EQ(Bar().GetPieces().size(), now.size());
        EXPECT_TRUE(boxes.m_requests.empty());
        m_app.reset();
        shelltest::ProcessEvents();
        CloseSingleInstanceMutex();
    }
}

TEST_F(MarkFileTest, FabricNamesThatAreNoFileNamesStayInThePrivateFolder)
{
    CMessageBoxCapture boxes;
    Start();
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
    pieces.push_back(MarkerPiece("P1", "M", "../../x"));
    pieces.push_back(MarkerPiece("P2", "M", "a:b?"));
    LoadWithFabrics(std::move(pieces));
    Command(ID_TAKE_DOWN_ALL);
    Command(ID_CONFIRM_FABRIC);
    ASSERT_EQ(Frame()->IsMarkerLoaded(), 1);
    const std::string dir = PrivateTempDirectory();
    for (const auto& e : Tree().Entries()) {
        EXPECT_EQ(std::filesystem::path(e->layFile).parent_path(), std::filesystem::path(dir));
        EXPECT_GT(std::filesystem::file_size(e->layFile), 0u);
    }
    for (const char* outside : {"x", "../x", "a:b?"})
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir) / outside)) << outside;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir).parent_path().parent_path() / "x"));
    Pick("a:b?");
    EXPECT_EQ(Names(Laid()), (std::vector<std::string>{"P2/a:b?"}));
    EXPECT_TRUE(boxes.m_requests.empty());
}

TEST_F(MarkFileTest, ASwitchWhoseFileCannotBeWrittenKeepsTheFabricAndItsLay)
{
    CMessageBoxCapture boxes;
    Start();
    LoadWithFabrics(TwoMaterials());
    Command(ID_TAKE_DOWN_ALL);
    Command(ID_CONFIRM_FABRIC);
    ASSERT_EQ(Selected(), "B");
    const std::vector<uint8_t> before = LayInMemory();
    // B's lay file cannot be replaced: a folder of files stands in its place.
    const std::string file = Entry("B")->layFile;
    std::filesystem::remove(file);
    std::filesystem::create_directories(file + "/in-the-way");
    Pick("A");
    std::filesystem::remove_all(file);
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_NE(boxes.m_requests[0].text.find("无法写入"), std::string::npos) << boxes.m_requests[0].text;
    EXPECT_EQ(Selected(), "B");
    EXPECT_EQ(Doc()->GetFabric()->GetName(), "B");
    EXPECT_EQ(LayInMemory(), before);
    // A's lay is still whole in its file: the next switch brings it.
    Pick("A");
    EXPECT_EQ(Selected(), "A");
    EXPECT_EQ(Names(Laid()), (std::vector<std::string>{"Front/A", "Front/A", "Back/A", "Back/A"}));
    EXPECT_EQ(Names(Bar().GetPieces()), (std::vector<std::string>{"Front/A", "Back/A"}));
    Pick("B");
    EXPECT_EQ(LayInMemory(), before);
}

TEST_F(MarkFileTest, AMarkerOfThreeFabricsOpensWithTheFirstInMemory)
{
    CMessageBoxCapture boxes;
    Start();
    // A, B, C in the file's order; each fabric's pieces and split records its own.
    auto piece = [](const char* name, const char* material) { return MarkerPiece(name, "M", material, 1); };
    std::vector<std::unique_ptr<CDrawCutPiece>> keep;
    // As written before the state of the fabrics was kept; and as saved now, saying they were
    // confirmed.
    FileBytes file, saved;
    file.Field("TMPMF v1.0").I32(3);
    saved.Field("TMPMF v1.0").I32(3);
    std::map<std::string, std::vector<uint8_t>> lays;
    int32_t id = 0;
    for (const char* m : {"A", "B", "C"}) {
        keep.push_back(piece((std::string("Bar") + m).c_str(), m));
        // Bar pieces carry the ids the bar gave them.
        keep.back()->m_info.SetInt(CutPieceInfo::kId, id++);
        CDrawCutPiece* barPiece = keep.back().get();
        keep.push_back(piece((std::string("Laid") + m).c_str(), m));
        CDrawCutPiece* laidPiece = keep.back().get();
        laidPiece->m_nIndex = 0; // its slot
        FileBytes lay;
        lay.Field("PIEINBAR").I32(1).Entry(*barPiece).Field("MARKINGP").Field("PINNUM").I32(1);
        lay.Field("DIVINFO").I32(1).I32(1).I32(0).Entry(*laidPiece).I32(1).Entry(*laidPiece);
        file.Field("TMPMF v1.0").Field("ClothInfo").Block(Fabric(m));
        file.b.insert(file.b.end(), lay.b.begin(), lay.b.end());
        saved.Field("CONFIRMED").Field("ClothInfo").Block(Fabric(m));
        saved.b.insert(saved.b.end(), lay.b.begin(), lay.b.end());
        FileBytes withHeader;
        withHeader.Field("TMPMF v1.0");
        withHeader.b.insert(withHeader.b.end(), lay.b.begin(), lay.b.end());
        lays[m] = withHeader.b;
    }
    shelltest::WriteBytes(Path("three.sff"), file.b);
    Open(Path("three.sff"));
    ASSERT_TRUE(boxes.m_requests.empty());
    EXPECT_EQ(Doc()->GetPathName(), Path("three.sff"));
    EXPECT_EQ(TreeNames(), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(Selected(), "A");
    EXPECT_EQ(Frame()->IsMarkerLoaded(), 1);
    EXPECT_EQ(LayInMemory(), lays["A"]) << FirstDifference(LayInMemory(), lays["A"]);
    EXPECT_EQ(Names(Bar().GetPieces()), (std::vector<std::string>{"BarA/A"}));
    for (const char* m : {"B", "C"})
        EXPECT_EQ(shelltest::ReadBytes(Entry(m)->layFile), lays[m]) << m;

    // Saved and opened again: every fabric's lay the same; the file is the one read, saying that
    // the fabrics are confirmed.
    SaveAs(Path("again.sff"));
    EXPECT_EQ(shelltest::ReadBytes(Path("again.sff")), saved.b);
    EXPECT_FALSE(Doc()->IsModified());
    Open(Path("again.sff"));
    EXPECT_EQ(TreeNames(), (std::vector<std::string>{"B", "C", "A"}));
    for (const char* m : {"B", "A", "C"}) {
        Pick(m);
        EXPECT_EQ(LayInMemory(), lays[m]) << m;
        EXPECT_EQ(Doc()->GetFabric()->GetName(), m);
    }
    // Saved with C in memory: C is written first and opens in memory.
    SaveAs(Path("c-first.sff"));
    Open(Path("c-first.sff"));
    EXPECT_EQ(Selected(), "C");
    EXPECT_EQ(LayInMemory(), lays["C"]);
    EXPECT_TRUE(boxes.m_requests.empty());
}

TEST_F(MarkFileTest, AMarkerOfOneFabricKeepsNoLayFile)
{
    CMessageBoxCapture boxes;
    Start();
    LoadWithFabrics({});
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
    pieces.push_back(MarkerPiece("Front", "M", "A", 2));
    LoadWithFabrics(std::move(pieces));
    Command(ID_TAKE_DOWN_ALL);
    Command(ID_CONFIRM_FABRIC);
    const std::vector<uint8_t> lay = LayInMemory();
    SaveAs(Path("one.sff"));
    FileBytes expected;
    expected.Field("TMPMF v1.0").I32(1).Field("CONFIRMED").Field("ClothInfo").Block(*Entry("A")->fabric);
    expected.b.insert(expected.b.end(), lay.begin() + 15, lay.end());
    EXPECT_EQ(shelltest::ReadBytes(Path("one.sff")), expected.b);
    Open(Path("one.sff"));
    EXPECT_EQ(TreeNames(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(std::filesystem::file_size(Entry("A")->layFile), 0u);
    EXPECT_EQ(LayInMemory(), lay);
    EXPECT_TRUE(boxes.m_requests.empty());
}

TEST_F(MarkFileTest, AnOpenedMarkerShowsItsFabricFromItsStart)
{
    CMessageBoxCapture boxes;
    Start();
    std::vector<std::unique_ptr<CDrawCutPiece>> pieces;
    pieces.push_back(MarkerPiece("Front", "M", "A", 2));
    LoadWithFabrics(std::move(pieces));
    Command(ID_TAKE_DOWN_ALL);
    Command(ID_CONFIRM_FABRIC);
    SaveAs(Path("shown.sff"));
    CMarkView& view = *Frame()->GetView();
    view.ScrollToLogical(0, 0);
    Open(Path("shown.sff"));
    // What the window shows, in the fabric's millimetres: the fabric's start corner, at its left
    // edge, with the fabric above it.
    CRect client{0, 0, view.viewport()->width(), view.viewport()->height()};
    FloatRect shown;
    view.ClientRectToModel(&client, &shown);
    EXPECT_NEAR(std::min(shown.left, shown.right), 0.0f, 5.0f);
    EXPECT_LE(std::min(shown.top, shown.bottom), 0.0f);
    EXPECT_GT(std::max(shown.top, shown.bottom), 100.0f);
    // Both corners of the fabric lie within the world the scroll bars span.
    const ClothBlock& fabric = view.GetDocument()->GetFabric()->m_block;
    const CSize total = view.GetTotalSize();
    for (FloatPoint corner : {FloatPoint{0.0f, 0.0f}, FloatPoint{fabric.length * 10.0f, fabric.width * 10.0f}}) {
        view.ModelToView(&corner, 1);
        EXPECT_GE(corner.x, -1.0f);
        EXPECT_LE(corner.x, std::abs(total.cx) + 1.0f);
        EXPECT_LE(std::abs(corner.y), std::abs(total.cy) + 1.0f);
        EXPECT_LE(corner.y, 1.0f);
    }
    EXPECT_TRUE(boxes.m_requests.empty());
}

TEST_F(MarkFileTest, HostileMarkFilesAreRefusedLeavingAnEmptyMarker)
{
    // A good file of two fabrics to damage.
    std::unique_ptr<CDrawCutPiece> p = MarkerPiece("Front", "M", "A", 1);
    auto good = [&](int32_t n = 2) {
        FileBytes b;
        b.Field("TMPMF v1.0").I32(n);
        for (int k = 0; k < 2; ++k) {
            b.Field("TMPMF v1.0").Field("ClothInfo").Block(Fabric(k ? "B" : "A"));
            b.Field("PIEINBAR").I32(1).Entry(*p).Field("MARKINGP").Field("PINNUM").I32(1);
            b.Field("DIVINFO").I32(1).I32(1).I32(0).Entry(*p).I32(1).Entry(*p);
        }
        return b.b;
    };
    const std::vector<uint8_t> base = good();
    const size_t fabric = 15 + 4;
    const size_t barCount = fabric + 30 + 208 + 15;
    const size_t entry = [&] {
        FileBytes e;
        e.Entry(*p);
        return e.b.size();
    }();
    const size_t laidTag = barCount + 4 + entry;
    const size_t splitCount = laidTag + 15 + 15 + 4 + 15;
    const size_t splitN = splitCount + 4;
    const size_t splitSlot = splitN + 4;
    const size_t laidCount = splitSlot + 4 + entry;
    auto with = [&](size_t at, int32_t v) {
        std::vector<uint8_t> b = base;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    auto cut = [&](size_t at) { return std::vector<uint8_t>(base.begin(), base.begin() + static_cast<long>(at)); };
    std::vector<uint8_t> badTag = base;
    badTag[laidTag] = 'X';
    std::vector<uint8_t> badHeader = base;
    badHeader[0] = 'Z';
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } rows[] = {
        {"no fabric", good(0)},
        {"2^31 - 1 fabrics", good(0x7FFFFFFF)},
        {"a negative fabric count", good(-5)},
        {"a fabric 300,000,000 cm long", with(fabric + 30 + 28, 300000000)},
        {"a fabric 200,000,000 cm wide", with(fabric + 30 + 24, 200000000)},
        {"a bar count past the end", with(barCount, 1000000)},
        {"a laid count past the end", with(laidCount, 0x7FFFFFFF)},
        {"a split count past the end", with(splitCount, 1 << 30)},
        {"a split of 11", with(splitN, 11)},
        {"a split of 0", with(splitN, 0)},
        {"slot 60 of 1", with(splitSlot, 60)},
        {"slot -1", with(splitSlot, -1)},
        {"a bad tag", badTag},
        {"another header", badHeader},
        {"cut in the header", cut(8)},
        {"cut in the fabric block", cut(fabric + 30 + 100)},
        {"cut in the bar", cut(barCount + 4 + entry / 2)},
        {"cut in the tags", cut(laidTag + 20)},
        {"cut in the splits", cut(splitSlot + 10)},
        {"cut in the laid pieces", cut(laidCount + 10)},
        {"cut in the second fabric", cut(base.size() - 3)},
        {"bytes after the end", [&] {
             std::vector<uint8_t> b = base;
             b.push_back(0);
             return b;
         }()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The marker loaded is let go (No to saving it), then the file is told.
        CMessageBoxCapture boxes(IDNO);
        Start();
        LoadWithFabrics(TwoMaterials());
        shelltest::WriteBytes(Path("bad.sff"), row.bytes);
        Open(Path("bad.sff"));
        ASSERT_EQ(boxes.m_requests.size(), 2u);
        EXPECT_NE(boxes.m_requests[1].text.find(markfile::kDamagedText), std::string::npos);
        EXPECT_TRUE(Tree().Entries().empty());
        EXPECT_TRUE(Bar().GetPieces().empty());
        EXPECT_TRUE(Laid().empty());
        EXPECT_TRUE(Doc()->m_splitRecords.empty());
        EXPECT_EQ(Frame()->IsMarkerLoaded(), 0);
        EXPECT_TRUE(Doc()->GetPathName().empty());
        m_app.reset();
        shelltest::ProcessEvents();
        CloseSingleInstanceMutex();
    }
    // The good one opens.
    CMessageBoxCapture boxes;
    Start();
    shelltest::WriteBytes(Path("good.sff"), base);
    Open(Path("good.sff"));
    EXPECT_TRUE(boxes.m_requests.empty());
    EXPECT_EQ(TreeNames(), (std::vector<std::string>{"B", "A"}));
}

TEST_F(MarkFileTest, EntriesOfOnePieceMergeNoFurtherThanTheBarsBound)
{
    // Two entries of 60 copies each, 20 of them mirrored, of the same name, size and material.
    std::unique_ptr<CDrawCutPiece> p = MarkerPiece("Front", "M", "A", 60, 20);
    FileBytes mark;
    mark.Field("TMPMF v1.0").I32(1).Field("TMPMF v1.0").Field("ClothInfo").Block(Fabric("A"));
    mark.Field("PIEINBAR").I32(2).Entry(*p).Entry(*p).Field("MARKINGP").Field("PINNUM").I32(0);
    mark.Field("DIVINFO").I32(0).I32(0);
    const struct {
        const char* what;
        std::function<void()> load;
    } rows[] = {
        {"a mark file",
         [&] {
             shelltest::WriteBytes(Path("twice.sff"), mark.b);
             Open(Path("twice.sff"));
             EXPECT_EQ(Doc()->GetPathName(), Path("twice.sff"));
         }},
        {"添加裁片 of the same file, then once more",
         [&] {
             const std::string file = WritePieceFile("front.pie", {p.get()});
             LoadPieces(file);
             LoadPieces(file, true);
             LoadPieces(file, true);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Start();
        CMessageBoxCapture boxes;
        row.load();
        ASSERT_EQ(Bar().GetPieces().size(), 1u);
        const CutPieceInfo& info = Bar().GetPieces()[0]->m_info;
        EXPECT_EQ(info.GetInt(CutPieceInfo::kToLay), CPieceBar::kMaxCount);
        EXPECT_LE(info.GetInt(CutPieceInfo::kFlippedToLay), CPieceBar::kMaxCount);
        EXPECT_EQ(Bar().Grid().GetCellInteger(CPieceBar::kFirstSizeRow, 1), CPieceBar::kMaxCount);
        EXPECT_FALSE(boxes.m_requests.empty());
        if (!boxes.m_requests.empty()) {
            EXPECT_NE(boxes.m_requests.back().text.find("已减为 100"), std::string::npos)
                << boxes.m_requests.back().text;
        }
        m_app.reset();
        shelltest::ProcessEvents();
        CloseSingleInstanceMutex();
    }
}

// 打开 reads regular files only: a pipe named like a mark file is refused at once instead of
// waiting for a writer, a folder as such, and the marker stays empty.
TEST_F(MarkFileTest, PipesAndFoldersNamedLikeAMarkFileAreRefusedAtOnce)
{
    Start();
    ASSERT_EQ(::mkfifo(Path("pipe.sff").c_str(), 0600), 0);
    std::filesystem::create_directory(Path("folder.sff"));
    const struct {
        std::string path;
        const char* cause;
    } cases[] = {
        {Path("pipe.sff"), "这不是普通文件（是管道或设备），不能打开"},
        {Path("folder.sff"), "这是一个文件夹，不是文件"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CMessageBoxCapture boxes;
        Open(c.path);
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        EXPECT_NE(boxes.m_requests[0].text.find(c.path + "\n" + c.cause), std::string::npos)
            << boxes.m_requests[0].text;
        EXPECT_TRUE(Tree().Entries().empty());
        EXPECT_TRUE(Doc()->GetPathName().empty());
    }
}

TEST_F(MarkFileTest, ASaveThatCannotBeWrittenKeepsTheOldFileAndTheModifiedFlag)
{
    CMessageBoxCapture boxes;
    Start();
    LoadWithFabrics(TwoMaterials());
    Command(ID_CONFIRM_FABRIC);
    SaveAs(Path("kept.sff"));
    ASSERT_TRUE(boxes.m_requests.empty());
    const std::vector<uint8_t> old = shelltest::ReadBytes(Path("kept.sff"));
    Command(ID_TAKE_DOWN_ALL);
    Doc()->SetModifiedFlag(true);
    // The other fabric's lay cannot be gathered: a folder stands in place of its file.
    const std::string other = Entry("A")->layFile;
    std::filesystem::remove(other);
    std::filesystem::create_directories(other + "/in-the-way");
    Command(ID_FILE_SAVE);
    std::filesystem::remove_all(other);
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_NE(boxes.m_requests[0].text.find(Path("kept.sff")), std::string::npos);
    EXPECT_EQ(shelltest::ReadBytes(Path("kept.sff")), old);
    EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(MarkFileTest, AChangedMarkerIsOfferedForSavingBeforeNewOpenAndClose)
{
    // A saved marker changed by an automatic lay, then 新建, 打开 or closing the window, answered
    // Cancel, No or Yes.
    enum class Step { New, Open, Close };
    struct Case {
        Step step;
        int reply;
        bool goesOn;    // the new, the open or the close happens
        bool savedFirst; // the changes are in the file
    };
    const Case cases[] = {
        {Step::New, IDCANCEL, false, false},  {Step::Open, IDCANCEL, false, false},
        {Step::Close, IDCANCEL, false, false}, {Step::New, IDNO, true, false},
        {Step::Open, IDYES, true, true},       {Step::Close, IDYES, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step) * 10 + c.reply);
        {
            CMessageBoxCapture boxes(c.reply);
            Start();
            LoadWithFabrics(TwoMaterials());
            Command(ID_CONFIRM_FABRIC);
            SaveAs(Path("changed.sff"));
            shelltest::WriteBytes(Path("other.sff"), shelltest::ReadBytes(Path("changed.sff")));
            const std::vector<uint8_t> before = shelltest::ReadBytes(Path("changed.sff"));
            // Unchanged, a new marker asks nothing.
            if (c.step == Step::New && c.reply == IDNO) {
                Command(ID_FILE_NEW);
                EXPECT_TRUE(boxes.m_requests.empty());
                Open(Path("changed.sff"));
            }
            Command(ID_TAKE_DOWN_ALL);
            ASSERT_TRUE(Doc()->IsModified());
            ASSERT_FALSE(Laid().empty());
            CFileDialogCapture dialog({Path("other.sff")});
            switch (c.step) {
            case Step::New: Command(ID_FILE_NEW); break;
            case Step::Open: Command(ID_FILE_OPEN); break;
            case Step::Close: Command(ID_APP_EXIT); break;
            }
            ASSERT_EQ(boxes.m_requests.size(), 1u);
            EXPECT_EQ(boxes.m_requests[0].text, FrameworkString(IDS_SAVE_CHANGES_TO) + Path("changed.sff") +
                                                    FrameworkString(IDS_SAVE_CHANGES_END));
            EXPECT_EQ(shelltest::ReadBytes(Path("changed.sff")) != before, c.savedFirst);
            switch (c.step) {
            case Step::New: EXPECT_EQ(Laid().empty(), c.goesOn); break;
            case Step::Open:
                // The file dialog is shown only once the marker is saved or let go.
                EXPECT_EQ(dialog.m_requests.size(), c.goesOn ? 1u : 0u);
                EXPECT_EQ(Doc()->GetPathName(), Path(c.goesOn ? "other.sff" : "changed.sff"));
                break;
            case Step::Close: EXPECT_EQ(Frame()->isVisible(), !c.goesOn); break;
            }
            EXPECT_EQ(Doc()->IsModified(), !c.goesOn);
        }
        m_app.reset();
        shelltest::ProcessEvents();
        CloseSingleInstanceMutex();
    }
}

TEST_F(MarkFileTest, AChangedMarkerNeverSavedAsksForAMarkFileOnYes)
{
    // Laid but never saved: 新建 asks whether to save it; Yes asks for a mark file and writes it,
    // then the new marker starts; the dialog cancelled keeps the marker.
    for (const bool chooseFile : {false, true}) {
        SCOPED_TRACE(chooseFile);
        {
            CMessageBoxCapture boxes(IDYES);
            Start();
            LoadWithFabrics(TwoMaterials());
            Command(ID_CONFIRM_FABRIC);
            Command(ID_TAKE_DOWN_ALL);
            ASSERT_TRUE(Doc()->IsModified());
            ASSERT_TRUE(Doc()->GetPathName().empty());
            CFileDialogCapture dialog({chooseFile ? std::optional<std::string>(Path("first.sff")) : std::nullopt});
            Command(ID_FILE_NEW);
            ASSERT_EQ(boxes.m_requests.size(), 1u);
            EXPECT_EQ(boxes.m_requests[0].text, FrameworkString(IDS_NOT_SAVED_SAVE));
            ASSERT_EQ(dialog.m_requests.size(), 1u);
            EXPECT_FALSE(dialog.m_requests[0].open);
            EXPECT_EQ(dialog.m_requests[0].filter, markfile::kFilter);
            EXPECT_EQ(std::filesystem::exists(Path("first.sff")), chooseFile);
            EXPECT_EQ(Laid().empty(), chooseFile);
            EXPECT_EQ(Doc()->IsModified(), !chooseFile);
        }
        m_app.reset();
        shelltest::ProcessEvents();
        CloseSingleInstanceMutex();
    }
}

class MarkFileChangeTest : public MarkFileTest {
public:
    // A value typed into a row of the grid bar, as the user types it.
    void TypeIntoGridBar(int row, const std::string& text)
    {
        markertest::GridUser(Frame()->m_wndGridBar->Grid()).EnterValue(row, text);
    }
    // A click on the first piece of the piece bar.
    void ClickBarPiece() { markertest::GridUser(Bar().Grid()).ClickCell(CPieceBar::kFirstSizeRow, 1); }
    using MarkFileTest::Command;
    using MarkFileTest::Doc;
    using MarkFileTest::LoadPieces;
    using MarkFileTest::Path;
};

TEST_F(MarkFileChangeTest, EveryChangeOnTheBarsAndFabricsIsOfferedForSavingBeforeNew)
{
    using T = MarkFileChangeTest;
    const struct {
        const char* what;
        std::function<void(T&)> step;
        bool changes; // the marker then counts as changed, and 新建 asks first
    } steps[] = {
        {"幅宽 155 typed into the grid bar", [](T& t) { t.TypeIntoGridBar(CClothInfo::RowWidth, "155"); }, true},
        {"布料名 typed into the grid bar", [](T& t) { t.TypeIntoGridBar(CClothInfo::RowName, "C"); }, true},
        {"幅宽 typed again as it was", [](T& t) { t.TypeIntoGridBar(CClothInfo::RowWidth, "140"); }, false},
        {"调入裁片", [](T& t) { t.LoadPieces(t.Path("pieces.pie")); }, true},
        {"添加裁片", [](T& t) { t.LoadPieces(t.Path("pieces.pie"), true); }, true},
        {"调入裁片 with the file dialog cancelled",
         [](T& t) {
             CFileDialogCapture dialog({std::nullopt});
             t.Command(ID_LOAD_PIECES);
         },
         false},
        {"布料设置", [](T& t) { t.Command(ID_MAKE_FABRICS); }, true},
        {"布料确认", [](T& t) { t.Command(ID_CONFIRM_FABRIC); }, true},
        {"清除", [](T& t) { t.Command(ID_CLEAR_PIECES); }, true},
        {"裁片删除 of the piece clicked in the bar",
         [](T& t) {
             t.ClickBarPiece();
             t.Command(ID_DELETE_PIECE);
         },
         true},
        {"裁片删除 with no piece chosen", [](T& t) { t.Command(ID_DELETE_PIECE); }, false},
        {"a piece's count typed into the grid bar",
         [](T& t) {
             t.ClickBarPiece();
             t.TypeIntoGridBar(4, "7");
         },
         true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        {
            CMessageBoxCapture boxes(IDCANCEL);
            Start();
            LoadWithFabrics(TwoMaterials());
            SaveAs(Path("saved.sff"));
            ASSERT_FALSE(Doc()->IsModified());
            s.step(*this);
            EXPECT_EQ(Doc()->IsModified(), s.changes);
            const size_t asked = boxes.m_requests.size();
            Command(ID_FILE_NEW);
            EXPECT_EQ(boxes.m_requests.size() - asked, s.changes ? 1u : 0u);
            // Cancel keeps the marker as the step left it; unchanged, the new marker starts.
            EXPECT_EQ(Doc()->GetPathName(), s.changes ? Path("saved.sff") : std::string());
        }
        m_app.reset();
        shelltest::ProcessEvents();
        CloseSingleInstanceMutex();
    }
}

namespace {

// What the user finds of a fabric, piece by piece: the pieces of its bar with their counts still
// to lay, its laid pieces with the corner they lie at, its split records.
struct FabricSeen {
    std::vector<std::string> bar, laid;
    size_t splits = 0;
};

std::vector<std::string> BarSeen(const std::vector<CDrawCutPiece*>& pieces)
{
    std::vector<std::string> out = Names(pieces);
    for (size_t i = 0; i < pieces.size(); ++i)
        out[i] += " x" + std::to_string(pieces[i]->m_info.GetInt(CutPieceInfo::kToLay));
    return out;
}

std::vector<std::string> LaidSeen(const std::vector<CDrawCutPiece*>& pieces)
{
    std::vector<std::string> out = Names(pieces);
    for (size_t i = 0; i < pieces.size(); ++i) {
        char at[64];
        std::snprintf(at, sizeof at, " at %.9g,%.9g", static_cast<double>(pieces[i]->m_bounds.GetPointX(0)),
                      static_cast<double>(pieces[i]->m_bounds.GetPointY(0)));
        out[i] += at;
    }
    return out;
}

std::vector<CDrawCutPiece*> Raw(const std::vector<std::unique_ptr<CDrawCutPiece>>& pieces)
{
    std::vector<CDrawCutPiece*> raw;
    for (const auto& p : pieces)
        raw.push_back(p.get());
    return raw;
}

// A mark file as it was written before the state of its fabrics was kept: the header in place of
// each entry's state field. n: the entries so changed.
std::vector<uint8_t> AsWrittenBefore(std::vector<uint8_t> bytes, int& n)
{
    n = 0;
    for (const char* state : {markfile::kConfirmedTag, markfile::kUnconfirmedTag}) {
        FileBytes fields, header;
        fields.Field(state).Field(markfile::kFabricTag);
        header.Field(markfile::kHeader);
        for (auto at = bytes.begin();
             (at = std::search(at, bytes.end(), fields.b.begin(), fields.b.end())) != bytes.end(); ++n)
            at = std::copy(header.b.begin(), header.b.end(), at);
    }
    return bytes;
}

class MarkFileRoundTripTest : public MarkFileChangeTest {
public:
    // Every fabric of the tree by its name: the selected one's lay in memory, the others' in their
    // lay files.
    std::map<std::string, FabricSeen> Fabrics() const
    {
        std::map<std::string, FabricSeen> out;
        for (const auto& e : Tree().Entries()) {
            FabricSeen& f = out[e->fabric->GetName()];
            if (e.get() == Tree().SelectedEntry()) {
                f = {BarSeen(Bar().GetPieces()), LaidSeen(Laid()), Doc()->m_splitRecords.size()};
                continue;
            }
            CMemFile file(shelltest::ReadBytes(e->layFile));
            const markfile::Lay lay = markfile::ReadLayFile(file);
            f = {BarSeen(Raw(lay.bar)), LaidSeen(Raw(lay.laid)), lay.splits.size()};
        }
        return out;
    }
    std::string Pane(int i) const { return Frame()->GetPaneText(i).toStdString(); }
    // A click of the mouse in the view on the middle of a laid piece.
    void ClickLaid(const CDrawCutPiece& p)
    {
        ClickView({(p.m_bounds.GetPointX(0) + p.m_bounds.GetPointX(1)) / 2,
                   (p.m_bounds.GetPointY(0) + p.m_bounds.GetPointY(1)) / 2});
    }
    // A click of the mouse in the view at the model point m.
    void ClickView(FloatPoint m)
    {
        CMarkView& view = *Frame()->GetView();
        CPoint c;
        view.ModelToClient(&m, 1, &c);
        const QPointF pos(c.x, c.y);
        for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, pos, view.viewport()->mapToGlobal(pos),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton,
                          Qt::NoModifier);
            QApplication::sendEvent(view.viewport(), &e);
            shelltest::ProcessEvents();
        }
    }
    using MarkFileTest::Entry;
    using MarkFileTest::Frame;
    using MarkFileTest::Laid;
    using MarkFileTest::LoadWithFabrics;
    using MarkFileTest::Pick;
    using MarkFileTest::Selected;
    using MarkFileTest::Tree;
    using MarkFileTest::WritePieceFile;
};

} // namespace

TEST_F(MarkFileRoundTripTest, EveryFabricComesBackAsSavedConfirmedOrNot)
{
    // Markers made as a user makes them, saved, opened again: the same fabrics, confirmed or not,
    // the same one in memory, each with the same pieces to lay and laid where they lay; and so
    // again from the file as it was written before the state of the fabrics was kept. The panes
    // 已排 and 未排 show the lay opened.
    using T = MarkFileRoundTripTest;
    // Pieces of A and B laid, and each once more to lay: A and B made from them.
    const auto laidAndToLay = [](T& t) {
        t.LoadWithFabrics(TwoMaterials());
        t.Command(ID_TAKE_DOWN_ALL);
        t.LoadPieces(t.Path("pieces.pie"), true);
    };
    const auto confirmed = [&](T& t) {
        laidAndToLay(t);
        t.Command(ID_CONFIRM_FABRIC);
        ASSERT_EQ(t.Frame()->IsMarkerLoaded(), 1);
    };
    const struct {
        const char* what;
        std::function<void(T&)> make;
        const char* placed;
        const char* toPlace;
    } rows[] = {
        {"not confirmed", laidAndToLay, "已排:6", "未排:6"},
        {"confirmed, B in memory", confirmed, "已排:2", "未排:2"},
        {"confirmed, A in memory",
         [&](T& t) {
             confirmed(t);
             t.Pick("A");
         },
         "已排:4", "未排:4"},
        {"confirmed, B renamed C in the grid bar",
         [&](T& t) {
             confirmed(t);
             t.Command(ID_FABRIC_INFO);
             // The click into the grid brings the window to the front.
             t.Frame()->activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(t.Frame()));
             t.TypeIntoGridBar(CClothInfo::RowName, "C");
             EXPECT_EQ(t.Selected(), "C");
         },
         "已排:2", "未排:2"},
        {"A and B made, 清除, 添加裁片 of A's pieces only, A picked",
         [](T& t) {
             t.LoadWithFabrics(TwoMaterials());
             t.Command(ID_CLEAR_PIECES);
             std::vector<std::unique_ptr<CDrawCutPiece>> pieces = TwoMaterials();
             t.LoadPieces(t.WritePieceFile("a.pie", {pieces[0].get(), pieces[1].get()}), true);
             t.Pick("A");
         },
         "已排:0", "未排:4"},
        {"confirmed, A's lay file holding a sleeve of B",
         [&](T& t) {
             confirmed(t);
             const std::string file = t.Entry("A")->layFile;
             CMemFile bytes(shelltest::ReadBytes(file));
             markfile::Lay lay = markfile::ReadLayFile(bytes);
             lay.bar.push_back(MarkerPiece("Sleeve", "M", "B", 1));
             shelltest::WriteBytes(file, markfile::LayFileBytes(markfile::SourceOf(lay)));
         },
         "已排:2", "未排:2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        {
            CMessageBoxCapture boxes;
            Start();
            row.make(*this);
            const int confirmedBefore = Frame()->IsMarkerLoaded();
            const std::string selected = Selected();
            const std::map<std::string, FabricSeen> before = Fabrics();
            SaveAs(Path("marker.sff"));
            int entries = 0;
            shelltest::WriteBytes(Path("before.sff"),
                                  AsWrittenBefore(shelltest::ReadBytes(Path("marker.sff")), entries));
            EXPECT_EQ(entries, static_cast<int>(before.size()));
            for (const char* file : {"marker.sff", "before.sff"}) {
                SCOPED_TRACE(file);
                Open(Path(file));
                EXPECT_EQ(Frame()->IsMarkerLoaded(), confirmedBefore);
                EXPECT_EQ(Selected(), selected);
                const std::map<std::string, FabricSeen> after = Fabrics();
                ASSERT_EQ(after.size(), before.size());
                for (const auto& [name, fabric] : before) {
                    SCOPED_TRACE(name);
                    ASSERT_EQ(after.count(name), 1u);
                    const FabricSeen& now = after.at(name);
                    EXPECT_EQ(now.bar, fabric.bar);
                    EXPECT_EQ(now.laid, fabric.laid);
                    EXPECT_EQ(now.splits, fabric.splits);
                }
                EXPECT_EQ(Pane(3), row.placed);
                EXPECT_EQ(Pane(4), row.toPlace);
            }
            EXPECT_TRUE(boxes.m_requests.empty());
        }
        m_app.reset();
        shelltest::ProcessEvents();
        CloseSingleInstanceMutex();
    }
}

TEST_F(MarkFileTest, AMarkerOpenedFromTheCommandLineIsSavedUnderItsOwnName)
{
    // A double click on a mark file starts the program with its path: 保存 writes that file
    // without asking for a name, as after 打开.
    {
        Start();
        LoadWithFabrics(TwoMaterials());
        Command(ID_CONFIRM_FABRIC);
        SaveAs(Path("double-clicked.sff"));
    }
    m_app.reset();
    shelltest::ProcessEvents();
    CloseSingleInstanceMutex();
    CMessageBoxCapture boxes;
    Start({"-nologo", Path("double-clicked.sff")});
    EXPECT_EQ(Doc()->GetPathName(), Path("double-clicked.sff"));
    const std::vector<uint8_t> before = shelltest::ReadBytes(Path("double-clicked.sff"));
    Command(ID_TAKE_DOWN_ALL);
    ASSERT_TRUE(Doc()->IsModified());
    CFileDialogCapture dialog({Path("elsewhere.sff")});
    Command(ID_FILE_SAVE);
    EXPECT_TRUE(dialog.m_requests.empty());
    EXPECT_FALSE(std::filesystem::exists(Path("elsewhere.sff")));
    EXPECT_NE(shelltest::ReadBytes(Path("double-clicked.sff")), before);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_TRUE(boxes.m_requests.empty());
}

TEST_F(MarkFileTest, SavedAndReopenedEachFabricKeepsItsOwnPiecesConfirmedOrNot)
{
    // Pieces of materials A and B, laid and to lay, with a fabric of each material: saved before
    // or after 布料确认, then opened again. Unconfirmed it comes back unconfirmed, 布料确认 still
    // to do; either way each fabric ends with the pieces of its material only.
    for (const bool confirmFirst : {false, true}) {
        SCOPED_TRACE(confirmFirst);
        {
            CMessageBoxCapture boxes;
            Start();
            LoadWithFabrics(TwoMaterials());
            Command(ID_TAKE_DOWN_ALL);
            LoadPieces(Path("pieces.pie"), true);
            if (confirmFirst)
                Command(ID_CONFIRM_FABRIC);
            SaveAs(Path("marker.sff"));
            Command(ID_FILE_NEW);
            Open(Path("marker.sff"));
            EXPECT_EQ(Frame()->IsMarkerLoaded(), confirmFirst ? 1 : 0);
            EXPECT_EQ(TreeNames(), (std::vector<std::string>{"A", "B"}));
            EXPECT_EQ(Selected(), "B");
            if (!confirmFirst) {
                // Every piece waits in the one lay until the fabrics are confirmed.
                EXPECT_EQ(Bar().GetPieces().size(), 3u);
                EXPECT_EQ(Laid().size(), 6u);
                Command(ID_CONFIRM_FABRIC);
                ASSERT_EQ(Frame()->IsMarkerLoaded(), 1);
                // The panes follow the lay left in memory: B's.
                EXPECT_EQ(Frame()->GetPaneText(3).toStdString(), "已排:2");
                EXPECT_EQ(Frame()->GetPaneText(4).toStdString(), "未排:2");
            }
            const std::map<std::string, std::pair<std::vector<std::string>, size_t>> expected = {
                {"A", {{"Front/A", "Back/A"}, 4}}, {"B", {{"Sleeve/B"}, 2}}};
            for (const auto& [name, own] : expected) {
                Pick(name);
                EXPECT_EQ(Names(Bar().GetPieces()), own.first) << name;
                EXPECT_EQ(Laid().size(), own.second) << name;
                // Its copies laid, and as many again to lay.
                EXPECT_EQ(Frame()->GetPaneText(3).toStdString(), "已排:" + std::to_string(own.second)) << name;
                EXPECT_EQ(Frame()->GetPaneText(4).toStdString(), "未排:" + std::to_string(own.second)) << name;
                for (const CDrawCutPiece* p : Laid())
                    EXPECT_EQ(p->m_info.GetText(CutPieceInfo::kMaterial), name);
            }
            EXPECT_TRUE(boxes.m_requests.empty());
        }
        m_app.reset();
        shelltest::ProcessEvents();
        CloseSingleInstanceMutex();
    }
}

// The fabric grid of an opened marker shows each fabric's 纱向限制, the limit its lays keep to:
// every limit, on the fabric shown after 打开 and on the other one picked in the tree, saved
// before and after 布料确认; and the sample marker, saved with 无倒顺毛.
TEST_F(MarkFileTest, AnOpenedMarkerShowsEachFabricsGrainLimitInTheGrid)
{
    const char* const choices[] = {"裁片自由旋转", "同号型裁片180度旋转", "无倒顺毛(裁片180度旋转允许)",
                                   "按纱向固定(裁片无旋转)"};
    auto expectShown = [&](int limit, const char* when) {
        SCOPED_TRACE(when);
        CGridCtrl& grid = Frame()->m_wndGridBar->Grid();
        ASSERT_EQ(grid.GetCellText(0, 0), "布料属性");
        EXPECT_EQ(Doc()->GetFabric()->m_block.grainLimit, limit);
        EXPECT_EQ(grid.GetCellListIndex(CClothInfo::RowGrainLimit, 1), limit);
        EXPECT_EQ(grid.GetCellText(CClothInfo::RowGrainLimit, 1), choices[limit]);
    };
    for (const bool confirm : {false, true})
        for (int limitA = 0; limitA < 4; ++limitA) {
            const int limitB = (limitA + 1) % 4;
            SCOPED_TRACE(std::to_string(limitA) + (confirm ? " confirmed" : " not confirmed"));
            {
                CMessageBoxCapture boxes;
                Start();
                LoadWithFabrics(TwoMaterials());
                markertest::GridUser grid(Frame()->m_wndGridBar->Grid());
                Pick("A");
                grid.PickChoice(CClothInfo::RowGrainLimit, limitA);
                Pick("B");
                grid.PickChoice(CClothInfo::RowGrainLimit, limitB);
                if (confirm)
                    Command(ID_CONFIRM_FABRIC);
                SaveAs(Path("limits.sff"));
                Command(ID_FILE_NEW);
                Open(Path("limits.sff"));
                ASSERT_EQ(Selected(), "B");
                expectShown(limitB, "opened");
                Pick("A");
                expectShown(limitA, "the other fabric picked");
                Pick("B");
                expectShown(limitB, "back to the first");
                EXPECT_TRUE(boxes.m_requests.empty());
            }
            m_app.reset();
            shelltest::ProcessEvents();
            CloseSingleInstanceMutex();
        }
    CMessageBoxCapture boxes;
    Start();
    std::filesystem::copy_file(SampleFile("bodice.sff"), Path("bodice.sff"));
    Open(Path("bodice.sff"));
    expectShown(2, "the sample marker");
    EXPECT_TRUE(boxes.m_requests.empty());
}

TEST_F(MarkFileTest, SaveAsStaysOfferedAfterEachSave)
{
    // 保存 of a marker never saved (the dialog asks for its name), 保存 again, 另存为: after each
    // 另存为 is still there to save under another name.
    CMessageBoxCapture boxes;
    Start();
    LoadWithFabrics(TwoMaterials());
    {
        CFileDialogCapture dialog({Path("first.sff")});
        Command(ID_FILE_SAVE);
    }
    EXPECT_TRUE(Enabled(ID_FILE_SAVE_AS));
    Command(ID_TAKE_DOWN_ALL);
    Command(ID_FILE_SAVE);
    EXPECT_TRUE(Enabled(ID_FILE_SAVE_AS));
    SaveAs(Path("second.sff"));
    EXPECT_TRUE(Enabled(ID_FILE_SAVE_AS));
    CFileDialogCapture dialog({Path("third.sff")});
    Frame()->GetAction(ID_FILE_SAVE_AS)->trigger();
    shelltest::ProcessEvents();
    EXPECT_EQ(Doc()->GetPathName(), Path("third.sff"));
    EXPECT_TRUE(boxes.m_requests.empty());
}

TEST_F(MarkFileRoundTripTest, SavedOpenedAndSavedAgainWritesTheSameBytes)
{
    // Markers laid automatically (取下所有裁片) or by hand, saved (另存为), opened and saved again
    // under another name: the second mark file is the first byte for byte, and so is each
    // fabric's lay file after each save.
    using T = MarkFileRoundTripTest;
    const struct {
        const char* what;
        std::function<void(T&)> make;
    } rows[] = {
        {"not confirmed",
         [](T& t) {
             t.LoadWithFabrics(TwoMaterials());
             t.Command(ID_TAKE_DOWN_ALL);
         }},
        {"confirmed, each fabric laid",
         [](T& t) {
             t.LoadWithFabrics(TwoMaterials());
             t.Command(ID_CONFIRM_FABRIC);
             t.Command(ID_TAKE_DOWN_ALL);
             t.Pick("A");
             t.Command(ID_TAKE_DOWN_ALL);
         }},
        {"confirmed, each fabric laid, a copy of B taken back (取回裁片)",
         [](T& t) {
             t.LoadWithFabrics(TwoMaterials());
             t.Command(ID_CONFIRM_FABRIC);
             t.Pick("A");
             t.Command(ID_TAKE_DOWN_ALL);
             t.Pick("B");
             t.Command(ID_TAKE_DOWN_ALL);
             ASSERT_EQ(t.Laid().size(), 2u);
             t.ClickLaid(*t.Laid().front());
             t.Command(ID_LAY_TAKE_BACK);
             ASSERT_EQ(t.Laid().size(), 1u);
         }},
        // The sample bodice's pieces carry notches and marks, which a piece read back has laid
        // again from their lines: copies moved, turned by the grain and mirrored on the fabric.
        {"the bodice laid automatically on a fabric of 纱向 90",
         [](T& t) {
             t.LoadPieces(SampleFile("bodice.pie"));
             t.Command(ID_MAKE_FABRICS);
             t.TypeIntoGridBar(CClothInfo::RowGrainAngle, "90");
             ASSERT_EQ(t.Doc()->GetFabric()->m_block.grainAngle, 90);
             t.Command(ID_CONFIRM_FABRIC);
             t.Command(ID_TAKE_DOWN_ALL);
             ASSERT_EQ(t.Laid().size(), 2u);
         }},
        {"the graded bodice laid automatically",
         [](T& t) {
             t.LoadPieces(SampleFile("bodice-graded.pie"));
             t.Command(ID_TAKE_DOWN_ALL);
             ASSERT_EQ(t.Laid().size(), 10u);
         }},
        {"the bodice laid by hand, turned 90° and 180°, its mirrored copy too; A laid in its lay file",
         [](T& t) {
             t.LoadPieces(SampleFile("bodice.pie"));
             t.LoadPieces(t.WritePieceFile("pieces.pie", Raw(TwoMaterials())), true);
             t.Command(ID_MAKE_FABRICS);
             t.Command(ID_CONFIRM_FABRIC);
             t.Pick("A");
             t.Command(ID_TAKE_DOWN_ALL);
             t.Pick(Utf8ToGb("面料"));
             // The bar's pair: the copy, then the mirrored copy.
             for (const FloatPoint at : {FloatPoint{300, 400}, FloatPoint{800, 400}}) {
                 t.ClickBarPiece();
                 t.ClickView(at);
             }
             ASSERT_EQ(t.Laid().size(), 2u);
             t.ClickLaid(*t.Laid()[0]);
             t.Command(ID_LAY_ROTATE_90);
             t.ClickLaid(*t.Laid()[1]);
             t.Command(ID_LAY_ROTATE_180);
             EXPECT_FLOAT_EQ(t.Laid()[0]->m_info.GetFloat(CutPieceInfo::kRotation), 3.1415927f / 2);
             EXPECT_FLOAT_EQ(t.Laid()[1]->m_info.GetFloat(CutPieceInfo::kRotation), 3.1415927f);
             EXPECT_EQ(t.Laid()[1]->m_info.GetInt(CutPieceInfo::kOrientation) & 0x2, 0x2);
         }},
    };
    const auto layFiles = [](T& t) {
        std::map<std::string, std::vector<uint8_t>> out;
        for (const auto& e : t.Tree().Entries())
            if (e.get() != t.Tree().SelectedEntry())
                out[e->fabric->GetName()] = shelltest::ReadBytes(e->layFile);
        return out;
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        {
            CMessageBoxCapture boxes;
            Start();
            row.make(*this);
            SaveAs(Path("first.sff"));
            const auto laysFirst = layFiles(*this);
            Open(Path("first.sff"));
            SaveAs(Path("second.sff"));
            const std::vector<uint8_t> first = shelltest::ReadBytes(Path("first.sff"));
            const std::vector<uint8_t> second = shelltest::ReadBytes(Path("second.sff"));
            EXPECT_EQ(FirstDifference(first, second), first.size());
            EXPECT_TRUE(first == second);
            EXPECT_TRUE(layFiles(*this) == laysFirst);
            EXPECT_TRUE(boxes.m_requests.empty());
        }
        m_app.reset();
        shelltest::ProcessEvents();
        CloseSingleInstanceMutex();
    }
}
