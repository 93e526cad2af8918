// error.h: runtime errors, the console print and the debugger line protocol.
//
// A runtime error prints its message and then stops in DebugStop, which talks
// to an attached debugger over the standard streams. Without one, standard
// input is at end or closed and the process ends with status -1.
#pragma once

#include <string>

#include "runtime/object.h"
#include "runtime/string.h"

// Base of everything that is thrown. Thrown values travel as native exceptions
// of type ThrowableObject* (or a subclass pointer); only the host catches them.
class ThrowableObject : public Object {};

// Text of the current source position for diagnostics; this program keeps none.
extern const char* debugLocation;

// Where console lines go: receives the whole line, line feed included, as a
// NUL-terminated byte string. The default writes it to standard output with
// fputs and flushes. Tests install their own to capture prints.
using ConsoleSink = void (*)(const char* line);
void SetConsoleSink(ConsoleSink sink);  // nullptr restores the default
void WriteConsoleToStdout(const char* line);

// UTF-8 of the text plus a line feed, through the console sink.
void Print(const String& text);
// debugLocation and a line feed when it is set and not empty, else empty.
String StackTrace();
// Prints "Zanthrop Runtime Error : " and the message, then stops for a
// debugger; repeats while the debugger asks to continue. Never returns.
[[noreturn]] void RuntimeError(const char* message);
// Empty message: exit with status 0 at once, printing nothing. Otherwise a
// runtime error with the message cut to its low 8 bits per unit.
[[noreturn]] void Error(const String& message);
// The end-of-program request: the clean-end hooks, then exit with status 0.
[[noreturn]] void EndApp();
// Work that must be done when the program ends cleanly and only then (a sound device closed in
// its order would hang or crash inside a fatal signal): run, newest first, by an empty Error
// (so by EndApp) and by RunCleanEndHooks, which a host calls when its loop has ended. Each
// hook runs at most once.
void AtCleanEnd(void (*hook)());
void RunCleanEndHooks();
[[noreturn]] void Throw(ThrowableObject* exception);
// One debugger stop: returns when the debugger asks to continue (e, l, r, s),
// exits with 0 on q and with -1 on end of input or an unknown command.
void DebugStop();

// SIGSEGV, SIGILL and SIGFPE become runtime errors. SIGINT, SIGTERM, SIGHUP, SIGQUIT and
// SIGABRT keep their usual end (the process dies by the signal). Either way the scratch
// folder named by SetScratchFolder is removed first.
void InstallFatalSignalHandlers();

// The process's private folder of scratch files (flat: files only), removed by
// RemoveScratchFolder and by the signal handlers above, which may run at any moment: the
// path is copied here once (at most 4095 bytes), so removing it needs no allocation. Only
// the process that set it removes it (a forked child leaves it alone). Null forgets it.
void SetScratchFolder(const char* path);
// Removes the scratch folder's files and the folder; async-signal-safe. Nothing when none is set.
void RemoveScratchFolder();
// Unlinks every entry of the folder `name` inside the open folder `parentFd` (AT_FDCWD for the
// current one) and then the folder; a subfolder is left (and so is the folder then). Symbolic
// links are removed, never followed. Uses only system calls (async-signal-safe). True when
// the folder is gone.
bool RemoveFlatFolder(int parentFd, const char* name);
// The message a fatal signal reports ("Unknown signal" for any other number).
const char* FatalSignalMessage(int signal);
