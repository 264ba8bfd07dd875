#include "bars/PieceBar.h"

#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "view/DesignView.h"

#include "GradingSpace.h"
#include "PieceSettingDlg.h"
#include "cutpieces/CutPieceInfo.h"
#include "cutpieces/DrawCutPiece.h"
#include "cutpieces/GradePointList.h"
#include "cutpieces/PieceGrading.h"
#include "fills/DrawFill.h"
#include "lines/DrawComposite.h"
#include "lines/DrawRect.h"
#include "marks/DrawGrainLine.h"

#include "MessageBox.h"
#include "PainterDC.h"
#include "PopupMenu.h"
#include "TextCodec.h"
#include "WindowCodes.h"

#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

CPieceBar::Group GroupOf(const CDrawCutPiece* piece)
{
    return {PieceName(piece), PieceMaterial(piece)};
}

// The file title of a path: after its last separator, cut at its first ".".
std::string FileTitleOf(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    std::string title = slash == std::string::npos ? path : path.substr(slash + 1);
    return title.substr(0, title.find('.'));
}

// A 20-byte text field of a group record, as the information block keeps its texts.
void PutGroupText(PieceGroupRecord& record, size_t offset, const std::string& text)
{
    if (record.bytes.size() < offset + PieceGroupRecord::kTextSize)
        return;
    const std::string key = CGradePointList::KeyText(text);
    std::memset(record.bytes.data() + offset, 0, PieceGroupRecord::kTextSize);
    std::memcpy(record.bytes.data() + offset, key.data(), std::min(key.size(), size_t(PieceGroupRecord::kTextSize - 1)));
}

// The rectangle (device pixels) in picture that the piece's bounds (its seam outline's box when it
// has one edge for each, its cutting line's when it is sewn on some edges only: the box the piece
// is drawn fitted on) fill keeping their proportions, centred; false (rect the whole picture) for
// bounds without extent.
bool FitRect(const CDrawCutPiece* piece, const QRect& picture, float rect[4])
{
    rect[0] = static_cast<float>(picture.left());
    rect[1] = static_cast<float>(picture.top());
    rect[2] = static_cast<float>(picture.left() + picture.width());
    rect[3] = static_cast<float>(picture.top() + picture.height());
    if (!piece->m_pOutline)
        return false;
    const CDrawRect box = piece->GetBounds();
    const float w = std::fabs(box.GetPointX(1) - box.GetPointX(0));
    const float h = std::fabs(box.GetPointY(1) - box.GetPointY(0));
    if (!(w > 0.0f) || !(h > 0.0f) || !std::isfinite(w) || !std::isfinite(h))
        return false;
    const float scale = std::min(static_cast<float>(picture.width()) / w, static_cast<float>(picture.height()) / h);
    const float cx = 0.5f * (rect[0] + rect[2]), cy = 0.5f * (rect[1] + rect[3]);
    rect[0] = cx - 0.5f * w * scale;
    rect[2] = cx + 0.5f * w * scale;
    rect[1] = cy - 0.5f * h * scale;
    rect[3] = cy + 0.5f * h * scale;
    return true;
}

} // namespace

CPieceBar::CPieceBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("32951"));
    setMinimumSize(kCellSize + 10, kCellSize + 10);
    m_cxVScroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_cyHScroll = m_cxVScroll;
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(10);
    font.setWeight(QFont::Normal);
    setFont(font);
    m_wndHScroll = new QScrollBar(Qt::Horizontal, this);
    m_wndHScroll->setObjectName(QStringLiteral("59904"));
    m_wndVScroll = new QScrollBar(Qt::Vertical, this);
    m_wndVScroll->setObjectName(QStringLiteral("59920"));
    for (QScrollBar* bar : {m_wndHScroll, m_wndVScroll}) {
        bar->setRange(0, 0);
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, this, [this](int) { update(); });
    }
}

// ---- The groups ----

bool CPieceBar::HasMaterial(const std::string& material) const
{
    return std::find(m_materials.begin(), m_materials.end(), material) != m_materials.end();
}

void CPieceBar::RemoveMaterial(const std::string& material)
{
    std::erase(m_materials, material);
}

int CPieceBar::AddCutPiece(const CDrawCutPiece* piece)
{
    if (!piece)
        return 0;
    const Group group = GroupOf(piece);
    if (!group.material.empty()) {
        if (!HasMaterial(group.material))
            m_materials.push_back(group.material);
        if (m_strMaterial.empty())
            m_strMaterial = group.material;
    }
    if (std::find(m_all.begin(), m_all.end(), group) == m_all.end()) {
        m_all.push_back(group);
        if (group.material == m_strMaterial)
            m_shown.push_back(group);
        UpdateScrollBars();
    }
    update();
    return 1;
}

