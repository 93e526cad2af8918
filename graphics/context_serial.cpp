// context_serial.cpp: storage for the context counter shared by host and renderer.
#include "graphics/context_serial.h"

int contextSerial = 0;
