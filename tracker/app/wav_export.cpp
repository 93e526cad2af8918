// wav_export.cpp: the panel's WAV export. The rendering is SongExport's (tracker/play/
// wav_export.cpp); here are the file chooser, the refusal to write over the song's own file
// and the status line while it runs.
#include "tracker/play/wav_export.h"

#include <string>

#include "host/app.h"
#include "host/key_codes.h"
#include "platform/dialogs.h"
#include "platform/stream.h"
#include "tracker/app/my_app.h"
#include "tracker/song/messages.h"

// >> The panel's export: F3 asks for a file, then every update renders a slice while the
// status line shows how far it is; Escape stops it and keeps any old file.

namespace {

SongExport panelExport;          // the one export the panel runs
const double kSliceSeconds = 2.0;  // of song per update: about 5 ms of mixing

}  // namespace

int c_MyApp::ExportWav() {
    StopAll();
    String path = RequestFile("Export the Song as WAV!", "wav", true, StartFolder(0));
    if (path.Length() == 0) return 0;
    RememberFolder(0, path);
    // The WAV would take the place of the song's own file.
    if (songFile.Length() > 0 && SameFile(songFile.ToFileName(), path.ToFileName())) {
        Print(String("WAV export refused: ") + path + String(" is the song's own file; choose another name"));
        statusText = msg::kNotOverTheSong;
        return 0;
    }
    std::string error;
    if (!panelExport.Begin(*this, path, &error)) {
        Print(String("WAV export failed: ") + String::DecodeText(reinterpret_cast<const uint8_t*>(error.data()), int(error.size())));
        statusText = msg::kExportFailed;
        return 0;
    }
    exporting = 1;
    statusText = msg::Exporting(0);
    return 0;
}

int c_MyApp::ExportStep() {
    if (inputDevice && inputDevice->KeyHit(kKeyEscape) > 0) {
        panelExport.Cancel();
        exporting = 0;
        statusText = msg::kExportStopped;
        return 0;
    }
    if (panelExport.Step(kSliceSeconds)) {
        statusText = msg::Exporting(panelExport.Percent());
        return 0;
    }
    exporting = 0;
    std::string error;
    statusText = panelExport.Finish(&error) ? msg::kAllRight : msg::kExportFailed;
    return 0;
}
