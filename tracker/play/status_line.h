// status_line.h: StatusLine, the one line of text the panel shows under its values. Every
// concern that answers the user writes it (the transport, the editor's operations, disk and
// safekeeping), so it sits below them all; the texts themselves are the messages table's
// (tracker/song/messages.h). c_MyApp derives from it, so `statusText` keeps its name at every use.
#pragma once

#include "runtime/string.h"

struct StatusLine {
    String statusText;                // what the status field shows, 17 characters at most
};
