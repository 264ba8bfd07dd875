// Velmora, the pattern design program.
#include "Deliverable.h"
#include "app/PatternApp.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    SetCurrentDeliverable(Deliverable::Velmora);
    CreateSingleInstanceMutex();
    int rc = 1;
    {
        QApplication qtApp(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Velmora"));
        // The standard buttons and dialogs of the window system speak Chinese, as the program does.
        QTranslator qtTranslator;
        if (qtTranslator.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QApplication::installTranslator(&qtTranslator);
        std::vector<std::string> args;
        for (int i = 1; i < argc; ++i)
            args.emplace_back(argv[i]);
        CPatternApp theApp;
        rc = theApp.Run(args);
    }
    CloseSingleInstanceMutex();
    return rc;
}
