// view_state.h: ViewState, what the panel shows and how: the views and the dialog that are open,
// the mouse, the skin and the settings it was drawn from (with the user's
// settings file and its folders), and the drawing state that only a frame writes.
//
// c_MyApp derives from it, as from Song, PlayState and EditorState, so its fields keep their
// names at every use. It belongs with the screen, not the song; it sits in the song's folder
// only while the application object (my_app.h) does, and moves with it.
#pragma once

#include "graphics/graphics_context.h"
#include "runtime/array.h"
#include "runtime/ref.h"
#include "runtime/string.h"
#include "tracker/view/sample_editor_state.h"

// One channel's level meter and oscilloscope trace; written only while a frame is drawn.
struct ChannelMeters {
    float vuLevel = 64;             // 0 = full bar, 64 = nothing drawn
    int scopeSample = 0;            // slot traced, 0..31
    float scopePos = 0;             // bytes into the traced sample
    float scopeValue = 0;           // last plotted offset, pixels
    float scopeNote = 0;            // note number of the last trigger
    String scopeData;               // object: traced bytes, taken at trigger time (reference counted, not collected)
    float scopeStartPos = 0;        // bytes, frame start
    unsigned kicksSeen = 0;         // the channel's chanKicks as the last frame found it
    int kick = 0;                   // 0/1: a note started since the frame before; this frame's displays show it
};

// A colour slot of the settings as the drawing takes it.
struct SkinColour {
    float r = 0, g = 0, b = 0;  // 0..255 each
};

struct ViewState {
    // ---- Views, dialog and mouse (cursor, modes, blocks: EditorState; the status line: StatusLine)
    int clearDialogOpen = 0;          // 0/1
    int sampleViewShown = 0;          // 0/1
    int aboutShown = 0;               // 0/1
    int spectrumShown = 0;            // 0/1
    int helpShown = 0;                // 0/1: the key list over the pattern area
    int helpTop = 0;                  // its first line shown, moved by the wheel
    SampleEditorState sampleEditor;   // the large sample editor over the pattern area
    int mouseX = 0, mouseY = 0;       // window pixels, copied each input pass
    int mouseWheel = 0;               // wheel steps since the last pass
    int panelOffset = 10;             // logical pixels of the panel inside the canvas
    Array<int> titleCodes;            // codes of "QUILLHARBOUR V" and the version; the first 17 are the first status
    String logoBits;                  // 85 "0"/"1": 17 columns x 5 rows, row-major, "1" = dot

    // ---- Skin and configuration ----------------------------------------------------
    String configText;                // config.ini without line breaks and spaces
    Array<String> configItems;        // configText split at ";": scale, then eight colours
    int scale = 2;                    // window pixels per logical pixel, >= 1
    // Colour slots [3] "r", "g", "b" 0..255 each, in config.ini's order after the scale. Where each
    // is drawn: 0 mute boxes, 1 pattern text, 2 mute digits, 3 panel values and status line,
    // 4 pattern view's current row, 5 scope traces, 6 canvas border, 7 level meters and spectrum.
    Array<String> configList0, configList1, configList2, configList3;
    Array<String> configList4, configList5, configList6, configList7;
    SkinColour colours[8];            // configList0..7 as numbers, taken when the settings are applied
    String userSettingsPath;          // the user's own config.ini; "" = nothing is remembered (no home, tests)
    Array<String> userConfigItems;    // that file's items as last read or written; "" = as shipped
    String songFolder;                // folder of the last song chosen; "" = the music or home folder
    String sampleFolder;              // folder of the last sample chosen; "" likewise
    String scaleFile;                 // the settings file the scale came from; "" = config.ini
    int settingsReplaced = 0;         // 0/1: the user's file or an item of it could not be used
    String midiPort;                  // MIDI port listened to: the first whose name holds it; "" = every port
    int midiLowestC = 48;             // MIDI note number played as C-1, 0..92 (C-1..B-3 on the keyboard)
    int midiVelocity = 0;             // 0/1: a MIDI note's velocity is written as Cxx with it
    // 0/1: letting go of a note key ends its preview. Off as shipped: a note typed into the pattern
    // is a short tap, and its audition would end with it (README's "Your own settings").
    int releaseEndsPreview = 0;
    Ref<c_Image> backgroundImage;     // whole panel; none when its file is missing
    Ref<c_Image> sampleDisplayImage;  // sample view background
    Ref<c_Image> mouseCursorImage;    // the drawn mouse pointer
    Ref<c_Image> spectraBackImage;    // spectrum view background
    Ref<c_Image> aboutImage;          // about box
    Ref<c_Image> clearImage;          // clear dialog
    Ref<c_Image> vuMeterBackImage;    // level meter background
    Ref<c_Image> redCursorImage;      // edit cursor
    Ref<c_Image> spectraImage;        // spectrum bars
    Ref<c_Font> panelFont;            // 8-pixel cells, all panel text
    Ref<c_Font> bigFont;              // the pattern view's current row

    // ---- Drawing state: written only while a frame is drawn (timer, meters, scopes, spectrum)
    int timerSeconds = 0;             // seconds shown
    int rowsAround = 7;               // rows drawn above and below the current row
    int charSize = 8;                 // glyph cell, logical pixels
    ChannelMeters meters[4];          // meters[k] is channel k + 1
    Array<float> spectrumBins;        // [36] main bar height 0..36
    Array<float> spectrumLeftBins;    // [36] side bar one slot left
    Array<float> spectrumRightBins;   // [36] side bar one slot right
    Array<int> spectrumBarOfNote;     // [37] band of note 13 + i

    ViewState();                      // the title's codes, the logo and the spectrum's tables
    void Mark();                      // the collected fields, in the order above
};
