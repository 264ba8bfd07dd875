// Packed DIBs: the bytes the writer makes for each depth, reading info and core headers, the
// refusal of damaged headers, and painting at their own size or stretched.
#include "Dib.h"
#include "Bitmap.h"
#include "DC.h"
#include "PainterDC.h"

#include "GuiApp.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using Bytes = std::vector<uint8_t>;

void Append(Bytes& b, std::initializer_list<int> values)
{
    for (int v : values)
        b.push_back(static_cast<uint8_t>(v));
}

void Append32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// An info header as the writer makes it: size 40, width, height, one plane, the bit count,
// BI_RGB, the image size, everything else 0.
Bytes InfoHeader(int width, int height, int bits, uint32_t imageSize)
{
    Bytes b;
    Append32(b, 40);
    Append32(b, static_cast<uint32_t>(width));
    Append32(b, static_cast<uint32_t>(height));
    Append(b, {1, 0, bits, 0});
    Append32(b, 0);
    Append32(b, imageSize);
    for (int i = 0; i < 4; ++i)
        Append32(b, 0);
    return b;
}

// The grey ramp a new indexed bitmap's colour table starts as, as RGBQUADs.
void AppendGreyTable(Bytes& b, int entries)
{
    for (int i = 0; i < entries; ++i) {
        const int v = entries == 1 ? 0 : i * 255 / (entries - 1);
        Append(b, {v, v, v, 0});
    }
}

CBitmap Indexed(int width, int height, int bits, std::initializer_list<int> indexes)
{
    CBitmap bitmap;
    EXPECT_TRUE(bitmap.CreateBitmap(width, height, 1, bits));
    auto it = indexes.begin();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.GetImage()->setPixel(x, y, static_cast<uint>(*it++));
    return bitmap;
}

