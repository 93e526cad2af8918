// The frame without a window: texts and indicators at their panel positions, the play timer,
// the pointer tint, the pattern view, and that drawing leaves the song and editor untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "host/game.h"
#include "tests/tracker/editor/recording_device.h"
#include "tracker/view/formatters.h"
#include "tracker/song/mod_effects.h"

namespace {

class Screen : public ::testing::Test {
protected:
    ScreenFixture f;
    c_Tracker& app = *f.app;

    std::vector<DrawnText> Frame() {
        f.BeginFrame();
        app.OnRender();
        return TextsOf(*f.device, app.panelFont);
    }
};

TEST_F(Screen, PanelValuesStandAtTheirPositions) {
    app.songPosition = 2;
    app.orderList[2] = 100;
    app.songLength = 3;
    app.currentSample = 31;
    app.sampleFinetune[31] = 8;
    app.sampleVolume[31] = 64;
    app.sampleLength[31] = 0x10000;  // only the lowest four digits fit
    app.sampleRepeatStart[31] = 0x1F;
    app.sampleRepeatLength[31] = 2;
    app.songTitle = String("ab") + String::FromChar(0) + String::FromChar(0);
    app.sampleNames[31] = "kick";
    app.statusText = "ALL RIGHT";
    app.stereoSeparation = 2;
    app.editStep = 7;
    app.moduleText = String::FromBytes(std::string(1084, 'x').data(), 1084);
    struct Case { float x, y; const char* text; };
    const Case cases[] = {
        {64, 1, "0002"}, {64, 12, "0100"}, {64, 23, "0003"}, {64, 34, "  -8"}, {64, 45, "001F"}, {64, 56, "0040"},
        {64, 67, "0000"}, {64, 78, "001F"}, {64, 89, "0002"}, {104, 100, "ab__"}, {104, 111, "kick"},
        {280, 125, "1084"}, {88, 125, "ALL RIGHT"}, {8, 125, "100"}, {124, 45, "100%"},
        {164, 45, "ST07"},
    };
    std::vector<DrawnText> texts = Frame();
    for (const Case& c : cases) EXPECT_EQ(TextAt(texts, c.x, c.y), c.text) << "at " << c.x << ", " << c.y;
    for (const Case& c : cases) {
        for (const DrawnText& t : texts)
            if (t.x == c.x && t.y == c.y) { EXPECT_EQ(t.r, 10) << c.text << " in the panel text colour"; }
    }
}

TEST_F(Screen, EditStepShowsTwoDigitsFrom0To16) {
    for (auto [step, text] : {std::pair<int, const char*>{0, "ST00"}, {1, "ST01"}, {16, "ST16"}}) {
        app.editStep = step;
        EXPECT_EQ(TextAt(Frame(), 164, 45), text);
    }
}

// The output filter model on the scope window's bottom line, with "+" while the song's
// switchable filter is heard on; nothing when the model is off.
TEST_F(Screen, FilterModelShowsOnlyWhenChosen) {
    struct Case { int model, playing, filterOn; const char* text; };
    const Case cases[] = {
        {0, 1, 1, "<none>"}, {1, 0, 0, "F4.4K"}, {2, 0, 0, "F34K"}, {1, 1, 1, "F4.4K+"}, {2, 0, 1, "F34K"},
    };
    for (const Case& c : cases) {
        app.filterModel = c.model;
        app.playing = c.playing;
        app.filterOn = c.filterOn;
        EXPECT_EQ(TextAt(Frame(), 124, 90), c.text) << c.model << " " << c.playing << " " << c.filterOn;
    }
    app.playing = 0;
}

// Over the pattern area, after the meters and the cursor: a box, its first line saying how to
// scroll and close it and which lines are shown, then the lines from helpTop.
TEST_F(Screen, HelpPageCoversThePatternAreaWithTheKeyListFromItsTopLine) {
    EXPECT_EQ(TextAt(Frame(), 4, 136), "<none>") << "not shown";
    app.helpShown = 1;
    const int n = c_Editor::HelpLineCount();
    for (int top : {0, 3, n - 14}) {
        app.helpTop = top;
        std::vector<DrawnText> texts = Frame();
        EXPECT_EQ(TextAt(texts, 4, 136), "WHEEL: MORE  ANY KEY: CLOSE") << "where reading starts";
        const std::string shown = std::to_string(top + 1) + "-" + std::to_string(top + 14) + " OF " + std::to_string(n);
        EXPECT_EQ(TextAt(texts, 316 - 8.0f * shown.size(), 136), shown);
        for (int i = 0; i < 14; ++i)
            EXPECT_EQ(TextAt(texts, 4, 144 + 8.0f * i), c_Editor::HelpLineText(top + i).EncodeUtf8()) << i;
        EXPECT_EQ(TextAt(texts, 4, 144 + 8.0f * 14), "<none>") << "the last line ends with the panel";
        const DrawnRect& box = f.device->rects.back();
        EXPECT_EQ(box.x, 0);
        EXPECT_EQ(box.y, 134);
        EXPECT_EQ(box.w, 320);
        EXPECT_EQ(box.h, 122);
    }
}

TEST_F(Screen, ModuleSizeEndsAtX312WhateverItsLength) {
    for (int size : {7, 1084, 123456}) {
        app.moduleText = String::FromBytes(std::string(size, 'x').data(), size);
        std::vector<DrawnText> texts = Frame();
        std::string digits = std::to_string(size);
        EXPECT_EQ(TextAt(texts, 312 - 8.0f * digits.size(), 125), digits);
    }
}

// The bar stands after the name's text: its padding, NULs from a file or the "_" Enter fills
// with, is no text and is not shown while the name is typed.
TEST_F(Screen, EntryBarFollowsTheTextBeingTyped) {
    const std::string nuls(11, '\0');
    struct Case { std::string name; int titleEdit, nameEdit; float barX, barY; const char* shown; };
    const Case cases[] = {
        {"", 1, 0, 104, 107, ""},
        {"SONG", 1, 0, 136, 107, "SONG"},
        {"Ah Robyn." + nuls, 1, 0, 104 + 8 * 9, 107, "Ah Robyn."},
        {"Harbour Lights______", 1, 0, 104 + 8 * 14, 107, "Harbour Lights"},
        {"bass drum_____________", 0, 1, 104 + 8 * 9, 118, "bass drum"},
        {std::string(22, '_'), 0, 1, 104, 118, ""},
        {"no_padding_", 0, 1, 104 + 8 * 10, 118, "no_padding"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const String name = String::FromBytes(c.name.data(), c.name.size());
        app.songTitle = c.titleEdit ? name : String("SONG");
        app.sampleNames[app.currentSample] = c.nameEdit ? name : String("kick");
        app.titleEdit = c.titleEdit;
        app.sampleNameEdit = c.nameEdit;
        const std::vector<DrawnText> texts = Frame();
        EXPECT_EQ(TextAt(texts, 104, c.titleEdit ? 100 : 111), *c.shown ? c.shown : "<none>");
        int bars = 0;
        for (const DrawnRect& r : f.device->rects)
            if (r.r == 128 && r.g == 0 && r.b == 128) {
                ++bars;
                EXPECT_EQ(r.x, c.barX);
                EXPECT_EQ(r.y, c.barY);
                EXPECT_EQ(r.w, 8);
                EXPECT_EQ(r.h, 2);
            }
        EXPECT_EQ(bars, 1);
    }
}

// The timer shows the song time the player reports, minutes and seconds, and 0:00 while stopped.
TEST_F(Screen, PlayTimerShowsThePlayersSongTime) {
    app.playMilliseconds = 75000;
    EXPECT_EQ(TextAt(Frame(), 279, 100), "0:00") << "stopped";
    app.playing = 1;
    struct Case { int ms; const char* text; };
    const Case cases[] = {{0, "0:00"},    {999, "0:00"},    {9000, "0:09"},    {59999, "0:59"},
                          {60000, "1:00"}, {75000, "1:15"}, {127000, "2:07"}, {3600000, "60:00"}};
    for (const Case& c : cases) {
        app.playMilliseconds = c.ms;
        EXPECT_EQ(TextAt(Frame(), 279, 100), c.text) << c.ms;
        EXPECT_LT(app.timerSeconds, 60);
    }
}

TEST_F(Screen, MutedChannelsShowANumberedBoxInReversedColours) {
    app.channel[1].chanMuted = 1;
    app.channel[3].chanMuted = 1;
    std::vector<DrawnText> texts = Frame();
    std::vector<DrawnRect> boxes;
    for (const DrawnRect& r : f.device->rects)
        if (r.x == 309) boxes.push_back(r);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].y, 12);
    EXPECT_EQ(boxes[1].y, 34);
    EXPECT_EQ(boxes[0].w, 10);
    EXPECT_EQ(boxes[0].h, 9);
    EXPECT_EQ(boxes[0].r, 3);  // configList0 is 1,2,3
    EXPECT_EQ(boxes[0].b, 1);
    EXPECT_EQ(TextAt(texts, 309, 12), "2");
    EXPECT_EQ(TextAt(texts, 309, 34), "4");
    for (const DrawnText& t : texts)
        if (t.x == 309) { EXPECT_EQ(t.r, 9); }  // configList2 is 7,8,9
}

