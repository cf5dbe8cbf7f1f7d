/*
 * Raises real signals in the test process and checks that they reach the callback through the
 * message loop, that signals close together merge, and that the earlier handlers are back once
 * QuitSignals is destroyed.
 */
#include "app/QuitSignals.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{
void (*currentHandler (int signal)) (int)
{
    // A null new action makes sigaction report the current one without changing it.
    struct sigaction action {};
    ::sigaction (signal, nullptr, &action);
    return action.sa_handler;
}
} // namespace

TEST (QuitSignals, TerminateAndInterruptReachTheMessageThreadOnce)
{
    const auto termBefore = currentHandler (SIGTERM);
    const auto intBefore = currentHandler (SIGINT);
    int requests = 0;

    {
        zarnel::app::QuitSignals signals ([&requests] { ++requests; });
        ASSERT_TRUE (signals.isInstalled());

        for (const auto signal : { SIGTERM, SIGINT })
        {
            const auto before = requests;
            ASSERT_EQ (::raise (signal), 0);
            EXPECT_TRUE (zarnel::test::pumpMessagesUntil ([&] { return requests == before + 1; }, 2000)) << signal;
        }

        // Two signals before the loop runs again make one request.
        ::raise (SIGTERM);
        ::raise (SIGTERM);
        zarnel::test::pumpMessagesFor (50);
        // One for SIGTERM, one for SIGINT, one for the merged pair.
        EXPECT_EQ (requests, 3);
    }

    EXPECT_EQ (currentHandler (SIGTERM), termBefore);
    EXPECT_EQ (currentHandler (SIGINT), intBefore);
    zarnel::test::pumpMessagesFor (20);
    EXPECT_EQ (requests, 3);
}
