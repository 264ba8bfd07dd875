#include "bars/PieceBar.h"

#include "app/CommandTable.h"
#include "app/DesignDoc.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "bars/PieceBarExtendWnd.h"
#include "base/DrawObj.h"
#include "cutpieces/DrawCutPiece.h"
#include "dialogs/DialogHelpers.h"
#include "PieceSettingDlg.h"
#include "marks/DrawGrainLine.h"
#include "pieces/DrawPiece.h"
#include "process/FilePaths.h"
#include "view/DesignView.h"
#include "view/NewPieceNames.h"
#include "windows/DataTipWnd.h"

#include "MessageBox.h"
#include "PainterDC.h"
#include "PopupMenu.h"
#include "ScreenMetrics.h"
#include "TextCodec.h"
#include "WindowCodes.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <utility>

namespace {

// Handlers and observers that tests install.
CPieceBar::AddCutPieceHandler& AddCutPieceHandlerSlot()
{
    static CPieceBar::AddCutPieceHandler handler;
    return handler;
}

CPieceBar::SelectCutPieceHandler& SelectCutPieceHandlerSlot()
{
    static CPieceBar::SelectCutPieceHandler handler;
    return handler;
}

std::string CutName(const CDrawCutPiece* p)
{
    return p->m_info.GetText(CutPieceInfo::kName);
}
std::string CutSize(const CDrawCutPiece* p)
{
    return p->m_info.GetText(CutPieceInfo::kSizeName);
}
std::string CutMaterial(const CDrawCutPiece* p)
{
    return p->m_info.GetText(CutPieceInfo::kMaterial);
}

bool CutHasTriple(const CDrawCutPiece* p, const std::string& name, const std::string& size, const std::string& material)
{
    return CutName(p) == name && CutSize(p) == size && CutMaterial(p) == material;
}

// A pattern piece of the document in the strict sense: its type word is the piece bit alone.
bool IsPlainPatternPiece(const CDrawObj* obj)
{
    return obj && obj->m_dwType == DOT_PIECE;
}

// The client area of the bar: it draws the thumbnails and hands the mouse to the bar.
class CPieceBarClient : public QWidget {
public:
    CPieceBarClient(CPieceBar* bar) : QWidget(bar), m_pBar(bar)
    {
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_pBar->Paint(painter);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        m_pBar->OnSize(event->size().width(), event->size().height());
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint p = event->position().toPoint();
        if (event->button() == Qt::LeftButton)
            m_pBar->OnLButtonDown(p.x(), p.y());
        else if (event->button() == Qt::RightButton)
            m_pBar->OnRButtonDown(p.x(), p.y());
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const QPoint p = event->position().toPoint();
        if (event->button() == Qt::LeftButton)
            m_pBar->OnLButtonUp(p.x(), p.y());
        else if (event->button() == Qt::RightButton)
            m_pBar->OnRButtonUp(p.x(), p.y());
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        const QPoint p = event->position().toPoint();
        if (event->button() == Qt::RightButton)
            m_pBar->OnRButtonDblClk(p.x(), p.y());
        else
            QWidget::mouseDoubleClickEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QPoint p = event->position().toPoint();
        m_pBar->OnMouseMove(p.x(), p.y(), event->buttons() != Qt::NoButton || event->modifiers() != Qt::NoModifier);
    }

private:
    CPieceBar* m_pBar;
};

} // namespace

// What belongs to one document.
struct CPieceBar::Content {
    std::vector<CDrawCutPiece*> pieces;
    std::vector<PieceBarEntry> entries;
    std::string style, docPath, material, gradeFile, baseSize;
    std::vector<std::string> materials;
    bool modified = false;
    // The graded set whole: flag, grading points, piece groups with their grading lines, sizes.
    bool gradedSet = false;
    CGradePointList gradePoints;
    std::vector<PieceGroupRecord> pieceGroups;
    std::vector<PieceSizeRecord> sizes;
    ~Content()
    {
        for (CDrawCutPiece* p : pieces)
            delete p;
        // Kept content that is let go takes its temporary grading file with it.
        if (!gradeFile.empty())
            std::remove(gradeFile.c_str());
    }
};

CPieceBar::CPieceBar(QWidget* parent) : QDockWidget(QStringLiteral("裁片管理器"), parent)
{
    setObjectName(QString::number(IDC_PIECE_BAR));
    m_pClient = new CPieceBarClient(this);
    setWidget(m_pClient);
    // At least 70 pixels, and wide enough for the whole title beside the title bar's two buttons
    // (not "裁片…").
    const int buttons = 2 * (style()->pixelMetric(QStyle::PM_SmallIconSize) + 8);
    setMinimumSize(std::max(70, fontMetrics().horizontalAdvance(windowTitle()) + buttons + 16), 70);
    m_cxVScroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_cyHScroll = m_cxVScroll;
    m_wndHScroll = new QScrollBar(Qt::Horizontal, m_pClient);
    m_wndHScroll->setGeometry(0, 0, 100, m_cyHScroll);
    m_wndVScroll = new QScrollBar(Qt::Vertical, m_pClient);
    m_wndVScroll->setGeometry(0, 0, m_cxVScroll, 100);
    for (QScrollBar* bar : {m_wndHScroll, m_wndVScroll}) {
        bar->setRange(0, 0);
        bar->setValue(0);
        bar->hide();
    }
    connect(m_wndHScroll, &QScrollBar::actionTriggered, this, [this](int) { Repaint(); });
    connect(m_wndVScroll, &QScrollBar::actionTriggered, this, [this](int) { Repaint(); });
    connect(m_wndHScroll, &QScrollBar::valueChanged, this, [this](int) { Repaint(); });
    connect(m_wndVScroll, &QScrollBar::valueChanged, this, [this](int) { Repaint(); });
}