TEST_F(Screen, SignatureDotsFollowTheLogoBitsBelowThePanel) {
    Frame();
    int dots = 0;
    for (const DrawnRect& r : f.device->rects) {
        if (r.r != 21 || r.y < 256) continue;
        int c = static_cast<int>(r.x), row = static_cast<int>(r.y) - 256;
        EXPECT_EQ(app.logoBits[row * 17 + c], '1') << c << ", " << row;
        ++dots;
    }
    int ones = 0;
    for (int i = 0; i < 85; ++i) ones += app.logoBits[i] == '1';
    EXPECT_EQ(dots, ones);
    EXPECT_GT(ones, 0);
}

TEST_F(Screen, PointerIsTintedByModeAndPlacedInPanelCoordinates) {
    struct Case { int playing, editMode; float r, g, b; };
    const Case cases[] = {{0, 0, 255, 255, 255}, {1, 0, 255, 255, 0}, {0, 1, 64, 64, 255}, {1, 1, 64, 64, 255}};
    app.scale = 3;
    app.mouseX = 99;
    app.mouseY = 60;
    for (const Case& c : cases) {
        app.playing = c.playing;
        app.editMode = c.editMode;
        Frame();
        std::vector<DrawnPiece> pointer = f.PiecesOf(app.mouseCursorImage);
        ASSERT_EQ(pointer.size(), 1u);
        EXPECT_EQ(pointer[0].x, 23);
        EXPECT_EQ(pointer[0].y, 10);
        EXPECT_EQ(pointer[0].r, c.r);
        EXPECT_EQ(pointer[0].g, c.g);
        EXPECT_EQ(pointer[0].b, c.b);
        EXPECT_EQ(f.device->pieces.back().surface, app.mouseCursorImage->surface.get()) << "drawn last";
    }
}

