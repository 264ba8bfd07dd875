// The grading program's benchmarks run as the program does: as Gradora, with an application
// object for the bar's widgets (offscreen, so that no screen is needed).
#include "Deliverable.h"

#include <QApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    SetCurrentDeliverable(Deliverable::Gradora);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
