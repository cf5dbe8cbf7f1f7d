/*
 * Moves a quit request out of signal context through a pipe that the handler and the object share.
 * The pipe and its watcher are set up before the handlers are installed and taken down after they
 * are replaced, so an installed handler has a pipe to write to.
 */
#include "app/QuitSignals.h"

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <csignal>
 #include <fcntl.h>
 #include <unistd.h>
#endif

namespace zarnel::app
{

#if JUCE_LINUX || JUCE_BSD

namespace
{
// At file scope because a signal handler receives no pointer to an object; -1 marks the pipe as
// unused.
int pipeEnds[2] = { -1, -1 };
struct sigaction previousTerm {}, previousInt {};

extern "C" void writeQuitByte (int)
{
    // The interrupted code may be about to read errno, which write can change.
    const auto savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write (pipeEnds[1], &byte, 1);
    errno = savedErrno;
}
} // namespace

QuitSignals::QuitSignals (std::function<void()> callback)
    : onQuitRequest (std::move (callback))
{
    jassert (pipeEnds[0] < 0); // one at a time

    if (pipeEnds[0] >= 0 || ::pipe2 (pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    juce::LinuxEventLoop::registerFdCallback (pipeEnds[0], [this] (int) { drain(); });

    struct sigaction action {};
    action.sa_handler = writeQuitByte;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction (SIGTERM, &action, &previousTerm);
    ::sigaction (SIGINT, &action, &previousInt);
    installed = true;
}

QuitSignals::~QuitSignals()
{
    if (! installed)
        return;

    ::sigaction (SIGTERM, &previousTerm, nullptr);
    ::sigaction (SIGINT, &previousInt, nullptr);
    juce::LinuxEventLoop::unregisterFdCallback (pipeEnds[0]);
    ::close (pipeEnds[0]);
    ::close (pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void QuitSignals::drain()
{
    char bytes[64];
    bool any = false;

    // Empties the pipe, so several signals waiting together make one request. The read end is
    // non-blocking, so the last read fails instead of hanging.
    while (::read (pipeEnds[0], bytes, sizeof (bytes)) > 0)
        any = true;

    if (any && onQuitRequest != nullptr)
        onQuitRequest();
}

#else

QuitSignals::QuitSignals (std::function<void()> callback) : onQuitRequest (std::move (callback)) {}
QuitSignals::~QuitSignals() = default;
void QuitSignals::drain() {}

#endif

} // namespace zarnel::app
