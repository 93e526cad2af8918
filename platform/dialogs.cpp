// dialogs.cpp: the application's side of the requesters and message boxes:
// path splitting, filter conversion and the choice of backend.
#include "platform/dialogs.h"

#include <cctype>

void (*dialogClosedHook)() = nullptr;
unsigned long dialogOwnerWindow = 0;

namespace {

const DialogBackend* backend = nullptr;

// With no backend set, at the start or after SetDialogBackend(nullptr), the GTK dialogs are used.
const DialogBackend& Backend() { return backend ? *backend : GtkDialogBackend(); }

void DialogClosed() {
    if (dialogClosedHook) dialogClosedHook();
}

// Captions and filters are UTF-8 text; folders and names are file names (any bytes, as the
// chooser gives and takes them).
std::string Utf8(const String& s) { return s.EncodeUtf8(); }

}  // namespace

void SetDialogBackend(const DialogBackend* b) { backend = b; }

std::vector<FileFilter> ConvertFilter(const std::string& filter) {
    std::vector<FileFilter> result;
    if (filter.empty()) return result;
    // The classic list: description NUL patterns NUL ... NUL NUL.
    std::string list;
    // A filter with no ':' is a bare extension list, so it gets a description and the first "*."
    // put in front: "mod,xm" becomes "Files\0*.mod;*.xm\0\0", one filter Files with *.mod and
    // *.xm.
    if (filter.find(':') == std::string::npos) list = std::string("Files") + '\0' + "*.";
    for (char c : filter) {
        // With descriptions, "Songs:mod;Waves:wav,aiff" becomes
        // "Songs\0*.mod\0Waves\0*.wav;*.aiff\0\0".
        if (c == ':') list += std::string(1, '\0') + "*.";
        else if (c == ';') list += '\0';
        else if (c == ',') list += ";*.";
        else list += c;
    }
    // The closing NULs make the scan below end on an empty string, and because the list ends in a
    // NUL, find never returns npos there.
    list += std::string(2, '\0');
    // Pairs of strings up to the first empty one; a description without patterns is dropped.
    std::vector<std::string> parts;
    for (size_t at = 0; at < list.size();) {
        size_t end = list.find('\0', at);
        if (end == at) break;
        parts.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    // An odd count of parts leaves a last description without patterns, which the i + 1 test
    // skips.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        FileFilter f;
        f.name = parts[i];
        const std::string& p = parts[i + 1];
        // at <= p.size() lets the pattern after the last ';' through; empty pieces, as in
        // "*.mod;;*.xm", are skipped.
        for (size_t at = 0; at <= p.size();) {
            size_t end = p.find(';', at);
            if (end == std::string::npos) end = p.size();
            if (end > at) f.patterns.push_back(p.substr(at, end - at));
            at = end + 1;
        }
        result.push_back(f);
    }
    return result;
}

std::string CaseInsensitivePattern(const std::string& pattern) {
    std::string out;
    for (char c : pattern) {
        unsigned char u = static_cast<unsigned char>(c);
        if (std::isalpha(u)) {
            out += '[';
            out += static_cast<char>(std::tolower(u));
            out += static_cast<char>(std::toupper(u));
            out += ']';
        } else {
            out += c;
        }
    }
    return out;
}

std::string WithDefaultExtension(const std::string& path, const FileFilter* selected) {
    if (!selected || selected->patterns.empty()) return path;
    const std::string& p = selected->patterns[0];
    // Only a first pattern "*.ext" with a plain ext counts: "*." (too short), "*.*" and "*.mo?"
    // leave the path unchanged.
    if (p.size() < 3 || p.compare(0, 2, "*.") != 0) return path;
    std::string ext = p.substr(2);
    if (ext.find_first_of("*?[") != std::string::npos) return path;
    size_t slash = path.rfind('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the last component is checked for a dot: "my.songs/tune" becomes "my.songs/tune.mod",
    // while "tune.xm" and a path ending in "/" stay as they are.
    if (base.empty() || base.find('.') != std::string::npos) return path;
    return path + "." + ext;
}

String RequestFile(const String& title, const String& filter, bool save, const String& path) {
    String p = path.Replace("\\", "/");
    // Scans back for the last '/' after backslashes became slashes; slash is -1 when there is
    // none, and Slice(0) then gives the whole path as the name.
    int slash = p.Length() - 1;
    while (slash >= 0 && p[slash] != '/') --slash;
    String name = p.Slice(slash + 1);
    // A name over 260 units gives the empty String at once, the same result as a cancel, with no
    // dialog shown.
    if (name.Length() > 260) return String();
    FileRequest r;
    r.title = Utf8(title);
    r.filters = ConvertFilter(Utf8(filter));
    r.save = save;
    // "/name" lies in the root folder; without any "/" the folder is the current one.
    if (slash == 0) r.folder = "/";
    else if (slash > 0) r.folder = p.Slice(0, slash).ToFileName();
    r.name = name.ToFileName();
    std::string chosen = Backend().requestFile(r);
    // The hook runs before the result is converted and returned, also when the user cancelled.
    DialogClosed();
    return String::FromFileName(chosen);
}

int ShowMessage(const String& title, const String& text, int type) {
    int result = Backend().showMessage(Utf8(title), Utf8(text), type);
    DialogClosed();
    return result;
}

bool Confirm(const String& title, const String& text, bool warning) {
    int type = kMessageTopmost | kMessageOkCancel | (warning ? kMessageIconWarning : kMessageIconInformation);
    return ShowMessage(title, text, type) == kMessageResultOk;
}

int AskSaveDiscardCancel(const String& title, const String& text) {
    int result = ShowMessage(title, text, kMessageTopmost | kMessageSaveDiscardCancel | kMessageIconWarning);
    // Any other result, Ok or an unknown code from a backend, is reported as Cancel.
    return result == kMessageResultYes || result == kMessageResultNo ? result : kMessageResultCancel;
}

bool AskRestore(const String& title, const String& text) {
    // Every result but Discard counts as Restore.
    return ShowMessage(title, text, kMessageTopmost | kMessageRestoreDiscard | kMessageIconInformation) !=
           kMessageResultNo;
}
