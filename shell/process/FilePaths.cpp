#include "process/FilePaths.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

size_t NameStart(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// Position of the dot that starts the extension of the file name, or npos.
size_t ExtensionDot(const std::string& path)
{
    size_t start = NameStart(path);
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= start)
        return std::string::npos;
    return dot;
}

bool MakeDir(const std::string& dir)
{
    if (::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST)
        return true;
    return false;
}

// A folder of this user, not a link; group and other bits are taken away when private is asked.
bool IsOwnDirectory(const std::string& dir, bool makePrivate)
{
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if (makePrivate && (st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0)
        return false;
    return true;
}

std::string CacheDirectory()
{
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.cache";
}

// A path directly in the private temporary folder whose name CreatePrivateTempFile could have
// made with this prefix and extension (the name only: the file need not exist).
bool IsOwnFileName(const std::string& path, const std::string& prefix, const std::string& ext)
{
    std::string dir = PrivateTempDirectory();
    if (dir.empty() || path.size() <= dir.size() + 1 || path.compare(0, dir.size() + 1, dir + "/") != 0)
        return false;
    std::string name = path.substr(dir.size() + 1);
    std::string head = prefix.substr(0, 3);
    std::string suffix = "." + ext;
    if (name.size() != head.size() + 6 + suffix.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    for (size_t i = head.size(); i < head.size() + 6; ++i) {
        char c = name[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

std::string ReplaceExtension(const std::string& path, const std::string& ext)
{
    size_t dot = ExtensionDot(path);
    std::string stem = dot == std::string::npos ? path : path.substr(0, dot);
    return stem + "." + ext;
}

std::string FileTitle(const std::string& path)
{
    size_t start = NameStart(path);
    size_t dot = ExtensionDot(path);
    return path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
}

std::string PrivateTempDirectory()
{
    std::string cache = CacheDirectory();
    std::string suite = cache + "/kest-software";
    std::string dir = suite + "/tmp";
    // The cache folder itself may be shared with other programs: only its existence matters.
    if (::mkdir(cache.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    if (!MakeDir(suite) || !IsOwnDirectory(suite, true))
        return {};
    if (!MakeDir(dir) || !IsOwnDirectory(dir, true))
        return {};
    return dir;
}

std::string PrivateTempDirectoryName() { return CacheDirectory() + "/kest-software/tmp"; }

std::string RuntimeDirectory()
{
    if (const char* rt = std::getenv("XDG_RUNTIME_DIR"); rt && *rt == '/' && IsOwnDirectory(rt, false))
        return rt;
    return PrivateTempDirectory();
}

std::string CreatePrivateTempFile(const std::string& prefix, const std::string& ext, int* err)
{
    errno = 0;
    std::string dir = PrivateTempDirectory();
    if (dir.empty()) {
        if (err)
            *err = errno ? errno : EACCES;
        return {};
    }
    std::string suffix = "." + ext;
    std::string name = dir + "/" + prefix.substr(0, 3) + "XXXXXX" + suffix;
    int fd = ::mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (fd < 0) {
        if (err)
            *err = errno;
        return {};
    }
    ::close(fd);
    return name;
}

int RemoveStaleTemporaries(const std::string& prefix)
{
    std::string dir = PrivateTempDirectory();
    if (dir.empty())
        return 0;
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return 0;
    int removed = 0;
    while (const dirent* e = ::readdir(d)) {
        // "." + the file's name + "." + six characters of mkstemp.
        std::string name = e->d_name;
        if (name.size() < 9 || name[0] != '.' || name[name.size() - 7] != '.')
            continue;
        std::string target = dir + "/" + name.substr(1, name.size() - 8);
        if (!IsOwnFileName(target, prefix, "tmp") && !IsOwnFileName(target, prefix, "psn"))
            continue;
        struct stat st {};
        std::string path = dir + "/" + name;
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
            ::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(d);
    return removed;
}

bool IsPrivateTempFile(const std::string& path, const std::string& prefix, const std::string& ext)
{
    if (!IsOwnFileName(path, prefix, ext))
        return false;
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid();
}
