// my_app.h: c_MyApp, the tracker's one application object.
//
// It is the song (a Song: title, 31 sample slots, order list, sixteen tracks of pattern
// cells, song.h) and holds every piece of editor, playback, skin and screen state beside it.
// Its own fields are declared here, once, in the groups below, except the play state, which
// is PlayState's (play_state.h), and the editor's cursor, modes and block buffer, which are
// EditorState's (editor_state.h), bases like Song. The operations declared
// here are the application's, in blocks headed by the file that defines them;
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
#include "tracker/song/editor_state.h"
#include "tracker/song/history.h"
#include "tracker/song/play_state.h"
#include "tracker/song/song.h"

class BBDisplayMode;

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

// The song, the play state and the editor state are bases, not members: their fields keep their
// names at every use.
class c_MyApp : public c_App, public Song, public PlayState, public EditorState, private SlotObjects {
public:
    // ---- Sample slots' sounds, index 1..31 (elements 0 and 32 unused) ---------------
    Array<c_Sound*> previewSounds;    // [33] plays the sample's first part; none when unbuilt
    Array<c_Sound*> loopSounds;       // [33] plays the sample's loop; none when unbuilt
    Array<c_Sound*> noSounds;         // [33] every element none; element 0 blanks a slot's sounds

    // ---- Module requests -------------------------------------------------------------
    String modulePath;                // module chosen in the last load request
    String requestedPath;             // the file requester's last answer
    String moduleName;                // "default.dat" once started; playback tests only that it is set

    // ---- Keyboard preview and the sample view's marker (playback itself: PlayState, a base)
    int previewPending = 0;           // 0/1: a preview's loop part is still to start
    float previewNote = 0;            // note index of the last keyboard preview, for the sample view
    float samplePlayPos = 0;          // sample view marker, 0..187
    float markNote = 0;               // note number of the last row that triggered the current sample

    int exporting = 0;                // 0/1: a WAV export runs, a slice per update; the panel waits
    String startupFile;               // module named on the command line, opened by the first update; "" = none

    // ---- Views, dialog, mouse and status line (cursor, modes, blocks: EditorState, a base)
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

    // ---- Drawing state: written only while a frame is drawn (timer, meters, scopes, spectrum)
    int timerSeconds = 0;             // seconds shown
    int rowsAround = 7;               // rows drawn above and below the current row
    int charSize = 8;                 // glyph cell, logical pixels
    ChannelMeters meters[4];          // meters[k] is channel k + 1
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
    int ClearSamples();                    // the song's, and every slot's sounds none

    // ---- sample_sounds.cpp ---------------------------------------------------------
    // The song read from moduleText (Song::ParseModule), then the slots' sounds built from it.
    int ParseModule();
    int RefreshSampleData(int slot);       // after slot 1..31's length or loop changed; its sounds too
    void CutSampleData(int changedSlot = 0);  // the song's, then the sounds of the slots cut again
    int MakeSlotSounds(uint32_t slots);    // MakeSampleSounds of each slot i whose bit i is set
    int WriteWavFile(const String& header, const String& data, const String& path, int from, int to);
    int MakeSampleSounds(int i);
    int PreviewNote(int note);             // note 13..48 (C-1..B-3): the current sample at its pitch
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
    static int SeparationIn(const String& text);  // the user's file's separation 0..2; 0 when it names no usable one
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
    // Every transition of the transport: the preview channels stopped, then each field set that
    // is not kKeep; rewind is kKeep, kRewindRow (tick and currentRow 0) or kRewindSong (and
    // songPosition 0). With playing 1 the song starts; the status, nullptr for none, is set
    // when it did. 1 done; 0 the player refused the song: playing 0, "PLAY FAILED...".
    static constexpr int kKeep = -1, kRewindRow = 1, kRewindSong = 2;
    int SetTransport(int rewind, int edit, int play, int record, const char* status);
    int StopAll();                         // preview channels, playing, editMode, recording
    int StartPlayback();                   // the song built and handed to the player; 0 when it refuses it
    int FollowPlayback();                  // copies the player's position, row, time and channels; stops at the song's end
    int TakeKicks();                       // at a frame's start: meters[k].kick for every note started since the last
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
    using Song::BuildModule;
    int BuildModule(const String& path, int writeFile);  // built; written to path when writeFile is 1
    static constexpr int kUnreadableFile = -4;   // LoadModuleFile: the file could not be read
    static bool ReadChosenFile(const String& path, String* bytes);  // a file-system path; false when unreadable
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

private:
    // ---- sample_sounds.cpp: the sounds as the undo history keeps them with their slot
    gc_object* SlotObject(int slot, int k) override;  // k 0 preview, 1 loop
    void SetSlotObject(int slot, int k, gc_object* object) override;
};

// The tracks of one channel, so logic loops over channels instead of naming fields 1..4:
// kChannelFields[k] is channel k + 1.
struct ChannelFields {
    Array<int> c_MyApp::*note;
    Array<int> c_MyApp::*sample;
    Array<int> c_MyApp::*effect;
    Array<int> c_MyApp::*param;
};

#define QH_CHANNEL_FIELDS(n) \
    {&c_MyApp::chan##n##Note, &c_MyApp::chan##n##Sample, &c_MyApp::chan##n##Effect, &c_MyApp::chan##n##Param}
inline constexpr ChannelFields kChannelFields[4] = {
    QH_CHANNEL_FIELDS(1), QH_CHANNEL_FIELDS(2), QH_CHANNEL_FIELDS(3), QH_CHANNEL_FIELDS(4)};
#undef QH_CHANNEL_FIELDS
