// dialogs.h: the desktop's file requester and message box.
//
// The application calls RequestFile, ShowMessage and Confirm with Strings. They do
// the path splitting and filter conversion here and hand plain UTF-8 requests to a
// DialogBackend: GTK 3 in the program, a recording fake in tests. The dialogs are
// modal; the program's loop does not run while one is open.
#pragma once

#include <string>
#include <vector>

#include "runtime/string.h"

// >> Requests as the backend sees them

struct FileFilter {
    std::string name;                   // shown in the chooser's filter list
    std::vector<std::string> patterns;  // globs such as "*.mod"
};

struct FileRequest {
    std::string title;
    std::vector<FileFilter> filters;  // empty: every file is shown
    bool save = false;                // save chooser (overwrite confirmation) or open chooser
    std::string folder;               // initial folder (file-name bytes), relative to the current directory; "" = current
    std::string name;                 // initial file name (file-name bytes); may be ""
};

// ShowMessage's type: buttons, icon and stacking, or-ed together.
constexpr int kMessageOk = 0x0;
constexpr int kMessageOkCancel = 0x1;
constexpr int kMessageSaveDiscardCancel = 0x3;  // Save is the default; closing the box cancels
constexpr int kMessageRestoreDiscard = 0x4;     // Restore is the default, also when the box is closed
constexpr int kMessageButtonsMask = 0xF;
constexpr int kMessageIconWarning = 0x30;
constexpr int kMessageIconInformation = 0x40;
constexpr int kMessageIconMask = 0xF0;
constexpr int kMessageTopmost = 0x40000;
// ShowMessage's result: the button the user pressed.
constexpr int kMessageResultOk = 1;
constexpr int kMessageResultCancel = 2;
constexpr int kMessageResultYes = 6;  // Save or Restore
constexpr int kMessageResultNo = 7;   // Discard

struct DialogBackend {
    // The chosen full path (the file name's own bytes), or "" when the user cancels or no dialog can be shown.
    std::string (*requestFile)(const FileRequest& request);
    // A modal box with `text`, `title` as caption; returns the result code of the button pressed.
    int (*showMessage)(const std::string& title, const std::string& text, int type);
};

// The GTK 3 dialogs. GTK starts on the first dialog; without a display every dialog
// prints one line to standard output and returns "" or Cancel.
const DialogBackend& GtkDialogBackend();
// Replaces the backend (tests); null restores the GTK dialogs.
void SetDialogBackend(const DialogBackend* backend);

// Called after every dialog closes so the host can give its window the focus back.
extern void (*dialogClosedHook)();
// The X window the dialogs belong to (kept above it by a window manager); 0 = none. The host
// sets it when it opens its window.
extern unsigned long dialogOwnerWindow;

// >> The application's filter form
//
// "desc:ext;desc:ext1,ext2", or a bare "ext" / "ext1,ext2" that gets the description
// "Files". Converted by the same rules as the classic NUL-separated filter string:
// ":" starts the patterns, ";" separates entries, "," separates extensions.
std::vector<FileFilter> ConvertFilter(const std::string& filter);
// "*.mod" -> "*.[mM][oO][dD]": desktop file names differ in case ("SONG.MOD") and the
// chooser's globs are case-sensitive.
std::string CaseInsensitivePattern(const std::string& pattern);
// The save chooser's default extension: a name typed without one ("song") gets the
// extension of the selected filter's first plain "*.ext" pattern ("song.mod").
std::string WithDefaultExtension(const std::string& path, const FileFilter* selected);

// >> Application-level calls

// Open (save false) or save requester. `path` gives the initial folder and file name
// ("data/" = folder data under the current directory, no name). Returns the chosen
// full path with "/" separators, or "" on cancel or when the initial name is longer
// than 260 units.
String RequestFile(const String& title, const String& filter, bool save, const String& path);
// Message box with the type's buttons and icon; returns the pressed button's result code.
int ShowMessage(const String& title, const String& text, int type);
// OK/Cancel box on top with a warning or information icon; true when OK was pressed.
bool Confirm(const String& title, const String& text, bool warning);
// Save / Discard / Cancel about unsaved changes: kMessageResultYes, kMessageResultNo or
// kMessageResultCancel.
int AskSaveDiscardCancel(const String& title, const String& text);
// Restore / Discard: true for Restore, the default.
bool AskRestore(const String& title, const String& text);
