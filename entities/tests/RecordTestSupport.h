// Helpers of the entity tests: records written to and read from memory, the words inside them,
// and a point entity that counts its living instances (to tell which children a container
// deletes).
#pragma once

#include "File.h"
#include "base/DrawObj.h"
#include "factory/EntityFactory.h"
#include "lines/DrawPoint.h"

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

inline void PutU32At(std::vector<uint8_t>& bytes, size_t offset, uint32_t v)
{
    std::memcpy(bytes.data() + offset, &v, 4);
}

class CCountedPoint : public CDrawPoint {
public:
    CCountedPoint(float x, float y) : CDrawPoint(x, y) { ++s_nAlive; }
    CCountedPoint(const CCountedPoint& src) : CDrawPoint(src) { ++s_nAlive; }
    ~CCountedPoint() override { --s_nAlive; }
    static int& Live() { return s_nAlive; }
    static inline int s_nAlive = 0;
};
