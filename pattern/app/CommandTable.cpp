#include "app/CommandTable.h"

#include "app/Resource.h"

#include "PopupMenu.h"

#include <map>

namespace {

// Command strings: the tool name, then (added with each tool) one prompt per step.
const std::map<unsigned, const char*>& StringTable()
{
    static const std::map<unsigned, const char*> table = {
        // File
        {ID_FILE_NEW, "新建"},
        {ID_FILE_OPEN, "打开"},
        {ID_FILE_CLOSE, "关闭"},
        {ID_FILE_SAVE, "保存"},
        {ID_FILE_SAVE_AS, "另存为"},
        {ID_FILE_PRINT_SETUP, "打印设置"},
        {ID_FILE_PRINT, "打印"},
        {ID_FILE_PRINT_PREVIEW, "打印预览"},
        {ID_FILE_PRINT_PIECES, "打印裁片"},
        {ID_FILE_PLOT_PIECES, "打印裁片到绘图仪"},
        {ID_FILE_EXPORT_DXF, "导出"},
        {ID_FILE_DIGITIZER_INPUT, "从数字化仪输入"},
        {ID_APP_EXIT, "退出"},
        {ID_APP_ABOUT, "关于"},
        // Edit
        {ID_EDIT_UNDO, "取消"},
        {ID_EDIT_REDO, "重复"},
        {ID_EDIT_CUT, "剪切"},
        {ID_EDIT_COPY, "复制"},
        {ID_EDIT_PASTE, "粘贴"},
        {ID_EDIT_CLEAR, "删除"},
        {ID_EDIT_SELECT_ALL, "全部选中"},
        {ID_EDIT_DESELECT_ALL, "全部未选中"},
        {ID_EDIT_COPY_MODE, "复制模式"},
        // The tip of a piece under the cursor
        {613, "名称：%s\n号型：%s\n物料：%s"},
        // The grain-line text of a cut piece: style number, name, piece count, size, material
        {612, "%s-%s*%d\n%s-%s"},
        // Snap modes (488 + bit number)
        {488, "端点捕捉"},
        {489, "中点捕捉"},
        {490, "中心点捕捉"},
        {491, "独立点捕捉"},
        {492, "交点捕捉"},
        {493, "垂点捕捉"},
        {494, "切点捕捉"},
        {495, "吸附"},
        {496, "定长点捕捉"},
        {497, "比率点捕捉"},
        {498, "相对点捕捉"},
        {499, "投影点捕捉"},
        // Drawing tools
        {32772,
         "任意点\n直接点击\t或输入点的坐标\n\t任意点（投影点捕捉），输入距离\n任意点（投影点捕捉）,选择投影的线条\n"
         "任意点（相对点捕捉）\t输入相对坐标"},
        {32773, "相对点\n选择参照点\n输入相对点参数"},
        {32774, "等分点\n选择要等分的对象;右键结束选择\n选择要等分的对象;右键结束选择\n选择等分的起始点\n"
                "选择等分的终止点\n\t输入等分数目"},
        {32775, "定长点\n\t请输入定长值\n选择定长点的停靠对象\n选择停靠对象;按右键结束选择\n选择定长基准点\n"
                "选择定长点,或回车保留所有定长点"},
        {32776, "直线\n\t选择第一点\n\t选择下一点；右键结束\n选择一条已有线条\n\t输入相对坐标"},
        {32777, "平行线\n选择平行基准直线\n选择停靠点\t或输入偏移量"},
        {32778, "垂线\n选择垂直基准线\n选择垂线的起始点\n选择终止点\t或输入垂直线段长度"},
        {32779, "矩形\n\t选择第一点\n选择第二点\t或输入坐标"},
        {32780, "正多边形\n\t输入多边形边的数目\n选择多边形中心\n选择多边形的的任意一个顶点\t选择输入方式:外接半径（0）内接半径（1）边长（2）\n"
                 "选择多边形的的任意一个顶点\t或输入半径/边长"},
        {32781, "三点弧\n选择第一点\n选择第二点或Ctrl键选择第三点\n最终点"},
        {32782, "圆规式圆弧：中心，起点，终点\n选择圆心\n选择起始点\t或输入半径\n\t或输入起始角度\n选择终止点\t或输入终止角度；右键结束"},
        {32783, "曲线\n第一点\n\t第二点\n关键点；右键结束\n\t输入相对坐标\n选择相对基准点\n\t输入相对坐标\n选择相对基准点\n\t输入相对坐标"},
        {32784, "圆\n选择圆心\n选择圆周上一点或输入圆半径；\t右键结束"},
        {32785, "绘制吸附式曲线\n选择要操作的直线\n选择停靠点"},
        {32786, "绘制自由式曲线\n选择要操作的直线\n选择停靠点"},
        {32787, "切线\n选择要操作的曲线\n选择起始点\n选择终止点\t或输入直线长度"},
        {32788, "公切线\n选择第一个要操作的圆(圆弧)\n选择第二个要操作的圆(圆弧)"},
        {32789, "延长线\n选择待操作直线的延长端\n点击延长位置\t或输入延长长度（加t为延长后线条总长度）"},
        {32790, "角度线\n选择基准直线\n选择起始点\n\t输入夹角\n选择终止点\t或输入直线长度"},
        {32791, "角平分线\n选择第一条参与操作的线\n选择第二参与操作的线\n选择停靠点\t或输入直线长度"},
        {32792, "多重线\n\t输入直线重数\n\t输入直线间距\n选择第一点\n选择第二点"},
        {32793, "等分线\n选择第一条参与操作的线（按右键结束）\n选择第一条参与操作的线（按右键结束）\n"
                "选择第二条参与操作的线（按右键结束）\n选择第二条参与操作的线（按右键结束）\n\t输入等分数目"},
        {32794, "插入块\n"},
        {32795, "保存块\n选择要保存的块"},
        {32796, "定义块\n选择参与操作的对象(按右键结束)\n选择基准点"},
        {32797, "解除块的定义\n选择要解除的块"},
        {32798, "调用曲线板\n选择需要定位的第一个点\n选择需要定位的第二个点\n左键暂停，右键取消\n右键确定，左键继续"},
        {32799, "曲线板登录\n曲线板登录选择需要登陆的曲线，按右键结束"},
        {32800, "定长线 \n 选择第一点\n\t 选择第二点或者输入定长距离;右键结束"},
        {32801, "多义线\n选择第一点\n选择下一点；右键结束\n选择下一点；右键切换直线"},
        {33155, "选择要替换的块\n"},
        {33154, "填充封闭图形\n选择线条  右键结束选择\n选择填充点"},
        {33156, "更改填充样式\n更改填充样式"},
        {33157, "删除填充区域"},
        {33100, "定位裁片\n选择裁片\n选择定位点1\n选择定位点2"},
        {33800, "精确绘制线条开关(关)"},
        {33111, "显示长度"},
        // Editing tools
        {32820, "移动\n选择参与操作的对象；右键结束选择\n选择基准点\t输入偏移量\n选择停靠点\t输入偏移量"},
        {32821, "旋转\n选择参与操作的对象；右键结束选择\n选择基准点\n选择停靠点\t输入旋转角度"},
        {32822, "镜像\n选择参与操作的对象；右键结束选择\n选择基准点1\n选择基准点2"},
        {32823, "拉伸\n选择拉伸框点1\n选择拉伸框点2\n选择拉伸基准点\n选择拉伸停靠点\t或输入拉伸参数"},
        {32824, "修剪\n选择参与修剪的线条；右键结束选择\n选择被修剪部位；右键结束"},
        {32825, "断开\n选择线条\n选择断开点"},
        {32826, "延伸至\n选择墙壁；右键结束选择\n选择墙壁；右键结束选择\n选择要延伸的线条；右键结束"},
        {32827, "直立\n选择参与操作的对象；右键结束\n选择直立对象"},
        {32828, "水平\n选择参与操作的对象；右键结束\n选择水平对象"},
        {32829, "对齐\n选择参与对齐的线条或样片；右键结束选择\n选择对齐点1\n选择目标点1\n选择对齐点2\\选择目标点2"},
        {32830, "点增加\n选择曲线上要添加关键点处\n指示添加点的新位置"},
        {32831, "点删除\n选择要删除的关键点"},
        {32832, "点移动\n选择要修改的关键点\n指示移动的目标点"},
        {32833, "相似\n选择参照线条\n选择端点1对应点\n选择端点2对应点"},
        {32834, "顺连接\n选择要连接的线条1（靠近保留端）\n选择要连接的线条2（靠近保留端）"},
        {32836, "修改线条\n选择要修改造型的线条\n选择要修改的点,拖动进行修改；双击结束;或右键弹出选择菜单；方向键微调，End或左键确定。"},
        {33141, "移动\n选择样片内块\n移动鼠标\t输入位移"},
        {33148, "旋转\n选择样片内块\n拖动鼠标\t输入旋转角度"},
        {33162, "放缩\n选择参与操作的对象\n拖动鼠标\t输入放缩比例"},
        {32838, "放缩\n选择参与操作的对象；右键结束选择\n选择基准点\t输入放缩比例"},
        {33163, "加圆角\n选择要加圆角线条1\n选择加圆角的线条2\n拖动进行修改\t鼠标左键结束\t鼠标右键取消"},
        // Piece processing
        {32840, "样片取出\n选择组成样片的线条；右键结束"},
        {32841, "褶生成"},
        {32842, "褶展开"},
        {32843, "褶闭合"},
        {32844, "自动做边省\n请选择省打开线\n请选择省中心线\n\t请输入省宽"},
        {32845, "自动做内省"},
        {32846, "省圆顺"},
        {32847, "样片取消对称性"},
        {32849, "省读入（逆时针操作）\n请选择第一省打开线（左键选择，右键表示无该打开线）\n继续选择第一省道；右键结束 选择\n"
                "请连续选择第二省道；右键结束选择\n请选择第二省打开线；右键结束"},
        {32851, "省山\n请选择要加省山的边界省 \n请选择省倒向侧的方向"},
        {32852, "省道曲线化"},
        {32853, "比率分省"},
        {32854, "等分移省"},
        {32856, "省合并"},
        {32857, "两侧展开"},
        {32858, "单侧展开"},
        {32859, "领展开"},
        {32864, "样片等分割移动"},
        {32866, "样片剪开移动"},
        {32867, "样片合并"},
        {32868, "样片分割"},
        {32869, "对称片闭合"},
        {32870, "样片对称展开"},
        {32871, "删除省山\n选择要删除的省山的省\n左键删除，右键取消"},
        {32872, "样片换净边"},
        {32873, "曲线省转化为直线省\n请选择曲线省"},
        {32874, "省解散\n选择要解散的省"},
        {32875, "省修改"},
        {32876, "省转分割线"},
        {32877, "样片解散\n选择需要解散的样片"},
        {32878, "褶删除"},
        {32879, "褶修改"},
        {33158, "样片填充\n选择构成封闭区域的线条；右键结束选择\n点击进行填充的样片"},
        {32941, "加缝边\n请选择参与加缝边的样片，或点击净边加缝边处；右键结束选择\n\t输入此处缝宽\n\t请输入缝边宽度"},
        {32942, "加切角\n请选择裁片净边（靠近切角端）\n继续选择样片净边，或右键弹出切角对话框\n"
                "继续选择裁片净边，或右键结束选择\n请选择平行参照边"},
        {32943, "删除缝边\n选择要删除缝边的裁片"},
        {32944, "段差生成\n请选择加段差的净边（靠近起始端）"},
        {32945, "裁片作成\n选择需要作成的裁片；右键结束"},
        {32946, "删除标记"},
        {32947, "删除裁片内部对象"},
        {32948, "加入裁片对象"},
        {33132, "所有样片到裁片管理器"},
        {33133, "所有样片到视图"},
        // Annotation
        {32901, "自由纱向"},
        {32902, "垂直纱向"},
        {32903, "平行纱向"},
        {32904, "正斜纱向"},
        {32908, "波浪褶"},
        {32910, "内部填充"},
        {32912, "单压线"},
        {32913, "双压线"},
        {32914, "自由方向"},
        {32915, "垂直方向"},
        {32916, "平行方向"},
        {32917, "正斜方向"},
        {32919, "扣"},
        {32923, "打孔"},
        {32924, "刀口\n选择刀口所在净边；或直接点击结构图线条刀口处\n输入刀口属性\n\t请确定刀口方向或输入刀口旋转角度"},
        {32925, "文字标注"},
        {32926, "标注区域"},
        {32927, "元素标注"},
        {32928, "部分标注"},
        {32929, "角度标注"},
        {32930, "修改刀口角度；\n修改刀口角度;选择刀口所在净边;\n\t选择刀口，拖动鼠标；"},
        // Check and measure
        {32960, "角度\n测量角度  请选择第一条边\n测量角度  请选择第二条边"},
        {32961, "半径\n选择圆弧"},
        {32963, "周长\n选择裁片"},
        {32965, "面积\n选择裁片"},
        {32967, "接角对合检查\n选择移动侧基准线\n选择对应侧基准线\n选择移动侧连接线\n选择对应侧连接线\n"
                "\t请选择对接第二点或输入长度\n选择要修改的端点；右键结束\n指示修改端点的移动位置；右键取消\n"
                "左键确定,右键取消"},
        {32968, "连动对合检查\n选择移动基准线\n选择停靠基准线\n选择移动端起始点\n选择停靠端起始点\n选择移动端停止点\n"
                "选择停靠端停止点\n正在预显中，按左键停止，再按左键继续；右键取消"},
        {32969, "移动对合检查\n选择移动基准直线\n选择停靠基准直线\n选择移动端对接线\n选择停靠端对接线\n左键弹出对话框\n"
                "曲线移动对合,左键弹出对话框"},
        {32970, "点距测量\n请选择第一点\n请选择第二点"},
        {32971, "两点间线条长度\n两点间线条长度--请选择要测量的线条；右键结束\n两点间线条长度--请选择要测量的线段；右键结束\n"
                "请选择线条上的第一点\n请选择线条上的第二点"},
        {32972, "拼合检查   \n   选择第一组线条；右键结束选择\n 选择第一组线条；右键结束选择\n选择第二组线条；右键结束选择"},
        {32973, "测量线条长度\n选择测量的线条"},
        {32974, "两组线条拼合检查\n选择第一组线条;右键结束选择\n选择第一组线条;右键结束\n选择第二组线条;右键结束"},
        // View
        {ID_VIEW_ZOOM_IN, "放大"},
        {ID_VIEW_ZOOM_OUT, "缩小"},
        {ID_VIEW_ZOOM_ALL, "全画面显示"},
        {ID_VIEW_ZOOM_RESTORE, "复原"},
        {ID_VIEW_ZOOM_PREVIOUS, "前一视图"},
        {ID_VIEW_REFRESH, "刷新"},
        {ID_VIEW_SEAM_ALLOWANCE, "缝边显示"},
        {ID_VIEW_ANNOTATIONS, "标注显示"},
        {33086, "所有点捕捉显示"},
        {ID_VIEW_FULL_SCREEN, "全屏显示"},
        {ID_VIEW_SKETCH, "时装效果图\n时装效果图；请左键双击调入款式图，或右键关闭"},
        {ID_VIEW_ACTUAL_SIZE, "实际尺寸放大"},
        {ID_VIEW_CALCULATOR, "计算器\n计算器"},
        {33071, "号型尺寸表"},
        {ID_VIEW_TOOLBAR_CHOOSER, "工具条"},
        {ID_VIEW_TOOLBAR, "显示/隐藏标准工具条"},
        {ID_VIEW_PIECE_TOOLBAR, "显示/隐藏裁片处理工具条"},
        {ID_VIEW_DART_TOOLBAR, "显示/隐藏省处理工具条"},
        {ID_VIEW_PLEAT_TOOLBAR, "显示/隐藏褶处理工具条"},
        {ID_VIEW_MEASURE_TOOLBAR, "显示/隐藏测量处理工具条"},
        {ID_VIEW_CHECK_TOOLBAR, "显示/隐藏检查工具条"},
        {ID_VIEW_SEAM_TOOLBAR, "显示/隐藏缝边处理工具条"},
        {ID_VIEW_DRAWING_TOOLBAR, "显示/隐藏绘图工具条"},
        {ID_VIEW_ANNOTATION_TOOLBAR, "显示/隐藏标注工具条"},
        {ID_VIEW_SNAP_TOOLBAR, "显示/隐藏捕捉工具条"},
        {ID_VIEW_PIECE_BAR, "裁片管理器显示"},
        {ID_SETTINGS_AUTOSAVE, "自动保存设置"},
        {ID_SETTINGS_UNITS, "单位"},
        {33140, "刀口设置"},
        {ID_SETTINGS_DIGITIZER_MODEL, "选择数字化仪型号"},
        {33169, "笔式绘图仪误差矫正"},
        {ID_SETTINGS_COLOR, "设置当前颜色"},
        {ID_SETTINGS_LINE_WEIGHT, "设置线条宽度"},
        {ID_SETTINGS_LINE_STYLE, "设置线型"},
        {ID_SETTINGS_DOT_SHAPE, "设置点造型"},
        {ID_SETTINGS_MONITOR, "显示信息"},
        // Messages
        {IDS_NAME_TOO_LONG, "文件名超过20个字节，无法保存"},
        {IDS_SAVE_PIECE_FILE, "是否保存裁片文件？"},
        {IDS_ALREADY_RUNNING, "已有打板程序在运行"},
        {IDS_AUTOSAVE_NOT_RECOVERED, "这个自动保存文件无法恢复，以后不再提示；文件保留在：\n"},
        {IDS_AUTOSAVE_UNAVAILABLE, "无法建立自动保存文件，文档的改动不会自动保存（文档本身没有受到影响）：\n"},
        {IDS_NOT_AN_AUTOSAVE_FILE, "这不是本程序的自动保存文件"},
    };
    return table;
}

} // namespace

