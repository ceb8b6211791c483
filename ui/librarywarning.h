#pragma once
// The fit's and the translation's warnings come from the libraries as English sentences with
// their numbers; the analysis window words the ones it knows in its own language (tr()), and
// shows any other as it came.

#include <QString>

#include <string>

/// A fit's or a translation's warning in the window's language, without a full stop.
QString libraryWarningText(const std::string &warning);
