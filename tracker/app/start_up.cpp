// start_up.cpp: the steps of start-up, which the program's create handler
// (tracker/app) runs in order: configuration and recoloured skin, window, fonts,
// the default song and WAV header, the meters' images, the first status.
//
// Every data file is optional: a missing one costs one console line and the
// drawing skips what it would have shown. Each item config.ini lacks or holds
// in a form that cannot be used takes the shipped value and is named on the console.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "audio/audio_device.h"
#include "audio/mod_player.h"
#include "graphics/graphics_context.h"
#include "host/game.h"
#include "platform/files.h"
#include "platform/stream.h"
#include "platform/user_files.h"
#include "runtime/error.h"
#include "tracker/app/config_defaults.h"
#include "tracker/app/my_app.h"
#include "tracker/song/messages.h"

namespace {

const int kMaxDigits = 6;  // a longer number is a typo, not a scale

// 1..kMaxDigits decimal digits and nothing else, within lo..hi.
bool DecimalIn(const String& s, int lo, int hi) {
    if (s.IsEmpty() || s.Length() > kMaxDigits) return false;
    for (int k = 0; k < s.Length(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    int v = s.ToInt();
    return v >= lo && v <= hi;
}

String ConfigItemName(int k) {
    if (k == 0) return "scale";
    return String("colour ") + String::FromInt(k) + " (" + String(kDefaultColours[k - 1].use) + ")";
}

struct SkinFile { const char* name; Ref<c_Image> c_MyApp::*field; };
const SkinFile kSkinFiles[] = {
    {"background2b.bmp", &c_MyApp::backgroundImage}, {"samp_display2.bmp", &c_MyApp::sampleDisplayImage},
    {"mouse_cursor.bmp", &c_MyApp::mouseCursorImage}, {"spectra_back.bmp", &c_MyApp::spectraBackImage},
    {"about.bmp", &c_MyApp::aboutImage},             {"clear.bmp", &c_MyApp::clearImage},
};

void ReportMissing(const char* name) { Print(String("Missing data file: ") + String(name)); }

// A 24-bit BMP stores blue, green, red: the colour's entries 2, 1, 0.
String ColourBytes(const Array<String>& rgb) {
    StringBuilder b(3);
    for (int k = 2; k >= 0; --k) b.Append(rgb[k].ToInt() & 255);
    return b.ToString();
}

c_Image* LoadListedImage(const char* name) {
    c_Image* image = LoadImage(String(name));
    if (!image) ReportMissing(name);
    return image;
}

c_Font* LoadListedFont(const char* name) {
    c_Font* font = LoadFont(String(name), false);
    if (!font) ReportMissing(name);
    return font;
}

}  // namespace

// >> Settings files

// Looked at before it is opened, through any link: a FIFO would wait for a writer for ever and a
// device such as /dev/zero would be read until memory runs out.
int c_MyApp::ReadSettingsFile(const String& path, String* text) {
    *text = String();
    std::string bytes;
    const int result = ReadSmallRegularFile(path.ToFileName(), kMaxSettingsBytes, &bytes);
    if (result == kSettingsRead)
        *text = String::DecodeText(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
    return result;
}

String c_MyApp::SettingsFileProblem(int result) {
    switch (result) {
        case kSettingsNotAFile: return String("not a regular file");
        case kSettingsTooLarge: return String("larger than ") + String::FromInt(kMaxSettingsBytes / 1024) + " KiB";
        case kSettingsUnreadable: return String("cannot be read");
        default: return String();
    }
}

// Item 0 is the scale, items 1..8 the colours "red,green,blue".
bool c_MyApp::UsableConfigItem(int k, const String& item) {
    if (k == 0) return DecimalIn(item, 1, 999999);
    Array<String> parts = item.Split(",");
    if (parts.Length() != 3) return false;
    for (int c = 0; c < 3; ++c)
        if (!DecimalIn(parts[c], 0, 255)) return false;
    return true;
}

Array<String> c_MyApp::DefaultConfigItems() {
    Array<String> items(kConfigItemCount);
    items[0] = String::FromInt(kDefaultScale);
    for (int k = 1; k < kConfigItemCount; ++k) {
        const ConfigColour& c = kDefaultColours[k - 1];
        items[k] = String::FromInt(c.r) + "," + String::FromInt(c.g) + "," + String::FromInt(c.b);
    }
    return items;
}

// Tabs count as spaces: an editor may indent with them.
Array<String> c_MyApp::ConfigTextItems(const String& text) {
    return text.Replace(String::FromChar(10), String())
        .Replace(String::FromChar(13), String())
        .Replace(" ", String())
        .Replace(String::FromChar(9), String())
        .Split(";");
}

Array<String> c_MyApp::OverlayConfig(const Array<String>& base, const String& text, const String& source,
                                     bool nameMissing, int* replaced) {
    Array<String> given = ConfigTextItems(text);
    Array<String> items(kConfigItemCount);
    for (int k = 0; k < kConfigItemCount; ++k) {
        const String item = k < given.Length() ? given[k] : String();
        if (UsableConfigItem(k, item)) {
            items[k] = item;
            continue;
        }
        items[k] = base[k];
        if (replaced) ++*replaced;
        if (!item.IsEmpty())
            Print(source + ": " + ConfigItemName(k) + " \"" + item + "\" cannot be used, using " + items[k]);
        else if (nameMissing)
            Print(source + ": " + ConfigItemName(k) + " missing, using " + items[k]);
    }
    return items;
}

int c_MyApp::UseConfigItems(const Array<String>& items) {
    configItems = items;
    configText = String();
    for (int k = 0; k < items.Length(); ++k) configText += (k ? String(";") : String()) + items[k];
    scale = items[0].ToInt();
    Array<String>* lists[8] = {&configList0, &configList1, &configList2, &configList3,
                               &configList4, &configList5, &configList6, &configList7};
    for (int k = 0; k < 8; ++k) {
        *lists[k] = items[k + 1].Split(",");
        // Parsed here, once: every frame draws with these.
        const Array<String>& rgb = *lists[k];
        auto part = [&](int i) { return i < rgb.Length() ? static_cast<float>(rgb[i].ToInt()) : 0.0f; };
        colours[k] = {part(0), part(1), part(2)};
    }
    return 0;
}

bool c_MyApp::ApplyConfig(const String& text, const String& source) {
    const Array<String> given = ConfigTextItems(text);
    bool empty = true;  // no file, or (merged with no user file) nothing but separators
    for (int k = 0; k < given.Length(); ++k) empty = empty && given[k].IsEmpty();
    if (empty) Print(source + String(" missing or empty: the shipped scale and colours are used"));
    int replaced = 0;
    UseConfigItems(OverlayConfig(DefaultConfigItems(), text, source, !empty, &replaced));
    return replaced == 0;
}

String c_MyApp::RecolourSkin(const String& bitmap) const {
    return bitmap.Replace("OOO", ColourBytes(configList0))
        .Replace("nnn", ColourBytes(configList1))
        .Replace("222", ColourBytes(configList2));
}

// The shipped file's faults are the installation's and stay on the console; the user's own are
// also said once on the status line, since the user made them and may not watch a console.
int c_MyApp::LoadSettings(const String& shippedPath) {
    String shipped, user;
    const int shippedRead = ReadSettingsFile(shippedPath, &shipped);
    if (shippedRead != kSettingsRead && shippedRead != kSettingsMissing)
        Print(shippedPath + ": " + SettingsFileProblem(shippedRead) + ", not read");
    settingsReplaced = 0;
    userSettingsPath = UserSettingsPath();
    const String userFile = userSettingsPath;
    const int userRead = userFile.IsEmpty() ? kSettingsMissing : ReadSettingsFile(userFile, &user);
    if (userRead != kSettingsRead && userRead != kSettingsMissing) {
        Print(userFile + ": " + SettingsFileProblem(userRead) + ", not read; the shipped settings are used and " +
              "nothing is remembered in it");
        userSettingsPath = String();  // what could not be read is not written over either
        settingsReplaced = 1;
    }
    int unusable = 0;
    ApplyConfig(MergeConfig(shipped, user, userFile, &unusable), shippedPath);
    if (unusable > 0) settingsReplaced = 1;
    const Array<String> userItems = ConfigTextItems(user);
    scaleFile = userItems.Length() > 0 && UsableConfigItem(0, userItems[0]) ? userFile : shippedPath;
    ReadUserSettings(user);
    return 0;
}

// The device opened with the shipped period before the settings were read: it opens again when
// the user asked for another. Both buffers are counted at 44.1 kHz, the usual rate.
int c_MyApp::ApplyDeviceBuffer() {
    DevicePeriod period;
    period.periods = 2;
    period.frames = std::max(64, (deviceBufferMs * 44100 / 1000 / period.periods + 32) / 64 * 64);
    const DevicePeriod now = ConfiguredDevicePeriod();
    if (period.frames == now.frames && period.periods == now.periods) return 0;
    ConfigureDevicePeriod(period);
    if (audioDevice) audioDevice->Reopen();
    return 0;
}

// QH_SONG_BUFFER_MS (2..180) sets the song's buffer for this run over the settings: the
// end-to-end tests record the device through OpenAL's file writer, whose thread, starved by a busy
// machine, catches up in bursts that a short queue cannot ride out.
int c_MyApp::StartSongPlayer() {
    const int blockFrames = 128;
    int ms = songBufferMs;
    if (const char* forced = std::getenv("QH_SONG_BUFFER_MS")) {
        const int n = std::atoi(forced);
        if (n >= 2 && n <= 180) ms = n;
    }
    SetSongOutputSizes(blockFrames, std::max(2, (ms * 44100 / 1000 + blockFrames / 2) / blockFrames));
    InitSoundSystem();
    if (stereoSeparation != 0) SetStereoSeparation(stereoSeparation * 64);  // as the user left it
    return 0;
}

int c_MyApp::LoadConfigAndSkin() {
    // The user's own settings file, when there is one, over the shipped config.ini.
    LoadSettings(MapDataPath("zanthrop://data/config.ini"));
    for (const SkinFile& f : kSkinFiles) {
        this->*f.field = nullptr;
        String bitmap = LoadBytes(String(f.name));
        if (bitmap.IsEmpty()) {
            ReportMissing(f.name);
            continue;
        }
        // Decoded from memory: the skin needs no writable folder.
        this->*f.field = LoadImageFromBytes(RecolourSkin(bitmap));
        if (!(this->*f.field)) Print(String("Cannot read the skin picture ") + String(f.name));
    }
    return 0;
}

// The icon is the desktop entry's own picture, so the window looks in a task bar as the entry does.
int c_MyApp::OpenPanelWindow() {
    OpenWindowAtScale();
    currentHost->SetUpdateRate(50);
    currentHost->SetWindowIcon(String("zanthrop://data/quillharbour.png"));
    return 0;
}

int c_MyApp::LoadFonts() {
    panelFont = LoadListedFont("panel_font.png");
    bigFont = LoadListedFont("panel_font_big.png");
    SetFont(panelFont);
    return 0;
}

// The song starts at its first position whatever the reader left in songPosition.
int c_MyApp::LoadDefaultSong() {
    moduleText = LoadBytes("zanthrop://data/default.dat");
    wavHeaderTemplate = LoadBytes("zanthrop://data/wavheader.dat");
    if (wavHeaderTemplate.IsEmpty()) ReportMissing("wavheader.dat");
    CheckWavHeaderTemplate();
    modulePath = CurrentDir() + String("/data/default.dat");
    requestedPath = modulePath;
    moduleName = "default.dat";
    if (ParseModule() != 0) {
        Print(String("default.dat missing or unreadable: starting with an empty song"));
        ClearSamples();
        ClearPatterns();
        songTitle = "____________________";
    }
    songPosition = 0;
    history.Clear();
    songFile = String();  // the default song was never saved by the user
    return 0;
}

int c_MyApp::LoadMeterImages() {
    vuMeterBackImage = LoadListedImage("vumeter_back.png");
    redCursorImage = LoadListedImage("cursor_red.png");
    spectraImage = LoadListedImage("spectra.png");
    return 0;
}

// The console has named what was replaced; the status line says it once, where the user looks.
int c_MyApp::ShowTitle() {
    if (settingsReplaced == 1) {
        statusText = msg::kSettingsReplaced;
        return 0;
    }
    statusText += String(msg::kTitle);
    return 0;
}