TEST_F(Screen, WindowsAppearOnlyWhenSwitchedOn) {
    Frame();
    for (c_Image* image : {app.aboutImage.get(), app.clearImage.get(), app.spectraBackImage.get(),
                           app.sampleDisplayImage.get()})
        EXPECT_TRUE(f.PiecesOf(image).empty());
    app.aboutShown = app.clearDialogOpen = app.spectrumShown = app.sampleViewShown = 1;
    Frame();
    EXPECT_EQ(f.PiecesOf(app.aboutImage)[0].x, 120);
    EXPECT_EQ(f.PiecesOf(app.clearImage)[0].y, 140);
    EXPECT_EQ(f.PiecesOf(app.spectraBackImage).size(), 1u);
    EXPECT_EQ(f.PiecesOf(app.sampleDisplayImage).size(), 1u);
}

// The colour texts are turned into numbers when the settings are applied, not at every frame:
// texts changed behind the settings' back leave the frame as it was, applied settings change it.
TEST_F(Screen, ColoursAreTakenWhenTheSettingsAreApplied) {
    app.sampleViewShown = app.spectrumShown = 1;
    app.statusText = "ALL RIGHT";
    for (Array<String>* list : {&app.configList0, &app.configList1, &app.configList2, &app.configList3,
                                &app.configList4, &app.configList5, &app.configList6, &app.configList7})
        for (int k = 0; k < list->Length(); ++k) (*list)[k] = "99";
    std::vector<DrawnText> texts = Frame();
    int drawn = 0;
    for (const DrawnRect& r : f.device->rects) {
        EXPECT_TRUE(r.r != 99 && r.g != 99 && r.b != 99) << r.x << ", " << r.y;
        ++drawn;
    }
    for (const DrawnPiece& p : f.device->pieces) EXPECT_TRUE(p.r != 99 && p.g != 99 && p.b != 99) << p.x << ", " << p.y;
    EXPECT_GT(drawn, 100) << "the sample view and the spectrum draw rectangles";
    for (const DrawnText& t : texts) {
        if (t.x == 88 && t.y == 125) { EXPECT_EQ(std::vector<float>({t.r, t.g, t.b}), std::vector<float>({10, 11, 12})); }
    }

    app.ApplyConfig("2;1,2,3;4,5,6;7,8,9;40,50,60;13,14,15;16,17,18;19,20,21;22,23,24");
    texts = Frame();
    for (const DrawnText& t : texts) {
        if (t.x == 88 && t.y == 125) { EXPECT_EQ(std::vector<float>({t.r, t.g, t.b}), std::vector<float>({40, 50, 60})); }
    }
    EXPECT_EQ(TextAt(texts, 88, 125), "ALL RIGHT");
}

