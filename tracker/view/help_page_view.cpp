// help_page_view.cpp: the key list as the help page draws it over the pattern area: each line
// the keys in a column of their own, then the action; headings in the meters' colour.
#include <iterator>

#include "tracker/view/formatters.h"
#include "tracker/view/key_help.h"
#include "tracker/view/panel_layout.h"
#include "tracker/view/panel_view.h"

namespace {

constexpr int kHelpCount = static_cast<int>(std::size(kKeyHelp));
// On the page's first line, where reading starts: a hint at the bottom went unseen.
constexpr const char kHelpHint[] = "WHEEL: MORE  ANY KEY: CLOSE";

int TextLength(const char* s) {
    int n = 0;
    while (s[n]) ++n;
    return n;
}

}  // namespace

String PanelView::HelpLineText(int line) {
    const KeyHelp& h = kKeyHelp[line];
    TextLine text;
    if (!h.keys) return text.Add(h.action).ToString();
    text.Add(h.keys);
    for (int k = TextLength(h.keys); k <= panel::kHelpKeyCells; ++k) text.Add(' ');
    return text.Add(h.action).ToString();
}

int PanelView::HelpLineCount() { return kHelpCount; }

int PanelView::DrawHelpPage() const {
    const panel::PanelBox& box = panel::kHelpBox;
    SetColorOf(view.colours[6]);
    DrawRect(static_cast<float>(box.x), static_cast<float>(box.y), static_cast<float>(box.w),
             static_cast<float>(box.h));
    SetFont(view.panelFont);
    SetColorOf(view.colours[4]);
    DrawText(String(kHelpHint), panel::kHelpTextX, panel::kHelpHintY);
    const int last = view.helpTop + panel::kHelpLines < kHelpCount ? view.helpTop + panel::kHelpLines : kHelpCount;
    const String shown = TextLine().AddDecimal(view.helpTop + 1).Add('-').AddDecimal(last).Add(" OF ").AddDecimal(kHelpCount).ToString();
    DrawText(shown, static_cast<float>(panel::kHelpRightX - panel::kGlyphW * shown.Length()), panel::kHelpHintY);
    for (int i = 0; i < panel::kHelpLines && view.helpTop + i < kHelpCount; ++i) {
        const int line = view.helpTop + i;
        SetColorOf(kKeyHelp[line].keys ? view.colours[3] : view.colours[7]);  // headings in the meters' colour
        DrawText(HelpLineText(line), panel::kHelpTextX, panel::kHelpFirstY + i * panel::kHelpLinePitch);
    }
    return 0;
}
