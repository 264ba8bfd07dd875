#include "File.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

CFileException::Cause CFileException::CauseFromErrno(int err)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR: return CFileException::fileNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return CFileException::accessDenied;
    case ENOSPC:
    case EDQUOT: return CFileException::diskFull;
    default: return CFileException::generic;
    }
}

std::string SystemErrorText(int err)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR: return "文件不存在";
    case EACCES:
    case EPERM: return "没有访问该文件的权限";
    case EROFS: return "文件所在的磁盘是只读的";
    case ENOSPC:
    case EDQUOT: return "磁盘已满";
    case EISDIR: return "这是一个文件夹，不是文件";
    case EMFILE:
    case ENFILE: return "打开的文件太多";
    case EIO: return "读写磁盘出错";
    case ENAMETOOLONG: return "文件名太长";
    default: return "系统错误 " + std::to_string(err);
    }
}

std::string FileErrorText(const CFileException& e)
{
    if (e.m_lOsError != 0)
        return SystemErrorText(e.m_lOsError);
    switch (e.m_cause) {
    case CFileException::fileNotFound: return "文件不存在";
    case CFileException::accessDenied: return "没有访问该文件的权限";
    case CFileException::endOfFile: return "文件不完整";
    case CFileException::badFormat: return "文件格式不对或文件已损坏";
    case CFileException::diskFull: return "磁盘已满";
    case CFileException::notRegularFile: return "这不是普通文件（是管道或设备），不能打开";
    default: return "读写文件出错";
    }
}