TEST_F(Screen, MissingSkinFilesAreSkippedNotDrawn) {
    app.backgroundImage = nullptr;
    app.mouseCursorImage = nullptr;
    app.vuMeterBackImage = nullptr;
    app.spectraImage = nullptr;
    app.spectrumShown = 1;
    std::vector<DrawnText> texts = Frame();
    EXPECT_EQ(TextAt(texts, 64, 1), "0000");
}

// >> Pattern view

TEST_F(Screen, RowTextHoldsTheRowNumberAndFourCells) {
    app.songPosition = 1;
    app.orderList[1] = 3;
    app.SetCell(0, 3 * 64 + 10, {25, 1, kEffectSetVolume, 64});
    app.SetCell(3, 3 * 64 + 10, {60, 31, kEffectSetSpeed, 255});  // transposed out of range: dashes, cell kept
    EXPECT_EQ(app.PatternRowText(10).ToNarrow(), "0A C-201C40 ---00000 ---00000 ---1FFFF");
    EXPECT_EQ(app.PatternRowText(63).ToNarrow(), "3F ---00000 ---00000 ---00000 ---00000");
}

// Row number of each drawn line, keyed by y; -1 for none.
std::map<float, std::string> LinesByY(const std::vector<DrawnText>& texts) {
    std::map<float, std::string> lines;
    for (const DrawnText& t : texts)
        if (t.x == 8 && t.y >= 138) lines[t.y] = t.text.substr(0, 2);
    return lines;
}

