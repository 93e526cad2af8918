// reference_test.cpp: whole frames drawn in a real window (test X server, software OpenGL)
// from the real data folder, loaded the way start-up loads it, and compared pixel for pixel
// with the pictures in tests/tracker/editor/reference/. A mismatch leaves the actual picture
// and a difference picture in the test's artifact folder.
//
// After an intended change of the look, regenerate the pictures and look at each of them:
//     QH_UPDATE_REFERENCES=1 build/tests/tracker/editor/reference/editor_reference_test
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "graphics/context_serial.h"
#include "graphics/graphics_context.h"
#include "host/game.h"
#include "platform/scratch_folder.h"
#include "platform/stream.h"
#include "runtime/error.h"
#include "tests/support/test_window.h"
#include "tests/support/x_window.h"
#include "tracker/view/panel_layout.h"
#include "tracker/app/tracker.h"

namespace {

class ClockHost : public BBGame {
public:
    int now = 0;  // milliseconds
    int Milliseconds() override { return now; }
};

bool ReadPng(const std::string& path, ScreenImage& image) {
    int w = 0, h = 0, n = 0;
    unsigned char* rgba = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!rgba) return false;
    image = ScreenImage(w, h);
    for (int i = 0; i < w * h; ++i)
        image.pixels[size_t(i)] = Rgb(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2]);
    stbi_image_free(rgba);
    return true;
}

class Reference : public ::testing::Test {
protected:
    ClockHost host;
    c_Tracker* app = nullptr;
    std::unique_ptr<TestWindow> window;
    int windowScale = 0;

    void SetUp() override {
        currentHost = &host;
        SetConsoleSink([](const char*) {});  // the module reader's lines
        // As in the program, a window exists before anything loads (the delegate opens it).
        OpenWindow(2);
        graphicsContext = new c_GraphicsContext();
        graphicsDevice = new gxtkGraphics();
        app = new c_Tracker();
        LoadLikeStartUp();
        SetConsoleSink(nullptr);
        app->mouseX = 2 * 250, app->mouseY = 2 * 160;  // over the pattern rows, clear of any text
    }
    void TearDown() override {
        renderDevice = nullptr;
        currentHost = nullptr;
    }

    // The create handler's loading, without its window, sound and module player.
    void LoadLikeStartUp() {
        TempFolder();
        app->LoadConfigAndSkin();
        app->panelFont = LoadFont("panel_font.png", false);
        app->bigFont = LoadFont("panel_font_big.png", false);
        app->moduleText = LoadBytes("zanthrop://data/default.dat");
        app->wavHeaderTemplate = LoadBytes("zanthrop://data/wavheader.dat");
        ASSERT_EQ(app->ParseModule(), 0) << "default.dat from the data folder";
        app->vuMeterBackImage = LoadImage("vumeter_back.png");
        app->redCursorImage = LoadImage("cursor_red.png");
        app->spectraImage = LoadImage("spectra.png");
        app->songPosition = 0;
        for (int k = 0; k < 17; ++k) app->statusText += String::FromChar(app->titleCodes[k]);
        ASSERT_TRUE(app->backgroundImage && app->mouseCursorImage && app->panelFont && app->bigFont &&
                    app->vuMeterBackImage && app->redCursorImage && app->spectraImage)
            << "data folder beside the test binary";
    }

    void OpenWindow(int scale) {
        window.reset();
        windowScale = scale;
        window = std::make_unique<TestWindow>(340 * scale, 276 * scale);
        ++contextSerial;
        deviceWidth = 340 * scale, deviceHeight = 276 * scale;
    }

    // One frame as the delegate draws it, read back before the swap.
    ScreenImage Frame() {
        if (app->scale != windowScale) OpenWindow(app->scale);  // start-up re-opens it at the configured scale
        graphicsDevice->BeginRender();
        BeginContextRender();
        app->OnRender();
        graphicsDevice->EndRender();
        renderDevice = nullptr;
        return window->ReadBack();
    }

    void ExpectReference(const std::string& name, const ScreenImage& actual) {
        std::string path = std::string(QH_REFERENCE_DIR) + "/" + name + ".png";
        const char* update = std::getenv("QH_UPDATE_REFERENCES");
        if (update && std::string(update) == "1") {
            ASSERT_FALSE(HasFailure()) << "no reference is written from a failed frame";
            ASSERT_TRUE(WritePng(path, actual));
            std::printf("wrote %s\n", path.c_str());
            return;
        }
        ScreenImage expected;
        ASSERT_TRUE(ReadPng(path, expected)) << path << " is missing: QH_UPDATE_REFERENCES=1 writes it";
        EXPECT_TRUE(ImagesMatch(actual, expected, "reference_" + name));
    }