CPieceBar::~CPieceBar()
{
    for (CDrawCutPiece* p : m_pieces)
        delete p;
    m_pieces.clear();
    if (!m_strGradeFile.empty())
        std::remove(m_strGradeFile.c_str());
    delete m_wndTip;
}

void CPieceBar::resizeEvent(QResizeEvent* event)
{
    QDockWidget::resizeEvent(event);
}

// ---- Entry operations ----

int CPieceBar::EntryOfName(const std::string& name) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (!m_entries[i].m_strName.empty() && m_entries[i].m_strName == name)
            return static_cast<int>(i);
    return -1;
}

int CPieceBar::IndexOfPiece(const CDrawCutPiece* piece) const
{
    const auto it = std::find(m_pieces.begin(), m_pieces.end(), piece);
    return it == m_pieces.end() ? -1 : static_cast<int>(it - m_pieces.begin());
}

bool CPieceBar::AddCutPiece(CDrawCutPiece* piece)
{
    if (!piece)
        return false;
    const std::string name = CutName(piece), size = CutSize(piece), material = CutMaterial(piece);
    if (!material.empty()) {
        if (std::find(m_materials.begin(), m_materials.end(), material) == m_materials.end())
            m_materials.push_back(material);
        if (m_strMaterial.empty())
            m_strMaterial = material;
    }
    const bool counted = material.empty() || material == m_strMaterial;
    if (name.empty()) {
        m_entries.push_back({piece, {}, 1});
        m_pieces.push_back(piece);
    } else if (const int e = EntryOfName(name); e >= 0) {
        for (const CDrawCutPiece* p : m_pieces)
            if (CutHasTriple(p, name, size, material))
                return false;
        m_pieces.push_back(piece);
        if (counted)
            ++m_entries[static_cast<size_t>(e)].m_nCount;
    } else {
        if (counted)
            m_entries.push_back({piece, name, 1});
        if (m_nInsertAt >= 0 && m_nInsertAt < static_cast<int>(m_pieces.size()))
            m_pieces.insert(m_pieces.begin() + m_nInsertAt, piece);
        else
            m_pieces.push_back(piece);
    }
    m_nEntryCount = static_cast<int>(m_entries.size());
    m_nPieceCount = static_cast<int>(m_pieces.size());
    m_bModified = true;
    m_nInsertAt = -1;
    UpdateScrollBar();
    Repaint();
    return true;
}

bool CPieceBar::FollowMaterials(const std::string& material)
{
    if (material.empty())
        return false;
    for (const CDrawCutPiece* p : m_pieces)
        if (CutMaterial(p) == material)
            return false;
    const auto it = std::find(m_materials.begin(), m_materials.end(), material);
    if (it != m_materials.end())
        m_materials.erase(it);
    if (material != m_strMaterial)
        return false;
    m_strMaterial = m_materials.empty() ? std::string() : m_materials.front();
    return true;
}

bool CPieceBar::RemoveCutPiece(CDrawCutPiece* piece)
{
    // The entries and materials are made again from the pieces that remain, so a piece of
    // another material leaves the current material's entries as they were.
    const int at = IndexOfPiece(piece);
    if (at < 0)
        return false;
    CloseStrip();
    m_nInsertAt = at;
    m_pieces.erase(m_pieces.begin() + at);
    m_nPieceCount = static_cast<int>(m_pieces.size());
    m_nSelected = -1;
    FollowMaterials(CutMaterial(piece));
    m_bModified = true;
    RebuildEntries();
    return true;
}

void CPieceBar::RebuildEntries()
{
    m_entries.clear();
    m_nSelected = -1;
    for (CDrawCutPiece* p : m_pieces) {
        const std::string name = CutName(p), material = CutMaterial(p);
        if (name.empty()) {
            m_entries.push_back({p, {}, 1});
            continue;
        }
        // A named piece without material is filed as AddCutPiece files it: under the entry of
        // its name, or under one of its own.
        if (!material.empty() && material != m_strMaterial)
            continue;
        if (const int e = EntryOfName(name); e >= 0)
            ++m_entries[static_cast<size_t>(e)].m_nCount;
        else
            m_entries.push_back({p, name, 1});
    }
    m_nEntryCount = static_cast<int>(m_entries.size());
    UpdateScrollBar();
    Repaint();
}

