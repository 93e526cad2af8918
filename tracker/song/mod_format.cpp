// mod_format.cpp: the song <-> MOD byte string, both directions.
//
// One layout (below) is walked by the writer, which appends each field, and by
// the reader, which reads the same fields in the same order. Reading refuses a
// text that is too short for its header and patterns, carries a foreign or
// multi-channel signature, or is no old 15-sample module either, and then
// leaves the song as it was; the refusal says which (song.h). The reader uses
// songPosition as its pattern counter; sample data that runs past the end is cut short.
//
// An old 15-sample module (no signature) is recognised by strict checks and
// rewritten into the 31-sample layout before it is read, so it loads into
// slots 1..15 and saves as an ordinary "M.K." module. A four-channel module saves
// with the signature it was read with, so players treat it as they did.
//
// A cell's period that is not exactly one of the three octaves' (a finetuned or
// slightly-off period, or a note outside C-1..B-3) is shown as its nearest note and
// kept beside it (Cell::period), and written back as it was.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "runtime/error.h"
#include "tracker/song/song.h"

namespace {

// >> Layout: offsets in bytes, numbers big-endian
const int kTitleSize = 20;               // offset 0
const int kSampleHeaders = 20;           // header of sample i at 20 + 30 * (i - 1)
const int kSampleHeaderSize = 30;        //   name 22, length 2, finetune 1, volume 1, repeat start 2, repeat length 2
const int kSampleNameSize = 22;
const int kSampleLengthField = 22;       //   within a sample header: length in words
const int kSongLengthOffset = 950;
const int kNoRestart = 127;              // offset 951: the restart byte of a song that names no position
const int kOrderTableOffset = 952;
const int kOrderEntries = 128;
const int kSignatureOffset = 1080;
const int kPatternDataOffset = 1084;
const int kPatternSize = 1024;           // 64 rows x 4 channels x 4 bytes
const int kMaxWords = 65535;             // largest 16-bit word count

const char* const kSignatures[] = {"M.K.", "M!K!", "4CHN", "FLT4"};  // four-channel 31-sample modules
const int kManyPatterns = 1;             // "M!K!": the mark of a module with more than 64 patterns
const int kMostPlainPatterns = 64;

// The walkers write and read in file order; these pin the order to the offsets above.
static_assert(kSampleHeaders + 31 * kSampleHeaderSize == kSongLengthOffset, "song length follows the samples");
static_assert(kOrderTableOffset + kOrderEntries == kSignatureOffset, "signature follows the order table");
static_assert(kSignatureOffset + 4 == kPatternDataOffset, "patterns follow the signature");

// Byte k of the module text; 0 past the end. The one place that decides how a short text reads.
int ModuleByte(const String& text, int k) { return k >= 0 && k < text.Length() ? text[k] & 255 : 0; }

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Words a slot's length is stored as: rounded up so no byte is lost, capped at the field's range.
int LengthWords(int bytes) { return Clamp(bytes / 2 + (bytes & 1), 0, kMaxWords); }
// Loop fields are stored truncated, capped likewise.
int PlainWords(int bytes) { return Clamp(bytes / 2, 0, kMaxWords); }

// Writer side: every field appended to one builder, one byte per unit.
struct ModuleWriter {
    StringBuilder& out;
    const Song& song;

