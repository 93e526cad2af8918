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

String Undone(const char* label) {
    return label ? String("UNDO ") + String(label) + String("...") : String(kNothingToUndo);
}

String Redone(const char* label) {
    return label ? String("REDO ") + String(label) + String("...") : String(kNothingToRedo);
}

}  // namespace msg
