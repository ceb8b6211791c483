// mirelka: the window program. The command line is read first (--help and --version answer
// without a display); the application owns both windows; the main window's closing ends the
// event loop. `mirelka --analysis` opens the analysis window beside the main window, and
// `--language ja|en` chooses its language (the main window is Japanese in either).

#include "ui/mirelkaapplication.h"
#include "ui/startoptions.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

#include <QLocale>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const std::variant<StartOptions, StartAnswer> read = readStartOptions(arguments);
    if (const auto *answer = std::get_if<StartAnswer>(&read)) {
        std::fputs(answer->text.toLocal8Bit().constData(), answer->exitCode == 0 ? stdout : stderr);
        return answer->exitCode;
    }
    const StartOptions &options = std::get<StartOptions>(read);

    MirelkaApplication application(argc, argv);
    const WindowLanguage language = options.language.value_or(languageOf(QLocale::system()));
    if (!installWindowLanguage(language))
        std::fprintf(stderr, "mirelka: no English texts in %s; the analysis window stays Japanese\n",
                     qPrintable(translationsFolder()));
    std::unique_ptr<TForm1> mainWindow;
    std::unique_ptr<TAboutBox> aboutBox;
    runHandler([&] {
        mainWindow = std::make_unique<TForm1>();
        Form1 = mainWindow.get();
        aboutBox = std::make_unique<TAboutBox>();
        AboutBox = aboutBox.get();
        Form1->show();
        if (options.analysis)
            Form1->AnalysisItemClick();
        application.exec();
    });
    return 0;
}
