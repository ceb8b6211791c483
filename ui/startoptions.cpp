/*
 * Sorts the command line into the program's own options, those left to Qt, and the rest, which is
 * refused. Arguments are read left to right and the first help, version or refusal ends the
 * reading, so '--help --foo' prints the help while '--foo --help' is refused. Qt's options are
 * only recognised and stepped over; the argument list itself is not changed.
 */
#include "ui/startoptions.h"

#include "platform/version.h"

#include <QSet>

namespace {

// The options QGuiApplication and QApplication take for themselves (with one dash or two),
// and which of them are followed by a value.
const QSet<QString> qtValueOptions{"platform",        "platformpluginpath",
                                   "platformtheme",   "plugin",
                                   "qwindowgeometry", "qwindowicon",
                                   "qwindowtitle",    "geometry",
                                   "title",           "icon",
                                   "display",         "name",
                                   "visual",          "style",
                                   "stylesheet",      "session",
                                   "qmljsdebugger"};
const QSet<QString> qtFlagOptions{"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

// Must stay within Latin-1, since it is turned into a QString by fromLatin1.
const char helpText[] = "Usage: mirelka [--analysis] [--language ja|en]\n"
                        "The window program of Mirelka: a solar cell's I-V characteristic and efficiency from the\n"
                        "seven parameters of the one-diode model, with the grid search's 250 x 250 chart, and the\n"
                        "analysis window (exact curves, fits of measured curves, studies).\n"
                        "\n"
                        "Options:\n"
                        "  --analysis         open the analysis window beside the main window\n"
                        "  --language ja|en   the analysis window's language (default: Japanese under a Japanese\n"
                        "                     locale, English under any other); the main window is Japanese\n"
                        "  -h, --help         print this help and exit\n"
                        "  --version          print the version and exit\n"
                        "Qt's own options (-platform, -style, ...) are passed on to Qt.\n"
                        "The command line program is mirelka-cli.\n";

// The text of `why` is inserted once and not scanned again, so an argument that contains '%1' is
// shown as it was typed.
StartAnswer refusal(const QString &why)
{
    return {QStringLiteral("mirelka: %1\nRun 'mirelka --help' for the options.\n").arg(why), 2};
}

// The option's name without its dashes and its "=value"; empty for an argument that is no option.
QString optionName(const QString &argument)
{
    // A lone '-' or '--' names no option; the empty name makes the caller refuse it as an
    // unexpected argument.
    if (!argument.startsWith('-') || argument == QLatin1String("-") || argument == QLatin1String("--"))
        return {};
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    // For '-style=fusion' the text here is 'style=fusion', '=' is at 5 and 'style' is left.
    // Without '=' indexOf gives -1, for which left returns the whole name.
    return name.left(name.indexOf('='));
}

} // namespace

std::variant<StartOptions, StartAnswer> readStartOptions(const QStringList &arguments)
{
    StartOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        const QString name = optionName(argument);
        // The name has lost its dashes, so this tells '--language' from '-language', which ends as
        // an unknown option.
        const bool doubleDash = argument.startsWith(QLatin1String("--"));
        const qsizetype equals = argument.indexOf('=');
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help"))
            return StartAnswer{QString::fromLatin1(helpText), 0};
        if (argument == QLatin1String("--version"))
            return StartAnswer{QStringLiteral("mirelka %1\n").arg(QString::fromLatin1(mirelka::version)), 0};
        // Compared whole: '--analysis=1' does not match and falls through to the refusal of
        // unknown options.
        if (argument == QLatin1String("--analysis")) {
            options.analysis = true;
        } else if (doubleDash && name == QLatin1String("language")) {
            QString value;
            if (equals >= 0)
                value = argument.mid(equals + 1);
            else if (i + 1 < arguments.size())
                value = arguments[++i];
            else
                return refusal(QStringLiteral("--language needs a value: ja or en"));
            options.language = languageNamed(value);
            if (!options.language)
                return refusal(QStringLiteral("--language '%1' is neither ja nor en").arg(value));
        } else if (qtValueOptions.contains(name)) {
            // In '-platform xcb' the index moves past 'xcb', which would otherwise be refused as
            // an unexpected argument. A skipped value is not examined, even when it looks like an
            // option.
            if (equals < 0)
                ++i; // Qt reads the value; a missing one is Qt's to report
        } else if (name.isEmpty()) {
            return refusal(QStringLiteral("unexpected argument '%1': mirelka opens no files").arg(argument));
        } else if (!qtFlagOptions.contains(name)) {
            return refusal(QStringLiteral("unknown option '%1'").arg(argument));
        }
    }
    return options;
}