const std::vector<MenuEntry>& MainMenu()
{
    static const std::vector<MenuEntry> menu = {
        {0, 0, "文件(&F)"},
        {1, ID_FILE_NEW, "新建(&N)\tCtrl+N"},
        {1, ID_FILE_OPEN, "打开(&O)...\tCtrl+O"},
        {1, ID_FILE_CLOSE, "关闭(&C)"},
        {1, ID_FILE_SAVE, "保存(&S)\tCtrl+S"},
        {1, ID_FILE_SAVE_AS, "另存为(&A)..."},
        {1, 0, nullptr},
        {1, ID_FILE_DIGITIZER_INPUT, "从数字化仪输入..."},
        {1, ID_FILE_EXPORT_DXF, "导出"},
        {1, 0, nullptr},
        {1, ID_FILE_PRINT, "打印(&P)...\tCtrl+P"},
        {1, ID_FILE_PRINT_PREVIEW, "打印预览(&V)"},
        {1, ID_FILE_PRINT_SETUP, "打印设置(&R)..."},
        {1, ID_FILE_PRINT_PIECES, "打印裁片"},
        {1, ID_FILE_PLOT_PIECES, "打印裁片到绘图仪"},
        {1, 0, nullptr},
        {1, ID_FILE_MRU_FILE1, "最近文件"},
        {1, 0, nullptr},
        {1, ID_APP_EXIT, "退出(&X)"},

        {0, 0, "绘图(&D)"},
        {1, 0, "点"},
        {2, 32772, "任意点"},
        {2, 32773, "相对点"},
        {2, 32774, "等分点"},
        {2, 32775, "定长点"},
        {1, 32776, "直线"},
        {1, 32800, "定长线"},
        {1, 32777, "平行线"},
        {1, 32778, "垂线"},
        {1, 32787, "切线"},
        {1, 32788, "公切线"},
        {1, 32789, "延长线"},
        {1, 32790, "角度线"},
        {1, 32791, "角平分线"},
        {1, 32792, "多重线"},
        {1, 32793, "等分线"},
        {1, 32801, "多义线"},
        {1, 32779, "矩形"},
        {1, 32780, "正多边形"},
        {1, 0, "弧"},
        {2, 32781, "三点弧"},
        {2, 32782, "圆规式圆弧：中心，起点，终点"},
        {2, 32784, "圆"},
        {1, 0, "曲线"},
        {2, 32783, "曲线"},
        {2, 32785, "绘制吸附式曲线"},
        {2, 32786, "绘制自由式曲线"},
        {1, 0, "块"},
        {2, 32794, "块插入"},
        {2, 32795, "块保存"},
        {2, 32796, "定义块"},
        {2, 32797, "解除块的定义"},
        {2, 33155, "块替换"},
        {1, 0, "曲线板"},
        {2, 32798, "调用曲线板"},
        {2, 32799, "曲线板登录"},
        {1, 0, nullptr},
        {1, 33800, "精确绘制线条开关(关)"},
        {1, 0, "捕捉"},
        {2, 488, "端点捕捉"},
        {2, 489, "中点捕捉"},
        {2, 490, "中心点捕捉"},
        {2, 491, "独立点捕捉"},
        {2, 492, "交点捕捉"},
        {2, 493, "垂点捕捉"},
        {2, 494, "切点捕捉"},
        {2, 495, "吸附"},
        {2, 0, nullptr},
        {2, 496, "定长点捕捉"},
        {2, 497, "比率点捕捉"},
        {2, 498, "相对点捕捉"},
        {2, 499, "投影点捕捉"},

        {0, 0, "编辑(&E)"},
        {1, ID_EDIT_UNDO, "取消(&Z)\tCtrl+Z"},
        {1, ID_EDIT_REDO, "重复(&R)\tCtrl+R"},
        {1, 0, nullptr},
        {1, ID_EDIT_CUT, "剪切(&T)\tCtrl+X"},
        {1, ID_EDIT_COPY, "复制(&C)\tCtrl+C"},
        {1, ID_EDIT_PASTE, "粘贴(&P)\tCtrl+V"},
        {1, ID_EDIT_CLEAR, "删除(Del)\tDelete"},
        {1, ID_EDIT_SELECT_ALL, "全部选中(&A)\tCtrl+A"},
        {1, ID_EDIT_DESELECT_ALL, "全部未选中(&U)\tCtrl+U"},
        {1, 0, nullptr},
        {1, 32820, "移动"},
        {1, 32821, "旋转"},
        {1, 32822, "镜像"},
        {1, 32823, "拉伸"},
        {1, 32838, "放缩"},
        {1, 32833, "相似"},
        {1, 32824, "修剪"},
        {1, 32825, "断开"},
        {1, 32826, "延伸至"},
        {1, 32834, "顺连接"},
        {1, 33163, "加圆角"},
        {1, 32827, "直立"},
        {1, 32828, "水平"},
        {1, 32829, "对齐"},
        {1, 33154, "填充"},
        {1, 0, "点编辑"},
        {2, 32830, "点增加"},
        {2, 32831, "点删除"},
        {2, 32832, "点移动"},
        {1, 32836, "修改线条"},
        {1, 0, nullptr},
        {1, ID_EDIT_COPY_MODE, "复制模式"},

        {0, 0, "样片处理(&P)"},
        {1, 32840, "样片取出"},
        {1, 32867, "样片合并"},
        {1, 32868, "样片分割"},
        {1, 32864, "样片等分割移动"},
        {1, 32866, "样片剪开移动"},
        {1, 32869, "对称片闭合"},
        {1, 32870, "样片对称展开"},
        {1, 32847, "样片取消对称性"},
        {1, 32872, "样片换净边"},
        {1, 32877, "样片解散"},
        {1, 33158, "样片填充"},
        {1, 0, "省"},
        {2, 32844, "自动做边省"},
        {2, 32845, "自动做内省"},
        {2, 32849, "省读入（逆时针操作）"},
        {2, 32846, "省圆顺"},
        {2, 32851, "省山"},
        {2, 32871, "删除省山"},
        {2, 32852, "省道曲线化"},
        {2, 32873, "曲线省转化为直线省"},
        {2, 32853, "比率分省"},
        {2, 32854, "等分移省"},
        {2, 32856, "省合并"},
        {2, 32874, "省解散"},
        {2, 32875, "省修改"},
        {2, 32876, "省转分割线"},
        {1, 0, "褶"},
        {2, 32841, "褶生成"},
        {2, 32842, "褶展开"},
        {2, 32843, "褶闭合"},
        {2, 32878, "褶删除"},
        {2, 32879, "褶修改"},
        {2, 32857, "两侧展开"},
        {2, 32858, "单侧展开"},
        {2, 32859, "领展开"},
        {1, 0, "缝边"},
        {2, 32941, "加缝边"},
        {2, 32942, "加切角"},
        {2, 32943, "删除缝边"},
        {2, 32944, "段差生成"},

        {0, 0, "裁片管理(&G)"},
        {1, 32945, "裁片作成"},
        {1, 32947, "删除裁片内部对象"},
        {1, 32948, "加入裁片对象"},
        {1, 0, nullptr},
        {1, 33132, "所有样片到裁片管理器"},
        {1, 33133, "所有样片到视图"},

        {0, 0, "标注(&M)"},
        {1, 0, "纱向"},
        {2, 32901, "自由纱向"},
        {2, 32902, "垂直纱向"},
        {2, 32903, "平行纱向"},
        {2, 32904, "正斜纱向"},
        {1, 0, "方向线"},
        {2, 32914, "自由方向"},
        {2, 32915, "垂直方向"},
        {2, 32916, "平行方向"},
        {2, 32917, "正斜方向"},
        {1, 0, "褶线"},
        {2, 32908, "波浪褶"},
        {1, 0, "压线"},
        {2, 32912, "单压线"},
        {2, 32913, "双压线"},
        {1, 32919, "扣"},
        {1, 32923, "打孔"},
        {1, 32924, "刀口"},
        {1, 32930, "修改刀口角度"},
        {1, 0, nullptr},
        {1, 32925, "文字标注"},
        {1, 32927, "元素标注"},
        {1, 32928, "部分标注"},
        {1, 32929, "角度标注"},
        {1, 32926, "标注区域"},
        {1, 32910, "内部填充"},
        {1, 0, nullptr},
        {1, 32946, "删除标记"},

        {0, 0, "检查(&C)"},
        {1, 0, "测量"},
        {2, 32970, "点距测量"},
        {2, 32973, "测量线条长度"},
        {2, 32971, "两点间线条长度"},
        {2, 32960, "角度"},
        {2, 32961, "半径"},
        {2, 32963, "周长"},
        {2, 32965, "面积"},
        {2, 32974, "两组线条拼合检查"},
        {1, 0, "对合检查"},
        {2, 32972, "拼合检查"},
        {2, 32967, "接角对合检查"},
        {2, 32968, "连动对合检查"},
        {2, 32969, "移动对合检查"},

        {0, 0, "视区(&V)"},
        {1, ID_VIEW_ZOOM_IN, "放大"},
        {1, ID_VIEW_ZOOM_OUT, "缩小"},
        {1, ID_VIEW_ZOOM_ALL, "全画面显示"},
        {1, ID_VIEW_ZOOM_RESTORE, "复原"},
        {1, ID_VIEW_REFRESH, "刷新(F5)"},
        {1, 0, nullptr},
        {1, ID_VIEW_SEAM_ALLOWANCE, "缝边显示"},
        {1, ID_VIEW_ANNOTATIONS, "标注显示"},
        {1, 33086, "所有点捕捉显示"},
        {1, 0, nullptr},
        {1, ID_VIEW_FULL_SCREEN, "全屏显示"},
        {1, ID_VIEW_CALCULATOR, "计算器"},
        {1, ID_VIEW_SKETCH, "时装效果图"},
        {1, 33071, "号型尺寸表"},
        {1, 0, nullptr},
        {1, ID_VIEW_TOOLBAR_CHOOSER, "工具条"},
        {1, 0, "工具条显示"},
        {2, ID_VIEW_TOOLBAR, "标准工具条"},
        {2, ID_VIEW_DRAWING_TOOLBAR, "绘图工具条"},
        {2, ID_VIEW_PIECE_TOOLBAR, "裁片处理工具条"},
        {2, ID_VIEW_DART_TOOLBAR, "省处理工具条"},
        {2, ID_VIEW_PLEAT_TOOLBAR, "褶处理工具条"},
        {2, ID_VIEW_SEAM_TOOLBAR, "缝边处理工具条"},
        {2, ID_VIEW_ANNOTATION_TOOLBAR, "标注工具条"},
        {2, ID_VIEW_MEASURE_TOOLBAR, "测量处理工具条"},
        {2, ID_VIEW_CHECK_TOOLBAR, "检查工具条"},
        {2, ID_VIEW_SNAP_TOOLBAR, "捕捉工具条"},
        {2, ID_VIEW_PIECE_BAR, "裁片管理器显示"},
        {1, 0, "系统设置"},
        {2, ID_SETTINGS_AUTOSAVE, "自动保存设置"},
        {2, ID_SETTINGS_UNITS, "单位"},
        {2, 33140, "刀口设置"},
        {2, ID_SETTINGS_DOT_SHAPE, "点造型"},
        {2, ID_SETTINGS_DIGITIZER_MODEL, "选择数字化仪型号"},
        {2, ID_SETTINGS_MONITOR, "显示器信息"},
        {2, 33169, "笔式绘图仪误差矫正"},
        {2, ID_SETTINGS_COLOR, "颜色"},
        {2, ID_SETTINGS_LINE_WEIGHT, "线宽"},
        {2, ID_SETTINGS_LINE_STYLE, "线型"},

        {0, 0, "帮助(&H)"},
        {1, ID_APP_ABOUT, "关于Orvane(&A)..."},
    };
    return menu;
}