namespace {

template <typename T>
T FromLittleEndian(const uint8_t* b)
{
    static_assert(std::is_integral_v<T>);
    std::make_unsigned_t<T> v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<std::make_unsigned_t<T>>(static_cast<std::make_unsigned_t<T>>(b[i]) << (8 * i));
    return static_cast<T>(v);
}

template <typename T>
void ToLittleEndian(T value, uint8_t* b)
{
    auto v = static_cast<std::make_unsigned_t<T>>(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        b[i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace

namespace {

// The refusal of what is no regular file: a folder as the system names it, anything else as such.
CFileException NotRegularFile(const std::string& path, mode_t mode)
{
    if (S_ISDIR(mode))
        return CFileException(CFileException::CauseFromErrno(EISDIR), path + ": " + std::strerror(EISDIR), path,
                              EISDIR);
    return CFileException(CFileException::notRegularFile, path + ": not a regular file", path);
}

} // namespace

int OpenRegularFile(const std::string& path, int oflags, unsigned mode)
{
    // What is there already is looked at first, so that a device is not even opened (opening one
    // can wait for it or set it going); the descriptor is looked at again below, since the name
    // may have changed in between. Opened without waiting: a pipe with no writer would block here.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        throw NotRegularFile(path, st.st_mode);
    const int fd = ::open(path.c_str(), oflags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, static_cast<mode_t>(mode));
    if (fd < 0) {
        const int err = errno;
        // A pipe that appeared in between and has no reader refuses a writer this way.
        if (err == ENXIO && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            throw NotRegularFile(path, st.st_mode);
        throw CFileException(CFileException::CauseFromErrno(err), path + ": " + std::strerror(err), path, err);
    }
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        throw CFileException(CFileException::CauseFromErrno(err), path + ": " + std::strerror(err), path, err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw NotRegularFile(path, st.st_mode);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

CFile::CFile(const std::string& path, unsigned flags)
{
    CFileException* error = nullptr;
    if (!Open(path, flags, &error)) {
        CFileException copy = *error;
        delete error;
        throw copy;
    }
}

CFile::~CFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CFile::Open(const std::string& path, unsigned flags, CFileException** error)
{
    Close();
    int oflags = 0;
    if (flags & modeReadWrite)
        oflags |= O_RDWR;
    else if (flags & modeWrite)
        oflags |= O_WRONLY;
    else
        oflags |= O_RDONLY;
    if (flags & modeCreate) {
        oflags |= O_CREAT;
        if (!(flags & modeNoTruncate))
            oflags |= O_TRUNC;
    }
    int fd = -1;
    try {
        fd = OpenRegularFile(path, oflags);
    } catch (const CFileException& e) {
        if (error)
            *error = new CFileException(e);
        return false;
    }
    m_fd = fd;
    m_strPath = path;
    return true;
}

void CFile::Close()
{
    if (m_fd >= 0) {
        int rc = ::close(m_fd);
        m_fd = -1;
        if (rc != 0)
            ThrowSystemError(errno, "close failed");
    }
}

bool CFile::IsOpen() const { return m_fd >= 0; }

void CFile::ThrowError(CFileException::Cause cause, const std::string& what) const
{
    throw CFileException(cause, m_strPath.empty() ? what : m_strPath + ": " + what, m_strPath);
}

void CFile::ThrowSystemError(int err, const std::string& what) const
{
    throw CFileException(CFileException::CauseFromErrno(err), m_strPath.empty() ? what : m_strPath + ": " + what,
                         m_strPath, err);
}

unsigned CFile::Read(void* buffer, unsigned count)
{
    if (m_fd < 0)
        ThrowError(CFileException::generic, "file not open");
    auto* p = static_cast<uint8_t*>(buffer);
    unsigned done = 0;
    while (done < count) {
        ssize_t n = ::read(m_fd, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowSystemError(errno, std::strerror(errno));
        }
        if (n == 0)
            break;
        done += static_cast<unsigned>(n);
    }
    return done;
}

void CFile::Write(const void* buffer, unsigned count)
{
    if (m_fd < 0)
        ThrowError(CFileException::generic, "file not open");
    auto* p = static_cast<const uint8_t*>(buffer);
    unsigned done = 0;
    while (done < count) {
        ssize_t n = ::write(m_fd, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowSystemError(errno, std::strerror(errno));
        }
        done += static_cast<unsigned>(n);
    }
}

uint64_t CFile::Seek(int64_t offset, SeekPosition from)
{
    if (m_fd < 0)
        ThrowError(CFileException::generic, "file not open");
    int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    off_t pos = ::lseek(m_fd, offset, whence);
    if (pos < 0)
        ThrowError(CFileException::badFormat, "seek failed");
    return static_cast<uint64_t>(pos);
}

uint64_t CFile::GetPosition() const
{
    if (m_fd < 0)
        return 0;
    off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
    return pos < 0 ? 0 : static_cast<uint64_t>(pos);
}

uint64_t CFile::GetLength() const
{
    if (m_fd < 0)
        return 0;
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        return 0;
    return static_cast<uint64_t>(st.st_size);
}

void CFile::Flush()
{
    if (m_fd >= 0 && ::fsync(m_fd) != 0 && errno != EINVAL)
        ThrowSystemError(errno, std::strerror(errno));
}

uint64_t CFile::BytesLeft() const
{
    uint64_t len = GetLength();
    uint64_t pos = GetPosition();
    return pos < len ? len - pos : 0;
}

void CFile::ReadExact(void* buffer, size_t count)
{
    auto* p = static_cast<uint8_t*>(buffer);
    while (count > 0) {
        unsigned chunk = count > 0x40000000u ? 0x40000000u : static_cast<unsigned>(count);
        unsigned n = Read(p, chunk);
        if (n != chunk)
            ThrowError(CFileException::endOfFile, "unexpected end of data");
        p += n;
        count -= n;
    }
}

uint8_t CFile::ReadU8()
{
    uint8_t b = 0;
    ReadExact(&b, 1);
    return b;
}

int16_t CFile::ReadI16()
{
    uint8_t b[2];
    ReadExact(b, 2);
    return FromLittleEndian<int16_t>(b);
}

int32_t CFile::ReadI32()
{
    uint8_t b[4];
    ReadExact(b, 4);
    return FromLittleEndian<int32_t>(b);
}

float CFile::ReadF32()
{
    uint32_t bits = ReadU32();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

double CFile::ReadF64()
{
    uint8_t b[8];
    ReadExact(b, 8);
    uint64_t bits = FromLittleEndian<uint64_t>(b);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

void CFile::WriteU8(uint8_t v) { Write(&v, 1); }

void CFile::WriteI16(int16_t v)
{
    uint8_t b[2];
    ToLittleEndian(v, b);
    Write(b, 2);
}

void CFile::WriteI32(int32_t v)
{
    uint8_t b[4];
    ToLittleEndian(v, b);
    Write(b, 4);
}

void CFile::WriteF32(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    WriteU32(bits);
}

void CFile::WriteF64(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    uint8_t b[8];
    ToLittleEndian(bits, b);
    Write(b, 8);
}

void CFile::CheckCount(uint64_t count, uint64_t elementSize) const
{
    uint64_t left = BytesLeft();
    if (elementSize == 0)
        elementSize = 1;
    if (count > left / elementSize)
        ThrowError(CFileException::badFormat,
                   "count " + std::to_string(count) + " exceeds the " + std::to_string(left) + " bytes left");
}

std::string CFile::ReadString()
{
    uint32_t len = ReadU32();
    CheckCount(len, 1);
    std::string s(len, '\0');
    if (len)
        ReadExact(s.data(), len);
    return s;
}

void CFile::WriteString(const std::string& s)
{
    WriteU32(static_cast<uint32_t>(s.size()));
    if (!s.empty())
        Write(s.data(), static_cast<unsigned>(s.size()));
}

CFile::NestingGuard::NestingGuard(CFile* file) : m_pFile(file)
{
    if (++m_pFile->m_nDepth > kMaxNestingDepth) {
        --m_pFile->m_nDepth;
        m_pFile->ThrowError(CFileException::badFormat, "records nested too deeply");
    }
}

CFile::NestingGuard::~NestingGuard() { --m_pFile->m_nDepth; }

// ---------------------------------------------------------------------------------------------

CMemFile::CMemFile(const void* data, size_t size)
    : m_data(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size)
{
}

unsigned CMemFile::Read(void* buffer, unsigned count)
{
    size_t left = m_nPos < m_data.size() ? m_data.size() - m_nPos : 0;
    size_t n = count < left ? count : left;
    if (n)
        std::memcpy(buffer, m_data.data() + m_nPos, n);
    m_nPos += n;
    return static_cast<unsigned>(n);
}

void CMemFile::Write(const void* buffer, unsigned count)
{
    if (count == 0)
        return;
    // Appending, the common case, grows the buffer without first zeroing the new bytes.
    if (m_nPos == m_data.size()) {
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        m_data.insert(m_data.end(), bytes, bytes + count);
        m_nPos = m_data.size();
        return;
    }
    size_t end = m_nPos + count;
    if (end > m_data.size())
        m_data.resize(end);
    std::memcpy(m_data.data() + m_nPos, buffer, count);
    m_nPos = end;
}

uint64_t CMemFile::Seek(int64_t offset, SeekPosition from)
{
    int64_t base = from == begin ? 0 : from == current ? static_cast<int64_t>(m_nPos) : static_cast<int64_t>(m_data.size());
    int64_t pos = base + offset;
    if (pos < 0)
        ThrowError(CFileException::badFormat, "seek before the start");
    m_nPos = static_cast<size_t>(pos);
    return m_nPos;
}

std::vector<uint8_t> CMemFile::Detach()
{
    m_nPos = 0;
    return std::move(m_data);
}
