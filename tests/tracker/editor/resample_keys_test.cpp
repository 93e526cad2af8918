// The resample keys: Ctrl+Shift with Up / Down (a semitone) or Page Up / Page Down (an octave)
// while the sample view is shown, each one undo step named on the status line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/tracker/editor/editor_fixture.h"

namespace {

const double kPi = 3.14159265358979323846;

// A snapshot of one slot: its bytes, length and loop, compared all together so that undo and redo
// must restore every one of them exactly.
struct Slot {
    std::string data;
    int length, start, loop;
    bool operator==(const Slot& o) const {
        return data == o.data && length == o.length && start == o.start && loop == o.loop;
    }
};

Slot SlotOf(c_Tracker& app, int i) {
    return {app.sampleData[i].ToBytes(), app.sampleLength[i], app.sampleRepeatStart[i], app.sampleRepeatLength[i]};
}

// Ten thousand bytes of a sine with a 50-byte period and peaks of 90, so every value fits a signed
// byte; the loop, 2000 + 8000, ends at the sample's end.
void FillSlot(c_Tracker& app, int i) {
    std::string s(10000, '\0');
    for (size_t k = 0; k < s.size(); ++k) s[k] = char(int(std::lround(90 * std::sin(2 * kPi * double(k) / 50))));
    app.sampleData[i] = String::FromBytes(s.data(), s.size());
    app.sampleLength[i] = 10000;
    app.sampleRepeatStart[i] = 2000;
    app.sampleRepeatLength[i] = 8000;
    app.MakeSampleSounds(i);
}

// Left Ctrl and Shift are held while the key is pressed.
void CtrlShift(EditorFixture& f, int key) { f.Chord({kKeyLeftCtrl, kKeyShift}, key); }

TEST(ResampleKeys, EachKeyIsOneNamedStepThatUndoesToTheSameBytes) {
    struct Case {
        int key;
        // Rounded down to even bytes: 10000 * 2^(-1/12) is about 9438.7, giving 9438, and 10000 *
        // 2^(1/12) is about 10594.6, giving 10594; the octaves are exact.
        int length;  // 10000 * 2^(-semitones/12), even
        const char* status;
    };
    const Case cases[] = {
        {kKeyUp, 9438, "SEMITONE UP..."},
        {kKeyDown, 10594, "SEMITONE DOWN..."},
        {kKeyPageUp, 5000, "OCTAVE UP..."},
        {kKeyPageDown, 20000, "OCTAVE DOWN..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // A new fixture for each case, so neither the slot nor the undo history carries over from
        // the case before.
        EditorFixture f;
        f.app.currentSample = 6;
        FillSlot(f.app, 6);
        const Slot before = SlotOf(f.app, 6);
        f.app.sampleViewShown = 1;
        f.app.sampleEditor.shown = 1;
        f.app.currentRow = 20;
        CtrlShift(f, c.key);
        EXPECT_EQ(f.app.statusText.EncodeUtf8(), c.status);
        EXPECT_EQ(f.app.currentRow, 20) << "the pattern cursor hidden under the editor stays";
        const Slot after = SlotOf(f.app, 6);
        EXPECT_EQ(after.length, c.length);
        EXPECT_EQ(int(after.data.size()), c.length);
        EXPECT_EQ(after.start + after.loop, c.length) << "the loop still ends with the sample";

        f.app.StopAll();
        f.Undo();
        EXPECT_EQ(f.app.statusText.EncodeUtf8(), "UNDO RESAMPLE...");
        // The undo step gives back the very bytes and loop, and redo gives the resampled slot
        // again.
        EXPECT_TRUE(SlotOf(f.app, 6) == before);
        f.Redo();
        EXPECT_EQ(f.app.statusText.EncodeUtf8(), "REDO RESAMPLE...");
        EXPECT_TRUE(SlotOf(f.app, 6) == after);
    }
}

TEST(ResampleKeys, OnlyWhileTheSampleViewIsShownAndOnlyWithSampleData) {
    EditorFixture f;
    f.app.currentSample = 2;
    FillSlot(f.app, 2);
    const Slot before = SlotOf(f.app, 2);
    f.app.sampleViewShown = 0;
    // With the sample view hidden, the key leaves the slot as it was.
    CtrlShift(f, kKeyPageUp);
    EXPECT_TRUE(SlotOf(f.app, 2) == before);

    f.app.sampleViewShown = 1;
    f.app.currentSample = 3;  // empty
    // Counted first, so that the refused key can be shown to add no undo step.
    const size_t steps = f.app.history.StepCount();
    CtrlShift(f, kKeyUp);
    EXPECT_EQ(f.app.statusText.EncodeUtf8(), "NO SAMPLE DATA");
    EXPECT_EQ(f.app.history.StepCount(), steps);
    EXPECT_EQ(f.app.sampleLength[3], 0);
}

}  // namespace
