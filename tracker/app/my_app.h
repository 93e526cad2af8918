// my_app.h: c_MyApp, the tracker's one application object.
//
// It is the song (a Song: title, 31 sample slots, order list, sixteen tracks of pattern
// cells, song.h) and holds every piece of editor, playback, skin and screen state beside it,
// each in a group of its own that is a base like Song: the play state (PlayState,
// play_state.h), the status line (StatusLine, status_line.h), the editor's cursor, modes
// and block buffer (EditorState, editor_state.h),
// the views, skin, settings and drawing state (ViewState, view_state.h), and the undo history
// with the recovery copy (SafekeepingState, safekeeping_state.h). What is declared here is the
// application's own: the slots' sounds, the module requests, the keyboard preview, the export
// and the start-up file. The operations declared
// here are the application's, in blocks headed by the file that defines them (a lower
// folder's are one-line forwarders to its structs over this object's groups);
// the editor's input and drawing are c_Editor's (editor.h), and
// the program's update and frame are c_Tracker's (tracker.h). The
// constructor only fills fields and tables, so tests start from `new c_MyApp()`.
#pragma once

#include <string>
#include <vector>

#include "audio/audio_data.h"
#include "audio/audio_device.h"
#include "graphics/graphics_context.h"
#include "host/app.h"
#include "platform/background_writer.h"
#include "platform/user_files.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/ref.h"
#include "runtime/string.h"
#include "tracker/app/safekeeping_state.h"
#include "tracker/editor/editor_state.h"
#include "tracker/play/play_state.h"
#include "tracker/play/bounce.h"
#include "tracker/play/playback.h"
#include "tracker/play/sample_sounds.h"
#include "tracker/play/status_line.h"
#include "tracker/song/compat_check.h"
#include "tracker/song/history.h"
#include "tracker/song/song.h"
#include "tracker/view/panel_view.h"
#include "tracker/view/view_state.h"

class BBDisplayMode;

