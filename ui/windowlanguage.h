#pragma once
// The analysis window's language. Its texts are written in Japanese; ui/translations/ holds
// their English, built by lrelease into share/mirelka/translations beside the programs' bin/
// (in the build tree and when installed). The main window and the About box have no tr() and
// stay Japanese in either language.

#include <QLocale>
#include <QString>

#include <optional>

enum class WindowLanguage { Japanese, English };

/// The language a locale's user reads: Japanese for a Japanese locale, English for any other.
WindowLanguage languageOf(const QLocale &locale);

/// The language a --language value names ("ja" or "en"); none for another.
std::optional<WindowLanguage> languageNamed(const QString &name);

/// Installs the translation of `language` into the running application (nothing for Japanese);
/// false, and the window stays Japanese, when its file cannot be loaded.
bool installWindowLanguage(WindowLanguage language);

/// The folder the translations are read from: share/mirelka/translations beside the program's bin/.
QString translationsFolder();
