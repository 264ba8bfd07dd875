#include "windows/ClothPreviewWnd.h"

#include "DC.h"
#include "PainterDC.h"
#include "TextCodec.h"
#include "windows/DataTipWnd.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionButton>

#include <algorithm>

CClothPreviewWnd::CClothPreviewWnd(int thumbWidth, int thumbHeight, int columns, int rows, QWidget* parent)
    : QWidget(parent), m_nThumbWidth(thumbWidth), m_nThumbHeight(thumbHeight), m_nColumns(columns), m_nRows(rows)
{
    setMouseTracking(true);
    m_pScrollBar = new QScrollBar(Qt::Vertical, this);
    m_pScrollBar->hide();
    connect(m_pScrollBar, &QScrollBar::valueChanged, this, [this](int row) { ScrollToRow(row); });
    m_pTip = new CDataTipWnd;
    m_pTip->Create(this);
    CDataTipWnd::SetPopupDelay(500);
}

CClothPreviewWnd::~CClothPreviewWnd()
{
    delete m_pTip;
}

int CClothPreviewWnd::ClearPieces()
{
    const int count = PieceCount();
    m_pieces.clear();
    m_checks.clear();
    m_shown.clear();
    m_nSelected = -1;
    m_nFirstShown = 0;
    UpdateScrollBar();
    if (m_selectionChanged)
        m_selectionChanged();
    update();
    return count;
}

void CClothPreviewWnd::SetPieces(std::vector<PreviewPiece> pieces)
{
    ClearPieces();
    m_pieces = std::move(pieces);
    m_checks.assign(m_pieces.size(), 0);
    for (const PreviewPiece& p : m_pieces) {
        const std::string material = p.info.GetText(CutPieceInfo::kMaterial);
        if (!material.empty() && std::find(m_materials.begin(), m_materials.end(), material) == m_materials.end())
            m_materials.push_back(material);
    }
    FilterThumbnails();
}

void CClothPreviewWnd::FilterThumbnails()
{
    m_nFirstShown = 0;
    m_nSelected = -1;
    m_shown.clear();
    std::vector<std::string> seen;
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        const PreviewPiece& p = m_pieces[i];
        if (!m_strFilter.empty() && p.info.GetText(CutPieceInfo::kMaterial) != m_strFilter)
            continue;
        const std::string name = p.info.GetText(CutPieceInfo::kName);
        if (!name.empty() && std::find(seen.begin(), seen.end(), name) != seen.end())
            continue;
        m_shown.push_back(static_cast<int>(i));
        if (!name.empty())
            seen.push_back(name);
    }
    UpdateScrollBar();
    if (m_selectionChanged)
        m_selectionChanged();
    update();
}

int CClothPreviewWnd::ScrollMaximum() const
{
    const int shown = static_cast<int>(m_shown.size());
    if (shown <= m_nColumns * m_nRows)
        return -1;
    return (shown - 1) / m_nColumns - m_nRows + 1;
}

void CClothPreviewWnd::UpdateScrollBar()
{
    const int maximum = ScrollMaximum();
    const QSignalBlocker block(m_pScrollBar);
    if (maximum < 0) {
        m_pScrollBar->hide();
        return;
    }
    m_pScrollBar->setRange(0, maximum);
    m_pScrollBar->setPageStep(m_nRows);
    m_pScrollBar->setValue(0);
    m_pScrollBar->show();
}

void CClothPreviewWnd::ScrollToRow(int row)
{
    const int maximum = std::max(ScrollMaximum(), 0);
    row = std::clamp(row, 0, maximum);
    {
        const QSignalBlocker block(m_pScrollBar);
        m_pScrollBar->setValue(row);
    }
    m_nFirstShown = m_nColumns * row;
    update();
}

int CClothPreviewWnd::ThumbnailAt(int x, int y) const
{
    if (x < 0 || y < 0)
        return -1;
    const int column = x / (m_nThumbWidth + 10), row = y / (m_nThumbHeight + 10);
    if (column >= m_nColumns || row >= m_nRows)
        return -1;
    const int index = row * m_nColumns + m_nFirstShown + column;
    return index < static_cast<int>(m_shown.size()) ? index : -1;
}

