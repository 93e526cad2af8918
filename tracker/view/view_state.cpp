// view_state.cpp: the view state's construction and marking, and its constant tables (the
// title, the logo, the spectrum bands).
#include "tracker/view/view_state.h"

namespace {

const char kTitle[] = "QUILLHARBOUR V" QH_VERSION;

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

}  // namespace

ViewState::ViewState() {
    const int n = static_cast<int>(sizeof kTitle) - 1;
    titleCodes = Array<int>(n);
    for (int i = 0; i < n; ++i) titleCodes[i] = kTitle[i];
    logoBits = String(kLogoBits);

    spectrumBins = Array<float>(36);
    spectrumLeftBins = Array<float>(36);
    spectrumRightBins = Array<float>(36);
    spectrumBarOfNote = Array<int>(37);
    for (int i = 0; i < 37; ++i) spectrumBarOfNote[i] = kSpectrumBarOfNote[i];
}

void ViewState::Mark() {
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
    MarkObject(spectrumBins);
    MarkObject(spectrumLeftBins);
    MarkObject(spectrumRightBins);
    MarkObject(spectrumBarOfNote);
}
