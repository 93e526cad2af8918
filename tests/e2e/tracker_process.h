// tracker_process.h: the built program run as a user runs it, for end-to-end tests.
//
// Start copies the program and its data folder into a scratch folder and runs it there with
// its own folder as the current directory, its sound (the song and the previews) going to OpenAL
// Soft's wave writer's file and its status line logged through
// QH_TEST_STATUS_FILE. The test then drives it only from outside: xdotool keys, typed text
// and clicks at panel positions, window captures, and the files it leaves.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/screen_image.h"

struct TrackerOptions {
    std::string programDir;    // folder holding the executable and data/; "" = a scratch copy of the build's
    std::string executable;    // path run; "" = <programDir>/quillharbour
    std::string workDir;       // current directory; "" = programDir
    std::string appName = "app";  // folder of the scratch copy (any bytes a file name may hold)
    std::string configText;    // written over the copy's data/config.ini; "" = the shipped file
    std::string tmpDir;        // TMPDIR as given (may be relative); "" = <scratch>/tmp
    bool asNobody = false;     // drop to the user "nobody" before starting (when run as root)
    std::vector<std::string> args;  // command-line arguments after the program's name
    std::vector<std::pair<std::string, std::string>> env;  // more environment variables for the program
};

// Stereo 16-bit frames at 44100 Hz as captured.
struct Sound {
    std::vector<int16_t> samples;  // interleaved left, right
    size_t Frames() const { return samples.size() / 2; }
    // Root mean square over frames [from, to), both channels, 0..1.
    double Rms(size_t from, size_t to) const;
    double Rms() const { return Rms(0, Frames()); }
};

class TrackerProcess {
public:
    // Makes the scratch folder <ScratchDir>/e2e_<name>_<pid>; nothing runs yet.
    explicit TrackerProcess(const std::string& name);
    ~TrackerProcess();  // kills the program if it still runs
    TrackerProcess(const TrackerProcess&) = delete;
    TrackerProcess& operator=(const TrackerProcess&) = delete;

    // Starts the program and waits (up to 15 s) until its start-up is done and its window
    // shows. False, with the reason in Error(), when it did not come up.
    bool Start(const TrackerOptions& options = {});
    const std::string& Error() const { return error; }
    // Looks the window up again (the program opens a new one when its scale changes) and
    // takes the scale from its width. False when no visible window was found within 10 s.
    bool FindWindowAgain();

    const std::string& Scratch() const { return scratch; }  // room for the test's own files
    const std::string& AppDir() const { return appDir; }    // the program's folder
    unsigned long Window() const { return window; }
    int Scale() const { return scale; }

    // Input through xdotool; each waits long enough for the program's next updates to see it.
    void Key(const std::string& keys);           // xdotool key names, e.g. "space", "shift+F3"
    void Type(const std::string& text);          // typed characters
    void Click(int panelX, int panelY, int button = 1);  // at a panel position
    void ClickButton(const char* action);        // centre of a button of the panel layout table
    void Focus();                                // gives the window the keyboard again
    // Answers the program's GTK file chooser titled `title` with a typed path (Escape when the
    // path is ""), confirms replacing an existing file, and gives the keyboard back to the
    // program. False when no such chooser appeared within 15 s or it would not close.
    bool AnswerFileChooser(const std::string& title, const std::string& path);
    // Answers the program's message box titled `title` with xdotool keys ("alt+d", "Return"),
    // then gives the keyboard back to the program. False when no such box appeared within
    // `timeoutMs` or it would not close.
    bool AnswerMessage(const std::string& title, const std::string& keys, int timeoutMs = 15000);
    std::string WindowTitle() const;

    // Status-line changes seen so far (one per line, in order).
    std::vector<std::string> StatusLines() const;
    // Waits until a status change after the last one waited for reads `text`.
    bool WaitForStatus(const std::string& text, int timeoutMs = 8000);
    std::string LastStatus() const;

    ScreenImage Screenshot() const;
    // Window pixel of a panel position (the top-left corner of that panel pixel).
    int WindowX(int panelX) const { return (panelX + 10) * scale; }
    int WindowY(int panelY) const { return (panelY + 10) * scale; }

    Sound SongSound() const;     // what the device has played so far (song and previews)
    Sound SampleSound() const;   // what OpenAL has played so far

    bool Running();
    // Closes the window as the window manager's close button does; the exit status, 128 + the
    // signal when a signal ended it, or -1 when it did not end within 10 s (it is then killed).
    int Close();
    void RequestClose();  // the window manager's close request, without waiting
    // Waits for the program to end by itself; as Close.
    int WaitForExit(int timeoutMs);
    std::string Output() const;  // its standard output and error
    void Signal(int sig);

private:
    std::string scratch, appDir, statusFile, error;
    pid_t pid = -1;
    int exitStatus = -1;
    unsigned long window = 0;
    int scale = 2;
    size_t statusSeen = 0;
};

// Runs a shell command and returns its standard output.
std::string Shell(const std::string& command);
void SleepMs(int ms);
std::string ReadFileBytes(const std::string& path);
// Waits until the file exists and its size has stopped changing.
bool WaitForFile(const std::string& path, int timeoutMs = 8000);
