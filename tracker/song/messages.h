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
    X(kTitle, "QUILLHARBOUR V" QH_VERSION) /* the first status: the program's name and version */ \
    X(kAllRight, "ALL RIGHT")                                                                   \
    X(kEditMode, "EDIT MODE...")                                                                \
    X(kBlockCopied, "BLOCK COPIED...")                                                          \
    X(kBlockPasted, "BLOCK PASTED...")                                                          \
    X(kBlockCut, "BLOCK CUT...")                                                                \
    X(kBlockMixed, "BLOCK MIXED...")     /* a paste into the empty fields only */               \
    X(kBlockCleared, "BLOCK CLEARED...")                                                        \
    X(kNoSelection, "NO SELECTION...")                                                          \
    X(kNothingCopied, "NOTHING COPIED...") /* a paste before any copy */                        \
    X(kPatternCopied, "PATTERN COPIED...")                                                      \
    X(kPatternPasted, "PATTERN PASTED...")                                                      \
    X(kPatternCleared, "PATTERN CLEARED")                                                       \
    X(kPatternCloned, "PATTERN CLONED...")                                                      \
    X(kNoFreePattern, "NO FREE PATTERN")  /* a clone needs an unused pattern number */          \
    X(kSongFull, "SONG IS FULL...")       /* a clone needs a free song position */              \
    X(kInterpolated, "INTERPOLATED...")                                                         \
    X(kNothingToFill, "NOTHING TO FILL")  /* no channel's first and last rows share an effect */\
    X(kTransposed, "TRANSPOSED...")                                                             \
    X(kNoNotesToMove, "NO NOTES TO MOVE")                                                       \
    X(kScopeSelection, "TRANSP SELECTION") /* the transposition's scope, Ctrl+T */              \
    X(kScopeChannel, "TRANSP CHANNEL")                                                          \
    X(kScopePattern, "TRANSP PATTERN")                                                          \
    X(kScopeSong, "TRANSP SONG")                                                                \
    X(kAllSamples, "TRANSP ALL SMPS")     /* every note, or the current sample's: Ctrl+Shift+T */\
    X(kCurrentSample, "TRANSP CUR SMP")                                                         \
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
    X(kFilterOff, "FILTER OFF...")       /* the output filter model, Shift+F4 */                \
    X(kFilterEarlyBoards, "FILTER 4.4 KHZ")                                                     \
    X(kFilterLaterBoards, "FILTER 34 KHZ")                                                      \
    X(kBounceFailed, "BOUNCE FAILED...") /* the rows rendered into a slot, Ctrl+Shift+B */      \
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
    X(kTooLongCut, "TOO LONG: CUT...")   /* cut at 131070 bytes: lowered, or a loaded file */   \
    X(kNoSampleData, "NO SAMPLE DATA")                                                          \
    X(kResampleFailed, "RESAMPLE FAILED")                                                        \
    X(kFollowOn, "FOLLOW ON")                                                                   \
    X(kFollowOff, "FOLLOW OFF")                                                                 \
    X(kMutesRestored, "MUTES RESTORED")  /* a solo ended */                                     \
    X(kPatternLoop, "PATTERN LOOP")                                                             \
    X(kNoFreeEffect, "NO FREE EFFECT...") /* row 0 has no effect column left for an F command */  \
    X(kNoFindings, "NO WARNINGS...")     /* Ctrl+W with nothing the check found */               \
    X(kNoteOutOfRange, "NOTE OUT OF RANGE") /* a MIDI note outside C-1..B-3, said once */       \
    X(kVelocityOn, "VELOCITY ON")        /* MIDI notes write their velocity as Cxx */           \
    X(kVelocityOff, "VELOCITY OFF")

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
    X(kStepResample, "RESAMPLE")           \
    X(kStepCut, "CUT")                     \
    X(kStepMixPaste, "MIX PASTE")          \
    X(kStepClearBlock, "CLR BLOCK")        \
    X(kStepPatternPaste, "PAT PASTE")      \
    X(kStepPatternClear, "PAT CLEAR")      \
    X(kStepClone, "CLONE")                 \
    X(kStepInterpolate, "INTERPOL")           \
    X(kStepSpeed, "SPEED")                 \
    X(kStepTempo, "TEMPO")                 \
    X(kStepInsertRow, "INS ROW")           \
    X(kStepInsertRows, "INS ROWS")         \
    X(kStepDeleteRow, "DEL ROW")           \
    X(kStepDeleteRows, "DEL ROWS")         \
    X(kStepNoteCut, "NOTE CUT")            \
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
    X(kStepBounce, "BOUNCE")

