#include "app/updates/StreamDownloadTask.h"

#include "app/updates/UpdaterEnvironment.h"

#include <sys/stat.h>
#include <unistd.h>

namespace zarnel::updates
{

StreamDownloadTask::StreamDownloadTask (const juce::URL& urlToFetch, const juce::String& requestHeaders,
                                        const juce::File& target, int fileDescriptor, juce::int64 limit,
                                        juce::URL::DownloadTaskListener* taskListener)
    : juce::Thread ("Zarnel download"),
      url (urlToFetch),
      headers (requestHeaders),
      fd (fileDescriptor),
      maxBytes (limit),
      listener (taskListener)
{
    targetLocation = target;

    struct stat info {};
    if (fd >= 0 && ::fstat (fd, &info) == 0)
    {
        fileDevice = info.st_dev;
        fileInode = info.st_ino;
    }
}

StreamDownloadTask::~StreamDownloadTask()
{
    signalThreadShouldExit();
    canceller.cancel();
    stopThread (6000);
    closeFile();

    if (! completed.load())
    {
        // Remove the partial file, but only if the path still names the file this task wrote:
        // a newer download may have put its own file there meanwhile.
        struct stat info {};
        const auto* path = targetLocation.getFullPathName().toRawUTF8();
        if (fileInode != 0 && ::lstat (path, &info) == 0 && info.st_dev == fileDevice && info.st_ino == fileInode)
            ::unlink (path);
    }
}

void StreamDownloadTask::start()
{
    startThread();
}

void StreamDownloadTask::closeFile()
{
    if (fd >= 0)
    {
        ::close (fd);
        fd = -1;
    }
}

bool StreamDownloadTask::finish (bool success)
{
    closeFile();
    error = ! success;
    finished = true;
    completed = success;

    if (threadShouldExit())
        return false;

    if (listener != nullptr)
        listener->finished (this, success);
    return success;
}

void StreamDownloadTask::run()
{
    if (fd < 0)
    {
        finish (false);
        return;
    }

    HttpRequest request;
    request.headers = headers;
    request.connectTimeoutMs = connectTimeoutMs;
    request.maxRedirects = maxRedirects;
    request.allowHop = [] (const juce::URL& hop)
    {
        const auto scheme = schemeOf (hop);
        return (scheme == "http" || scheme == "https") && hostOf (hop).isNotEmpty();
    };
    request.canceller = &canceller;

    auto response = sendHttpRequest (url, request);
    httpCode = response.statusCode;

    if (response.outcome != HttpResponse::Outcome::answered || response.statusCode != 200)
    {
        notConnected = response.outcome == HttpResponse::Outcome::notReached;
        finish (false);
        return;
    }

    auto& stream = *response.stream;
    contentLength = stream.getTotalLength();

    juce::HeapBlock<char> buffer (65536);

    for (;;)
    {
        if (threadShouldExit())
        {
            finish (false);
            return;
        }

        const auto got = stream.read (buffer.get(), 65536);
        if (got <= 0)
            break;

        if (downloaded + got > maxBytes)
        {
            overLimit = true;
            finish (false);
            return;
        }

        for (int written = 0; written < got;)
        {
            const auto n = ::write (fd, buffer.get() + written, (size_t) (got - written));
            if (n <= 0)
            {
                finish (false);
                return;
            }
            written += (int) n;
        }

        downloaded += got;

        if (listener != nullptr)
            listener->progress (this, downloaded, contentLength);
    }

    const auto whole = ! stream.isError() && ! canceller.isCancelled()
                       && (contentLength < 0 || downloaded == contentLength);
    finish (whole);
}

} // namespace zarnel::updates
