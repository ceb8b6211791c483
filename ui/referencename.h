#pragma once

#include "model/cellparameters.h"

#include <QString>

/// The legend name of a kept curve: the parameters in which it differs from the current cell,
/// as "Rs=20 Ω, n=1.2" with the locale's separator; "現在と同じ" when it differs in none.
QString referenceName(const model::CellParameters &kept, const model::CellParameters &current, char separator);
