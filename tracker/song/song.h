// song.h: Song, the song alone: its header and order list, 31 sample slots, sixteen tracks of
// pattern cells, the constant tables, the module image the reader and writer work on, and
// the operations on them (cells, slot rules, the MOD format, the WAV sample codec).
//
// Song layer: this file and the song's .cpp files include runtime/ and platform/ only, so a
// test or the command line can make a song with `Song song;` and no window, player or sound.
// The application (c_MyApp) is a Song, and builds the slots' sounds from it.
#pragma once

#include <cstdint>

#include "platform/wav_format.h"
#include "runtime/array.h"
#include "runtime/string.h"

// One pattern cell as the tracks hold it.
struct Cell {
    int note;    // 0 = none, 13..48 = C-1..B-3
    int sample;  // 0 = none, 1..31; a file may hold up to 255
    int effect;  // 0..15
    int param;   // 0..255
    // The file's own period when the note cannot say it (finetuned, slightly off, or outside
    // C-1..B-3; note is then the nearest one), so the song saves and plays as it was loaded.
    // 0 = the note's period. Any edit that writes the note drops it.
    int period = 0;
};

struct Song {
    static const int kSlots = 33;            // sample arrays: index 1..31, elements 0 and 32 unused
    static const int kTrackCells = 80000;    // cells per track: room for 1250 patterns
    static const int kRows = 64;             // rows per pattern
    static const int kNotes = 36;            // C-1..B-3
    static const int kFinetunes = 16;        // period table rows

    // ---- Song header and order list ----------------------------------------------
    String songTitle;                 // 20 characters, padded with "_"
    int songLength = 0;               // positions played: 1..127 when edited, up to 255 from a file
    Array<int> orderList;             // pattern per song position, 0..99 when edited; 80000, then 255 entries
    int restartPosition = 127;        // file byte 951, the position a player loops back to: kept from a loaded
                                      // module while it names a position of the song (127 = none: new songs);
                                      // a byte that named none (0x78, 127, ...) is kept as
                                      // kRestartNoPosition + byte and written back as it was while it names none
    static constexpr int kRestartNoPosition = 0x100;
    int signature = 0;                // four-channel signature the song is saved with, kept from a loaded
                                      // module: 0 "M.K." (new songs), 1 "M!K!", 2 "4CHN", 3 "FLT4"
    int highestPattern = 0;           // max of orderList[0..127]; set by the module reader and writer
    int songPosition = 0;             // current song position; the reader's pattern counter

    // ---- Sample slots, index 1..31 (elements 0 and 32 unused) ----------------------
    Array<String> sampleNames;        // [33] 22 characters, padded with "_"
    Array<int> sampleLength;          // [33] bytes; a file stores 16-bit words
    Array<int> sampleFinetune;        // [33] nibble: 0..7 = +0..+7, 8..15 = -8..-1 (a file byte may exceed 15)
    Array<int> sampleVolume;          // [33] 0..64
    Array<int> sampleRepeatStart;     // [33] loop start, bytes
    Array<int> sampleRepeatLength;    // [33] loop length, bytes; 2 = no loop
    Array<String> sampleData;         // [33] signed 8-bit values, one byte 0..255 per unit

    // ---- Patterns: cell of pattern p, row r is element p*64 + r -------------------
    Array<int> chan1Note, chan1Sample, chan1Effect, chan1Param;  // [80000] each, channel 1
    Array<int> chan2Note, chan2Sample, chan2Effect, chan2Param;  // [80000] each, channel 2
    Array<int> chan3Note, chan3Sample, chan3Effect, chan3Param;  // [80000] each, channel 3
    Array<int> chan4Note, chan4Sample, chan4Effect, chan4Param;  // [80000] each, channel 4
    Array<int> keptPeriods;           // [4 * 80000] channel * 80000 + cell: Cell::period, 0 for most cells

    // ---- Constant tables, filled by the constructor, never changed ----------------
    Array<int> periodTable;           // [576] row f (finetune nibble) * 36 + i; i = 48 - note, B-3 first
    Array<int> noteNumbers;           // [36] element i = 48 - i
    Array<int> periodHigh;            // [36] periodTable[i] >> 8, finetune 0
    Array<int> periodLow;             // [36] periodTable[i] & 255, finetune 0
    Array<String> noteNames;          // [36] "B-3" .. "C-1", index 48 - note

