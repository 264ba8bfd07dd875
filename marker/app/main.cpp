// Layora, the marker program.
#include "Deliverable.h"
#include "app/MarkApp.h"
#include "process/SingleInstance.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // The shared classes behave as this program's builds from the first line on.
    SetCurrentDeliverable(Deliverable::Layora);
    CreateSingleInstanceMutex(kInstanceMutexName);
    int rc = 1;
    {
        QApplication qtApp(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Layora"));
        std::vector<std::string> args;
        for (int i = 1; i < argc; ++i)
            args.emplace_back(argv[i]);
        CMarkApp theApp;
        rc = theApp.Run(args);
    }
    CloseSingleInstanceMutex();
    return rc;
}
