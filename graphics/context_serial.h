// context_serial.h: counts the OpenGL contexts the host has created.
// The host raises it each time it opens a window (and with it a new context);
// a texture is valid only while the serial it was made under is current.
#pragma once

extern int contextSerial;  // 0 until the first window exists
