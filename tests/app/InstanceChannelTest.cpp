/*
 * Drives the channel through which later launches hand their command line to the first running
 * instance. A folder holds a lock and a socket: whoever gets the lock has the role first and
 * listens, later ones are second and send, and an unusable folder gives the role alone. A line
 * travels as a four-byte length, high byte first, then UTF-8 text, and is answered with a single
 * byte of 1. The fixture opens the first instance and collects its lines, which arrive while the
 * message loop is pumped. Raw sockets stand in for clients that break the protocol.
 */
#include "app/InstanceChannel.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
using zarnel::app::InstanceChannel;
using Role = InstanceChannel::Role;

struct Channel : ::testing::Test
{
    // Inside this test process's own temporary home: the tests run side by side in processes of
    // their own, and a shared folder name in /tmp would let one remove another's channel.
    juce::File root = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                          .getNonexistentChildFile ("zarnel-channel", {}, false);
    // Not created here: opening the channel makes it, along with its missing parent.
    juce::File folder = root.getChildFile ("instance");
    juce::StringArray received;

    void TearDown() override { root.deleteRecursively(); }

    // The callback holds a pointer to the fixture, so the channel must be gone before the fixture
    // is. The folder is read at the time of the call, which lets a test change it first.
    std::unique_ptr<InstanceChannel> open()
    {
        return std::make_unique<InstanceChannel> (folder, [this] (const juce::String& line) { received.add (line); });
    }

    /** Runs the message loop until the count of lines arrived or the time is up. */
    void waitForLines (int count, int milliseconds = 3000)
    {
        // Running out of time is not reported, so callers check the received lines themselves
        // afterwards.
        zarnel::test::pumpMessagesUntil ([this, count] { return received.size() >= count; }, milliseconds);
    }

    /** A hand-made client; returns the connected socket. */
    int connectRaw() const
    {
        // The caller owns the descriptor and has to close it.
        const auto fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const auto path = folder.getChildFile ("socket").getFullPathName();
        // The address starts out zeroed and at most size - 1 bytes are copied, so the path stays
        // null-terminated.
        std::strncpy (address.sun_path, path.toRawUTF8(), sizeof (address.sun_path) - 1);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns one.
        EXPECT_EQ (::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
        return fd;
    }

    static void sendHeader (int fd, juce::uint32 length)
    {
        // High byte first: a length of 10 becomes 0, 0, 0, 10 and 65537 becomes 0, 1, 0, 1.
        const unsigned char header[4] = { (unsigned char) (length >> 24), (unsigned char) (length >> 16),
                                          (unsigned char) (length >> 8), (unsigned char) length };
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE would end the test process.
        ASSERT_EQ (::send (fd, header, 4, MSG_NOSIGNAL), 4);
    }

    /** Whether the first instance replied within the time. */
    static bool replied (int fd, int milliseconds)
    {
        // Splits the time into seconds and microseconds: 1500 ms becomes 1 s and 500000 us.
        timeval tv { milliseconds / 1000, (milliseconds % 1000) * 1000 };
        ::setsockopt (fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof (tv));
        char byte = 0;
        // A closed connection (0), a timeout (-1) and a byte other than 1 all come out as false,
        // so false alone does not tell a dropped client from one still waiting.
        return ::recv (fd, &byte, 1, 0) == 1 && byte == 1;
    }
};
} // namespace

