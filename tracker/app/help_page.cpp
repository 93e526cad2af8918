// help_page.cpp: the key list over the pattern area. Ctrl+H shows it from its first line, the
// mouse wheel scrolls it, and any key closes it without doing anything else, so a key pressed
// to get rid of the page never edits the song behind it.
#include <iterator>

#include "host/app.h"
#include "tracker/app/editor.h"
#include "tracker/view/formatters.h"
#include "tracker/view/key_help.h"
#include "tracker/view/panel_layout.h"

namespace {

constexpr int kHelpCount = static_cast<int>(std::size(kKeyHelp));
constexpr int kWheelLines = 3;
constexpr const char kHelpFooter[] = "WHEEL: MORE      ANY KEY: CLOSE";

int TextLength(const char* s) {
    int n = 0;
    while (s[n]) ++n;
    return n;
}

}  // namespace

String c_Editor::HelpLineText(int line) {
    const KeyHelp& h = kKeyHelp[line];
    TextLine text;
    if (!h.keys) return text.Add(h.action).ToString();
    text.Add(h.keys);
    for (int k = TextLength(h.keys); k <= panel::kHelpKeyCells; ++k) text.Add(' ');
    return text.Add(h.action).ToString();
}

int c_Editor::HelpLineCount() { return kHelpCount; }

int c_Editor::ShowHelp() {
    helpShown = 1;
    helpTop = 0;
    return 0;
}

int c_Editor::ScrollHelp(int lines) {
    const int last = kHelpCount > panel::kHelpLines ? kHelpCount - panel::kHelpLines : 0;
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

int c_Editor::DrawHelpPage() const {
    const panel::PanelBox& box = panel::kHelpBox;
    SetColorOf(colours[6]);
    DrawRect(static_cast<float>(box.x), static_cast<float>(box.y), static_cast<float>(box.w),
             static_cast<float>(box.h));
    SetFont(panelFont);
    for (int i = 0; i < panel::kHelpLines && helpTop + i < kHelpCount; ++i) {
        const int line = helpTop + i;
        SetColorOf(kKeyHelp[line].keys ? colours[3] : colours[7]);  // headings in the meters' colour
        DrawText(HelpLineText(line), panel::kHelpTextX, panel::kHelpFirstY + i * panel::kHelpLinePitch);
    }
    SetColorOf(colours[4]);
    DrawText(String(kHelpFooter), panel::kHelpTextX, panel::kHelpFooterY);
    return 0;
}
