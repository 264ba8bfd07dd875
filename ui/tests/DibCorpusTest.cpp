// The seed corpus of the packed DIB reader stays valid: every block checks, unpacks and paints
// (the grid paints its bitmaps and the thumbnails through the same functions).
#include "GridTestSupport.h"

#include "Bitmap.h"
#include "Dib.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

TEST(DibCorpus, EverySeedIsReadAndPainted)
{
    gridtest::EnsureApp();
    const std::filesystem::path dir = std::filesystem::path(SUITE_TEST_DATA_DIR).parent_path() / "corpus" / "dib";
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".dib")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const PackedDib dib((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string why;
        EXPECT_TRUE(CheckPackedDib(dib.data(), dib.size(), &why)) << why;
        CBitmap bitmap;
        ASSERT_TRUE(UnpackDib(dib.data(), dib.size(), bitmap));
        BITMAP bm;
        bitmap.GetBitmap(&bm);
        EXPECT_EQ(bm.bmWidth, GetDibWidth(dib.data()));
        CRecordingDC dc;
        EXPECT_GT(DrawPackedDib(&dc, {0, 0, bm.bmWidth, bm.bmHeight}, &dib, {0, 0, bm.bmWidth, bm.bmHeight}), 0);
        ++seeds;
    }
    EXPECT_GE(seeds, 10);
}
