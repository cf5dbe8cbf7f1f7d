#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace zarnel::updates
{

/** Lets one thread stop the web request that another thread is blocked in. A JUCE stream's own
    progress callback only runs while a body is sent, so a request is stopped by cancelling its
    stream; once cancel() was called, every later request given to this canceller ends at once. */
class RequestCanceller
{
public:
    /** Registers the stream of the running request; false when cancel() was called already. */
    bool attach (juce::WebInputStream& stream);
    void detach (juce::WebInputStream& stream);

    /** Cancels the registered stream and refuses every later one. */
    void cancel();
    bool isCancelled() const;

private:
    juce::CriticalSection lock;
    juce::WebInputStream* current = nullptr;
    bool cancelled = false;
};

/** Which addresses a redirect may lead to. */
using HopCheck = std::function<bool (const juce::URL&)>;

/** One GET request with its redirects followed here, not by the network layer, so that each hop
    is checked before anything is sent to it. */
struct HttpRequest
{
    juce::String headers;       // extra header lines joined by "\r\n"
    int connectTimeoutMs = 10000;
    int maxRedirects = 0;       // 0: a redirect is the answer
    HopCheck allowHop;          // empty: any hop allowed
    RequestCanceller* canceller = nullptr;
};

/** The answer of a request. The stream stays registered with the canceller until this is gone. */
class HttpResponse
{
public:
    enum class Outcome
    {
        answered,   // a status and headers arrived; the body can be read from stream
        notReached, // no connection, a cancelled request or a network failure
        refusedHop  // a redirect to a refused address, or too many of them (statusCode holds it)
    };

    HttpResponse() = default;
    HttpResponse (HttpResponse&&) = default;
    HttpResponse& operator= (HttpResponse&&) = delete;
    ~HttpResponse();

    Outcome outcome = Outcome::notReached;
    int statusCode = 0;
    juce::StringPairArray headers;  // ignores case
    juce::URL url;                  // the address that answered
    std::unique_ptr<juce::WebInputStream> stream;
    RequestCanceller* canceller = nullptr;
};

/** Sends the request; the URL is used as it stands (parameters in the address). */
HttpResponse sendHttpRequest (const juce::URL& url, const HttpRequest& request);

/** The target of a redirect's "Location" relative to the address that sent it; an empty URL
    when it cannot be worked out. */
juce::URL resolveRedirect (const juce::URL& from, const juce::String& location);

/** How reading a body ended. */
enum class BodyOutcome { complete, tooLarge, broken, stopped };

/** Reads the whole body, at most maxBytes. keepGoing (may be empty) is asked after each piece
    with the bytes read and the announced length (-1 when unknown). */
BodyOutcome readBody (HttpResponse& response, juce::int64 maxBytes, juce::MemoryBlock& body,
                      const std::function<bool (int, int)>& keepGoing);

} // namespace zarnel::updates