// The song, the play state, the editor state, the view state and the safekeeping state are
// bases, not members: their fields keep their names at every use.
class c_MyApp : public c_App,
                public Song,
                public PlayState,
                public StatusLine,
                public EditorState,
                public ViewState,
                public SafekeepingState,
                private SlotObjects {
public:
    // ---- Sample slots' sounds, index 1..31 (elements 0 and 32 unused) ---------------
    Array<c_Sound*> previewSounds;    // [33] plays the sample's first part; none when unbuilt
    Array<c_Sound*> loopSounds;       // [33] plays the sample's loop; none when unbuilt or not looped
    Array<c_Sound*> noSounds;         // [33] every element none; element 0 blanks a slot's sounds
    Ref<c_Sound> selectionSound;      // the sample editor's selection as it was last played; none before

    // ---- Module requests -------------------------------------------------------------
    String modulePath;                // module chosen in the last load request
    String requestedPath;             // the file requester's last answer
    String moduleName;                // "default.dat" once started; playback tests only that it is set

    // ---- Keyboard preview and the sample view's marker (playback itself: PlayState, a base)
    int previewPending = 0;           // 0/1: a preview's loop part is still to start
    int previewChannels = 0;          // bit k: channel k's preview is the one waiting (0..3)
    int previewKeyCode = 0;           // the note key (program key code) whose preview plays; 0 none
    int previewKeyChannel = 0;        // the channel 0..3 it plays on
    float previewNote = 0;            // note index of the last keyboard preview, for the sample view
    float samplePlayPos = 0;          // sample view marker, 0..187
    float markNote = 0;               // note number of the last row that triggered the current sample

    int exporting = 0;                // 0/1: a WAV export runs, a slice per update; the panel waits
    int builtRevision = -1;           // the history's revision when BuildModule last built moduleText
    String startupFile;               // module named on the command line, opened by the first update; "" = none

    // ---- The compatibility check: its findings as the song stands, and the one last stepped to
    CompatCheck compat;
    int compatShown = -1;             // index of the finding Ctrl+W last went to; -1 none

    // ---- my_app.cpp ----------------------------------------------------------------
    c_MyApp();
    void Mark() override;
    int ClearSamples();                    // the song's, and every slot's sounds none
    int RefreshCompat();                   // the check brought up to the song: after every update's edits
    // To the next (1) or previous (-1) finding: the cursor to its position, row and channel (a
    // slot's: that sample chosen), its text on the status line.
    int StepToFinding(int step);
    // After slot 1..31's bytes, length or loop changed in the song (the history already holding
    // the slot as it was): its sounds and the module image built again within the same update,
    // so a note key pressed next plays what the panel shows. The one caller of MakeSampleSounds
    // above tracker/play.
    int SlotDataChanged(int slot);
    // A new sample in slot 1..31 (a loaded file): one undo step named `step`, the bytes and the
    // loop written, the loop kept inside the sample, then SlotDataChanged.
    int ReplaceSlotData(int slot, const char* step, const String& data, int loopStart, int loopLength);

    // ---- sample_sounds.cpp (tracker/play): SlotSounds', over this object's groups ------
    SlotSounds Sounds() {
        return SlotSounds{*this,         *this,         previewSounds,   loopSounds,  noSounds,     currentSample,
                          cursorChannel, previewPending, previewChannels, previewNote, samplePlayPos};
    }
    // The song read from moduleText (Song::ParseModule), then the slots' sounds built from it.
    int ParseModule() { return Sounds().ParseModule(); }
    // After slot 1..31's length or loop changed; its sounds too.
    int RefreshSampleData(int slot) { return Sounds().RefreshSampleData(slot); }
    // The song's, then the sounds of the slots cut again.
    void CutSampleData(int changedSlot = 0) { Sounds().CutSampleData(changedSlot); }
    // Note 13..48 (C-1..B-3): the current sample at its pitch.
    int PreviewNote(int note) { return Sounds().PreviewNote(note); }
    // The same on preview channel 0..3.
    int PreviewNoteOn(int note, int channel) { return Sounds().PreviewNoteOn(note, channel); }
    // Starts a preview's loop once its first part ended.
    int FollowPreview() { return Sounds().FollowPreview(); }

    // ---- sample_view.cpp (tracker/view): PanelView's, over this object's groups --------
    PanelView Panel() const { return PanelView{*this, *this, *this, *this, *this}; }
    MovingView Moving() { return MovingView{*this, *this, *this}; }
    // Current sample's waveform and loop; moves samplePlayPos.
    int DrawSampleView() { return Panel().DrawSampleView(samplePlayPos, markNote, previewNote); }
    // At a frame's start (meters.cpp): meters[k].kick for every note started since the last frame.
    int TakeKicks() { return Moving().TakeKicks(); }
    static int SetColorOf(const SkinColour& c) { return ::SetColorOf(c); }
    static int DrawSkinImage(c_Image* image, float x, float y) { return ::DrawSkinImage(image, x, y); }

    // ---- start_up.cpp --------------------------------------------------------------
    int LoadConfigAndSkin();
    int ApplyDeviceBuffer();               // the sound device's buffer as the settings say (before any sound is made)
    int StartSongPlayer();                 // the song's output buffer as the settings say, then the player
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
    // The results are the careful reader's own (platform/user_files.h), under the settings' names.
    static constexpr int kSettingsRead = kSmallFileRead, kSettingsMissing = kSmallFileMissing,
                         kSettingsNotAFile = kSmallFileNotRegular, kSettingsTooLarge = kSmallFileTooLarge,
                         kSettingsUnreadable = kSmallFileUnreadable;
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
    int ReadMidiSettings();                // the MIDI port, the note of C-1 and velocity from userConfigItems
    void ReadNumberItem(int k, const char* what, int lo, int hi, int* field);  // a plain whole number lo..hi, or named and dropped
    static constexpr int kMaxMidiLowestC = 92;  // C-1 at MIDI note 92 puts B-3 on the last one, 127
    static int SeparationIn(const String& text);  // the user's file's separation 0..2; 0 when it names no usable one
    static int FilterModelIn(const String& text);  // the user's file's filter model 0..2; 0 when it names no usable one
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

    // ---- playback.cpp (tracker/play): PlayControl's, over this object's groups --------
    PlayControl Control() {
        return PlayControl{*this,    *this,      *this,          history,        editMode,
                           editStep, moduleName, previewPending, previewChannels};
    }
    // The four preview channels; the player keeps playing.
    int StopSampleChannels() { return Control().StopSampleChannels(); }
    // Every transition of the transport: the preview channels stopped, then each field set that
    // is not kKeep; rewind is kKeep, kRewindRow (tick and currentRow 0) or kRewindSong (and
    // songPosition 0). With playing 1 the song starts; the status, nullptr for none, is set
    // when it did. 1 done; 0 the player refused the song: playing 0, "PLAY FAILED...".
    static constexpr int kKeep = PlayControl::kKeep, kRewindRow = PlayControl::kRewindRow,
                         kRewindSong = PlayControl::kRewindSong;
    int SetTransport(int rewind, int edit, int play, int record, const char* status) {
        return Control().SetTransport(rewind, edit, play, record, status);
    }
    int StopAll() { return Control().StopAll(); }  // preview channels, playing, editMode, recording
    // The song built and handed to the player; 0 when it refuses it.
    int StartPlayback() { return Control().StartPlayback(); }
    // Copies the player's position, row, time and channels; stops at the song's end.
    int FollowPlayback() { return Control().FollowPlayback(); }
    // Follower and player while playing, player freed while not.
    int PlaybackStep() { return Control().PlaybackStep(); }
    // Every start.
    int StartFrom(int row, int loop, int oneRow, int record, const char* status) {
        return Control().StartFrom(row, loop, oneRow, record, status);
    }
    int Play() { return Control().Play(); }  // the shown position from row 0
    int PlayFromCursor() { return Control().PlayFromCursor(); }  // the shown position from the cursor row
    // The shown position loops until STOP, from row 0 or the cursor.
    int PlayPattern(int fromCursor) { return Control().PlayPattern(fromCursor); }
    // The cursor row alone, then the cursor moves on by the edit step.
    int PlayRow() { return Control().PlayRow(); }
    int Record() { return Control().Record(); }
    int Stop() { return Control().Stop(); }
    int StopAndRewind() { return Control().StopAndRewind(); }
    int ToggleMute(int k) { return Control().ToggleMute(k); }  // channel 1..4; ends a solo
    // Channel 1..4 muted (1) or not (0), in the player too.
    int SetMute(int k, int muted) { return Control().SetMute(k, muted); }
    // Channel 1..4 alone / the mutes from before the solo.
    int ToggleSolo(int k) { return Control().ToggleSolo(k); }
    int ToggleFollow() { Control().ToggleFollow(); SaveUserSettings(); return 0; }  // remembered in the settings
    // The panel's speed and tempo: the player's while playing, the song's starting ones while stopped.
    int ShownSpeed() const { return PlayControl::ShownSpeed(*this, *this); }
    int ShownTempo() const { return PlayControl::ShownTempo(*this, *this); }
    // 0 speed, 1 tempo; while stopped.
    int ChangeStartingTempo(int tempoCommand, int delta) { return Control().ChangeStartingTempo(tempoCommand, delta); }
    // Stereo separation 0, 1, 2 in turn, remembered in the settings.
    int CycleStereoSeparation() { Control().CycleStereoSeparation(); SaveUserSettings(); return 0; }
    // Smooth or crisp replay, said on the status line.
    int ToggleInterpolation() { return Control().ToggleInterpolation(); }
    // Rows of the shown pattern rendered into the current slot (asks before replacing its data).
    int Bounce(const BounceArea& area) { return BounceControl{Control(), Sounds()}.Bounce(area, currentSample); }
    // The output filter model off, earlier boards, later boards in turn, remembered in the settings.
    int CycleFilterModel() { Control().CycleFilterModel(); SaveUserSettings(); return 0; }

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
    // Throws the stream write error when the file cannot be written; the old file then stays.
    int WriteWavFile(const String& header, const String& data, const String& path, int from, int to);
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

    // ---- wav_export.cpp (the rendering: tracker/play's SongExport) -------------------
    int ExportWav(int stems = 0);          // F3: choose a file and start the export; Shift+F3 (stems 1): one file per channel
    int ExportStep();                      // one update of a running export; Escape stops it

private:
    // ---- my_app.cpp: the sounds as the undo history keeps them with their slot ---------
    gc_object* SlotObject(int slot, int k) override;  // k 0 preview, 1 loop
    void SetSlotObject(int slot, int k, gc_object* object) override;
};
