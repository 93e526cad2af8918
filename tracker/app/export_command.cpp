// export_command.cpp: the command-line WAV export: the song read as the panel's load reads it,
// then rendered as the panel's export renders it, with a progress line every tenth.
#include "tracker/app/export_command.h"

#include <cstdio>

#include "audio/mod_player.h"
#include "platform/replace_file.h"
#include "platform/stream.h"
#include "runtime/error.h"
#include "tracker/app/my_app.h"
#include "tracker/play/wav_export.h"
#include "tracker/song/song.h"

namespace {

void Quiet(const char*) {}

}  // namespace

int ExportCommand(const std::string& input, const std::string& output) {
    // The WAV would take the place of the song it is made from.
    if (SameFile(input, output)) {
        std::fprintf(stderr, "quillharbour: cannot export %s to %s: that is the song itself; name another WAV file\n",
                     input.c_str(), output.c_str());
        return 1;
    }
    SetConsoleSink(Quiet);  // the reader's pattern and song lengths are no news here
    Song song;
    song.ClearSamples();
    song.ClearPatterns();
    // Mixed as a started panel plays: no channel muted, smooth replay, and the stereo
    // separation and output filter model the user left the panel at.
    const int noneMuted[4] = {0, 0, 0, 0};
    const String settingsPath = c_MyApp::UserSettingsPath();
    const String settings = settingsPath.Length() > 0 ? LoadString(settingsPath) : String();
    const RenderSettings mix =
        SongExport::Mix(c_MyApp::SeparationIn(settings), noneMuted, 1, c_MyApp::FilterModelIn(settings));
    String bytes;
    const int loaded = c_MyApp::ReadChosenFile(String::FromFileName(input), &bytes) ? song.ReadModule(bytes)
                                                                                     : c_MyApp::kUnreadableFile;
    SetConsoleSink(nullptr);
    if (loaded != 0) {
        std::fprintf(stderr, "quillharbour: cannot export %s: %s\n", input.c_str(),
                     c_MyApp::LoadStatus(loaded).EncodeUtf8().c_str());
        return 1;
    }
    SongExport wav;
    std::string error;
    if (!wav.Begin(song, mix, String::FromFileName(output), &error)) {
        std::fprintf(stderr, "quillharbour: cannot export to %s: %s\n", output.c_str(), error.c_str());
        return 1;
    }
    std::printf("exporting %s to %s\n", input.c_str(), output.c_str());
    int shown = 0;
    while (wav.Step(5.0)) {
        if (wav.Percent() / 10 > shown / 10) {
            shown = wav.Percent();
            std::printf("%3d %%\n", shown);
            std::fflush(stdout);
        }
    }
    if (!wav.Finish(&error)) {
        std::fprintf(stderr, "quillharbour: cannot export to %s: %s\n", output.c_str(), error.c_str());
        return 1;
    }
    const long seconds = wav.Frames() / SongExport::kRate;
    std::printf("100 %%\nwrote %s: %ld:%02ld, %ld frames of 44100 Hz 16-bit stereo\n", output.c_str(), seconds / 60,
                seconds % 60, wav.Frames());
    return 0;
}