    void Byte(const int& v) { out.Append(v & 255); }
    // A position the song no longer has (it was shortened since) would send other players astray;
    // a loaded byte that named no position is written as it was, unless the song has grown to
    // make it one.
    void Restart(const int& position) {
        if (position & Song::kRestartNoPosition) {
            const int byte = position & 255;
            out.Append(song.ValidRestart(byte) ? kNoRestart : byte);
        } else {
            out.Append(song.ValidRestart(position) ? position : kNoRestart);
        }
    }
    void Word(int w) { out.Append(w >> 8 & 255), out.Append(w & 255); }
    void Text(const String& s, int n) {  // padded with "_" to n
        for (int k = 0; k < n; ++k) out.Append(k < s.Length() ? s[k] & 255 : '_');
    }
    void SampleLength(const int& bytes) { Word(LengthWords(bytes)); }
    void LoopWords(const int& bytes) { Word(PlainWords(bytes)); }
    void Signature() {
        int s = song.signature >= 0 && song.signature < 4 ? song.signature : 0;
        if (song.highestPattern >= kMostPlainPatterns) s = kManyPatterns;
        Text(String(kSignatures[s]), 4);
    }
    void Cell(int channel, int index) {
        int b[4];
        song.PackCell(song.GetCell(channel, index), b);
        for (int x : b) out.Append(x);
    }
};

// Reader side: the same fields read at the cursor, which advances by each field's size.
struct ModuleReader {
    const String& text;
    Song& song;
    int& cursor;
    int kept = 0;  // cells whose period is kept beside their note

