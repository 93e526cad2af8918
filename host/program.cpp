// program.cpp: the steps from process start to the main loop.
#include "host/program.h"

#include <GLFW/glfw3.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "host/app.h"
#include "host/game.h"
#include "runtime/error.h"
#include "runtime/gc.h"

namespace {

void OnGlfwError(int code, const char* description) {
    printf("GLFW Error: err=%i, msg=%s\n", code, description);
    fflush(stdout);
}

}  // namespace

int HostMain(c_App* (*makeApp)()) {
    // Without a display (over ssh, say) one plain line says so. The error callback comes after
    // the initialisation, whose failure is reported here in words rather than as GLFW's code.
    if (!glfwInit()) {
        const char* reason = nullptr;
        glfwGetError(&reason);
        fprintf(stderr, "quillharbour: no display to open a window on (%s)\n", reason ? reason : "unknown reason");
        exit(1);
    }
    glfwSetErrorCallback(OnGlfwError);
    BBZanthropGame* host = new BBZanthropGame();
    currentHost = host;
    host->ReadDesktopMode();
    InstallFatalSignalHandlers();
    if (!setlocale(LC_CTYPE, "en_US.UTF-8")) setlocale(LC_CTYPE, "");
    ResetObjectLists();
    try {
        InitAppGlobals();
        MarkRoots();
        RegisterApp(makeApp());
    } catch (ThrowableObject* ex) {
        glfwTerminate();
        host->ReportUncaughtException(ex);
    }
    if (host->GetDelegate()) host->Run();
    RunCleanEndHooks();  // the loop ended without EndApp: the same clean end
    glfwTerminate();
    return 0;
}
