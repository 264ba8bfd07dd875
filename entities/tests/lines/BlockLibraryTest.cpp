// Block files and the block library: the layout and its byte-for-byte round trip (nested blocks,
// blocks saved from inside a piece), the internal library read as an external file, damaged files
// refused whole with a message and the library file left as it was, saves that replace the file
// in one step and report failures, the name checks of adding and deleting, blocks nested deeper
// than the reader takes, and a delete or a clear that leaves nothing to write.
#include "lines/BlockLibrary.h"

#include "File.h"
#include "curves/DrawCurve.h"
#include "MessageBox.h"
#include "lines/DrawBlock.h"
#include "lines/DrawLine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace blocklibrarytest {

// A block of two lines with texts and a base point; nested holds a block inside it as well.
std::unique_ptr<CDrawBlock> MakeBlock(const std::string& category, const std::string& name, float x,
                                      bool nested = false)
{
    auto block = std::make_unique<CDrawBlock>();
    block->m_strCategory = category;
    block->m_strName = name;
    block->m_strDescription = "desc " + name;
    block->SetBasePoint(x, 2.0f);
    block->AddChild(new CDrawLine(x, 0.0f, x + 10.0f, 5.0f));
    block->AddChild(new CDrawLine(x + 10.0f, 5.0f, x + 20.0f, 0.0f));
    if (nested) {
        auto* inner = new CDrawBlock();
        inner->m_strName = "inner";
        inner->SetBasePoint(1.0f, 1.0f);
        inner->AddChild(new CDrawLine(0.0f, 0.0f, 3.0f, 4.0f));
        block->AddChild(inner);
    }
    return block;
}

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class BlockLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "blocklibXXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_savedPath = BlockLibraryPath;
        BlockLibraryPath = m_dir + "/Internalblock.blk";
    }
    void TearDown() override
    {
        BlockLibraryPath = m_savedPath;
        std::error_code ec;
        std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_dir, ec);
    }

    // The bytes of a file of three blocks: a plain one, a nested one, one with the piece bit.
    std::vector<uint8_t> ThreeBlocks()
    {
        auto a = MakeBlock("cat", "a", 0.0f);
        auto b = MakeBlock("cat", "b", 30.0f, true);
        auto c = MakeBlock("other", "a", 60.0f);
        c->m_dwType |= DOT_PIECE;
        return WriteBlockFile({a.get(), b.get(), c.get()});
    }

    std::string m_dir;
    std::string m_savedPath;
};

TEST_F(BlockLibraryTest, FileLayoutIsTheCountThenEachBlockRecordWithItsTypeWord)
{
    auto a = MakeBlock("c", "n", 0.0f);
    CMemFile record;
    a->Save(&record, true);
    const std::vector<uint8_t> bytes = WriteBlockFile({a.get(), nullptr});
    ASSERT_EQ(bytes.size(), 4 + record.Data().size());
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8)),
              (std::vector<uint8_t>{1, 0, 0, 0, 0x00, 0x00, 0x00, 0x40}));
    EXPECT_TRUE(std::equal(record.Data().begin(), record.Data().end(), bytes.begin() + 4));
}

TEST_F(BlockLibraryTest, BlockFilesRoundTripByteForByteWithNestedAndPieceBlocks)
{
    const std::vector<uint8_t> bytes = ThreeBlocks();
    std::vector<std::unique_ptr<CDrawBlock>> blocks;
    std::string error;
    ASSERT_TRUE(ReadBlockFile(bytes.data(), bytes.size(), blocks, error)) << error;
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[1]->GetChildCount(), 3);
    auto* inner = dynamic_cast<CDrawBlock*>(blocks[1]->GetChild(2));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->m_strName, "inner");
    EXPECT_EQ(blocks[2]->m_dwType, static_cast<uint32_t>(DOT_BLOCK | DOT_PIECE));
    std::vector<CDrawBlock*> raw;
    for (auto& b : blocks)
        raw.push_back(b.get());
    EXPECT_EQ(WriteBlockFile(raw), bytes);

    // Through the library: the internal file written and read again as an external file.
    CMessageBoxCapture boxes;
    WriteAll(BlockLibraryPath, bytes);
    CBlockLibrary library;
    ASSERT_TRUE(library.LoadInternal());
    EXPECT_EQ(library.Source, 0);
    ASSERT_TRUE(library.SaveInternal());
    EXPECT_EQ(ReadAll(BlockLibraryPath), bytes);
    std::vector<LibraryEntryInfo> internal;
    library.GetBlockInfo(internal);

    CBlockLibrary external;
    ASSERT_TRUE(external.LoadFile(BlockLibraryPath));
    EXPECT_EQ(external.Source, 1);
    std::vector<LibraryEntryInfo> shown;
    external.GetBlockInfo(shown);
    EXPECT_EQ(shown, internal);
    EXPECT_EQ(shown, (std::vector<LibraryEntryInfo>{{"cat", "a", "desc a"}, {"cat", "b", "desc b"}, {"other", "a", "desc a"}}));
    EXPECT_EQ(WriteBlockFile(external.FileBlocks), bytes);
    EXPECT_TRUE(boxes.m_requests.empty());
}

