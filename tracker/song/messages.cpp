// messages.cpp: the status texts built at run time.
#include "tracker/song/messages.h"

namespace msg {

String Exporting(int percent) { return String("EXPORTING ") + String::FromInt(percent) + String("%"); }

String Undone(const char* label) {
    return label ? String("UNDO ") + String(label) + String("...") : String(kNothingToUndo);
}

String Redone(const char* label) {
    return label ? String("REDO ") + String(label) + String("...") : String(kNothingToRedo);
}

}  // namespace msg
