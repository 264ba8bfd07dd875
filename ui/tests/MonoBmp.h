#pragma once
// A picture file for the tests of the picture window and of what shows it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace uitest {

// A two-colour BMP of w × h pixels at the resolution given (pixels per metre), every pixel white.
inline std::string WriteMonoBmp(const std::filesystem::path& path, uint32_t w, uint32_t h, uint32_t perMetre)
{
    const uint32_t row = (w + 31) / 32 * 4;
    const uint32_t bits = row * h;
    const uint32_t offset = 14 + 40 + 8;
    std::string bytes;
    auto u16 = [&](uint16_t v) { bytes.append({static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}); };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    bytes += "BM";
    u32(offset + bits);
    u32(0);
    u32(offset);
    u32(40);
    u32(w);
    u32(h);
    u16(1);
    u16(1);
    u32(0);
    u32(bits);
    u32(perMetre);
    u32(perMetre);
    u32(2);
    u32(0);
    u32(0x00000000); // black
    u32(0x00FFFFFF); // white
    bytes.append(bits, static_cast<char>(0xFF));
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path.string();
}

} // namespace uitest
