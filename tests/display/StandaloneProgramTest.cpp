// The real standalone program under a window manager: one window, later launches handing over to
// it, the windowless options, the clean-up beside the program and a quit by signal.

#include "tests/support/Pictures.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Starts a copy of the built program as a child process and judges it from outside, by its X
// window properties, its exit code and the files in its home folder. The fixture first lays out a
// temporary folder tree, then connects to the X server and starts openbox, since window lookups
// depend on what a window manager publishes. Tests launch the program with that private home, wait
// for its window by polling, drive it with command line tools and signals, and then read the
// settings it left behind. Child processes belong to their Process object, which kills them if
// they have not been seen to end.
extern char** environ;

namespace
{
/** A child process with its own home folder; killed and reaped when still running at the end. */
class Process
{
public:
    // Copies the environment with a few changes, then spawns arguments[0] with its output going to
    // the log. That first argument must be a full path, as posix_spawn does not search PATH. If
    // the spawn fails, pid is -1 and running() is false.
    Process (const juce::StringArray& arguments, const juce::File& home, const juce::File& log)
    {
        std::vector<std::string> environment;
        bool sanitizerOptions = false;

        for (auto** e = environ; *e != nullptr; ++e)
        {
            const juce::String entry (*e);

            if (entry.startsWith ("ASAN_OPTIONS="))
            {
                // Under AddressSanitizer the program's memory errors still fail the run, but not
                // the allocations that system libraries (audio, X) leave when they are unloaded at
                // exit, which the leak check can no longer trace; the in-process tests check leaks.
                environment.push_back ((entry + ":detect_leaks=0").toStdString());
                // Remembers that the option was merged into the inherited entry, so that no second
                // ASAN_OPTIONS is added below.
                sanitizerOptions = true;
                continue;
            }

            // The XDG folders take precedence over HOME where they are set, so they are dropped
            // along with it; otherwise the child could use the real user's settings.
            if (! entry.startsWith ("HOME=") && ! entry.startsWith ("XDG_CONFIG_HOME=") && ! entry.startsWith ("XDG_DATA_HOME="))
                environment.push_back (entry.toStdString());
        }

        environment.push_back ("HOME=" + home.getFullPathName().toStdString());

        if (! sanitizerOptions)
            environment.push_back ("ASAN_OPTIONS=detect_leaks=0");

        std::vector<std::string> args;
        for (const auto& a : arguments)
            args.push_back (a.toStdString());

        // These arrays point into the strings of args and environment, so neither vector may
        // change from here until the spawn. Both arrays must end with a null pointer.
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back (a.data());
        for (auto& e : environment) envp.push_back (e.data());
        argv.push_back (nullptr);
        envp.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        const auto logPath = log.getFullPathName().toStdString();
        // The actions run in the order they are added: the log is opened as standard output first,
        // and only then can standard error be made a duplicate of it.
        posix_spawn_file_actions_addopen (&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2 (&actions, 1, 2);
        // An empty standard input keeps the child from waiting on the terminal of the test run.
        posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);

        if (posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid = -1;

        posix_spawn_file_actions_destroy (&actions);
    }

    ~Process()
    {
        // A child that ended without waitForExit noticing still holds its pid until it is reaped,
        // so the kill cannot hit another process and waitpid returns at once.
        if (running())
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
        }
    }

    pid_t getPid() const { return pid; }
    // Goes by what waitForExit last saw and does not ask the system itself.
    bool running() const { return pid > 0 && ! exitStatus.has_value(); }

    /** The exit code once the process ended within the time; -1 for a death by signal. */
    std::optional<int> waitForExit (int milliseconds)
    {
        // The child is polled before the clock is checked, so a time of 0 still makes one check
        // without blocking. The status is kept, because a reaped child cannot be waited for again;
        // later calls return the stored code at once.
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        while (! exitStatus.has_value())
        {
            int status = 0;

            if (::waitpid (pid, &status, WNOHANG) == pid)
                exitStatus = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
            else if (juce::Time::getMillisecondCounter() >= end)
                break;
            else
                juce::Thread::sleep (10);
        }

        return exitStatus;
    }

private:
    pid_t pid = -1;
    std::optional<int> exitStatus;
};

/** What the window manager knows of the top-level windows. */
class Screen
{
public:
    // The display is null when no X server can be reached; isOpen() has to be checked before the
    // other methods are used.
    Screen() : display (XOpenDisplay (nullptr)) {}
    ~Screen() { if (display != nullptr) XCloseDisplay (display); }

    bool isOpen() const { return display != nullptr; }

