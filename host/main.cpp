// main.cpp: the process entry point of quillharbour: the host's start-up
// sequence around the tracker application.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/program.h"
#include "tracker/app/command_line.h"
#include "tracker/editor/input_dispatch.h"
#include "tracker/editor/screen.h"
#include "tracker/song/my_app.h"

namespace {

// The tracker, plus one test hook that is off unless QH_TEST_STATUS_FILE names a file:
// every change of the status line is then appended to that file as one UTF-8 line, so
// end-to-end tests can follow what the panel reports without reading text off the screen.
class c_Tracker : public c_MyApp {
public:
    explicit c_Tracker(const std::string& file) {
        startupFile = String::DecodeText(reinterpret_cast<const uint8_t*>(file.data()), int(file.size()));
    }
    int OnCreate() override {
        int result = c_MyApp::OnCreate();
        NoteStatus();
        return result;
    }
    int OnUpdate() override {
        int result = c_MyApp::OnUpdate();
        NoteStatus();
        return result;
    }

private:
    void NoteStatus() {
        static const char* path = std::getenv("QH_TEST_STATUS_FILE");
        if (!path || !*path) return;
        std::string now = statusText.EncodeUtf8();
        if (now == lastStatus) return;
        lastStatus = now;
        if (FILE* f = std::fopen(path, "a")) {
            std::fprintf(f, "%s\n", now.c_str());
            std::fclose(f);
        }
    }
    std::string lastStatus;
};

std::string startupFile;  // from the command line; the tracker is made inside HostMain

}  // namespace

int main(int argc, char** argv) {
    const CommandLine line = ParseCommandLine(argc, argv);
    const int status = RunWithoutWindow(line);
    if (status >= 0) return status;
    startupFile = line.file;
    InstallScreen();
    InstallEditor();
    return HostMain([]() -> c_App* { return new c_Tracker(startupFile); });
}
