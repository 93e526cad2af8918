// The user's settings file as the program reads and writes it: any text over the shipped items.
#include <string>

#include "runtime/gc.h"
#include "tests/fuzz/fuzz_checks.h"
#include "tracker/app/my_app.h"

namespace {

const char kShipped[] = "2;\n176,208,240;\n60,78,104;\n14,20,32;\n250,236,170;\n112,160,208;\n110,230,150;\n8,10,16;\n255,170,70\n";

c_MyApp* App() {
    static c_MyApp* app = new c_MyApp();
    return app;
}

// What start-up keeps of one settings text: the scale and colours as numbers, the separation,
// the two folders and the MIDI port, note of C-1 and velocity. Empty when an item that must always be usable is not.
struct Kept {
    std::string values;
    std::string broken;
};

Kept Read(c_MyApp* app, const String& text) {
    Kept k;
    app->stereoSeparation = 0;
    app->settingsReplaced = 0;
    app->songFolder = app->sampleFolder = String();
    app->midiPort = String();
    app->midiLowestC = 48;
    app->midiVelocity = 0;
    app->releaseEndsPreview = 0;
    if (!app->ApplyConfig(c_MyApp::MergeConfig(String(kShipped), text, "user config.ini"))) k.broken = "an item over the shipped ones is unusable";
    app->ReadUserSettings(text);
    if (app->scale < 1) k.broken = "a scale below 1";
    if (app->stereoSeparation < 0 || app->stereoSeparation > 2) k.broken = "a separation outside 0..2";
    if (app->midiLowestC < 0 || app->midiLowestC > c_MyApp::kMaxMidiLowestC) k.broken = "a MIDI note of C-1 outside 0..92";
    if (app->midiVelocity != 0 && app->midiVelocity != 1) k.broken = "a MIDI velocity switch other than 0 or 1";
    if (app->releaseEndsPreview != 0 && app->releaseEndsPreview != 1) k.broken = "a release switch other than 0 or 1";
    for (int i = 0; i < 9 && i < app->userConfigItems.Length(); ++i) {
        const String& item = app->userConfigItems[i];
        if (!item.IsEmpty() && !c_MyApp::UsableConfigItem(i, item)) k.broken = "an unusable item is kept for the next save";
    }
    const Array<String>* lists[8] = {&app->configList0, &app->configList1, &app->configList2, &app->configList3,
                                     &app->configList4, &app->configList5, &app->configList6, &app->configList7};
    k.values = std::to_string(app->scale) + "|" + std::to_string(app->stereoSeparation) + "|";
    for (const Array<String>* l : lists) {
        if (l->Length() != 3) {
            k.broken = "a colour of other than three numbers";
            continue;
        }
        for (int c = 0; c < 3; ++c) k.values += std::to_string((*l)[c].ToInt()) + ",";
    }
    k.values += "|" + app->songFolder.ToFileName() + "|" + app->sampleFolder.ToFileName();
    k.values += "|" + app->midiPort.ToFileName() + "|" + std::to_string(app->midiLowestC) + "|" +
                std::to_string(app->midiVelocity) + "|" + std::to_string(app->releaseEndsPreview);
    return k;
}

}  // namespace

// Whatever the text, every item in use is usable; the file the next save writes holds only
// printable ASCII and line feeds, reads back to the same settings, and writes back the same.
std::string CheckUserSettings(const uint8_t* bytes, size_t size) {
    c_MyApp* app = App();
    std::string broken;
    const Kept first = Read(app, String::DecodeText(bytes, int(size)));
    broken = first.broken;
    const String saved = app->UserSettingsText();
    for (int k = 0; k < saved.Length() && broken.empty(); ++k)
        if (saved[k] != '\n' && (saved[k] < 33 || saved[k] > 126)) broken = "the saved file holds a byte a reader may drop";
    const Kept again = Read(app, saved);
    if (broken.empty()) broken = again.broken;
    if (broken.empty() && again.values != first.values) broken = "the saved file reads back to other settings";
    if (broken.empty() && !(app->UserSettingsText() == saved)) broken = "the saved file does not save back the same";
    CollectGarbage(app);
    return broken;
}
