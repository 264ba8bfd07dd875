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
#include "cutpieces/CutPieceInfo.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    WriteSeed("fabric_block", "huge-fine-stripes", Block(huge, false));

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
    return 0;
}