TEST_F (Channel, FirstHoldsTheFolderAndHearsLaterLaunches)
{
    const auto first = open();
    ASSERT_EQ (first->getRole(), Role::first);
    EXPECT_TRUE (first->isListening());

    struct stat info {};
    // lstat looks at the folder entry itself and would not follow a symbolic link.
    ASSERT_EQ (::lstat (folder.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0700u);

    // The empty line is there on purpose: a launch without arguments must be delivered too, as a
    // message of length 0.
    const juce::StringArray lines { "", "--update-listen", "--background-update song.wav",
                                    juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x8e\xb8") };

    for (const auto& line : lines)
    {
        // A new second instance for each line, gone at the end of the turn, as with separate
        // launches.
        InstanceChannel second (folder, nullptr);
        ASSERT_EQ (second.getRole(), Role::second);
        EXPECT_FALSE (second.isListening());
        EXPECT_TRUE (second.sendLine (line));
    }

    waitForLines (lines.size());
    // Compares order as well as content.
    EXPECT_EQ (received, lines);
}

TEST_F (Channel, AnOverlongLineArrivesCutAtACharacterBoundary)
{
    const auto first = open();
    // 'x' then three-byte characters, so that 64 KiB falls inside one of them.
    const auto line = "x" + juce::String::repeatedString (juce::String::fromUTF8 ("\xe2\x80\x94"), 30000);

    InstanceChannel second (folder, nullptr);
    EXPECT_TRUE (second.sendLine (line));
    waitForLines (1);
    ASSERT_EQ (received.size(), 1);

    const auto bytes = std::strlen (received[0].toRawUTF8());
    EXPECT_LE (bytes, (size_t) InstanceChannel::maxLineBytes);
    // Cutting back to a character boundary costs at most two bytes of a three-byte character, so
    // the length must lie within two of the limit.
    EXPECT_GT (bytes, (size_t) InstanceChannel::maxLineBytes - 3);
    EXPECT_TRUE (line.startsWith (received[0]));
}

TEST_F (Channel, BadClientsAreDroppedAndTheNextOneIsServed)
{
    const auto first = open();

    {
        SCOPED_TRACE ("length over 64 KiB");
        const auto fd = connectRaw();
        // No text follows the header, so the client has to be dropped on the announced length
        // alone.
        sendHeader (fd, InstanceChannel::maxLineBytes + 1);
        EXPECT_FALSE (replied (fd, 3000));
        ::close (fd);
    }
    {
        SCOPED_TRACE ("not UTF-8");
        const auto fd = connectRaw();
        sendHeader (fd, 3);
        // The literal is split because a hex escape takes in all hex digits after it, and the b
        // would become part of it. Three bytes are announced and three sent, so the encoding is
        // the one thing wrong.
        ASSERT_EQ (::send (fd, "a\xff" "b", 3, MSG_NOSIGNAL), 3);
        EXPECT_FALSE (replied (fd, 3000));
        ::close (fd);
    }
    {
        SCOPED_TRACE ("unfinished line, then a silent client: each given up after two seconds");
        const auto unfinished = connectRaw();
        sendHeader (unfinished, 10);
        ASSERT_EQ (::send (unfinished, "abc", 3, MSG_NOSIGNAL), 3);
        // Connects while the unfinished client is still being served and so has to wait its turn.
        const auto silent = connectRaw();

        const auto start = juce::Time::getMillisecondCounter();
        EXPECT_FALSE (replied (unfinished, 5000));
        EXPECT_FALSE (replied (silent, 5000));
        const auto elapsed = juce::Time::getMillisecondCounter() - start;
        // Two waits of two seconds in a row make about four. Serving both clients at once would
        // take about two and fall below the lower bound.
        EXPECT_GE (elapsed, 3500u);
        EXPECT_LT (elapsed, 6000u);
        ::close (unfinished);
        ::close (silent);
    }

    // The message thread was never held up, nothing was delivered, and a good client still gets in.
    zarnel::test::pumpMessagesFor (50);
    // The pumping just before gives a wrongly accepted line time to arrive, so an empty list means
    // something.
    EXPECT_TRUE (received.isEmpty());

    InstanceChannel second (folder, nullptr);
    EXPECT_TRUE (second.sendLine ("after"));
    waitForLines (1);
    EXPECT_EQ (received, juce::StringArray ({ "after" }));
}

TEST_F (Channel, AStaleSocketIsReplacedAndTheLockGoesWithTheFirst)
{
    {
        // Leaving the block destroys the first instance and with it the lock; the open further
        // down could not become first otherwise.
        const auto first = open();
        ASSERT_EQ (first->getRole(), Role::first);
    }

    // A socket file left by a crashed run: nobody listens on it.
    {
        const auto fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy (address.sun_path, folder.getChildFile ("socket").getFullPathName().toRawUTF8(), sizeof (address.sun_path) - 1);
        // bind creates the socket file and fails if the path exists, so its success also shows
        // that the first instance took its own socket away. Closing the descriptor leaves the file
        // in place.
        ASSERT_EQ (::bind (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
        ::close (fd);
    }

    const auto first = open();
    ASSERT_EQ (first->getRole(), Role::first);
    EXPECT_TRUE (first->isListening());

    InstanceChannel second (folder, nullptr);
    EXPECT_TRUE (second.sendLine ("again"));
    waitForLines (1);
    EXPECT_EQ (received.size(), 1);
}

TEST_F (Channel, ASecondWithNobodyListeningGivesUpWithinTwoSeconds)
{
    // The lock is held but no socket exists (as while a first instance is still starting).
    const auto first = open();
    // Removes just the name: the first instance keeps its lock and its open socket, but no client
    // can find it any more.
    ASSERT_EQ (::unlink (folder.getChildFile ("socket").getFullPathName().toRawUTF8()), 0);

    InstanceChannel second (folder, nullptr);
    const auto start = juce::Time::getMillisecondCounter();
    EXPECT_FALSE (second.sendLine ("lost"));
    const auto elapsed = juce::Time::getMillisecondCounter() - start;
    // The lower bound shows that sendLine keeps trying instead of failing at the first missing
    // socket, the upper one that a launch is not held up for longer.
    EXPECT_GE (elapsed, 1900u);
    EXPECT_LT (elapsed, 2600u);
}

TEST_F (Channel, AnUnusableFolderMeansRunningWithoutTheChannel)
{
    folder.getParentDirectory().createDirectory();
    const auto elsewhere = folder.getSiblingFile ("elsewhere");
    elsewhere.createDirectory();

    {
        SCOPED_TRACE ("symbolic link");
        // Makes folder a link that points to elsewhere.
        ASSERT_TRUE (elsewhere.createSymbolicLink (folder, true));
        // The temporary channel is destroyed at the end of this statement, so it holds nothing
        // when the next case starts.
        EXPECT_EQ (open()->getRole(), Role::alone);
        // Following the link would have left a lock file in the target.
        EXPECT_FALSE (elsewhere.getChildFile ("lock").exists());
        // The path has to be free again for the next case.
        folder.deleteFile();
    }
    {
        SCOPED_TRACE ("a plain file");
        ASSERT_TRUE (folder.create().wasOk());
        EXPECT_EQ (open()->getRole(), Role::alone);
        folder.deleteFile();
    }
    // Handing a folder to another user needs root, so this case is passed over otherwise.
    if (::geteuid() == 0)
    {
        SCOPED_TRACE ("another user's folder");
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_EQ (::chown (folder.getFullPathName().toRawUTF8(), 65534, 65534), 0);
        EXPECT_EQ (open()->getRole(), Role::alone);
        folder.deleteRecursively();
    }
    {
        SCOPED_TRACE ("a folder that is group readable is made private");
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0755), 0);
        // Loose permissions on one's own folder are tightened rather than refused: 0755 becomes
        // 0700.
        EXPECT_EQ (open()->getRole(), Role::first);
        struct stat info {};
        ASSERT_EQ (::stat (folder.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ (info.st_mode & 0777, 0700u);
    }
}

TEST_F (Channel, APathTooLongForASocketStillHoldsTheLock)
{
    // A 120-character name is allowed for a folder, but the full path no longer fits the 108 bytes
    // Linux gives a socket address. The lock still works, so the roles are shared out while no
    // line can be sent.
    folder = root.getChildFile (juce::String::repeatedString ("d", 120)).getChildFile ("instance");
    const auto first = open();
    EXPECT_EQ (first->getRole(), Role::first);
    EXPECT_FALSE (first->isListening());

    InstanceChannel second (folder, nullptr);
    EXPECT_EQ (second.getRole(), Role::second);
    EXPECT_FALSE (second.sendLine ("nowhere"));
}

TEST_F (Channel, ClientsOfAnotherUserAreRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to run as root to act as another user";

    const auto first = open();
    ASSERT_TRUE (first->isListening());

    // Open the folder and socket to everybody, so that only the peer check stands in the way.
    ::chmod (folder.getFullPathName().toRawUTF8(), 0777);
    ::chmod (folder.getChildFile ("socket").getFullPathName().toRawUTF8(), 0777);

    // Built before the fork, so the child has no need of JUCE to work out the path.
    const auto socketPath = folder.getChildFile ("socket").getFullPathName().toStdString();
    const auto child = ::fork();
    ASSERT_GE (child, 0);

    // The child leaves through _exit on each path, so it neither returns into the test framework
    // nor runs TearDown and deletes the folder under the parent.
    if (child == 0)
    {
        // The group goes first: once the user is no longer root, the group cannot be changed.
        if (::setgid (65534) != 0 || ::setuid (65534) != 0)
            ::_exit (2);

        const auto fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy (address.sun_path, socketPath.c_str(), sizeof (address.sun_path) - 1);

        if (::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0)
            ::_exit (3);

        // A complete, well-formed message of two bytes, so its content gives no ground for
        // refusal. The result of send is not checked, as the other side may already have closed.
        const unsigned char message[] = { 0, 0, 0, 2, 'h', 'i' };
        ::send (fd, message, sizeof (message), MSG_NOSIGNAL);
        timeval tv { 3, 0 };
        ::setsockopt (fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof (tv));
        // Exit code 1 means a byte came back; a closed connection or three seconds of silence
        // gives 0, the result the parent wants.
        char byte = 0;
        ::_exit (::recv (fd, &byte, 1, 0) == 1 ? 1 : 0);
    }

    int status = -1;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    // A child ended by a signal has no exit code, so that is ruled out before the code is read.
    ASSERT_TRUE (WIFEXITED (status));
    EXPECT_EQ (WEXITSTATUS (status), 0) << "1: the first replied, 2: could not change user, 3: could not connect";

    // A missing reply does not prove that the line was discarded, so the loop runs for a while
    // before the list is checked.
    zarnel::test::pumpMessagesFor (100);
    EXPECT_TRUE (received.isEmpty());
}
