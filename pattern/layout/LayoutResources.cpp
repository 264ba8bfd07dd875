#include "layout/LayoutResources.h"

#include "app/Resource.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <map>

const char* const kClothPreviewDocString =
    "Cloth Print Preview\nDORUZOZ\nPreview\nPreview Files(*.bpp)\n.bpp\nDORUZOZ.Preview\nPreview Document";

namespace {

// Name and tip of each command of the window ("name\ntip").
const std::map<unsigned, const char*>& LayoutStrings()
{
    static const std::map<unsigned, const char*> table = {
        {ID_FILE_PRINT, "打印\n打印"},
        {ID_FILE_PRINT_SETUP, "打印设置\n打印设置"},
        {ID_LAYOUT_PLOT, "打印裁片到绘图仪\n打印裁片到绘图仪"},
        {ID_VIEW_ZOOM_IN, "放大\n放大"},
        {ID_VIEW_ZOOM_OUT, "缩小\n缩小"},
        {ID_LAYOUT_PIECE_BAR, "裁片管理器\n显示或隐藏裁片管理器"},
        {ID_LAYOUT_DELETE_PIECE, "删除裁片\n删除裁片"},
        {ID_LAYOUT_PREVIOUS_PAGE, "上一页\n上一页"},
        {ID_LAYOUT_NEXT_PAGE, "下一页\n下一页"},
        {ID_LAYOUT_NEW_PAGE, "新建一页\n新建一页"},
        {ID_LAYOUT_DELETE_PAGE, "删除一页\n删除一页"},
    };
    return table;
}

std::string Field(unsigned id, int field)
{
    const auto& table = LayoutStrings();
    auto it = table.find(id);
    if (it == table.end())
        return {};
    std::string text = it->second;
    const size_t feed = text.find('\n');
    if (feed == std::string::npos)
        return field == 0 ? text : std::string();
    return field == 0 ? text.substr(0, feed) : text.substr(feed + 1);
}

// A sheet of paper with a folded corner, its left edge at x.
void Sheet(QPainter& p, int x)
{
    QPainterPath path;
    path.moveTo(x, 1);
    path.lineTo(x + 7, 1);
    path.lineTo(x + 10, 4);
    path.lineTo(x + 10, 14);
    path.lineTo(x, 14);
    path.closeSubpath();
    p.fillPath(path, Qt::white);
    p.drawPath(path);
    p.drawLine(x + 7, 1, x + 7, 4);
    p.drawLine(x + 7, 4, x + 10, 4);
}

void Arrow(QPainter& p, QPointF from, QPointF to, double head)
{
    p.drawLine(from, to);
    QLineF back(to, from);
    QLineF side = back;
    side.setLength(head);
    side.setAngle(back.angle() + 35);
    p.drawLine(side);
    side.setAngle(back.angle() - 35);
    p.drawLine(side);
}

void Magnifier(QPainter& p, bool plus)
{
    p.setPen(QPen(Qt::black, 1.5));
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    p.setPen(QPen(Qt::black, 1.2));
    p.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
    if (plus)
        p.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
}

} // namespace

const std::vector<MenuEntry>& ClothPreviewMenu()
{
    static const std::vector<MenuEntry> menu = {
        {0, 0, "文件(&F)"},
        {1, ID_FILE_PRINT, "打印(&P)...\tCtrl+P"},
        {1, ID_FILE_PRINT_SETUP, "打印设置(&R)..."},
        {1, ID_LAYOUT_PLOT, "打印裁片到绘图仪"},
    };
    return menu;
}

const ToolBarInfo* ClothPreviewToolBar(unsigned resourceId)
{
    static const ToolBarInfo bar{ID_STANDARD_TOOLBAR,
                                 IDR_CLOTHPREVIEW_TOOLBAR,
                                 "工具栏",
                                 {ID_FILE_PRINT, 0, ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT, ID_LAYOUT_PIECE_BAR, 0,
                                  ID_LAYOUT_MOVE, ID_LAYOUT_ROTATE, ID_LAYOUT_DELETE_PIECE, 0, ID_LAYOUT_PREVIOUS_PAGE,
                                  ID_LAYOUT_NEXT_PAGE, ID_LAYOUT_NEW_PAGE, ID_LAYOUT_DELETE_PAGE}};
    return resourceId == IDR_CLOTHPREVIEW_TOOLBAR ? &bar : nullptr;
}