TEST_F(BlockLibraryTest, MissingOrEmptyInternalLibraryIsNoBlocksAndTheFirstSaveMakesIt)
{
    CMessageBoxCapture boxes;
    CBlockLibrary library;
    ASSERT_TRUE(library.LoadInternal());
    EXPECT_EQ(library.Source, 0);
    EXPECT_TRUE(library.InternalBlocks.empty());
    EXPECT_FALSE(std::filesystem::exists(BlockLibraryPath));

    WriteAll(BlockLibraryPath, {});
    ASSERT_TRUE(library.LoadInternal());
    EXPECT_EQ(library.Source, 0);
    auto a = MakeBlock("c", "n", 0.0f);
    ASSERT_TRUE(library.AddBlock(a.get()));
    ASSERT_TRUE(library.SaveInternal());
    EXPECT_EQ(ReadAll(BlockLibraryPath), WriteBlockFile({a.get()}));
    EXPECT_TRUE(boxes.m_requests.empty());
}

// Damaged files: refused whole with a message, nothing kept, and the internal file never written
// afterwards (an add and a save after the failed load change nothing).
TEST_F(BlockLibraryTest, DamagedFilesAreRefusedWholeAndTheLibraryFileStaysAsItWas)
{
    const std::vector<uint8_t> good = ThreeBlocks();
    std::vector<uint8_t> cut(good.begin(), good.end() - 3);
    std::vector<uint8_t> hugeCount = good;
    hugeCount[0] = hugeCount[1] = hugeCount[2] = hugeCount[3] = 0xFF;
    // A block followed by another kind of record.
    auto blockThen = [](CDrawObj& other) {
        auto a = MakeBlock("c", "n", 0.0f);
        CMemFile file;
        file.WriteU32(2);
        a->Save(&file, true);
        other.Save(&file, true);
        return file.Data();
    };
    CDrawLine line(0.0f, 0.0f, 1.0f, 1.0f);
    const std::vector<uint8_t> lineRecord = blockThen(line);
    CDrawCurve curve;
    curve.AppendNode(0.0f, 0.0f, 1.0f, true);
    curve.AppendNode(10.0f, 5.0f, 1.0f, true);
    curve.AppendNode(20.0f, 0.0f, 1.0f, true);
    const std::vector<uint8_t> curveRecord = blockThen(curve);
    std::vector<uint8_t> deep;
    {
        auto top = std::make_unique<CDrawBlock>();
        CDrawBlock* at = top.get();
        for (int i = 0; i < 100; ++i) {
            auto* next = new CDrawBlock();
            at->AddChild(next);
            at = next;
        }
        at->AddChild(new CDrawLine(0.0f, 0.0f, 1.0f, 0.0f));
        deep = WriteBlockFile({top.get()});
    }
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    std::vector<uint8_t> shortCount = {1, 0};

    const struct {
        const char* name;
        const std::vector<uint8_t>& bytes;
    } cases[] = {{"cut", cut},       {"huge count", hugeCount}, {"a line record", lineRecord},
                 {"a curve record", curveRecord},
                 {"deep nesting", deep}, {"trailing byte", trailing}, {"short count", shortCount}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<CDrawBlock>> blocks;
        std::string error;
        EXPECT_FALSE(ReadBlockFile(c.bytes.data(), c.bytes.size(), blocks, error));
        EXPECT_TRUE(blocks.empty());
        EXPECT_FALSE(error.empty());

        WriteAll(BlockLibraryPath, c.bytes);
        CMessageBoxCapture boxes;
        CBlockLibrary library;
        EXPECT_FALSE(library.LoadInternal());
        EXPECT_EQ(library.Source, -1);
        EXPECT_TRUE(library.InternalBlocks.empty());
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        EXPECT_NE(boxes.m_requests[0].text.find(BlockLibraryPath), std::string::npos);
        auto added = MakeBlock("new", "new", 0.0f);
        EXPECT_FALSE(library.AddBlock(added.get()));
        EXPECT_FALSE(library.SaveInternal());
        EXPECT_EQ(ReadAll(BlockLibraryPath), c.bytes);

        CBlockLibrary external;
        EXPECT_FALSE(external.LoadFile(BlockLibraryPath));
        EXPECT_EQ(external.Source, -1);
        EXPECT_TRUE(external.FileBlocks.empty());
        ASSERT_EQ(boxes.m_requests.size(), 2u);
        EXPECT_EQ(boxes.m_requests[1].text.rfind("打开指定文件时发生错误！", 0), 0u);
    }
}

