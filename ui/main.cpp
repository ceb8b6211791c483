// mirelka: the window program. The application owns both windows; the main window's closing
// ends the event loop. `mirelka --analysis` opens the analysis window beside the main window.

#include "ui/mirelkaapplication.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

#include <memory>

int main(int argc, char *argv[])
{
    MirelkaApplication application(argc, argv);
    std::unique_ptr<TForm1> mainWindow;
    std::unique_ptr<TAboutBox> aboutBox;
    runHandler([&] {
        mainWindow = std::make_unique<TForm1>();
        Form1 = mainWindow.get();
        aboutBox = std::make_unique<TAboutBox>();
        AboutBox = aboutBox.get();
        Form1->show();
        if (QCoreApplication::arguments().contains(QStringLiteral("--analysis")))
            Form1->AnalysisItemClick();
        application.exec();
    });
    return 0;
}
