#include "FormulaListFile.h"

#include "AtomicFile.h"
#include "File.h"
#include "SizeTableFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

void PutU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

// A bounded little-endian reader over the file's bytes.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    size_t Left() const { return m_size - m_pos; }
    bool U8(uint32_t& v)
    {
        if (Left() < 1)
            return false;
        v = m_data[m_pos++];
        return true;
    }
    bool U16(uint32_t& v)
    {
        if (Left() < 2)
            return false;
        v = static_cast<uint32_t>(m_data[m_pos]) | (static_cast<uint32_t>(m_data[m_pos + 1]) << 8);
        m_pos += 2;
        return true;
    }
    bool U32(uint32_t& v)
    {
        if (Left() < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(m_data[m_pos + static_cast<size_t>(i)]) << (8 * i);
        m_pos += 4;
        return true;
    }
    void Bytes(std::string& out, size_t n)
    {
        out.assign(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

} // namespace

std::vector<uint8_t> CFormulaListFile::Encode(const std::vector<std::string>& formulas)
{
    std::vector<uint8_t> out;
    AppendStrings(out, formulas);
    return out;
}

void CFormulaListFile::AppendStrings(std::vector<uint8_t>& out, const std::vector<std::string>& formulas)
{
    const size_t count = formulas.size();
    if (count < 0xFFFF)
        PutU16(out, static_cast<uint16_t>(count));
    else {
        PutU16(out, 0xFFFF);
        PutU32(out, static_cast<uint32_t>(count));
    }
    for (const std::string& f : formulas) {
        const size_t len = f.size();
        if (len < 255)
            out.push_back(static_cast<uint8_t>(len));
        else if (len < 0xFFFE) {
            out.push_back(0xFF);
            PutU16(out, static_cast<uint16_t>(len));
        } else {
            out.push_back(0xFF);
            PutU16(out, 0xFFFF);
            PutU32(out, static_cast<uint32_t>(len));
        }
        out.insert(out.end(), f.begin(), f.end());
    }
}

bool CFormulaListFile::Decode(const uint8_t* data, size_t size, std::vector<std::string>& formulas,
                              std::string& error)
{
    size_t pos = 0;
    if (!ReadStrings(data, size, &pos, formulas, error))
        return false;
    if (pos != size) {
        formulas.clear();
        error = "最后一个公式后面还有多余的数据";
        return false;
    }
    return true;
}

bool CFormulaListFile::ReadStrings(const uint8_t* data, size_t size, size_t* pos, std::vector<std::string>& formulas,
                                   std::string& error)
{
    formulas.clear();
    const size_t start = *pos <= size ? *pos : size;
    Reader in(data + start, size - start);
    auto fail = [&](const char* why) {
        formulas.clear();
        error = why;
        return false;
    };
    uint32_t count = 0;
    if (!in.U16(count))
        return fail("文件太短，没有公式数目");
    if (count == 0xFFFF && !in.U32(count))
        return fail("文件太短，没有公式数目");
    // Every formula takes at least its one length byte.
    if (count > in.Left())
        return fail("公式数目超出文件长度");
    // The count is only the file's word: room is made for no more strings than its bytes could
    // back, so that a damaged count asks for no more memory than the file holds; the list grows
    // as formulas are read.
    std::vector<std::string> list;
    list.reserve(std::min<size_t>(count, in.Left() / sizeof(std::string)));
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t len = 0;
        if (!in.U8(len))
            return fail("文件在公式中间结束");
        if (len == 0xFF) {
            if (!in.U16(len))
                return fail("文件在公式中间结束");
            if (len == 0xFFFE)
                return fail("公式长度的格式不对");
            if (len == 0xFFFF && !in.U32(len))
                return fail("文件在公式中间结束");
        }
        if (len > in.Left())
            return fail("公式长度超出文件长度");
        std::string text;
        in.Bytes(text, len);
        list.push_back(std::move(text));
    }
    *pos = size - in.Left();
    formulas = std::move(list);
    return true;
}

CFormulaListFile::LoadResult CFormulaListFile::Load(const std::string& path, std::vector<std::string>& formulas,
                                                     std::string& error)
{
    formulas.clear();
    // Only a regular file is read: a pipe would wait for a writer for ever, a device never end.
    CFile file;
    CFileException* failure = nullptr;
    if (!file.Open(path, CFile::modeRead, &failure)) {
        const bool refused = failure && (failure->m_cause == CFileException::notRegularFile ||
                                         failure->m_lOsError == EISDIR);
        if (refused)
            error = FileErrorText(*failure);
        delete failure;
        return refused ? damaged : missing;
    }
    std::vector<uint8_t> bytes;
    try {
        const uint64_t length = file.GetLength();
        if (length > kMaxFileSize) {
            error = "文件太大，不是公式列表文件";
            return damaged;
        }
        bytes.resize(static_cast<size_t>(length));
        file.ReadExact(bytes.data(), bytes.size());
    } catch (const CFileException& e) {
        error = FileErrorText(e);
        return damaged;
    }
    return Decode(bytes.data(), bytes.size(), formulas, error) ? loaded : damaged;
}

bool CFormulaListFile::Save(const std::string& path, const std::vector<std::string>& formulas, std::string& error)
{
    try {
        WriteFileAtomically(path, Encode(formulas));
        return true;
    } catch (const CFileException& e) {
        error = CSizeTableFile::ErrorText(e);
        return false;
    }
}
