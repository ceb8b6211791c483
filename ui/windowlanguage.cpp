#include "ui/windowlanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace {

// The translators installed, owned by the application so that they end with it: the window's
// English, or Qt's own Japanese (its dialogs' buttons and file dialogs).
QPointer<QTranslator> installed;
QPointer<QTranslator> installedQt;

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
    for (QPointer<QTranslator> *translator : {&installed, &installedQt}) {
        if (*translator) {
            QCoreApplication::removeTranslator(*translator);
            delete translator->data();
        }
    }
    if (language == WindowLanguage::Japanese) {
        // Debian ships Qt's Japanese in qt6-translations-l10n; without it Qt's texts stay English.
        auto *qt = new QTranslator(QCoreApplication::instance());
        if (qt->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(qt);
            installedQt = qt;
        } else {
            delete qt;
        }
        return true;
    }
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("mirelka_en"), translationsFolder())) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}