void CPieceBar::RemoveCutPiece(const CDrawCutPiece* piece)
{
    if (!piece)
        return;
    const Group group = GroupOf(piece);
    std::erase(m_all, group);
    m_nSelected = -1;
    if (std::none_of(m_all.begin(), m_all.end(), [&](const Group& g) { return g.material == group.material; }))
        RemoveMaterial(group.material);
    std::erase(m_shown, group);
    if (m_shown.empty() && !m_materials.empty()) {
        RemoveMaterial(m_strMaterial);
        if (!m_materials.empty()) {
            m_strMaterial = m_materials.front();
            FilterByMaterial();
            return;
        }
    }
    UpdateScrollBars();
    update();
}

void CPieceBar::RefreshPieces()
{
    m_all.clear();
    m_shown.clear();
    m_nSelected = -1;
    for (const auto& piece : theGradingSpace.pieces)
        if (piece)
            AddCutPiece(piece.get());
    UpdateScrollBars();
    update();
}

void CPieceBar::ResetMaterialFilter()
{
    m_materials.clear();
    m_strMaterial.clear();
}

void CPieceBar::FilterByMaterial()
{
    m_shown.clear();
    for (const Group& g : m_all)
        if (g.material == m_strMaterial)
            m_shown.push_back(g);
    m_nSelected = -1;
    UpdateScrollBars();
    update();
}

CDrawCutPiece* CPieceBar::ShownPiece(int i) const
{
    if (i < 0 || i >= static_cast<int>(m_shown.size()))
        return nullptr;
    int pos = FindGroupPosition(m_shown[size_t(i)].name, m_shown[size_t(i)].material, nullptr);
    return pos < 0 ? nullptr : ListGetNext(pos, nullptr);
}

// ---- Layout and scrolling ----

int CPieceBar::ScrollPosition() const
{
    if (m_bVertical)
        return m_bVScrollShown ? m_wndVScroll->value() : 0;
    return m_bHScrollShown ? m_wndHScroll->value() : 0;
}

int CPieceBar::HitTestCell(int x, int y) const
{
    int cell;
    if (m_bVertical) {
        if (y < 0 || x < 0 || x > kCellSize)
            return -1;
        cell = y / kCellSize;
    } else {
        if (x < 0 || y < 0 || y > kCellSize)
            return -1;
        cell = x / kCellSize;
    }
    const int index = cell + ScrollPosition();
    return index < static_cast<int>(m_shown.size()) ? index : -1;
}

void CPieceBar::UpdateScrollBars()
{
    const int w = width(), h = height();
    const int shown = static_cast<int>(m_shown.size());
    m_bVertical = w <= h;
    QScrollBar* bar = m_bVertical ? m_wndVScroll : m_wndHScroll;
    QScrollBar* other = m_bVertical ? m_wndHScroll : m_wndVScroll;
    other->hide();
    (m_bVertical ? m_bHScrollShown : m_bVScrollShown) = false;
    m_nVisible = (m_bVertical ? h : w) / kCellSize;
    bool& flag = m_bVertical ? m_bVScrollShown : m_bHScrollShown;
    if (m_nVisible < shown) {
        if (m_bVertical)
            bar->setGeometry(w - m_cxVScroll, 0, m_cxVScroll, h);
        else
            bar->setGeometry(0, h - m_cyHScroll, w, m_cyHScroll);
        bar->setRange(0, shown - m_nVisible);
        bar->setPageStep(std::max(1, m_nVisible));
        bar->show();
        flag = true;
    } else {
        bar->hide();
        bar->setValue(0);
        flag = false;
    }
}

void CPieceBar::OnSize(int width, int height)
{
    if (width > 0 && height > 0) {
        UpdateScrollBars();
        update();
    }
}

void CPieceBar::OnScroll(bool vertical, unsigned code, int trackPosition)
{
    QScrollBar* bar = vertical ? m_wndVScroll : m_wndHScroll;
    const int limit = bar->maximum();
    int pos = bar->value();
    switch (code) {
    case SB_LINEUP: pos = std::max(0, pos - 1); break;
    case SB_LINEDOWN: pos = std::min(limit, pos + 1); break;
    case SB_PAGEUP: pos = std::max(0, pos - m_nVisible); break;
    case SB_PAGEDOWN: pos = std::min(limit, pos + m_nVisible); break;
    case SB_THUMBTRACK: pos = std::clamp(trackPosition, 0, limit); break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = limit; break;
    default: return;
    }
    bar->setValue(pos);
    update();
}

// ---- Painting ----

