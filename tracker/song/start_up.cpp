// start_up.cpp: the steps of start-up, which the program's create handler
// (tracker/app) runs in order: configuration and recoloured skin, window, fonts,
// the default song and WAV header, the meters' images, the first status.
//
// Every data file is optional: a missing one costs one console line and the
// drawing skips what it would have shown; a missing or incomplete config.ini
// gives scale 2 and the default colours.
#include "audio/mod_player.h"
#include "graphics/graphics_context.h"
#include "host/game.h"
#include "platform/files.h"
#include "platform/stream.h"
#include "runtime/error.h"
#include "tracker/song/my_app.h"
#include "tracker/song/temp_files.h"

namespace {

// Scale, then the colours of "OOO", "nnn", "222", text, other rows, scopes, background, meters.
const char kDefaultConfig[] = "2;170,170,170;102,102,102;238,238,238;255,255,255;153,153,153;102,221,102;0,0,0;255,204,51";
const int kConfigItems = 9;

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

bool c_MyApp::ApplyConfig(const String& text) {
    String t = text.Replace(String::FromChar(10), String()).Replace(String::FromChar(13), String()).Replace(" ", String());
    Array<String> items = t.Split(";");
    bool usable = items.Length() >= kConfigItems && items[0].ToInt() >= 1;
    for (int k = 1; usable && k < kConfigItems; ++k) usable = items[k].Split(",").Length() >= 3;
    if (!usable) {
        Print(String("config.ini missing or incomplete: scale 2 and the default colours"));
        t = String(kDefaultConfig);
        items = t.Split(";");
    }
    configText = t;
    configItems = items;
    scale = items[0].ToInt();
    Array<String>* lists[8] = {&configList0, &configList1, &configList2, &configList3,
                               &configList4, &configList5, &configList6, &configList7};
    for (int k = 0; k < 8; ++k) *lists[k] = items[k + 1].Split(",");
    return usable;
}

String c_MyApp::RecolourSkin(const String& bitmap) const {
    return bitmap.Replace("OOO", ColourBytes(configList0))
        .Replace("nnn", ColourBytes(configList1))
        .Replace("222", ColourBytes(configList2));
}

int c_MyApp::LoadConfigAndSkin() {
    // The user's own settings file, when there is one, over the shipped config.ini.
    userSettingsPath = UserSettingsPath();
    const String user = userSettingsPath.Length() > 0 ? LoadString(userSettingsPath) : String();
    ApplyConfig(MergeConfig(LoadString("config.ini"), user));
    ReadUserSettings(user);
    String scratch = TempPath("BG000.DAT");
    for (const SkinFile& f : kSkinFiles) {
        this->*f.field = nullptr;
        String bitmap = LoadBytes(String(f.name));
        if (bitmap.IsEmpty()) {
            ReportMissing(f.name);
            continue;
        }
        String recoloured = RecolourSkin(bitmap);
        try {
            SaveBytes(recoloured, scratch, recoloured.Length());
        } catch (ThrowableObject*) {
            Print(String("Cannot write ") + scratch);
            continue;
        }
        this->*f.field = LoadImage(scratch);
        if (!(this->*f.field)) Print(String("Cannot read the skin picture ") + String(f.name));
    }
    return 0;
}

int c_MyApp::OpenPanelWindow() {
    currentHost->OpenWindow(340 * scale, 276 * scale, kWindowDecorated);
    RefreshDeviceSize();
    currentHost->SetMouseVisible(false);
    currentHost->SetUpdateRate(50);
    return 0;
}

int c_MyApp::LoadFonts() {
    panelFont = LoadListedFont("panel_font.png");
    bigFont = LoadListedFont("panel_font_big.png");
    altFont = LoadListedFont("panel_font_alt.png");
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
    return 0;
}

int c_MyApp::LoadMeterImages() {
    vuMeterBackImage = LoadListedImage("vumeter_back.png");
    redCursorImage = LoadListedImage("cursor_red.png");
    spectraImage = LoadListedImage("spectra.png");
    return 0;
}

int c_MyApp::ShowTitle() {
    for (int k = 0; k < 17; ++k) statusText += String::FromChar(titleCodes[k]);
    return 0;
}
