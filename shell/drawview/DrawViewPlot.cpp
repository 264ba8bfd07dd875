// CDrawView: opening the plotter port and handing a job to the writer.
#include "drawview/DrawView.h"

#include "MessageBox.h"
#include "Numeric.h"
#include "PlotWriter.h"

bool CDrawView::OpenPlotterPort(const std::string& portName, CPlotBuffer* buffer)
{
    if (!buffer)
        return false;
    if (PlotWriter.IsBusy()) {
        ShowMessageBox(kPlotterBusy, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    HANDLE port = nullptr;
    const bool opened = ::OpenPlotterPort(portName, *buffer, port, &PlotPortError);
    if (!port)
        return false; // no plotter port's name: nothing was touched
    // A port left open by a job abandoned before its writer started goes first.
    CloseHandle(PlotPortHandle);
    PlotPortHandle = port;
    if (opened)
        PlotPortName = portName;
    return opened;
}

bool CDrawView::BeginPlotJob(const std::string& portName)
{
    if (PlotWriter.IsBusy()) {
        ShowMessageBox(kPlotterBusy, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (OpenPlotterPort(portName, &PlotBuffer))
        return true;
    ShowMessageBox(PlotterConnectFailure(portName, PlotPortError));
    return false;
}

bool CDrawView::StartPlotWriter(bool pageByPage)
{
    if (!IsOpenHandle(PlotPortHandle))
        return false;
    PlotBuffer.m_hPort = PlotPortHandle;
    if (!PlotWriter.Start(PlotBuffer, pageByPage)) {
        PlotBuffer.m_hPort = nullptr;
        return false;
    }
    PlotPortHandle = nullptr;
    return true;
}

void CDrawView::ClosePlotterPort()
{
    CloseHandle(PlotPortHandle);
}

void CDrawView::ScalePlotPointF(FloatPoint* p) const
{
    p->x *= PlotterFactor;
    p->y *= PlotterFactor;
}

void CDrawView::ScalePlotPoint(CPoint* p) const
{
    p->x = TruncToInt(p->x * static_cast<double>(PlotterFactor));
    p->y = TruncToInt(p->y * static_cast<double>(PlotterFactor));
}

void CDrawView::ScalePlotValue(float* v) const { *v *= PlotterFactor; }
