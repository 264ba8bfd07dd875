#include "app/CommandTable.h"

#include "app/Resource.h"

#include <map>

namespace {

const std::map<unsigned, const char*>& Strings()
{
    static const std::map<unsigned, const char*> strings = {
        {IDS_APP_TITLE, "Orvane服装CAD--推码"},
        {IDS_PIECE_DOCUMENT, "\nDORUZOZ\nPIECE\nPiece Files(*.pie)\n.pie\nDoruZOZ.Piece\nPiece Document"},
        {IDS_ALREADY_RUNNING, "已有推码程序在运行 "},
        {IDS_UNEXPECTED_FORMAT, "意外的文件格式。"},
        {ID_FILE_NEW, "新建\n新建"},
        {ID_FILE_OPEN, "打开\n打开"},
        {ID_FILE_SAVE, "保存\n保存"},
        {ID_FILE_SAVE_AS, "另存为\n另存为"},
        {ID_FILE_CLOSE, "关闭\n关闭"},
        {ID_FILE_PRINT_SETUP, "打印设置\n打印设置"},
        {ID_FILE_PRINT, "打印\n打印"},
        {ID_FILE_PRINT_PREVIEW, "打印预览\n打印预览"},
        {ID_APP_ABOUT, "关于\n关于"},
        {ID_APP_EXIT, "退出\n退出"},
        {ID_PIECES_ADD, "添加裁片\n添加裁片"},
        {ID_FILE_PLOT, "打印到绘图仪\n打印到绘图仪"},
        {ID_GRADE_EDIT_SIZES, "编辑推码号型\n推码号型"},
        {ID_GRADE_POINT, "通过输入放码点放码量推码\n点推码"},
        {ID_GRADE_LINE, "切开线方式推码\n线推码"},
        {ID_GRADE_EQUAL, "等分放缩\n等分放缩"},
        {ID_MODIFY_CURVE, "修改线条\n选择要修改造型的线条\n选择要修改的点,拖动进行修改"},
        {ID_SPLIT_PIECE, "样片分割\n选择分割边，右键结束\n选择分割边，右键结束"},
        {ID_CHECK_DIALOG, "检查对话框\n检查对话框"},
        {ID_CHECK_NOTCHES, "刀口检查\n刀口检查"},
        {ID_CHECK_SEAMS, "拼合检查\n拼合检查"},
        {ID_VIEW_ZOOM_WINDOW, "放大\n放大"},
        {ID_VIEW_ZOOM_OUT, "缩小\n缩小"},
        {ID_VIEW_FULL_SCREEN, "全屏\n全屏"},
        {ID_VIEW_PIECE_BAR, "裁片管理器\n裁片管理器显示"},
        {ID_APP_TITLE_ITEM, "Orvane服装CAD"},
    };
    return strings;
}

} // namespace

const std::vector<MenuEntry>& MainMenu()
{
    static const std::vector<MenuEntry> menu = {
        {0, 0, "文件(&F)"},
        {1, ID_FILE_OPEN, "打开(&O)...\tCtrl+O"},
        {1, ID_FILE_PRINT_SETUP, "打印设置(&R)..."},
        {1, 0, nullptr},
        {1, ID_FILE_MRU_FILE1, "最近文件"},
        {1, 0, nullptr},
        {1, ID_APP_EXIT, "退出(&X)"},
        {0, 0, "查看(&V)"},
        {1, ID_VIEW_PIECE_BAR, "裁片管理器"},
        {0, 0, "帮助(&H)"},
        {1, ID_APP_ABOUT, "关于推码(&A)..."},
    };
    return menu;
}

