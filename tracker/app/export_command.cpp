// export_command.cpp: the command-line exports: the song read as the panel's load reads it,
// then rendered as the panel's export renders it, with a progress line every tenth.
#include "tracker/app/export_command.h"

#include <cstdio>

#include "audio/mod_player.h"
#include "platform/replace_file.h"
#include "runtime/error.h"
#include "tracker/app/my_app.h"
#include "tracker/play/song_export.h"
#include "tracker/song/song.h"

namespace {

void Quiet(const char*) {}

}  // namespace

namespace {

// The export's progress, a line every tenth, then what was written.
template <class Export>
int RunExport(Export& e, const std::string& output) {
    int shown = 0;
    while (e.Step(5.0)) {
        if (e.Percent() / 10 > shown / 10) {
            shown = e.Percent();
            std::printf("%3d %%\n", shown);
            std::fflush(stdout);
        }
    }
    std::string error;
    if (!e.Finish(&error)) {
        std::fprintf(stderr, "quillharbour: cannot export to %s: %s\n", output.c_str(), error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int ExportCommand(const std::string& input, const std::string& output, int how) {
    // The file would take the place of the song it is made from.
    for (int c = how == kExportStems ? 1 : 0; c <= (how == kExportStems ? 4 : 0); ++c) {
        const std::string target =
            how == kExportStems ? StemExport::StemPath(String::FromFileName(output), c).ToFileName() : output;
        if (SameFile(input, target)) {
            std::fprintf(stderr, "quillharbour: cannot export %s to %s: that is the song itself; name another file\n",
                         input.c_str(), target.c_str());
            return 1;
        }
    }
    SetConsoleSink(Quiet);  // the reader's pattern and song lengths are no news here
    Song song;
    song.ClearSamples();
    song.ClearPatterns();
    // Mixed as a started panel plays: no channel muted, smooth replay, and the stereo
    // separation and output filter model the user left the panel at.
    const int noneMuted[4] = {0, 0, 0, 0};
    // Read as the panel reads it: a regular file of a sane size, never a FIFO waited for.
    const String settings = c_MyApp::UserSettingsPath();
    String settingsText;
    const bool settingsRead =
        settings.Length() > 0 && c_MyApp::ReadSettingsFile(settings, &settingsText) == c_MyApp::kSettingsRead;
    const RenderSettings mix = SongExport::Mix(settingsRead ? c_MyApp::SeparationIn(settingsText) : 0, noneMuted, 1,
                                               settingsRead ? c_MyApp::FilterModelIn(settingsText) : 0);
    String bytes;
    const int loaded = c_MyApp::ReadChosenFile(String::FromFileName(input), &bytes) ? song.ReadModule(bytes)
                                                                                     : c_MyApp::kUnreadableFile;
    SetConsoleSink(nullptr);
    if (loaded != 0) {
        std::fprintf(stderr, "quillharbour: cannot export %s: %s\n", input.c_str(),
                     c_MyApp::LoadStatus(loaded).EncodeUtf8().c_str());
        return 1;
    }
    std::string error;
    const String out = String::FromFileName(output);
    if (how == kExportStems) {
        StemExport stems;
        if (!stems.Begin(song, mix, out, &error)) {
            std::fprintf(stderr, "quillharbour: cannot export to %s: %s\n", output.c_str(), error.c_str());
            return 1;
        }
        std::printf("exporting the channels of %s to %s ... %s\n", input.c_str(),
                    StemExport::StemPath(out, 1).ToFileName().c_str(), StemExport::StemPath(out, 4).ToFileName().c_str());
        if (RunExport(stems, output) != 0) return 1;
        const long seconds = stems.Frames() / SongExport::kRate;
        std::printf("100 %%\nwrote 4 files of %ld:%02ld, %ld frames of 44100 Hz stereo each\n", seconds / 60, seconds % 60,
                    stems.Frames());
        return 0;
    }
    SongExport file;
    if (!file.Begin(song, mix, out, &error, how == kExportAsWav ? kSoundWav : SongExport::kByEnding)) {
        std::fprintf(stderr, "quillharbour: cannot export to %s: %s\n", output.c_str(), error.c_str());
        return 1;
    }
    std::printf("exporting %s to %s\n", input.c_str(), output.c_str());
    if (RunExport(file, output) != 0) return 1;
    const long seconds = file.Frames() / SongExport::kRate;
    const char* const kinds[4] = {"16-bit stereo", "16-bit stereo FLAC", "stereo Ogg Vorbis", "stereo MP3"};
    std::printf("100 %%\nwrote %s: %ld:%02ld, %ld frames of 44100 Hz %s\n", output.c_str(), seconds / 60, seconds % 60,
                file.Frames(), kinds[file.Kind() & 3]);
    return 0;
}
