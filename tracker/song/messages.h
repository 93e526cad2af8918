// messages.h: every text the status line shows, each by name, and the builders of the texts
// that carry a number or an undo step's label. The status field holds 17 characters of the
// panel font, which has capitals only; the tests hold every text and every label of this
// table to that width and check the texts README quotes against it, so a text is changed
// here or not at all.
#pragma once

#include "runtime/string.h"

namespace msg {

constexpr int kStatusWidth = 17;  // characters of the status field at panel (88, 125)

// X(name, text) for every fixed status text.
#define QH_STATUS_TEXTS(X)                                                                      \
    X(kTitle, "QUILLHARBOUR V1.0")       /* the first status: the program's name and version */ \
    X(kAllRight, "ALL RIGHT")                                                                   \
    X(kEditMode, "EDIT MODE...")                                                                \
    X(kBlockCopied, "BLOCK COPIED...")                                                          \
    X(kBlockPasted, "BLOCK PASTED...")                                                          \
    X(kLoading, "LOADIND FILE...")       /* kept on purpose: the text it always had */          \
    X(kSaving, "SAVING FILE...")                                                                \
    X(kLoadFailed, "LOAD FAILED...")                                                            \
    X(kSaveFailed, "SAVE FAILED...")                                                            \
    X(kNotAModule, "NOT A MODULE...")                                                           \
    X(kOverFourChannels, "OVER 4 CHANNELS")                                                     \
    X(kDamagedFile, "DAMAGED FILE...")   /* a module or a WAV */                                \
    X(kFileCutShort, "FILE CUT SHORT...")                                                       \
    X(kNotAWavFile, "NOT A WAV FILE...")                                                        \
    X(kNotPcmAudio, "NOT PCM AUDIO...")                                                         \
    X(kPlayFailed, "PLAY FAILED...")                                                            \
    X(kSmoothReplay, "SMOOTH REPLAY...")                                                        \
    X(kCrispReplay, "CRISP REPLAY...")                                                          \
    X(kNotOverTheSong, "NOT OVER THE SONG")                                                     \
    X(kExportFailed, "EXPORT FAILED...")                                                        \
    X(kExportStopped, "EXPORT STOPPED")                                                         \
    X(kNothingToUndo, "NOTHING TO UNDO")                                                        \
    X(kNothingToRedo, "NOTHING TO REDO")                                                        \
    X(kSettingsReplaced, "SETTINGS REPLACED")                                                   \
    X(kSongRestored, "SONG RESTORED...")                                                        \
    X(kFileNotOpened, "FILE NOT OPENED")                                                        \
    X(kRestoreFailed, "RESTORE FAILED...")                                                      \
    X(kNoRecoveryCopy, "NO RECOVERY COPY!")                                                     \
    X(kSampleCut, "SAMPLE CUT...")       /* the sample editor's operations, as each is done */  \
    X(kSampleCopied, "SAMPLE COPIED...")                                                        \
    X(kSamplePasted, "SAMPLE PASTED...")                                                        \
    X(kPasteCutShort, "PASTE CUT SHORT!") /* the rest would pass the longest sample */          \
    X(kSampleFull, "SAMPLE IS FULL!")                                                           \
    X(kClipboardEmpty, "CLIPBOARD EMPTY")                                                       \
    X(kSampleCropped, "SAMPLE CROPPED...")                                                      \
    X(kSilenced, "SILENCED...")                                                                 \
    X(kReversed, "REVERSED...")                                                                 \
    X(kAmplified, "AMPLIFIED...")                                                               \
    X(kNormalised, "NORMALISED...")                                                             \
    X(kFadedIn, "FADED IN...")                                                                  \
    X(kFadedOut, "FADED OUT...")                                                                \
    X(kDrawn, "DRAWN...")                                                                       \
    X(kLoopSet, "LOOP SET...")                                                                  \
    X(kNothingChanged, "NOTHING CHANGED")                                                       \
    X(kAmplifyHow, "AMPLIFY: TYPE %")    /* digits, then Enter */                               \
    X(kSemitoneUp, "SEMITONE UP...")     /* the current sample resampled */                     \
    X(kSemitoneDown, "SEMITONE DOWN...")                                                        \
    X(kOctaveUp, "OCTAVE UP...")                                                                \
    X(kOctaveDown, "OCTAVE DOWN...")                                                            \
    X(kTooLongCut, "TOO LONG: CUT...")   /* a lower sample cut at 131070 bytes */               \
    X(kNoSampleData, "NO SAMPLE DATA")                                                          \
    X(kResampleFailed, "RESAMPLE FAILED")

// X(name, label) for every undo step: the status line says "UNDO label..." or "REDO label...",
// so a label has at most 9 characters; the longer ones take the panel's own abbreviations.
#define QH_STEP_LABELS(X)                  \
    X(kStepNote, "NOTE")                   \
    X(kStepDigit, "DIGIT")                 \
    X(kStepDelete, "DELETE")               \
    X(kStepPaste, "PASTE")                 \
    X(kStepTranspose, "TRANSPOSE")         \
    X(kStepTitle, "TITLE")                 \
    X(kStepSampleName, "SMP NAME")         \
    X(kStepFinetune, "FINETUNE")           \
    X(kStepPattern, "PATTERN")             \
    X(kStepSongLength, "SONGLEN")          \
    X(kStepVolume, "VOLUME")               \
    X(kStepLength, "LENGTH")               \
    X(kStepRepeat, "REPEAT")               \
    X(kStepReplen, "REPLEN")               \
    X(kStepInsertPosition, "INS POS")      \
    X(kStepDeletePosition, "DEL POS")      \
    X(kStepLoadSample, "LOAD SMP")         \
    X(kStepClearSample, "CLEAR SMP")       \
    X(kStepClearSamples, "CLR SMPS")       \
    X(kStepClearSong, "CLR SONG")          \
    X(kStepClearAll, "CLEAR ALL")          \
    X(kStepCut, "CUT")                     \
    X(kStepSamplePaste, "SMP PASTE")       \
    X(kStepCrop, "CROP")                   \
    X(kStepSilence, "SILENCE")             \
    X(kStepReverse, "REVERSE")             \
    X(kStepAmplify, "AMPLIFY")             \
    X(kStepNormalise, "NORMALISE")         \
    X(kStepFadeIn, "FADE IN")              \
    X(kStepFadeOut, "FADE OUT")            \
    X(kStepDraw, "DRAW")                   \
    X(kStepLoop, "LOOP")                   \
    X(kStepResample, "RESAMPLE")

#define QH_DECLARE_TEXT(name, text) inline constexpr const char name[] = text;
#define QH_LIST_TEXT(name, text) name,
QH_STATUS_TEXTS(QH_DECLARE_TEXT)
QH_STEP_LABELS(QH_DECLARE_TEXT)
inline constexpr const char* kStatusTexts[] = {QH_STATUS_TEXTS(QH_LIST_TEXT)};
inline constexpr const char* kStepLabels[] = {QH_STEP_LABELS(QH_LIST_TEXT)};
#undef QH_LIST_TEXT
#undef QH_DECLARE_TEXT
#undef QH_STEP_LABELS
#undef QH_STATUS_TEXTS

String Exporting(int percent);      // "EXPORTING 42%": an export under way
String Undone(const char* label);   // "UNDO PASTE..."; kNothingToUndo for no step (null)
String Redone(const char* label);   // "REDO PASTE..."; kNothingToRedo for no step (null)

}  // namespace msg