std::string LayoutCommandName(unsigned id)
{
    std::string name = Field(id, 0);
    return name.empty() ? CommandName(id) : name;
}

std::string LayoutToolTip(unsigned id)
{
    if (id == ID_LAYOUT_MOVE || id == ID_LAYOUT_ROTATE) {
        // The tip buffer holds 80 characters with its terminating zero.
        QString tip = QString::fromStdString(CommandName(id));
        if (tip.size() > 79)
            tip.truncate(79);
        return tip.toStdString();
    }
    std::string tip = Field(id, 1);
    return tip.empty() ? LayoutCommandName(id) : tip;
}

QIcon LayoutButtonIcon(unsigned id)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::black, 1));
    switch (id) {
    case ID_FILE_PRINT:
        // A printer with its sheet.
        p.fillRect(QRect(4, 1, 8, 6), Qt::white);
        p.drawRect(QRect(4, 1, 8, 6));
        p.fillRect(QRect(1, 7, 14, 6), QColor(192, 192, 192));
        p.drawRect(QRect(1, 7, 14, 6));
        p.fillRect(QRect(4, 11, 8, 4), Qt::white);
        p.drawRect(QRect(4, 11, 8, 4));
        p.fillRect(QRect(12, 8, 2, 2), QColor(0, 160, 0));
        break;
    case ID_VIEW_ZOOM_IN: Magnifier(p, true); break;
    case ID_VIEW_ZOOM_OUT: Magnifier(p, false); break;
    case ID_LAYOUT_PIECE_BAR:
        // A bar of thumbnails beside a page.
        p.fillRect(QRect(1, 1, 5, 14), QColor(192, 192, 192));
        p.drawRect(QRect(1, 1, 5, 14));
        p.fillRect(QRect(2, 3, 3, 3), QColor(0, 0, 160));
        p.fillRect(QRect(2, 9, 3, 3), QColor(0, 0, 160));
        p.fillRect(QRect(8, 1, 7, 14), Qt::white);
        p.drawRect(QRect(8, 1, 7, 14));
        break;
    case ID_LAYOUT_MOVE:
        p.setPen(QPen(Qt::black, 1.3));
        Arrow(p, {8, 8}, {8, 1}, 3);
        Arrow(p, {8, 8}, {8, 15}, 3);
        Arrow(p, {8, 8}, {1, 8}, 3);
        Arrow(p, {8, 8}, {15, 8}, 3);
        break;
    case ID_LAYOUT_ROTATE: {
        p.setPen(QPen(Qt::black, 1.5));
        p.drawArc(QRectF(2, 2, 12, 12), 90 * 16, 270 * 16);
        QPainterPath head;
        head.moveTo(8, 0);
        head.lineTo(12, 2.5);
        head.lineTo(8, 5);
        head.closeSubpath();
        p.fillPath(head, Qt::black);
        break;
    }
    case ID_LAYOUT_DELETE_PIECE: {
        // A piece with a red cross over it.
        QPainterPath piece;
        piece.moveTo(2, 3);
        piece.lineTo(11, 2);
        piece.lineTo(13, 12);
        piece.lineTo(3, 14);
        piece.closeSubpath();
        p.fillPath(piece, QColor(255, 255, 192));
        p.drawPath(piece);
        p.setPen(QPen(QColor(220, 0, 0), 2));
        p.drawLine(5, 5, 14, 14);
        p.drawLine(14, 5, 5, 14);
        break;
    }
    case ID_LAYOUT_PREVIOUS_PAGE:
        Sheet(p, 5);
        p.setPen(QPen(QColor(0, 0, 200), 1.6));
        Arrow(p, {11, 8}, {1, 8}, 4);
        break;
    case ID_LAYOUT_NEXT_PAGE:
        Sheet(p, 1);
        p.setPen(QPen(QColor(0, 0, 200), 1.6));
        Arrow(p, {5, 8}, {15, 8}, 4);
        break;
    case ID_LAYOUT_NEW_PAGE:
        Sheet(p, 1);
        p.setPen(QPen(QColor(0, 150, 0), 2));
        p.drawLine(9, 11, 15, 11);
        p.drawLine(12, 8, 12, 14);
        break;
    case ID_LAYOUT_DELETE_PAGE:
        Sheet(p, 1);
        p.setPen(QPen(QColor(220, 0, 0), 2));
        p.drawLine(9, 11, 15, 11);
        break;
    default: break;
    }
    p.end();
    return QIcon(pixmap);
}
