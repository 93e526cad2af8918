// main.cpp: the process entry point of quillharbour.
// The tracker application is not built yet: the host runs a bare application
// that draws nothing, and the window's close button ends the program.
#include "host/app.h"
#include "host/game.h"
#include "host/program.h"

namespace {

class c_BareApp : public c_App {
public:
    // A fixed rate lets the loop sleep between frames instead of spinning a core.
    int OnCreate() override {
        currentHost->SetUpdateRate(50);
        return 0;
    }
};

}  // namespace

int main() {
    return HostMain([]() -> c_App* { return new c_BareApp(); });
}