    int Next() { return ModuleByte(text, cursor++); }
    void Byte(int& v) { v = Next(); }
    void Restart(int& position) { position = Next(); }  // checked once the song length is known
    int Word() { int hi = Next(); return hi * 256 + Next(); }
    void Text(String& s, int n) {
        StringBuilder b(n);
        for (int k = 0; k < n; ++k) b.Append(Next());
        s = b.ToString();
    }
    void SampleLength(int& bytes) { bytes = Word() * 2; }
    void LoopWords(int& bytes) { bytes = Word() * 2; }
    void Signature() { cursor += 4; }  // checked before anything is read
    void Cell(int channel, int index) {
        int b[4] = {Next(), Next(), Next(), Next()};
        ::Cell c = song.UnpackCell(b);
        if (c.period != 0) ++kept;
        song.SetCell(channel, index, c);
    }
};

// The header, sample headers, song length and order table, in file order.
template <class Walker, class S>
void WalkHeader(S& song, Walker& w) {
    w.Text(song.songTitle, kTitleSize);
    for (int i = 1; i <= 31; ++i) {
        w.Text(song.sampleNames[i], kSampleNameSize);
        w.SampleLength(song.sampleLength[i]);
        w.Byte(song.sampleFinetune[i]);
        w.Byte(song.sampleVolume[i]);
        w.LoopWords(song.sampleRepeatStart[i]);
        w.LoopWords(song.sampleRepeatLength[i]);
    }
    w.Byte(song.songLength);
    w.Restart(song.restartPosition);
    for (int k = 0; k < kOrderEntries; ++k) w.Byte(song.orderList[k]);
    w.Signature();
}

// Patterns 0..highest, row by row, channel 1 first.
template <class Walker>
void WalkPatterns(Walker& w, int highest, int& p) {
    for (p = 0; p <= highest; ++p)
        for (int r = 0; r < Song::kRows; ++r)
            for (int c = 0; c < 4; ++c) w.Cell(c, p * Song::kRows + r);
}

int HighestPattern(const String& text) {
    int highest = 0;
    for (int k = 0; k < kOrderEntries; ++k) {
        int p = ModuleByte(text, kOrderTableOffset + k);
        if (p > highest) highest = p;
    }
    return highest;
}

// Bytes slot i occupies in the sample area, from the header in text.
int StoredSampleBytes(const String& text, int i) {
    int h = kSampleHeaders + kSampleHeaderSize * (i - 1) + kSampleLengthField;
    return (ModuleByte(text, h) * 256 + ModuleByte(text, h + 1)) * 2;
}

bool SignatureIs(const String& text, const char* s) {
    bool same = true;
    for (int k = 0; k < 4; ++k) same = same && text.Length() > kSignatureOffset + k && text[kSignatureOffset + k] == s[k];
    return same;
}

// Index into kSignatures; -1 for any other.
int SignatureIndex(const String& text) {
    for (int k = 0; k < 4; ++k)
        if (SignatureIs(text, kSignatures[k])) return k;
    return -1;
}

bool KnownSignature(const String& text) { return SignatureIndex(text) >= 0; }

int StoredSampleTotal(const String& text) {
    int total = 0;
    for (int i = 1; i <= 31; ++i) total += StoredSampleBytes(text, i);
    return total;
}

// Some programs write eight-channel modules under "M.K.": players tell them by their size,
// which is exactly that of 2048-byte patterns and the announced samples.
bool EightChannelsByItsSize(const String& text) {
    if (!SignatureIs(text, kSignatures[0])) return false;
    const int patterns = HighestPattern(text) + 1;
    return text.Length() == kPatternDataOffset + 2 * kPatternSize * patterns + StoredSampleTotal(text);
}

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// Signatures of modules with more than four channels: "6CHN".."9CHN", "10CH".."32CH",
// "10CN".., and the eight-channel marks of other programs.
bool MultiChannelSignature(const String& text) {
    if (text.Length() < kSignatureOffset + 4) return false;
    int s[4];
    for (int k = 0; k < 4; ++k) s[k] = text[kSignatureOffset + k];
    if (IsDigit(s[0]) && s[0] > '4' && s[1] == 'C' && s[2] == 'H' && s[3] == 'N') return true;
    if (IsDigit(s[0]) && IsDigit(s[1]) && s[2] == 'C' && (s[3] == 'H' || s[3] == 'N')) return true;
    if (s[0] == 'T' && s[1] == 'D' && s[2] == 'Z' && s[3] > '4' && IsDigit(s[3])) return true;
    for (const char* eight : {"FLT8", "OCTA", "OKTA", "CD81"})
        if (SignatureIs(text, eight)) return true;
    return false;
}

// >> Old layout: 15 samples, no signature, the order table at 472 and patterns at 600
const int kOldSlots = 15;
const int kOldSongLengthOffset = kSampleHeaders + kOldSlots * kSampleHeaderSize;  // 470
const int kOldOrderTableOffset = kOldSongLengthOffset + 2;                          // 472
const int kOldPatternDataOffset = kOldOrderTableOffset + kOrderEntries;             // 600
const int kOldMaxPattern = 63;           // what the order table of that format could name
const int kOldMaxWords = 32768;          // 64 KB, the most an old sample could hold
static_assert(kOldPatternDataOffset == 600, "old modules: 600-byte header");

// Names hold printable characters, or zeros as padding.
bool PrintableText(const String& text, int from, int n) {
    for (int k = from; k < from + n; ++k) {
        int c = ModuleByte(text, k);
        if (c != 0 && (c < 32 || c > 126)) return false;
    }
    return true;
}

// Loop start of old slot i in words. The oldest files store it in bytes: when the
// loop only fits the sample read that way, it is halved.
int OldLoopStartWords(const String& text, int i) {
    int h = kSampleHeaders + kSampleHeaderSize * (i - 1);
    int n = ModuleByte(text, h + 22) * 256 + ModuleByte(text, h + 23);
    int start = ModuleByte(text, h + 26) * 256 + ModuleByte(text, h + 27);
    int length = ModuleByte(text, h + 28) * 256 + ModuleByte(text, h + 29);
    if (length > 1 && start + length > n && start / 2 + length <= n) return start / 2;
    return start;
}

// The header of an old module: printable names, no finetune, volumes up to 64, loops
// inside their samples, a song length of 1..128 and pattern numbers up to 63.
bool OldHeaderPlausible(const String& text) {
    if (text.Length() < kOldPatternDataOffset || !PrintableText(text, 0, kTitleSize)) return false;
    for (int i = 1; i <= kOldSlots; ++i) {
        int h = kSampleHeaders + kSampleHeaderSize * (i - 1);
        if (!PrintableText(text, h, kSampleNameSize)) return false;
        int n = ModuleByte(text, h + 22) * 256 + ModuleByte(text, h + 23);
        int length = ModuleByte(text, h + 28) * 256 + ModuleByte(text, h + 29);
        if (n > kOldMaxWords || ModuleByte(text, h + 24) > 15 || ModuleByte(text, h + 25) > 64) return false;
        if (length > 1 && OldLoopStartWords(text, i) + length > n) return false;
    }
    int songLength = ModuleByte(text, kOldSongLengthOffset);
    if (songLength < 1 || songLength > kOrderEntries) return false;
    for (int k = 0; k < kOrderEntries; ++k)
        if (ModuleByte(text, kOldOrderTableOffset + k) > kOldMaxPattern) return false;
    return true;
}

// Highest pattern named by the first `entries` order entries.
int OldHighestPattern(const String& text, int entries = kOrderEntries) {
    int highest = 0;
    for (int k = 0; k < entries; ++k) highest = std::max(highest, ModuleByte(text, kOldOrderTableOffset + k));
    return highest;
}

// Every cell names one of the 15 samples and a period of the table's range (or none).
bool OldPatternsPlausible(const String& text, int highest, int lowestPeriod, int highestPeriod) {
    for (int k = kOldPatternDataOffset; k < kOldPatternDataOffset + kPatternSize * (highest + 1); k += 4) {
        int b0 = ModuleByte(text, k), b1 = ModuleByte(text, k + 1), b2 = ModuleByte(text, k + 2);
        int period = (b0 & 15) * 256 + b1;
        if ((b0 & 0xF0) != 0 || (b2 >> 4) > kOldSlots) return false;
        if (period != 0 && (period < lowestPeriod || period > highestPeriod)) return false;
    }
    return true;
}

int OldSampleBytes(const String& text) {
    int total = 0;
    for (int i = 1; i <= kOldSlots; ++i) total += StoredSampleBytes(text, i);
    return total;
}

// The highest pattern an old module stores; -1 when its patterns are cut short. Other programs
// left pattern numbers past the song length in the order table without storing those patterns:
// a file that holds exactly the patterns the song plays and the samples stores no more.
int OldStoredPatterns(const String& text) {
    const int highest = OldHighestPattern(text);
    if (text.Length() >= kOldPatternDataOffset + kPatternSize * (highest + 1)) return highest;
    const int played = OldHighestPattern(text, ModuleByte(text, kOldSongLengthOffset));
    if (text.Length() == kOldPatternDataOffset + kPatternSize * (played + 1) + OldSampleBytes(text)) return played;
    return -1;
}

// The old module rewritten into the 31-sample layout: slots 16..31 empty as a cleared
// slot is, loop starts in words, and the restart byte of a song that names none. The
// old format's byte at 471 is no restart position (the oldest files keep a replay
// tempo there, later ones a fixed value; their players start again from the first
// position), so it is dropped.
// Order entries naming patterns the file does not store (past the song length) become 0.
String OldToModule(const String& text) {
    const int stored = OldStoredPatterns(text);
    StringBuilder b(text.Length() + kPatternDataOffset - kOldPatternDataOffset);
    for (int k = 0; k < kOldSongLengthOffset; ++k) {
        int i = (k - kSampleHeaders) / kSampleHeaderSize + 1, field = (k - kSampleHeaders) % kSampleHeaderSize;
        int start = k >= kSampleHeaders ? OldLoopStartWords(text, i) : 0;
        if (k >= kSampleHeaders && field == 26) b.Append(start >> 8);
        else if (k >= kSampleHeaders && field == 27) b.Append(start & 255);
        else b.Append(ModuleByte(text, k));
    }
    for (int i = kOldSlots + 1; i <= 31; ++i) {
        for (int k = 0; k < kSampleNameSize; ++k) b.Append('_');
        const int emptySlot[8] = {0, 0, 0, 64, 0, 0, 0, 1};  // length, finetune, volume 64, loop 0 + 1 word
        for (int x : emptySlot) b.Append(x);
    }
    b.Append(ModuleByte(text, kOldSongLengthOffset));
    b.Append(kNoRestart);
    for (int k = 0; k < kOrderEntries; ++k) {
        int p = ModuleByte(text, kOldOrderTableOffset + k);
        b.Append(p <= stored ? p : 0);
    }
    for (const char* s = kSignatures[0]; *s; ++s) b.Append(*s);
    for (int k = kOldPatternDataOffset; k < text.Length(); ++k) b.Append(text[k] & 255);
    return b.ToString();
}

// Nearest note of every 12-bit period among the finetune-0 periods, by pitch: finetuned
// periods land on their note, periods beyond the three octaves on C-1 or B-3.
struct PeriodLookup {
    int8_t note[4096];
    explicit PeriodLookup(const Array<int>& periods) {
        note[0] = 0;
        for (int period = 1; period < 4096; ++period) {
            int best = 0;
            double bestDistance = 1e9;
            for (int m = 0; m < Song::kNotes; ++m) {
                double d = std::fabs(std::log(static_cast<double>(period) / periods[m]));
                if (d < bestDistance) bestDistance = d, best = m;
            }
            note[period] = static_cast<int8_t>(48 - best);
        }
    }
};

}  // namespace

