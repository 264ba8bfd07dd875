#include "SettingsStore.h"

#include "Deliverable.h"
#include "File.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// File format: one INI file per program.
//   [Section\Sub]
//   name=dword:16711680
//   name=sz:text with \\, \n and \xNN escapes
//   name=hex:0a1b2c
// Names are escaped like texts, with '=' written as \x3d, and a name that starts with ';' or '#'
// has that first character escaped too, so that it is not read back as a comment.
//
// As in the registry, key and value names are the same whatever their case ("…\GRADORA" and
// "…\Gradora" name one file, "Settings" and "SETTINGS" one section): the file of a program is the
// first (in byte order) of those already there whose names match without regard to case (files
// written in other spellings before are read as well, under it), or else the name as first given.

namespace {

std::string Escape(const std::string& s, bool isName)
{
    std::string out;
    static const char* hex = "0123456789abcdef";
    for (unsigned char c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c < 0x20 || c == 0x7f ||
                 (isName && (c == '=' || c == '[' || c == ']' || (out.empty() && (c == ';' || c == '#'))))) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else
            out += static_cast<char>(c);
    }
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string Unescape(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        char n = s[++i];
        if (n == 'n')
            out += '\n';
        else if (n == 'x' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
            i += 2;
        } else
            out += n;
    }
    return out;
}

// ASCII letters folded to lower case; other bytes (GB text among them) as they are.
std::string FoldCase(const std::string& s)
{
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && FoldCase(a) == FoldCase(b);
}

// Whether name is section itself or one of its sub-keys.
bool IsKeyOrSubKey(const std::string& name, const std::string& section)
{
    if (SameName(name, section))
        return true;
    return name.size() > section.size() && name[section.size()] == '\\' &&
           SameName(name.substr(0, section.size()), section);
}

void MakeDirs(const std::string& dir)
{
    std::string path;
    std::stringstream ss(dir);
    std::string part;
    if (!dir.empty() && dir[0] == '/')
        path = "/";
    while (std::getline(ss, part, '/')) {
        if (part.empty())
            continue;
        path += part + "/";
        ::mkdir(path.c_str(), 0700);
    }
}

// An exclusive lock on the file at path, created when missing, held while the object lives. Only
// a regular file is taken; where none can be had (a pipe of that name, a folder that cannot be
// written, a file system without locks) the change goes on without it, as it did before. A lock
// another program keeps is waited for a few seconds at most: a program stuck while holding it must
// not stop every settings change here (they are made on the interface's thread), so after that the
// change goes on without it too. busy is called each time the lock is found held, before the wait.
class ChangeLock {
public:
    ChangeLock(const std::string& path, const std::function<void()>& busy)
    {
        try {
            m_fd = OpenRegularFile(path, O_RDWR | O_CREAT, 0600);
        } catch (const CFileException&) {
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
        for (;;) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
                return;
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline)
                break;
            if (busy)
                busy();
            std::this_thread::sleep_for(kRetryEvery);
        }
        ::close(m_fd);
        m_fd = -1;
    }
    ~ChangeLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // lets the lock go
    }
    ChangeLock(const ChangeLock&) = delete;
    ChangeLock& operator=(const ChangeLock&) = delete;

private:
    static constexpr std::chrono::seconds kLongestWait{5};
    static constexpr std::chrono::milliseconds kRetryEvery{10};
    int m_fd = -1;
};

} // namespace

CSettingsStore& CSettingsStore::Instance()
{
    static CSettingsStore store;
    return store;
}

std::string CSettingsStore::Directory()
{
    if (const char* dir = std::getenv("SUITE_SETTINGS_DIR"); dir && *dir)
        return dir;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/kest-software";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/kest-software";
}

bool CSettingsStore::SplitKey(const std::string& key, std::string& file, std::string& section)
{
    // "Software\Vendor\Program[\Section…]": the program names the file.
    std::vector<std::string> parts;
    std::string cur;
    for (char c : key) {
        if (c == '\\' || c == '/') {
            if (!cur.empty())
                parts.push_back(cur);
            cur.clear();
        } else
            cur += c;
    }
    if (!cur.empty())
        parts.push_back(cur);
    if (parts.size() < 3)
        return false;
    for (const auto& p : parts)
        if (p == "." || p == "..")
            return false;
    file = parts[2];
    section.clear();
    for (size_t i = 3; i < parts.size(); ++i) {
        if (!section.empty())
            section += '\\';
        section += parts[i];
    }
    return true;
}

