// audio_device.cpp: the OpenAL sample device, its samples and the application-level sounds.
// Buffers of dropped samples are deleted lazily (FlushDiscarded) because OpenAL refuses to delete
// a buffer that a source still holds.
#include "audio/audio_device.h"

#include <AL/alext.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "audio/audio_data.h"
#include "audio/song_output.h"
#include "runtime/error.h"
#include "runtime/gc.h"
#include "platform/files.h"
#include "platform/scratch_folder.h"

Ref<gxtkAudio> audioDevice;


namespace {

std::vector<ALuint> discardedBuffers;  // buffer names still to delete
std::unordered_set<gxtkSample*> liveSamples;  // samples holding a buffer, deleted when the device closes

void CloseAtCleanEnd() {
    if (audioDevice) audioDevice->Close();
}

void SayLine(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

DevicePeriod devicePeriod;

// OpenAL Soft takes its period only from its configuration files, the last of which is the one
// $ALSOFT_CONF names. So the program writes a file of its own in its scratch folder: the
// configuration that was named there (the system's and the user's files are read before it
// anyway), then the period, and names that file instead.
void LayerDevicePeriod() {
    static std::string original = [] {
        const char* named = std::getenv("ALSOFT_CONF");
        return std::string(named ? named : "");
    }();
    const String layer = TempPath("alsoft.conf");
    if (layer.IsEmpty()) return;
    std::string text;
    if (!original.empty()) {
        if (FILE* f = std::fopen(original.c_str(), "rb")) {
            char chunk[4096];
            size_t n = 0;
            while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0 && text.size() < 65536) text.append(chunk, n);
            std::fclose(f);
        }
        text += "\n";
    }
    text += "[general]\nperiod_size = " + std::to_string(devicePeriod.frames) +
            "\nperiods = " + std::to_string(devicePeriod.periods) + "\n";
    const std::string path = layer.ToFileName();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) == 0 && written) setenv("ALSOFT_CONF", path.c_str(), 1);
}

}  // namespace

void ConfigureDevicePeriod(const DevicePeriod& period) {
    devicePeriod.frames = period.frames < 64 ? 64 : period.frames > 8192 ? 8192 : period.frames;
    devicePeriod.periods = period.periods < 2 ? 2 : period.periods > 16 ? 16 : period.periods;
}

DevicePeriod ConfiguredDevicePeriod() { return devicePeriod; }

int DiscardedBufferCount() { return int(discardedBuffers.size()); }

// ---- gxtkSample ----------------------------------------------------------------------------

gxtkSample::~gxtkSample() {
    liveSamples.erase(this);
    if (buffer) discardedBuffers.push_back(buffer);
}

void gxtkSample::Discard() {
    liveSamples.erase(this);
    if (buffer) {
        discardedBuffers.push_back(buffer);
        buffer = 0;
    }
}

// ---- gxtkAudio -----------------------------------------------------------------------------

gxtkAudio::gxtkAudio() {
    audioDevice = this;
    static const bool closedAtEnd = (AtCleanEnd(CloseAtCleanEnd), true);
    (void)closedAtEnd;
    Open();
}

void gxtkAudio::Reopen() {
    Close();
    Open();
}

void gxtkAudio::Open() {
    LayerDevicePeriod();
    // The two names are what older OpenAL implementations offered when no default existed.
    alDevice = alcOpenDevice(nullptr);
    if (!alDevice) alDevice = alcOpenDevice("Generic Hardware");
    if (!alDevice) alDevice = alcOpenDevice("Generic Software");
    if (alDevice) {
        alContext = alcCreateContext(alDevice, nullptr);
        if (!alContext)
            SayLine("OpenAl error: alcCreateContext failed");
        else if (!alcMakeContextCurrent(alContext))
            SayLine("OpenAl error: alcMakeContextCurrent failed");
    } else {
        SayLine("OpenAl error: alcOpenDevice failed");
    }
    // Positions only steer a sound (panning), they never make it quieter.
    alDistanceModel(AL_NONE);
    AcquireSource(kMusicChannel);
}

gxtkAudio::~gxtkAudio() { Close(); }

