// safekeeping.cpp: what keeps a musician's work: undo and redo of song changes, the question
// before unsaved changes are thrown away, the window title's unsaved mark, and the recovery
// copy written while changes are unsaved.
//
// The recovery copy lives in $XDG_STATE_HOME/quillharbour/ (else ~/.local/state/quillharbour/)
// as recovery-PID.mod. The update only builds the module in memory; a writer thread puts it on
// the disk (temporary file, sync, rename, sync of the folder), so neither a slow disk nor a
// kill or power cut at any moment can stall the panel or leave a damaged copy. Each run holds
// an flock on its recovery-PID.lock for as long as it lives: a copy whose lock can be taken
// belongs to a run that did not end cleanly.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/game.h"
#include "platform/background_writer.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/replace_file.h"
#include "platform/run_lock.h"
#include "platform/stream.h"
#include "runtime/error.h"
#include "tracker/app/my_app.h"
#include "tracker/song/messages.h"

namespace {

const char* const kProgramTitle = "Quillharbour v" QH_VERSION " by Vedra/Brindlecot";
const int kAutosaveSeconds = 30;
const int kUpdatesPerSecond = 50;

// Seconds between autosaves: 30, or QH_AUTOSAVE_SECONDS when it holds a positive number (tests).
int AutosaveUpdates() {
    const char* s = std::getenv("QH_AUTOSAVE_SECONDS");
    int seconds = s ? std::atoi(s) : 0;
    return (seconds > 0 ? seconds : kAutosaveSeconds) * kUpdatesPerSecond;
}

// What one run left in the folder: its copy, its lock and the temporary files of writes that a
// kill cut short.
struct LeftFiles {
    bool copy = false;
    time_t time = 0;
    std::vector<std::string> temporaries;
};

size_t DigitsAt(const std::string& s, size_t at) {
    size_t n = 0;
    while (at + n < s.size() && s[at + n] >= '0' && s[at + n] <= '9' && n < 10) ++n;
    return n;
}

enum class RecoveryFile { kNotOurs, kCopy, kLock, kTemporary };

// Only names exactly of our forms are ours: "recovery-ID.mod" (a copy), "recovery-ID.lock", and
// the temporary names of writes cut short, "recovery-ID.lock.new" (platform/run_lock.h) and
// "recovery-ID.mod.~PID.N" (platform/replace_file.h); ID is a process id, maybe followed by
// "-N". Anything else in the folder, even when it starts "recovery-", is left alone.
RecoveryFile RecoveryFileKind(const std::string& name, std::string* stem) {
    const std::string prefix = "recovery-";
    if (name.compare(0, prefix.size(), prefix) != 0) return RecoveryFile::kNotOurs;
    size_t at = prefix.size(), n = DigitsAt(name, at);
    if (n == 0) return RecoveryFile::kNotOurs;
    at += n;
    if (at < name.size() && name[at] == '-') {
        n = DigitsAt(name, at + 1);
        if (n == 0) return RecoveryFile::kNotOurs;
        at += 1 + n;
    }
    *stem = name.substr(0, at);
    const std::string rest = name.substr(at);
    if (rest == ".mod") return RecoveryFile::kCopy;
    if (rest == ".lock") return RecoveryFile::kLock;
    if (rest == ".lock.new") return RecoveryFile::kTemporary;
    const std::string cut = ".mod.~";
    if (rest.compare(0, cut.size(), cut) != 0) return RecoveryFile::kNotOurs;
    size_t k = cut.size(), pid = DigitsAt(rest, k);
    if (pid == 0 || k + pid >= rest.size() || rest[k + pid] != '.') return RecoveryFile::kNotOurs;
    k += pid + 1;
    const size_t count = DigitsAt(rest, k);
    return count > 0 && k + count == rest.size() ? RecoveryFile::kTemporary : RecoveryFile::kNotOurs;
}

std::map<std::string, LeftFiles> FilesByRun(const std::string& folder) {
    std::map<std::string, LeftFiles> runs;
    for (const std::string& name : FolderEntries(folder)) {
        std::string stem;
        const RecoveryFile kind = RecoveryFileKind(name, &stem);
        if (kind == RecoveryFile::kNotOurs) continue;
        LeftFiles& run = runs[folder + "/" + stem];
        time_t modified = 0;
        if (!RegularFileTime(folder + "/" + name, &modified)) continue;  // no link is followed
        if (kind == RecoveryFile::kCopy) {
            run.copy = true;
            run.time = modified;
        } else if (kind == RecoveryFile::kTemporary) {
            run.temporaries.push_back(folder + "/" + name);
        }
    }
    return runs;
}

// A copy that cannot be restored, renamed beside it so that it is never offered again but
// stays for the user: "unreadable-recovery-ID.mod", numbered when that name is taken. "" when
// it could not be moved.
std::string SetAside(const std::string& copy) {
    const size_t slash = copy.rfind('/');
    const std::string folder = copy.substr(0, slash + 1), name = copy.substr(slash + 1);
    for (int n = 1; n < 100; ++n) {
        const std::string aside = folder + "unreadable-" +
                                  (n == 1 ? name : name.substr(0, name.size() - 4) + "-" + std::to_string(n) + ".mod");
        if (LinkFile(copy, aside)) {  // a link, unlike a rename, never replaces a file
            RemoveFile(copy);
            return aside;
        }
        if (errno != EEXIST) break;
    }
    return std::string();
}

// Why the reader turned a kept copy away, in words for the console.
const char* RefusalWords(int result) {
    switch (result) {
        case c_MyApp::kNotAModule: return "it is not a module";
        case c_MyApp::kTooManyChannels: return "it has more than four channels";
        case c_MyApp::kDamagedModule: return "it is cut short";
        default: return "it cannot be read";
    }
}

// The file name after the last "/".
String BaseName(const String& path) {
    int from = path.Length();
    while (from > 0 && path[from - 1] != '/') --from;
    return path.Slice(from);
}

}  // namespace

