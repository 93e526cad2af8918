// user_settings.cpp: the user's own settings file, read over the data folder's config.ini at
// start-up and written again whenever a remembered setting changes: the display scale, the
// stereo separation, the folders the file choosers were last answered in and whether the view
// follows the played row. The data
// folder's config.ini stays the shipped default and is never written, so an installed,
// read-only copy can still be set up by its user.
//
// The file is $XDG_CONFIG_HOME/quillharbour/config.ini, else ~/.config/quillharbour/config.ini.
// It holds the shipped file's nine items in the same format (an empty or missing item means
// "as shipped"), then twelve of its own: 9 the stereo separation 0..2, 10 the song folder,
// 11 the sample folder, 12 follow 0/1, 13 the edit step 0..16, 14 the MIDI port listened to
// (empty: every port), 15 the MIDI note played as C-1 (0..92), 16 velocity written with MIDI
// notes (0/1), 17 whether letting go of a note key ends its preview (0/1), 18 the song's output
// buffer and 19 the sound device's buffer, in milliseconds, 20 the output filter model (0 off, 1 the
// earlier boards', 2 the later boards'). Folder and port names are their own bytes with "%", ";",
// "," and every byte outside printable ASCII written as %XX, so they survive the removal of spaces
// and line breaks and come back exactly, whatever bytes the name holds.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "audio/mod_player.h"
#include "audio/output_filter.h"
#include "host/app.h"
#include "host/game.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/stream.h"
#include "runtime/error.h"
#include "tracker/app/my_app.h"

namespace {

const int kShippedItems = 9;       // scale and eight colours
const int kSeparationItem = 9;
const int kSongFolderItem = 10;
const int kSampleFolderItem = 11;
const int kFollowItem = 12;
const int kEditStepItem = 13;
const int kMidiPortItem = 14;
const int kMidiLowestCItem = 15;
const int kMidiVelocityItem = 16;
const int kReleaseEndsPreviewItem = 17;
const int kSongBufferItem = 18;
const int kDeviceBufferItem = 19;
const int kFilterModelItem = 20;
const int kUserItems = 21;
const int kPanelWidth = 340, kPanelHeight = 276;  // canvas, logical pixels

// The largest scale at which the canvas fits w x h pixels, at least 1.
int FittingScale(int w, int h) { return std::max(1, std::min(w / kPanelWidth, h / kPanelHeight)); }

String Item(const Array<String>& items, int k) { return k < items.Length() ? items[k] : String(); }

String Join(const Array<String>& items, int n) {
    String out;
    for (int k = 0; k < n; ++k) out += Item(items, k) + String(k + 1 < n ? ";\n" : "\n");
    return out;
}

}  // namespace

String c_MyApp::EncodeFolder(const String& folder) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : folder.ToFileName()) {
        if (c > 32 && c < 127 && c != '%' && c != ';' && c != ',') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return String(out.c_str());
}

String c_MyApp::DecodeFolder(const String& item) {
    std::string in = item.ToFileName(), out;
    auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '%' && i + 2 < in.size() + 0 && digit(in[i + 1]) >= 0 && digit(in[i + 2]) >= 0) {
            out += char(digit(in[i + 1]) * 16 + digit(in[i + 2]));
            i += 2;
        } else {
            out += in[i];
        }
    }
    return String::FromFileName(out);
}

String c_MyApp::UserSettingsPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::string folder;
    if (config && config[0] == '/') folder = config;
    else if (home && home[0] == '/') folder = std::string(home) + "/.config";
    else return String();
    return String::FromFileName(folder + "/quillharbour/config.ini");
}

// An item the user's file leaves empty means "as shipped" and is not named; one it holds in a
// form that cannot be used is named and the shipped one taken, as config.ini's own items are.
String c_MyApp::MergeConfig(const String& shipped, const String& user, const String& userFile, int* unusable) {
    Array<String> mine = ConfigTextItems(shipped);
    Array<String> base(kShippedItems);
    for (int k = 0; k < kShippedItems; ++k) base[k] = Item(mine, k);
    const Array<String> given = ConfigTextItems(user);
    int replaced = 0, empty = 0;
    for (int k = 0; k < kShippedItems; ++k) empty += Item(given, k).IsEmpty() ? 1 : 0;
    Array<String> merged = OverlayConfig(base, user, userFile, false, &replaced);
    if (unusable) *unusable = replaced - empty;
    String out;
    for (int k = 0; k < kShippedItems; ++k) out += merged[k] + String(k + 1 < kShippedItems ? ";" : "");
    return out;
}

