// run_lock.h: the lock a running program holds on a file for as long as it lives, so that
// another run can tell whether the files beside it belong to a run that is still alive.
//
// A lock is an flock on an open descriptor: the system drops it when the process ends in any
// way (a kill included), so a lock that can be taken belongs to a run that is gone.
#pragma once

#include <string>

// This process's id, for names that tell runs apart.
int ThisProcessId();

// This run's lock at `lock`, taken under a private name ("<lock>.new") before it is linked into
// place, so no other run ever finds it unlocked. The held lock's descriptor, or -1 with errno
// set: EEXIST or EWOULDBLOCK when the name is taken (a run with this process id left it), any
// other error when the folder cannot be written.
int TakeOwnRunLock(const std::string& lock);

// The lock at `lock` of another run's files (made when missing), held when that run is gone;
// -1 while it lives or when it cannot be opened.
int TakeLeftRunLock(const std::string& lock);

// Gives up a lock taken above.
void ReleaseRunLock(int lock);