    // A row of the current pattern with notes on all four channels, for the moving displays.
    int RowWithNotes() {
        int p = app->orderList[app->songPosition];
        for (int r = 0; r < 64; ++r) {
            int notes = 0;
            for (int c = 0; c < 4; ++c) notes += app->GetCell(c, p * 64 + r).note != 0;
            if (notes >= 3) return r;
        }
        return 0;
    }
    // What the follower leaves for a frame when the player has just reached row r: every
    // channel with a note on it has started that note.
    void ReachRow(int r) {
        app->playing = 1;
        app->currentRow = r;
        app->rowAdvanced = 1;
        for (int c = 0; c < 4; ++c) {
            const Cell cell = app->GetCell(c, app->CurrentPattern() * 64 + r);
            if (cell.note == 0) continue;
            PlayChannel& ch = app->channel[c];
            ch.chanKicks += 1;
            ch.chanSample = cell.sample;
            ch.chanNote = static_cast<float>(cell.note);
        }
    }
    // Channels keep their counts of note starts: the frames that follow show no new one.
    void NextUpdateStartsNothing() { app->rowAdvanced = 0; }
};

TEST_F(Reference, StartUpWithTheDefaultSong) { ExpectReference("start_up", Frame()); }

TEST_F(Reference, EditModeWithTheCursorOnAParameterDigit) {
    app->editMode = 1;
    app->statusText = "EDIT MODE...";
    app->currentRow = 5;
    app->cursorX = 144, app->cursorChannel = 2;
    app->cursorColumn = 48;
    ExpectReference("edit_mode", Frame());
}

TEST_F(Reference, MarkedBlockInTheCursorChannel) {
    app->currentRow = 8;
    app->cursorX = 72, app->cursorChannel = 1;
    app->blockMarking = 1;
    app->blockStartRow = 4, app->blockEndRow = 12;
    ExpectReference("block", Frame());
}

TEST_F(Reference, TitleEntryWithItsBar) {
    app->songTitle = "NEW SONG";
    app->titleEdit = 1;
    ExpectReference("title_entry", Frame());
}

TEST_F(Reference, SampleViewOfALoopingSample) {
    int slot = 0;
    for (int i = 1; i <= 31 && !slot; ++i)
        if (app->sampleRepeatLength[i] > 2 && app->sampleLength[i] > 0) slot = i;
    ASSERT_NE(slot, 0) << "the default song has a looping sample";
    app->currentSample = slot;
    app->sampleViewShown = 1;
    app->previewNote = 13;
    app->samplePlayPos = 0;
    for (int k = 0; k < 3; ++k) Frame();  // the marker on its way
    ExpectReference("sample_view", Frame());
}

TEST_F(Reference, AboutPicture) {
    app->aboutShown = 1;
    ExpectReference("about", Frame());
}

TEST_F(Reference, ClearDialog) {
    app->clearDialogOpen = 1;
    ExpectReference("clear_dialog", Frame());
}

TEST_F(Reference, PlayingWithMetersAndScopesMoving) {
    Frame();
    app->playMilliseconds = 95000;  // playing for 1:35
    ReachRow(RowWithNotes());
    app->channel[1].chanVolume = 40, app->channel[1].chanTriggerVolume = 40;
    app->channel[2].chanPitchSlide = 0.5f;
    Frame();
    NextUpdateStartsNothing();
    for (int k = 0; k < 3; ++k) Frame();
    ExpectReference("playing", Frame());
}

TEST_F(Reference, SpectrumAnalyser) {
    app->spectrumShown = 1;
    ReachRow(RowWithNotes());
    Frame();
    ReachRow(app->currentRow + 2);
    Frame();
    NextUpdateStartsNothing();
    for (int k = 0; k < 4; ++k) Frame();
    ExpectReference("spectrum", Frame());
}

TEST_F(Reference, TwoMutedChannels) {
    app->channel[1].chanMuted = 1;
    app->channel[3].chanMuted = 1;
    ExpectReference("muted", Frame());
}

TEST_F(Reference, StartUpAtScale3) {
    app->scale = 3;
    app->mouseX = 3 * 250, app->mouseY = 3 * 160;
    ExpectReference("scale3", Frame());
}