// >> Undo and redo

// A step may give back samples or positions: the module is built again for the size the panel shows.
int c_MyApp::UndoStep() {
    statusText = msg::Undone(history.Undo(*this));
    BuildModule(String(), 0);
    return 0;
}

int c_MyApp::RedoStep() {
    statusText = msg::Redone(history.Redo(*this));
    BuildModule(String(), 0);
    return 0;
}

// >> The question before unsaved changes are lost

int c_MyApp::SongSaved() {
    history.Settle(*this);  // an edit that changed nothing leaves the song as saved as it was
    return history.Saved() ? 1 : 0;
}

// 1 when the song may be replaced or the program end: nothing unsaved, saved now, or the user
// chose to discard. 0 when the user cancelled or the save did not happen.
int c_MyApp::SafeToDiscard() {
    if (SongSaved()) return 1;
    int answer = AskSaveDiscardCancel("Unsaved Changes!", "The song has changes that are not saved. Save them first?");
    if (answer == kMessageResultNo) return 1;
    if (answer != kMessageResultYes) return 0;
    SaveModule();
    return SongSaved();
}

// Called from the host's event handling: with nothing unsaved the program ends at once; else the
// next update asks, outside the window system's callback.
int c_MyApp::OnCloseRequest() {
    if (safekeeping == 1 && !SongSaved()) {
        closeRequested = 1;
        return 0;
    }
    EndSafekeeping();
    return 1;
}

// >> Recovery copy

String c_MyApp::RecoveryFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return String::FromFileName(std::string(state) + "/quillharbour");
    const char* home = std::getenv("HOME");
    if (!home || !*home) return String();
    return String::FromFileName(std::string(home) + "/.local/state/quillharbour");
}

