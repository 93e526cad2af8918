// export_session.h: the panel's exports while they run: the whole song (SongExport) or its
// four channels (StemExport), rendered a slice per update while the status line counts the
// percent. The chooser that names the file, and the key that stops it, are the application's.
#pragma once

#include <string>

#include "runtime/string.h"
#include "tracker/play/play_state.h"
#include "tracker/play/song_export.h"
#include "tracker/play/status_line.h"
#include "tracker/song/song.h"

class ExportSession {
public:
    // Starts rendering `song` with the panel's mix (`play`) to path, as the ending says: the
    // song, or with `stems` one file per channel (StemExport::StemPath). False, with the reason,
    // when it cannot start; the status line then says EXPORT FAILED...
    bool Begin(Song& song, const PlayState& play, StatusLine& status, const String& path, bool stems,
               std::string* error);
    // One slice (about two seconds of song, some milliseconds of mixing); false once it is over:
    // done (ALL RIGHT), failed (EXPORT FAILED..., the reason in *error) or stopped by `stop`
    // (EXPORT STOPPED; the old file stays, and with stems the channels already written).
    bool Step(StatusLine& status, bool stop, std::string* error);
    bool Running() const { return song.Running() || channels.Running(); }

private:
    SongExport song;
    StemExport channels;
};
