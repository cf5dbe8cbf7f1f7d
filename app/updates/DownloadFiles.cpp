#include "app/updates/DownloadFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace zarnel::updates
{

juce::File downloadFolder()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Zarnel Updates");
}

bool prepareDownloadFolder (const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    if (path.isEmpty())
        return false;

    if (::mkdir (path.toRawUTF8(), 0700) != 0 && errno != EEXIST)
        return false;

    struct stat info {};
    if (::lstat (path.toRawUTF8(), &info) != 0 || ! S_ISDIR (info.st_mode) || info.st_uid != ::getuid())
        return false;

    return ::chmod (path.toRawUTF8(), 0700) == 0;
}

juce::String installerFileName (const juce::String& installerName)
{
    const auto lastSlash = juce::jmax (installerName.lastIndexOfChar ('/'), installerName.lastIndexOfChar ('\\'));
    const auto name = installerName.substring (lastSlash + 1);

    if (name.isEmpty() || name == "." || name == "..")
        return {};
    return name;
}

int createFreshFile (const juce::File& file)
{
    const auto* path = file.getFullPathName().toRawUTF8();

    if (::unlink (path) != 0 && errno != ENOENT)
        return -1;

    return ::open (path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

bool startInstallerProcess (const juce::File& file)
{
    const auto path = file.getFullPathName();

    struct stat info {};
    if (::lstat (path.toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
        return false;

    if (::chmod (path.toRawUTF8(), 0700) != 0)
        return false;

    posix_spawnattr_t attributes;
    if (posix_spawnattr_init (&attributes) != 0)
        return false;

    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSID);

    std::string pathText (path.toRawUTF8());
    char* const argv[] = { pathText.data(), nullptr };

    pid_t child = 0;
    const auto result = posix_spawn (&child, pathText.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy (&attributes);

    return result == 0;
}

} // namespace zarnel::updates
