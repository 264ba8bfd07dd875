#include "app/CommandTable.h"

#include "app/MarkerStrings.h"
#include "app/Resource.h"

#include <map>

namespace {

const std::map<unsigned, const char*>& Strings()
{
    static const std::map<unsigned, const char*> strings = {
        {IDR_MAINFRAME, "Orvane服装CAD--排版\nLayora\nMark\nMark Files(*.sff)\n.sff\nDORUZOZ.Mark\nMark Document"},
        {IDS_APP_TITLE, "Layora"},
        {IDS_IDLE_MESSAGE, "就绪"},
        {ID_FILE_NEW, "新建\n新建"},
        {ID_FILE_OPEN, "打开\n打开"},
        {ID_FILE_CLOSE, "关闭\n关闭"},
        {ID_FILE_SAVE, "保存\n保存"},
        {ID_FILE_SAVE_AS, "另存为\n另存为"},
        {ID_FILE_PRINT_SETUP, "打印设置\n打印设置"},
        {ID_FILE_PRINT, "打印\n打印"},
        {ID_FILE_PRINT_PREVIEW, "打印预览\n打印预览"},
        {ID_FILE_PLOT, "打印到绘图仪\n打印到绘图仪"},
        {ID_APP_ABOUT, "关于\n关于"},
        {ID_APP_EXIT, "退出\n退出"},
        {ID_ZOOM_FULL_SCREEN, "全屏显示\n全屏显示"},
        {ID_SHOW_ANNOTATIONS, "标注显示\n标注显示"},
        {ID_LOAD_PIECES, "调入裁片\n调入裁片"},
        {ID_ADD_PIECES, "添加裁片\n添加裁片"},
        {ID_CLEAR_PIECES, "清除\n清除"},
        {ID_DELETE_PIECE, "裁片删除\n裁片删除"},
        {ID_TAKE_DOWN_ALL, "取下所有裁片\n取下所有裁片"},
        {ID_CONFIRM_FABRIC, "布料确认\n布料确认"},
        {ID_MAKE_FABRICS, "布料设置\n布料设置"},
        {ID_PIECE_INFO, "裁片信息\n裁片信息"},
        {ID_FABRIC_INFO, "布料信息\n布料信息"},
        {ID_KEY_POINTS, "关键点显示\n关键点显示"},
        {ID_PLAID_STATE, "条格排料状态\n条格排料状态"},
        {ID_LOAD_LAY_FILE, "调入临时文件\n调入临时文件"},
        {ID_SHOW_INNER_LINES, "内线显示\n内线显示"},
        {ID_SHOW_SEAM_ALLOWANCE, "缝边显示\n缝边显示"},
        {ID_SHOW_NET_EDGE, "净边显示\n净边显示"},
        {ID_SHOW_STYLE_NUMBER, "款号\n款号"},
        {ID_SHOW_PIECE_NAME, "裁片名\n裁片名"},
        {ID_SHOW_MATERIAL_NAME, "物料名\n物料名"},
        {ID_SHOW_SIZE_NAME, "号型名\n号型名"},
        {ID_SHOW_PIECES_PER_SET, "套内片数\n套内片数"},
        {ID_LAY_ROTATE_90, "旋转90度\n旋转90度"},
        {ID_LAY_ROTATE_180, "旋转180度\n旋转180度"},
        {ID_LAY_FLIP, "翻转\n翻转"},
        {ID_LAY_LOCK, "锁定\n锁定"},
        {ID_LAY_PUSH_LEFT, "向左靠拢\n向左靠拢"},
        {ID_LAY_PUSH_RIGHT, "向右靠拢\n向右靠拢"},
        {ID_LAY_PUSH_UP, "向上靠拢\n向上靠拢"},
        {ID_LAY_PUSH_DOWN, "向下靠拢\n向下靠拢"},
        {ID_LAY_MAKE_BLOCK, "组成块\n组成块"},
        {ID_LAY_BREAK_BLOCK, "解散块\n解散块"},
        {ID_LAY_TAKE_BACK, "取回裁片\n取回裁片"},
        {ID_LAY_SPLIT, "分割裁片\n分割裁片"},
        {ID_LAY_PROPERTIES, "裁片属性\n裁片属性"},
        {ID_LAY_LENGTH_LINE, "长度线\n长度线"},
        {ID_INDICATOR_MOUSE, "鼠标位置"},
        {ID_INDICATOR_USED_LENGTH, "用料长度(cm)"},
        {ID_INDICATOR_UTILISATION, "用料率(%)"},
        {ID_INDICATOR_PLACED, "已排裁片"},
        {ID_INDICATOR_UNPLACED, "未排裁片"},
        {ID_INDICATOR_LAY_TIME, "排料时间(s)"},
    };
    return strings;
}

} // namespace

