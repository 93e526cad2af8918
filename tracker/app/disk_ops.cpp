// disk_ops.cpp: the panel's disk and clear operations: load and save a song as a MOD
// file, load and save the current sample as a WAV file, clear the current sample after
// asking, and the clear dialog's four actions.
//
// A chosen file is read straight into memory, so loading needs no writable folder, and only as
// far as a song or a sample can use it: a module's first bytes up to the largest module, a
// sample file by position as far as its decoder needs for a slot. Only regular files are read,
// opened without waiting (a FIFO or a device is refused at once and named on the console).
// Every operation ends with one status text: "ALL RIGHT", or "LOAD FAILED..."
// / "SAVE FAILED..." when nothing was read or written (a refused WAV says what it is instead;
// a sample cut to what a slot holds says "TOO LONG: CUT..."); a failed operation leaves the
// song, the samples and any file at the chosen path as they were.
// Each change of the samples or the song builds the module again in memory, for the size the
// panel shows.
#include <cstdio>
#include <string>

#include "audio/audio_data.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/stream.h"
#include "platform/user_files.h"
#include "tracker/app/my_app.h"
#include "tracker/song/messages.h"
#include "tracker/song/sample_files.h"

namespace {

const char* const kLoadTitle = "Select a File to Load!";
const char* const kSaveTitle = "Enter Filename to save file!";
// Every kind of sample file the decoder reads, under the endings they go by.
const char* const kSampleLoadFilter = "Samples:wav,aif,aiff,aifc,flac,ogg,oga,mp3,8svx,iff,svx";
// The first entry is the default; a typed name gets its ending, and the ending chooses the format.
const char* const kSampleSaveFilter = "WAV:wav;IFF 8SVX:8svx,iff";

// The console line for a chosen file that was not read.
void ReportUnread(const String& path, int result) {
    Print(path + ": " + String(UserFileProblem(result)) + ", not read");
}

// What a sample cut to a slot's length kept of its file, in seconds of its sound.
String CutReport(const String& path, const sample_files::SampleFile& f) {
    char line[160];
    if (f.fileSeconds >= 0)
        std::snprintf(line, sizeof line, ": %.2f s of %.2f s kept (%d bytes, all a slot holds); the rest is cut",
                      f.keptSeconds, f.fileSeconds, f.data.Length());
    else
        std::snprintf(line, sizeof line, ": the first %.2f s kept (%d bytes, all a slot holds); the rest is cut",
                      f.keptSeconds, f.data.Length());
    return path + String(line);
}

}  // namespace

// The chosen file's first bytes, as many as any module can use, and one more (a file-system path,
// never a data path); false when it is no regular file or cannot be read, which the console says.
bool c_MyApp::ReadChosenFile(const String& path, String* bytes) {
    std::string read;
    const int result = ReadUserFileStart(path.ToFileName(), size_t(kLargestModuleFile) + 1, &read);
    if (result != kUserFileOpen) {
        ReportUnread(path, result);
        return false;
    }
    *bytes = String::FromBytes(read.data(), read.size());
    return true;
}

// >> Modules

int c_MyApp::LoadModule() {
    if (!SafeToDiscard()) return 0;
    StopAll();
    requestedPath = RequestFile(kLoadTitle, "Amiga:mod", false, StartFolder(0));
    RememberFolder(0, requestedPath);
    int result = 0;
    if (requestedPath.Length() > 0) {
        playing = 0;
        result = LoadModuleFile(requestedPath);
    }
    modulePath = requestedPath;
    statusText = LoadOutcome(result);
    editMode = 0;
    return 0;
}

// The window is up and the title shown before this runs, so a slow or failed load is seen. A
// recovery copy left by a run that did not end cleanly is offered first, naming the file: a
// restored copy takes the file's place and the file is not opened.
int c_MyApp::OpenStartupFile() {
    if (safekeeping == 1 && recoveryOffered == 0) {
        recoveryOffered = 1;
        if (OfferRecovery() == 1) {
            startupFile = String();
            return 0;
        }
    }
    const String path = startupFile;
    startupFile = String();
    modulePath = path;
    statusText = LoadOutcome(LoadModuleFile(path));
    return 0;
}

int c_MyApp::LoadModuleFile(const String& path) {
    statusText = msg::kLoading;
    String bytes;
    if (!ReadChosenFile(path, &bytes)) return kUnreadableFile;
    int result = ReadSong(bytes);
    if (result == 0) songFile = path;
    return result;
}

// A failed write throws the stream write error and keeps the old file; the caller reports it.
int c_MyApp::BuildModule(const String& path, int writeFile) {
    Song::BuildModule();
    builtRevision = history.Revision();
    if (writeFile == 1) SaveBytes(moduleOut, path, moduleOut.Length());
    return 0;
}

// Throws the stream write error when the file cannot be written; the old file then stays.
int c_MyApp::WriteWavFile(const String& header, const String& data, const String& path, int from, int to) {
    String bytes = WavBytes(header, data, from, to);
    SaveBytes(bytes, path, bytes.Length());
    return 0;
}

// A whole module's bytes become the song (Song::ReadModule) with its sounds and a new history.
int c_MyApp::ReadSong(const String& bytes) {
    const int result = ReadModule(bytes);
    if (result < 0) return result;
    MakeSlotSounds(kAllSlots);
    history.Clear();
    speed = 6;
    tick = 0;
    currentRow = 0;
    songPosition = 0;
    return 0;
}

