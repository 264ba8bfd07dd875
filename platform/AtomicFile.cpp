#include "AtomicFile.h"

#include "File.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

[[noreturn]] void ThrowFailure(const std::string& path, const char* what, int err)
{
    throw CFileException(CFileException::CauseFromErrno(err), path + ": " + what + ": " + std::strerror(err), path,
                         err);
}

// The process's umask, read without changing it (umask(2) can only be read by setting it, which
// would race with other threads creating files).
mode_t CurrentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    }
    return 022;
}

// The file that the bytes end up in: the target of a symbolic link rather than the link itself,
// so that saving through a link keeps the link.
fs::path ResolveTarget(const std::string& path)
{
    fs::path target(path);
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec)
            return resolved;
    }
    return target;
}

bool WriteAll(int fd, const uint8_t* p, size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Only a regular file is replaced: a pipe, a device, a socket or a folder standing at the target,
// or a link that leads to no file, is left as it is (the rename would put a plain file in its
// place, taking the link away or the pipe from whatever reads it).
void RefuseWhatIsNoFile(const std::string& path, const fs::path& target)
{
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return;
    if (S_ISDIR(st.st_mode))
        ThrowFailure(path, "is a folder", EISDIR);
    if (S_ISLNK(st.st_mode))
        throw CFileException(CFileException::fileNotFound, path + ": the link leads to no file", path);
    throw CFileException(CFileException::notRegularFile, path + ": not a regular file", path);
}

} // namespace

void WriteFileAtomically(const std::string& path, const void* data, size_t size)
{
    const fs::path target = ResolveTarget(path);
    RefuseWhatIsNoFile(path, target);
    fs::path dir = target.parent_path();
    if (dir.empty())
        dir = ".";

    // A hidden name beside the target, so that the rename stays within one file system. The
    // target's name is shortened as needed to keep the temporary name within NAME_MAX.
    std::string stem = target.filename().string();
    if (stem.size() > 200)
        stem.resize(200);
    std::string tmpl = (dir / ("." + stem + ".XXXXXX")).string();

    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0)
        ThrowFailure(path, "cannot create a temporary file", errno);
    const std::string tmp = tmpl;

    auto abandon = [&](const char* what, int err) {
        ::close(fd);
        ::unlink(tmp.c_str());
        ThrowFailure(path, what, err);
    };

    if (size > 0 && !WriteAll(fd, static_cast<const uint8_t*>(data), size))
        abandon("cannot write", errno);

    // A replaced file keeps its owner and group where this user may give them (the owner may
    // hand a file to any group of theirs; only the superuser to another owner), then its mode:
    // a change of owner clears the set-id bits, so the mode comes last.
    struct stat st {};
    const bool replacing = ::stat(target.c_str(), &st) == 0;
    if (replacing && ::fchown(fd, st.st_uid, st.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
        // Neither can be kept: the new file is the saving user's, as any file they make.
    }
    const mode_t mode = replacing ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    if (::fchmod(fd, mode) != 0)
        abandon("cannot set the permissions", errno);
    if (::fsync(fd) != 0)
        abandon("cannot flush", errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        ThrowFailure(path, "cannot close", err);
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        ThrowFailure(path, "cannot replace the file", err);
    }

    // Make the rename itself durable; the new content is in place either way.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

void WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& data)
{
    WriteFileAtomically(path, data.data(), data.size());
}
