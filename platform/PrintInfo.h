// CPrintInfo: one print job or print preview, from its preparation to its end: the pages it can
// print, the pages chosen and the page that prints now. A view keeps what a job works out for its
// pages (page grid, origin, scale) in the job's own data, so that a print job and an open preview
// of the same view never share it.
#pragma once

#include <memory>

// What a view keeps for one job; the view's own class derives from it.
struct CPrintJobData {
    virtual ~CPrintJobData() = default;
};

class CPrintInfo {
public:
    // The pages the job can print (OnBeginPrinting sets them once it knows them).
    void SetMinPage(unsigned page) { m_nMinPage = page; }
    void SetMaxPage(unsigned page) { m_nMaxPage = page; }
    unsigned GetMinPage() const { return m_nMinPage; }
    unsigned GetMaxPage() const { return m_nMaxPage; }
    // The pages chosen in the print dialog (0, 0: all the job has).
    unsigned GetFromPage() const { return m_nFromPage; }
    unsigned GetToPage() const { return m_nToPage; }
    void SetFromTo(unsigned from, unsigned to)
    {
        m_nFromPage = from;
        m_nToPage = to;
    }

    // A preview job: no print dialog, pages drawn on the screen.
    bool m_bPreview = false;
    // The page the loop prints now, from 1.
    unsigned m_nCurPage = 1;
    // OnPrepareDC may end the job early by clearing it.
    bool m_bContinuePrinting = true;
    // The view's data of this job (null until the view makes it).
    std::unique_ptr<CPrintJobData> m_pJobData;

private:
    unsigned m_nMinPage = 1;
    unsigned m_nMaxPage = 1;
    unsigned m_nFromPage = 0;
    unsigned m_nToPage = 0;
};