TEST_F(BlockLibraryTest, APieceBitOnTheRecordIsStillABlockButAnyOtherClassBitIsNot)
{
    auto a = MakeBlock("c", "n", 0.0f);
    for (uint32_t extra : {0u, static_cast<uint32_t>(DOT_PIECE), static_cast<uint32_t>(DOT_LINE)}) {
        SCOPED_TRACE(extra);
        a->m_dwType = DOT_BLOCK | extra;
        const std::vector<uint8_t> bytes = WriteBlockFile({a.get()});
        std::vector<std::unique_ptr<CDrawBlock>> blocks;
        std::string error;
        EXPECT_EQ(ReadBlockFile(bytes.data(), bytes.size(), blocks, error), extra != DOT_LINE);
    }
}

TEST_F(BlockLibraryTest, AFailedSaveIsReportedAndLeavesTheOldFile)
{
    {
        // The library's folder turns out to be a file: nothing can be written there.
        CMessageBoxCapture boxes;
        BlockLibraryPath = m_dir + "/folder/Internalblock.blk";
        CBlockLibrary library;
        ASSERT_TRUE(library.LoadInternal());
        auto added = MakeBlock("new", "new", 0.0f);
        ASSERT_TRUE(library.AddBlock(added.get()));
        WriteAll(m_dir + "/folder", {1, 2, 3});
        EXPECT_FALSE(library.SaveInternal());
        ASSERT_EQ(boxes.m_requests.size(), 1u);
        EXPECT_EQ(boxes.m_requests[0].text.rfind("无法保存块库文件", 0), 0u);
        EXPECT_EQ(ReadAll(m_dir + "/folder"), (std::vector<uint8_t>{1, 2, 3}));
        BlockLibraryPath = m_dir + "/Internalblock.blk";
    }
    CMessageBoxCapture boxes;
    const std::vector<uint8_t> good = ThreeBlocks();
    WriteAll(BlockLibraryPath, good);
    CBlockLibrary library;
    ASSERT_TRUE(library.LoadInternal());
    auto added = MakeBlock("new", "new", 0.0f);
    ASSERT_TRUE(library.AddBlock(added.get()));
    // A folder the user may not write: the new file cannot be made beside the old one.
    std::filesystem::permissions(m_dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (::access(m_dir.c_str(), W_OK) == 0)
        GTEST_SKIP() << "the folder stays writable (run as the superuser)";
    EXPECT_FALSE(library.SaveInternal());
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(boxes.m_requests[0].text.rfind("无法保存块库文件", 0), 0u);
    std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadAll(BlockLibraryPath), good);
}

TEST_F(BlockLibraryTest, NamesAreUniquePerCategoryAndDeletingNeedsTheInternalLibrary)
{
    CMessageBoxCapture boxes;
    CBlockLibrary library;
    ASSERT_TRUE(library.LoadInternal());
    auto a = MakeBlock("cat", "a", 0.0f);
    auto sameNameOtherCategory = MakeBlock("dog", "a", 0.0f);
    auto sameBoth = MakeBlock("cat", "a", 5.0f);
    sameBoth->m_strDescription = "other description";
    EXPECT_TRUE(library.AddBlock(a.get()));
    EXPECT_TRUE(library.AddBlock(sameNameOtherCategory.get()));
    EXPECT_TRUE(boxes.m_requests.empty());
    EXPECT_FALSE(library.AddBlock(sameBoth.get()));
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(boxes.m_requests[0].text, "指定的名称已经存在！");
    ASSERT_EQ(library.InternalBlocks.size(), 2u);
    // The copy is the library's own: the block handed in stays the caller's.
    EXPECT_NE(library.InternalBlocks[0], a.get());
    ASSERT_TRUE(library.SaveInternal());

    CBlockLibrary external;
    ASSERT_TRUE(external.LoadFile(BlockLibraryPath));
    EXPECT_FALSE(external.DeleteBlock("cat", "a"));
    EXPECT_EQ(external.FileBlocks.size(), 2u);

    EXPECT_FALSE(library.DeleteBlock("cat", "b"));
    EXPECT_TRUE(library.DeleteBlock("cat", "a"));
    std::vector<LibraryEntryInfo> left;
    library.GetBlockInfo(left);
    EXPECT_EQ(left, (std::vector<LibraryEntryInfo>{{"dog", "a", "desc a"}}));
    EXPECT_EQ(ReadAll(BlockLibraryPath), WriteBlockFile(library.InternalBlocks));

    library.Clear();
    EXPECT_EQ(library.Source, -1);
    library.GetBlockInfo(left);
    EXPECT_TRUE(left.empty());
}

