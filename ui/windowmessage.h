#pragma once
// The analysis window words the libraries' typed errors in its own language: the grid search's
// faults in the grid search's words (the main window's), a cell outside the solver's domain by
// its field and rule, a text that is no number, a file that could not be written. Any other
// error keeps its own message.

#include <QString>

#include <exception>
#include <functional>

/// An error as the analysis window shows it, in the window's language, without a full stop.
QString windowMessage(const std::exception &error);

/// Runs one handler of the analysis window; an exception it throws goes to the error box worded
/// by windowMessage.
void runWindowHandler(const std::function<void()> &handler);