COLORREF PixelOf(const CBitmap& bitmap, int x, int y)
{
    const QRgb p = bitmap.GetImage()->pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// A core-header DIB: 12-byte header, RGBTRIPLE table, rows bottom-up.
Bytes CoreDib(int width, int height, int bits, const std::vector<COLORREF>& table, const Bytes& rows)
{
    Bytes b;
    Append32(b, 12);
    Append(b, {width & 0xFF, width >> 8, height & 0xFF, height >> 8, 1, 0, bits, 0});
    for (COLORREF c : table)
        Append(b, {static_cast<int>(GetBValue(c)), static_cast<int>(GetGValue(c)), static_cast<int>(GetRValue(c))});
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

const CBitmap* ptr(const CBitmap& b)
{
    return &b;
}

} // namespace

TEST(Dib, TheWriterLaysOutEachDepthByteForByte)
{
    platformtest::EnsureGuiApp();
    struct Case {
        const char* name;
        std::function<CBitmap()> make;
        Bytes expected;
    };
    std::vector<Case> cases;
    {
        Bytes b = InfoHeader(3, 2, 1, 8);
        AppendGreyTable(b, 2);
        Append(b, {0x60, 0, 0, 0, 0xA0, 0, 0, 0}); // bottom row first, each padded to 4 bytes
        cases.push_back({"1 bit", [] { return Indexed(3, 2, 1, {1, 0, 1, 0, 1, 1}); }, b});
    }
    {
        Bytes b = InfoHeader(3, 2, 4, 8);
        AppendGreyTable(b, 16);
        Append(b, {0x04, 0x80, 0, 0, 0x12, 0xF0, 0, 0});
        cases.push_back({"4 bits", [] { return Indexed(3, 2, 4, {1, 2, 15, 0, 4, 8}); }, b});
    }
    {
        Bytes b = InfoHeader(2, 2, 8, 8);
        AppendGreyTable(b, 256);
        Append(b, {0xFF, 0x00, 0, 0, 0x07, 0xC8, 0, 0});
        cases.push_back({"8 bits", [] { return Indexed(2, 2, 8, {7, 200, 255, 0}); }, b});
    }
    {
        Bytes b = InfoHeader(2, 2, 24, 16); // no colour table
        Append(b, {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0});
        cases.push_back({"24 bits",
                         [] {
                             CBitmap bitmap;
                             bitmap.CreateBitmap(2, 2, 1, 24);
                             QImage& image = *bitmap.GetImage();
                             image.setPixel(0, 0, qRgb(255, 0, 0));
                             image.setPixel(1, 0, qRgb(0, 255, 0));
                             image.setPixel(0, 1, qRgb(0, 0, 255));
                             image.setPixel(1, 1, qRgb(255, 255, 255));
                             return bitmap;
                         },
                         b});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CBitmap bitmap = c.make();
        const std::unique_ptr<PackedDib> dib = MakeDibFromBitmap(&bitmap, BI_RGB);
        ASSERT_NE(dib, nullptr);
        EXPECT_EQ(*dib, c.expected);
        // And back: the same pixels, upright.
        CBitmap back;
        ASSERT_TRUE(UnpackDib(dib->data(), dib->size(), back));
        for (int y = 0; y < bitmap.GetImage()->height(); ++y)
            for (int x = 0; x < bitmap.GetImage()->width(); ++x)
                EXPECT_EQ(PixelOf(back, x, y), PixelOf(bitmap, x, y)) << x << "," << y;
    }
}

TEST(Dib, HeaderFunctions)
{
    platformtest::EnsureGuiApp();
    const CBitmap eight = Indexed(2, 2, 8, {1, 2, 3, 4});
    const auto dib8 = MakeDibFromBitmap(&eight, BI_RGB);
    EXPECT_EQ(GetDibColorCount(dib8->data()), 256u);
    EXPECT_EQ(GetDibPaletteSize(dib8->data()), 1024u);
    EXPECT_EQ(GetDibHeight(dib8->data()), 2);
    EXPECT_EQ(GetDibBits(dib8->data()), dib8->data() + 40 + 1024);

    CBitmap truecolour;
    truecolour.CreateBitmap(5, 3, 1, 24);
    const auto dib24 = MakeDibFromBitmap(&truecolour, BI_RGB);
    EXPECT_EQ(GetDibColorCount(dib24->data()), 0u);
    EXPECT_EQ(GetDibBits(dib24->data()), dib24->data() + 40);
    EXPECT_EQ(dib24->size(), 40u + 16 * 3);

    // biClrUsed overrides the count of the bit depth.
    Bytes used = InfoHeader(1, 1, 8, 4);
    used[32] = 3;
    AppendGreyTable(used, 3);
    Append(used, {2, 0, 0, 0});
    EXPECT_EQ(GetDibColorCount(used.data()), 3u);
    EXPECT_EQ(GetDibPaletteSize(used.data()), 12u);
    EXPECT_TRUE(CheckPackedDib(used.data(), used.size()));

    // A core header: 3-byte table entries, 16-bit sizes.
    const Bytes core =
        CoreDib(3, 2, 4, {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255)}, {0x20, 0x10, 0, 0, 0x01, 0x20, 0, 0});
    EXPECT_EQ(GetDibColorCount(core.data()), 16u);
    EXPECT_EQ(GetDibPaletteSize(core.data()), 48u);
    EXPECT_EQ(GetDibHeight(core.data()), 2);
    EXPECT_EQ(GetDibBits(core.data()), core.data() + 12 + 48);
}

