// help_page.cpp: the help page's keys; its drawing is tracker/view's (help_page_view.cpp).
// Ctrl+H shows it from its first line, the mouse wheel scrolls it, and any key closes it without
// doing anything else, so a key pressed to get rid of the page never edits the song behind it.
#include "host/app.h"
#include "tracker/app/editor.h"
#include "tracker/view/panel_layout.h"

namespace {

// A step of the wheel brings one line in: at three, a few quick steps carried whole sections
// past before they could be read.
constexpr int kWheelLines = 1;

}  // namespace

int c_Editor::ShowHelp() {
    helpShown = 1;
    helpTop = 0;
    return 0;
}

int c_Editor::ScrollHelp(int lines) {
    const int count = PanelView::HelpLineCount();
    const int last = count > panel::kHelpLines ? count - panel::kHelpLines : 0;
    helpTop += lines;
    if (helpTop > last) helpTop = last;
    if (helpTop < 0) helpTop = 0;
    return 0;
}

// Keyboard keys only (codes 4..255): a click or the wheel leaves the page open.
bool c_Editor::CloseHelpOnKey() {
    if (helpShown == 0 || !inputDevice) return false;
    for (int k = 0; k < inputDevice->hitQueueCount; ++k) {
        const int code = inputDevice->hitQueue[k];
        if (code > kKeyMouseMiddle && code < kKeyJoystickFirst) {
            helpShown = 0;
            return true;
        }
    }
    return false;
}

int c_Editor::HandleHelpWheel() {
    if (mouseWheel != 0) ScrollHelp(-mouseWheel * kWheelLines);
    return 0;
}
