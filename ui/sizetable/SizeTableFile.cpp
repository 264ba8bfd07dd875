#include "SizeTableFile.h"

#include "AtomicFile.h"
#include "File.h"
#include "TextCodec.h"

#include <cmath>
#include <utility>

namespace {

[[noreturn]] void Damaged(const std::string& what)
{
    throw CFileException(CFileException::badFormat, "damaged size table file: " + what);
}

// A text: int32 length, then the bytes. The length is checked against the field and the bytes
// left before anything is read.
std::string ReadText(CFile* file, const char* what)
{
    if (file->BytesLeft() < 4)
        Damaged(std::string("the length of ") + what + " is cut short");
    const int32_t length = file->ReadI32();
    if (length < 0 || static_cast<size_t>(length) > CSizeTableFile::kMaxText)
        Damaged(std::string(what) + " is " + std::to_string(length) + " bytes long; at most " +
                std::to_string(CSizeTableFile::kMaxText) + " fit");
    if (static_cast<uint64_t>(length) > file->BytesLeft())
        Damaged(std::string(what) + " is cut short");
    std::string text(static_cast<size_t>(length), '\0');
    file->ReadExact(text.data(), text.size());
    return text;
}

void WriteText(CFile* file, const std::string& text)
{
    file->WriteI32(static_cast<int32_t>(text.size()));
    file->Write(text.data(), static_cast<unsigned>(text.size()));
}

void CheckText(const std::string& text, const char* what)
{
    if (text.size() > CSizeTableFile::kMaxText)
        throw CFileException(CFileException::badFormat,
                             std::string(what) + "“" + GbToUtf8(text) + "”超过" +
                                 std::to_string(CSizeTableFile::kMaxText) + "个字节");
}

} // namespace

bool CSizeTableFile::Read(CFile* file)
{
    if (file->BytesLeft() == 0)
        return false;
    CSizeTableFile table = file->Guarded([file] {
        CSizeTableFile t;
        if (file->BytesLeft() < 8)
            Damaged("the size and variable counts are cut short");
        const int32_t sizes = file->ReadI32();
        const int32_t variables = file->ReadI32();
        // Each heading takes at least its length; each record its name length, its colour and
        // its values.
        if (variables < 0 || static_cast<uint64_t>(variables) > file->BytesLeft() / 4)
            Damaged(std::to_string(variables) + " variables cannot fit in the " + std::to_string(file->BytesLeft()) +
                    " bytes that follow");
        const uint64_t recordSize = 8 + 4 * static_cast<uint64_t>(variables);
        if (sizes < 0 || static_cast<uint64_t>(sizes) > file->BytesLeft() / recordSize)
            Damaged(std::to_string(sizes) + " sizes cannot fit in the " + std::to_string(file->BytesLeft()) +
                    " bytes that follow");
        t.m_headings.reserve(static_cast<size_t>(variables));
        for (int32_t k = 0; k < variables; ++k)
            t.m_headings.push_back(ReadText(file, "a variable heading"));
        t.m_strBaseName = ReadText(file, "the base size name");
        if (static_cast<uint64_t>(sizes) > file->BytesLeft() / recordSize)
            Damaged(std::to_string(sizes) + " sizes cannot fit in the " + std::to_string(file->BytesLeft()) +
                    " bytes that follow the headings");
        t.m_sizes.reserve(static_cast<size_t>(sizes));
        for (int32_t r = 0; r < sizes; ++r) {
            SizeRecord record;
            record.m_strName = ReadText(file, "a size name");
            file->CheckCount(4 + 4 * static_cast<uint64_t>(variables), 1);
            record.m_crColor = file->ReadU32();
            record.m_values.resize(static_cast<size_t>(variables));
            for (float& v : record.m_values)
                if (!std::isfinite(v = file->ReadF32()))
                    Damaged("the size \"" + GbToUtf8(record.m_strName) + "\" has a value that is no number");
            t.m_sizes.push_back(std::move(record));
        }
        // The last record ends the file: bytes after it are a sign that a count was misread.
        if (file->BytesLeft() > 0)
            Damaged(std::to_string(file->BytesLeft()) + " bytes follow the last size");
        // Every value that a reader takes comes from the base size: one that names none of the
        // sizes leaves nothing to take.
        if (t.BaseIndex() < 0)
            Damaged("the base size \"" + GbToUtf8(t.m_strBaseName) + "\" is none of its " +
                    std::to_string(t.m_sizes.size()) + " sizes");
        return t;
    });
    *this = std::move(table);
    return true;
}

