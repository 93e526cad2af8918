// disk_ops.cpp: the panel's disk and clear operations: load and save a song as a MOD
// file, load and save the current sample as a WAV file, clear the current sample after
// asking, and the clear dialog's four actions.
//
// A chosen file is first copied into the private temporary folder ("file.tmp") and read
// from there. Every operation ends with one status text: "ALL RIGHT", or "LOAD FAILED..."
// / "SAVE FAILED..." when nothing was read or written; a failed operation leaves the song,
// the samples and any file at the chosen path as they were.
#include <cstdlib>
#include <vector>

#include "audio/audio_data.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/stream.h"
#include "tracker/song/my_app.h"
#include "tracker/song/temp_files.h"

namespace {

const char* const kLoadTitle = "Select a File to Load!";
const char* const kSaveTitle = "Enter Filename to save file!";
const char* const kStartFolder = "data/";
const int kMaxSampleBytes = 131070;  // 65535 words, the most a module's sample header can announce

// The chosen file's bytes, read through the scratch copy; false when it cannot be copied.
bool ReadChosenFile(const String& path, String* bytes) {
    String copy = TempPath("file.tmp");
    if (copy.Length() == 0 || !CopyFile(path, copy)) return false;
    *bytes = LoadBytes(copy);
    return true;
}

// Signed 8-bit mono from 8- or 16-bit PCM, mono or stereo (channels averaged; 16-bit keeps
// its high byte), at most kMaxSampleBytes. False for anything else, or without a "data" chunk.
bool WavToSigned8(const String& wav, String* out) {
    std::string bytes = wav.ToBytes();
    AudioData d;
    if (!ReadWav(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &d)) return false;
    const bool usable = (d.channels == 1 || d.channels == 2) && (d.bytesPerSample == 1 || d.bytesPerSample == 2);
    const int n = d.length < kMaxSampleBytes ? d.length : kMaxSampleBytes;
    StringBuilder b(usable ? n : 0);
    for (int i = 0; usable && i < n; ++i) {
        int sum = 0;
        for (int c = 0; c < d.channels; ++c) {
            const int k = i * d.channels + c;
            if (d.bytesPerSample == 1)
                sum += static_cast<const uint8_t*>(d.data)[k] - 128;  // stored unsigned
            else
                sum += static_cast<const int16_t*>(d.data)[k];        // little-endian, as the host
        }
        int v = sum / d.channels;
        if (d.bytesPerSample == 2) v >>= 8;
        b.Append(v & 255);
    }
    std::free(d.data);
    if (!usable) return false;
    *out = b.ToString();
    return true;
}

// What ClearPatterns replaces, kept so that a refused module leaves the song as it was.
struct PatternBackup {
    Array<int> orderList;
    int songLength;
    std::vector<Cell> cells;  // channel * kCleared + index
    String moduleText;
    static const int kCleared = 8193;  // the cells ClearPatterns zeroes, per track

    explicit PatternBackup(const c_MyApp& app)
        : orderList(app.orderList), songLength(app.songLength), moduleText(app.moduleText) {
        cells.reserve(4 * kCleared);
        for (int ch = 0; ch < 4; ++ch)
            for (int i = 0; i < kCleared; ++i) cells.push_back(app.GetCell(ch, i));
    }
    void Restore(c_MyApp& app) const {
        app.orderList = orderList;
        app.songLength = songLength;
        app.moduleText = moduleText;
        for (int ch = 0; ch < 4; ++ch)
            for (int i = 0; i < kCleared; ++i) app.SetCell(ch, i, cells[ch * kCleared + i]);
    }
};

}  // namespace

// >> Modules

int c_MyApp::LoadModule() {
    StopAll();
    requestedPath = RequestFile(kLoadTitle, "Amiga:mod", false, StartFolder(0));
    int result = 0;
    if (requestedPath.Length() > 0) {
        playing = 0;
        result = LoadModuleFile(requestedPath);
    }
    modulePath = requestedPath;
    statusText = LoadStatus(result);
    editMode = 0;
    return 0;
}

