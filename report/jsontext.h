#pragma once
// Every JSON object mirelka-cli writes is built as an nlohmann-json value with its keys in the
// order given (the Python package hands the same value over as a dict), and written by
// jsonText: strings escaped by nlohmann-json, numbers as the shortest text that reads back to
// the same double, so that a value reads back exactly.

#include <nlohmann/json.hpp>

#include <string>

namespace report {

/// A JSON value whose object keys keep the order they were added in.
using Json = nlohmann::ordered_json;

/// A number, or null when it is not finite (JSON has no infinity).
Json jsonNumber(double value);

/// The value on one line, without a line end; invalid UTF-8 in a string is replaced, not refused.
std::string jsonText(const Json &value);

} // namespace report
