// post_mix.h: the stage every block of the song passes between the mixer and the ear or the
// file. The live output and the export both call it, so an exported file holds the very frames
// that play. The mixer hands over floats (full scale 1.0); the stage runs them through the
// stream's output filter (output_filter.h), a piece at a time so an E0x switch lands on the
// tick that reads it, and turns them into the output's frames.
#pragma once

#include <cstdint>

class OutputFilter;

// A piece of the mix (`frames` stereo frames, interleaved), in place, through `filter` as the
// song has switched it at the piece's first frame; nothing when filter is null.
void PostMixFilter(OutputFilter* filter, float* mix, int frames);
// The last step: `frames` stereo frames of `mix` (full scale +-1.0) into `out`, rounded to the
// nearest 16-bit step, clipped at full scale.
void PostMix(const float* mix, short* out, int frames);
// The same to 24-bit steps (in the low 24 bits of each value), for files that keep more than
// the output's 16 bits: four channels' stems then sum to the 16-bit mix within one of its steps.
void PostMix24(const float* mix, int32_t* out, int frames);
