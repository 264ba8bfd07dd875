// CMyPreviewView: the print preview of a drawing view. It runs the view's print job on pages drawn
// on the screen (a printing device context of the application printer's page size) and shows
// them one at a time under a bar of buttons: 打印 (the print job of the view with the preview's
// job settings, once, after the preview has closed), 下一页, 上一页 and 关闭 (ends the preview's job;
// it prints nothing). The view owns its open preview (CDrawView::OnFilePrintPreview).
#pragma once

#include "PrintInfo.h"

#include <QImage>
#include <QWidget>

#include <memory>

class CDC;
class CDrawView;
class CImageDC;
class QLabel;
class QPushButton;

class CMyPreviewView : public QWidget {
public:
    explicit CMyPreviewView(CDrawView* view);
    ~CMyPreviewView() override;

    // The job's beginning: OnPreparePrinting and OnBeginPrinting of the view on a page of the
    // application printer's size. False when the preview cannot be made (the view refuses or the
    // printer has no page).
    bool Begin();
    // The window's size for the first page.
    void OnInitialUpdate();
    // Draws the page shown now into the device context, at its top left corner (MM_TEXT).
    void OnDraw(CDC* dc);
    // 关闭 (58116): the preview's job ends (OnEndPrinting) and the preview closes; nothing is
    // printed.
    void OnPreviewClose();
    // 打印 (58113): the preview closes as above, then the view's print job runs once, with the
    // settings of the preview's job (what the preview showed).
    void OnPreviewPrint();
    void OnNextPage();
    void OnPrevPage();

    // The pages of the job (0 when it has none) and the page shown now (from 1).
    unsigned GetPageCount() const;
    unsigned GetCurrentPage() const { return m_nPage; }
    // The page drawn as the preview shows it (white paper, the job's drawing).
    QImage RenderPage(unsigned page);
    // The view's job of this preview.
    CPrintInfo& GetPrintInfo() { return m_info; }
    // Resolution of the preview's pages (dots per inch).
    static constexpr int kPreviewDpi = 72;
    // The view goes: the preview no longer calls it.
    void DetachView() { m_pView = nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void EndJob();
    void ShowPage();

    CDrawView* m_pView;
    CPrintInfo m_info;
    std::unique_ptr<CImageDC> m_pageDC;
    int m_nPageWidthMM = 0;
    int m_nPageHeightMM = 0;
    unsigned m_nPage = 1;
    bool m_bEnded = false;
    QImage m_shown;
    QLabel* m_pPageLabel = nullptr;
    QPushButton* m_pNext = nullptr;
    QPushButton* m_pPrev = nullptr;
    static constexpr int kBarHeight = 40;
};
