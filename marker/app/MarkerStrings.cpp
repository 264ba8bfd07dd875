#include "app/MarkerStrings.h"

#include <utility>

namespace {

constexpr std::pair<unsigned, const char*> kMarkerStrings[] = {
    {IDS_GRAIN_NO_NAP, "无倒顺毛(裁片180度旋转允许)"},
    {IDS_GRAIN_SAME_SIZE_TURN, "同号型裁片180度旋转"},
    {IDS_GRAIN_FREE, "裁片自由旋转"},
    {IDS_FABRIC_NAME, "布料名"},
    {IDS_FABRIC_COMMENT, "注释"},
    {IDS_FABRIC_WIDTH, "幅宽(cm)"},
    {IDS_FABRIC_LENGTH, "布长(cm)"},
    {IDS_FABRIC_PRESET_USAGE, "预设用料(cm)"},
    {IDS_FABRIC_X_SHRINKAGE, "X向缩水(%)"},
    {IDS_FABRIC_Y_SHRINKAGE, "Y向缩水(%)"},
    {IDS_FABRIC_Y_MARGIN, "Y向留边量(mm)"},
    {IDS_FABRIC_GRAIN_LIMIT, "纱向限制"},
    {IDS_FABRIC_GRAIN_ANGLE, "纱向(与X正向-180~180)"},
    {IDS_FABRIC_STRIPES, "条格设置"},
    {IDS_FABRIC_H_START, "横向初始(mm)"},
    {IDS_FABRIC_V_START, "纵向初始(mm)"},
    {IDS_FABRIC_H_SPACING, "横向间距(mm)"},
    {IDS_FABRIC_V_SPACING, "纵向间距(mm)"},
    {IDS_GRAIN_FIXED, "按纱向固定(裁片无旋转)"},
    {IDS_FABRIC_DOUBLE_WIDTH, "双幅(或单幅)"},
    {IDS_FABRIC_COLOR, "颜色"},
};

} // namespace

std::string MarkerString(unsigned id)
{
    for (const auto& [key, text] : kMarkerStrings)
        if (key == id)
            return text;
    return std::string();
}