void Song::PackCell(const ::Cell& c, int b[4]) const {
    bool hasNote = c.note >= 13 && c.note <= 48;  // anything else is stored as period 0
    int period = c.period > 0 && c.period < 4096 ? c.period : hasNote ? periodTable[48 - c.note] : 0;
    b[0] = (c.sample & 0xF0) + (period >> 8);
    b[1] = period & 255;
    b[2] = (c.sample & 15) * 16 + (c.effect & 15);
    b[3] = c.param & 255;
}

::Cell Song::UnpackCell(const int b[4]) const {
    const int period = (b[0] & 15) * 256 + b[1];
    const int note = NoteOfPeriod(period);
    const bool exact = period == 0 || periodTable[48 - note] == period;
    return {note, (b[0] & 0xF0) + (b[2] >> 4), b[2] & 15, b[3], exact ? 0 : period};
}

bool Song::ValidRestart(int position) const {
    return position >= 0 && position < songLength && position < kOrderEntries;
}

int Song::NoteOfPeriod(int period) const {
    static const PeriodLookup lookup(periodTable);
    return period >= 0 && period < 4096 ? lookup.note[period] : 0;
}

void Song::BuildModule() {
    highestPattern = 0;
    for (int k = 0; k < kOrderEntries; ++k)
        if ((orderList[k] & 255) > highestPattern) highestPattern = orderList[k] & 255;

    int sampleBytes = 0;
    for (int i = 1; i <= 31; ++i) sampleBytes += 2 * LengthWords(sampleLength[i]);
    // The new image goes where the old one was: rebuilt on every repeat of a held length arrow,
    // two megabytes of fresh memory each time would cost more than the building.
    StringBuilder out;
    moduleOut = String();
    out.Recycle(moduleText);
    out.Reserve(kPatternDataOffset + kPatternSize * (highestPattern + 1) + sampleBytes);
    ModuleWriter w{out, *this};
    WalkHeader(*this, w);
    int p = 0;
    WalkPatterns(w, highestPattern, p);

    // Each slot fills exactly the words its header announces: an odd length
    // gains one zero byte, a short data string is padded with zeros.
    for (int i = 1; i <= 31; ++i) {
        int stored = 2 * LengthWords(sampleLength[i]);
        const String& data = sampleData[i];
        int n = Clamp(sampleLength[i], 0, stored);
        if (n > data.Length()) n = data.Length();
        for (int k = 0; k < n; ++k) out.Append(data[k] & 255);
        for (int k = n; k < stored; ++k) out.Append(0);
    }

    moduleOut = out.ToString();
    moduleText = moduleOut;
}