TEST(Dib, CoreHeadersAreReadAtEveryDepth)
{
    platformtest::EnsureGuiApp();
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), black = RGB(0, 0, 0);
    auto table = [&](int entries) {
        std::vector<COLORREF> t(entries, RGB(9, 9, 9));
        t[0] = black;
        t[1] = red;
        t[entries - 1] = blue;
        return t;
    };
    struct Case {
        const char* name;
        Bytes dib;
    };
    // Each is 2 × 2: top row red, blue; bottom row black, red.
    const Case cases[] = {
        {"1 bit", CoreDib(2, 2, 1, {red, blue}, {0x40, 0, 0, 0, 0x40, 0, 0, 0})},
        {"4 bits", CoreDib(2, 2, 4, table(16), {0x01, 0, 0, 0, 0x1F, 0, 0, 0})},
        {"8 bits", CoreDib(2, 2, 8, table(256), {0x00, 0x01, 0, 0, 0x01, 0xFF, 0, 0})},
        {"24 bits", CoreDib(2, 2, 24, {}, {0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        ASSERT_TRUE(CheckPackedDib(c.dib.data(), c.dib.size(), &why)) << why;
        CBitmap bitmap;
        ASSERT_TRUE(UnpackDib(c.dib.data(), c.dib.size(), bitmap));
        if (std::string(c.name) == "1 bit") {
            // Two colours only: index 0 red, 1 blue.
            EXPECT_EQ(PixelOf(bitmap, 0, 0), red);
            EXPECT_EQ(PixelOf(bitmap, 1, 0), blue);
            continue;
        }
        EXPECT_EQ(PixelOf(bitmap, 0, 0), red);
        EXPECT_EQ(PixelOf(bitmap, 1, 0), blue);
        EXPECT_EQ(PixelOf(bitmap, 0, 1), black);
        EXPECT_EQ(PixelOf(bitmap, 1, 1), red);
    }
}

TEST(Dib, DamagedHeadersAreRefusedAndDrawNothing)
{
    platformtest::EnsureGuiApp();
    const CBitmap eight = Indexed(4, 3, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    const PackedDib good = *MakeDibFromBitmap(&eight, BI_RGB);
    ASSERT_TRUE(CheckPackedDib(good.data(), good.size()));
    auto set32 = [](PackedDib& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    struct Case {
        const char* name;
        std::function<void(PackedDib&)> damage;
    };
    const Case cases[] = {
        {"header size 41", [&](PackedDib& b) { set32(b, 0, 41); }},
        {"header size 108", [&](PackedDib& b) { set32(b, 0, 108); }},
        {"header size 0", [&](PackedDib& b) { set32(b, 0, 0); }},
        {"width 0", [&](PackedDib& b) { set32(b, 4, 0); }},
        {"negative width", [&](PackedDib& b) { set32(b, 4, static_cast<uint32_t>(-4)); }},
        {"huge width", [&](PackedDib& b) { set32(b, 4, 0x7FFFFFFF); }},
        {"height 0", [&](PackedDib& b) { set32(b, 8, 0); }},
        {"lowest height", [&](PackedDib& b) { set32(b, 8, 0x80000000u); }},
        {"two planes", [](PackedDib& b) { b[12] = 2; }},
        {"7 bits", [](PackedDib& b) { b[14] = 7; }},
        {"0 bits", [](PackedDib& b) { b[14] = 0; }},
        {"run-length compressed", [&](PackedDib& b) { set32(b, 16, BI_RLE8); }},
        {"bit fields", [&](PackedDib& b) { set32(b, 16, BI_BITFIELDS); }},
        {"257 colours", [&](PackedDib& b) { set32(b, 32, 257); }},
        {"colour count overflowing", [&](PackedDib& b) { set32(b, 32, 0xFFFFFFFFu); }},
        {"last pixel byte missing", [](PackedDib& b) { b.pop_back(); }},
        {"taller than its bits", [&](PackedDib& b) { set32(b, 8, 4); }},
        {"header cut short", [](PackedDib& b) { b.resize(30); }},
        {"three bytes", [](PackedDib& b) { b.resize(3); }},
        {"empty", [](PackedDib& b) { b.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackedDib bad = good;
        c.damage(bad);
        EXPECT_FALSE(CheckPackedDib(bad.data(), bad.size()));
        CBitmap bitmap;
        EXPECT_FALSE(UnpackDib(bad.data(), bad.size(), bitmap));
        CRecordingDC dc;
        EXPECT_EQ(DrawPackedDib(&dc, {0, 0, 4, 3}, &bad, {0, 0, 4, 3}), 0);
        EXPECT_TRUE(dc.m_calls.empty());
    }
    // A core header has no negative height and no 32-bit pixels.
    Bytes core = CoreDib(1, 1, 24, {}, {1, 2, 3, 0});
    ASSERT_TRUE(CheckPackedDib(core.data(), core.size()));
    core[10] = 32;
    EXPECT_FALSE(CheckPackedDib(core.data(), core.size()));
    CRecordingDC dc;
    EXPECT_EQ(DrawPackedDib(&dc, {0, 0, 1, 1}, nullptr, {0, 0, 1, 1}), 0);
}

TEST(Dib, PaintingAtItsOwnSizeOrStretched)
{
    platformtest::EnsureGuiApp();
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(60, 60, 1, 24));
    const PackedDib dib = *MakeDibFromBitmap(&bitmap, BI_RGB);
    CRecordingDC dc;
    // The thumbnail window's call: one pixel less than the bitmap each way, at its own size.
    EXPECT_EQ(DrawPackedDib(&dc, {5, 5, 64, 64}, &dib, {0, 0, 59, 59}), 60);
    EXPECT_EQ(DrawPackedDib(&dc, {0, 0, 30, 30}, &dib, {0, 0, 60, 60}), 60);
    EXPECT_EQ(DrawPackedDib(&dc, {0, 0, 60, 15}, &dib, {0, 10, 60, 40}), 30);
    EXPECT_EQ(dc.m_calls, (std::vector<std::string>{"Bitmap(5,5,64,64;0,0,59,59)", "Bitmap(0,0,30,30;0,0,60,60)",
                                                    "Bitmap(0,0,60,15;0,20,60,50)"}));
    // Upright on the device: the first row of the block is the bottom row of the picture.
    CBitmap two;
    two.CreateBitmap(2, 2, 1, 24);
    two.GetImage()->setPixel(0, 0, qRgb(255, 0, 0));
    two.GetImage()->setPixel(1, 1, qRgb(0, 0, 255));
    const PackedDib small = *MakeDibFromBitmap(&two, BI_RGB);
    CImageDC image(4, 4);
    EXPECT_EQ(DrawPackedDib(&image, {1, 1, 3, 3}, &small, {0, 0, 2, 2}), 2);
    EXPECT_EQ(image.GetPixel(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(image.GetPixel(2, 2), RGB(0, 0, 255));
    EXPECT_EQ(image.GetPixel(2, 1), RGB(0, 0, 0));
    EXPECT_EQ(image.GetPixel(0, 0), RGB(255, 255, 255));
}

TEST(Dib, MakingAPackedDib)
{
    platformtest::EnsureGuiApp();
    CBitmap four = Indexed(2, 1, 4, {0, 1});
    // A palette with entries gives the colour table; the rest is black.
    CPalette palette;
    palette.m_entries = {RGB(10, 20, 30), RGB(40, 50, 60)};
    const auto dib = MakeDibFromBitmap(&four, BI_RGB, &palette);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(Bytes(dib->begin() + 40, dib->begin() + 52), (Bytes{30, 20, 10, 0, 60, 50, 40, 0, 0, 0, 0, 0}));
    // Bit fields and compressed rows are not made; neither is anything without a bitmap.
    EXPECT_EQ(MakeDibFromBitmap(&four, BI_BITFIELDS), nullptr);
    EXPECT_EQ(MakeDibFromBitmap(&four, BI_RLE4), nullptr);
    EXPECT_EQ(MakeDibFromBitmap(nullptr, BI_RGB), nullptr);
    CBitmap none;
    EXPECT_EQ(MakeDibFromBitmap(&none, BI_RGB), nullptr);
    // A screen-compatible bitmap gives 32 bits per pixel and no colour table.
    CBitmap screen;
    ASSERT_TRUE(screen.CreateCompatibleBitmap(nullptr, 60, 60));
    const auto thumb = MakeDibFromBitmap(&screen, BI_RGB);
    EXPECT_EQ(thumb->size(), 40u + 60 * 60 * 4);
    EXPECT_EQ(GetDibBitCount(thumb->data()), 32);
    EXPECT_EQ((*thumb)[40], 0xFF); // white
}

TEST(Dib, DrawingABitmapAtAPoint)
{
    platformtest::EnsureGuiApp();
    CBitmap bitmap;
    bitmap.CreateBitmap(7, 5, 1, 24);
    CRecordingDC dc;
    DrawBitmapAt(&dc, &bitmap, 10, 20);
    DrawBitmapAt(&dc, nullptr, 0, 0);
    EXPECT_EQ(dc.m_calls, (std::vector<std::string>{"Bitmap(10,20,17,25;0,0,7,5)"}));
}

// Writes the seed corpus of the packed DIB reader: the writer's output at every depth, a
// top-down bitmap and core headers, into the test output folder (ui/tests/corpus/dib/ keeps a
// copy for the fuzzing harness).
TEST(Dib, SeedCorpus)
{
    platformtest::EnsureGuiApp();
    const std::filesystem::path dir = std::filesystem::path(SUITE_TEST_OUTPUT_DIR) / "dib-corpus";
    std::filesystem::create_directories(dir);
    auto write = [&](const std::string& name, const Bytes& bytes) {
        ASSERT_TRUE(CheckPackedDib(bytes.data(), bytes.size())) << name;
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    write("info-1bit.dib", *MakeDibFromBitmap(ptr(Indexed(3, 2, 1, {1, 0, 1, 0, 1, 1})), BI_RGB));
    write("info-4bit.dib", *MakeDibFromBitmap(ptr(Indexed(3, 2, 4, {1, 2, 15, 0, 4, 8})), BI_RGB));
    write("info-8bit.dib", *MakeDibFromBitmap(ptr(Indexed(2, 2, 8, {7, 200, 255, 0})), BI_RGB));
    for (int bits : {16, 24, 32}) {
        CBitmap b;
        b.CreateBitmap(5, 3, 1, bits);
        b.GetImage()->setPixel(1, 1, qRgb(200, 100, 50));
        write("info-" + std::to_string(bits) + "bit.dib", *MakeDibFromBitmap(&b, BI_RGB));
    }
    Bytes topDown = *MakeDibFromBitmap(ptr(Indexed(2, 2, 8, {1, 2, 3, 4})), BI_RGB);
    topDown[8] = 0xFE;
    topDown[9] = topDown[10] = topDown[11] = 0xFF; // height -2
    write("info-8bit-topdown.dib", topDown);
    write("core-1bit.dib", CoreDib(2, 2, 1, {RGB(255, 0, 0), RGB(0, 0, 255)}, {0x40, 0, 0, 0, 0x40, 0, 0, 0}));
    write("core-4bit.dib", CoreDib(2, 1, 4, std::vector<COLORREF>(16, RGB(1, 2, 3)), {0x1F, 0, 0, 0}));
    write("core-8bit.dib", CoreDib(1, 1, 8, std::vector<COLORREF>(256, RGB(4, 5, 6)), {0x80, 0, 0, 0}));
    write("core-24bit.dib", CoreDib(2, 2, 24, {}, {0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0}));
}

// 16-bit (5-5-5) and 32-bit pixels, and top-down rows (a negative info height): the rows of a
// top-down block start with the picture's top row; it reports its height negative and is
// painted upright, at its own size and stretched.
TEST(Dib, SixteenAndThirtyTwoBitPixelsAndTopDownRows)
{
    platformtest::EnsureGuiApp();
    // 2 × 2: top row red, blue; bottom row black, white.
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    const Bytes top16 = {0x00, 0x7C, 0x1F, 0x00}, bottom16 = {0x00, 0x00, 0xFF, 0x7F};
    const Bytes top24 = {0, 0, 0xFF, 0xFF, 0, 0, 0, 0}, bottom24 = {0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0};
    const Bytes top32 = {0, 0, 0xFF, 0, 0xFF, 0, 0, 0}, bottom32 = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};
    struct Case {
        int bits;
        bool topDown;
        const Bytes& top;
        const Bytes& bottom;
    };
    const Case cases[] = {
        {16, false, top16, bottom16}, {16, true, top16, bottom16}, {24, true, top24, bottom24},
        {32, false, top32, bottom32}, {32, true, top32, bottom32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << (c.topDown ? " bits top-down" : " bits bottom-up"));
        Bytes dib = InfoHeader(2, c.topDown ? -2 : 2, c.bits, static_cast<uint32_t>(2 * c.top.size()));
        const Bytes& first = c.topDown ? c.top : c.bottom;
        const Bytes& second = c.topDown ? c.bottom : c.top;
        dib.insert(dib.end(), first.begin(), first.end());
        dib.insert(dib.end(), second.begin(), second.end());
        std::string why;
        ASSERT_TRUE(CheckPackedDib(dib.data(), dib.size(), &why)) << why;
        EXPECT_EQ(GetDibHeight(dib.data()), c.topDown ? -2 : 2);
        EXPECT_EQ(GetDibColorCount(dib.data()), 0u);
        EXPECT_EQ(GetDibBits(dib.data()), dib.data() + 40);

        CBitmap bitmap;
        ASSERT_TRUE(UnpackDib(dib.data(), dib.size(), bitmap));
        EXPECT_EQ(PixelOf(bitmap, 0, 0), red);
        EXPECT_EQ(PixelOf(bitmap, 1, 0), blue);
        EXPECT_EQ(PixelOf(bitmap, 0, 1), black);
        EXPECT_EQ(PixelOf(bitmap, 1, 1), white);

        // Painted upright at its own size (the scan lines are its rows) and stretched twice.
        const PackedDib packed(dib.begin(), dib.end());
        CImageDC image(6, 6);
        EXPECT_EQ(DrawPackedDib(&image, {0, 0, 2, 2}, &packed, {0, 0, 2, 2}), 2);
        EXPECT_EQ(image.GetPixel(0, 0), red);
        EXPECT_EQ(image.GetPixel(1, 1), white);
        EXPECT_EQ(DrawPackedDib(&image, {2, 2, 6, 6}, &packed, {0, 0, 2, 2}), 2);
        EXPECT_EQ(image.GetPixel(2, 2), red);
        EXPECT_EQ(image.GetPixel(5, 2), blue);
        EXPECT_EQ(image.GetPixel(2, 5), black);
        EXPECT_EQ(image.GetPixel(5, 5), white);
        // One row stretched: a stretched source rectangle counts from the first row of the
        // block, the bottom row of a bottom-up picture and the top row of a top-down one.
        EXPECT_EQ(DrawPackedDib(&image, {0, 0, 4, 2}, &packed, {0, 1, 2, 2}), 1);
        EXPECT_EQ(image.GetPixel(0, 0), c.topDown ? black : red);
        EXPECT_EQ(image.GetPixel(3, 1), c.topDown ? white : blue);
    }

    // The writer lays 16- and 32-bit bitmaps out byte for byte, bottom row first.
    for (int bits : {16, 32}) {
        SCOPED_TRACE(bits);
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateBitmap(2, 2, 1, bits));
        QImage& pixels = *bitmap.GetImage();
        pixels.setPixel(0, 0, qRgb(255, 0, 0));
        pixels.setPixel(1, 0, qRgb(0, 0, 255));
        pixels.setPixel(0, 1, qRgb(0, 0, 0));
        pixels.setPixel(1, 1, qRgb(255, 255, 255));
        const auto dib = MakeDibFromBitmap(&bitmap, BI_RGB);
        ASSERT_NE(dib, nullptr);
        Bytes expected = InfoHeader(2, 2, bits, bits == 16 ? 8 : 16);
        const Bytes& top = bits == 16 ? top16 : top32;
        const Bytes& bottom = bits == 16 ? bottom16 : bottom32;
        expected.insert(expected.end(), bottom.begin(), bottom.end());
        expected.insert(expected.end(), top.begin(), top.end());
        EXPECT_EQ(*dib, expected);
    }
}
