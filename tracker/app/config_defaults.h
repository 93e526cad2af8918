// config_defaults.h: the shipped configuration: the scale and the eight colours that the data
// generator writes into data/config.ini and that the program falls back on, item by item,
// when config.ini lacks one or holds one it cannot use. Plain constants, so the generator
// includes this without linking the program.
#pragma once

struct ConfigColour {
    int r, g, b;
    const char* use;
};

// Items of config.ini: the scale, then the colours in this order.
inline constexpr int kConfigItemCount = 9;
inline constexpr int kDefaultScale = 2;
inline constexpr ConfigColour kDefaultColours[8] = {
    {176, 208, 240, "\"OOO\" labels; muted-channel box (drawn blue/red swapped)"},
    {60, 78, 104, "\"nnn\" panel and button faces"},
    {14, 20, 32, "\"222\" display wells; muted-channel digit (swapped)"},
    {250, 236, 170, "panel values, status line, current pattern row"},
    {112, 160, 208, "other pattern rows"},
    {110, 230, 150, "oscilloscopes, sample waveform"},
    {8, 10, 16, "canvas clear colour, sample view background"},
    {255, 170, 70, "level meters, spectrum bars"},
};
