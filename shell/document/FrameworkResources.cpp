#include "document/FrameworkResources.h"

std::string FrameworkString(unsigned id)
{
    switch (id) {
    case IDS_NOT_SAVED_SAVE:
        return "该文档还未被保存，是否保存？";
    case IDS_SAVE_CHANGES_TO:
        return "将改动保存到";
    case IDS_SAVE_CHANGES_END:
        return "吗？";
    case IDS_OPEN_FAILED:
        return "无法打开文件：";
    case IDS_SAVE_FAILED:
        return "无法保存文件：";
    case IDS_UNTITLED:
        return "无标题";
    case IDS_COMMAND_FAILURE:
        return "试图执行系统命令时失败。";
    default:
        return {};
    }
}