std::vector<int> CClothPreviewWnd::SelectedPieces() const
{
    std::vector<int> out;
    if (m_nSelected < 0 || m_nSelected >= static_cast<int>(m_shown.size()))
        return out;
    const std::string name =
        m_pieces[static_cast<size_t>(m_shown[static_cast<size_t>(m_nSelected)])].info.GetText(CutPieceInfo::kName);
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        const PreviewPiece& p = m_pieces[i];
        if (!m_strFilter.empty() && p.info.GetText(CutPieceInfo::kMaterial) != m_strFilter)
            continue;
        if (p.info.GetText(CutPieceInfo::kName) == name)
            out.push_back(static_cast<int>(i));
    }
    return out;
}

void CClothPreviewWnd::ClickAt(int x, int y)
{
    const int index = ThumbnailAt(x, y);
    if (index == m_nSelected)
        return;
    m_nSelected = index;
    if (m_selectionChanged)
        m_selectionChanged();
    update();
}

std::vector<std::string> CClothPreviewWnd::MenuItems() const
{
    std::vector<std::string> items{Utf8ToGb("全部")};
    items.insert(items.end(), m_materials.begin(), m_materials.end());
    return items;
}

bool CClothPreviewWnd::OnFilterCommand(int id)
{
    const int i = id - kFirstFilterCommand - 1;
    if (i < -1 || i >= static_cast<int>(m_materials.size()))
        return false;
    const std::string filter = i < 0 ? std::string() : m_materials[static_cast<size_t>(i)];
    if (filter != m_strFilter) {
        m_strFilter = filter;
        FilterThumbnails();
    }
    return true;
}

std::string CClothPreviewWnd::TipText(int shown) const
{
    if (shown < 0 || shown >= static_cast<int>(m_shown.size()))
        return {};
    const PreviewPiece& p = m_pieces[static_cast<size_t>(m_shown[static_cast<size_t>(shown)])];
    return "名称：" + GbToUtf8(p.info.GetText(CutPieceInfo::kName)) + "\n号型：" +
           GbToUtf8(p.info.GetText(CutPieceInfo::kSizeName)) + "\n物料：" +
           GbToUtf8(p.info.GetText(CutPieceInfo::kMaterial));
}

void CClothPreviewWnd::resizeEvent(QResizeEvent*)
{
    const int w = m_pScrollBar->sizeHint().width();
    m_pScrollBar->setGeometry(width() - w, 0, w, height());
}

void CClothPreviewWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    const int cells = m_nColumns * m_nRows;
    for (int k = 0; k < cells && m_nFirstShown + k < static_cast<int>(m_shown.size()); ++k) {
        const int shown = m_nFirstShown + k;
        const int x = (k % m_nColumns) * (m_nThumbWidth + 10), y = (k / m_nColumns) * (m_nThumbHeight + 10);
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = QRect(x, y, m_nThumbWidth + 9, m_nThumbHeight + 9);
        button.state |= shown == m_nSelected ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawControl(QStyle::CE_PushButtonBevel, &button, &painter, this);
        const PackedDib& dib = m_pieces[static_cast<size_t>(m_shown[static_cast<size_t>(shown)])].thumbnail;
        // Only a block that passes the check is painted (DrawPackedDib checks it again).
        if (!CheckPackedDib(dib.data(), dib.size()))
            continue;
        CPainterDC dc(&painter);
        DrawPackedDib(&dc, CRect{x + 5, y + 5, x + 5 + m_nThumbWidth - 1, y + 5 + m_nThumbHeight - 1}, &dib,
                      CRect{0, 0, m_nThumbWidth - 1, m_nThumbHeight - 1});
    }
}

void CClothPreviewWnd::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() != Qt::NoButton || event->modifiers() != Qt::NoModifier)
        return;
    const QPoint at = event->position().toPoint();
    const std::string tip = TipText(ThumbnailAt(at.x(), at.y()));
    if (!tip.empty())
        m_pTip->ShowTip(at.x(), at.y(), tip);
}

void CClothPreviewWnd::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        ClickAt(at.x(), at.y());
    else if (event->button() == Qt::RightButton)
        ShowMenu(event->globalPosition().toPoint());
}

void CClothPreviewWnd::ShowMenu(const QPoint& at)
{
    QMenu menu(this);
    const std::vector<std::string> items = MenuItems();
    for (size_t i = 0; i < items.size(); ++i) {
        QAction* action = menu.addAction(QString::fromStdString(GbToUtf8(items[i])));
        action->setCheckable(true);
        action->setChecked(i == 0 ? m_strFilter.empty() : items[i] == m_strFilter);
        action->setData(kFirstFilterCommand + static_cast<int>(i));
    }
    if (QAction* chosen = menu.exec(at))
        OnFilterCommand(chosen->data().toInt());
}