const std::vector<MenuEntry>* PopupMenuTable(unsigned id)
{
    static const std::vector<MenuEntry> modifyLine = {
        {0, 0, "修改线条"},
        {1, ID_MODIFY_LINE_CURVE, "修改曲线"},
        {1, ID_MODIFY_LINE_ADD_POINTS, "增加关键点"},
        {1, ID_MODIFY_LINE_DELETE_POINTS, "删除关键点"},
        {1, ID_MODIFY_LINE_EXIT, "退出"},
    };
    static const std::vector<MenuEntry> curve = {
        {0, 0, "曲线"},
        {1, ID_CURVE_UNDO_POINT, "UNDO"},
        {1, ID_CURVE_REDO_POINT, "REDO"},
        {1, 33111, "显示长度"},
        {1, ID_CURVE_FINISH, "结束"},
    };
    static const std::vector<MenuEntry> text = {
        {0, 0, "文字"},
        {1, ID_TEXT_PROPERTIES, "属性"},
        {1, ID_TEXT_MOVE, "移动"},
        {1, ID_TEXT_ROTATE, "旋转"},
    };
    static const std::vector<MenuEntry> block = {
        {0, 0, "块"},
        {1, ID_BLOCK_MOVE, "块移动"},
        {1, ID_BLOCK_ROTATE, "块旋转"},
        {1, ID_BLOCK_SCALE, "块缩放"},
        {1, 0, nullptr},
        {1, ID_BLOCK_DISSOLVE, "块解散"},
        {1, ID_BLOCK_REPLACE, "块替换"},
        {1, ID_BLOCK_SAVE, "块保存"},
    };
    static const std::vector<MenuEntry> fill = {
        {0, 0, "填充"},
        {1, 33156, "编辑"},
        {1, 33157, "删除"},
    };
    // The cut-piece bar's menus: over no thumbnail (213), over a thumbnail (224).
    static const std::vector<MenuEntry> pieceBar = {
        {0, 0, "裁片管理"},
        {1, 32813, "添加裁片"},
        {1, 32807, "保存文件"},
        {1, 32806, "打开文件"},
    };
    static const std::vector<MenuEntry> cutPiece = {
        {0, 0, "裁片"},
        {1, 32811, "修改裁片"},
        {1, 32810, "删除裁片"},
        {1, 32812, "裁片属性"},
    };
    // The linked matching check's walk (336).
    static const std::vector<MenuEntry> linkedCheck = {
        {0, 0, "连动对合"},
        {1, 33116, "弹出列表"},
        {1, 33117, "手动滚动模式"},
        {1, 33118, "继续连动"},
        {1, 33119, "退出功能"},
    };
    switch (id) {
    case 213: return &pieceBar;
    case 336: return &linkedCheck;
    case 224: return &cutPiece;
    case IDR_MODIFY_LINE_MENU: return &modifyLine;
    case IDR_CURVE_MENU: return &curve;
    case IDR_TEXT_MENU: return &text;
    case IDR_BLOCK_MENU: return &block;
    case IDR_FILL_MENU: return &fill;
    default: return nullptr;
    }
}

