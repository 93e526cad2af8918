// my_app.h: c_MyApp, the tracker's one application object.
//
// It holds the song (title, 31 sample slots, order list, sixteen tracks of
// pattern cells) and every piece of editor, playback, skin and screen state.
// All fields are declared here, once, in the groups below. The operations
// declared here are the song's, in blocks headed by the file that defines them;
// the editor's input and drawing are c_Editor's (tracker/editor/editor.h), and
// the program's update and frame are c_Tracker's (tracker/app/tracker.h). The
// constructor only fills fields and tables, so tests start from `new c_MyApp()`.
#pragma once

#include <vector>

#include "audio/audio_data.h"
#include "audio/audio_device.h"
#include "graphics/graphics_context.h"
#include "host/app.h"
#include "platform/background_writer.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/ref.h"
#include "runtime/string.h"
#include "tracker/song/history.h"

class BBDisplayMode;

// One pattern cell as the tracks hold it.
struct Cell {
    int note;    // 0 = none, 13..48 = C-1..B-3
    int sample;  // 0 = none, 1..31; a file may hold up to 255
    int effect;  // 0..15
    int param;   // 0..255
    // The file's own period when the note cannot say it (finetuned, slightly off, or outside
    // C-1..B-3; note is then the nearest one), so the song saves and plays as it was loaded.
    // 0 = the note's period. Any edit that writes the note drops it.
    int period = 0;
};

// A colour slot of the settings as the drawing takes it.
struct SkinColour {
    float r = 0, g = 0, b = 0;  // 0..255 each
};

class c_MyApp : public c_App {
public:
    static const int kSlots = 33;            // sample arrays: index 1..31, elements 0 and 32 unused
    static const int kTrackCells = 80000;    // cells per track: room for 1250 patterns
    static const int kRows = 64;             // rows per pattern
    static const int kNotes = 36;            // C-1..B-3
    static const int kFinetunes = 16;        // period table rows

    // ---- Song header and order list ----------------------------------------------
    String songTitle;                 // 20 characters, padded with "_"
    int songLength = 0;               // positions played: 1..127 when edited, up to 255 from a file
    Array<int> orderList;             // pattern per song position, 0..99 when edited; 80000, then 255 entries
    int restartPosition = 127;        // position a player loops back to (file byte 951): kept from a loaded
                                      // module when it names a position of the song; 127 = none (new songs)
    int signature = 0;                // four-channel signature the song is saved with, kept from a loaded
                                      // module: 0 "M.K." (new songs), 1 "M!K!", 2 "4CHN", 3 "FLT4"
    int highestPattern = 0;           // max of orderList[0..127]; set by the module reader and writer
    int songPosition = 0;             // current song position; the reader's pattern counter

    // ---- Sample slots, index 1..31 (elements 0 and 32 unused) ----------------------
    Array<String> sampleNames;        // [33] 22 characters, padded with "_"
    Array<int> sampleLength;          // [33] bytes; a file stores 16-bit words
    Array<int> sampleFinetune;        // [33] nibble: 0..7 = +0..+7, 8..15 = -8..-1 (a file byte may exceed 15)
    Array<int> sampleVolume;          // [33] 0..64
    Array<int> sampleRepeatStart;     // [33] loop start, bytes
    Array<int> sampleRepeatLength;    // [33] loop length, bytes; 2 = no loop
    Array<String> sampleData;         // [33] signed 8-bit values, one byte 0..255 per unit
    Array<c_Sound*> previewSounds;    // [33] plays the sample's first part; none when unbuilt
    Array<c_Sound*> loopSounds;       // [33] plays the sample's loop; none when unbuilt
    Array<c_Sound*> noSounds;         // [33] every element none; element 0 blanks a slot's sounds

    // ---- Patterns: cell of pattern p, row r is element p*64 + r -------------------
    Array<int> chan1Note, chan1Sample, chan1Effect, chan1Param;  // [80000] each, channel 1
    Array<int> chan2Note, chan2Sample, chan2Effect, chan2Param;  // [80000] each, channel 2
    Array<int> chan3Note, chan3Sample, chan3Effect, chan3Param;  // [80000] each, channel 3
    Array<int> chan4Note, chan4Sample, chan4Effect, chan4Param;  // [80000] each, channel 4
    Array<int> keptPeriods;           // [4 * 80000] channel * 80000 + cell: Cell::period, 0 for most cells