void CPieceBar::RemoveAll()
{
    CloseStrip();
    for (CDrawCutPiece* p : m_pieces)
        delete p;
    m_pieces.clear();
    m_entries.clear();
    m_nPieceCount = m_nEntryCount = 0;
    m_strStyle.clear();
    m_strDocPath.clear();
    m_materials.clear();
    m_strMaterial.clear();
    m_bModified = false;
    m_bGradedSet = false;
    if (!m_strGradeFile.empty())
        std::remove(m_strGradeFile.c_str());
    m_strGradeFile.clear();
    m_strBaseSize.clear();
    m_gradePoints.RemoveAll();
    m_pieceGroups.clear();
    m_sizes.clear();
    m_nSelected = -1;
    m_nInsertAt = -1;
    UpdateScrollBar();
    Repaint();
}

int CPieceBar::ScrollPosition() const
{
    if (m_bVertical)
        return m_bVScrollShown ? m_wndVScroll->value() : 0;
    return m_bHScrollShown ? m_wndHScroll->value() : 0;
}

int CPieceBar::HitTestThumbnail(int x, int y) const
{
    int along, across;
    if (m_bVertical) {
        along = y;
        across = x;
    } else {
        along = x;
        across = y;
    }
    if (along < 0 || across < 0 || across > kCellSize)
        return -1;
    const int cell = along / kCellSize;
    if (cell >= m_nVisible)
        return -1;
    const int index = cell + ScrollPosition();
    return index < static_cast<int>(m_entries.size()) ? index : -1;
}

void CPieceBar::UpdateScrollBar()
{
    const int w = m_pClient->width(), h = m_pClient->height();
    const int entries = static_cast<int>(m_entries.size());
    m_bVertical = w <= h;
    QScrollBar* shown = m_bVertical ? m_wndVScroll : m_wndHScroll;
    QScrollBar* other = m_bVertical ? m_wndHScroll : m_wndVScroll;
    if (other->isVisibleTo(m_pClient) || (m_bVertical ? m_bHScrollShown : m_bVScrollShown)) {
        other->hide();
        (m_bVertical ? m_bHScrollShown : m_bVScrollShown) = false;
    }
    m_nVisible = (m_bVertical ? h : w) / kCellSize;
    bool& flag = m_bVertical ? m_bVScrollShown : m_bHScrollShown;
    if (m_nVisible < entries) {
        if (m_bVertical)
            shown->setGeometry(w - m_cxVScroll, 0, m_cxVScroll, h);
        else
            shown->setGeometry(0, h - m_cyHScroll, w, m_cyHScroll);
        shown->setRange(0, entries - m_nVisible);
        shown->setPageStep(std::max(1, m_nVisible));
        shown->show();
        flag = true;
    } else {
        shown->hide();
        shown->setValue(0);
        flag = false;
    }
}

void CPieceBar::OnSize(int width, int height)
{
    if (width > 0 && height > 0) {
        UpdateScrollBar();
        Repaint();
        if (m_wndExtend)
            m_wndExtend->m_bHorizontal = m_bVertical ? 0 : 1;
    }
}

void CPieceBar::OnScroll(bool vertical, unsigned code, int trackPosition)
{
    QScrollBar* bar = vertical ? m_wndVScroll : m_wndHScroll;
    const int end = bar->maximum();
    int pos = bar->value();
    switch (code) {
    case SB_LINEUP:
        pos = std::max(0, pos - 1);
        break;
    case SB_LINEDOWN:
        pos = std::min(end, pos + 1);
        break;
    case SB_PAGEUP:
        pos = std::max(0, pos - m_nVisible);
        break;
    case SB_PAGEDOWN:
        pos = std::min(end, pos + m_nVisible);
        break;
    case SB_THUMBTRACK:
        pos = std::clamp(trackPosition, 0, end);
        break;
    case SB_TOP:
        pos = 0;
        break;
    case SB_BOTTOM:
        pos = end;
        break;
    default:
        return;
    }
    if (pos != bar->value()) {
        bar->setValue(pos);
        Repaint();
    }
}

QRect CPieceBar::CellRect(int entry) const
{
    const int offset = (entry - ScrollPosition()) * kCellSize;
    return m_bVertical ? QRect(0, offset, kCellSize, kCellSize) : QRect(offset, 0, kCellSize, kCellSize);
}

void CPieceBar::CloseStrip()
{
    if (m_wndExtend) {
        if (GetCapture() == m_wndExtend)
            ReleaseCapture();
        m_wndExtend->hide();
        m_wndExtend->RemoveAll();
    }
}

void CPieceBar::Repaint()
{
    if (m_pClient)
        m_pClient->update();
}

// ---- Painting ----