    bool hasWindowManager()
    {
        // A window manager that follows the EWMH standard sets this property on the root window,
        // so an empty result means that none is ready yet.
        return ! longs (DefaultRootWindow (display), "_NET_SUPPORTING_WM_CHECK").empty();
    }

    /** The managed windows of the process, optionally only those with the name. */
    std::vector<::Window> windowsOf (pid_t pid, const juce::String& name = {})
    {
        std::vector<::Window> found;

        // The list holds only windows the manager looks after; menus and other pop-ups that bypass
        // it do not appear here.
        for (const auto window : longs (DefaultRootWindow (display), "_NET_CLIENT_LIST"))
        {
            const auto pids = longs ((::Window) window, "_NET_WM_PID");

            // A window that does not state its process is skipped, and an empty name matches any
            // window of the process.
            if (! pids.empty() && (pid_t) pids[0] == pid && (name.isEmpty() || nameOf ((::Window) window) == name))
                found.push_back ((::Window) window);
        }

        return found;
    }

    bool anyWindowNamed (const juce::String& name)
    {
        for (const auto window : longs (DefaultRootWindow (display), "_NET_CLIENT_LIST"))
            if (nameOf ((::Window) window) == name)
                return true;

        return false;
    }

    bool isMinimised (::Window window)
    {
        // The first value of WM_STATE is the state itself. A window without the property counts as
        // not minimised.
        const auto state = longs (window, "WM_STATE");
        return ! state.empty() && state[0] == IconicState;
    }

    ::Window activeWindow()
    {
        const auto active = longs (DefaultRootWindow (display), "_NET_ACTIVE_WINDOW");
        return active.empty() ? 0 : (::Window) active[0];
    }

    /** The window's area on the screen. */
    juce::Rectangle<int> areaOf (::Window window)
    {
        // The position in the attributes is relative to the parent, which is usually the manager's
        // frame, so the window's own (0, 0) is translated to the root instead. The area leaves out
        // that frame, and is empty if either call fails.
        XWindowAttributes attributes {};
        int x = 0, y = 0;
        ::Window child = 0;

        if (XGetWindowAttributes (display, window, &attributes) == 0
            || ! XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child))
            return {};

        return { x, y, attributes.width, attributes.height };
    }

    juce::String nameOf (::Window window)
    {
        // The UTF-8 name is preferred; the older WM_NAME is used only when it is missing or empty.
        const auto bytes = property (window, "_NET_WM_NAME");

        if (! bytes.empty())
            return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());

        const auto plain = property (window, "WM_NAME");
        return juce::String (plain.data(), plain.size());
    }

private:
    // Returns the raw bytes of a property, or nothing when the window does not have it. The length
    // limit of 65536 counts 32-bit units, so anything beyond 256 KiB is cut off.
    std::vector<char> property (::Window window, const char* name)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<char> result;

        XSync (display, False);

        if (XGetWindowProperty (display, window, XInternAtom (display, name, False), 0, 65536, False,
                                AnyPropertyType, &type, &format, &count, &after, &data) == Success
            && data != nullptr)
        {
            // Xlib hands out 32-bit items as longs, whatever the size of a long: three window ids
            // take 24 bytes on a 64-bit system, not 12.
            const auto bytes = count * (format == 32 ? sizeof (long) : (size_t) format / 8);
            result.assign ((const char*) data, (const char*) data + bytes);
        }

        if (data != nullptr)
            XFree (data);

        return result;
    }

    // Meant for properties of 32-bit items, which arrive as whole longs: 24 bytes give 3 values
    // where a long has 8. A missing property gives an empty vector, which callers check before
    // reading the first value.
    std::vector<long> longs (::Window window, const char* name)
    {
        const auto bytes = property (window, name);
        std::vector<long> values (bytes.size() / sizeof (long));

        if (! values.empty())
            std::memcpy (values.data(), bytes.data(), values.size() * sizeof (long));

        return values;
    }

    Display* display;
};

bool waitUntil (const std::function<bool()>& condition, int milliseconds)
{
    // The condition is tested before the deadline, so it runs at least once even with a time of 0,
    // and a success on the last round still counts.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        juce::Thread::sleep (20);
    }

    return true;
}

// The command runs through the shell, which is why callers put paths in quotes. The result is the
// wait status, 0 when the tool succeeded.
int runTool (const juce::String& command)
{
    return std::system (command.toRawUTF8());
}