    // ---- Module images and file layout ---------------------------------------------
    String moduleText;                // bytes of the current module (default, loaded or built)
    String moduleOut;                 // bytes built by the module writer
    String wavHeaderTemplate;         // first 40 bytes of every WAV header (a built-in one if unusable)
    int moduleCursor = 0;             // byte offset of the reader inside moduleText
    int orderTableOffset = 952;       // bytes, order table in a module
    int patternDataOffset = 1084;     // bytes, first pattern in a module
    int sampleDataOffset = 0;         // bytes, first sample's data: 1084 + (highestPattern + 1) * 1024
    int sampleDataCursor = 0;         // bytes, running offset while sample data is cut out
    int moduleCutShort = 0;           // 0/1: the last module read held less sample data than its headers announce

    // ---- song.cpp ------------------------------------------------------------------
    Song();                                // an empty song's arrays and the constant tables
    void Mark();                           // the collected fields, in the order above
    int ClearSamples();                    // every slot reset, its name blanked
    int ClearPatterns();
    int ResetSlot(int slot);               // slot 1..31 empty as a new song's, the name kept
    String NoteName(int note) const;       // "C-1".."B-3", else "---"
    static int SampleSlot(int sample);     // 1..31 as is; anything else 0 (no sample)
    static int FinetuneRow(int finetune);  // low nibble: the period row and display value
    static float FinetuneSemitones(int finetune);  // -1..+7/8: eighths of a semitone
    int CurrentPattern() const;            // pattern at songPosition, read within the order list
    Cell GetCell(int channel, int index) const;      // channel 0..3, index p*64 + r
    void SetCell(int channel, int index, const Cell& cell);
    // Slot 1..31's loop kept inside its sample: one running past the end is cut at the end; one
    // that would keep 2 bytes or fewer becomes no loop (start 0, length 2). Every change of a
    // slot's length or loop goes through it: the arrows and a loaded sample. A loaded song is no
    // edit and keeps its loops as the file has them.
    int ClampLoop(int slot);

    // ---- mod_format.cpp ------------------------------------------------------------
    // The song as a module into moduleOut (and moduleText); no file is written.
    void BuildModule();
    static constexpr int kNotAModule = -1;       // ParseModule's refusals; the song stays untouched
    static constexpr int kTooManyChannels = -2;  //   a module of more than four channels
    static constexpr int kDamagedModule = -3;    //   a module cut short in its header or patterns
    int ParseModule();                     // moduleText into the song: 0 read; a refusal above
    // A whole module's bytes become the song: 0 read; a refusal above, turned away before the
    // song is touched.
    int ReadModule(const String& bytes);
    int ModuleLayout(const String& text) const;  // 31 or 15 sample slots, or a refusal
    // The most bytes of a module file the reader can use: 256 patterns of eight channels (which
    // only their size tells apart) and 31 samples of 131,070 bytes. A file is read that far and
    // one byte more, which already tells it from every module; the rest is no part of one.
    static constexpr int kLargestModuleFile = 1084 + 256 * 2048 + 31 * 131070;
    // After slot 1..31's length or loop changed: the slots whose data was cut again, as
    // CutSampleData says.
    uint32_t RefreshSampleData(int slot);
    void PackCell(const Cell& cell, int bytes[4]) const;
    Cell UnpackCell(const int bytes[4]) const;
    int NoteOfPeriod(int period) const;    // nearest note 13..48 by pitch; 0 for period 0
    bool ValidRestart(int position) const; // a position of the song (below songLength and 128)
    // Slots cut out of moduleText (0: all slots); bit i of the result is set for each slot i whose
    // data was cut again, so whatever is built from that data is built again.
    uint32_t CutSampleData(int changedSlot = 0);
    static constexpr uint32_t kAllSlots = 0xFFFFFFFEu;  // bits 1..31

    // ---- wav_codec.cpp -------------------------------------------------------------
    static bool IsUsableWavTemplate(const String& t);  // 40 bytes of 8-bit mono PCM up to the "data" tag
    bool CheckWavHeaderTemplate() const;  // false, and a console line, when the built-in header stands in
    String WavHeader(int n) const;         // template's 40 bytes + n, 32-bit little-endian
    // Signed 8-bit mono from any PCM WAV (integer 8..32-bit or float, any channels), frame for
    // frame whatever its rate, at most 131070 bytes: the codec of the program's own WAV files.
    // LOAD SMP goes through sample_files::ReadSampleFile, which applies the rate rule to every
    // file. data is written only when the verdict is kPcm.
    static WavVerdict WavToSampleData(const String& wav, String* data);
    static String WavBytes(const String& header, const String& data, int from, int to);  // data[from, to)
};
