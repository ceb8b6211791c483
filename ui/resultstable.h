#pragma once

#include "model/figurelist.h"

#include <QString>

#include <array>

/// The seven result fields' texts in display order.
using ResultTexts = std::array<QString, model::figureFields.size()>;

/// The results as a spreadsheet pastes them: one line per figure, "name<TAB>text<TAB>unit".
QString resultsTable(const ResultTexts &texts);