struct Program : ::testing::Test
{
    // This only picks an unused name; SetUp creates the folders. The paths below are built from
    // root, so it has to stay declared before them.
    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("zarnel-program", {}, false);
    juce::File home = root.getChildFile ("home");
    juce::File programFolder = root.getChildFile ("program");
    juce::File program = programFolder.getChildFile ("Zarnel");
    // The program's settings end up here because its HOME is replaced and XDG_CONFIG_HOME is
    // removed.
    juce::File settingsFolder = home.getChildFile (".config/Zarnel");
    std::unique_ptr<Screen> screen;
    std::unique_ptr<Process> windowManager;
    int launches = 0;

    const juce::StringArray legacy { "Strovane.exe", "Strovane.old.exe", "Strovane.prev.exe" };
    // Names that differ from the old executables only in case, ending or middle part; the clean-up
    // must leave them alone.
    const juce::StringArray lookAlikes { "Strovane.exe.txt", "strovane.exe", "Strovane.lnk", "Strovane.new.exe" };

    void SetUp() override
    {
       #ifndef ZARNEL_STANDALONE_PROGRAM
        GTEST_SKIP() << "the standalone program is not built here";
       #else
        ASSERT_TRUE (settingsFolder.createDirectory());
        ASSERT_TRUE (programFolder.createDirectory());
        // A copy of the program, with old executables and look-alikes beside it.
        ASSERT_TRUE (juce::File (ZARNEL_STANDALONE_PROGRAM).copyFileTo (program));
        // The copy has to be executable, whatever permissions came over with it.
        ASSERT_EQ (::chmod (program.getFullPathName().toRawUTF8(), 0755), 0);

        for (const auto& name : legacy)
            ASSERT_TRUE (programFolder.getChildFile (name).replaceWithText ("old"));
        for (const auto& name : lookAlikes)
            ASSERT_TRUE (programFolder.getChildFile (name).replaceWithText ("keep"));

        // The connection has to be open before openbox starts, as the wait below reads the root
        // window through it.
        screen = std::make_unique<Screen>();
        ASSERT_TRUE (screen->isOpen());
        windowManager = std::make_unique<Process> (juce::StringArray { "/usr/bin/openbox" }, home, root.getChildFile ("openbox.log"));
        ASSERT_TRUE (waitUntil ([this] { return screen->hasWindowManager(); }, 5000)) << "openbox did not start";
       #endif
    }

    void TearDown() override
    {
        // TearDown also runs after a skipped or failed SetUp, when these pointers may still be
        // null. Programs started by a test are its local variables and are already gone here.
        windowManager.reset();
        screen.reset();
        // A program that had to be killed leaves its socket, which juce::File does not delete.
        ::unlink (settingsFolder.getChildFile ("instance/socket").getFullPathName().toRawUTF8());
        root.deleteRecursively();
    }

    // The program's path goes in front as argv[0]. Each launch writes its own log, run-1.log, then
    // run-2.log, inside root. The caller must keep the result, as dropping it kills the program.
    std::unique_ptr<Process> launch (const juce::StringArray& options = {})
    {
        auto arguments = options;
        arguments.insert (0, program.getFullPathName());
        return std::make_unique<Process> (arguments, home, root.getChildFile ("run-" + juce::String (++launches) + ".log"));
    }

    ::Window waitForMainWindow (const Process& process)
    {
        ::Window found = 0;
        // A timeout is reported as window 0, which callers must check.
        waitUntil ([&]
        {
            const auto windows = screen->windowsOf (process.getPid(), "Zarnel");
            found = windows.empty() ? 0 : windows.front();
            return found != 0;
        }, 15000);
        return found;
    }

    /** Runs a launch that must end by itself with code 0 within the time and never show a window. */
    void expectWindowlessExit (Process& process, int milliseconds)
    {
        bool showedWindow = false;
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        // Polling with a time of 0 leaves room to look for windows about every 10 ms; a single
        // blocking wait would miss one that opened and closed again.
        while (! process.waitForExit (0).has_value() && juce::Time::getMillisecondCounter() < end)
        {
            showedWindow = showedWindow || ! screen->windowsOf (process.getPid()).empty();
            juce::Thread::sleep (10);
        }

        // One last check, for a program that ended just as the time ran out. A failed ASSERT
        // leaves only this helper, and the calling test goes on.
        const auto code = process.waitForExit (0);
        ASSERT_TRUE (code.has_value()) << "still running after " << milliseconds << " ms";
        EXPECT_EQ (*code, 0);
        EXPECT_FALSE (showedWindow);
    }

    // True only while all the old executables are there; a single missing one gives false.
    bool legacyFilesRemain() const
    {
        for (const auto& name : legacy)
            if (! programFolder.getChildFile (name).existsAsFile())
                return false;

        return true;
    }

    void expectLookAlikesKept() const
    {
        for (const auto& name : lookAlikes)
            EXPECT_TRUE (programFolder.getChildFile (name).existsAsFile()) << name;
    }