void CSizeTableFile::Write(CFile* file) const
{
    for (const std::string& h : m_headings)
        CheckText(h, "变量名");
    CheckText(m_strBaseName, "基码名");
    for (const SizeRecord& r : m_sizes) {
        CheckText(r.m_strName, "尺码名");
        if (r.m_values.size() != m_headings.size())
            throw CFileException(CFileException::badFormat, "尺码“" + GbToUtf8(r.m_strName) + "”有" +
                                                                std::to_string(r.m_values.size()) + "个数值，变量却有" +
                                                                std::to_string(m_headings.size()) + "个");
        for (size_t k = 0; k < r.m_values.size(); ++k)
            if (!std::isfinite(r.m_values[k]))
                throw CFileException(CFileException::badFormat, "尺码“" + GbToUtf8(r.m_strName) + "”的“" +
                                                                    GbToUtf8(m_headings[k]) +
                                                                    "”不是数字或超出范围");
    }
    if (BaseIndex() < 0)
        throw CFileException(CFileException::badFormat,
                             "基码“" + GbToUtf8(m_strBaseName) + "”不在尺码中");
    file->WriteI32(static_cast<int32_t>(m_sizes.size()));
    file->WriteI32(static_cast<int32_t>(m_headings.size()));
    for (const std::string& h : m_headings)
        WriteText(file, h);
    WriteText(file, m_strBaseName);
    for (const SizeRecord& r : m_sizes) {
        WriteText(file, r.m_strName);
        file->WriteU32(r.m_crColor);
        for (float v : r.m_values)
            file->WriteF32(v);
    }
}

CSizeTableFile::LoadResult CSizeTableFile::Load(const std::string& path, std::string& error)
{
    try {
        CFile file(path, CFile::modeRead);
        return Read(&file) ? loaded : noTable;
    } catch (const CFileException& e) {
        error = path + "\n" + ErrorText(e);
        return failed;
    }
}

bool CSizeTableFile::Save(const std::string& path, std::string& error) const
{
    CMemFile data;
    try {
        Write(&data);
    } catch (const CFileException& e) {
        // A table no reader would take (see Write): refused before the file is touched, with what
        // in the table is wrong.
        error = path + "\n" + e.what();
        return false;
    }
    try {
        WriteFileAtomically(path, data.Data());
        return true;
    } catch (const CFileException& e) {
        error = path + "\n" + ErrorText(e);
        return false;
    }
}

void CSizeTableFile::SplitHeading(const std::string& heading, std::string& name, std::string& meaning)
{
    const size_t open = heading.find('(');
    if (open == std::string::npos) {
        name = heading;
        meaning.clear();
        return;
    }
    name = heading.substr(0, open);
    const size_t close = heading.find(')', open + 1);
    meaning = heading.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
}

std::string CSizeTableFile::JoinHeading(const std::string& name, const std::string& meaning)
{
    return name + "(" + meaning + ")";
}

std::string CSizeTableFile::ErrorText(const CFileException& e) { return FileErrorText(e); }

int CSizeTableFile::BaseIndex() const
{
    for (size_t i = 0; i < m_sizes.size(); ++i)
        if (m_sizes[i].m_strName == m_strBaseName)
            return static_cast<int>(i);
    return -1;
}

std::string CSizeTableFile::PathBeside(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot <= nameStart)
        return path + ".psn";
    return path.substr(0, dot) + ".psn";
}