// An item that could not be used is not kept: the next save would write it back, and the user
// would meet the same message at every start.
int c_MyApp::ReadUserSettings(const String& text) {
    userConfigItems = ConfigTextItems(text);
    for (int k = 0; k < kShippedItems && k < userConfigItems.Length(); ++k)
        if (!UsableConfigItem(k, userConfigItems[k])) userConfigItems[k] = String();
    ReadNumberItem(kSeparationItem, "stereo separation", 0, 2, &stereoSeparation);
    ReadNumberItem(kEditStepItem, "edit step", 0, 16, &editStep);
    songFolder = DecodeFolder(Item(userConfigItems, kSongFolderItem));
    sampleFolder = DecodeFolder(Item(userConfigItems, kSampleFolderItem));
    ReadNumberItem(kFollowItem, "follow", 0, 1, &follow);
    ReadMidiSettings();
    ReadNumberItem(kReleaseEndsPreviewItem, "release ends preview", 0, 1, &releaseEndsPreview);
    ReadNumberItem(kSongBufferItem, "song buffer (ms)", 2, 250, &songBufferMs);
    ReadNumberItem(kDeviceBufferItem, "device buffer (ms)", 4, 250, &deviceBufferMs);
    ReadNumberItem(kFilterModelItem, "filter model", 0, kFilterModels - 1, &filterModel);
    return 0;
}

// As the separation: an item that cannot be used is named, dropped and replaced by the default.
int c_MyApp::ReadMidiSettings() {
    midiPort = DecodeFolder(Item(userConfigItems, kMidiPortItem));
    ReadNumberItem(kMidiLowestCItem, "MIDI note of C-1", 0, kMaxMidiLowestC, &midiLowestC);
    ReadNumberItem(kMidiVelocityItem, "MIDI velocity", 0, 1, &midiVelocity);
    return 0;
}

// Item k as a whole number lo..hi written plainly ("7", not "07" or "+7"). Any other text is
// named with the file, dropped so the next save does not write it back, and `*field` keeps its
// value; an empty item means "as before" and is not named.
void c_MyApp::ReadNumberItem(int k, const char* what, int lo, int hi, int* field) {
    const String item = Item(userConfigItems, k);
    if (item.IsEmpty()) return;
    const int n = item.ToInt();
    if (item.Length() <= 6 && String::FromInt(n) == item && n >= lo && n <= hi) {
        *field = n;
        return;
    }
    Print(userSettingsPath + ": " + what + " \"" + item + "\" cannot be used, using " + String::FromInt(*field));
    userConfigItems[k] = String();
    settingsReplaced = 1;
}

// The command line's export reads these two alone, without an application: an item it cannot
// use counts as the shipped 0.
static int ZeroToTwoItem(const String& text, int k) {
    const String item = Item(c_MyApp::ConfigTextItems(text), k);
    return item == "0" || item == "1" || item == "2" ? item.ToInt() : 0;
}

int c_MyApp::SeparationIn(const String& text) { return ZeroToTwoItem(text, kSeparationItem); }

int c_MyApp::FilterModelIn(const String& text) { return ZeroToTwoItem(text, kFilterModelItem); }