    // Null when the file is missing or is not valid XML; hasKey and valueOf both accept that.
    std::unique_ptr<juce::XmlElement> appSettings() const
    {
        return juce::parseXML (settingsFolder.getChildFile ("Zarnel App.settings"));
    }

    /** The processor state and the window position are in the settings. */
    void expectSoundAndPlaceKept() const
    {
        const auto xml = appSettings();
        ASSERT_NE (xml, nullptr);

        for (const auto* key : { "filterState", "windowX", "windowY" })
            EXPECT_TRUE (hasKey (xml.get(), key)) << key;

        // The key alone could hold an empty value; the length shows that a real state was written.
        EXPECT_GT (valueOf (xml.get(), "filterState").length(), 100);
    }

    static bool hasKey (const juce::XmlElement* xml, const juce::String& key)
    {
        if (xml != nullptr)
            for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
                if (value->getStringAttribute ("name") == key)
                    return true;

        return false;
    }

    // A missing key and an empty value both give an empty string; hasKey tells them apart.
    static juce::String valueOf (const juce::XmlElement* xml, const juce::String& key)
    {
        if (xml != nullptr)
            for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
                if (value->getStringAttribute ("name") == key)
                    return value->getStringAttribute ("val");

        return {};
    }
};
} // namespace

TEST_F (Program, RunsOneWindowThatLaterLaunchesBringBack)
{
    auto first = launch();
    const auto window = waitForMainWindow (*first);
    ASSERT_NE (window, 0u) << "no window named Zarnel";
    // Leaves time for an unwanted second window to appear before they are counted.
    juce::Thread::sleep (300);
    EXPECT_EQ (screen->windowsOf (first->getPid()).size(), 1u);

    // The clean-up beside the program ran.
    for (const auto& name : legacy)
        EXPECT_FALSE (programFolder.getChildFile (name).exists()) << name;
    expectLookAlikesKept();

    const auto picture = zarnel::test::pictureFolder().getChildFile ("main-window.png");
    picture.getParentDirectory().createDirectory();
    EXPECT_EQ (runTool ("import -window " + juce::String ((juce::int64) window) + " '" + picture.getFullPathName() + "'"), 0);

    // The empty entry is a plain launch; the others show that the windowless options, alone or
    // together, also bring back a running program.
    const juce::StringArray options[] = { {}, { "--update-listen" }, { "--background-update" }, { "--update-listen", "--background-update" } };

    for (const auto& option : options)
    {
        SCOPED_TRACE ("second launch with \"" + option.joinIntoString (" ").toStdString() + "\"");
        // Minimised before each round, as otherwise the window would already be in front and the
        // launch would prove nothing.
        ASSERT_EQ (runTool ("xdotool windowminimize " + juce::String ((juce::int64) window)), 0);
        ASSERT_TRUE (waitUntil ([&] { return screen->isMinimised (window); }, 3000));

        auto second = launch (option);
        expectWindowlessExit (*second, 3000);

        EXPECT_TRUE (waitUntil ([&] { return ! screen->isMinimised (window) && screen->activeWindow() == window; }, 3000))
            << "minimised " << screen->isMinimised (window);
    }

    EXPECT_TRUE (first->running());
    EXPECT_EQ (screen->windowsOf (first->getPid()).size(), 1u);

    ASSERT_EQ (::kill (first->getPid(), SIGTERM), 0);
    // Comparing with the optional fails both for a timeout, which gives no value, and for a death
    // by signal, which gives -1.
    EXPECT_EQ (first->waitForExit (3000), std::optional<int> (0));
    EXPECT_NE (::access (settingsFolder.getChildFile ("instance/socket").getFullPathName().toRawUTF8(), F_OK), 0);
}

