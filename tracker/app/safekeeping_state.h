// safekeeping_state.h: SafekeepingState, what keeps the user's work safe: the undo history,
// the song's file and the window title that shows whether it is saved, the close question,
// and the recovery copy with its lock, its writer and its warnings (safekeeping.cpp).
//
// c_MyApp derives from it, as from Song, PlayState and EditorState, so its fields keep their
// names at every use; it sits beside the application object (my_app.h) and moves with it.
#pragma once

#include <memory>

#include "platform/background_writer.h"
#include "runtime/string.h"
#include "tracker/song/history.h"

struct SafekeepingState {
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

    void Mark();                      // the collected fields, in the order above
};
