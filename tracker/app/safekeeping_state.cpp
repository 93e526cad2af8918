// safekeeping_state.cpp: the safekeeping state's marking; its work is in safekeeping.cpp.
#include "tracker/app/safekeeping_state.h"

void SafekeepingState::Mark() { history.Mark(); }
