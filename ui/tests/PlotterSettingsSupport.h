// The plotter settings as a user set them up before a test opens the plotter dialog.
#pragma once

#include "PlotterDlg.h"
#include "PortDevices.h"
#include "SettingsStore.h"

#include <string>

namespace uitest {

// LPT1 leads to `path` (in the table all three programs share, or in the program's own; the other
// table is emptied), and the plotter is on LPT1 at resolution 1 on paper of the size given (mm).
inline void KeepPlotterOnLpt1(bool shared, const std::string& path, int paperWidth, int paperHeight)
{
    CSettingsStore& store = CSettingsStore::Instance();
    store.DeleteKey(SharedPortSettingsKey());
    store.DeleteKey(PortSettingsKey());
    store.SetString(shared ? SharedPortSettingsKey() : PortSettingsKey(), "LPT1", path);
    store.SetString(PlotterSettingsKey(), "Port", "LPT1");
    store.SetString(PlotterSettingsKey(), "Resolution", "1.000");
    store.SetDword(PlotterSettingsKey(), "PaperHeight", paperHeight);
    store.SetDword(PlotterSettingsKey(), "PaperWidth", paperWidth);
}

} // namespace uitest