void CPieceBar::Paint(QPainter& painter)
{
    if (m_shown.empty())
        return;
    int w = width(), h = height();
    if (m_bVScrollShown)
        w -= m_cxVScroll;
    if (m_bHScrollShown)
        h -= m_cyHScroll;
    const int first = ScrollPosition();
    const int last = std::min(first + (m_bVertical ? h : w) / kCellSize, static_cast<int>(m_shown.size()) - 1);
    painter.setFont(font());
    painter.setBackgroundMode(Qt::TransparentMode);
    // The name and the material, a line each, under the picture: 20 pixels, or the two lines of
    // a font that needs more.
    const int textHeight = std::max(20, 2 * fontMetrics().height());
    QStyleOptionButton button;
    button.initFrom(this);
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    for (int i = first; i <= last; ++i) {
        const int offset = (i - first) * kCellSize;
        const QRect cell = m_bVertical ? QRect(0, offset, kCellSize, kCellSize) : QRect(offset, 0, kCellSize, kCellSize);
        button.rect = cell;
        style()->drawControl(QStyle::CE_PushButtonBevel, &button, &painter, this);
        if (i == m_nSelected)
            painter.fillRect(cell.adjusted(1, 1, -1, -1), Qt::white);
        const Group& group = m_shown[size_t(i)];
        painter.setPen(Qt::black);
        painter.drawText(QRect(cell.left(), cell.top() + kCellSize - textHeight, kCellSize, textHeight), Qt::AlignCenter,
                         QString::fromStdString(GbToUtf8(group.name + "\n" + group.material)));
        if (CDrawCutPiece* piece = ShownPiece(i)) {
            // The picture area: the cell less 10 pixels left and right and the text strip. The
            // piece is fitted into it whole, keeping its proportions, and nothing of it (a grain
            // line beyond the outline) reaches the text or the next cell.
            const QRect picture(cell.left() + 10, cell.top(), kCellSize - 20, kCellSize - textHeight);
            painter.save();
            painter.setClipRect(picture);
            {
                CPainterDC dc(&painter);
                float rect[4];
                // Two pixels in from the clip, so that a side on the picture's edge still shows.
                const bool fit = FitRect(piece, picture.adjusted(2, 2, -2, -2), rect);
                // In the piece's own colour (-1).
                piece->DrawCutPiece(rect, &dc, 0, fit, static_cast<COLORREF>(-1), {}, {});
            }
            painter.restore();
        }
    }
}

void CPieceBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Paint(painter);
}

void CPieceBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnSize(event->size().width(), event->size().height());
}

// ---- Mouse ----

void CPieceBar::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(p.x(), p.y());
    else
        QWidget::mousePressEvent(event);
}

void CPieceBar::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::RightButton)
        OnRButtonUp(p.x(), p.y());
    else
        QWidget::mouseReleaseEvent(event);
}

void CPieceBar::OnLButtonDown(int x, int y)
{
    m_nSelected = HitTestCell(x, y);
    // The old selection's white goes in either case.
    update();
    if (m_nSelected < 0)
        return;
    CMainFrame* frame = GetMainFrame();
    if (CDrawCutPiece* piece = ShownPiece(m_nSelected); piece && frame)
        frame->SendMessage(WM_SHOWPIECENEST, reinterpret_cast<uintptr_t>(piece), reinterpret_cast<intptr_t>(frame));
}

void CPieceBar::OnRButtonUp(int x, int y)
{
    const QPoint screen = mapToGlobal(QPoint(x, y));
    const int hit = HitTestCell(x, y);
    CMenu menu;
    if (hit >= 0) {
        m_nSelected = hit;
        update();
        menu.AppendItem(kPiecePropertiesCommand, "裁片属性");
    } else {
        if (m_all.empty())
            return;
        CMenu* materials = menu.AppendSubMenu("物料");
        for (size_t k = 0; k < m_materials.size() && kFirstMaterialCommand + k <= kLastMaterialCommand; ++k) {
            const unsigned id = kFirstMaterialCommand + static_cast<unsigned>(k);
            materials->AppendItem(id, GbToUtf8(m_materials[k]));
            if (m_materials[k] == m_strMaterial)
                materials->CheckItem(id, true);
        }
    }
    const unsigned chosen = menu.Track(screen.x(), screen.y(), this);
    if (chosen == kPiecePropertiesCommand)
        OnPieceProperties();
    else if (chosen >= kFirstMaterialCommand && chosen <= kLastMaterialCommand)
        OnSelectMaterial(chosen);
}

// ---- Commands ----

void CPieceBar::OnSelectMaterial(unsigned id)
{
    if (id < kFirstMaterialCommand)
        return;
    const size_t k = id - kFirstMaterialCommand;
    if (k >= m_materials.size() || m_materials[k] == m_strMaterial)
        return;
    m_strMaterial = m_materials[k];
    FilterByMaterial();
}