// OpenAL Soft names a device left open at exit on the console, and a file writer's recording
// gets its sizes only when its device closes.
void gxtkAudio::Close() {
    if (!alDevice) return;
    if (alContext) {
        StopSongOutput();  // its thread queues on a source of this context
        // A source lets go of its buffer when it is deleted: sources first, then every buffer.
        for (Channel& ch : channels) {
            if (ch.source) alDeleteSources(1, &ch.source);
            ch.source = 0;
            ch.state = 0;
            ch.sample = nullptr;
        }
        // The samples are the one device's (audioDevice), whose context is the current one.
        if (audioDevice.get() == this) {
            for (gxtkSample* s : liveSamples) {
                alDeleteBuffers(1, &s->buffer);
                s->buffer = 0;
            }
            for (ALuint b : discardedBuffers) alDeleteBuffers(1, &b);
            liveSamples.clear();
            discardedBuffers.clear();
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(alContext);
    }
    alcCloseDevice(alDevice);
    alContext = nullptr;
    alDevice = nullptr;
}

void gxtkAudio::Mark() {
    // A sample keeps living while it sounds, even when the application has dropped it.
    for (int c = 0; c <= kMusicChannel; ++c)
        if (channels[c].state != 0 && !SourceReports(c, AL_STOPPED)) MarkObject(channels[c].sample);
}

bool gxtkAudio::SourceReports(int channel, ALint state) {
    ALint s = 0;
    alGetSourcei(channels[channel].source, AL_SOURCE_STATE, &s);
    return s == state;
}

ALuint gxtkAudio::AcquireSource(int channel) {
    Channel& ch = channels[channel];
    if (ch.source) return ch.source;
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() == AL_NO_ERROR && s) {
        ch.source = s;
        return s;
    }
    // Out of sources: take one from a sound channel that has gone quiet.
    for (int i = 0; i < kSoundChannels; ++i) {
        if (channels[i].source && ChannelState(i) == 0) {
            ch.source = channels[i].source;
            channels[i].source = 0;
            return ch.source;
        }
    }
    return 0;
}

void gxtkAudio::FlushDiscarded() {
    if (discardedBuffers.empty()) return;
    for (int c = 0; c <= kMusicChannel; ++c)
        if (channels[c].state != 0 && SourceReports(c, AL_STOPPED))
            alSourcei(channels[c].source, AL_BUFFER, 0);
    std::vector<ALuint> kept;
    for (ALuint b : discardedBuffers) {
        alGetError();
        alDeleteBuffers(1, &b);
        if (alGetError() != AL_NO_ERROR) kept.push_back(b);  // still attached somewhere
    }
    discardedBuffers.swap(kept);
}

void gxtkAudio::Suspend() {
    for (int c = 0; c <= kMusicChannel; ++c)
        if (channels[c].state == 1 && SourceReports(c, AL_PLAYING)) alSourcePause(channels[c].source);
}

void gxtkAudio::Resume() {
    for (int c = 0; c <= kMusicChannel; ++c)
        if (channels[c].state == 1 && SourceReports(c, AL_PAUSED)) alSourcePlay(channels[c].source);
}

gxtkSample* gxtkAudio::LoadSample(const String& path) {
    FlushDiscarded();
    gxtkSample* sample = new gxtkSample();
    if (!LoadSampleData(sample, path)) return nullptr;
    return sample;
}

bool gxtkAudio::LoadSampleData(gxtkSample* sample, const String& path) {
    AudioData d;
    if (!LoadAudioData(path, &d)) return false;
    FillBuffer(sample, d);
    return true;
}

gxtkSample* gxtkAudio::MakeSample(const uint8_t* wav, size_t size) {
    FlushDiscarded();
    AudioData d;
    if (!ReadWav(wav, size, &d)) return nullptr;
    AddExternalBytes(d.length * d.channels * d.bytesPerSample);  // as a loaded file counts
    gxtkSample* sample = new gxtkSample();
    FillBuffer(sample, d);
    return sample;
}

void gxtkAudio::FillBuffer(gxtkSample* sample, AudioData& d) {
    ALenum format = 0;  // OpenAL rejects 0: such a sample plays silence
    if (d.bytesPerSample == 1 && d.channels == 1) format = AL_FORMAT_MONO8;
    if (d.bytesPerSample == 1 && d.channels == 2) format = AL_FORMAT_STEREO8;
    if (d.bytesPerSample == 2 && d.channels == 1) format = AL_FORMAT_MONO16;
    if (d.bytesPerSample == 2 && d.channels == 2) format = AL_FORMAT_STEREO16;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, format, d.data, d.length * d.channels * d.bytesPerSample, d.rate);
    std::free(d.data);
    d.data = nullptr;
    sample->buffer = buffer;
    liveSamples.insert(sample);
}

