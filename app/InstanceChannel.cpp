/*
 * Decides by an exclusive file lock which process is first, and passes a later process's command
 * line to it over a Unix-domain socket. The constructor settles the role and, once the socket
 * listens, starts the thread, where run() takes one client at a time and serveClient() reads a
 * line, posts it to the message thread and replies. sendLine() is the other end of that exchange
 * and blocks its caller. The sockets are non-blocking, so every wait goes through poll with a time
 * limit. On other systems the class does nothing and its role stays "alone".
 */
#include "app/InstanceChannel.h"

#include "core/SettingsFolder.h"

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <cstring>
 #include <fcntl.h>
 #include <poll.h>
 #include <sys/file.h>
 #include <sys/socket.h>
 #include <sys/stat.h>
 #include <sys/un.h>
 #include <unistd.h>
#endif

namespace zarnel::app
{

juce::File InstanceChannel::defaultFolder()
{
    return zarnel::settings::getAppDataFolder().getChildFile ("instance");
}

#if JUCE_LINUX || JUCE_BSD

namespace
{
constexpr const char* lockName = "lock";
constexpr const char* socketName = "socket";

// Resets the caller's variable to -1, so closing again does nothing and isListening() turns false.
void closeFd (int& fd)
{
    if (fd >= 0)
        ::close (fd);

    fd = -1;
}

/** Waits until the descriptor is ready for the events or the deadline passes. */
bool waitFor (int fd, short events, juce::uint32 deadline)
{
    for (;;)
    {
        const auto now = juce::Time::getMillisecondCounter();

        // This test must precede the unsigned subtraction below. At 1000 with a deadline of 1400,
        // poll gets 400 ms; after an interrupting signal the next pass gets only what is left.
        if (now >= deadline)
            return false;

        pollfd pfd { fd, events, 0 };
        const auto result = ::poll (&pfd, 1, (int) (deadline - now));

        // An error or hang-up also counts as ready; the recv or send that follows reports it.
        if (result > 0)
            return true;

        if (result < 0 && errno != EINTR)
            return false;
    }
}

/** Reads (or writes) exactly the count before the deadline. */
bool transferFully (int fd, char* data, size_t count, juce::uint32 deadline, bool reading)
{
    size_t done = 0;

    while (done < count)
    {
        if (! waitFor (fd, reading ? POLLIN : POLLOUT, deadline))
            return false;

        // MSG_NOSIGNAL turns a write to a closed peer into an error return; without it SIGPIPE
        // could end the process.
        const auto moved = reading ? ::recv (fd, data + done, count - done, 0)
                                   : ::send (fd, data + done, count - done, MSG_NOSIGNAL);

        // A recv of 0 means the peer closed before sending everything, so the partial data is
        // given up.
        if (moved == 0 && reading)
            return false;

        if (moved < 0)
        {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;

            return false;
        }

        done += (size_t) moved;
    }

    return true;
}

bool readFully (int fd, char* data, size_t count, juce::uint32 deadline)
{
    return transferFully (fd, data, count, deadline, true);
}

bool writeFully (int fd, const char* data, size_t count, juce::uint32 deadline)
{
    return transferFully (fd, const_cast<char*> (data), count, deadline, false);
}

// Compares the user id that the kernel recorded for the connection, not anything the peer sends,
// with this process's effective user.
bool peerIsThisUser (int fd)
{
    ucred credentials {};
    socklen_t length = sizeof (credentials);
    return ::getsockopt (fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0
        && length == sizeof (credentials)
        && credentials.uid == ::geteuid();
}

bool makeSocketAddress (const juce::File& folder, sockaddr_un& address)
{
    const auto path = folder.getChildFile (socketName).getFullPathName();
    const auto* utf8 = path.toRawUTF8();
    const auto length = std::strlen (utf8);

    std::memset (&address, 0, sizeof (address));
    address.sun_family = AF_UNIX;

    // The path needs room for its terminating zero, which the memset supplies. With the 108 bytes
    // Linux gives sun_path, 107 bytes fit and 108 are refused.
    if (length >= sizeof (address.sun_path))
        return false;

    std::memcpy (address.sun_path, utf8, length);
    return true;
}

/** Opens the folder, creating it private; refuses a symbolic link and a folder of another user. */
int openPrivateFolder (const juce::File& folder)
{
    if (! folder.getParentDirectory().createDirectory())
        return -1;

    const auto* path = folder.getFullPathName().toRawUTF8();

    // An existing folder is accepted here and judged below, through its open descriptor, so that
    // the checks and the fchmod apply to the very folder that was opened. A folder with mode 0755
    // is narrowed to 0700.
    if (::mkdir (path, 0700) != 0 && errno != EEXIST)
        return -1;

    const auto fd = ::open (path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);

    if (fd < 0)
        return -1;

    struct stat info {};

    if (::fstat (fd, &info) != 0 || ! S_ISDIR (info.st_mode) || info.st_uid != ::geteuid()
        || ((info.st_mode & 0077) != 0 && ::fchmod (fd, 0700) != 0))
    {
        ::close (fd);
        return -1;
    }

    return fd;
}

/** The line as UTF-8, cut at a character boundary so that it fits the limit. */
juce::MemoryBlock encodeLine (const juce::String& line)
{
    const auto* utf8 = line.toRawUTF8();
    auto length = std::strlen (utf8);

    if (length > (size_t) InstanceChannel::maxLineBytes)
    {
        length = (size_t) InstanceChannel::maxLineBytes;

        // Bytes of the form 10xxxxxx continue a character. If a three-byte character starts at
        // index 65535, index 65536 is such a byte, so the length drops to 65535 and the whole
        // character is left out.
        while (length > 0 && (((unsigned char) utf8[length]) & 0xc0) == 0x80)
            --length;
    }

    juce::MemoryBlock message (4 + length);
    auto* bytes = static_cast<unsigned char*> (message.getData());
    // The length goes first, highest byte first: 258 becomes 0, 0, 1, 2.
    bytes[0] = (unsigned char) (length >> 24);
    bytes[1] = (unsigned char) (length >> 16);
    bytes[2] = (unsigned char) (length >> 8);
    bytes[3] = (unsigned char) length;
    std::memcpy (bytes + 4, utf8, length);
    return message;
}
} // namespace

InstanceChannel::InstanceChannel (const juce::File& folderToUse, LineCallback callback)
    : juce::Thread ("Zarnel instance"), folder (folderToUse), onLine (std::move (callback))
{
    folderFd = openPrivateFolder (folder);

    if (folderFd < 0)
        return;

    lockFd = ::openat (folderFd, lockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);

    if (lockFd < 0)
    {
        closeAll();
        return;
    }

    // The lock lives as long as the open descriptor, so the system releases it even when the
    // process crashes. LOCK_NB makes the call return at once when another process holds it.
    if (::flock (lockFd, LOCK_EX | LOCK_NB) != 0)
    {
        // errno is read before closeFd(), which could change it. Only EWOULDBLOCK means that
        // another instance holds the lock.
        const auto taken = (errno == EWOULDBLOCK);
        closeFd (lockFd);
        role = taken ? Role::second : Role::alone;

        if (! taken)
            closeAll();

        return;
    }

    // From here on a failure only costs the listening: the role stays first and the lock stays
    // held.
    role = Role::first;

    // Holding the lock, any socket left in the folder is a stale one.
    sockaddr_un address;

    if (! makeSocketAddress (folder, address))
        return;

    ::unlinkat (folderFd, socketName, 0);
    listenFd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);