// From OnCreate: this run's lock taken, so no other run offers its copy while it lives. A name
// that a gone run with the same process id still uses is passed over, its copy kept for the offer.
// The temporary files that killed saves left in the folders this run is likely to save into
// (the songs' and samples' folders, the song named at start-up's) go here too.
int c_MyApp::StartSafekeeping() {
    safekeeping = 1;
    autosaveCountdown = AutosaveUpdates();
    for (const String& f : {songFolder, sampleFolder})
        if (f.Length() > 0) RemoveLeftTemporaries(f.ToFileName());
    if (startupFile.Length() > 0) RemoveLeftTemporaries(FolderOf(startupFile.ToFileName()));

    std::string folder = RecoveryFolder().ToFileName();
    if (folder.empty()) {
        recoveryProblem = "there is no folder for them: neither XDG_STATE_HOME nor HOME is set";
        return 0;
    }
    const String where = String::FromFileName(folder);
    if (!MakeFolders(folder)) {
        recoveryProblem = where + String(" cannot be made (") + String(std::strerror(errno)) + String(")");
        return 0;
    }
    const std::string own = folder + "/recovery-" + std::to_string(ThisProcessId());
    for (int n = 0; n < 100; ++n) {
        const std::string stem = n == 0 ? own : own + "-" + std::to_string(n);
        if (PathExists(stem + ".mod")) continue;
        errno = 0;
        const int fd = TakeOwnRunLock(stem + ".lock");
        if (fd < 0) {
            if (errno != EEXIST && errno != EWOULDBLOCK) {  // not a name taken: the folder itself refuses
                recoveryProblem = where + String(" cannot be written (") + String(std::strerror(errno)) + String(")");
                return 0;
            }
            continue;
        }
        recoveryLock = fd;
        recoveryPath = String::FromFileName(stem + ".mod");
        recoveryWriter.reset(new BackgroundWriter());
        return 0;
    }
    recoveryProblem = where + String(" holds no free name for this run");
    return 0;
}

// A clean end: this run's copy goes after any write still under way, then its lock.
int c_MyApp::EndSafekeeping() {
    if (recoveryPath.IsEmpty()) return 0;
    std::string own = recoveryPath.ToFileName();
    recoveryWriter->Remove(own);
    recoveryWriter->Finish();
    autosaveImage = String();
    RemoveFile(own.substr(0, own.size() - 4) + ".lock");
    ReleaseRunLock(recoveryLock);
    recoveryLock = -1;
    recoveryPath = String();
    recoveryWritten = 0;
    return 0;
}

// Once per update, after the input: the start-up offer, a pending close, the title, the copy.
int c_MyApp::KeepSafe() {
    if (safekeeping == 0) return 0;
    if (recoveryOffered == 0) {
        recoveryOffered = 1;
        OfferRecovery();
    }
    if (closeRequested == 1) {
        closeRequested = 0;
        if (SafeToDiscard()) {
            EndSafekeeping();
            EndApp();
        }
    }
    UpdateWindowTitle();
    if (recoveryPath.IsEmpty()) {
        // No copy can be kept: said as soon as there is unsaved work that it would keep.
        if (!SongSaved()) WarnNoRecovery(recoveryProblem);
        return 0;
    }
    const bool landed = !autosaveImage.IsEmpty() && recoveryWriter->Idle();
    if (landed) autosaveImage = String();
    // A copy that did not reach the disk is written again at the next interval.
    int error = 0;
    if (recoveryWriter->Failures(&error) > 0) {
        autosavedRevision = -1;
        WarnNoRecovery(RecoveryFolder() + String(" cannot be written (") + String(std::strerror(error)) + String(")"));
    } else if (landed) {
        recoveryWarned = 0;  // copies reach the disk again; a new failure is told again
    }

    if (SongSaved()) {
        if (recoveryWritten == 1) {
            recoveryWriter->Remove(recoveryPath.ToFileName());
            recoveryWritten = 0;
        }
        autosaveCountdown = AutosaveUpdates();
        return 0;
    }
    if (--autosaveCountdown > 0) return 0;
    if (!autosaveImage.IsEmpty()) return 0;  // the last copy is still on its way: tried again next update
    autosaveCountdown = AutosaveUpdates();
    if (recoveryWritten == 1 && autosavedRevision == history.Revision()) return 0;
    Autosave();
    return 0;
}

// Once until a copy reaches the disk again, so a musician never believes unsaved work is kept
// when it is not.
int c_MyApp::WarnNoRecovery(const String& why) {
    if (recoveryWarned == 1) return 0;
    recoveryWarned = 1;
    statusText = msg::kNoRecoveryCopy;
    Print(String("Recovery copies cannot be kept: ") + why + String(". Unsaved changes are lost if the program ends without saving."));
    return 0;
}