// At most 17 characters, the width of the status field; the panel font has capitals only.
String c_MyApp::LoadStatus(int result) {
    switch (result) {
        case 0: return String(msg::kAllRight);
        case kNotAModule: return String(msg::kNotAModule);
        case kTooManyChannels: return String(msg::kOverFourChannels);
        case kDamagedModule: return String(msg::kDamagedFile);
        case kCutShortModule: return String(msg::kFileCutShort);
        default: return String(msg::kLoadFailed);
    }
}

// A file whose sample data ends early is still read (the missing part is silence), but the
// user is told, so a damaged copy is not mistaken for the song.
String c_MyApp::LoadOutcome(int result) const {
    return LoadStatus(result == 0 && moduleCutShort == 1 ? kCutShortModule : result);
}

// Playback goes on while saving.
int c_MyApp::SaveModule() {
    String path = RequestFile(kSaveTitle, "mod", true, StartFolder(0));
    if (path.Length() == 0) return 0;
    RememberFolder(0, path);
    statusText = msg::kSaving;
    try {
        BuildModule(path, 1);
        // Said, never acted on: the file holds the song as it is.
        RefreshCompat();
        statusText = msg::SavedWithWarnings(compat.Count());
        songFile = path;
        history.MarkSaved();
    } catch (c_StreamWriteError*) {
        statusText = msg::kSaveFailed;
    }
    return 0;
}

// >> Samples

// The slot's name, volume and finetune stay as they were; the loop is the file's own (a WAV's
// sampler chunk, an 8SVX's repeat part) or none. A refused file leaves the slot as it was.
int c_MyApp::LoadSample() {
    StopAll();
    String path = RequestFile(kLoadTitle, kSampleLoadFilter, false, StartFolder(1));
    if (path.Length() == 0) return 0;
    RememberFolder(1, path);
    statusText = msg::kLoading;
    UserFile file;
    const int opened = file.Open(path.ToFileName());
    if (opened != kUserFileOpen) {
        ReportUnread(path, opened);
        statusText = msg::kLoadFailed;
        return 0;
    }
    sample_files::SampleFile loaded;
    switch (sample_files::ReadSampleFile(file, &loaded)) {
    case WavVerdict::kPcm: break;
    case WavVerdict::kNotWav: statusText = msg::kNotAWavFile; return 0;
    case WavVerdict::kNotPcm: statusText = msg::kNotPcmAudio; return 0;
    case WavVerdict::kDamaged: statusText = msg::kDamagedFile; return 0;
    }
    const int i = currentSample;
    history.Slot(*this, msg::kStepLoadSample, i, true);
    sampleData[i] = loaded.data;
    sampleLength[i] = loaded.data.Length();
    sampleRepeatStart[i] = loaded.loopStart;
    sampleRepeatLength[i] = loaded.loopLength;
    ClampLoop(i);
    MakeSampleSounds(i);
    BuildModule(String(), 0);
    statusText = loaded.cut ? msg::kTooLongCut : msg::kAllRight;
    if (loaded.cut) Print(CutReport(path, loaded));
    editMode = 0;
    return 0;
}

int c_MyApp::SaveSample() {
    StopAll();
    String path = RequestFile(kSaveTitle, kSampleSaveFilter, true, StartFolder(1));
    if (path.Length() == 0) return 0;
    RememberFolder(1, path);
    statusText = msg::kSaving;
    const int n = sampleLength[currentSample];
    try {
        if (sample_files::IsEightSvxName(path)) {
            const String bytes = sample_files::EightSvxBytes(*this, currentSample);
            SaveBytes(bytes, path, bytes.Length());
        } else {
            WriteWavFile(WavHeader(n), sampleData[currentSample], path, 0, n);
        }
        statusText = msg::kAllRight;
    } catch (c_StreamWriteError*) {
        statusText = msg::kSaveFailed;
    }
    return 0;
}

// The name stays.
int c_MyApp::ClearCurrentSample() {
    StopAll();
    if (!Confirm("Clear Current Sample!", "Are you sure ?", true)) return 0;
    const int i = currentSample;
    history.Slot(*this, msg::kStepClearSample, i, true);
    ResetSlot(i);
    previewSounds[i] = noSounds[0];
    loopSounds[i] = noSounds[0];
    BuildModule(String(), 0);
    return 0;
}

// >> Clear dialog (modal: while it is shown only its four answers act, input_dispatch.cpp)

int c_MyApp::OpenClearDialog() {
    clearDialogOpen = 1;
    StopAll();
    return 0;
}

int c_MyApp::ClearDialogSamples() {
    history.Samples(*this, msg::kStepClearSamples, true);
    ClearSamples();
    BuildModule(String(), 0);
    clearDialogOpen = 0;
    return 0;
}

int c_MyApp::ClearDialogCancel() {
    clearDialogOpen = 0;
    return 0;
}

int c_MyApp::ClearDialogSong() {
    if (!SafeToDiscard()) return 0;
    history.Song(*this, msg::kStepClearSong, true);
    return ClearSong();
}

int c_MyApp::ClearDialogAll() {
    if (!SafeToDiscard()) return 0;
    history.Samples(*this, msg::kStepClearAll, true);
    history.Song(*this, msg::kStepClearAll);
    ClearSamples();
    return ClearSong();
}

// The song is one position long now: the shown position goes back inside it, or PLAY would start
// past its end.
int c_MyApp::ClearSong() {
    ClearPatterns();
    songPosition = 0;
    speed = 6;
    songTitle = "____________________";
    BuildModule(String(), 0);
    clearDialogOpen = 0;
    return 0;
}
