#pragma once
// Standard error carries only mirelka-cli's own messages: Qt's warnings (such as its note on a
// missing XDG_RUNTIME_DIR when the chart is drawn off screen) are dropped.

namespace cli {

/// Installs a Qt message handler that drops every message but a fatal one.
void dropQtMessages();

} // namespace cli