int Song::ModuleLayout(const String& text) const {
    if (EightChannelsByItsSize(text)) return kTooManyChannels;
    if (KnownSignature(text))
        return text.Length() < kPatternDataOffset + kPatternSize * (HighestPattern(text) + 1) ? kDamagedModule : 31;
    if (MultiChannelSignature(text)) return kTooManyChannels;
    if (!OldHeaderPlausible(text)) return kNotAModule;
    int highest = OldStoredPatterns(text);
    if (highest < 0) return kDamagedModule;
    int lowest = periodTable[0], highestPeriod = periodTable[0];
    for (int k = 0; k < periodTable.Length(); ++k)
        lowest = std::min(lowest, periodTable[k]), highestPeriod = std::max(highestPeriod, periodTable[k]);
    if (!OldPatternsPlausible(text, highest, lowest, highestPeriod)) return kNotAModule;
    // Past these checks a short sample area is read as a 31-sample module's is: what is there.
    return kOldSlots;
}

int Song::ParseModule() {
    const int layout = ModuleLayout(moduleText);
    if (layout < 0) return layout;
    if (layout == kOldSlots) moduleText = OldToModule(moduleText);
    const String text = moduleText;
    int highest = HighestPattern(text);
    signature = std::max(SignatureIndex(text), 0);

    orderList = Array<int>(255);
    ModuleReader r{text, *this, moduleCursor};
    moduleCursor = 0;
    WalkHeader(*this, r);
    // Kept either way: a position, or the byte the file's program writes for none (0x78, 127, ...).
    if (!ValidRestart(restartPosition)) restartPosition |= kRestartNoPosition;
    highestPattern = highest;
    Print(String("Patternlength: ") + String::FromInt(highestPattern));
    Print(String("Songlength: ") + String::FromInt(songLength));

    moduleCursor = patternDataOffset;
    // Kept on purpose: songPosition ends at highestPattern + 1; callers reset it.
    WalkPatterns(r, highestPattern, songPosition);
    if (r.kept > 0) Print(String("Notes kept at the file's own periods: ") + String::FromInt(r.kept));

    CutSampleData();
    moduleCutShort = text.Length() < sampleDataOffset + StoredSampleTotal(text) ? 1 : 0;
    return 0;
}

