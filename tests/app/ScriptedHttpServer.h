/*
 * One worker thread accepts a connection, reads its request, records it under the mutex, calls the
 * script and sends the reply, so requests are handled strictly one after another. The test's
 * thread reads the record through methods that take the same mutex. When a limit ends the accept
 * loop, the thread still waits for the destructor, which joins it before closing the listener.
 */
#pragma once

// A small HTTP server for the updater's tests: it listens on a loopback address and a free port,
// answers each request from a script, records what it was asked, and stops by itself after 50
// requests or 30 seconds.

#include <juce_core/juce_core.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zarnel::test
{

struct RecordedRequest
{
    juce::String method, path;
    juce::StringPairArray headers; // ignores case
    // The lines as received, so repeated headers that the map joins can still be told apart.
    juce::StringArray headerLines;
};

struct ScriptedReply
{
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    long long announcedLength = -1; // the Content-Length sent; -1: the body's own size
    bool hang = false;              // read the request, then never answer

    static ScriptedReply ok (std::string body)
    {
        ScriptedReply reply;
        reply.body = std::move (body);
        return reply;
    }

    static ScriptedReply withStatus (int status)
    {
        ScriptedReply reply;
        reply.status = status;
        return reply;
    }

    static ScriptedReply redirect (int status, std::string location)
    {
        ScriptedReply reply;
        reply.status = status;
        reply.headers.emplace_back ("Location", std::move (location));
        return reply;
    }

    static ScriptedReply hanging()
    {
        ScriptedReply reply;
        reply.hang = true;
        return reply;
    }
};

class ScriptedHttpServer
{
public:
    // Called on the server's thread with the request and the server's own address ("http://host:port").
    using Script = std::function<ScriptedReply (const RecordedRequest&, const juce::String&)>;

    static constexpr int maxRequests = 50;
    static constexpr int lifetimeMs = 30000;

    // The address pointer is kept, not copied, so the text must outlive the server, as a string
    // literal does. Whatever the script captures by reference must outlive it too.
    explicit ScriptedHttpServer (Script scriptToUse, const char* address = "127.0.0.1")
        : script (std::move (scriptToUse)), host (address)
    {
        listener = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        ::setsockopt (listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof (yes));

        sockaddr_in where {};
        where.sin_family = AF_INET;
        where.sin_port = 0;
        ::inet_pton (AF_INET, address, &where.sin_addr);

        if (::bind (listener, reinterpret_cast<sockaddr*> (&where), sizeof (where)) == 0 && ::listen (listener, 16) == 0)
        {
            // Port 0 let the system choose, so the real number is read back here, in network byte
            // order.
            socklen_t size = sizeof (where);
            ::getsockname (listener, reinterpret_cast<sockaddr*> (&where), &size);
            boundPort = ntohs (where.sin_port);
        }

        // Started last, because serve() needs the listener and the port. A client may connect as
        // soon as the constructor returns: the connection waits in the listen queue.
        worker = std::thread ([this] { serve(); });
    }

    ~ScriptedHttpServer()
    {
        // The accept loop sees the flag within about 20 ms, but a script still running, or a
        // client that has not finished its request, holds up the join.
        stopping = true;
        worker.join();
        ::close (listener);
    }

    int port() const { return boundPort; }

    juce::String url (const juce::String& path) const
    {
        return "http://" + juce::String (host) + ":" + juce::String (boundPort) + path;
    }

    std::vector<RecordedRequest> requests() const
    {
        std::lock_guard<std::mutex> guard (mutex);
        return recorded;
    }

    int requestCount() const
    {
        std::lock_guard<std::mutex> guard (mutex);
        return (int) recorded.size();
    }

    // Also counts connections that closed or timed out before a whole request arrived, so it can
    // exceed requestCount().
    int connectionCount() const { return connections.load(); }

private:
    void serve()
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) lifetimeMs;
        std::vector<int> hung;

        while (! stopping && juce::Time::getMillisecondCounter() < deadline && requestCount() < maxRequests)
        {
            // A short poll instead of a blocking accept lets the loop look at the flag, the
            // deadline and the count again.
            pollfd waiting { listener, POLLIN, 0 };
            if (::poll (&waiting, 1, 20) <= 0)
                continue;

            const auto client = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;

            ++connections;
            RecordedRequest request;
            if (! readRequest (client, request))
            {
                ::close (client);
                continue;
            }

            {
                std::lock_guard<std::mutex> guard (mutex);
                // Recorded before the script runs, so a test can wait for the count and know that
                // the request is in progress even while the script blocks.
                recorded.push_back (request);
            }
            // Called without the mutex held, so a script may itself ask for the request count.
            const auto reply = script (request, url ({}));

            if (reply.hang)
            {
                // The socket stays open, so the client sees neither data nor an end until the
                // server is destroyed.
                hung.push_back (client);
                continue;
            }

            sendReply (client, reply);
            ::close (client);
        }

        while (! stopping)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));

        for (auto fd : hung)
            ::close (fd);
    }

    static bool readRequest (int client, RecordedRequest& request)
    {
        std::string text;
        char buffer[4096];

        // Reading stops at the blank line after the headers; a request body is not parsed.
        while (text.find ("\r\n\r\n") == std::string::npos && text.size() < 65536)
        {
            pollfd waiting { client, POLLIN, 0 };
            if (::poll (&waiting, 1, 5000) <= 0)
                return false;
            const auto got = ::recv (client, buffer, sizeof (buffer), 0);
            if (got <= 0)
                return false;
            text.append (buffer, (size_t) got);
        }

        auto lines = juce::StringArray::fromLines (juce::String (text.substr (0, text.find ("\r\n\r\n"))));
        if (lines.isEmpty())
            return false;

        juce::StringArray requestLine;
        requestLine.addTokens (lines[0], " ", {});
        request.method = requestLine[0];
        request.path = requestLine[1];
        request.headers = juce::StringPairArray (true);

        for (int i = 1; i < lines.size(); ++i)
        {
            request.headerLines.add (lines[i]);
            const auto name = lines[i].upToFirstOccurrenceOf (":", false, false).trim();
            const auto value = lines[i].fromFirstOccurrenceOf (":", false, false).trim();
            // Repeated headers are joined: "a" and then "b" under one name give "a,b".
            const auto before = request.headers[name];
            request.headers.set (name, before.isEmpty() ? value : before + "," + value);
        }
        return true;
    }

    static void sendReply (int client, const ScriptedReply& reply)
    {
        // A "Server" line first, as real servers send: JUCE's curl layer drops the first header
        // line of an answer.
        std::string text = "HTTP/1.1 " + std::to_string (reply.status) + " Scripted\r\nServer: scripted\r\n";
        for (const auto& [name, value] : reply.headers)
            text += name + ": " + value + "\r\n";
        // An announced length above the body's size gives a cut transfer: the connection closes
        // before the promised bytes have come.
        const auto length = reply.announcedLength >= 0 ? reply.announcedLength : (long long) reply.body.size();
        text += "Content-Length: " + std::to_string (length) + "\r\nConnection: close\r\n\r\n";
        text += reply.body;

        for (size_t sent = 0; sent < text.size();)
        {
            // send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a client
            // that has hung up into an error return; otherwise SIGPIPE could end the whole test
            // process.
            const auto n = ::send (client, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += (size_t) n;
        }
    }

    Script script;
    const char* host;
    int listener = -1;
    int boundPort = 0;
    std::atomic<bool> stopping { false };
    std::atomic<int> connections { 0 };
    mutable std::mutex mutex;
    std::vector<RecordedRequest> recorded;
    std::thread worker;
};

} // namespace zarnel::test