const std::vector<MenuEntry>& DocumentMenu()
{
    // The document's file commands are reached from its menu bar as well as from the toolbar;
    // the title item stays last.
    static const std::vector<MenuEntry> menu = {
        {0, 0, "文件(&F)"},
        {1, ID_FILE_OPEN, "打开(&O)...\tCtrl+O"},
        {1, ID_FILE_CLOSE, "关闭(&C)"},
        {1, ID_FILE_SAVE, "保存(&S)\tCtrl+S"},
        {1, ID_FILE_SAVE_AS, "另存为(&A)..."},
        {1, ID_PIECES_ADD, "添加裁片(&D)..."},
        {1, 0, nullptr},
        {1, ID_FILE_PRINT, "打印(&P)...\tCtrl+P"},
        {1, ID_FILE_PRINT_PREVIEW, "打印预览(&V)"},
        {1, ID_FILE_PRINT_SETUP, "打印设置(&R)..."},
        {1, ID_FILE_PLOT, "打印到绘图仪"},
        {1, 0, nullptr},
        {1, ID_FILE_MRU_FILE1, "最近文件"},
        {1, 0, nullptr},
        {1, ID_APP_EXIT, "退出(&X)"},
        {0, 0, "查看(&V)"},
        {1, ID_VIEW_PIECE_BAR, "裁片管理器"},
        {0, 0, "帮助(&H)"},
        {1, ID_APP_ABOUT, "关于推码(&A)..."},
        {0, ID_APP_TITLE_ITEM, "Orvane服装CAD"},
    };
    return menu;
}

const ToolBarInfo& MainToolBar()
{
    static const ToolBarInfo bar = {ID_VIEW_TOOLBAR, IDR_MAINFRAME, "标准",
                                    {ID_FILE_OPEN, ID_PIECES_ADD, 0, ID_FILE_SAVE, ID_FILE_SAVE_AS, 0, ID_FILE_PLOT,
                                     ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP, 0, ID_GRADE_EDIT_SIZES,
                                     ID_GRADE_POINT, ID_GRADE_LINE, 0, ID_GRADE_EQUAL, 0, ID_MODIFY_CURVE,
                                     ID_SPLIT_PIECE, ID_CHECK_DIALOG, 0, ID_CHECK_NOTCHES, ID_CHECK_SEAMS,
                                     ID_VIEW_ZOOM_WINDOW, ID_VIEW_ZOOM_OUT, ID_VIEW_FULL_SCREEN, ID_VIEW_PIECE_BAR}};
    return bar;
}

const ToolBarInfo& FullScreenToolBar()
{
    static const ToolBarInfo bar = {ID_VIEW_TOOLBAR, IDR_FULLSCREEN_BAR, "全屏", {ID_VIEW_FULL_SCREEN}};
    return bar;
}

const std::vector<Accelerator>& Accelerators()
{
    // Table 128 whole: a key whose command nobody handles (the grading view's editing commands
    // until they are there, help, the panes) is disabled and does nothing.
    static const std::vector<Accelerator> keys = {
        {ID_EDIT_COPY, "Ctrl+C"},        {ID_FILE_NEW, "Ctrl+N"},       {ID_FILE_OPEN, "Ctrl+O"},
        {ID_FILE_PRINT, "Ctrl+P"},       {ID_FILE_SAVE, "Ctrl+S"},      {ID_EDIT_PASTE, "Ctrl+V"},
        {ID_EDIT_UNDO, "Alt+Backspace"}, {ID_EDIT_DELETE, "Del"},       {ID_EDIT_CUT, "Shift+Del"},
        {ID_VIEW_FULL_SCREEN, "Esc"},    {ID_HELP, "F1"},               {ID_CONTEXT_HELP, "Shift+F1"},
        {ID_NEXT_PANE, "F6"},            {ID_PREV_PANE, "Shift+F6"},    {ID_EDIT_COPY, "Ctrl+Ins"},
        {ID_EDIT_PASTE, "Shift+Ins"},    {ID_EDIT_CUT, "Ctrl+X"},       {ID_EDIT_UNDO, "Ctrl+Z"},
    };
    return keys;
}

std::string LoadString(unsigned id)
{
    const auto& strings = Strings();
    auto it = strings.find(id);
    if (it != strings.end())
        return it->second;
    return FrameworkString(id);
}

std::string CommandName(unsigned id)
{
    const std::string text = LoadString(id);
    return text.substr(0, text.find('\n'));
}
