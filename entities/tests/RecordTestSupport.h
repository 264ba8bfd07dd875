// Helpers of the entity tests: records written to and read from memory, the words inside them,
// and a point entity that counts its living instances (to tell which children a container
// deletes).
#pragma once

#include "File.h"
#include "base/DrawObj.h"
#include "factory/EntityFactory.h"
#include "lines/DrawPoint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

inline std::vector<uint8_t> Record(CDrawObj& obj, bool withType = true)
{
    CMemFile file;
    obj.Save(&file, withType);
    return file.Data();
}

inline std::unique_ptr<CDrawObj> Read(const std::vector<uint8_t>& bytes)
{
    CMemFile file(bytes);
    return std::unique_ptr<CDrawObj>(CreateObjectFromStream(&file));
}

inline uint32_t U32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

inline int32_t I32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    return static_cast<int32_t>(U32At(bytes, offset));
}

inline float F32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    float v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

inline void PutU32At(std::vector<uint8_t>& bytes, size_t offset, uint32_t v)
{
    std::memcpy(bytes.data() + offset, &v, 4);
}

// The entity writes a record that reads back as an entity writing the same record.
inline void ExpectRoundTrip(CDrawObj& obj)
{
    const std::vector<uint8_t> bytes = Record(obj);
    const auto back = Read(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Record(*back), bytes);
}

class CCountedPoint : public CDrawPoint {
public:
    CCountedPoint(float x, float y) : CDrawPoint(x, y) { ++s_nAlive; }
    CCountedPoint(const CCountedPoint& src) : CDrawPoint(src) { ++s_nAlive; }
    ~CCountedPoint() override { --s_nAlive; }
    static int& Live() { return s_nAlive; }
    static inline int s_nAlive = 0;
};
