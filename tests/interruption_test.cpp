// Ctrl+C for long subcommands: the first SIGINT is a request the work sees, the second is not caught.

#include "cli/clierror.h"
#include "cli/interruption.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(Interruption, TheFirstSigintIsARequestTheSecondIsNotCaught)
{
    cli::catchInterruption();
    EXPECT_FALSE(cli::interruptionRequested());
    EXPECT_NO_THROW(cli::stopIfInterrupted());

    std::raise(SIGINT);
    EXPECT_TRUE(cli::interruptionRequested());
    try {
        cli::stopIfInterrupted();
        ADD_FAILURE() << "no error";
    } catch (const cli::CliError &e) {
        EXPECT_EQ(e.status(), cli::ExitStatus::Interrupted);
        EXPECT_STREQ(e.what(), "interrupted");
    }

    struct sigaction current {};
    sigaction(SIGINT, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_DFL) << "a second Ctrl+C ends the program";

    cli::catchInterruption();
    EXPECT_FALSE(cli::interruptionRequested()) << "a new catch starts afresh";
    std::signal(SIGINT, SIG_DFL);
}

} // namespace