    // ---- Constant tables, filled by the constructor, never changed ----------------
    Array<int> periodTable;           // [576] row f (finetune nibble) * 36 + i; i = 48 - note, B-3 first
    Array<int> noteNumbers;           // [36] element i = 48 - i
    Array<int> periodHigh;            // [36] periodTable[i] >> 8, finetune 0
    Array<int> periodLow;             // [36] periodTable[i] & 255, finetune 0
    Array<String> noteNames;          // [36] "B-3" .. "C-1", index 48 - note

    // ---- Module images and file layout ---------------------------------------------
    String moduleText;                // bytes of the current module (default, loaded or built)
    String moduleOut;                 // bytes built by the module writer
    String wavHeaderTemplate;         // first 40 bytes of every WAV header (a built-in one if unusable)
    int moduleCursor = 0;             // byte offset of the reader inside moduleText
    int orderTableOffset = 952;       // bytes, order table in a module
    int patternDataOffset = 1084;     // bytes, first pattern in a module
    int sampleDataOffset = 0;         // bytes, first sample's data: 1084 + (highestPattern + 1) * 1024
    int sampleDataCursor = 0;         // bytes, running offset while sample data is cut out
    int moduleCutShort = 0;           // 0/1: the last module read held less sample data than its headers announce
    String modulePath;                // module chosen in the last load request
    String requestedPath;             // the file requester's last answer
    String moduleName;                // "default.dat" once started; playback tests only that it is set

    // ---- Playback: while playing, the follower copies these from the player after every update
    int playing = 0;                  // 0/1: the module player plays the song
    int recording = 0;                // 0/1: playing in record mode
    int speed = 6;                    // ticks per row; the player starts with it and Fxx below 32 changes it
    int tick = 0;                     // the player's tick within the row
    int currentRow = 0;               // 0..63, edit cursor and playback row
    int rowAdvanced = 0;              // 0/1: the player reached a row in this update
    int playMilliseconds = 0;         // song time the player has played since the start
    int interpolation = 1;            // 1: the player smooths between sample points; 0: crisp. Playback and the WAV export use it
    int chanMuted1 = 0, chanMuted2 = 0, chanMuted3 = 0, chanMuted4 = 0;  // 0/1 per channel
    int stereoSeparation = 0;         // 0, 1, 2: player separation 0, 64, 128
    int chanKick1 = 0, chanKick2 = 0, chanKick3 = 0, chanKick4 = 0;  // 0/1: a note started or restarted in this update
    int chanSample1 = 0, chanSample2 = 0, chanSample3 = 0, chanSample4 = 0;  // slot of the last note started, 0 none
    float chanNote1 = 0, chanNote2 = 0, chanNote3 = 0, chanNote4 = 0;  // note number of the last note started, finetune aside
    float chanPitchSlide1 = 0, chanPitchSlide2 = 0, chanPitchSlide3 = 0, chanPitchSlide4 = 0;  // pitch now minus the note's, semitones
    float chanVolume1 = 64, chanVolume2 = 64, chanVolume3 = 64, chanVolume4 = 64;  // 0..64 heard now
    float chanTriggerVolume1 = 64, chanTriggerVolume2 = 64, chanTriggerVolume3 = 64, chanTriggerVolume4 = 64;  // 0..64 when the last note started
    int previewPending = 0;           // 0/1: a preview's loop part is still to start
    float previewNote = 0;            // note index of the last keyboard preview, for the sample view
    float samplePlayPos = 0;          // sample view marker, 0..187
    float markNote = 0;               // note number of the last row that triggered the current sample

    int exporting = 0;                // 0/1: a WAV export runs, a slice per update; the panel waits
    String startupFile;               // module named on the command line, opened by the first update; "" = none