void CPieceBar::OnPieceProperties()
{
    CDrawCutPiece* piece = ShownPiece(m_nSelected);
    if (!piece)
        return;
    update();
    const CutPieceInfo kept = piece->m_info;
    const Group from = GroupOf(piece);
    {
        CPieceSettingDlg dialog(&piece->m_info, this);
        dialog.DoModal();
    }
    // The piece's texts as the (possibly edited) block has them.
    auto takeTexts = [piece] {
        piece->m_strName = piece->m_info.GetText(CutPieceInfo::kName);
        piece->m_strMaterial = piece->m_info.GetText(CutPieceInfo::kMaterial);
        piece->m_strSize = piece->m_info.GetText(CutPieceInfo::kSizeName);
    };
    takeTexts();
    const std::string size = piece->m_info.GetText(CutPieceInfo::kSizeName);
    const Group to{piece->m_info.GetText(CutPieceInfo::kName), piece->m_info.GetText(CutPieceInfo::kMaterial)};
    // Another group with the new name and material (any of its sizes): the two would be one
    // group.
    const bool taken = !(to == from) && std::any_of(theGradingSpace.pieces.begin(), theGradingSpace.pieces.end(),
                                                    [&](const auto& p) { return p && p.get() != piece && GroupOf(p.get()) == to; });
    if (taken) {
        ShowMessageBox("已有裁片“ 名称：" + GbToUtf8(to.name) + ",号型：" + GbToUtf8(size) + ",物料：" +
                           GbToUtf8(to.material) + " ”存在，请重新选择",
                       MB_OK | MB_ICONEXCLAMATION, "裁片名重复");
        piece->m_info = kept;
        takeTexts();
        return;
    }
    if (!(piece->m_info == kept))
        NoteGradingWorkChanged();
    if (to == from) {
        update();
        return;
    }
    if (to.material != from.material) {
        const bool othersLeft = std::any_of(m_all.begin(), m_all.end(),
                                            [&](const Group& g) { return !(g == from) && g.material == from.material; });
        if (!othersLeft) {
            RemoveMaterial(from.material);
            m_strMaterial = to.material;
        }
        if (!HasMaterial(to.material))
            m_materials.push_back(to.material);
    }
    std::replace(m_all.begin(), m_all.end(), from, to);
    RenameGroup(from, to);
    std::snprintf(g_szCurPieceName, sizeof g_szCurPieceName, "%s", to.name.c_str());
    std::snprintf(g_szCurMaterial, sizeof g_szCurMaterial, "%s", to.material.c_str());
    FilterByMaterial();
    update();
}

void CPieceBar::RenameGroup(const Group& from, const Group& to)
{
    GradingSpace& space = theGradingSpace;
    // The piece the dialog edited has the new texts in its block already.
    for (const auto& p : space.pieces)
        if (p && (GroupOf(p.get()) == from || GroupOf(p.get()) == to)) {
            p->m_info.SetText(CutPieceInfo::kName, to.name);
            p->m_info.SetText(CutPieceInfo::kMaterial, to.material);
            p->m_strName = p->m_info.GetText(CutPieceInfo::kName);
            p->m_strMaterial = p->m_info.GetText(CutPieceInfo::kMaterial);
        }
    for (PieceGroupRecord& g : space.groups)
        if (g.Name() == CGradePointList::KeyText(from.name) && g.Material() == CGradePointList::KeyText(from.material)) {
            PutGroupText(g, PieceGroupRecord::kNameOffset, to.name);
            PutGroupText(g, PieceGroupRecord::kMaterialOffset, to.material);
        }
    space.points.RenamePiece(from.name, from.material, to.name, to.material);
    if (CMainFrame* frame = GetMainFrame())
        if (CDesignView* view = frame->GetActiveView())
            view->OnGroupRenamed(from.name, from.material, to.name, to.material);

    // The label of every piece of the group: file title, name, count, size, material.
    CMainFrame* frame = GetMainFrame();
    CDesignDoc* doc = frame ? frame->GetActiveDocument() : nullptr;
    // The path is the file system's text; the label keeps GB bytes as the names do.
    const std::string title = Utf8ToGb(FileTitleOf(doc ? doc->GetPathName() : std::string()));
    for (const auto& p : space.pieces) {
        if (!p || !(GroupOf(p.get()) == to) || !p->m_pGrainLine)
            continue;
        // "%s-%s*%d\n%s-%s", whatever the length of the file's title.
        p->m_pGrainLine->m_strText = title + "-" + to.name + "*" +
                                     std::to_string(p->m_info.GetInt(CutPieceInfo::kPieceCount)) + "\n" +
                                     PieceSizeName(p.get()) + "-" + p->m_info.GetText(CutPieceInfo::kMaterial);
    }
}
