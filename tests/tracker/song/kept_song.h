// kept_song.h: songs for the tests that need no application. A Song is no collected object, so
// the songs a test makes are owned here for the whole test process, as the collected application
// objects are, and the leak check stays quiet.
#pragma once

#include <memory>
#include <vector>

#include "tracker/song/song.h"

template <class S = Song>
S& KeptSong() {
    static std::vector<std::unique_ptr<S>> songs;
    songs.push_back(std::make_unique<S>());
    return *songs.back();
}

// A kept song as the editor's empty song: no samples, no notes, the title all "_".
template <class S = Song>
S& EmptySong() {
    S& s = KeptSong<S>();
    s.ClearSamples();
    s.ClearPatterns();
    s.songTitle = "____________________";
    return s;
}