void CPieceBar::Paint(QPainter& painter)
{
    if (m_entries.empty())
        return;
    int w = m_pClient->width(), h = m_pClient->height();
    if (m_bVScrollShown)
        w -= m_cxVScroll;
    if (m_bHScrollShown)
        h -= m_cyHScroll;
    const int first = ScrollPosition();
    const int last = std::min(first + (m_bVertical ? h : w) / kCellSize, static_cast<int>(m_entries.size()) - 1);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(10);
    font.setWeight(QFont::Normal);
    painter.setFont(font);
    painter.setBackgroundMode(Qt::TransparentMode);
    const QColor face = QApplication::palette().color(QPalette::Button);
    for (int i = first; i <= last; ++i) {
        const PieceBarEntry& entry = m_entries[static_cast<size_t>(i)];
        const QRect cell = CellRect(i);
        // A push button's frame.
        painter.fillRect(cell, face);
        painter.setPen(Qt::white);
        painter.drawLine(cell.topLeft(), cell.topRight());
        painter.drawLine(cell.topLeft(), cell.bottomLeft());
        painter.setPen(QColor(64, 64, 64));
        painter.drawLine(cell.bottomLeft(), cell.bottomRight());
        painter.drawLine(cell.topRight(), cell.bottomRight());
        const bool selected = i == m_nSelected;
        if (selected)
            painter.fillRect(cell.adjusted(1, 1, -1, -1), Qt::white);
        CDrawCutPiece* shown = entry.m_pShown;
        if (shown) {
            const float rect[4] = {static_cast<float>(cell.left() + 10), static_cast<float>(cell.top()),
                                   static_cast<float>(cell.left() + kCellSize - 10),
                                   static_cast<float>(cell.top() + kCellSize - 20)};
            painter.save();
            {
                CPainterDC dc(&painter);
                shown->DrawPieceThumbnail(rect, &dc, 0, false);
            }
            painter.restore();
            painter.setFont(font);
            char label[64];
            std::snprintf(label, sizeof label, "%s--%s", CutSize(shown).c_str(), CutName(shown).c_str());
            painter.setPen(selected ? QColor(255, 0, 0) : QColor(0, 0, 255));
            painter.drawText(QRect(cell.left(), cell.top() + kCellSize - 20, kCellSize, 20),
                             Qt::AlignHCenter | Qt::AlignVCenter, QString::fromStdString(GbToUtf8(label)));
        }
        // The red square marks a thumbnail with other sizes behind it; the tick a shown piece
        // that is not hidden in the drawing, on every thumbnail as on the strip's cells.
        const int l = cell.left(), t = cell.top(), b = cell.top() + kCellSize;
        if (entry.m_nCount > 1)
            painter.fillRect(QRect(QPoint(l + 2, b - 7), QPoint(l + 6, b - 3)), QColor(255, 0, 0));
        if (shown && !(shown->m_dwState & DOS_HIDDEN)) {
            painter.setPen(QColor(255, 0, 0));
            painter.drawLine(l + 2, t + 4, l + 4, t + 7);
            painter.drawLine(l + 4, t + 7, l + 7, t + 2);
        }
    }
}

// ---- Mouse ----

void CPieceBar::OnLButtonDown(int x, int y)
{
    if (m_wndTip)
        m_wndTip->Hide();
    const int hit = HitTestThumbnail(x, y);
    if (hit < 0) {
        m_nSelected = -1;
        Repaint();
        return;
    }
    m_nSelected = hit;
    Repaint();
    if (!m_wndExtend)
        return;
    m_wndExtend->RemoveAll();
    const PieceBarEntry& entry = m_entries[static_cast<size_t>(hit)];
    if (entry.m_nCount < 2)
        return;
    // The other sizes of the name, in list order.
    m_wndExtend->m_bHorizontal = m_bVertical ? 0 : 1;
    for (CDrawCutPiece* p : m_pieces) {
        const std::string material = CutMaterial(p);
        if (p != entry.m_pShown && CutName(p) == entry.m_strName && (material.empty() || material == m_strMaterial))
            m_wndExtend->AddItem(p);
    }
    // Beside the cell, towards the larger half of the screen.
    const int extent = m_wndExtend->GetVisibleCells() * kCellSize;
    const QRect local = CellRect(hit);
    const QRect cell(m_pClient->mapToGlobal(local.topLeft()), local.size());
    const QSize screen = GetScreenSize();
    const int right = cell.left() + kCellSize, bottom = cell.top() + kCellSize;
    QPoint at;
    if (!m_bVertical)
        at = bottom <= screen.height() / 2 ? QPoint(cell.left(), bottom) : QPoint(cell.left(), cell.top() - extent);
    else
        at = right <= screen.width() / 2 ? QPoint(right, cell.top()) : QPoint(cell.left() - extent, cell.top());
    m_wndExtend->move(at);
    m_wndExtend->show();
    m_wndExtend->raise();
    // The strip holds the mouse from now on: the moves and the release of this press are its.
    SetCapture(m_wndExtend);
}

bool CPieceBar::StripHoldsMouse() const
{
    return m_wndExtend && m_wndExtend->isVisible() && GetCapture() == m_wndExtend;
}

QPoint CPieceBar::ToStrip(int x, int y) const
{
    return m_wndExtend->mapFromGlobal(m_pClient->mapToGlobal(QPoint(x, y)));
}

void CPieceBar::OnLButtonUp(int x, int y)
{
    // The strip holds the mouse: the release is its (it hides and hands the release back).
    if (StripHoldsMouse()) {
        const QPoint p = ToStrip(x, y);
        m_wndExtend->OnLButtonUp(p.x(), p.y());
        return;
    }
    if (m_nSelected < 0 || m_nSelected >= static_cast<int>(m_entries.size()))
        return;
    // Released over the strip: its hot piece becomes the thumbnail's shown size.
    if (m_wndExtend && m_wndExtend->geometry().contains(m_pClient->mapToGlobal(QPoint(x, y)))) {
        PieceBarEntry& entry = m_entries[static_cast<size_t>(m_nSelected)];
        if (entry.m_nCount >= 2)
            if (CDrawCutPiece* chosen = m_wndExtend->GetHotItem()) {
                entry.m_pShown = chosen;
                Repaint();
            }
        return;
    }
    const int hit = HitTestThumbnail(x, y);
    if (hit < 0 || hit == m_nSelected)
        return;
    std::swap(m_entries[static_cast<size_t>(hit)], m_entries[static_cast<size_t>(m_nSelected)]);
    m_nSelected = hit;
    Repaint();
}