TEST_F (Program, QuitsOnTerminateWithItsAudioSettingsOpenAndKeepsItsState)
{
    auto process = launch();
    const auto window = waitForMainWindow (*process);
    ASSERT_NE (window, 0u);
    juce::Thread::sleep (300);

    // The options button sits at the left of the title bar; its first entry is the audio settings.
    const auto id = juce::String ((juce::int64) window);
    const auto settingsOpen = [&] { return ! screen->windowsOf (process->getPid(), "Audio/MIDI Settings").empty(); };

    // Clicks can come too early on a slow machine, so there are up to three tries, with the menu
    // given 500, 1000 and then 1500 ms to open. Escape first closes a menu left over from the try
    // before.
    for (int attempt = 0; attempt < 3 && ! settingsOpen(); ++attempt)
    {
        runTool ("xdotool key --window " + id + " Escape");
        ASSERT_EQ (runTool ("xdotool mousemove --window " + id + " 38 14 click 1"), 0);
        juce::Thread::sleep (500 + 500 * attempt);

        if (attempt == 0)
        {
            const auto area = screen->areaOf (window);
            // The menu is a window of its own, so the picture is cut from the whole screen; the
            // crop reads as width x height + x + y.
            runTool ("import -window root -crop " + juce::String (area.getWidth()) + "x" + juce::String (area.getHeight())
                     + "+" + juce::String (area.getX()) + "+" + juce::String (area.getY()) + " '"
                     + zarnel::test::pictureFolder().getChildFile ("options-menu.png").getFullPathName() + "'");
        }

        ASSERT_EQ (runTool ("xdotool mousemove --window " + id + " 60 40 click 1"), 0);
        // The result can be ignored, as the loop and the check after it ask again.
        waitUntil (settingsOpen, 2000);
    }

    ASSERT_TRUE (settingsOpen()) << "the audio settings did not open";

    const auto dialog = screen->windowsOf (process->getPid(), "Audio/MIDI Settings").front();
    juce::Thread::sleep (300);
    runTool ("import -window " + juce::String ((juce::int64) dialog) + " '"
             + zarnel::test::pictureFolder().getChildFile ("audio-settings-no-device.png").getFullPathName() + "'");

    const auto start = juce::Time::getMillisecondCounter();
    ASSERT_EQ (::kill (process->getPid(), SIGTERM), 0);
    // Waits longer than the 3000 ms allowed below, so that a slow quit is reported with its time
    // and not just as a timeout.
    const auto code = process->waitForExit (5000);
    const auto elapsed = juce::Time::getMillisecondCounter() - start;

    ASSERT_TRUE (code.has_value()) << "did not quit";
    EXPECT_EQ (*code, 0);
    EXPECT_GE (elapsed, 100u); // the dialog is closed first, the quit asked again 100 ms later
    EXPECT_LT (elapsed, 3000u);

    expectSoundAndPlaceKept();
}

TEST_F (Program, AnInterruptQuitsAndKeepsItsState)
{
    auto process = launch();
    ASSERT_NE (waitForMainWindow (*process), 0u);
    juce::Thread::sleep (300);

    ASSERT_EQ (::kill (process->getPid(), SIGINT), 0);
    const auto code = process->waitForExit (3000);
    ASSERT_TRUE (code.has_value()) << "did not quit";
    EXPECT_EQ (*code, 0);
    // An interrupt must save the same things as a terminate does.
    expectSoundAndPlaceKept();
}

TEST_F (Program, WindowlessRunsMigrateAndDeleteNothing)
{
    // The last option has extra letters on both sides: the text counts even as part of a longer
    // argument.
    for (const auto* option : { "--update-listen", "--background-update", "x--background-updatey" })
    {
        SCOPED_TRACE (option);
        // Settings written in the previous round would otherwise already hold the keys, and the
        // values checked below would not prove a new take-over.
        settingsFolder.getChildFile ("Zarnel App.settings").deleteFile();

        // An older settings file with keys to take over, and one that is never taken.
        auto older = std::make_unique<juce::XmlElement> ("PROPERTIES");
        for (const auto& [key, value] : { std::pair<const char*, const char*> { "windowX", "123" }, { "windowY", "45" },
                                          { "lastStateFile", "/nowhere/state" } })
        {
            auto* entry = older->createNewChildElement ("VALUE");
            entry->setAttribute ("name", key);
            entry->setAttribute ("val", value);
        }
        ASSERT_TRUE (older->writeTo (settingsFolder.getChildFile ("Zarnel.settings")));
        // Kept for comparison at the end: the older file is only read from and must stay the same
        // to the letter.
        const auto olderText = settingsFolder.getChildFile ("Zarnel.settings").loadFileAsString();

        auto run = launch ({ option });
        expectWindowlessExit (*run, 5000);

        // Only a run with a window cleans up beside the program, so here even the old executables
        // must remain.
        EXPECT_TRUE (legacyFilesRemain());
        expectLookAlikesKept();

        const auto xml = appSettings();
        EXPECT_EQ (valueOf (xml.get(), "windowX"), "123");
        EXPECT_EQ (valueOf (xml.get(), "windowY"), "45");
        EXPECT_FALSE (hasKey (xml.get(), "lastStateFile"));
        // No sound state may appear, as a windowless run has none to save.
        EXPECT_FALSE (hasKey (xml.get(), "filterState"));
        EXPECT_EQ (settingsFolder.getChildFile ("Zarnel.settings").loadFileAsString(), olderText);
    }
}
