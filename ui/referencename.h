#pragma once

#include "model/device.h"

#include <QString>

/// The legend name of a kept curve: the parameters and conditions in which it differs from the
/// current device, as "Rs=20 Ω, n=1.2, G=800 W/m^2" with the locale's separator; "現在と同じ"
/// when it differs in none. A Tcell at its own cell's T on both sides is not named.
QString referenceName(const model::DeviceParameters &kept, const model::DeviceParameters &current, char separator);
