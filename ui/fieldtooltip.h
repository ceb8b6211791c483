#pragma once

#include <QString>

/// The tooltip of a parameter or condition box in the window's language, by the field's name
/// (model::parameterFields, secondDiodeFields, conditionFields); `description` (the command
/// line's English words) for a name it does not know.
QString fieldToolTip(const char *name, const char *description);