void CPieceBar::OnMouseMove(int x, int y, bool buttonsOrKeysDown)
{
    if (StripHoldsMouse()) {
        const QPoint p = ToStrip(x, y);
        m_wndExtend->OnMouseMove(p.x(), p.y());
        return;
    }
    if (buttonsOrKeysDown || !m_wndTip)
        return;
    const int hit = HitTestThumbnail(x, y);
    if (hit < 0)
        return;
    const CDrawCutPiece* shown = m_entries[static_cast<size_t>(hit)].m_pShown;
    if (!shown)
        return;
    std::string format = Utf8ToGb(LoadString(613));
    char text[256];
    std::snprintf(text, sizeof text, format.c_str(), CutName(shown).c_str(), CutSize(shown).c_str(),
                  CutMaterial(shown).c_str());
    m_wndTip->ShowTip(x, y, GbToUtf8(text));
}

void CPieceBar::OnRButtonDown(int x, int y)
{
    if (!CommandView())
        return;
    TrackContextMenu(x, y);
}

void CPieceBar::OnRButtonUp(int, int) {}

void CPieceBar::OnRButtonDblClk(int x, int y)
{
    OnRButtonDown(x, y);
}

void CPieceBar::TrackContextMenu(int x, int y)
{
    const QPoint screen = m_pClient->mapToGlobal(QPoint(x, y));
    const int hit = HitTestThumbnail(x, y);
    CMenu loaded, menu;
    if (hit < 0) {
        if (LoadPopupMenu(213, loaded) && loaded.GetSubMenu(0))
            menu = *loaded.GetSubMenu(0);
        if (m_pieces.empty())
            menu.EnableItem(32807, false);
        menu.AppendSeparator();
        CMenu* materials = menu.AppendSubMenu("物料");
        for (size_t i = 0; i < m_materials.size() && kFirstMaterialCommand + i <= kLastMaterialCommand; ++i) {
            const unsigned id = kFirstMaterialCommand + static_cast<unsigned>(i);
            materials->AppendItem(id, GbToUtf8(m_materials[i]));
            if (m_materials[i] == m_strMaterial)
                materials->CheckItem(id, true);
        }
    } else {
        m_nSelected = hit;
        Repaint();
        if (LoadPopupMenu(224, loaded) && loaded.GetSubMenu(0))
            menu = *loaded.GetSubMenu(0);
        // Modify and properties work on the pattern of a command view; a bar without one (the
        // piece layout's) offers neither.
        if (!CommandView()) {
            menu.EnableItem(32811, false);
            menu.EnableItem(32812, false);
        }
    }
    const unsigned chosen = menu.Track(screen.x(), screen.y(), this);
    if (chosen >= kFirstMaterialCommand && chosen <= kLastMaterialCommand)
        OnSelectMaterial(chosen);
    else if (chosen == 32810)
        OnDeleteCutPiece();
    else if (chosen == 32811)
        OnModifyCutPiece();
    else if (chosen == 32806)
        OnOpenPieceFile();
    else if (chosen == 32807)
        OnSavePieceFile();
    else if (chosen == 32813)
        OnAddPieces();
    else if (chosen == 32812)
        OnCutPieceProperties();
}

void CPieceBar::OnInitialUpdate()
{
    if (!m_wndTip) {
        m_wndTip = new CDataTipWnd;
        m_wndTip->Create(m_pClient);
        m_wndTip->m_bOn = true;
    }
    CDataTipWnd::SetPopupDelay(kTipDelayMs);
    if (!m_wndExtend) {
        // The strip hands its button release to the client area, in the client's coordinates.
        m_wndExtend = new CPieceBarExtendWnd;
        m_wndExtend->Create(m_pClient);
    }
}

// ---- Commands ----

CDesignView* CPieceBar::CommandView() const
{
    if (m_bOwnWindow)
        return nullptr;
    if (m_pCommandView)
        return m_pCommandView;
    CMainFrame* frame = GetMainFrame();
    return frame ? frame->GetActiveView() : nullptr;
}

CDesignDoc* CPieceBar::CommandDocument() const
{
    CDesignView* view = CommandView();
    return view ? view->GetDocument() : nullptr;
}

void CPieceBar::OnSelectMaterial(unsigned id)
{
    if (id < kFirstMaterialCommand)
        return;
    const size_t i = id - kFirstMaterialCommand;
    if (i >= m_materials.size() || m_materials[i] == m_strMaterial)
        return;
    m_strMaterial = m_materials[i];
    RebuildEntries();
}

