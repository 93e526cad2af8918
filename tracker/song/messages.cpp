// messages.cpp: the status texts built at run time.
#include "tracker/song/messages.h"

namespace msg {

String Solo(int channel) { return String("SOLO CHANNEL ") + String::FromInt(channel); }

String Speed(int speed) { return String(speed < 10 ? "SPEED 0" : "SPEED ") + String::FromInt(speed); }

String Tempo(int tempo) { return String("TEMPO ") + String::FromInt(tempo) + String(" BPM"); }

String Exporting(int percent) { return String("EXPORTING ") + String::FromInt(percent) + String("%"); }

// Past 9999 the word NOTES would not fit the field.
String Stayed(int notes) {
    const char* words = notes == 1 ? " NOTE STAYED" : notes <= 9999 ? " NOTES STAYED" : " STAYED...";
    return String::FromInt(notes) + String(words);
}

namespace {

// The status field's room after a five-character prefix, in capitals, digits and signs only.
String PortShown(const char* prefix, const String& portName) {
    String out(prefix);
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
    return label ? String("UNDO ") + String(label) + String("...") : String(kNothingToUndo);
}

String Redone(const char* label) {
    return label ? String("REDO ") + String(label) + String("...") : String(kNothingToRedo);
}

}  // namespace msg