CSettingsStore::Value* CSettingsStore::Section::Find(const std::string& name)
{
    for (auto& [n, v] : values)
        if (SameName(n, name))
            return &v;
    return nullptr;
}

CSettingsStore::Section* CSettingsStore::IniFile::Find(const std::string& name)
{
    for (auto& [n, s] : sections)
        if (SameName(n, name))
            return &s;
    return nullptr;
}

CSettingsStore::DiskStamp CSettingsStore::StampOf(const std::string& path)
{
    DiskStamp stamp;
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = static_cast<uint64_t>(st.st_dev);
    stamp.inode = static_cast<uint64_t>(st.st_ino);
    stamp.size = static_cast<uint64_t>(st.st_size);
    stamp.modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changed = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

CSettingsStore::IniFile* CSettingsStore::Load(const std::string& file)
{
    const std::string folded = FoldCase(file);
    const std::string dir = Directory();
    auto it = m_files.find(folded);
    if (it != m_files.end()) {
        // The running program's own file is kept as it was read until Reload. Another file (the
        // table that all three programs share, another program's settings) may be saved by a
        // program running beside this one: every change made here is saved at once, so a file
        // that differs from what was last read or written here is read again, and a change made
        // here never writes back what that program saved.
        if (SameName(it->second.diskName, DeliverableName(CurrentDeliverable())) ||
            StampOf(dir + "/" + it->second.diskName + ".ini") == it->second.stamp)
            return &it->second;
        m_files.erase(it);
        ++m_nGeneration;
    }
    // The files of this name in any spelling, sorted; the first is the program's, whoever asks
    // first, and is read last, so that its values win.
    std::vector<std::string> spellings;
    std::error_code ec;
    for (std::filesystem::directory_iterator d(dir, ec), end; !ec && d != end; d.increment(ec)) {
        const std::string name = d->path().filename().string();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ini") == 0 &&
            SameName(name.substr(0, name.size() - 4), file) && d->is_regular_file(ec))
            spellings.push_back(name.substr(0, name.size() - 4));
    }
    std::sort(spellings.begin(), spellings.end());
    IniFile ini;
    ini.diskName = file;
    if (!spellings.empty())
        ini.diskName = spellings.front();
    std::erase(spellings, ini.diskName);
    ini.otherNames = spellings;
    // Noted before reading: a save by another program while this one reads is seen at the next use.
    ini.stamp = StampOf(dir + "/" + ini.diskName + ".ini");
    spellings.push_back(ini.diskName);
    for (const std::string& spelling : spellings)
        ReadIniFile(dir + "/" + spelling + ".ini", ini);
    return &m_files.emplace(folded, std::move(ini)).first->second;
}

void CSettingsStore::ReadIniFile(const std::string& path, IniFile& ini)
{
    // Only a regular file is read: a pipe of that name would keep the program waiting, a device
    // may never end. What is not there or cannot be read reads as no settings.
    std::string text;
    try {
        CFile file(path, CFile::modeRead);
        char buffer[65536];
        while (const unsigned n = file.Read(buffer, sizeof buffer))
            text.append(buffer, n);
    } catch (const CFileException&) {
        return;
    }
    std::istringstream in(text);
    Section* cur = nullptr;
    std::string line;
    while (in && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[' && line.back() == ']') {
            std::string name = Unescape(line.substr(1, line.size() - 2));
            cur = ini.Find(name);
            if (!cur) {
                ini.sections.emplace_back(name, Section{});
                cur = &ini.sections.back().second;
            }
            continue;
        }
        size_t eq = line.find('=');
        if (!cur || eq == std::string::npos)
            continue;
        std::string name = Unescape(line.substr(0, eq));
        std::string rest = line.substr(eq + 1);
        Value v;
        if (rest.rfind("dword:", 0) == 0) {
            v.kind = Value::Dword;
            v.dword = static_cast<uint32_t>(std::strtoul(rest.c_str() + 6, nullptr, 10));
        } else if (rest.rfind("hex:", 0) == 0) {
            v.kind = Value::Binary;
            std::string h = rest.substr(4);
            for (size_t i = 0; i + 1 < h.size(); i += 2) {
                int hi = HexDigit(h[i]), lo = HexDigit(h[i + 1]);
                if (hi < 0 || lo < 0)
                    break;
                v.bytes += static_cast<char>(hi * 16 + lo);
            }
        } else if (rest.rfind("sz:", 0) == 0) {
            v.kind = Value::String;
            v.bytes = Unescape(rest.substr(3));
        } else
            continue;
        if (Value* old = cur->Find(name))
            *old = v;
        else
            cur->values.emplace_back(name, v);
    }
}

