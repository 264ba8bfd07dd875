// Binary files for records: explicit little-endian reads and writes of the widths the records
// use. A short read or an I/O error throws CFileException; readers of untrusted files check every
// count and length against the bytes left before they allocate (CheckCount, ReadString).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

class CFileException : public std::runtime_error {
public:
    enum Cause {
        generic = 1,
        fileNotFound,
        accessDenied,
        endOfFile,       // a read ran past the end of the data
        badFormat,       // a count, length or nesting the data cannot hold
        diskFull,
        notRegularFile,  // a pipe, a device or a socket: only regular files are opened
    };
    CFileException(Cause cause, const std::string& what, std::string path = {}, int osError = 0)
        : std::runtime_error(what), m_cause(cause), m_strFileName(std::move(path)), m_lOsError(osError) {}

    // The cause that an operating system error number stands for.
    static Cause CauseFromErrno(int err);

    Cause m_cause;
    std::string m_strFileName;
    int m_lOsError; // the system's error number when the system refused the operation, else 0
};

// What a failed file operation tells the user: the cause in Chinese words (the message names the
// file). The system's error number when there is one, else the cause.
std::string FileErrorText(const CFileException& e);
// The cause in Chinese words for a system error number; one the program has no words for is
// given as "系统错误 N".
std::string SystemErrorText(int err);

// Opens path as open(2) does with oflags (O_CLOEXEC added), but only a regular file: a pipe or a
// device is neither waited on nor opened, and a folder is refused as well. Answers the descriptor;
// throws CFileException (notRegularFile, EISDIR for a folder, or the system's error) when it
// cannot. Every reader and writer of a user's file opens through it.
int OpenRegularFile(const std::string& path, int oflags, unsigned mode = 0666);

class CFile {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        modeCreate = 0x1000,     // create, or truncate an existing file
        modeNoTruncate = 0x2000, // with modeCreate: keep the contents of an existing file
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    // Deepest nesting of records inside records that a reader accepts.
    static constexpr int kMaxNestingDepth = 64;

    CFile() = default;
    CFile(const std::string& path, unsigned flags); // throws CFileException when it cannot open
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual ~CFile();

    // Opens a file; false (and *error filled when given) when it cannot.
    virtual bool Open(const std::string& path, unsigned flags, CFileException** error = nullptr);
    virtual void Close();
    bool IsOpen() const;
    const std::string& GetFilePath() const { return m_strPath; }

    // Reads up to count bytes and answers how many were read (0 at the end).
    virtual unsigned Read(void* buffer, unsigned count);
    // Writes count bytes; throws CFileException when they cannot all be written.
    virtual void Write(const void* buffer, unsigned count);
    virtual uint64_t Seek(int64_t offset, SeekPosition from);
    virtual uint64_t GetPosition() const;
    virtual uint64_t GetLength() const;
    virtual void Flush();

    uint64_t SeekToBegin() { return Seek(0, begin); }
    uint64_t SeekToEnd() { return Seek(0, end); }
    // Bytes between the position and the end.
    uint64_t BytesLeft() const;

    // Reads exactly count bytes or throws CFileException(endOfFile).
    void ReadExact(void* buffer, size_t count);

    uint8_t ReadU8();
    int8_t ReadI8() { return static_cast<int8_t>(ReadU8()); }
    int16_t ReadI16();
    uint16_t ReadU16() { return static_cast<uint16_t>(ReadI16()); }
    int32_t ReadI32();
    uint32_t ReadU32() { return static_cast<uint32_t>(ReadI32()); }
    float ReadF32();
    double ReadF64();

    void WriteU8(uint8_t v);
    void WriteI8(int8_t v) { WriteU8(static_cast<uint8_t>(v)); }
    void WriteI16(int16_t v);
    void WriteU16(uint16_t v) { WriteI16(static_cast<int16_t>(v)); }
    void WriteI32(int32_t v);
    void WriteU32(uint32_t v) { WriteI32(static_cast<int32_t>(v)); }
    void WriteF32(float v);
    void WriteF64(double v);

    // Throws CFileException(badFormat) unless count elements of elementSize bytes each can still
    // be read. Call it with every count a file gives before allocating for it.
    void CheckCount(uint64_t count, uint64_t elementSize) const;

    // A string as records keep it: u32 byte length, then the bytes without a terminating zero.
    // The length is checked against the bytes left.
    std::string ReadString();
    void WriteString(const std::string& s);

    // Runs read, a reader of this file's untrusted content, and answers what it answers. Any
    // other failure than the file exception (memory that cannot be had for what the content asks,
    // a length a container cannot hold, ...) becomes CFileException(badFormat), so that every
    // reader's caller has the one file error to report instead of an error that ends the program.
    template <typename Read> auto Guarded(Read&& read) -> decltype(read())
    {
        try {
            return read();
        } catch (const CFileException&) {
            throw;
        } catch (const std::bad_alloc&) {
            ThrowError(CFileException::badFormat, "the content asks for more memory than there is");
        } catch (const std::exception& e) {
            ThrowError(CFileException::badFormat, std::string("the content cannot be read: ") + e.what());
        }
    }

    // Counts the nesting of records being read; throws CFileException(badFormat) past
    // kMaxNestingDepth. Hold one for as long as a record reads the records nested in it.
    class NestingGuard {
    public:
        explicit NestingGuard(CFile* file);
        ~NestingGuard();
        NestingGuard(const NestingGuard&) = delete;
        NestingGuard& operator=(const NestingGuard&) = delete;

    private:
        CFile* m_pFile;
    };

protected:
    [[noreturn]] void ThrowError(CFileException::Cause cause, const std::string& what) const;
    // Throws the CFileException for a system error number (its cause and the number).
    [[noreturn]] void ThrowSystemError(int err, const std::string& what) const;

    int m_fd = -1;
    std::string m_strPath;
    int m_nDepth = 0;
};

// A file held in memory: what records are written to when they travel by clipboard or between
// the programs' memory blocks, and what tests read and write.
class CMemFile : public CFile {
public:
    CMemFile() = default;
    explicit CMemFile(std::vector<uint8_t> data) : m_data(std::move(data)) {}
    CMemFile(const void* data, size_t size);

    unsigned Read(void* buffer, unsigned count) override;
    void Write(const void* buffer, unsigned count) override;
    uint64_t Seek(int64_t offset, SeekPosition from) override;
    uint64_t GetPosition() const override { return m_nPos; }
    uint64_t GetLength() const override { return m_data.size(); }
    void Close() override {}
    void Flush() override {}

    const std::vector<uint8_t>& Data() const { return m_data; }
    // Room for n bytes in all, so that writing up to them moves nothing.
    void Reserve(size_t n) { m_data.reserve(n); }
    std::vector<uint8_t> Detach();

private:
    std::vector<uint8_t> m_data;
    size_t m_nPos = 0;
};