// The program's window is drawn again only where a frame differs from the one before, into a
// back buffer that is never swapped, and only those rectangles are copied to the window. What
// the X server shows in the window must be the whole frame, as the references and whole
// redraws have it: after the start with nothing changing, while playing, and after a scale
// change opens a new window.
class ChangedRegions : public Reference {
protected:
    void SetUp() override {
        Reference::SetUp();
        graphicsDevice->skipUnchangedFrames = true;
        graphicsDevice->copyChangedRegions = true;
    }
    ScreenImage Shown() const { return CaptureWindow(window->Window()); }
    // The window shows what the back buffer holds after the frame.
    void ShownFrame() { EXPECT_TRUE(ImagesMatch(Shown(), Frame(), "regions_window")); }
};

TEST_F(ChangedRegions, StartThenNothingChanges) {
    Frame();
    ASSERT_TRUE(graphicsDevice->presented) << "the context offers no sub-buffer copy";
    ExpectReference("start_up", Shown());
    // The meters come to rest in the next frame; then nothing changes and nothing is drawn.
    ShownFrame();
    for (int k = 0; k < 3; ++k) {
        ShownFrame();
        EXPECT_FALSE(graphicsDevice->frameShown) << "an unchanged frame was drawn again";
    }
    // The same frame drawn whole: the window already showed exactly that.
    const ScreenImage rest = Shown();
    graphicsDevice->RedrawNextFrame();
    EXPECT_TRUE(ImagesMatch(rest, Frame(), "regions_at_rest"));
    // The pointer moves away, rests a frame and comes back: the window is as it was. (Compared
    // with a frame older than the one on screen, the way back would look like no change.)
    app->mouseX += 2 * 40;
    ShownFrame();
    ShownFrame();
    app->mouseX -= 2 * 40;
    Frame();
    EXPECT_TRUE(ImagesMatch(Shown(), rest, "regions_pointer_back"));
}

TEST_F(ChangedRegions, PlayingRowsMetersAndScopes) {
    // The steps of PlayingWithMetersAndScopesMoving, each frame drawn only where it changed.
    Frame();
    app->playMilliseconds = 95000;
    ReachRow(RowWithNotes());
    app->channel[1].chanVolume = 40, app->channel[1].chanTriggerVolume = 40;
    app->channel[2].chanPitchSlide = 0.5f;
    ShownFrame();
    NextUpdateStartsNothing();
    for (int k = 0; k < 4; ++k) ShownFrame();
    ExpectReference("playing", Shown());
}

TEST_F(ChangedRegions, ScaleChangeOpensAWindowThatShowsTheWholeFrame) {
    Frame();
    ExpectReference("start_up", Shown());
    // The frame StartUpAtScale3 draws: the meters as a first frame has them.
    app->meters[0].vuLevel = app->meters[1].vuLevel = app->meters[2].vuLevel = app->meters[3].vuLevel = 64;
    app->scale = 3;
    app->mouseX = 3 * 250, app->mouseY = 3 * 160;
    Frame();
    ExpectReference("scale3", Shown());
}

}  // namespace

namespace {

int Brightness(uint32_t argb) { return int(argb >> 16 & 255) + int(argb >> 8 & 255) + int(argb & 255); }

// The bevel of a button as the window shows it at scale 2: its top-left panel pixel must be
// clearly lighter than its bottom-right one, and the top edge must be one colour along its
// length, or the picture and the hit rectangle have drifted apart. A button running past
// the 320-pixel panel is checked where the panel shows it.
void ExpectButtonsOnScreen(const ScreenImage& frame, const panel::PanelButton* begin, const panel::PanelButton* end) {
    const int scale = 2, offset = 10;
    auto at = [&](int px, int py) { return frame.At((px + offset) * scale, (py + offset) * scale); };
    for (const panel::PanelButton* b = begin; b != end; ++b) {
        SCOPED_TRACE(b->action);
        const int right = std::min(b->x + b->w, 320) - 1, bottom = b->y + b->h - 1;
        EXPECT_GT(Brightness(at(b->x, b->y)), Brightness(at(right, bottom)) + 100);
        int uneven = 0;
        for (int x = b->x; x < right; ++x) uneven += at(x, b->y) != at(b->x, b->y);
        EXPECT_EQ(uneven, 0);
        // Just outside the top edge is not the button any more.
        EXPECT_NE(at(b->x + b->w / 2, b->y - 1), at(b->x + b->w / 2, b->y));
    }
}

}  // namespace

TEST_F(Reference, EveryButtonIsDrawnOverItsHitRectangle) {
    app->mouseX = 0, app->mouseY = 0;  // the pointer stays in the corner, clear of every button
    ExpectButtonsOnScreen(Frame(), std::begin(panel::kPanelButtons), std::end(panel::kPanelButtons));
    app->clearDialogOpen = 1;
    ExpectButtonsOnScreen(Frame(), std::begin(panel::kClearDialogButtons), std::end(panel::kClearDialogButtons));
}
