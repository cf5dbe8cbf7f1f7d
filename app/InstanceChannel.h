#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

namespace zarnel::app
{

/** Keeps the program to one instance per user and hands a later launch's command line to the
    running one.

    The first instance holds an exclusive lock on "lock" in a private folder (0700, the user's own,
    never a symbolic link) and listens on the Unix-domain socket "socket" beside it. A later
    instance finds the lock taken, connects, sends its line (a 4-byte big-endian length and at most
    64 KiB of UTF-8) and waits for a one-byte reply. The first instance accepts only clients of its
    own user, gives each at most two seconds, and hands every complete line to the message thread;
    anything else is dropped. */
class InstanceChannel : private juce::Thread
{
public:
    enum class Role
    {
        first,  // holds the lock (and listens when the socket could be set up)
        second, // another instance holds the lock
        alone   // no usable folder or lock: run without the channel
    };

    /** Called on the message thread with each line another instance sent. */
    using LineCallback = std::function<void (const juce::String&)>;

    static constexpr int maxLineBytes = 65536;
    static constexpr int timeoutMilliseconds = 2000;

    /** Opens the channel in the folder, creating it when needed. */
    InstanceChannel (const juce::File& folder, LineCallback onLine);
    ~InstanceChannel() override;

    Role getRole() const noexcept { return role; }
    bool isListening() const noexcept { return listenFd >= 0; }

    /** As a second instance: sends the line (cut to 64 KiB at a character boundary), retrying the
        connection for up to two seconds, then waits up to two seconds for the reply. True when the
        first instance confirmed the line. */
    bool sendLine (const juce::String& line);

    /** The folder the program uses: "instance" in the user's settings folder. */
    static juce::File defaultFolder();

private:
    void run() override;
    void serveClient (int clientFd);
    void closeAll();

    juce::File folder;
    LineCallback onLine;
    Role role = Role::alone;
    int folderFd = -1;
    int lockFd = -1;
    int listenFd = -1;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstanceChannel)
};

} // namespace zarnel::app
