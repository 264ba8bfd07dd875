#include "PlotterModel.h"

#include "Numeric.h"

#include <cmath>
#include <cstdio>

namespace {

bool IsModel(const std::string& model, int index)
{
    return model == kPlotterModels[index];
}

int PaperUnits(int millimetres, double factor)
{
    return TruncToInt(static_cast<double>(millimetres) * 10.0 * factor);
}

} // namespace

double PlotterFactor(const std::string& resolution)
{
    if (resolution == "0.025")
        return 4.0;
    if (resolution == "0.500")
        return 2.0;
    return 1.0;
}

std::string PlotterJobEscape(bool layoutWindow)
{
    return layoutWindow ? std::string("\x1b%-1B") : std::string("\x1b%-1B;");
}

std::string PlotterSetupText(const std::string& model, int paperLength, int paperWidth, double factor, int pen,
                             bool layoutWindow)
{
    char text[128];
    if (IsModel(model, 0)) {
        std::snprintf(text, sizeof text, layoutWindow ? "%s%d,%d;%s%d;PU;PA0,0;PD;PU;" : "%s%d,%d;%s%d;PU;PA0,0;",
                      "BP;IN;PS", PaperUnits(paperLength, factor), PaperUnits(paperWidth, factor), "SP", pen);
        return text;
    }
    if (IsModel(model, 1)) {
        std::snprintf(text, sizeof text, "%s;%s%d;PU;PA0,0;PD;PU;", "BP;IN", "SP", pen);
        return text;
    }
    return {};
}

std::string PlotterPortPreamble(const std::string& model)
{
    return IsModel(model, 2) ? std::string("Z,U0,0,&0,0,") : std::string();
}

std::string PlotterPagePrefix(const std::string& model)
{
    return IsModel(model, 2) ? std::string("Z,U0,0,") : std::string();
}

std::string PlotterPageSuffix(const std::string& model)
{
    return IsModel(model, 2) ? std::string("&0,0,") : std::string();
}

std::string PlotterPageEnd(int x)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s;%s%d,%d;PG;", "PU", "PA", x, 0);
    return text;
}

int PlotSegmentCount(int paperLength, int segmentLength)
{
    if (paperLength < 1 || segmentLength < 1)
        return 0;
    return (paperLength - 1) / segmentLength;
}

std::string PlotterPortName(const std::string& chosen)
{
    return chosen == "COM1" || chosen == "COM2" || chosen == "LPT2" ? chosen : std::string("LPT1");
}
