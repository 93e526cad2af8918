// post_mix.h: the stage every block of the song passes between the mixer and the ear or the
// file. The live output and the export both call it, so an exported file holds the very frames
// that play. The mixer hands over floats (full scale 1.0); the stage turns them into the
// output's 16-bit frames.
#pragma once

// `frames` stereo frames of `mix` (interleaved, full scale +-1.0) into `out`: rounded to the
// nearest step, clipped at full scale.
void PostMix(const float* mix, short* out, int frames);