    // ---- Editor --------------------------------------------------------------------
    int currentSample = 1;            // 1..31
    int editMode = 0;                 // 0/1
    int cursorX = 0;                  // pixels: 0, 72, 144, 216
    int cursorChannel = 0;            // 0..3, cursorX / 56
    int cursorColumn = 0;             // pixels within the channel column; 0 = note
    int octaveOffset = 0;             // 0 or -12, semitones
    int noteKey = 0;                  // 1..24: note key pressed in this update, by its position; 0 none
    int titleEdit = 0;                // 0 idle, 1 typing, 2 finishing
    int sampleNameEdit = 0;           // 0 idle, 1 typing, 2 finishing
    int repeatCounter = 0;            // updates a button has been held
    int clearDialogOpen = 0;          // 0/1
    int sampleViewShown = 0;          // 0/1
    int aboutShown = 0;               // 0/1
    int spectrumShown = 0;            // 0/1
    int mouseX = 0, mouseY = 0;       // window pixels, copied each input pass
    int mouseWheel = 0;               // wheel steps since the last pass
    int panelOffset = 10;             // logical pixels of the panel inside the canvas
    String statusText;                // status line
    Array<int> titleCodes;            // [18] codes of "QUILLHARBOUR V1.0B"; the first 17 are the first status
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

    // ---- Screen state: block marks and copy buffer ----------------------------------
    int blockMarking = 0;             // 0/1: a block is marked and not yet copied
    int blockStartRow = 0;            // 0..63
    int blockEndRow = 0;              // 0..63
    int blockLastOffset = 0;          // rows in the copy buffer minus 1; negative = nothing
    int blockCopyStart = 0;           // 0..63, start row of the last copy
    Array<int> copyNotes, copySamples, copyEffects, copyParams;  // [64] index = row within the block
    Array<int> copyPeriods;           // [64] the copied cells' kept periods (Cell::period)

    // ---- Drawing state: written only while a frame is drawn (timer, meters, scopes, spectrum)
    int timerSeconds = 0;             // seconds shown
    int rowsAround = 7;               // rows drawn above and below the current row
    int charSize = 8;                 // glyph cell, logical pixels
    float vuLevel1 = 64, vuLevel2 = 64, vuLevel3 = 64, vuLevel4 = 64;  // 0 = full bar, 64 = nothing drawn
    int scopeSample1 = 0, scopeSample2 = 0, scopeSample3 = 0, scopeSample4 = 0;  // slot traced, 0..31
    float scopePos1 = 0, scopePos2 = 0, scopePos3 = 0, scopePos4 = 0;  // bytes into the traced sample
    float scopeValue1 = 0, scopeValue2 = 0, scopeValue3 = 0, scopeValue4 = 0;  // last plotted offset, pixels
    float scopeNote1 = 0, scopeNote2 = 0, scopeNote3 = 0, scopeNote4 = 0;  // note number of the last trigger
    String scopeData1, scopeData2, scopeData3, scopeData4;  // traced bytes, taken at trigger time
    float scopeStartPos1 = 0, scopeStartPos2 = 0, scopeStartPos3 = 0, scopeStartPos4 = 0;  // bytes, frame start
    Array<float> spectrumBins;        // [36] main bar height 0..36
    Array<float> spectrumLeftBins;    // [36] side bar one slot left
    Array<float> spectrumRightBins;   // [36] side bar one slot right
    Array<int> spectrumBarOfNote;     // [37] band of note 13 + i

    // ---- Undo history and unsaved changes ---------------------------------------------
    SongHistory history;              // steps of song changes; knows whether the song on disk is current
    String songFile;                  // file the song was last read from or saved to; "" = none
    String windowTitle;               // the title last given to the window
    int closeRequested = 0;           // 0/1: the close button waits for the question about unsaved changes
    int safekeeping = 0;              // 0/1: a started program: recovery copies, window title
    int recoveryOffered = 0;          // 0/1: the start-up offer of a left recovery copy was made
    int recoveryWritten = 0;          // 0/1: this run's recovery copy exists or is on its way
    int recoveryLock = -1;            // descriptor holding this run's lock; -1 none
    String recoveryPath;              // this run's recovery copy; "" when no folder could be made
    int autosaveCountdown = 0;        // updates until the next recovery copy is due
    int autosavedRevision = 0;        // history revision the recovery copy holds; -1 none
    std::unique_ptr<BackgroundWriter> recoveryWriter;  // puts the copies on the disk off the update
    String autosaveImage;             // the module the writer is putting on the disk; held until it is done
    String recoveryProblem;           // why no recovery copy can be kept, naming the folder; "" = none known
    int recoveryWarned = 0;           // 0/1: the user was told that unsaved work is not being kept safe

