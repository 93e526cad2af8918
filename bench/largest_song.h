// largest_song.h: fills an application with the largest song the editor makes: 31 slots of
// 65,536 bytes and 100 patterns of distinct cells (about 2.1 MB as a module).
#pragma once

#include <string>

#include "tracker/app/my_app.h"

inline void FillLargestSong(c_MyApp* a) {
    a->ClearSamples();
    a->ClearPatterns();
    for (int i = 1; i <= 31; ++i) {
        std::string data(65536, '\0');
        for (int k = 0; k < 65536; ++k) data[k] = static_cast<char>(k * i);
        a->sampleLength[i] = 65536;
        a->sampleData[i] = String::FromBytes(data.data(), data.size());
    }
    a->songLength = 100;
    for (int p = 0; p < 100; ++p) a->orderList[p] = p;
    for (int k = 0; k < 100 * 64; ++k) a->SetCell(k % 4, k, Cell{13 + k % 36, 1 + k % 31, k % 16, k % 256});
}