bool CSettingsStore::Save(const std::string& file)
{
    auto it = m_files.find(FoldCase(file));
    if (it == m_files.end())
        return false;
    std::string dir = Directory();
    MakeDirs(dir);
    std::ostringstream text;
    static const char* hex = "0123456789abcdef";
    for (const auto& [sname, sec] : it->second.sections) {
        text << '[' << Escape(sname, true) << "]\n";
        for (const auto& [name, v] : sec.values) {
            text << Escape(name, true) << '=';
            switch (v.kind) {
            case Value::Dword: text << "dword:" << v.dword; break;
            case Value::String: text << "sz:" << Escape(v.bytes, false); break;
            case Value::Binary:
                text << "hex:";
                for (unsigned char c : v.bytes)
                    text << hex[c >> 4] << hex[c & 15];
                break;
            }
            text << '\n';
        }
        text << '\n';
    }
    const std::string content = text.str();
    auto write = [&](const std::string& name) {
        const std::string path = dir + "/" + name + ".ini";
        const std::string tmp = path + ".tmp" + std::to_string(::getpid());
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            if (!out)
                return false;
            out << content;
            out.flush();
            if (!out) {
                std::remove(tmp.c_str());
                return false;
            }
        }
        if (std::rename(tmp.c_str(), path.c_str()) != 0) {
            std::remove(tmp.c_str());
            return false;
        }
        return true;
    };
    if (!write(it->second.diskName))
        return false;
    it->second.stamp = StampOf(dir + "/" + it->second.diskName + ".ini");
    // The files of the other spellings, read under this one, take the same content: a value
    // deleted or changed here must not come back from them at the next reading.
    for (const std::string& other : it->second.otherNames)
        write(other);
    return true;
}

bool CSettingsStore::Change(const std::string& file, const std::function<bool(IniFile&)>& change)
{
    if (!change(*Load(file)))
        return false;
    ++m_nGeneration;
    if (SameName(file, DeliverableName(CurrentDeliverable())))
        return Save(file);
    // The lock is named after the file whatever its spelling, so that all spellings share it.
    const std::string dir = Directory();
    MakeDirs(dir);
    const ChangeLock lock(dir + "/" + FoldCase(file) + ".ini.lock", m_lockBusy);
    if (m_locked)
        m_locked();
    m_files.erase(FoldCase(file));
    if (!change(*Load(file)))
        return true; // another program made the change already
    return Save(file);
}

bool CSettingsStore::KeyExists(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    std::string file, section;
    if (!SplitKey(key, file, section))
        return false;
    IniFile* ini = Load(file);
    if (section.empty())
        return !ini->sections.empty();
    for (const auto& [name, s] : ini->sections)
        if (IsKeyOrSubKey(name, section))
            return true;
    return false;
}

void CSettingsStore::CreateKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    std::string file, section;
    if (!SplitKey(key, file, section))
        return;
    Change(file, [&](IniFile& ini) {
        if (ini.Find(section))
            return false;
        ini.sections.emplace_back(section, Section{});
        return true;
    });
}

bool CSettingsStore::DeleteKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    std::string file, section;
    if (!SplitKey(key, file, section))
        return false;
    return Change(file, [&](IniFile& ini) {
        return std::erase_if(ini.sections,
                             [&](const auto& s) { return section.empty() || IsKeyOrSubKey(s.first, section); }) > 0;
    });
}

bool CSettingsStore::DeleteValue(const std::string& key, const std::string& name)
{
    std::lock_guard lock(m_mutex);
    std::string file, section;
    if (!SplitKey(key, file, section))
        return false;
    return Change(file, [&](IniFile& ini) {
        Section* s = ini.Find(section);
        return s && std::erase_if(s->values, [&](const auto& v) { return SameName(v.first, name); }) > 0;
    });
}

