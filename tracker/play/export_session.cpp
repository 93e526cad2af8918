// export_session.cpp: the panel's export, a slice at a time.
#include "tracker/play/export_session.h"

#include "tracker/song/messages.h"

namespace {

// Song time rendered per Step call, passed to whichever export is running.
const double kSliceSeconds = 2.0;  // of song per update: about 5 ms of mixing

}  // namespace

bool ExportSession::Begin(Song& s, const PlayState& play, StatusLine& status, const String& path, bool stems,
                          std::string* error) {
    const RenderSettings mix = SongExport::MixOf(play);
    // Only one of the two exports is started, so Step and Running find the active one by asking
    // each.
    const bool started = stems ? channels.Begin(s, mix, path, error) : song.Begin(s, mix, path, error);
    // A stem export starts its status at channel 1 and 0 percent.
    status.statusText = !started ? String(msg::kExportFailed) : stems ? msg::ExportingStem(1, 0) : msg::Exporting(0);
    return started;
}

bool ExportSession::Step(StatusLine& status, bool stop, std::string* error) {
    // Both exports are cancelled without checking which one runs.
    if (stop) {
        song.Cancel();
        channels.Cancel();
        status.statusText = msg::kExportStopped;
        return false;
    }
    // Stems are checked first; otherwise the step falls through to the whole-song export.
    if (channels.Running()) {
        if (channels.Step(kSliceSeconds)) {
            status.statusText = msg::ExportingStem(channels.Channel(), channels.Percent());
            return true;
        }
        // The export ends (false) whether Finish succeeds or fails; only the status line differs.
        status.statusText = channels.Finish(error) ? msg::kAllRight : msg::kExportFailed;
        return false;
    }
    if (song.Step(kSliceSeconds)) {
        status.statusText = msg::Exporting(song.Percent());
        return true;
    }
    status.statusText = song.Finish(error) ? msg::kAllRight : msg::kExportFailed;
    return false;
}