// The window is up and the title shown before this runs, so a slow or failed load is seen.
int c_MyApp::OpenStartupFile() {
    const String path = startupFile;
    startupFile = String();
    modulePath = path;
    statusText = LoadStatus(LoadModuleFile(path));
    return 0;
}

String c_MyApp::StartFolder(int) const { return String(kStartFolder); }

int c_MyApp::LoadModuleFile(const String& path) {
    statusText = "LOADIND FILE...";
    String bytes;
    if (!ReadChosenFile(path, &bytes)) return kUnreadableFile;
    PatternBackup backup(*this);
    moduleText = bytes;
    ClearPatterns();
    int result = ParseModule();
    if (result != 0) {
        backup.Restore(*this);
        return result;
    }
    speed = 6;
    tick = 0;
    currentRow = 0;
    songPosition = 0;
    return 0;
}

// At most 17 characters, the width of the status field; the panel font has capitals only.
String c_MyApp::LoadStatus(int result) {
    switch (result) {
        case 0: return String("ALL RIGHT");
        case kNotAModule: return String("NOT A MODULE...");
        case kTooManyChannels: return String("OVER 4 CHANNELS");
        case kDamagedModule: return String("DAMAGED FILE...");
        default: return String("LOAD FAILED...");
    }
}

// Playback goes on while saving.
int c_MyApp::SaveModule() {
    String path = RequestFile(kSaveTitle, "mod", true, StartFolder(0));
    if (path.Length() == 0) return 0;
    statusText = "SAVING FILE...";
    try {
        BuildModule(path, 1);
        statusText = "ALL RIGHT";
    } catch (c_StreamWriteError*) {
        statusText = "SAVE FAILED...";
    }
    return 0;
}

// >> Samples

// The slot's name, volume, finetune and loop stay as they were.
int c_MyApp::LoadSample() {
    StopAll();
    String path = RequestFile(kLoadTitle, "wav", false, StartFolder(1));
    if (path.Length() == 0) return 0;
    statusText = "LOADIND FILE...";
    String wav, data;
    if (!ReadChosenFile(path, &wav) || !WavToSigned8(wav, &data)) {
        statusText = "LOAD FAILED...";
        return 0;
    }
    sampleData[currentSample] = data;
    sampleLength[currentSample] = data.Length();
    MakeSampleSounds(currentSample);
    statusText = "ALL RIGHT";
    editMode = 0;
    return 0;
}

int c_MyApp::SaveSample() {
    StopAll();
    String path = RequestFile(kSaveTitle, "wav", true, StartFolder(1));
    if (path.Length() == 0) return 0;
    statusText = "SAVING FILE...";
    const int n = sampleLength[currentSample];
    try {
        WriteWavFile(WavHeader(n), sampleData[currentSample], path, 0, n);
        statusText = "ALL RIGHT";
    } catch (c_StreamWriteError*) {
        statusText = "SAVE FAILED...";
    }
    return 0;
}

// The name stays.
int c_MyApp::ClearCurrentSample() {
    StopAll();
    if (!Confirm("Clear Current Sample!", "Are you sure ?", true)) return 0;
    const int i = currentSample;
    sampleData[i] = String();
    sampleLength[i] = 0;
    sampleRepeatStart[i] = 0;
    sampleRepeatLength[i] = 2;
    sampleFinetune[i] = 0;
    sampleVolume[i] = 64;
    previewSounds[i] = noSounds[0];
    loopSounds[i] = noSounds[0];
    return 0;
}

// >> Clear dialog (not modal: the rest of the panel stays active while it is shown)

int c_MyApp::OpenClearDialog() {
    clearDialogOpen = 1;
    StopAll();
    return 0;
}

int c_MyApp::ClearDialogSamples() {
    ClearSamples();
    clearDialogOpen = 0;
    return 0;
}

int c_MyApp::ClearDialogCancel() {
    clearDialogOpen = 0;
    return 0;
}

int c_MyApp::ClearDialogSong() {
    ClearPatterns();
    speed = 6;
    songTitle = "____________________";
    clearDialogOpen = 0;
    return 0;
}

int c_MyApp::ClearDialogAll() {
    ClearSamples();
    return ClearDialogSong();
}