    // ---- my_app.cpp ----------------------------------------------------------------
    c_MyApp();
    void Mark() override;
    int ClearSamples();
    int ClearPatterns();
    String NoteName(int note) const;       // "C-1".."B-3", else "---"
    static int SampleSlot(int sample);     // 1..31 as is; anything else 0 (no sample)
    static int FinetuneRow(int finetune);  // low nibble: the period row and display value
    static float FinetuneSemitones(int finetune);  // -1..+7/8: eighths of a semitone
    int CurrentPattern() const;            // pattern at songPosition, read within the order list
    Cell GetCell(int channel, int index) const;      // channel 0..3, index p*64 + r
    void SetCell(int channel, int index, const Cell& cell);
    // Slot 1..31's loop kept inside its sample: one running past the end is cut at the end; one
    // that would keep 2 bytes or fewer becomes no loop (start 0, length 2). Every change of a
    // slot's length or loop goes through it: the arrows and a loaded sample. A loaded song is no
    // edit and keeps its loops as the file has them.
    int ClampLoop(int slot);

    // ---- mod_format.cpp ------------------------------------------------------------
    int BuildModule(const String& path, int writeFile);  // into moduleOut and moduleText; writeFile 1: also to path
    static constexpr int kNotAModule = -1;       // ParseModule's refusals; the song stays untouched
    static constexpr int kTooManyChannels = -2;  //   a module of more than four channels
    static constexpr int kDamagedModule = -3;    //   a module cut short in its header or patterns
    int ParseModule();                     // 0 read; a refusal above
    int ModuleLayout(const String& text) const;  // 31 or 15 sample slots, or a refusal
    int RefreshSampleData(int slot);       // after slot 1..31's length or loop changed
    void PackCell(const Cell& cell, int bytes[4]) const;
    Cell UnpackCell(const int bytes[4]) const;
    int NoteOfPeriod(int period) const;    // nearest note 13..48 by pitch; 0 for period 0
    bool ValidRestart(int position) const; // a position of the song (below songLength and 128)
    void CutSampleData(int changedSlot = 0);  // slots out of moduleText, sounds rebuilt; 0: all slots

    // ---- sample_sounds.cpp ---------------------------------------------------------
    static bool IsUsableWavTemplate(const String& t);  // 40 bytes of 8-bit mono PCM up to the "data" tag
    bool CheckWavHeaderTemplate() const;  // false, and a console line, when the built-in header stands in
    String WavHeader(int n) const;         // template's 40 bytes + n, 32-bit little-endian
    // Signed 8-bit mono from any PCM WAV (integer 8..32-bit or float, any channels), at most
    // 131070 bytes; data is written only when the verdict is kPcm.
    static WavVerdict WavToSampleData(const String& wav, String* data);
    static String WavBytes(const String& header, const String& data, int from, int to);  // data[from, to)
    int WriteWavFile(const String& header, const String& data, const String& path, int from, int to);
    int MakeSampleSounds(int i);
    int PreviewNote(int n);                // n = key note 1..24, 1 = the keyboard's lowest C
    int FollowPreview();                   // starts a preview's loop once its first part ended

    // ---- sample_view.cpp -----------------------------------------------------------
    int DrawSampleView();                  // current sample's waveform and loop; moves samplePlayPos
    static int SetColorOf(const SkinColour& c);            // a colour slot: red, green, blue
    static int DrawSkinImage(c_Image* image, float x, float y);  // nothing when the file was missing

