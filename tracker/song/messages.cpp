// messages.cpp: the status texts built at run time.
#include "tracker/song/messages.h"

#include <cstdio>

namespace msg {

String Solo(int channel) { return String("SOLO CHANNEL ") + String::FromInt(channel); }

// Pads to two digits: speed 6 reads "SPEED 06", speed 12 "SPEED 12".
String Speed(int speed) { return String(speed < 10 ? "SPEED 0" : "SPEED ") + String::FromInt(speed); }

String Tempo(int tempo) { return String("TEMPO ") + String::FromInt(tempo) + String(" BPM"); }

String Exporting(int percent) { return String("EXPORTING ") + String::FromInt(percent) + String("%"); }

String Bounced(int quieterDb) {
    // Zero or less means no level change; larger values are capped, so 150 shows "BOUNCED -99 DB".
    if (quieterDb <= 0) return String("BOUNCED...");
    return String("BOUNCED -") + String::FromInt(quieterDb > 99 ? 99 : quieterDb) + String(" DB");
}

String ExportingStem(int channel, int percent) {
    return String("CHANNEL ") + String::FromInt(channel) + String(": ") + String::FromInt(percent) + String("%");
}

// Past 9999 the word NOTES would not fit the field.
String Stayed(int notes) {
    // One note reads "1 NOTE STAYED"; 10000 reads "10000 STAYED...".
    const char* words = notes == 1 ? " NOTE STAYED" : notes <= 9999 ? " NOTES STAYED" : " STAYED...";
    return String::FromInt(notes) + String(words);
}

namespace {

// The status field's room after a five-character prefix, in capitals, digits and signs only.
String PortShown(const char* prefix, const String& portName) {
    String out(prefix);
    // Copies characters until a colon or until the text reaches kStatusWidth; lower-case letters
    // become capitals and anything outside codes 32..95 becomes '?', so "usb in:0" shows as "MIDI
    // USB IN".
    for (int k = 0; k < portName.Length() && out.Length() < kStatusWidth; ++k) {
        int c = portName[k];
        if (c == ':') break;
        if (c >= 'a' && c <= 'z') c -= 32;
        if (c < 32 || c > 95) c = '?';
        out = out + String::FromChar(c);
    }
    return out;
}

}  // namespace

String MidiPortOpened(const String& portName) { return PortShown("MIDI ", portName); }

String MidiPortLost(const String& portName) { return PortShown("LOST ", portName); }

String Undone(const char* label) {
    // A null label means there was no step to undo.
    return label ? String("UNDO ") + String(label) + String("...") : String(kNothingToUndo);
}

String Redone(const char* label) {
    return label ? String("REDO ") + String(label) + String("...") : String(kNothingToRedo);
}

namespace {

String Format(const char* format, int a, int b = 0, int c = 0, int d = 0) {
    char text[40];
    // Always passes four ints, whatever the format reads; the text is cut at 39 characters.
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return String(text);
}

const char* CodeOf(int rule) {
    const int n = static_cast<int>(sizeof kFindingCodes / sizeof kFindingCodes[0]);
    // A rule outside the table gets an empty code.
    return rule >= 0 && rule < n ? kFindingCodes[rule] : "";
}

}  // namespace

String CellFinding(int rule, int position, int row, int channel, int effect, int param) {
    // Channels show one-based: channel 0 reads "C1".
    const String place = Format("P%02d R%02d C%d ", position, row, channel + 1);
    const char* code = CodeOf(rule);
    if (*code) return place + String(code);
    // A rule without a code shows the cell's effect instead: effect 15 with param 0x20 reads
    // "F20?".
    return place + Format("%X%02X?", effect & 15, param & 255);
}

String SlotFinding(int rule, int slot) { return Format("S%02d ", slot) + String(CodeOf(rule)); }

String FindingCount(int count) {
    // No findings leave the field empty; counts above 9999 show as 9999.
    if (count <= 0) return String();
    return Format("W%d", count > 9999 ? 9999 : count);
}

String SavedWithWarnings(int count) {
    if (count <= 0) return String(kAllRight);
    if (count > 99) return String("SAVED, 99+ WARN");
    return Format("SAVED, %d WARN...", count);
}

}  // namespace msg
