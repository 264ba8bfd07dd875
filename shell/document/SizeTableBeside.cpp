#include "document/SizeTableBeside.h"

#include "MessageBox.h"

#include <cerrno>
#include <sys/stat.h>

bool AskToReplaceSizeTable(const std::string& path, const std::string& note)
{
    return ShowMessageBox(path + "\n号型表已存在。要用当前的号型替换它吗？" + (note.empty() ? "" : "\n" + note),
                          MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

std::string NoFileStandsAt(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0)
        return {};
    if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? "一个指向不存在的文件的链接" : "一个打不开的链接";
    if (S_ISREG(st.st_mode))
        return {};
    if (S_ISDIR(st.st_mode))
        return "一个文件夹";
    if (S_ISFIFO(st.st_mode))
        return "一个管道";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return "一个设备";
    if (S_ISSOCK(st.st_mode))
        return "一个套接字";
    return "一个特殊文件";
}