void CPieceBar::OnDeleteCutPiece()
{
    if (m_nSelected < 0 || m_nSelected >= static_cast<int>(m_entries.size()))
        return;
    const size_t e = static_cast<size_t>(m_nSelected);
    CDrawCutPiece* p = m_entries[e].m_pShown;
    m_nSelected = -1;
    const int at = IndexOfPiece(p);
    if (!p || at < 0)
        return;
    CloseStrip();
    // The piece's name, size and material, taken before it goes.
    const std::string name = CutName(p), size = CutSize(p), material = CutMaterial(p);
    m_pieces.erase(m_pieces.begin() + at);
    m_nPieceCount = static_cast<int>(m_pieces.size());
    delete p;
    if (m_entries[e].m_nCount <= 1) {
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(e));
        m_nEntryCount = static_cast<int>(m_entries.size());
        // The materials follow the pieces that remain, as RemoveCutPiece has them: the piece's
        // material leaves the list when no piece holds it any more (not merely when no thumbnail
        // is left); when it was the current one, the first material left becomes current and the
        // thumbnails are made for it.
        if (FollowMaterials(material))
            RebuildEntries();
    } else {
        --m_entries[e].m_nCount;
        m_entries[e].m_pShown = nullptr;
        for (CDrawCutPiece* q : m_pieces) {
            const std::string m = CutMaterial(q);
            if (CutName(q) == name && (m.empty() || m == m_strMaterial)) {
                m_entries[e].m_pShown = q;
                break;
            }
        }
        // The thumbnail may have shown the last piece of the current material beside pieces
        // without material: the current material then moves on and the thumbnails follow it.
        if (FollowMaterials(material))
            RebuildEntries();
    }
    UpdateScrollBar();
    m_bModified = true;
    m_bGradedSet = false;
    if (CDesignDoc* doc = CommandDocument()) {
        for (int i = 0; i < doc->GetObjectCount(); ++i) {
            CDrawObj* obj = doc->GetObjectAt(i);
            auto* piece = IsPlainPatternPiece(obj) ? dynamic_cast<CDrawPiece*>(obj) : nullptr;
            if (piece && piece->m_strName == name && piece->m_strSize == size && piece->m_strMaterial == material) {
                doc->RemoveObjects(&obj, 1);
                break;
            }
        }
    }
    if (CDesignView* view = CommandView())
        view->viewport()->update();
    Repaint();
}

void CPieceBar::OnModifyCutPiece()
{
    if (m_nSelected < 0 || m_nSelected >= static_cast<int>(m_entries.size()))
        return;
    CDrawCutPiece* p = m_entries[static_cast<size_t>(m_nSelected)].m_pShown;
    m_nSelected = -1;
    CDesignDoc* doc = CommandDocument();
    if (!p || !doc)
        return;
    const std::string name = CutName(p), size = CutSize(p), material = CutMaterial(p);
    bool found = false;
    for (int i = 0; i < doc->GetObjectCount() && !found; ++i) {
        auto* piece = dynamic_cast<CDrawPiece*>(doc->GetObjectAt(i));
        if (piece && (piece->m_dwType & DOT_PIECE) && piece->m_strName == name && piece->m_strSize == size &&
            piece->m_strMaterial == material) {
            piece->SetHidden(false);
            found = true;
        }
    }
    if (!found) {
        p->SetHidden(false);
        auto* copy = new CDrawPiece(static_cast<const CDrawPiece&>(*p));
        copy->SetHidden(false);
        copy->m_dwType &= ~static_cast<uint32_t>(DOT_CUTPIECE);
        copy->m_strName = name;
        copy->m_strSize = size;
        copy->m_strMaterial = material;
        copy->m_crColor = p->m_info.GetColour();
        if (!doc->AddObject(copy))
            delete copy;
    }
    if (CDesignView* view = CommandView())
        view->viewport()->update();
    Repaint();
}

// ---- Messages from outside ----

int CPieceBar::AddCutPiece(CDrawPiece* piece, QWidget* view)
{
    if (!piece)
        return 0;
    if (const AddCutPieceHandler& handler = AddCutPieceHandlerSlot()) {
        handler(*piece);
        return 1;
    }
    CDesignDoc* doc = nullptr;
    if (auto* designView = dynamic_cast<CDesignView*>(view))
        doc = designView->GetDocument();
    if (!doc)
        doc = m_pDocument;
    if (!doc)
        doc = CommandDocument();
    return OnAddCutPiece(piece, doc);
}

CPieceBar::AddCutPieceHandler CPieceBar::SetAddCutPieceHandler(AddCutPieceHandler handler)
{
    return std::exchange(AddCutPieceHandlerSlot(), std::move(handler));
}