bool LoadPopupMenu(unsigned id, CMenu& menu)
{
    menu = CMenu();
    const std::vector<MenuEntry>* table = PopupMenuTable(id);
    if (!table)
        return false;
    std::vector<CMenu*> stack{&menu};
    for (const MenuEntry& e : *table) {
        stack.resize(static_cast<size_t>(e.level) + 1);
        CMenu* parent = stack[static_cast<size_t>(e.level)];
        if (!parent)
            continue;
        if (e.id)
            parent->AppendItem(e.id, e.text ? e.text : "");
        else if (!e.text)
            parent->AppendSeparator();
        else
            stack.push_back(parent->AppendSubMenu(e.text));
    }
    return true;
}

const std::vector<ToolBarInfo>& MainToolBars()
{
    static const std::vector<ToolBarInfo> bars = {
        {ID_STANDARD_TOOLBAR, IDR_MAINFRAME, "标准工具条",
         {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_UNDO, ID_EDIT_REDO, 0, ID_FILE_PRINT, 0,
          ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT, ID_VIEW_ZOOM_ALL, ID_VIEW_ZOOM_PREVIOUS, ID_VIEW_ZOOM_RESTORE,
          ID_VIEW_ACTUAL_SIZE, ID_VIEW_REFRESH, 0, 32945, ID_VIEW_PIECE_BAR, ID_VIEW_CALCULATOR, 0, ID_APP_ABOUT}},
        {ID_VIEW_PIECE_TOOLBAR, IDR_PIECE_TOOLBAR, "样片处理",
         {32840, 32867, 32868, 32864, 32866, 32869, 32870, 32847, 32872, 32877, 0, 32947, 32948}},
        {ID_VIEW_DART_TOOLBAR, IDR_DART_TOOLBAR, "省",
         {32844, 32849, 32846, 32851, 32871, 32852, 32873, 32853, 32854, 32856, 32874, 32875, 32876}},
        {ID_VIEW_PLEAT_TOOLBAR, IDR_PLEAT_TOOLBAR, "褶", {32841, 32842, 32843, 32878, 32879}},
        {ID_VIEW_MEASURE_TOOLBAR, IDR_MEASURE_TOOLBAR, "测量",
         {32970, 32973, 32971, 32960, 32961, 32963, 32965, 32974}},
        {ID_VIEW_CHECK_TOOLBAR, IDR_CHECK_TOOLBAR, "检查", {32968, 32969, 32967, 32972}},
        {ID_VIEW_SEAM_TOOLBAR, IDR_SEAM_TOOLBAR, "缝边", {32941, 32942, 32943, 32944}},
        {ID_VIEW_ANNOTATION_TOOLBAR, IDR_ANNOTATION_TOOLBAR, "标注",
         {32901, 32902, 32903, 32904, 0, 32914, 32915, 32916, 32917, 0, 32908, 32912, 32913, 32919, 32923, 32924,
          32930, 0, 32925, 32927, 32928, 32929, 32946}},
        {ID_VIEW_DRAWING_TOOLBAR, IDR_DRAWING_TOOLBAR, "标准绘图",
         {32772, 32773, 32774, 32775, 32776, 32800, 32777, 32778, 32787, 32788, 32789, 32790, 32791, 32792,
          32793, 32801, 32779, 32780, 32781, 32782, 32784, 32783, 32785, 32786, 32820, 32821, 32822, 32823,
          32838, 32833, 32824, 32825, 32826, 32834, 32827, 32828, 32829, 32830, 32831, 32832, 32836}},
        {ID_VIEW_SNAP_TOOLBAR, IDR_SNAP_TOOLBAR, "捕捉",
         {488, 489, 490, 491, 492, 493, 494, 495, 0, 496, 497, 498, 499}},
    };
    return bars;
}

const ToolBarInfo& FullScreenToolBar()
{
    static const ToolBarInfo bar = {ID_STANDARD_TOOLBAR, IDR_FULLSCREEN_TOOLBAR, "全屏显示", {ID_VIEW_FULL_SCREEN}};
    return bar;
}

std::string LoadString(unsigned id)
{
    const auto& table = StringTable();
    auto it = table.find(id);
    return it == table.end() ? FrameworkString(id) : std::string(it->second);
}

std::string CommandName(unsigned id)
{
    std::string s = LoadString(id);
    size_t nl = s.find('\n');
    return nl == std::string::npos ? s : s.substr(0, nl);
}

