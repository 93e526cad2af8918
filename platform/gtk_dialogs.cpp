// gtk_dialogs.cpp: the file chooser and message box as GTK 3 dialogs in-process.
//
// GTK is started on the first dialog, not at program start, so a run that never
// asks for a file never connects GTK to the display. Each dialog is destroyed and
// GTK's pending events are drained before returning, or the window stays on screen
// until the next dialog.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "platform/dialogs.h"
#include "runtime/error.h"

namespace {

bool gtkTried = false;
bool gtkReady = false;

bool StartGtk() {
    if (!gtkTried) {
        gtkTried = true;
        // GTK would otherwise switch the whole process locale (decimal commas in printf).
        gtk_disable_setlocale();
        gtkReady = gtk_init_check(nullptr, nullptr);
    }
    return gtkReady;
}

void NoDisplay(const std::string& title) {
    Print(String("No display: cannot show the dialog \"") + String::DecodeText(
              reinterpret_cast<const uint8_t*>(title.data()), static_cast<int>(title.size())) + "\"");
}

void DrainEvents() {
    while (gtk_events_pending()) gtk_main_iteration();
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsExistingFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string CurrentFolder() {
    std::unique_ptr<char, decltype(&g_free)> cwd(g_get_current_dir(), g_free);
    return cwd.get();
}

// A window manager keeps the dialog above the program's window and lets it leave the program's
// window focused when it closes. The owner is another connection's window, so the hint is set on
// the X window itself once the dialog has one.
void BelongToOwner(GtkWidget* dialog) {
    static GdkWindow* owner = nullptr;
    static unsigned long ownerId = 0;
    GdkDisplay* display = gtk_widget_get_display(dialog);
    if (dialogOwnerWindow == 0 || !GDK_IS_X11_DISPLAY(display)) return;
    // GDK keeps a plain pointer to the transient parent: the foreign window is kept for the process.
    if (ownerId != dialogOwnerWindow) {
        owner = gdk_x11_window_foreign_new_for_display(display, dialogOwnerWindow);
        ownerId = dialogOwnerWindow;
    }
    if (!owner) return;
    gtk_widget_realize(dialog);
    gdk_window_set_transient_for(gtk_widget_get_window(dialog), owner);
}

// Runs a message dialog parented to `parent` (the program's window when null) and returns its response.
int RunMessage(GtkWindow* parent, GtkMessageType icon, GtkButtonsType buttons, const std::string& title,
               const std::string& text, bool topmost) {
    GtkWidget* d = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, icon, buttons, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(d), title.c_str());
    if (topmost) gtk_window_set_keep_above(GTK_WINDOW(d), TRUE);
    if (!parent) BelongToOwner(d);
    int response = gtk_dialog_run(GTK_DIALOG(d));
    gtk_widget_destroy(d);
    DrainEvents();
    return response;
}

std::string GtkRequestFile(const FileRequest& r) {
    if (!StartGtk()) {
        NoDisplay(r.title);
        return "";
    }
    GtkWidget* d = gtk_file_chooser_dialog_new(
        r.title.c_str(), nullptr, r.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
        GTK_RESPONSE_CANCEL, r.save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(d);
    GtkWindow* window = GTK_WINDOW(d);
    gtk_window_set_keep_above(window, TRUE);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    BelongToOwner(d);

    std::vector<GtkFileFilter*> filters;
    for (const FileFilter& f : r.filters) {
        GtkFileFilter* g = gtk_file_filter_new();
        gtk_file_filter_set_name(g, f.name.c_str());
        for (const std::string& p : f.patterns) gtk_file_filter_add_pattern(g, CaseInsensitivePattern(p).c_str());
        gtk_file_chooser_add_filter(chooser, g);  // the chooser takes the floating reference
        filters.push_back(g);
    }

    // Always set the folder: a chooser left in its "Recent" view ignores a typed path.
    std::string folder = r.folder;
    if (!folder.empty() && folder[0] != '/') folder = CurrentFolder() + "/" + folder;
    if (folder.empty() || !IsFolder(folder)) folder = CurrentFolder();
    gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    if (r.save) {
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        if (!r.name.empty()) gtk_file_chooser_set_current_name(chooser, r.name.c_str());
    } else if (!r.name.empty() && IsExistingFile(folder + "/" + r.name)) {
        gtk_file_chooser_set_filename(chooser, (folder + "/" + r.name).c_str());
    }

    std::string result;
    while (gtk_dialog_run(GTK_DIALOG(d)) == GTK_RESPONSE_ACCEPT) {
        std::unique_ptr<char, decltype(&g_free)> chosen(gtk_file_chooser_get_filename(chooser), g_free);
        if (!chosen) continue;
        std::string path = chosen.get();
        if (!r.save) {
            // The open chooser accepts a typed name that does not exist; loading needs the file.
            if (IsExistingFile(path)) {
                result = path;
                break;
            }
            RunMessage(window, GTK_MESSAGE_WARNING, GTK_BUTTONS_OK, "File not found",
                       "The file \"" + path + "\" does not exist.", true);
            continue;
        }
        const FileFilter* selected = nullptr;
        GtkFileFilter* current = gtk_file_chooser_get_filter(chooser);
        for (size_t i = 0; i < filters.size(); ++i)
            if (filters[i] == current) selected = &r.filters[i];
        std::string extended = WithDefaultExtension(path, selected);
        // The chooser confirmed only the name as typed; the added extension may hit another file.
        if (extended != path && IsExistingFile(extended) &&
            RunMessage(window, GTK_MESSAGE_QUESTION, GTK_BUTTONS_OK_CANCEL, r.title,
                       "The file \"" + extended + "\" already exists. Replace it?", true) != GTK_RESPONSE_OK)
            continue;
        result = extended;
        break;
    }
    gtk_widget_destroy(d);
    DrainEvents();
    return result;
}

// The questions about unsaved work: buttons named for what they do, the safe answer the default.
int RunChoice(GtkMessageType icon, int buttons, const std::string& title, const std::string& text) {
    GtkWidget* d = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, icon, GTK_BUTTONS_NONE, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(d), title.c_str());
    gtk_window_set_keep_above(GTK_WINDOW(d), TRUE);
    const bool save = buttons == kMessageSaveDiscardCancel;
    if (save)
        gtk_dialog_add_buttons(GTK_DIALOG(d), "_Discard", kMessageResultNo, "_Cancel", kMessageResultCancel, "_Save",
                               kMessageResultYes, nullptr);
    else
        gtk_dialog_add_buttons(GTK_DIALOG(d), "_Discard", kMessageResultNo, "_Restore", kMessageResultYes, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(d), kMessageResultYes);
    gtk_widget_grab_focus(gtk_dialog_get_widget_for_response(GTK_DIALOG(d), kMessageResultYes));
    int response = gtk_dialog_run(GTK_DIALOG(d));
    gtk_widget_destroy(d);
    DrainEvents();
    if (response == kMessageResultYes || response == kMessageResultNo || response == kMessageResultCancel)
        return response;
    return save ? kMessageResultCancel : kMessageResultYes;  // closed: nothing is lost either way
}

int GtkShowMessage(const std::string& title, const std::string& text, int type) {
    const int buttons = type & kMessageButtonsMask;
    bool okCancel = buttons == kMessageOkCancel;
    bool choice = buttons == kMessageSaveDiscardCancel || buttons == kMessageRestoreDiscard;
    if (!StartGtk()) {
        NoDisplay(title);
        if (choice) return buttons == kMessageSaveDiscardCancel ? kMessageResultCancel : kMessageResultYes;
        return okCancel ? kMessageResultCancel : kMessageResultOk;
    }
    int iconBits = type & kMessageIconMask;
    GtkMessageType icon = iconBits == kMessageIconWarning       ? GTK_MESSAGE_WARNING
                          : iconBits == kMessageIconInformation ? GTK_MESSAGE_INFO
                                                                : GTK_MESSAGE_OTHER;
    if (choice) return RunChoice(icon, buttons, title, text);
    int response = RunMessage(nullptr, icon, okCancel ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, title, text,
                              (type & kMessageTopmost) != 0);
    // Closing a box that has only OK counts as OK; with Cancel present it counts as Cancel.
    if (response == GTK_RESPONSE_OK || !okCancel) return kMessageResultOk;
    return kMessageResultCancel;
}

const DialogBackend gtkBackend = {GtkRequestFile, GtkShowMessage};

}  // namespace

const DialogBackend& GtkDialogBackend() { return gtkBackend; }
