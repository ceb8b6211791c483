/*
 * Turns SIGINT into an atomic flag. The handler does nothing but store it; the exception is thrown
 * later, in ordinary code, by stopIfInterrupted.
 */
#include "cli/interruption.h"

#include "cli/clierror.h"

#include <atomic>
#include <csignal>

namespace cli {

namespace {

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void onInterrupt(int)
{
    interrupted.store(true);
}

} // namespace

void catchInterruption()
{
    // Cleared before the handler is installed, so that a SIGINT arriving right after is not wiped
    // out.
    interrupted.store(false);
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND; // the second Ctrl+C takes the default way out
    sigaction(SIGINT, &action, nullptr);
}

bool interruptionRequested()
{
    return interrupted.load();
}

void stopIfInterrupted()
{
    if (interruptionRequested())
        throw CliError("interrupted", ExitStatus::Interrupted);
}

} // namespace cli
