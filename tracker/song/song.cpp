// song.cpp: the song's construction and marking, its resets, the cells of its tracks, the
// slot rules and the constant tables (MOD periods, note names).
#include "tracker/song/song.h"

namespace {

// MOD periods, one row per finetune nibble, one column per note from B-3 (left)
// down to C-1 (right). Rows 8..15 are the negative finetunes -8..-1, which is
// why row 8 starts a semitone below row 0.
const int kPeriodRows[Song::kFinetunes][Song::kNotes] = {
    //  B-3  A#3  A-3  G#3  G-3  F#3  F-3  E-3  D#3  D-3  C#3  C-3   B-2  A#2  A-2  G#2  G-2  F#2  F-2  E-2  D#2  D-2  C#2  C-2   B-1  A#1  A-1  G#1  G-1  F#1  F-1  E-1  D#1  D-1  C#1  C-1
    {113, 120, 127, 135, 143, 151, 160, 170, 180, 190, 202, 214,  226, 240, 254, 269, 285, 302, 320, 339, 360, 381, 404, 428,  453, 480, 508, 538, 570, 604, 640, 678, 720, 762, 808, 856},  //  0: +0
    {113, 119, 126, 134, 142, 150, 159, 169, 179, 189, 201, 213,  225, 239, 253, 268, 284, 300, 318, 337, 357, 379, 401, 425,  450, 477, 505, 535, 567, 601, 637, 674, 715, 757, 802, 850},  //  1: +1
    {112, 118, 125, 133, 141, 149, 158, 167, 177, 188, 199, 211,  224, 237, 251, 266, 282, 298, 316, 335, 355, 376, 398, 422,  447, 474, 502, 532, 563, 597, 632, 670, 709, 752, 796, 844},  //  2: +2
    {111, 118, 125, 132, 140, 148, 157, 166, 176, 187, 198, 209,  222, 235, 249, 264, 280, 296, 314, 332, 352, 373, 395, 419,  444, 470, 498, 528, 559, 592, 628, 665, 704, 746, 791, 838},  //  3: +3
    {110, 117, 124, 131, 139, 147, 156, 165, 175, 185, 196, 208,  220, 233, 247, 262, 278, 294, 312, 330, 350, 370, 392, 416,  441, 467, 495, 524, 555, 588, 623, 660, 699, 741, 785, 832},  //  4: +4
    {109, 116, 123, 130, 138, 146, 155, 164, 174, 184, 195, 206,  219, 232, 245, 260, 276, 292, 309, 328, 347, 368, 390, 413,  437, 463, 491, 520, 551, 584, 619, 655, 694, 736, 779, 826},  //  5: +5
    {109, 115, 122, 129, 137, 145, 154, 163, 172, 183, 193, 205,  217, 230, 244, 258, 274, 290, 307, 325, 345, 365, 387, 410,  434, 460, 487, 516, 547, 580, 614, 651, 689, 730, 774, 820},  //  6: +6
    {108, 114, 121, 128, 136, 144, 152, 161, 171, 181, 192, 204,  216, 228, 242, 256, 272, 288, 305, 323, 342, 363, 384, 407,  431, 457, 484, 513, 543, 575, 610, 646, 684, 725, 768, 814},  //  7: +7
    {120, 127, 135, 143, 151, 160, 170, 180, 190, 202, 214, 226,  240, 254, 269, 285, 302, 320, 339, 360, 381, 404, 428, 453,  480, 508, 538, 570, 604, 640, 678, 720, 762, 808, 856, 907},  //  8: -8
    {119, 126, 134, 142, 150, 159, 169, 179, 189, 200, 212, 225,  238, 253, 268, 284, 300, 318, 337, 357, 379, 401, 425, 450,  477, 505, 535, 567, 601, 636, 675, 715, 757, 802, 850, 900},  //  9: -7
    {118, 125, 133, 141, 149, 158, 167, 177, 188, 199, 211, 223,  237, 251, 266, 282, 298, 316, 335, 355, 376, 398, 422, 447,  474, 502, 532, 563, 597, 632, 670, 709, 752, 796, 844, 894},  // 10: -6
    {118, 125, 132, 140, 148, 157, 166, 176, 187, 198, 209, 222,  235, 249, 264, 280, 296, 314, 332, 352, 373, 395, 419, 444,  470, 498, 528, 559, 592, 628, 665, 704, 746, 791, 838, 887},  // 11: -5
    {117, 123, 131, 139, 147, 156, 165, 175, 185, 196, 208, 220,  233, 247, 262, 278, 294, 312, 330, 350, 370, 392, 416, 441,  467, 494, 524, 555, 588, 623, 660, 699, 741, 785, 832, 881},  // 12: -4
    {116, 123, 130, 138, 146, 155, 164, 174, 184, 195, 206, 219,  232, 245, 260, 276, 292, 309, 328, 347, 368, 390, 413, 437,  463, 491, 520, 551, 584, 619, 655, 694, 736, 779, 826, 875},  // 13: -3
    {115, 122, 129, 137, 145, 154, 163, 172, 183, 193, 205, 217,  230, 244, 258, 274, 290, 307, 325, 345, 365, 387, 410, 434,  460, 487, 516, 547, 580, 614, 651, 689, 730, 774, 820, 868},  // 14: -2
    {114, 121, 128, 136, 144, 152, 161, 171, 181, 192, 203, 216,  228, 242, 256, 272, 288, 305, 323, 342, 363, 384, 407, 431,  457, 484, 513, 543, 575, 610, 646, 684, 725, 768, 814, 862},  // 15: -1
};

// Same column order as kPeriodRows: index 0 is B-3 and index 35 is C-1, so NoteName reads note 48
// at index 0 and note 13 at index 35.
const char* const kNoteNames[Song::kNotes] = {
    "B-3", "A#3", "A-3", "G#3", "G-3", "F#3", "F-3", "E-3", "D#3", "D-3", "C#3", "C-3",
    "B-2", "A#2", "A-2", "G#2", "G-2", "F#2", "F-2", "E-2", "D#2", "D-2", "C#2", "C-2",
    "B-1", "A#1", "A-1", "G#1", "G-1", "F#1", "F-1", "E-1", "D#1", "D-1", "C#1", "C-1",
};

Array<String> StringArray(int n) { return Array<String>(n); }

// The one table from a channel to its tracks: kTracks[k][field] is channel k + 1's.
Array<int> Song::* const kTracks[4][4] = {{&Song::chan1Note, &Song::chan1Sample, &Song::chan1Effect, &Song::chan1Param},
                                          {&Song::chan2Note, &Song::chan2Sample, &Song::chan2Effect, &Song::chan2Param},
                                          {&Song::chan3Note, &Song::chan3Sample, &Song::chan3Effect, &Song::chan3Param},
                                          {&Song::chan4Note, &Song::chan4Sample, &Song::chan4Effect, &Song::chan4Param}};

}  // namespace

