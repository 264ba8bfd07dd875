#include "windows/MyPreviewView.h"

#include "PainterDC.h"
#include "PrintDialog.h"
#include "drawview/DrawView.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

CMyPreviewView::CMyPreviewView(CDrawView* view) : QWidget(view, Qt::Window), m_pView(view)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("打印预览"));
    auto* bar = new QWidget(this);
    bar->setGeometry(0, 0, 600, kBarHeight);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(6, 4, 6, 4);
    auto* print = new QPushButton(QStringLiteral("打印(&P)..."), bar);
    m_pNext = new QPushButton(QStringLiteral("下一页(&N)"), bar);
    m_pPrev = new QPushButton(QStringLiteral("上一页(&V)"), bar);
    auto* close = new QPushButton(QStringLiteral("关闭(&C)"), bar);
    m_pPageLabel = new QLabel(bar);
    for (QWidget* w : {static_cast<QWidget*>(print), static_cast<QWidget*>(m_pNext), static_cast<QWidget*>(m_pPrev),
                       static_cast<QWidget*>(close), static_cast<QWidget*>(m_pPageLabel)})
        layout->addWidget(w);
    layout->addStretch();
    print->setObjectName(QStringLiteral("previewPrint"));
    close->setObjectName(QStringLiteral("previewClose"));
    m_pNext->setObjectName(QStringLiteral("previewNext"));
    m_pPrev->setObjectName(QStringLiteral("previewPrev"));
    connect(print, &QPushButton::clicked, this, [this] { OnPreviewPrint(); });
    connect(close, &QPushButton::clicked, this, [this] { OnPreviewClose(); });
    connect(m_pNext, &QPushButton::clicked, this, [this] { OnNextPage(); });
    connect(m_pPrev, &QPushButton::clicked, this, [this] { OnPrevPage(); });
}

CMyPreviewView::~CMyPreviewView()
{
    EndJob();
    if (m_pView && m_pView->m_preview.view == this)
        m_pView->m_preview.view = nullptr;
}

bool CMyPreviewView::Begin()
{
    if (!m_pView)
        return false;
    const QRectF area = ApplicationPrinter().pageLayout().paintRect(QPageLayout::Millimeter);
    m_nPageWidthMM = static_cast<int>(std::floor(area.width()));
    m_nPageHeightMM = static_cast<int>(std::floor(area.height()));
    if (m_nPageWidthMM < 1 || m_nPageHeightMM < 1)
        return false;
    const int w = static_cast<int>(std::lround(m_nPageWidthMM * kPreviewDpi / 25.4));
    const int h = static_cast<int>(std::lround(m_nPageHeightMM * kPreviewDpi / 25.4));
    m_pageDC = std::make_unique<CImageDC>(w, h);
    m_pageDC->SetResolution(kPreviewDpi, kPreviewDpi);
    m_pageDC->SetPrinting(true);
    m_pageDC->SetPageSizeMM(m_nPageWidthMM, m_nPageHeightMM);
    m_info.m_bPreview = true;
    if (!m_pView->OnPreparePrinting(&m_info))
        return false;
    m_pView->OnBeginPrinting(m_pageDC.get(), &m_info);
    m_nPage = m_info.GetMinPage();
    return true;
}

void CMyPreviewView::OnInitialUpdate()
{
    // The scroll sizes of the framework's preview (100 × 100 in MM_TEXT) leave the window to the
    // page: the window takes the page's size under the bar.
    if (m_pageDC)
        resize(std::max(600, m_pageDC->GetImage().width() + 20), m_pageDC->GetImage().height() + kBarHeight + 20);
    ShowPage();
}

unsigned CMyPreviewView::GetPageCount() const
{
    return m_info.GetMaxPage() >= m_info.GetMinPage() ? m_info.GetMaxPage() - m_info.GetMinPage() + 1 : 0;
}

QImage CMyPreviewView::RenderPage(unsigned page)
{
    if (!m_pageDC || !m_pView || m_bEnded)
        return {};
    CImageDC& dc = *m_pageDC;
    const int saved = dc.SaveDC();
    dc.SetMapMode(MM_TEXT);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    dc.FillSolidRect(CRect{0, 0, dc.GetImage().width(), dc.GetImage().height()}, RGB(255, 255, 255));
    if (page >= m_info.GetMinPage() && page <= m_info.GetMaxPage()) {
        m_info.m_nCurPage = page;
        m_info.m_bContinuePrinting = true;
        m_pView->OnPrepareDC(&dc, &m_info);
        if (m_info.m_bContinuePrinting)
            m_pView->OnPrint(&dc, &m_info);
    }
    dc.RestoreDC(saved);
    return dc.GetImage().copy();
}

void CMyPreviewView::ShowPage()
{
    m_shown = RenderPage(m_nPage);
    const unsigned count = GetPageCount();
    m_pPageLabel->setText(count ? QStringLiteral("第 %1 页，共 %2 页").arg(m_nPage).arg(count) : QStringLiteral("无页可打印"));
    m_pNext->setEnabled(count && m_nPage < m_info.GetMaxPage());
    m_pPrev->setEnabled(count && m_nPage > m_info.GetMinPage());
    update();
}

void CMyPreviewView::OnDraw(CDC* dc)
{
    if (!dc || m_shown.isNull())
        return;
    if (auto* painterDC = dynamic_cast<CPainterDC*>(dc))
        painterDC->GetPainter()->drawImage(QPoint(10, kBarHeight + 10), m_shown);
}

void CMyPreviewView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(128, 128, 128));
    CPainterDC dc(&painter);
    OnDraw(&dc);
}

void CMyPreviewView::OnNextPage()
{
    if (m_nPage < m_info.GetMaxPage()) {
        ++m_nPage;
        ShowPage();
    }
}

void CMyPreviewView::OnPrevPage()
{
    if (m_nPage > m_info.GetMinPage()) {
        --m_nPage;
        ShowPage();
    }
}

void CMyPreviewView::EndJob()
{
    if (m_bEnded)
        return;
    m_bEnded = true;
    if (m_pView && m_pageDC)
        m_pView->OnEndPrinting(m_pageDC.get(), &m_info);
}

void CMyPreviewView::OnPreviewClose()
{
    EndJob();
    if (m_pView && m_pView->m_preview.view == this)
        m_pView->m_preview.view = nullptr;
    m_pView = nullptr;
    hide();
    deleteLater();
}

void CMyPreviewView::OnPreviewPrint()
{
    CDrawView* view = m_pView;
    OnPreviewClose();
    // The job prints the pages shown: it takes this job's data (its scale and layout), not the
    // view's options as the job's end left them.
    if (view)
        view->OnFilePrint(std::move(m_info.m_pJobData));
}

void CMyPreviewView::closeEvent(QCloseEvent* event)
{
    // The window's close box is the close button.
    event->ignore();
    OnPreviewClose();
}
