// Gradora, the grading program.
#include "Deliverable.h"
#include "app/GradeApp.h"
#include "process/SingleInstance.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // The shared classes behave as this program's builds from the first line on.
    SetCurrentDeliverable(Deliverable::Gradora);
    CreateSingleInstanceMutex(kInstanceMutexName);
    int rc = 1;
    {
        QApplication qtApp(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Gradora"));
        std::vector<std::string> args;
        for (int i = 1; i < argc; ++i)
            args.emplace_back(argv[i]);
        CGradeApp theApp;
        rc = theApp.Run(args);
    }
    CloseSingleInstanceMutex();
    return rc;
}
