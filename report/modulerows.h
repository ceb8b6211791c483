#pragma once
// The table `mirelka-cli datasheet --each` writes, a row per module of a list (fit/datasheeteach.h):
// the module's name, technology and cells, its device and the figures at 1000 W/m² and 298.15 K,
// or the message of a module that has no device.

#include "fit/datasheeteach.h"

#include <string>

namespace report {

/// "Name,Technology,N_s,S,Jo,Jph,Rs,Rsh,n,alpha,Isc,Voc,Pmax,error" with its line end.
std::string moduleEachHeader();

/// One CSV row with its line end: numbers as their shortest round-trip text, empty where the
/// module has no device.
std::string moduleRowText(const fit::ModuleRow &row);

} // namespace report