int gxtkAudio::PlaySample(gxtkSample* sample, int channel, int flags) {
    FlushDiscarded();
    const ALuint source = AcquireSource(channel);
    if (!source) return -1;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, ALint(sample->buffer));
    alSourcei(source, AL_LOOPING, flags != 0 ? 1 : 0);
    alSourcePlay(source);
    Channel& ch = channels[channel];
    ch.sample = sample;
    ch.loopFlags = flags;
    ch.state = 1;
    return 0;
}

void gxtkAudio::StopChannel(int channel) {
    Channel& ch = channels[channel];
    if (ch.state != 0) {
        alSourceStop(ch.source);
        ch.state = 0;
    }
}

void gxtkAudio::PauseChannel(int channel) {
    Channel& ch = channels[channel];
    if (ch.state != 1) return;
    if (SourceReports(channel, AL_STOPPED)) {
        ch.state = 0;
    } else {
        alSourcePause(ch.source);
        ch.state = 2;
    }
}

void gxtkAudio::ResumeChannel(int channel) {
    Channel& ch = channels[channel];
    if (ch.state == 2) {
        alSourcePlay(ch.source);
        ch.state = 1;
    }
}

int gxtkAudio::ChannelState(int channel) {
    Channel& ch = channels[channel];
    if (ch.state == 1 && SourceReports(channel, AL_STOPPED)) ch.state = 0;  // the sample ran out
    return ch.state;
}

void gxtkAudio::SetVolume(int channel, float volume) {
    alSourcef(AcquireSource(channel), AL_GAIN, volume);
}

void gxtkAudio::SetPan(int channel, float pan) {
    alSource3f(AcquireSource(channel), AL_POSITION, std::sin(pan), 0.0f, -std::cos(pan));
}

void gxtkAudio::SetRate(int channel, float rate) {
    alSourcef(AcquireSource(channel), AL_PITCH, rate);
}

int gxtkAudio::PlayMusic(const String& path, int flags) {
    StopMusic();
    gxtkSample* sample = LoadSample(path);
    if (!sample) return -1;
    PlaySample(sample, kMusicChannel, flags);
    return 0;
}

void gxtkAudio::StopMusic() { StopChannel(kMusicChannel); }
void gxtkAudio::PauseMusic() { PauseChannel(kMusicChannel); }
void gxtkAudio::ResumeMusic() { ResumeChannel(kMusicChannel); }
int gxtkAudio::MusicState() { return ChannelState(kMusicChannel); }
void gxtkAudio::SetMusicVolume(float volume) { SetVolume(kMusicChannel, volume); }

// ---- c_Sound and the application-level calls -----------------------------------------------

c_Sound::c_Sound(gxtkSample* s) { sample = s; }

void c_Sound::Mark() { MarkObject(sample); }

c_Sound* LoadSound(const String& path) {
    gxtkSample* sample = audioDevice->LoadSample(ResolveDataPath(path));
    if (!sample) return nullptr;
    return new c_Sound(sample);
}

c_Sound* MakeSound(const String& wav) {
    const std::string bytes = wav.ToBytes();
    gxtkSample* sample = audioDevice->MakeSample(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (!sample) return nullptr;
    return new c_Sound(sample);
}

int PlaySound(c_Sound* sound, int channel, int flags) {
    if (!sound || !sound->sample) return 0;
    return audioDevice->PlaySample(sound->sample, channel, flags);
}

void StopChannel(int channel) { audioDevice->StopChannel(channel); }
void PauseChannel(int channel) { audioDevice->PauseChannel(channel); }
void ResumeChannel(int channel) { audioDevice->ResumeChannel(channel); }
int ChannelState(int channel) { return audioDevice->ChannelState(channel); }
void SetChannelVolume(int channel, float volume) { audioDevice->SetVolume(channel, volume); }
void SetChannelPan(int channel, float pan) { audioDevice->SetPan(channel, pan); }
void SetChannelRate(int channel, float rate) { audioDevice->SetRate(channel, rate); }
