// Any bytes loaded as a sample file (the WAV reader, then the system's sound-file decoder
// through its in-memory stream): a refusal leaves the sample alone; what loads is one byte a
// unit and fits a slot; and a slot written as 8SVX loads back to the same bytes.
#include <string>

#include "tests/fuzz/fuzz_checks.h"
#include "tracker/song/sample_files.h"
#include "tracker/song/song.h"

std::string CheckSampleFile(const uint8_t* bytes, size_t size) {
    const String untouched("untouched");
    String data = untouched;
    const WavVerdict verdict = sample_files::SampleFileToData(String::FromBytes(bytes, size), &data);
    if (verdict != WavVerdict::kPcm) return data == untouched ? "" : "a refused file changed the sample";
    if (data.Length() > Song::kMaxSampleBytes) return "longer than a slot holds";
    for (int k = 0; k < data.Length(); ++k)
        if (data[k] > 255) return "a sample unit above one byte";

    static Song* song = new Song();
    song->sampleData[1] = data;
    song->sampleLength[1] = data.Length();
    const String file = sample_files::EightSvxBytes(*song, 1);
    String back;
    if (sample_files::SampleFileToData(file, &back) != WavVerdict::kPcm) return "its 8SVX file does not load";
    return back == data ? "" : "its 8SVX file loads to other bytes";
}