TEST_F(Screen, FifteenRowsAroundTheCurrentOneAndBlanksOutsideThePattern) {
    struct Case { int row; int above, below; const char* first; };
    const Case cases[] = {{0, 0, 7, "01"}, {3, 3, 7, "00"}, {32, 7, 7, "19"}, {63, 7, 0, "38"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        app.currentRow = c.row;
        std::vector<DrawnText> small = Frame();
        std::map<float, std::string> lines = LinesByY(small);
        EXPECT_EQ(static_cast<int>(lines.size()), c.above + c.below);
        if (!lines.empty()) { EXPECT_EQ(lines.begin()->second, c.first); }
        for (auto& [y, label] : lines) {
            int k = std::stoi(label, nullptr, 16) - c.row;
            EXPECT_EQ(y, k < 0 ? 187 + 7 * k : 194 + 7 * k) << label;
        }
        std::vector<DrawnText> big = TextsOf(*f.device, app.bigFont);
        ASSERT_EQ(big.size(), 1u);
        EXPECT_EQ(big[0].y, 186);
        EXPECT_EQ(big[0].text.substr(0, 2), TextLine().AddHex2(static_cast<float>(c.row)).ToString().ToNarrow());
        EXPECT_EQ(big[0].r, 10) << "current row in the panel text colour";
        for (const DrawnText& t : small)
            if (t.y >= 138) { EXPECT_EQ(t.r, 13) << "other rows in the pattern colour"; }
    }
}

// The characters of the pattern line at y as drawn, whatever pieces they came in, with the red
// component of each one's colour (-1 where nothing was drawn).
std::pair<std::string, std::vector<float>> LineAt(const std::vector<DrawnText>& texts, float y) {
    std::string text(38, ' ');
    std::vector<float> red(38, -1);
    for (const DrawnText& t : texts) {
        if (t.y != y) continue;
        for (size_t i = 0; i < t.text.size(); ++i) {
            int column = static_cast<int>((t.x - 8) / 8) + static_cast<int>(i);
            if (column < 0 || column >= 38 || t.text[i] == ' ') continue;
            text[size_t(column)] = t.text[i];
            red[size_t(column)] = t.r;
        }
    }
    return {text, red};
}

// A note kept at a file's own period reads as its nearest note in the level meters' colour
// (red 22 here), in the current row and the others alike; the rest of its row is unchanged.
TEST_F(Screen, NotesKeptAtTheFilesPeriodStandOutInTheirOwnColour) {
    app.SetCell(0, 0, {13, 2, 0, 0, 1712});   // current row, channel 1: C-0 shown as C-1
    app.SetCell(1, 5, {48, 1, 0, 0, 56});     // row 5, channel 2: B-4 shown as B-3
    app.SetCell(2, 5, {25, 1, 0, 0});         // an ordinary note beside it
    app.SetCell(3, 6, {25, 1, 12, 0x20, 0x1A9});  // row 6, channel 4: a slightly sharp C-2
    struct Case { int row; float y; c_Font* font; float rowRed; int keptColumn; };
    const Case cases[] = {
        {0, 186, app.bigFont.get(), 10, 3},
        {5, 194 + 7 * 5, app.panelFont.get(), 13, 12},
        {6, 194 + 7 * 6, app.panelFont.get(), 13, 30},
        {1, 194 + 7 * 1, app.panelFont.get(), 13, -1},
    };
    f.BeginFrame();
    app.OnRender();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        auto [text, red] = LineAt(TextsOf(*f.device, c.font), c.y);
        EXPECT_EQ(text, app.PatternRowText(c.row).ToNarrow());
        for (int k = 0; k < 38; ++k) {
            if (text[size_t(k)] == ' ') continue;
            const bool kept = c.keptColumn >= 0 && k >= c.keptColumn && k < c.keptColumn + 3;
            EXPECT_EQ(red[size_t(k)], kept ? 22 : c.rowRed) << "column " << k;
        }
    }
    EXPECT_EQ(app.PatternRowText(5).ToNarrow(), "05 ---00000 B-301000 C-201000 ---00000");
}

