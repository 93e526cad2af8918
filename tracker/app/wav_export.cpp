// wav_export.cpp: the panel's exports. The rendering is ExportSession's (tracker/play/
// export_session.cpp); here are the file chooser, the refusal to write over the song's own
// file and the key that stops it.
#include "tracker/play/export_session.h"

#include <string>

#include "host/app.h"
#include "host/key_codes.h"
#include "platform/dialogs.h"
#include "platform/stream.h"
#include "tracker/app/my_app.h"
#include "tracker/song/messages.h"

// >> The panel's export: F3 (the song) or Shift+F3 (its channels) asks for a file, then every
// update renders a slice while the status line shows how far it is; Escape stops it and keeps
// any old file.

namespace {

ExportSession panelExport;  // the one export the panel runs
// The chooser's kinds: choosing one gives a typed name without an ending its ending.
const char* const kExportFilter = "WAV:wav;FLAC:flac;Ogg Vorbis:ogg;MP3:mp3";

// The name a file chooser suggests: the song file's name without its folder and ".mod".
String SuggestedName(const String& songFile) {
    if (songFile.IsEmpty()) return String("untitled");
    int from = songFile.Length();
    while (from > 0 && songFile[from - 1] != '/') --from;
    String name = songFile.Slice(from);
    if (name.Length() > 4 && name.Slice(name.Length() - 4).ToLower() == String(".mod")) name = name.Slice(0, name.Length() - 4);
    return name;
}

}  // namespace

int c_MyApp::ExportWav(int stems) {
    StopAll();
    // Suggested after the song's file, without an ending: the kind chosen in the chooser adds
    // its own ("song.mod" is exported as "song.flac" with FLAC chosen), a typed one wins.
    String path = RequestFile(stems ? "Export the Song's Channels!" : "Export the Song!", kExportFilter, true,
                              StartFolder(0) + SuggestedName(songFile));
    if (path.Length() == 0) return 0;
    RememberFolder(0, path);
    // The file would take the place of the song's own file.
    for (int c = stems ? 1 : 0; c <= (stems ? 4 : 0); ++c) {
        const String target = stems ? StemExport::StemPath(path, c) : path;
        if (songFile.Length() > 0 && SameFile(songFile.ToFileName(), target.ToFileName())) {
            Print(String("Export refused: ") + target + String(" is the song's own file; choose another name"));
            statusText = msg::kNotOverTheSong;
            return 0;
        }
    }
    std::string error;
    if (!panelExport.Begin(*this, *this, *this, path, stems != 0, &error)) {
        Print(String("Export failed: ") + String::DecodeText(reinterpret_cast<const uint8_t*>(error.data()), int(error.size())));
        return 0;
    }
    exporting = 1;
    return 0;
}

int c_MyApp::ExportStep() {
    const bool stop = inputDevice && inputDevice->KeyHit(kKeyEscape) > 0;
    std::string error;
    if (panelExport.Step(*this, stop, &error)) return 0;
    exporting = 0;
    if (!error.empty())
        Print(String("Export failed: ") + String::DecodeText(reinterpret_cast<const uint8_t*>(error.data()), int(error.size())));
    return 0;
}