// X(name, code) for every rule of the compatibility check, in its order (compat_check.h). A cell's
// finding shows its place and the code, "P03 R12 C2 SP+TP"; an empty code shows the cell's
// effect itself with a question mark, "P03 R12 C2 F20?". A slot's shows "S05 " and the code.
#define QH_FINDING_CODES(X)                  \
    X(kFindZeroSlide, "")                    \
    X(kFindZeroVolumeSlide, "")              \
    X(kFindTempo, "")                        \
    X(kFindF20, "")                          \
    X(kFindSpeedAndTempo, "SP+TP")           \
    X(kFindBreakAndJump, "B+D?")             \
    X(kFindLoopAndBreak, "E6+BD")            \
    X(kFindRetrigZero, "")                   \
    X(kFindInvertLoop, "")                   \
    X(kFindPanning, "")                      \
    X(kFindFinePanning, "")                  \
    X(kFindEmptySample, "NOSMP")             \
    X(kFindNoteRange, "NOTE?")               \
    X(kFindSlideRange, "SLIDE")              \
    X(kFindLongSample, "OVER 64K")           \
    X(kFindLoopPastEnd, "LOOP PAST END")     \
    X(kFindShortLoop, "SHORT LOOP")          \
    X(kFindLoudSample, "VOLUME>64")

#define QH_DECLARE_TEXT(name, text) inline constexpr const char name[] = text;
#define QH_LIST_TEXT(name, text) name,
QH_STATUS_TEXTS(QH_DECLARE_TEXT)
QH_STEP_LABELS(QH_DECLARE_TEXT)
QH_FINDING_CODES(QH_DECLARE_TEXT)
inline constexpr const char* kStatusTexts[] = {QH_STATUS_TEXTS(QH_LIST_TEXT)};
inline constexpr const char* kStepLabels[] = {QH_STEP_LABELS(QH_LIST_TEXT)};
inline constexpr const char* kFindingCodes[] = {QH_FINDING_CODES(QH_LIST_TEXT)};
#undef QH_LIST_TEXT
#undef QH_DECLARE_TEXT
#undef QH_STEP_LABELS
#undef QH_FINDING_CODES
#undef QH_STATUS_TEXTS

String Exporting(int percent);      // "EXPORTING 42%": an export under way
String ExportingStem(int channel, int percent);  // "CHANNEL 2: 42%": stems under way, 42 % of all four
String Bounced(int quieterDb);      // "BOUNCED...", or "BOUNCED -6 DB" when it had to be turned down to fit 8 bits
String Stayed(int notes);           // "3 NOTES STAYED": notes a transposition could not move
String Solo(int channel);           // "SOLO CHANNEL 2": channel 1..4 alone is heard
String Speed(int speed);            // "SPEED 07": the song's starting speed was set
String Tempo(int tempo);            // "TEMPO 126 BPM": the song's starting tempo was set
String Undone(const char* label);   // "UNDO PASTE..."; kNothingToUndo for no step (null)
String Redone(const char* label);   // "REDO PASTE..."; kNothingToRedo for no step (null)
// Compatibility findings: a cell's place with its rule's code (kFindingCodes[rule]), or the
// cell's effect and parameter where the code is empty: "P03 R12 C2 F20?"; a slot's, "S05 SHORT LOOP".
String CellFinding(int rule, int position, int row, int channel, int effect, int param);
String SlotFinding(int rule, int slot);
String FindingCount(int count);          // the panel's count: "W3", "W9999" at most; "" for none
String SavedWithWarnings(int count);     // "SAVED, 3 WARN...", "SAVED, 99+ WARN" past 99; kAllRight for none
// A MIDI port's client name (before the first ":"), as the panel font draws it: "MIDI KEYSTATION"
// when it was opened, "LOST KEYSTATION" when it went away; the full name goes to the console.
String MidiPortOpened(const String& portName);
String MidiPortLost(const String& portName);

}  // namespace msg
