#include "ui/windowlanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTranslator>

namespace {

// The one translator installed, owned by the application so that it ends with it.
QPointer<QTranslator> installed;

} // namespace

WindowLanguage languageOf(const QLocale &locale)
{
    return locale.language() == QLocale::Japanese ? WindowLanguage::Japanese : WindowLanguage::English;
}

std::optional<WindowLanguage> languageNamed(const QString &name)
{
    if (name == QLatin1String("ja"))
        return WindowLanguage::Japanese;
    if (name == QLatin1String("en"))
        return WindowLanguage::English;
    return std::nullopt;
}

QString translationsFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/mirelka/translations"));
}

bool installWindowLanguage(WindowLanguage language)
{
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    if (language == WindowLanguage::Japanese)
        return true;
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("mirelka_en"), translationsFolder())) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}