int Song::ReadModule(const String& bytes) {
    const int layout = ModuleLayout(bytes);
    if (layout < 0) return layout;
    moduleText = bytes;
    ClearPatterns();
    return ParseModule();
}

// A slot's length or loop changed: the module image is built again in memory (the panel shows
// its size, and a whole build is what it must equal) and the slot is cut from it. The other
// slots already hold what the image holds for them unless their data did not match their
// length, and only those are cut again.
uint32_t Song::RefreshSampleData(int slot) {
    ClampLoop(slot);
    BuildModule();
    return CutSampleData(slot);
}

// Every slot's data cut out of moduleText again, at most its declared length;
// the cursor steps by the bytes the header announces, so slots stay aligned.
uint32_t Song::CutSampleData(int changedSlot) {
    uint32_t cut = 0;
    sampleDataCursor = 0;
    sampleDataOffset = kPatternDataOffset + kPatternSize * (highestPattern + 1);
    sampleData[0] = String();
    for (int i = 1; i <= 31; ++i) {
        int stored = StoredSampleBytes(moduleText, i);
        int start = sampleDataOffset + sampleDataCursor;
        int n = Clamp(sampleLength[i], 0, stored);
        sampleDataCursor += stored;
        // Data of exactly n bytes was written whole, so cutting it again gives the same bytes.
        if (changedSlot != 0 && i != changedSlot && sampleData[i].Length() == n) continue;
        sampleData[i] = moduleText.Slice(start, start + n);
        cut |= uint32_t(1) << i;
    }
    return cut;
}
