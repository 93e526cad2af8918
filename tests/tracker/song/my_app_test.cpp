// Construction, the song resets, the constant tables and marking of c_MyApp.
#include <gtest/gtest.h>

#include "tracker/app/my_app.h"

namespace {

c_MyApp& NewApp() { return *new c_MyApp(); }

TEST(MyAppConstruction, StartsWithTheDocumentedValuesAndNoIo) {
    c_MyApp& app = NewApp();
    EXPECT_EQ(app.orderList.Length(), 80000);
    EXPECT_EQ(app.chan4Param.Length(), 80000);
    EXPECT_EQ(app.sampleNames.Length(), 33);
    EXPECT_EQ(app.previewSounds.Length(), 33);
    EXPECT_EQ(app.scale, 2);
    EXPECT_EQ(app.panelOffset, 10);
    EXPECT_EQ(app.currentSample, 1);
    EXPECT_EQ(app.speed, 6);
    EXPECT_EQ(app.orderTableOffset, 952);
    EXPECT_EQ(app.patternDataOffset, 1084);
    EXPECT_EQ(app.channel[2].chanVolume, 64.0f);
    EXPECT_EQ(app.channel[3].chanTriggerVolume, 64.0f);
    EXPECT_EQ(app.meters[1].vuLevel, 64.0f);
    EXPECT_EQ(app.rowsAround, 7);
    EXPECT_EQ(app.charSize, 8);
    EXPECT_TRUE(app.moduleText.IsEmpty());
    EXPECT_EQ(app.logoBits.Length(), 85);
    EXPECT_EQ(app.spectrumBarOfNote.Length(), 37);
    EXPECT_EQ(app.spectrumBarOfNote[36], 23);
    std::string title;
    for (int i = 0; i < 17; ++i) title += static_cast<char>(app.titleCodes[i]);
    EXPECT_EQ(title, "QUILLHARBOUR V1.0");
}

TEST(MyAppNotes, NamesAndAnchorPeriods) {
    c_MyApp& app = NewApp();
    EXPECT_EQ(app.NoteName(13).ToNarrow(), "C-1");
    EXPECT_EQ(app.NoteName(25).ToNarrow(), "C-2");
    EXPECT_EQ(app.NoteName(48).ToNarrow(), "B-3");
    EXPECT_EQ(app.NoteName(0).ToNarrow(), "---");
    EXPECT_EQ(app.NoteName(12).ToNarrow(), "---");
    EXPECT_EQ(app.NoteName(49).ToNarrow(), "---");
    EXPECT_EQ(app.periodTable[48 - 13], 856);
    EXPECT_EQ(app.periodTable[48 - 48], 113);
    EXPECT_EQ(app.periodTable[36 * 8 + 35], 907);  // finetune -8 ends a semitone below C-1
}

// What a mistyped entry would break.
TEST(MyAppPeriodTable, Invariants) {
    c_MyApp& app = NewApp();
    ASSERT_EQ(app.periodTable.Length(), 576);
    for (int f = 0; f < 16; ++f) {
        SCOPED_TRACE(f);
        for (int i = 1; i < 36; ++i) EXPECT_LT(app.periodTable[f * 36 + i - 1], app.periodTable[f * 36 + i]) << i;
    }
    for (int i = 0; i + 1 < 36; ++i) EXPECT_EQ(app.periodTable[8 * 36 + i], app.periodTable[i + 1]) << i;
    // From finetune -8 up to +7 every row's pitch rises (its periods do not grow).
    const int byPitch[16] = {8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7};
    for (int k = 1; k < 16; ++k)
        for (int i = 0; i < 36; ++i)
            EXPECT_LE(app.periodTable[byPitch[k] * 36 + i], app.periodTable[byPitch[k - 1] * 36 + i]) << k << "," << i;
    for (int i = 0; i < 36; ++i) {
        EXPECT_EQ(app.periodHigh[i] * 256 + app.periodLow[i], app.periodTable[i]);
        EXPECT_EQ(app.noteNumbers[i], 48 - i);
    }
    // Each octave halves the period (within the table's rounding).
    for (int f = 0; f < 16; ++f)
        for (int i = 0; i + 12 < 36; ++i) EXPECT_NEAR(app.periodTable[f * 36 + i + 12], 2 * app.periodTable[f * 36 + i], 2);
}

TEST(MyAppClear, SamplesResetEverySlotAndLeaveTheRest) {
    c_MyApp& app = NewApp();
    app.songTitle = "keep";
    app.currentSample = 5;
    app.sampleLength[7] = 100;
    app.sampleData[7] = "abc";
    app.sampleFinetune[31] = 9;
    app.previewSounds[3] = new c_Sound(nullptr);
    app.ClearSamples();
    for (int i = 1; i <= 31; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(app.sampleNames[i].ToNarrow(), std::string(22, '_'));
        EXPECT_EQ(app.sampleVolume[i], 64);
        EXPECT_EQ(app.sampleLength[i], 0);
        EXPECT_EQ(app.sampleRepeatStart[i], 0);
        EXPECT_EQ(app.sampleRepeatLength[i], 2);
        EXPECT_EQ(app.sampleFinetune[i], 0);
        EXPECT_TRUE(app.sampleData[i].IsEmpty());
        EXPECT_EQ(app.previewSounds[i].get(), nullptr);
        EXPECT_EQ(app.loopSounds[i].get(), nullptr);
    }
    EXPECT_FALSE(app.previewSounds.SameAs(app.loopSounds));
    EXPECT_EQ(app.currentSample, 5);
    EXPECT_EQ(app.songTitle.ToNarrow(), "keep");
}

TEST(MyAppClear, PatternsGiveOneEmptyPatternAndA255EntryOrderList) {
    c_MyApp& app = NewApp();
    app.orderList[0] = 7;
    app.orderList[300] = 9;
    app.songLength = 40;
    app.highestPattern = 7;
    app.chan3Effect[0] = 12;
    app.chan2Note[127 * 64 + 63] = 30;
    app.chan1Param[8192] = 5;   // row 0 of pattern 128: still cleared
    app.chan4Note[8193] = 20;   // row 1 of pattern 128: out of the editor's reach
    app.ClearPatterns();
    EXPECT_EQ(app.orderList.Length(), 255);
    EXPECT_EQ(app.orderList[0], 0);
    EXPECT_EQ(app.songLength, 1);
    EXPECT_EQ(app.highestPattern, 7);
    EXPECT_EQ(app.chan3Effect[0], 0);
    EXPECT_EQ(app.chan2Note[127 * 64 + 63], 0);
    EXPECT_EQ(app.chan1Param[8192], 0);
    EXPECT_EQ(app.chan4Note[8193], 20);
}

TEST(MyAppSlots, ForeignSampleNumbersAndFinetuneBytes) {
    const int samples[][2] = {{0, 0}, {1, 1}, {31, 31}, {32, 0}, {200, 0}, {255, 0}, {-1, 0}};
    for (auto& s : samples) EXPECT_EQ(c_MyApp::SampleSlot(s[0]), s[1]) << s[0];
    const int finetunes[][2] = {{0, 0}, {15, 15}, {16, 0}, {0x1F, 15}, {0xF8, 8}};
    for (auto& f : finetunes) EXPECT_EQ(c_MyApp::FinetuneRow(f[0]), f[1]) << f[0];
}

// The editor's group stands alone: no application is needed to start from it.
TEST(EditorStateAlone, StartsAsANewEditorWithAnEmptyCopyBuffer) {
    EditorState ed;
    EXPECT_EQ(ed.currentSample, 1);
    EXPECT_EQ(ed.octaveOffset, 0);
    EXPECT_EQ(ed.updateNote, 0);
    EXPECT_EQ(ed.blockLastOffset, 0) << "a paste before any copy writes one (empty) cell";
    for (const Array<int>* buffer : {&ed.copyNotes, &ed.copySamples, &ed.copyEffects, &ed.copyParams, &ed.copyPeriods}) {
        ASSERT_EQ(buffer->Length(), 64);
        for (int i = 0; i < 64; ++i) EXPECT_EQ((*buffer)[i], 0);
    }
}

int LiveObjects() { return CountObjects(GcList::White) + CountObjects(GcList::Gray) + CountObjects(GcList::Black); }

// Marking the application alone reaches every collected object it holds, so none is swept
// while the app lives. Counted rather than listed: a field that is filled but never marked
// fails here without anyone naming it.
TEST(MyAppMark, ReachesEveryObjectBuiltWhileFillingIt) {
    const int before = LiveObjects();
    c_MyApp& app = NewApp();
    // Beyond the constructor's tables: what start-up, the skin and the sample slots add.
    app.configItems = Array<String>(9);
    for (Array<String>* list : {&app.configList0, &app.configList1, &app.configList2, &app.configList3,
                                &app.configList4, &app.configList5, &app.configList6, &app.configList7})
        *list = Array<String>(3);
    for (Ref<c_Image>* image : {&app.backgroundImage, &app.sampleDisplayImage, &app.mouseCursorImage,
                                &app.spectraBackImage, &app.aboutImage, &app.clearImage, &app.vuMeterBackImage,
                                &app.redCursorImage, &app.spectraImage})
        *image = new c_Image();
    for (Ref<c_Font>* font : {&app.panelFont, &app.bigFont}) *font = new c_Font();
    app.previewSounds[1] = new c_Sound(nullptr);
    app.loopSounds[31] = new c_Sound(nullptr);
    // An undo step keeps slot 1's sounds; a new one takes the preview's place, so the old one
    // is the history's alone.
    app.history.Slot(app, "SAMPLE", 1);
    app.previewSounds[1] = new c_Sound(nullptr);
    const int built = LiveObjects() - before;
    ASSERT_GT(built, 40);

    // Storing into a field already greys the object (the write barrier), so first finish a
    // cycle: everything the app holds starts the next one unmarked, and only Mark can reach it.
    MarkNow(&app);
    MarkStep(INT32_MAX);
    Sweep();
    ASSERT_EQ(CountObjects(GcList::Black), 0);
    MarkNow(&app);
    MarkStep(INT32_MAX);
    EXPECT_EQ(CountObjects(GcList::Gray), 0);
    EXPECT_EQ(CountObjects(GcList::Black), built) << "objects the application holds but does not mark";
}

}  // namespace