const std::vector<MenuEntry>& MainMenu()
{
    static const std::vector<MenuEntry> menu = {
        {0, 0, "文件(&F)"},
        {1, ID_FILE_NEW, "新建(&N)\tCtrl+N"},
        {1, ID_FILE_OPEN, "打开(&O)...\tCtrl+O"},
        {1, ID_FILE_SAVE, "保存(&S)\tCtrl+S"},
        {1, ID_FILE_SAVE_AS, "另存为(&A)..."},
        {1, 0, nullptr},
        {1, ID_LOAD_LAY_FILE, "调入临时文件"},
        {1, 0, nullptr},
        {1, ID_FILE_PRINT, "打印(&P)..."},
        {1, ID_FILE_PRINT_PREVIEW, "打印预览(&V)"},
        {1, ID_FILE_PLOT, "打印到绘图仪"},
        {1, ID_FILE_PRINT_SETUP, "打印设置(&R)..."},
        {1, 0, nullptr},
        {1, ID_APP_EXIT, "退出(&X)"},
        {0, 0, "裁片(&P)"},
        {1, ID_LOAD_PIECES, "调入裁片"},
        {1, ID_ADD_PIECES, "添加裁片"},
        {1, ID_CLEAR_PIECES, "清除"},
        {1, ID_DELETE_PIECE, "裁片删除"},
        {1, 0, nullptr},
        {1, ID_TAKE_DOWN_ALL, "取下所有裁片"},
        {0, 0, "布料(&C)"},
        {1, ID_MAKE_FABRICS, "布料设置"},
        {1, ID_CONFIRM_FABRIC, "布料确认"},
        {0, 0, "查看(&V)"},
        {1, ID_PIECE_INFO, "裁片信息"},
        {1, ID_FABRIC_INFO, "布料信息"},
        {1, ID_ZOOM_FULL_SCREEN, "全屏显示"},
        {1, 0, nullptr},
        {1, ID_SHOW_INNER_LINES, "内线显示"},
        {1, ID_SHOW_SEAM_ALLOWANCE, "缝边显示"},
        {1, ID_SHOW_NET_EDGE, "净边显示"},
        {1, ID_SHOW_ANNOTATIONS, "标注显示"},
        {1, ID_SHOW_STYLE_NUMBER, "款号"},
        {1, ID_SHOW_PIECE_NAME, "裁片名"},
        {1, ID_SHOW_MATERIAL_NAME, "物料名"},
        {1, ID_SHOW_SIZE_NAME, "号型名"},
        {1, ID_SHOW_PIECES_PER_SET, "套内片数"},
        {1, 0, nullptr},
        {1, ID_KEY_POINTS, "关键点显示"},
        {1, ID_PLAID_STATE, "条格排料状态"},
        {0, 0, "帮助(&H)"},
        {1, ID_APP_ABOUT, "关于排版(&A)..."},
    };
    return menu;
}

const ToolBarInfo& FirstToolBar()
{
    static const ToolBarInfo bar = {IDR_MAINFRAME,
                                    "标准",
                                    {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_FILE_PRINT, 0, ID_ZOOM_FULL_SCREEN,
                                     ID_KEY_POINTS, ID_PLAID_STATE, 0, ID_APP_ABOUT}};
    return bar;
}

const ToolBarInfo& SecondToolBar()
{
    static const ToolBarInfo bar = {IDR_TOOLBAR_LAY,
                                    "排料",
                                    {ID_LOAD_PIECES, ID_ADD_PIECES, ID_CLEAR_PIECES, ID_DELETE_PIECE, 0,
                                     ID_MAKE_FABRICS, ID_CONFIRM_FABRIC, 0, ID_TAKE_DOWN_ALL, 0, ID_PIECE_INFO,
                                     ID_FABRIC_INFO}};
    return bar;
}

std::string LoadString(unsigned id)
{
    const auto& strings = Strings();
    const auto it = strings.find(id);
    if (it != strings.end())
        return it->second;
    if (std::string text = MarkerString(id); !text.empty())
        return text;
    return FrameworkString(id);
}

std::string CommandName(unsigned id)
{
    const std::string text = LoadString(id);
    return text.substr(0, text.find('\n'));
}
