// starting_tempo.cpp: reading and placing the F commands of a song's first row.
#include "tracker/song/starting_tempo.h"

#include "tracker/song/mod_effects.h"

namespace {

// Cell index of row 0 of the first position's pattern.
int FirstRow(const Song& song) { return song.orderList[0] * Song::kRows; }

bool IsTempoCommand(const Cell& c) { return c.effect == kEffectSetSpeed && c.param >= kMinTempo; }
// F00 stops some players and is left to them: it sets no speed here.
bool IsSpeedCommand(const Cell& c) { return c.effect == kEffectSetSpeed && c.param >= kMinSpeed && c.param < kMinTempo; }

}  // namespace

StartingTempo ReadStartingTempo(const Song& song) {
    StartingTempo t;
    for (int ch = 0; ch < 4; ++ch) {
        const Cell c = song.GetCell(ch, FirstRow(song));
        if (IsSpeedCommand(c)) t.speed = c.param;
        if (IsTempoCommand(c)) t.tempo = c.param;
    }
    return t;
}

int StartingTempoChannel(const Song& song, bool tempoCommand) {
    int setting = -1, empty = -1;
    for (int ch = 0; ch < 4; ++ch) {
        const Cell c = song.GetCell(ch, FirstRow(song));
        if (tempoCommand ? IsTempoCommand(c) : IsSpeedCommand(c)) setting = ch;
        if (empty < 0 && c.effect == 0 && c.param == 0) empty = ch;
    }
    return setting >= 0 ? setting : empty;
}