// The selection from channel 2's sample to channel 3's sample, rows 8..12 around current row 10:
// one bar per row from the first selected field to the end of the last, the channel gap included,
// none on the current row (its big font's cells would cover it).
TEST_F(Screen, SelectionBarsSpanTheSelectedFieldsOnEveryRowButTheCurrentOne) {
    app.currentRow = 10;
    app.selectionShown = 1;
    app.selectionAnchorRow = 12, app.selectionAnchorColumn = 9;  // drawn the same from either corner
    app.selectionEndRow = 8, app.selectionEndColumn = 5;
    Frame();
    std::vector<float> ys;
    for (const DrawnRect& r : f.device->rects)
        if (r.r == 64 && r.g == 64 && r.b == 64) {
            EXPECT_EQ(r.x, 32 + 72 + 24);
            EXPECT_EQ(r.x + r.w, 32 + 144 + 40);
            EXPECT_EQ(r.h, 8);
            ys.push_back(r.y);
        }
    std::sort(ys.begin(), ys.end());
    EXPECT_EQ(ys, (std::vector<float>{173, 180, 201, 208}));
    app.selectionShown = 0;
    Frame();
    for (const DrawnRect& r : f.device->rects) EXPECT_FALSE(r.r == 64 && r.g == 64 && r.b == 64);
}

// >> Render reads, update writes

// Everything a frame may not change: the song, the playback and the editor state.
std::string SongAndEditor(const c_MyApp& a) {
    std::ostringstream s;
    s << a.songTitle.ToNarrow() << a.songLength << a.highestPattern << a.songPosition;
    for (int i = 0; i < 255; ++i) s << ',' << a.orderList[i];
    for (int i = 0; i < c_MyApp::kSlots; ++i)
        s << a.sampleNames[i].ToNarrow() << a.sampleLength[i] << a.sampleFinetune[i] << a.sampleVolume[i]
          << a.sampleRepeatStart[i] << a.sampleRepeatLength[i] << a.sampleData[i].ToNarrow();
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 64 * 64; ++i) {
            Cell cell = a.GetCell(c, i);
            s << cell.note << cell.sample << cell.effect << cell.param;
        }
    s << a.moduleText.Length() << a.playing << a.recording << a.speed << a.tick << a.currentRow << a.rowAdvanced
      << a.stereoSeparation << a.previewPending << a.previewNote;
    for (const PlayChannel& ch : a.channel)
        s << ',' << ch.chanMuted << ch.chanKicks << ch.chanSample << ch.chanNote << ch.chanPitchSlide << ch.chanVolume
          << ch.chanTriggerVolume;
    s << a.currentSample << a.editMode << a.cursorX << a.cursorChannel << a.cursorColumn << a.octaveOffset
      << a.titleEdit << a.sampleNameEdit << a.repeatCounter << a.clearDialogOpen << a.sampleViewShown
      << a.aboutShown << a.spectrumShown << a.mouseX << a.mouseY << a.mouseWheel << a.panelOffset
      << a.statusText.ToNarrow() << a.logoBits.ToNarrow() << a.scale;
    s << a.selectionShown << a.selectionAnchorRow << a.selectionAnchorColumn << a.selectionEndRow
      << a.selectionEndColumn << a.dragRow << a.clipboard.rows << a.transposeScope;
    return s.str();
}

TEST_F(Screen, DrawingTwiceChangesNoSongOrEditorField) {
    const char bytes[] = {0, 40, 80, 127, -128, -40};
    app.sampleData[1] = String::FromBytes(bytes, 6);
    app.sampleLength[1] = 6, app.sampleRepeatStart[1] = 2, app.sampleRepeatLength[1] = 4;
    app.SetCell(0, 5, {25, 1, 0, 0});
    app.SetCell(2, 5, {37, 1, 0, 0});
    app.currentRow = 5;
    app.playing = 1, app.rowAdvanced = 1, app.editMode = 1;
    app.spectrumShown = app.sampleViewShown = app.aboutShown = app.clearDialogOpen = 1;
    app.selectionShown = 1, app.selectionEndRow = 7, app.titleEdit = 1;
    app.channel[2].chanMuted = 1;
    app.channel[0].chanKicks += 1, app.channel[0].chanSample = 1, app.channel[0].chanNote = 25;
    std::string before = SongAndEditor(app);
    Frame();
    EXPECT_EQ(SongAndEditor(app), before);
    Frame();
    EXPECT_EQ(SongAndEditor(app), before);
    EXPECT_NE(app.meters[0].vuLevel, 64.0f) << "the frame did animate its own state";
}

}  // namespace