String c_MyApp::UserSettingsText() {
    Array<String> items(kUserItems);
    for (int k = 1; k < kShippedItems; ++k) items[k] = Item(userConfigItems, k);
    items[0] = String::FromInt(scale);
    items[kSeparationItem] = String::FromInt(stereoSeparation);
    items[kSongFolderItem] = EncodeFolder(songFolder);
    items[kSampleFolderItem] = EncodeFolder(sampleFolder);
    items[kFollowItem] = String::FromInt(follow);
    items[kEditStepItem] = String::FromInt(editStep);
    items[kMidiPortItem] = EncodeFolder(midiPort);
    items[kMidiLowestCItem] = String::FromInt(midiLowestC);
    items[kMidiVelocityItem] = String::FromInt(midiVelocity);
    items[kReleaseEndsPreviewItem] = String::FromInt(releaseEndsPreview);
    items[kSongBufferItem] = String::FromInt(songBufferMs);
    items[kDeviceBufferItem] = String::FromInt(deviceBufferMs);
    items[kFilterModelItem] = String::FromInt(filterModel);
    userConfigItems = items;
    return Join(items, kUserItems);
}

int c_MyApp::SaveUserSettings() {
    if (userSettingsPath.Length() == 0) return 0;
    const String text = UserSettingsText();
    const std::string path = userSettingsPath.ToFileName();
    MakeParentFolders(path);
    if (WriteWholeFile(userSettingsPath, text.EncodeUtf8()) != 0)
        Print(String("Cannot write the settings file ") + userSettingsPath);
    return 0;
}

String c_MyApp::StartFolder(int kind) const {
    const String& last = kind == 1 ? sampleFolder : songFolder;
    if (IsFolder(last.ToFileName())) return last + String("/");
    // The first time: the user's music folder when there is one, else the home folder.
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return String();
    const std::string music = std::string(home) + "/Music";
    return String::FromFileName((IsFolder(music) ? music : std::string(home)) + "/");
}

int c_MyApp::RememberFolder(int kind, const String& chosen) {
    int slash = chosen.Length() - 1;
    while (slash > 0 && chosen[slash] != '/') --slash;
    if (slash <= 0) return 0;
    String& folder = kind == 1 ? sampleFolder : songFolder;
    const String now = chosen.Slice(0, slash);
    if (now == folder) return 0;
    folder = now;
    SaveUserSettings();
    return 0;
}

// >> Display scale at run time

int c_MyApp::LargestScale(const Array<BBDisplayMode*>& screens) {
    int largest = 0;
    for (int i = 0; i < screens.Length(); ++i)
        if (screens[i]) largest = std::max(largest, FittingScale(screens[i]->width, screens[i]->height));
    return largest;
}

// Every monitor the system knows; the desktop the host opened on when it names none.
int c_MyApp::MaxScale() const {
    const int largest = currentHost ? LargestScale(currentHost->GetMonitorModes()) : 0;
    if (largest > 0) return largest;
    return desktopDisplayMode ? FittingScale(desktopDisplayMode->width, desktopDisplayMode->height) : 8;
}

// A scale from config.ini or the user's file that would open a window larger than any screen
// (a typo such as 22) is brought down to one that fits.
int c_MyApp::FitScaleToScreens() {
    const int fits = MaxScale();
    if (scale <= fits) return 0;
    Print((scaleFile.IsEmpty() ? String("config.ini") : scaleFile) + ": scale " + String::FromInt(scale) +
          " does not fit the largest screen, using " + String::FromInt(fits));
    scale = fits;
    return 0;
}

// The window is opened again at the new size; the panel is drawn pixel for pixel at it.
int c_MyApp::SetScale(int wanted) {
    const int largest = MaxScale();
    const int s = wanted < 1 ? 1 : wanted > largest ? largest : wanted;
    if (s == scale) return 0;
    scale = s;
    OpenWindowAtScale();
    SaveUserSettings();
    return 0;
}

// The host starts with a decorated window of its own; when that one already has the panel's size
// (scale 2, the shipped one), opening another would only cost a second window and GL context at
// start-up and flash the window off and on.
int c_MyApp::OpenWindowAtScale() {
    if (!currentHost) return 0;
    const int width = kPanelWidth * scale, height = kPanelHeight * scale;
    if (currentHost->WindowWidth() != width || currentHost->WindowHeight() != height)
        currentHost->OpenWindow(width, height, kWindowDecorated);
    RefreshDeviceSize();
    currentHost->SetMouseVisible(false);
    return 0;
}
