// my_app.cpp: the application object's construction, marking, the song resets
// and the constant tables (MOD periods, note names, the title and logo).
#include "tracker/song/my_app.h"

namespace {

// MOD periods, one row per finetune nibble, one column per note from B-3 (left)
// down to C-1 (right). Rows 8..15 are the negative finetunes -8..-1, which is
// why row 8 starts a semitone below row 0.
const int kPeriodRows[c_MyApp::kFinetunes][c_MyApp::kNotes] = {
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

// Names in the period table's column order, so noteNames[i] names column i and note number 48 - i.
const char* const kNoteNames[c_MyApp::kNotes] = {
    "B-3", "A#3", "A-3", "G#3", "G-3", "F#3", "F-3", "E-3", "D#3", "D-3", "C#3", "C-3",
    "B-2", "A#2", "A-2", "G#2", "G-2", "F#2", "F-2", "E-2", "D#2", "D-2", "C#2", "C-2",
    "B-1", "A#1", "A-1", "G#1", "G-1", "F#1", "F-1", "E-1", "D#1", "D-1", "C#1", "C-1",
};

const char kTitle[] = "QUILLHARBOUR V1.0B";

// The about logo, 17 columns by 5 rows: "Q", "H" and a little wave.
const char kLogoBits[] =
    "01100100100010000"
    "10010100100101000"
    "10010111101000101"
    "10110100100000010"
    "01110100100000000";

// Spectrum band of note number 13 + i.
const int kSpectrumBarOfNote[37] = {1,  1,  1,  2,  2,  3,  3,  3,  4,  5,  6,  6,  7,  8,  9,  10, 10, 11, 12,
                                    13, 13, 14, 15, 16, 16, 17, 18, 18, 19, 19, 20, 20, 21, 21, 22, 22, 23};

// A string array of n elements, used for the name, data and note-name tables.
Array<String> StringArray(int n) { return Array<String>(n); }

}  // namespace

// Only sizes arrays and copies the constant tables; nothing is loaded or opened, so a bare new
// c_MyApp() is usable in tests.
c_MyApp::c_MyApp() {
    orderList = Array<int>(kTrackCells);

    sampleNames = StringArray(kSlots);
    sampleLength = Array<int>(kSlots);
    sampleFinetune = Array<int>(kSlots);
    sampleVolume = Array<int>(kSlots);
    sampleRepeatStart = Array<int>(kSlots);
    sampleRepeatLength = Array<int>(kSlots);
    sampleData = StringArray(kSlots);
    previewSounds = Array<c_Sound*>(kSlots);
    loopSounds = Array<c_Sound*>(kSlots);
    noSounds = Array<c_Sound*>(kSlots);

    // The member pointers of kChannelFields reach all sixteen track arrays (four per channel),
    // each kTrackCells long; Mark walks the same table, so the two stay in step.
    for (const ChannelFields& ch : kChannelFields)
        for (Array<int> c_MyApp::*track : {ch.note, ch.sample, ch.effect, ch.param}) this->*track = Array<int>(kTrackCells);
    // One block of kTrackCells per channel, laid out as KeptIndex computes, so a cell's period
    // sits beside its track cells.
    keptPeriods = Array<int>(4 * kTrackCells);

    // Flattened row-major: finetune row f, column i is element f * kNotes + i, so row 8 column 0
    // is element 8 * kNotes and holds 120.
    periodTable = Array<int>(kFinetunes * kNotes);
    for (int f = 0; f < kFinetunes; ++f)
        for (int i = 0; i < kNotes; ++i) periodTable[f * kNotes + i] = kPeriodRows[f][i];
    noteNumbers = Array<int>(kNotes);
    periodHigh = Array<int>(kNotes);
    periodLow = Array<int>(kNotes);
    noteNames = StringArray(kNotes);
    for (int i = 0; i < kNotes; ++i) {
        // Column 0 is note 48 (B-3) and the last column is note 13 (C-1), the range NoteName
        // accepts.
        noteNumbers[i] = 48 - i;
        // Finetune-0 periods split into bytes: 856 gives high 3 and low 88, and 113 gives high 0
        // and low 113.
        periodHigh[i] = kPeriodRows[0][i] >> 8;
        periodLow[i] = kPeriodRows[0][i] & 255;
        noteNames[i] = String(kNoteNames[i]);
    }

    titleCodes = Array<int>(18);
    // Copies the 18 visible characters; the string's terminating zero is left out.
    for (int i = 0; i < 18; ++i) titleCodes[i] = kTitle[i];
    logoBits = String(kLogoBits);

    // Copy buffers of one track's rows each: notes, samples, effects, params and periods.
    copyNotes = Array<int>(kRows);
    copySamples = Array<int>(kRows);
    copyEffects = Array<int>(kRows);
    copyParams = Array<int>(kRows);
    copyPeriods = Array<int>(kRows);
    spectrumBins = Array<float>(36);
    spectrumLeftBins = Array<float>(36);
    spectrumRightBins = Array<float>(36);
    // Entry i is the spectrum band of note 13 + i, from band 1 for note 13 to band 23 for note 49.
    spectrumBarOfNote = Array<int>(37);
    for (int i = 0; i < 37; ++i) spectrumBarOfNote[i] = kSpectrumBarOfNote[i];
}

// Every collected array, image and font field is handed to MarkObject; a new field of these kinds
// must be added here as well, and the sixteen tracks come from the same kChannelFields loop as in
// the constructor.
void c_MyApp::Mark() {
    // The base class marks its own fields first.
    c_App::Mark();
    MarkObject(orderList);
    MarkObject(sampleNames);
    MarkObject(sampleLength);
    MarkObject(sampleFinetune);
    MarkObject(sampleVolume);
    MarkObject(sampleRepeatStart);
    MarkObject(sampleRepeatLength);
    MarkObject(sampleData);
    MarkObject(previewSounds);
    MarkObject(loopSounds);
    MarkObject(noSounds);
    for (const ChannelFields& ch : kChannelFields)
        for (Array<int> c_MyApp::*track : {ch.note, ch.sample, ch.effect, ch.param}) MarkObject(this->*track);
    MarkObject(keptPeriods);
    MarkObject(periodTable);
    MarkObject(noteNumbers);
    MarkObject(periodHigh);
    MarkObject(periodLow);
    MarkObject(noteNames);
    MarkObject(titleCodes);
    MarkObject(configItems);
    MarkObject(configList0), MarkObject(configList1), MarkObject(configList2), MarkObject(configList3);
    MarkObject(configList4), MarkObject(configList5), MarkObject(configList6), MarkObject(configList7);
    MarkObject(userConfigItems);
    MarkObject(backgroundImage);
    MarkObject(sampleDisplayImage);
    MarkObject(mouseCursorImage);
    MarkObject(spectraBackImage);
    MarkObject(aboutImage);
    MarkObject(clearImage);
    MarkObject(vuMeterBackImage);
    MarkObject(redCursorImage);
    MarkObject(spectraImage);
    MarkObject(panelFont);
    MarkObject(bigFont);
    MarkObject(copyNotes), MarkObject(copySamples), MarkObject(copyEffects), MarkObject(copyParams);
    MarkObject(copyPeriods);
    MarkObject(spectrumBins);
    MarkObject(spectrumLeftBins);
    MarkObject(spectrumRightBins);
    MarkObject(spectrumBarOfNote);
    // The undo history marks the objects held in its steps.
    history.Mark();
}

// Resets slots 1..31 and leaves element 0 untouched; each slot gets a blank name, volume 64, no
// data, a two-byte repeat from 0, and noSounds[0] as both of its sounds.
int c_MyApp::ClearSamples() {
    String blankName("______________________");  // 22
    for (int i = 1; i <= 31; ++i) {
        sampleNames[i] = blankName;
        sampleVolume[i] = 64;
        sampleLength[i] = 0;
        sampleRepeatStart[i] = 0;
        sampleRepeatLength[i] = 2;
        sampleFinetune[i] = 0;
        sampleData[i] = String();
        previewSounds[i] = noSounds[0];
        loopSounds[i] = noSounds[0];
    }
    return 0;
}

// Sets song length, restart position and signature, then blanks every cell of the four channels,
// including its kept period, through SetCell.
int c_MyApp::ClearPatterns() {
    orderList = Array<int>(255);
    songLength = 1;
    restartPosition = 127;
    signature = 0;
    // Patterns 0..127 and row 0 of pattern 128: the editor never reaches further.
    for (int k = 0; k <= 8192; ++k)
        for (int channel = 0; channel < 4; ++channel) SetCell(channel, k, Cell{0, 0, 0, 0});
    return 0;
}

String c_MyApp::NoteName(int note) const {
    // Notes 13..48 map back to columns 35..0: note 48 gives "B-3", note 13 gives "C-1"; 0 and
    // every other value give "---".
    if (note >= 13 && note <= 48) return noteNames[48 - note];
    return String("---");
}

// Keeps a loop that fits, and otherwise trims or resets it in place.
int c_MyApp::ClampLoop(int i) {
    // A negative length counts as 0.
    const int length = sampleLength[i] > 0 ? sampleLength[i] : 0;
    int& start = sampleRepeatStart[i];
    int& loop = sampleRepeatLength[i];
    // A loop that fits is left alone, for example length 100, start 10, repeat 90.
    if (start >= 0 && loop >= 0 && start + loop <= length) return 0;
    // A start leaving more than two bytes keeps its start and is cut to the end: length 100, start
    // 90, repeat 20 becomes repeat 10.
    if (start >= 0 && length - start > 2) {
        loop = length - start;
    } else {
        // Anything else becomes the blank loop ClearSamples uses: start 99 or 98 of length 100, or
        // a negative start, gives start 0, repeat 2.
        start = 0;
        loop = 2;
    }
    return 0;
}

// A file may name samples 32..255; they stay in the cell but have no slot.
int c_MyApp::SampleSlot(int sample) { return sample >= 1 && sample <= 31 ? sample : 0; }

// A file may store any finetune byte; only its low nibble has a meaning.
int c_MyApp::FinetuneRow(int finetune) { return finetune & 15; }

namespace {

// Any channel number past 3 reads and writes channel 4.
const ChannelFields& FieldsOf(int channel) { return kChannelFields[channel >= 0 && channel <= 2 ? channel : 3]; }
// Uses the same channel mapping as FieldsOf, so channel 2 index 5 is element 2 * kTrackCells + 5,
// and channel -1 lands in the last block.
int KeptIndex(int channel, int index) { return (channel >= 0 && channel <= 2 ? channel : 3) * c_MyApp::kTrackCells + index; }

}  // namespace

// Eighths of a semitone: row 7 gives 0.875, row 8 gives -1.0 and row 15 gives -0.125; a byte 0x1F
// is read as row 15.
float c_MyApp::FinetuneSemitones(int finetune) {
    const int f = FinetuneRow(finetune);
    return f <= 7 ? f / 8.0f : -(16 - f) / 8.0f;
}

// A position outside the list reads its nearest end rather than memory past it.
int c_MyApp::CurrentPattern() const {
    const int last = orderList.Length() - 1;
    // An empty order list gives pattern 0.
    if (last < 0) return 0;
    // Clamped to the list's ends: position -3 reads element 0, and position 300 in a 255-element
    // list reads element 254.
    return orderList[songPosition < 0 ? 0 : songPosition > last ? last : songPosition];
}

// Gathers note, sample, effect and param from the channel's four tracks, plus the kept period
// stored at the same index.
Cell c_MyApp::GetCell(int channel, int index) const {
    const ChannelFields& ch = FieldsOf(channel);
    return {(this->*ch.note)[index], (this->*ch.sample)[index], (this->*ch.effect)[index], (this->*ch.param)[index],
            keptPeriods[KeptIndex(channel, index)]};
}

// The exact reverse of GetCell, so a cell written here reads back unchanged, period included.
void c_MyApp::SetCell(int channel, int index, const Cell& c) {
    const ChannelFields& ch = FieldsOf(channel);
    (this->*ch.note)[index] = c.note;
    (this->*ch.sample)[index] = c.sample;
    (this->*ch.effect)[index] = c.effect;
    (this->*ch.param)[index] = c.param;
    keptPeriods[KeptIndex(channel, index)] = c.period;
}