// The song built as a module in memory, here; the writer thread reads the image's bytes straight
// from it and puts them on the disk, so the update copies nothing. The image is held, unchanged,
// until the writer is done with it.
int c_MyApp::Autosave() {
    if (recoveryPath.IsEmpty()) return 0;
    BuildModule(String(), 0);
    autosaveImage = moduleOut;
    recoveryWriter->WriteUnits(recoveryPath.ToFileName(), autosaveImage.Data(), size_t(autosaveImage.Length()));
    recoveryWritten = 1;
    autosavedRevision = history.Revision();
    return 0;
}

int c_MyApp::UpdateWindowTitle() {
    String name = songFile.IsEmpty() ? String("untitled") : BaseName(songFile);
    String title = String(kProgramTitle) + String(" - ") + name + String(SongSaved() ? "" : " *");
    if (title == windowTitle) return 0;
    windowTitle = title;
    if (currentHost) currentHost->SetWindowTitle(title);
    return 0;
}

// The newest copy left by a run that is gone is offered: restored (the default) it becomes the
// song, unsaved, and this run's copy; discarded it is removed; one that cannot be read is set
// aside under another name and the console says why. Older ones wait for the next start. A gone
// run's cut-short temporary files go, and so does its lock when it left no copy.
int c_MyApp::OfferRecovery() {
    if (recoveryPath.IsEmpty()) return 0;
    const std::string own = recoveryPath.ToFileName();
    const std::string ownStem = own.substr(0, own.size() - 4);
    std::string newest;
    int newestLock = -1;
    time_t newestTime = 0;
    for (const auto& run : FilesByRun(RecoveryFolder().ToFileName())) {
        const std::string& stem = run.first;
        if (stem == ownStem) continue;
        const int fd = TakeLeftRunLock(stem + ".lock");
        if (fd < 0) continue;  // its run still lives
        for (const std::string& t : run.second.temporaries) RemoveFile(t);
        if (!run.second.copy) {
            RemoveFile(stem + ".lock");
            ReleaseRunLock(fd);
        } else if (newestLock >= 0 && run.second.time < newestTime) {
            ReleaseRunLock(fd);
        } else {
            if (newestLock >= 0) ReleaseRunLock(newestLock);
            newest = stem + ".mod";
            newestLock = fd;
            newestTime = run.second.time;
        }
    }
    if (newest.empty()) return 0;

    // A song named at start-up waits for this answer: the question says what becomes of it.
    const String named = startupFile;
    String question = "Quillharbour did not end cleanly last time. Restore the song it kept?";
    if (named.Length() > 0)
        question += String("\n\nRestore opens the kept song instead of ") + named +
                    String(", which is then not opened. Discard removes the kept song and opens ") + named + String(".");
    if (!AskRestore("Recover Song!", question)) {
        RemoveFile(newest);
        RemoveFile(newest.substr(0, newest.size() - 4) + ".lock");
        ReleaseRunLock(newestLock);
        return 0;
    }
    const String bytes = LoadBytes(String::FromFileName(newest));
    const int read = ReadSong(bytes);
    if (read == 0) {
        // Taken over as this run's copy, so it stays safe until this run writes its own.
        RenameFile(newest, own);
        history.MarkUnsaved();
        recoveryWritten = 1;
        autosavedRevision = history.Revision();
        songFile = String();
        statusText = msg::kSongRestored;
        if (named.Length() > 0) {
            statusText = msg::kFileNotOpened;
            Print(String("The kept song was restored; ") + named + String(" was not opened."));
        }
    } else {
        // Never offered again, but not thrown away either.
        const std::string aside = SetAside(newest);
        statusText = msg::kRestoreFailed;
        Print(String("The kept song ") + String::FromFileName(newest) + String(" cannot be restored: ") +
              String(bytes.IsEmpty() ? "it cannot be read" : RefusalWords(read)) +
              (aside.empty() ? String(". It could not be moved aside and will be offered again.")
                             : String(". It is kept as ") + String::FromFileName(aside) + String(" and not offered again.")));
        if (aside.empty()) {
            ReleaseRunLock(newestLock);
            return 0;
        }
    }
    RemoveFile(newest.substr(0, newest.size() - 4) + ".lock");
    ReleaseRunLock(newestLock);
    return read == 0 ? 1 : 0;
}