    // ---- start_up.cpp --------------------------------------------------------------
    int LoadConfigAndSkin();
    int OpenPanelWindow();                 // the panel's size at the scale, pointer hidden, 50 updates a second
    int LoadFonts();
    int LoadDefaultSong();                 // default.dat and the WAV header; an empty song when unreadable
    int LoadMeterImages();
    int ShowTitle();                       // the first status: the program's name and version
    // The settings files: config.ini beside the program (`shippedPath`), then the user's file
    // over it; what cannot be read or used is named on the console.
    int LoadSettings(const String& shippedPath);
    // A settings file's text (UTF-16 by byte-order mark, else UTF-8, else one unit per byte).
    // Only a regular file of at most kMaxSettingsBytes is read, after links are followed, and
    // opening never waits; otherwise *text is "" and the result says why.
    static constexpr int kSettingsRead = 0, kSettingsMissing = 1, kSettingsNotAFile = 2, kSettingsTooLarge = 3,
                         kSettingsUnreadable = 4;
    static constexpr int kMaxSettingsBytes = 64 * 1024;
    static int ReadSettingsFile(const String& path, String* text);
    static String SettingsFileProblem(int result);  // "not a regular file" and so on; "" when read or missing
    // config.ini's text: every item missing or unusable takes the shipped value and is named on
    // the console as an item of `source`; false when any was replaced.
    bool ApplyConfig(const String& text, const String& source = String("config.ini"));
    // Item k of the settings form: 0 a whole number from 1, 1..8 three numbers 0..255 with ",".
    static bool UsableConfigItem(int k, const String& item);
    static Array<String> DefaultConfigItems();  // the nine items of the shipped config.ini
    static Array<String> ConfigTextItems(const String& text);  // line breaks, spaces, tabs removed, split at ";"
    // The items of `text` (config.ini's form) laid over `base` (nine items): each one missing,
    // empty or unusable (a scale that is not a whole number from 1, a colour that is not three
    // numbers 0..255) keeps base's. Every unusable item, and every missing or empty one when
    // `nameMissing`, is named on the console as an item of `source`. Items after the ninth are
    // ignored. *replaced, when given, counts the items taken from base.
    static Array<String> OverlayConfig(const Array<String>& base, const String& text, const String& source,
                                       bool nameMissing, int* replaced);
    int UseConfigItems(const Array<String>& items);  // configText, configItems, scale, configList0..7, colours
    String RecolourSkin(const String& bitmap) const;  // placeholders "OOO", "nnn", "222" -> colours

    // ---- user_settings.cpp ---------------------------------------------------------
    static String UserSettingsPath();      // $XDG_CONFIG_HOME or ~/.config, then quillharbour/config.ini
    // The user's items over the shipped ones; the unusable ones are named as items of `userFile`
    // and counted in *unusable when given.
    static String MergeConfig(const String& shipped, const String& user, const String& userFile, int* unusable = nullptr);
    static String EncodeFolder(const String& folder);  // a folder as a settings item, %XX for unsafe bytes
    static String DecodeFolder(const String& item);
    // Separation and folders from the user's file; its items kept for the next save, less the
    // unusable ones (an unusable separation is named and sets settingsReplaced).
    int ReadUserSettings(const String& text);
    String UserSettingsText();             // the user's file as the next save writes it
    int SaveUserSettings();                // writes the user's file; nothing when userSettingsPath is ""
    int RememberFolder(int kind, const String& chosen);  // kind 0 songs, 1 samples; saved when it changed
    // The largest scale whose window fits one of `screens`, at least 1; 0 when none is known.
    static int LargestScale(const Array<BBDisplayMode*>& screens);
    int MaxScale() const;                  // the largest scale whose window fits the largest monitor
    int FitScaleToScreens();               // scale reduced to MaxScale, named on the console when it was
    int SetScale(int wanted);              // window opened again at the new scale, remembered
    int OpenWindowAtScale();               // a window of the panel's size at the scale, pointer hidden
    String StartFolder(int kind) const;    // where a chooser opens: 0 songs, 1 samples

    // ---- playback.cpp --------------------------------------------------------------
    int StopSampleChannels();              // the four preview channels; the player keeps playing
    int StopAll();                         // preview channels, playing, editMode, recording
    int StartPlayback();                   // 1 playing; 0 failed: playing 0, "PLAY FAILED..."
    int FollowPlayback();                  // copies the player's position, row, time and channels; stops at the song's end
    int PlaybackStep();                    // follower and player while playing, player freed while not
    int Play();
    int Record();
    int Stop();
    int StopAndRewind();
    int ToggleMute(int k);                 // channel 1..4
    int CycleStereoSeparation();
    int ToggleInterpolation();             // smooth or crisp replay, said on the status line