int CPieceBar::OnAddCutPiece(CDrawPiece* d, CDesignDoc* doc)
{
    if (!d)
        return 0;
    d->NumberParts();
    auto c = std::make_unique<CDrawCutPiece>(*d, 0);
    c->m_info.SetInt(CutPieceInfo::kPieceCount, 2);
    c->m_info.SetInt(CutPieceInfo::kFlippedCount, 1);
    c->m_info.SetText(CutPieceInfo::kName, d->m_strName);
    c->m_info.SetText(CutPieceInfo::kSizeName, d->m_strSize);
    c->m_info.SetText(CutPieceInfo::kMaterial, d->m_strMaterial);
    if (d->m_strName.empty()) {
        // The user names the piece; what is left empty takes the defaults below.
        CPieceSettingDlg dialog(&c->m_info, this, SizeFileSetting());
        dialog.SetInfoText(m_strStyle);
        dialog.DoModal();
    } else {
        for (CDrawCutPiece* p : m_pieces)
            if (CutHasTriple(p, CutName(c.get()), CutSize(c.get()), CutMaterial(c.get()))) {
                p->SetHidden(true);
                Repaint();
                return 0;
            }
    }
    // Default names go on after the largest whole number of the document's 新建N names.
    if (doc)
        RenumberNewPieces(*doc);
    if (CutName(c.get()).empty())
        c->m_info.SetText(CutPieceInfo::kName, TakeNewPieceName());
    if (CutSize(c.get()).empty())
        c->m_info.SetText(CutPieceInfo::kSizeName, "3");
    if (CutMaterial(c.get()).empty())
        c->m_info.SetText(CutPieceInfo::kMaterial, Utf8ToGb("面料1"));
    const std::string name = CutName(c.get()), size = CutSize(c.get()), material = CutMaterial(c.get());
    c->m_strName = name;
    c->m_strSize = size;
    c->m_strMaterial = material;

    if (doc) {
        for (int i = 0; i < doc->GetObjectCount(); ++i) {
            CDrawObj* obj = doc->GetObjectAt(i);
            auto* other = IsPlainPatternPiece(obj) ? dynamic_cast<CDrawPiece*>(obj) : nullptr;
            if (!other || other == d || other->m_strName.empty() || other->m_strName != name ||
                other->m_strSize != size || other->m_strMaterial != material)
                continue;
            const std::string text = "已有裁片“ 名称：" + GbToUtf8(name) + ",号型：" + GbToUtf8(size) + ",物料：" +
                                     GbToUtf8(material) + " ”存在，是否替换已有裁片？";
            if (ShowMessageBox(text, MB_YESNO | MB_ICONQUESTION, "裁片替换") == IDYES) {
                for (CDrawCutPiece* p : m_pieces)
                    if (CutHasTriple(p, name, size, material)) {
                        RemoveCutPiece(p);
                        delete p;
                        break;
                    }
                doc->RemoveObjects(&obj, 1);
                d->m_bReplaceAccepted = 1;
                break;
            }
            d->m_strName = name;
            d->m_strMaterial = material;
            d->m_strSize = size;
            d->m_bReplaceAccepted = 0;
            return 0;
        }
    }
    if (c->m_pGrainLine) {
        char text[256];
        const std::string format = LoadString(612);
        std::snprintf(text, sizeof text, format.c_str(), m_strStyle.c_str(), name.c_str(),
                      c->m_info.GetInt(CutPieceInfo::kPieceCount), size.c_str(), material.c_str());
        c->m_pGrainLine->m_strText = text;
    }
    c->m_info.SetColour(c->m_crColor);
    CDrawCutPiece* raw = c.get();
    if (!AddCutPiece(raw))
        return 0;
    c.release();
    d->m_strName = name;
    d->m_strMaterial = material;
    d->m_strSize = size;
    Repaint();
    return 1;
}

int CPieceBar::OnSelectCutPiece(CDrawPiece* piece)
{
    if (const SelectCutPieceHandler& handler = SelectCutPieceHandlerSlot())
        handler(piece);
    if (!piece)
        return 1;
    for (CDrawCutPiece* p : m_pieces)
        if (CutHasTriple(p, piece->m_strName, piece->m_strSize, piece->m_strMaterial)) {
            p->SetHidden((piece->m_dwState & DOS_HIDDEN) != 0);
            Repaint();
            return 0;
        }
    Repaint();
    return 1;
}

CPieceBar::SelectCutPieceHandler CPieceBar::SetSelectCutPieceHandler(SelectCutPieceHandler handler)
{
    return std::exchange(SelectCutPieceHandlerSlot(), std::move(handler));
}

// ---- Documents ----

std::unique_ptr<CPieceBar::Content> CPieceBar::TakeContent()
{
    auto c = std::make_unique<Content>();
    c->pieces = std::move(m_pieces);
    c->entries = std::move(m_entries);
    c->style = std::move(m_strStyle);
    c->docPath = std::move(m_strDocPath);
    c->material = std::move(m_strMaterial);
    c->materials = std::move(m_materials);
    c->gradeFile = std::exchange(m_strGradeFile, {});
    c->baseSize = std::move(m_strBaseSize);
    c->modified = m_bModified;
    c->gradedSet = m_bGradedSet;
    c->gradePoints.Swap(m_gradePoints);
    c->pieceGroups = std::move(m_pieceGroups);
    c->sizes = std::move(m_sizes);
    m_pieces.clear();
    m_entries.clear();
    m_pieceGroups.clear();
    m_sizes.clear();
    RemoveAll();
    return c;
}

void CPieceBar::PutContent(Content&& c)
{
    RemoveAll();
    m_pieces = std::move(c.pieces);
    c.pieces.clear();
    m_entries = std::move(c.entries);
    m_strStyle = std::move(c.style);
    m_strDocPath = std::move(c.docPath);
    m_strMaterial = std::move(c.material);
    m_materials = std::move(c.materials);
    m_strGradeFile = std::exchange(c.gradeFile, {});
    m_strBaseSize = std::move(c.baseSize);
    m_bModified = c.modified;
    m_bGradedSet = c.gradedSet;
    m_gradePoints.Swap(c.gradePoints);
    m_pieceGroups = std::move(c.pieceGroups);
    m_sizes = std::move(c.sizes);
    m_nPieceCount = static_cast<int>(m_pieces.size());
    m_nEntryCount = static_cast<int>(m_entries.size());
    UpdateScrollBar();
    Repaint();
}

