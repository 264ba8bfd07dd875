// The pattern program and the grading library it loads in one process, each with its own build of
// the shared code: a notch on an outline corner is a record of its own in the program's grading
// points, and a link of the corner's record in the piece file the library writes; the program
// stays the pattern program throughout.
#include "Deliverable.h"
#include "File.h"
#include "Gradlib.h"
#include "TextCodec.h"
#include "cutpieces/DrawCutPiece.h"
#include "cutpieces/GradePointList.h"
#include "cutpieces/PieceFile.h"
#include "fills/DrawFill.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLine.h"
#include "marks/DrawNotches.h"
#include "pieces/DrawPiece.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace gradinglibrarybuildtest {

// The square (0,0)-(100,100) of piece "前片", size M, material "面料", with a notch on its corner
// (100,100).
std::unique_ptr<CDrawCutPiece> NotchedSquare()
{
    const FloatPoint corners[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    CDrawFill outline;
    for (int i = 0; i < 4; ++i)
        outline.CDrawComposite::AddChild(
            new CDrawLine(corners[i].x, corners[i].y, corners[i + 1].x, corners[i + 1].y));
    outline.m_dwState |= DOS_VALID;
    CDrawPiece piece(outline);
    auto* notch = new CDrawNotches;
    notch->CDrawObj::AddPoint(100, 100);
    piece.m_pMarks = new CDrawBlock;
    piece.m_pMarks->AddChild(notch);
    piece.m_strName = Utf8ToGb("前片");
    piece.m_strMaterial = Utf8ToGb("面料");
    piece.m_strSize = "M";
    return std::make_unique<CDrawCutPiece>(piece, 0);
}

int RecordsAt(const std::vector<const GradePointRecord*>& records, float x, float y, uint32_t* kind)
{
    int n = 0;
    for (const GradePointRecord* r : records)
        if (r->x == x && r->y == y) {
            ++n;
            *kind = r->kind;
        }
    return n;
}

TEST(GradingLibraryBuildTest, TheProgramAndTheLibraryEachFileANotchOnACornerTheirOwnWay)
{
    ASSERT_EQ(CurrentDeliverable(), Deliverable::Velmora);

    // The program's grading points: the corner's record and the notch's own.
    auto piece = NotchedSquare();
    CGradePointList list;
    list.AddPiecePoints(piece.get());
    std::vector<const GradePointRecord*> own;
    for (int i = 0; i < list.GetCount(); ++i)
        own.push_back(list.GetAt(i));
    uint32_t kind = 0;
    EXPECT_EQ(RecordsAt(own, 100, 100, &kind), 2);

    // The library's file: one record at the corner, a notch point.
    CMemFile record;
    piece->Save(&record, false);
    const auto count = static_cast<uint32_t>(record.Data().size());
    void* block = std::malloc(GRADLIB_BLOCK_COUNT_SIZE + count);
    std::memcpy(block, &count, sizeof count);
    std::memcpy(static_cast<uint8_t*>(block) + GRADLIB_BLOCK_COUNT_SIZE, record.Data().data(), count);
    const uint32_t handle = AllocSpaceForExtend();
    char sizes[2 * GRADLIB_TEXT_FIELD] = {'S', 0};
    sizes[GRADLIB_TEXT_FIELD] = 'M';
    ASSERT_EQ(SetClothSizeTable(handle, sizes, 2, "M"), 1u);
    ASSERT_EQ(AddCloth(handle, block), 1u);
    std::free(block);
    const std::filesystem::path dir = std::filesystem::path(SUITE_TEST_OUTPUT_DIR) / "grading-library-build";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "square.pie").string();
    ASSERT_EQ(SaveExtendFile(handle, path.c_str()), 1u);
    EXPECT_EQ(FreeSpaceForExtend(handle), 1u);

    CFile file(path, CFile::modeRead);
    PieceFileContent content;
    ReadPieceFile(file, content);
    ASSERT_TRUE(content.grading.has_value());
    std::vector<const GradePointRecord*> filed;
    for (const GradePointRecord& r : content.grading->points)
        filed.push_back(&r);
    kind = 0;
    EXPECT_EQ(RecordsAt(filed, 100, 100, &kind), 1);
    EXPECT_EQ(kind, GradePointRecord::kNotchKind);

    EXPECT_EQ(CurrentDeliverable(), Deliverable::Velmora);
    std::filesystem::remove_all(dir);
}

} // namespace gradinglibrarybuildtest
