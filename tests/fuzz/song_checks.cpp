// The tracker's readers of outside bytes: sample import, module reader, configuration parser.
#include <cstring>
#include <string>

#include "audio/audio_data.h"
#include "runtime/gc.h"
#include "tests/fuzz/fuzz_checks.h"
#include "tracker/app/my_app.h"

namespace {


c_MyApp* App() {
    static c_MyApp* app = [] {
        c_MyApp* a = new c_MyApp();
        // The shipped template: 8-bit mono PCM at 8400 Hz, up to the data tag.
        static const uint8_t header[40] = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                           16, 0, 0, 0, 1, 0, 1, 0, 0xD0, 0x20, 0, 0, 0xD0, 0x20, 0, 0,
                                           1, 0, 8, 0, 'd', 'a', 't', 'a'};
        a->wavHeaderTemplate = String::FromBytes(header, sizeof header);
        return a;
    }();
    return app;
}

// Random bytes almost never carry a signature at 1080, so most inputs are laid over a one-pattern
// module whose signature the first byte picks (or leaves as the input has it, which is how old
// 15-sample modules, with no signature, reach the detection); the rest go in raw.
String ModuleText(const uint8_t* bytes, size_t size) {
    if (size == 0 || bytes[0] >= 0xF0) return String::FromBytes(bytes, size);
    static const char* const signatures[] = {"M.K.", "M!K!", "4CHN", "FLT4"};
    std::string text(size > 2108 ? size : 2108, '\0');
    std::memcpy(&text[0], bytes, size);
    if (bytes[0] % 5 < 4) std::memcpy(&text[1080], signatures[bytes[0] % 5], 4);
    return String::FromBytes(text.data(), text.size());
}

}  // namespace

// The import agrees with the reader, leaves the sample alone when it refuses, keeps the top byte
// of mono integer samples, and what it makes saves to a WAV that imports back to the same bytes.
std::string CheckWavImport(const uint8_t* bytes, size_t size) {
    c_MyApp* app = App();
    const std::string copy(reinterpret_cast<const char*>(bytes), size);
    WavLayout w;
    const WavVerdict parsed = ParseWav(reinterpret_cast<const uint8_t*>(copy.data()), copy.size(), &w);
    const String untouched("untouched");
    String data = untouched;
    const WavVerdict verdict = c_MyApp::WavToSampleData(String::FromBytes(bytes, size), &data);
    if (verdict != parsed) return "the import and the WAV reader disagree";
    if (verdict != WavVerdict::kPcm) return data == untouched ? "" : "a refused file changed the sample";

    const int n = w.frames < size_t(Song::kMaxSampleBytes) ? int(w.frames) : Song::kMaxSampleBytes;
    if (data.Length() != n) return "the sample is not as long as the file's frames";
    for (int k = 0; k < n; ++k) {
        if (data[k] > 255) return "a sample unit above one byte";
        if (w.channels == 1 && !w.isFloat) {
            const uint8_t top = w.data[size_t(k) * size_t(w.bytesPerSample) + size_t(w.bytesPerSample) - 1];
            if (data[k] != (w.bytesPerSample == 1 ? top ^ 0x80 : top)) return "a mono sample lost its top byte";
        }
    }
    const std::string file = c_MyApp::WavBytes(app->WavHeader(n), data, 0, n).ToBytes();
    AudioData d;
    if (!ReadWav(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &d)) return "a saved sample is no WAV";
    const bool shape = d.channels == 1 && d.bytesPerSample == 1 && d.length == n;
    std::free(d.data);
    if (!shape) return "a saved sample is not 8-bit mono of its length";
    String back;
    if (c_MyApp::WavToSampleData(String::FromBytes(file.data(), file.size()), &back) != WavVerdict::kPcm || !(back == data))
        return "a saved sample does not import back to the same bytes";
    return "";
}

// No read outside the text or the song's arrays, and whatever the reader accepts writes out to a
// module that reads back and writes out byte for byte.
std::string CheckModuleReader(const uint8_t* bytes, size_t size) {
    c_MyApp* app = App();
    std::string broken;
    app->moduleText = ModuleText(bytes, size);
    if (app->ParseModule() == 0) {
        int announced = 0;
        for (int i = 1; i <= 31; ++i) {
            if (app->sampleData[i].Length() > app->sampleLength[i]) broken = "a slot holds more than its length";
            announced += app->sampleLength[i];
        }
        if (app->highestPattern > 255) broken = "a pattern number past 255";
        // Headers may announce 4 MB of samples that are not there; writing those zeros twice
        // per input would starve the search, and short inputs show the same paths.
        if (broken.empty() && announced <= 8192) {
            app->BuildModule(String(), 0);
            String first = app->moduleOut;
            if (app->ParseModule() != 0) broken = "a written module is refused";
            app->BuildModule(String(), 0);
            if (broken.empty() && !(app->moduleOut == first)) broken = "a written module does not write back the same";
        }
    }
    CollectGarbage(app);
    return broken;
}

// Any text as config.ini: the parser always ends with a usable configuration (a scale of at
// least 1 and eight colours of three numbers, which the skin and the screen index without
// checking), and recolouring a bitmap changes nothing but the placeholder triples.
std::string CheckConfig(const uint8_t* bytes, size_t size) {
    c_MyApp* app = App();
    std::string broken;
    app->ApplyConfig(String::FromBytes(bytes, size));
    if (app->scale < 1) broken = "a scale below 1";
    const Array<String>* lists[8] = {&app->configList0, &app->configList1, &app->configList2, &app->configList3,
                                     &app->configList4, &app->configList5, &app->configList6, &app->configList7};
    for (const Array<String>* l : lists)
        if (l->Length() < 3) broken = "a colour of fewer than three numbers";
    String bitmap = String::FromBytes("BM..OOOxnnn222OO", 16);
    String recoloured = app->RecolourSkin(bitmap);
    if (recoloured.Length() != bitmap.Length()) broken = "recolouring changed the bitmap's length";
    for (int k : {0, 1, 2, 3, 7, 14, 15})
        if (broken.empty() && recoloured[k] != bitmap[k]) broken = "recolouring changed a byte that is no placeholder";
    // Each parse makes arrays; as in the program, a collector step after every event reclaims them.
    CollectGarbage(app);
    return broken;
}
