// Writes the seed corpora of the marker program's reader harnesses with its own writers: fabric
// blocks with the defaults, striped and shrunk, of a huge size, and damaged ones.
// Usage: fuzz_marker_seed_writer CORPUS_DIR (fuzz/seeds.sh runs it). Seeds are named seed-*.
// The program is apart from fuzz_seed_writer because it links the marker program's library.
#include "CutPieceTestSupport.h"
#include "File.h"
#include "TextCodec.h"
#include "app/ClothInfo.h"
#include "bars/PieceBar.h"
#include "bars/TreeBar.h"
#include "app/MarkFile.h"
#include "cutpieces/CutPieceInfo.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path g_root;

void WriteSeed(const std::string& corpus, const std::string& name, const std::vector<uint8_t>& bytes)
{
    const fs::path dir = g_root / corpus;
    fs::create_directories(dir);
    std::ofstream out(dir / ("seed-" + name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> Block(const CClothInfo& record, bool withTag)
{
    CMemFile file;
    record.Write(&file, withTag);
    return file.Data();
}

void WriteFabricBlockSeeds()
{
    const CClothInfo plain;
    WriteSeed("fabric_block", "default", Block(plain, false));
    WriteSeed("fabric_block", "default-tagged", Block(plain, true));

    CClothInfo checked;
    checked.SetName(Utf8ToGb("格子布"));
    checked.SetComment(Utf8ToGb("条格 10/20"));
    checked.m_block.doubleWidth = 1;
    checked.m_block.width = 150;
    checked.m_block.striped = 1;
    checked.m_block.hStart = 25;
    checked.m_block.hCount = 2;
    checked.m_block.hSpacing[0] = 10;
    checked.m_block.hSpacing[1] = 20;
    checked.m_block.vStart = 5;
    checked.m_block.vCount = 9;
    for (int i = 0; i < 9; ++i)
        checked.m_block.vSpacing[i] = 5 + i;
    checked.m_block.xShrinkage = 3;
    checked.m_block.yShrinkage = 2;
    checked.m_block.yMargin = 10;
    checked.m_block.grainLimit = 3;
    checked.m_block.grainAngle = -90;
    checked.UpdateDerived();
    WriteSeed("fabric_block", "checked-shrunk", Block(checked, false));

    CClothInfo huge;
    huge.m_block.width = 2000000000;
    huge.m_block.length = 2000000000;
    huge.m_block.striped = 1;
    huge.m_block.hCount = 1;
    huge.m_block.hSpacing[0] = 1;
    huge.m_block.vCount = 1;
    huge.m_block.vSpacing[0] = 1;
    WriteSeed("fabric_block", "huge-fine-stripes", Block(huge, false)); // refused: past the bound
    CClothInfo largest = huge;
    largest.m_block.width = CClothInfo::kMaxSizeCm;
    largest.m_block.length = CClothInfo::kMaxSizeCm;
    WriteSeed("fabric_block", "largest-fine-stripes", Block(largest, false));

    std::vector<uint8_t> tenSpacings = Block(checked, false);
    tenSpacings[44] = 10;
    WriteSeed("fabric_block", "ten-spacings", tenSpacings);
    std::vector<uint8_t> fullShrinkage = Block(checked, false);
    fullShrinkage[136] = 100;
    WriteSeed("fabric_block", "shrinkage-100", fullShrinkage);
    // A name and a comment that fill their fields without a zero, as an older version wrote a
    // long name: read, cut on a character boundary.
    std::vector<uint8_t> openTexts = Block(checked, false);
    const std::string tenCharacters = Utf8ToGb("一二三四五六七八九十");
    std::copy(tenCharacters.begin(), tenCharacters.end(), openTexts.begin());
    std::fill(openTexts.begin() + 144, openTexts.begin() + 200, 'c');
    WriteSeed("fabric_block", "open-texts", openTexts);
    std::vector<uint8_t> cut = Block(checked, false);
    cut.resize(100);
    WriteSeed("fabric_block", "cut-short", cut);
}

std::vector<uint8_t> Library(const std::vector<std::string>& names, const char* header)
{
    std::vector<uint8_t> b(CTreeBar::kLibraryHeaderSize + 4, 0);
    std::memcpy(b.data(), header, std::min(std::strlen(header), CTreeBar::kLibraryHeaderSize));
    const int32_t n = static_cast<int32_t>(names.size());
    std::memcpy(b.data() + CTreeBar::kLibraryHeaderSize, &n, 4);
    for (const std::string& name : names) {
        CClothInfo fabric;
        fabric.SetName(name);
        const std::vector<uint8_t> block = Block(fabric, false);
        const size_t at = b.size();
        b.resize(at + block.size());
        std::memcpy(b.data() + at, block.data(), block.size());
    }
    return b;
}

void WriteFabricLibrarySeeds()
{
    WriteSeed("fabric_library", "empty", Library({}, CTreeBar::kLibraryHeader));
    WriteSeed("fabric_library", "three", Library({"Denim", Utf8ToGb("格子布"), "Silk"}, CTreeBar::kLibraryHeader));
    WriteSeed("fabric_library", "other-header", Library({"Denim"}, "ClothInfos File v 2.0"));
    std::vector<uint8_t> past = Library({"Denim"}, CTreeBar::kLibraryHeader);
    past[CTreeBar::kLibraryHeaderSize + 3] = 0x7F;
    WriteSeed("fabric_library", "count-past-end", past);
}

// A marker piece: a rectangle with its texts and counts.
std::unique_ptr<CDrawCutPiece> Piece(const char* name, const char* size, int count, int flipped)
{
    auto p = cut_test::CutRectangle(0, 0, 100, 50);
    p->m_info.SetText(CutPieceInfo::kName, name);
    p->m_info.SetText(CutPieceInfo::kSizeName, size);
    p->m_info.SetText(CutPieceInfo::kMaterial, "A");
    p->m_info.SetInt(CutPieceInfo::kPieceCount, count);
    p->m_info.SetInt(CutPieceInfo::kFlippedCount, flipped);
    p->m_info.StartLayCounts();
    return p;
}

void WritePieceBarSectionSeeds()
{
    static int argc = 1;
    static char name[] = "fuzz_marker_seed_writer";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    CPieceBar bar;
    auto section = [&] {
        CMemFile file;
        bar.WriteSection(&file);
        return file.Data();
    };
    WriteSeed("piece_bar_section", "empty", section());
    for (auto* p :
         {Piece("Front", "M", 2, 1).release(), Piece("Back", "M", 1, 0).release(), Piece("Front", "L", 3, 0).release()})
        if (!bar.AddPiece(p))
            delete p;
    WriteSeed("piece_bar_section", "three-pieces", section());
    std::vector<uint8_t> huge = section();
    huge[3] = 0x7F;
    WriteSeed("piece_bar_section", "count-past-end", huge);
    // Two entries of one piece whose counts add up past what the bar takes: merged down to it.
    {
        CMemFile file;
        file.WriteI32(2);
        auto front = Piece("Front", "M", 60, 20);
        for (int i = 0; i < 2; ++i) {
            front->Save(&file, false);
            front->SaveMarkerData(&file);
        }
        WriteSeed("piece_bar_section", "merged-past-bound", file.Data());
    }
}

// Mark files of one and three fabrics with bar pieces, laid pieces and split records, as written
// before the state of the fabrics was kept, and of two fabrics confirmed and not; lay files; and
// damaged ones: no fabric, a count past the end, a split of 11, a slot past the lay, a bad
// tag, a cut.
void WriteMarkFileSeeds()
{
    std::vector<std::unique_ptr<CDrawCutPiece>> keep;
    auto lay = [&](const char* material) {
        keep.push_back(Piece("Front", "M", 2, 1));
        keep.back()->m_info.SetText(CutPieceInfo::kMaterial, material);
        keep.back()->m_info.SetInt(CutPieceInfo::kId, 0);
        CDrawCutPiece* bar = keep.back().get();
        bar->AddMatchPoint(10, 10, 1, 0, 2);
        markfile::LaySource s;
        s.bar = {bar};
        for (int i = 0; i < 3; ++i) {
            keep.push_back(Piece("Back", "M", 1, 0));
            keep.back()->m_nIndex = i;
            s.laid.push_back(keep.back().get());
        }
        s.laidCount = 3;
        return s;
    };
    auto* split = new PieceSplitRecord;
    split->piece = Piece("Whole", "M", 1, 0);
    split->n = 2;
    split->indices[0] = 0;
    split->indices[1] = 2;
    std::unique_ptr<PieceSplitRecord> owned(split);
    // Unrecorded: as files were written before the state of the fabrics was kept.
    auto mark = [&](const std::vector<const char*>& names,
                    markfile::FabricsState state = markfile::FabricsState::Unrecorded) {
        CMemFile file;
        markfile::WriteField(file, markfile::kHeader);
        file.WriteI32(static_cast<int32_t>(names.size()));
        for (size_t k = 0; k < names.size(); ++k) {
            const char* name = names[k];
            CClothInfo fabric;
            fabric.SetName(name);
            // Before 布料确认 the whole lay is under the first fabric.
            markfile::LaySource s;
            if (state != markfile::FabricsState::Unconfirmed || k == 0) {
                s = lay(name);
                s.splits = {split};
            }
            markfile::WriteMarkFabric(file, state, fabric, s);
        }
        return file.Data();
    };
    const std::vector<uint8_t> one = mark({"A"});
    const std::vector<uint8_t> three = mark({"A", "B", Utf8ToGb("格子布").c_str()});
    WriteSeed("mark_file", "one-fabric", one);
    WriteSeed("mark_file", "three-fabrics", three);
    WriteSeed("mark_file", "confirmed", mark({"A", "B"}, markfile::FabricsState::Confirmed));
    WriteSeed("mark_file", "unconfirmed", mark({"A", "B"}, markfile::FabricsState::Unconfirmed));
    auto patched = [](std::vector<uint8_t> b, size_t at, int32_t v) {
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    WriteSeed("mark_file", "no-fabric", patched(one, 15, 0));
    WriteSeed("mark_file", "fabrics-past-end", patched(one, 15, 0x7FFFFFFF));
    WriteSeed("mark_file", "bar-count-past-end", patched(one, 15 + 4 + 30 + 208 + 15, 1 << 30));
    WriteSeed("mark_file", "fabric-too-long", patched(one, 15 + 4 + 30 + 28, 300000000));
    std::vector<uint8_t> badTag = one;
    badTag[15 + 4 + 30 + 208] = 'Q';
    WriteSeed("mark_file", "bad-tag", badTag);
    WriteSeed("mark_file", "cut", std::vector<uint8_t>(three.begin(), three.begin() + static_cast<long>(three.size() / 2)));
    // Two confirmed fabrics, the second's piece to lay with the counts given: past what the bar
    // lays (refused), or more mirrored copies than copies (read, the program bringing them within).
    auto counted = [&](int toLay, int flipped) {
        CMemFile file;
        markfile::WriteField(file, markfile::kHeader);
        file.WriteI32(2);
        for (const char* name : {"A", "B"}) {
            CClothInfo fabric;
            fabric.SetName(name);
            keep.push_back(Piece("Front", "M", 2, 0));
            keep.back()->m_info.SetText(CutPieceInfo::kMaterial, name);
            if (name[0] == 'B') {
                keep.back()->m_info.SetInt(CutPieceInfo::kToLay, toLay);
                keep.back()->m_info.SetInt(CutPieceInfo::kFlippedToLay, flipped);
            }
            markfile::LaySource s;
            s.bar = {keep.back().get()};
            markfile::WriteMarkFabric(file, markfile::FabricsState::Confirmed, fabric, s);
        }
        return file.Data();
    };
    WriteSeed("mark_file", "second-bar-past-bound", counted(150, 0));
    WriteSeed("mark_file", "more-mirrored-than-copies", counted(3, 5));

    markfile::LaySource s = lay("A");
    s.splits = {split};
    const std::vector<uint8_t> layFile = markfile::LayFileBytes(s);
    WriteSeed("lay_file", "split-and-laid", layFile);
    WriteSeed("lay_file", "empty-lay", markfile::LayFileBytes({}));
    WriteSeed("lay_file", "never-written", {});
    // The split's count and its second slot, after the header, the bar, three tags and PINNUM.
    CMemFile barBytes;
    keep[0]->Save(&barBytes, false);
    keep[0]->SaveMarkerData(&barBytes);
    const size_t splitCount = 15 + 15 + 4 + barBytes.Data().size() + 15 + 15 + 4 + 15;
    WriteSeed("lay_file", "split-of-11", patched(layFile, splitCount + 4, 11));
    WriteSeed("lay_file", "slot-60", patched(layFile, splitCount + 4 + 4 + 4, 60));
    WriteSeed("lay_file", "cut", std::vector<uint8_t>(layFile.begin(), layFile.end() - 7));
    for (const auto& [name, toLay, flipped] :
         {std::tuple{"bar-past-bound", 150, 0}, std::tuple{"more-mirrored-than-copies", 3, 5}}) {
        keep.push_back(Piece("Front", "M", 2, 0));
        keep.back()->m_info.SetInt(CutPieceInfo::kToLay, toLay);
        keep.back()->m_info.SetInt(CutPieceInfo::kFlippedToLay, flipped);
        markfile::LaySource one;
        one.bar = {keep.back().get()};
        WriteSeed("lay_file", name, markfile::LayFileBytes(one));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    g_root = argv[1];
    WriteFabricBlockSeeds();
    WriteFabricLibrarySeeds();
    WritePieceBarSectionSeeds();
    WriteMarkFileSeeds();
    return 0;
}