    // ---- safekeeping.cpp -----------------------------------------------------------
    int UndoStep();                        // the status line says what was undone
    int RedoStep();
    int SongSaved();                       // 1 when nothing changed since the last save or load
    int SafeToDiscard();                   // asks save / discard / cancel when unsaved; 1 = go on
    int OnCloseRequest() override;         // 1 = end now; 0 = the next update asks first
    static String RecoveryFolder();        // $XDG_STATE_HOME/quillharbour or ~/.local/state/quillharbour
    int StartSafekeeping();                // from OnCreate: this run's recovery lock
    int EndSafekeeping();                  // a clean end: this run's copy and lock removed
    int KeepSafe();                        // every update: offer, pending close, title, recovery copy
    int Autosave();
    int UpdateWindowTitle();
    int OfferRecovery();                   // 1 when the left copy was restored
    int WarnNoRecovery(const String& why); // once: status line and console

    // ---- disk_ops.cpp --------------------------------------------------------------
    static constexpr int kUnreadableFile = -4;   // LoadModuleFile: the file could not be read
    int LoadModule();
    int LoadModuleFile(const String& path);  // 0 loaded; a refusal, the song untouched
    static constexpr int kCutShortModule = 1;    // LoadStatus: read, but sample data was missing
    static String LoadStatus(int result);    // status line after a load: "ALL RIGHT" or why not
    String LoadOutcome(int result) const;    // LoadStatus of a load's result, saying when the file was cut short
    int OpenStartupFile();                   // loads startupFile once, keeping the song if it fails
    int SaveModule();
    int LoadSample();
    int SaveSample();
    int ClearCurrentSample();
    int OpenClearDialog();
    int ClearDialogSamples();
    int ClearDialogCancel();
    int ClearDialogSong();
    int ClearDialogAll();
    int ClearSong();                       // patterns, order list, title; closes the clear dialog
    int ReadSong(const String& bytes);     // 0 read, new history; -1 refused, the song untouched

    // ---- wav_export.cpp ------------------------------------------------------------
    int ExportWav();                       // F3: choose a file and start the export
    int ExportStep();                      // one update of a running export; Escape stops it
};

// The fields of one channel, so logic loops over channels instead of naming fields 1..4:
// kChannelFields[k] is channel k + 1.
struct ChannelFields {
    Array<int> c_MyApp::*note;
    Array<int> c_MyApp::*sample;
    Array<int> c_MyApp::*effect;
    Array<int> c_MyApp::*param;
    int c_MyApp::*muted;
    int c_MyApp::*kick;             // a note started in the last update
    int c_MyApp::*kickSample;       // its slot
    float c_MyApp::*kickNote;       // its note number
    float c_MyApp::*pitchSlide;     // pitch now minus the note's: scope speed
    float c_MyApp::*volume;         // heard now: scope amplitude and spectrum energy
    float c_MyApp::*triggerVolume;  // when the note started: meter kick
    float c_MyApp::*vuLevel;
    int c_MyApp::*scopeSample;
    float c_MyApp::*scopePos;
    float c_MyApp::*scopeValue;
    float c_MyApp::*scopeNote;
    float c_MyApp::*scopeStartPos;
    String c_MyApp::*scopeData;
};

#define QH_CHANNEL_FIELDS(n)                                                                             \
    {&c_MyApp::chan##n##Note, &c_MyApp::chan##n##Sample, &c_MyApp::chan##n##Effect, &c_MyApp::chan##n##Param, \
     &c_MyApp::chanMuted##n, &c_MyApp::chanKick##n, &c_MyApp::chanSample##n, &c_MyApp::chanNote##n,      \
     &c_MyApp::chanPitchSlide##n, &c_MyApp::chanVolume##n,                                                 \
     &c_MyApp::chanTriggerVolume##n, &c_MyApp::vuLevel##n, &c_MyApp::scopeSample##n, &c_MyApp::scopePos##n, \
     &c_MyApp::scopeValue##n, &c_MyApp::scopeNote##n, &c_MyApp::scopeStartPos##n, &c_MyApp::scopeData##n}
inline constexpr ChannelFields kChannelFields[4] = {
    QH_CHANNEL_FIELDS(1), QH_CHANNEL_FIELDS(2), QH_CHANNEL_FIELDS(3), QH_CHANNEL_FIELDS(4)};
#undef QH_CHANNEL_FIELDS
