// main.cpp: the process entry point of quillharbour: the host's start-up
// sequence around the tracker application.
#include "host/program.h"
#include "tracker/editor/screen.h"
#include "tracker/song/my_app.h"

int main() {
    InstallScreen();
    return HostMain([]() -> c_App* { return new c_MyApp(); });
}