    if (listenFd < 0)
        return;

    if (::bind (listenFd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0
        || ::listen (listenFd, 8) != 0)
    {
        closeFd (listenFd);
        return;
    }

    // Started last, because the thread reads listenFd without any locking.
    startThread();
}

InstanceChannel::~InstanceChannel()
{
    // Lines already posted to the message thread check this flag when they run and then skip the
    // callback.
    alive->store (false);
    // The thread must end before its descriptors are closed. The 4000 ms allowed exceed the 2000
    // ms limit for one client plus the 100 ms poll in run().
    stopThread (2 * timeoutMilliseconds);
    closeAll();
}

void InstanceChannel::closeAll()
{
    // Only a listening instance removes the socket, and it does so while still holding the lock,
    // so it cannot delete the socket of a successor.
    if (listenFd >= 0)
    {
        closeFd (listenFd);
        ::unlinkat (folderFd, socketName, 0);
    }

    closeFd (lockFd);
    closeFd (folderFd);
}

void InstanceChannel::run()
{
    while (! threadShouldExit())
    {
        pollfd pfd { listenFd, POLLIN, 0 };

        // The 100 ms limit lets the loop notice a request to stop when no client comes.
        if (::poll (&pfd, 1, 100) <= 0)
            continue;

        const auto clientFd = ::accept4 (listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);

        if (clientFd < 0)
            continue;

        serveClient (clientFd);
        ::close (clientFd);
    }
}

void InstanceChannel::serveClient (int clientFd)
{
    if (! peerIsThisUser (clientFd))
        return;

    // One deadline covers header, text and reply, so a slow client cannot hold up the next one for
    // longer.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
    unsigned char header[4] {};

    if (! readFully (clientFd, reinterpret_cast<char*> (header), sizeof (header), deadline))
        return;

    const auto length = ((size_t) header[0] << 24) | ((size_t) header[1] << 16) | ((size_t) header[2] << 8) | header[3];

    if (length > (size_t) maxLineBytes)
        return;

    // The extra byte keeps the buffer non-empty and zero-terminated for a length of 0; an empty
    // line is valid and is passed on.
    juce::HeapBlock<char> text (length + 1, true);

    if (! readFully (clientFd, text.get(), length, deadline)
        || ! juce::CharPointer_UTF8::isValidString (text.get(), (int) length))
        return;

    const auto line = juce::String::fromUTF8 (text.get(), (int) length);

    // The message captures copies and not this object, since it may run after the channel is gone.
    juce::MessageManager::callAsync ([token = alive, callback = onLine, line]
    {
        if (token->load() && callback != nullptr)
            callback (line);
    });

    // The reply confirms that the line was posted, not that the callback has run.
    const char reply = 1;
    writeFully (clientFd, &reply, 1, deadline);
}

bool InstanceChannel::sendLine (const juce::String& line)
{
    if (role != Role::second)
        return false;

    sockaddr_un address;

    if (! makeSocketAddress (folder, address))
        return false;

    const auto connectDeadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
    int fd = -1;

    for (;;)
    {
        fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);

        if (fd < 0)
            return false;

        // The first instance takes its lock before it listens, so an early connection can fail.
        // Each retry uses a new socket, 50 ms later.
        if (::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0)
            break;

        closeFd (fd);

        if (juce::Time::getMillisecondCounter() >= connectDeadline)
            return false;

        juce::Thread::sleep (50);
    }

    bool confirmed = false;

    // The command line is sent only after the listener proves to run as the same user.
    if (peerIsThisUser (fd))
    {
        const auto message = encodeLine (line);
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
        char reply = 0;

        confirmed = writeFully (fd, static_cast<const char*> (message.getData()), message.getSize(), deadline)
                 && readFully (fd, &reply, 1, deadline)
                 && reply == 1;
    }

    closeFd (fd);
    return confirmed;
}

#else

// Other systems keep JUCE's own single-instance handling.
InstanceChannel::InstanceChannel (const juce::File& folderToUse, LineCallback callback)
    : juce::Thread ("Zarnel instance"), folder (folderToUse), onLine (std::move (callback)) {}
InstanceChannel::~InstanceChannel() { alive->store (false); }
bool InstanceChannel::sendLine (const juce::String&) { return false; }
void InstanceChannel::run() {}
void InstanceChannel::serveClient (int) {}
void InstanceChannel::closeAll() {}

#endif

} // namespace zarnel::app