bool CPieceBar::SwitchDocument(CDesignDoc* doc)
{
    if (doc == m_pDocument)
        return false;
    // The bar follows the pattern pieces of the document it shows, and of no other.
    if (m_pDocument) {
        m_pDocument->SetCutPieceNotifier(nullptr);
        m_kept[m_pDocument] = TakeContent();
    } else {
        RemoveAll(); // pieces filed while no document was shown belong to none: they go
    }
    m_pDocument = doc;
    if (!doc)
        return false;
    doc->SetCutPieceNotifier(this);
    if (auto it = m_kept.find(doc); it != m_kept.end()) {
        std::unique_ptr<Content> content = std::move(it->second);
        m_kept.erase(it);
        PutContent(std::move(*content));
        return false;
    }
    RemoveAll();
    m_strDocPath = doc->GetPathName();
    if (!m_strDocPath.empty())
        return true; // the piece file beside it brings the pieces
    // A new document: its pieces are named and handed over as WM_ADDCUTPIECE hands them.
    RenumberNewPieces(*doc);
    static const std::string kDefaultMaterial = Utf8ToGb("面料1");
    std::vector<CDrawPiece*> pieces;
    for (int i = 0; i < doc->GetObjectCount(); ++i)
        if (CDrawObj* obj = doc->GetObjectAt(i); IsPlainPatternPiece(obj))
            if (auto* piece = dynamic_cast<CDrawPiece*>(obj))
                pieces.push_back(piece);
    CMainFrame* frame = GetMainFrame();
    for (CDrawPiece* piece : pieces) {
        if (piece->m_strName.empty())
            piece->m_strName = TakeNewPieceName();
        if (piece->m_strSize.empty())
            piece->m_strSize = "3";
        if (piece->m_strMaterial.empty())
            piece->m_strMaterial = kDefaultMaterial;
        if (frame && frame->m_wndPieceBar == this)
            frame->SendMessage(WM_ADDCUTPIECE, reinterpret_cast<uintptr_t>(piece), 0);
        else
            AddCutPiece(piece, nullptr);
    }
    return true;
}

bool CPieceBar::HoldsPiecesOf(const CDesignDoc* doc, bool changedOnly) const
{
    if (!doc)
        return false;
    if (doc == m_pDocument)
        return !m_pieces.empty() && (!changedOnly || m_bModified);
    const auto it = m_kept.find(doc);
    return it != m_kept.end() && it->second && !it->second->pieces.empty() && (!changedOnly || it->second->modified);
}

bool CPieceBar::PiecesOfNeedWriting(const CDesignDoc* doc, const std::string& path) const
{
    const Content* kept = nullptr;
    if (!doc)
        return false;
    if (doc != m_pDocument) {
        const auto it = m_kept.find(doc);
        if (it == m_kept.end() || !it->second)
            return false;
        kept = it->second.get();
    }
    const bool none = kept ? kept->pieces.empty() : m_pieces.empty();
    const bool modified = kept ? kept->modified : m_bModified;
    const std::string& bound = kept ? kept->docPath : m_strDocPath;
    if (!modified && bound == path)
        return false;
    // With no cut piece left, a piece file beside the pattern would bring back pieces the pattern
    // no longer has: it is emptied as well. Without one there is nothing to write.
    return !none || PieceFileStandsBeside(path);
}

bool CPieceBar::PiecesOfChanged(const CDesignDoc* doc, const std::string& path) const
{
    if (HoldsPiecesOf(doc, true))
        return true;
    // Every cut piece gone since the piece file was read or written, which still holds them.
    if (!doc || HoldsPiecesOf(doc, false))
        return false;
    bool modified = false;
    if (doc == m_pDocument) {
        modified = m_bModified;
    } else if (const auto it = m_kept.find(doc); it != m_kept.end() && it->second) {
        modified = it->second->modified;
    }
    return modified && PieceFileStandsBeside(path);
}

bool CPieceBar::PieceFileStandsBeside(const std::string& path)
{
    struct stat st {};
    const std::string file = ReplaceExtension(path, "pie");
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool CPieceBar::WritePieceFileOf(const CDesignDoc* doc, const char* path)
{
    if (doc && doc == m_pDocument)
        return WritePieceFile(path);
    const auto it = m_kept.find(doc);
    if (!doc || it == m_kept.end() || !it->second)
        return true;
    std::unique_ptr<Content> shown = TakeContent();
    PutContent(std::move(*it->second));
    const bool written = WritePieceFile(path);
    it->second = TakeContent();
    PutContent(std::move(*shown));
    return written;
}

void CPieceBar::ReleaseDocument(const CDesignDoc* doc)
{
    m_kept.erase(doc);
    if (doc && doc == m_pDocument) {
        m_pDocument->SetCutPieceNotifier(nullptr);
        RemoveAll();
        m_pDocument = nullptr;
    }
}
