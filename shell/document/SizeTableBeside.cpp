#include "document/SizeTableBeside.h"

#include "MessageBox.h"

bool AskToReplaceSizeTable(const std::string& path)
{
    return ShowMessageBox(path + "\n号型表已存在。要用当前的号型替换它吗？",
                          MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}
