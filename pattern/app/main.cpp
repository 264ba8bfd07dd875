// Velmora, the pattern design program.
#include "Deliverable.h"
#include "app/PatternApp.h"
#include "process/QtTexts.h"
#include "process/SingleInstance.h"

#include <QApplication>
#include <QTranslator>

#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    SetCurrentDeliverable(Deliverable::Velmora);
    CreateSingleInstanceMutex(kInstanceMutexName);
    int rc = 1;
    {
        QApplication qtApp(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Velmora"));
        // The standard buttons and dialogs of the window system speak Chinese, as the program does.
        const std::unique_ptr<QTranslator> qtTranslator = InstallChineseQtTexts();
        std::vector<std::string> args;
        for (int i = 1; i < argc; ++i)
            args.emplace_back(argv[i]);
        CPatternApp theApp;
        rc = theApp.Run(args);
    }
    CloseSingleInstanceMutex();
    return rc;
}