CSettingsStore::Value* CSettingsStore::FindValue(const std::string& key, const std::string& name)
{
    std::string file, section;
    if (!SplitKey(key, file, section))
        return nullptr;
    Section* s = Load(file)->Find(section);
    return s ? s->Find(name) : nullptr;
}

bool CSettingsStore::GetDword(const std::string& key, const std::string& name, uint32_t& value)
{
    std::lock_guard lock(m_mutex);
    Value* v = FindValue(key, name);
    if (!v)
        return false;
    if (v->kind == Value::Dword) {
        value = v->dword;
        return true;
    }
    if (v->kind == Value::Binary && v->bytes.size() == 4) {
        const auto* b = reinterpret_cast<const unsigned char*>(v->bytes.data());
        value = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
        return true;
    }
    return false;
}

bool CSettingsStore::GetBinary(const std::string& key, const std::string& name, std::vector<uint8_t>& value)
{
    std::lock_guard lock(m_mutex);
    Value* v = FindValue(key, name);
    if (!v)
        return false;
    if (v->kind == Value::Dword) {
        value = {static_cast<uint8_t>(v->dword), static_cast<uint8_t>(v->dword >> 8),
                 static_cast<uint8_t>(v->dword >> 16), static_cast<uint8_t>(v->dword >> 24)};
        return true;
    }
    value.assign(v->bytes.begin(), v->bytes.end());
    return true;
}

bool CSettingsStore::GetString(const std::string& key, const std::string& name, std::string& value)
{
    std::lock_guard lock(m_mutex);
    Value* v = FindValue(key, name);
    if (!v || v->kind != Value::String)
        return false;
    value = v->bytes;
    return true;
}

std::vector<std::string> CSettingsStore::GetValueNames(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> names;
    std::string file, section;
    if (!SplitKey(key, file, section))
        return names;
    if (Section* s = Load(file)->Find(section))
        for (const auto& [n, v] : s->values)
            names.push_back(n);
    return names;
}

bool CSettingsStore::SetValue(const std::string& key, const std::string& name, Value v)
{
    std::lock_guard lock(m_mutex);
    std::string file, section;
    if (!SplitKey(key, file, section))
        return false;
    return Change(file, [&](IniFile& ini) {
        Section* s = ini.Find(section);
        if (!s) {
            ini.sections.emplace_back(section, Section{});
            s = &ini.sections.back().second;
        }
        if (Value* old = s->Find(name))
            *old = v;
        else
            s->values.emplace_back(name, v);
        return true;
    });
}

bool CSettingsStore::SetDword(const std::string& key, const std::string& name, uint32_t value)
{
    Value v;
    v.kind = Value::Dword;
    v.dword = value;
    return SetValue(key, name, std::move(v));
}

bool CSettingsStore::SetBinary(const std::string& key, const std::string& name, const std::vector<uint8_t>& value)
{
    Value v;
    v.kind = Value::Binary;
    v.bytes.assign(value.begin(), value.end());
    return SetValue(key, name, std::move(v));
}

bool CSettingsStore::SetString(const std::string& key, const std::string& name, const std::string& value)
{
    Value v;
    v.kind = Value::String;
    v.bytes = value;
    return SetValue(key, name, std::move(v));
}

void CSettingsStore::Reload()
{
    std::lock_guard lock(m_mutex);
    m_files.clear();
    ++m_nGeneration;
}

bool CSettingsStore::SetRawDword(const std::string& key, const std::string& name, uint32_t value)
{
    return SetBinary(key, name,
                     {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
                      static_cast<uint8_t>(value >> 24)});
}

bool CSettingsStore::SetRawFloat(const std::string& key, const std::string& name, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return SetRawDword(key, name, bits);
}

bool CSettingsStore::GetRawFloat(const std::string& key, const std::string& name, float& value)
{
    // A text of four characters is no float.
    std::string text;
    std::vector<uint8_t> bytes;
    if (GetString(key, name, text) || !GetBinary(key, name, bytes) || bytes.size() != 4)
        return false;
    const uint32_t bits = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    std::memcpy(&value, &bits, sizeof value);
    return true;
}