// Every array is allocated at its size and the constant tables are filled, but no slot gets a name
// or its defaults here; ClearSamples and ResetSlot set those.
Song::Song() {
    orderList = Array<int>(kTrackCells);

    sampleNames = StringArray(kSlots);
    sampleLength = Array<int>(kSlots);
    sampleFinetune = Array<int>(kSlots);
    sampleVolume = Array<int>(kSlots);
    sampleRepeatStart = Array<int>(kSlots);
    sampleRepeatLength = Array<int>(kSlots);
    sampleData = StringArray(kSlots);

    // Sixteen tracks, four per channel, each reached through Track so that the constructor and
    // Mark walk the same table.
    for (int c = 0; c < 4; ++c)
        for (int field = kNoteTrack; field <= kParamTrack; ++field)
            Track(c, TrackField(field)) = Array<int>(kTrackCells);
    // One array holds all four channels' kept periods: channel k's cells start at k * kTrackCells,
    // the offset KeptIndex computes.
    keptPeriods = Array<int>(4 * kTrackCells);

    periodTable = Array<int>(kFinetunes * kNotes);
    // Row f starts at f * kNotes, the layout PreviewNote reads as kNotes * FinetuneRow(finetune) +
    // index.
    for (int f = 0; f < kFinetunes; ++f)
        for (int i = 0; i < kNotes; ++i) periodTable[f * kNotes + i] = kPeriodRows[f][i];
    noteNumbers = Array<int>(kNotes);
    periodHigh = Array<int>(kNotes);
    periodLow = Array<int>(kNotes);
    noteNames = StringArray(kNotes);
    // Index 0 (B-3) gets note 48 and index 35 (C-1) gets note 13, matching NoteName's range.
    // Finetune 0's period is split into bytes; for example, C-1's 856 gives high 3 and low 88.
    for (int i = 0; i < kNotes; ++i) {
        noteNumbers[i] = 48 - i;
        periodHigh[i] = kPeriodRows[0][i] >> 8;
        periodLow[i] = kPeriodRows[0][i] & 255;
        noteNames[i] = String(kNoteNames[i]);
    }
}

// Marks every array the constructor allocates, the sixteen tracks through the same loop. An array
// member added to Song needs its own MarkObject call here as well.
void Song::Mark() {
    MarkObject(orderList);
    MarkObject(sampleNames);
    MarkObject(sampleLength);
    MarkObject(sampleFinetune);
    MarkObject(sampleVolume);
    MarkObject(sampleRepeatStart);
    MarkObject(sampleRepeatLength);
    MarkObject(sampleData);
    for (int c = 0; c < 4; ++c)
        for (int field = kNoteTrack; field <= kParamTrack; ++field) MarkObject(Track(c, TrackField(field)));
    MarkObject(keptPeriods);
    MarkObject(periodTable);
    MarkObject(noteNumbers);
    MarkObject(periodHigh);
    MarkObject(periodLow);
    MarkObject(noteNames);
}

