#include "app/updates/HttpFetch.h"

#include "app/updates/UpdaterEnvironment.h"

namespace zarnel::updates
{

bool RequestCanceller::attach (juce::WebInputStream& stream)
{
    const juce::ScopedLock sl (lock);
    if (cancelled)
        return false;
    current = &stream;
    return true;
}

void RequestCanceller::detach (juce::WebInputStream& stream)
{
    const juce::ScopedLock sl (lock);
    if (current == &stream)
        current = nullptr;
}

void RequestCanceller::cancel()
{
    const juce::ScopedLock sl (lock);
    cancelled = true;
    if (current != nullptr)
        current->cancel();
}

bool RequestCanceller::isCancelled() const
{
    const juce::ScopedLock sl (lock);
    return cancelled;
}

HttpResponse::~HttpResponse()
{
    // Unregister before the stream goes, so that a cancel never reaches a deleted stream.
    if (stream != nullptr && canceller != nullptr)
        canceller->detach (*stream);
}

juce::URL resolveRedirect (const juce::URL& from, const juce::String& location)
{
    const auto target = location.trim();
    if (target.isEmpty())
        return {};

    if (target.contains ("://"))
        return juce::URL::createWithoutParsing (target);

    if (target.startsWith ("//"))
        return juce::URL::createWithoutParsing (schemeOf (from) + ":" + target);

    if (target.startsWithChar ('/'))
    {
        const auto text = from.toString (false);
        const auto hostStart = text.indexOf ("://");
        if (hostStart <= 0)
            return {};
        const auto pathStart = text.indexOfAnyOf ("/?#", hostStart + 3);
        const auto origin = pathStart < 0 ? text : text.substring (0, pathStart);
        return juce::URL::createWithoutParsing (origin + target);
    }

    return {};
}

namespace
{
bool isRedirectStatus (int status)
{
    return status >= 300 && status <= 399;
}

HttpResponse openOnce (const juce::URL& url, const HttpRequest& request)
{
    HttpResponse response;
    response.url = url;
    response.canceller = request.canceller;

    auto stream = std::make_unique<juce::WebInputStream> (url, false);
    stream->withExtraHeaders (request.headers)
        .withConnectionTimeout (request.connectTimeoutMs)
        .withNumRedirectsToFollow (0);

    if (request.canceller != nullptr && ! request.canceller->attach (*stream))
        return response;

    response.stream = std::move (stream);

    const auto connected = response.stream->connect (nullptr);
    const auto cancelled = request.canceller != nullptr && request.canceller->isCancelled();
    response.statusCode = response.stream->getStatusCode();

    if (! connected || cancelled || response.statusCode <= 0)
    {
        response.outcome = HttpResponse::Outcome::notReached;
        return response;
    }

    response.headers = juce::StringPairArray (true);
    response.headers.addArray (response.stream->getResponseHeaders());
    response.outcome = HttpResponse::Outcome::answered;
    return response;
}
} // namespace

HttpResponse sendHttpRequest (const juce::URL& url, const HttpRequest& request)
{
    auto current = url;

    for (int hop = 0;; ++hop)
    {
        auto response = openOnce (current, request);

        if (response.outcome != HttpResponse::Outcome::answered || ! isRedirectStatus (response.statusCode)
            || request.maxRedirects <= 0)
            return response;

        const auto next = resolveRedirect (current, response.headers["Location"]);
        const auto allowed = ! next.isEmpty() && (! request.allowHop || request.allowHop (next));

        if (! allowed || hop >= request.maxRedirects)
        {
            response.outcome = HttpResponse::Outcome::refusedHop;
            return response;
        }

        current = next;
    }
}

BodyOutcome readBody (HttpResponse& response, juce::int64 maxBytes, juce::MemoryBlock& body,
                      const std::function<bool (int, int)>& keepGoing)
{
    body.reset();
    if (response.stream == nullptr)
        return BodyOutcome::broken;

    auto& stream = *response.stream;
    const auto announced = stream.getTotalLength();
    if (announced > maxBytes)
        return BodyOutcome::tooLarge;

    juce::HeapBlock<char> buffer (16384);

    for (;;)
    {
        if (keepGoing && ! keepGoing ((int) juce::jmin<juce::int64> (body.getSize(), std::numeric_limits<int>::max()),
                                      (int) juce::jlimit<juce::int64> (-1, std::numeric_limits<int>::max(), announced)))
            return BodyOutcome::stopped;

        const auto got = stream.read (buffer.get(), 16384);
        if (got <= 0)
            break;

        if ((juce::int64) body.getSize() + got > maxBytes)
            return BodyOutcome::tooLarge;

        body.append (buffer.get(), (size_t) got);
    }

    if (response.canceller != nullptr && response.canceller->isCancelled())
        return BodyOutcome::stopped;

    if (stream.isError() || (announced >= 0 && (juce::int64) body.getSize() != announced))
        return BodyOutcome::broken;

    return BodyOutcome::complete;
}

} // namespace zarnel::updates
