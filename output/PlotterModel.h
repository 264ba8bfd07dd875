// The plotter models and the command texts that differ between them, the plotter factor chosen
// by the resolution, and the segment count of segmented plotting. Every model gets HPGL page
// text; the models differ in the set-up text of a job and in the framing of each page.
#pragma once

#include <string>

// The model list, in list order: the first is the default.
inline constexpr const char* kPlotterModels[] = {"标准笔式绘图仪", "力远", "力宇"};
inline constexpr int kPlotterModelCount = 3;

// Plotter units per tenth of a millimetre: "0.025" 4.0, "0.500" 2.0, "1.000" 1.0, any other text
// (the empty one included) 1.0. Taken from the table, not computed from the text.
double PlotterFactor(const std::string& resolution);

// The escape that switches a device into HPGL/2, which starts every job in the plot buffer:
// 0x1B, "%-1B;" (the piece layout window writes it without the ";").
std::string PlotterJobEscape(bool layoutWindow = false);

// The set-up text of a job for the model, with the paper length and width in millimetres (length
// along the feed), the plotter factor and the pen; empty for a model not in the list and for
// "力宇", whose set-up goes straight to the port (PlotterPortPreamble). The piece layout window
// sets the standard pen plotter up with the pen touching the origin once, as "力远" does.
std::string PlotterSetupText(const std::string& model, int paperLength, int paperWidth, double factor, int pen,
                             bool layoutWindow = false);
// What is written straight to the port before the job: "Z,U0,0,&0,0," for "力宇", else empty.
std::string PlotterPortPreamble(const std::string& model);
// The framing of each page: "Z,U0,0," before and "&0,0," after it for "力宇", else empty.
std::string PlotterPagePrefix(const std::string& model);
std::string PlotterPageSuffix(const std::string& model);
// The port a plot job goes to for the port chosen in the plotter dialog: "COM1", "COM2" and "LPT2"
// as they are, any other choice (the empty one included) "LPT1".
std::string PlotterPortName(const std::string& chosen);
// The end of a page: pen up, move to x along the paper length, advance the page: "PU;PAx,0;PG;".
std::string PlotterPageEnd(int x);

// The segments of segmented plotting: n = (paper length - 1) / segment length in whole numbers;
// with n = 0 (or a length or segment length below 1) the job is plotted unsegmented, otherwise
// the plot buffer gets n + 1 command lists, segment k covering (k × segment length,
// (k + 1) × segment length] millimetres.
int PlotSegmentCount(int paperLength, int segmentLength);
