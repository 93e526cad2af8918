// program.h: the process start-up shared by the program and its tests:
// GLFW, the host, signals, locale, the collector and the application globals,
// then the main loop around the application that makeApp creates.
#pragma once

class c_App;

// Returns 0 when the loop ends; most runs end earlier inside the close request
// (status 0), a runtime error or an uncaught exception (status -1).
int HostMain(c_App* (*makeApp)());