int Song::ClearSamples() {
    // The name field's blank fill; EightSvxBytes strips trailing underscores as the panel's fill
    // when it writes a name.
    String blankName("______________________");  // 22
    // Only slots 1..31 are reset, the range SampleSlot accepts; slot 0 keeps what the constructor
    // gave it.
    for (int i = 1; i <= 31; ++i) {
        sampleNames[i] = blankName;
        ResetSlot(i);
    }
    return 0;
}

// The name is left as it is. Repeat start 0 with length 2 is the "no loop" pair, the same as
// SampleFile's 0, 2, and volume 64 is full.
int Song::ResetSlot(int i) {
    sampleData[i] = String();
    sampleLength[i] = 0;
    sampleRepeatStart[i] = 0;
    sampleRepeatLength[i] = 2;
    sampleFinetune[i] = 0;
    sampleVolume[i] = 64;
    return 0;
}

// The order list is replaced with 255 zero entries. Every cell is written as zeros, kept period
// included, on all four channels.
int Song::ClearPatterns() {
    orderList = Array<int>(255);
    songLength = 1;
    restartPosition = 127;
    signature = 0;
    // Patterns 0..127 and row 0 of pattern 128: the editor never reaches further.
    for (int k = 0; k <= 8192; ++k)
        for (int channel = 0; channel < 4; ++channel) SetCell(channel, k, Cell{0, 0, 0, 0});
    return 0;
}

// Note 0, an empty cell, and anything outside 13..48 shows as "---"; for example, 24 reads index
// 24, "B-1".
String Song::NoteName(int note) const {
    if (note >= 13 && note <= 48) return noteNames[48 - note];
    return String("---");
}

// A loop already inside the data is kept. Otherwise, a start that leaves more than 2 bytes is kept
// and the loop runs to the end: length 100, start 90, loop 20 becomes loop 10. Anything else, such
// as start 99 or a negative start, becomes the no-loop pair 0, 2. A negative length counts as 0.
int Song::ClampLoop(int i) {
    const int length = sampleLength[i] > 0 ? sampleLength[i] : 0;
    int& start = sampleRepeatStart[i];
    int& loop = sampleRepeatLength[i];
    if (start >= 0 && loop >= 0 && start + loop <= length) return 0;
    if (start >= 0 && length - start > 2) {
        loop = length - start;
    } else {
        start = 0;
        loop = 2;
    }
    return 0;
}

// A file may name samples 32..255; they stay in the cell but have no slot.
int Song::SampleSlot(int sample) { return sample >= 1 && sample <= 31 ? sample : 0; }

// A file may store any finetune byte; only its low nibble has a meaning.
int Song::FinetuneRow(int finetune) { return finetune & 15; }

namespace {

// Any channel number past 3 reads and writes channel 4.
int ChannelRow(int channel) { return channel >= 0 && channel <= 2 ? channel : 3; }
// Clamps the channel the same way ChannelRow does; the index itself is not checked here.
int KeptIndex(int channel, int index) { return (channel >= 0 && channel <= 2 ? channel : 3) * Song::kTrackCells + index; }

}  // namespace

// Nibbles 0..7 tune up by eighths of a semitone and 8..15 tune down. For example, a byte of 0x1F
// has nibble 15, which gives -1/8, and nibble 8 gives a full semitone down, -1.
float Song::FinetuneSemitones(int finetune) {
    const int f = FinetuneRow(finetune);
    return f <= 7 ? f / 8.0f : -(16 - f) / 8.0f;
}

// A position outside the list reads its nearest end rather than memory past it.
int Song::CurrentPattern() const {
    // An empty list yields pattern 0 instead of any read.
    const int last = orderList.Length() - 1;
    if (last < 0) return 0;
    return orderList[songPosition < 0 ? 0 : songPosition > last ? last : songPosition];
}

// The channel picks the row after clamping, and field indexes the column directly, so it must lie
// in 0..3 in the table's order of note, sample, effect and param.
Array<int>& Song::Track(int channel, TrackField field) { return this->*kTracks[ChannelRow(channel)][field]; }

const Array<int>& Song::Track(int channel, TrackField field) const { return this->*kTracks[ChannelRow(channel)][field]; }

// Reads the four track values and the kept period at the same index; the index is not
// range-checked here.
Cell Song::GetCell(int channel, int index) const {
    return {Track(channel, kNoteTrack)[index], Track(channel, kSampleTrack)[index], Track(channel, kEffectTrack)[index],
            Track(channel, kParamTrack)[index], keptPeriods[KeptIndex(channel, index)]};
}

// Writes exactly the five places GetCell reads, so a cell read and written back leaves the song
// unchanged.
void Song::SetCell(int channel, int index, const Cell& c) {
    Track(channel, kNoteTrack)[index] = c.note;
    Track(channel, kSampleTrack)[index] = c.sample;
    Track(channel, kEffectTrack)[index] = c.effect;
    Track(channel, kParamTrack)[index] = c.param;
    keptPeriods[KeptIndex(channel, index)] = c.period;
}