// A top block holding blocks inside blocks, levels deep, the innermost holding a line: every
// level is a record inside a record, the line too.
std::unique_ptr<CDrawBlock> NestedBlock(int levels)
{
    auto top = MakeBlock("deep", "deep", 0.0f);
    CDrawBlock* at = top.get();
    for (int i = 0; i < levels; ++i) {
        auto* next = new CDrawBlock();
        at->AddChild(next);
        at = next;
    }
    at->AddChild(new CDrawLine(0.0f, 0.0f, 1.0f, 0.0f));
    return top;
}

TEST_F(BlockLibraryTest, ABlockNestedDeeperThanTheReaderTakesIsRefusedAndTheLibraryStaysReadable)
{
    const std::vector<uint8_t> good = ThreeBlocks();
    // The top block, the nested blocks and the line: records as deep as the reader takes, and one
    // level more.
    const struct {
        int levels;
        bool added;
    } cases[] = {{CFile::kMaxNestingDepth - 2, true}, {CFile::kMaxNestingDepth - 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levels);
        WriteAll(BlockLibraryPath, good);
        CMessageBoxCapture boxes;
        CBlockLibrary library;
        ASSERT_TRUE(library.LoadInternal());
        auto deep = NestedBlock(c.levels);
        EXPECT_EQ(library.AddBlock(deep.get()), c.added);
        ASSERT_TRUE(library.SaveInternal());
        CBlockLibrary again;
        ASSERT_TRUE(again.LoadInternal());
        std::vector<LibraryEntryInfo> info;
        again.GetBlockInfo(info);
        if (c.added) {
            EXPECT_TRUE(boxes.m_requests.empty());
            EXPECT_EQ(info.back(), (LibraryEntryInfo{"deep", "deep", "desc deep"}));
        } else {
            ASSERT_EQ(boxes.m_requests.size(), 1u);
            EXPECT_NE(boxes.m_requests[0].text.find("嵌套"), std::string::npos);
            EXPECT_EQ(ReadAll(BlockLibraryPath), good);
        }
    }
}

TEST_F(BlockLibraryTest, ADeleteTheFileCannotTakeAnswersFalseAndKeepsTheBlock)
{
    const std::vector<uint8_t> good = ThreeBlocks();
    WriteAll(BlockLibraryPath, good);
    CMessageBoxCapture boxes;
    CBlockLibrary library;
    ASSERT_TRUE(library.LoadInternal());
    std::vector<LibraryEntryInfo> before;
    library.GetBlockInfo(before);
    // The library's folder turns out to be a file: nothing can be written there.
    const std::string kept = BlockLibraryPath;
    WriteAll(m_dir + "/folder", {1, 2, 3});
    BlockLibraryPath = m_dir + "/folder/Internalblock.blk";
    EXPECT_FALSE(library.DeleteBlock("cat", "b"));
    BlockLibraryPath = kept;
    ASSERT_EQ(boxes.m_requests.size(), 1u);
    EXPECT_EQ(boxes.m_requests[0].text.rfind("无法保存块库文件", 0), 0u);
    std::vector<LibraryEntryInfo> after;
    library.GetBlockInfo(after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(WriteBlockFile(library.InternalBlocks), good);
}

TEST_F(BlockLibraryTest, AfterAClearNothingIsWrittenUntilTheNextLoadEvenFromAnEmptyLibrary)
{
    CMessageBoxCapture boxes;
    CBlockLibrary library;
    ASSERT_TRUE(library.LoadInternal()); // no file: complete and empty
    library.Clear();
    EXPECT_EQ(library.Source, 0); // nothing was deleted
    auto a = MakeBlock("c", "n", 0.0f);
    EXPECT_FALSE(library.AddBlock(a.get()));
    EXPECT_FALSE(library.SaveInternal());
    EXPECT_FALSE(std::filesystem::exists(BlockLibraryPath));
    ASSERT_TRUE(library.LoadInternal());
    EXPECT_TRUE(library.AddBlock(a.get()));
    EXPECT_TRUE(boxes.m_requests.empty());
}

} // namespace blocklibrarytest
