// audio_device.h: sample playback on OpenAL. 32 numbered sound channels plus one music channel,
// each backed by an OpenAL source made on first use; samples are OpenAL buffers.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <cstddef>
#include <cstdint>

#include "runtime/object.h"
#include "runtime/ref.h"
#include "runtime/string.h"

struct AudioData;

class gxtkSample : public Object {
public:
    ALuint buffer = 0;  // OpenAL buffer name; 0 = none; a live one is listed for the device's close

    // The buffer may still be attached to a playing source: it is queued for deletion instead.
    ~gxtkSample() override;
    virtual void Discard();
};

class gxtkAudio : public Object {
public:
    static const int kSoundChannels = 32;
    static const int kMusicChannel = 32;  // the extra channel after the sound channels

    struct Channel {
        ALuint source = 0;          // 0 = none yet
        Ref<gxtkSample> sample;     // last started; kept alive by Mark while it plays
        int loopFlags = 0;          // non-zero loops
        int state = 0;              // 0 stopped, 1 playing, 2 paused
    };

    ALCdevice* alDevice = nullptr;
    ALCcontext* alContext = nullptr;
    Channel channels[33];

    // Without a device or context it prints why and goes on silently. The device is closed at
    // the program's clean end (runtime's AtCleanEnd).
    gxtkAudio();
    ~gxtkAudio() override;
    // Sources and buffers deleted, then the context, then the device closed, as OpenAL asks;
    // the device is silent afterwards. Nothing when it is closed already.
    void Close();
    void Mark() override;

    virtual void Suspend();
    virtual void Resume();
    // Closes the device and opens it again with the period now configured (ConfigureDevicePeriod);
    // only before any sample is made and before the song's output starts.
    void Reopen();
    virtual gxtkSample* LoadSample(const String& path);
    virtual bool LoadSampleData(gxtkSample* sample, const String& path);
    virtual gxtkSample* MakeSample(const uint8_t* wav, size_t size);  // WAV bytes in memory; null if unreadable
    virtual int PlaySample(gxtkSample* sample, int channel, int flags);  // 0, or -1 without a source
    virtual void StopChannel(int channel);
    virtual void PauseChannel(int channel);
    virtual void ResumeChannel(int channel);
    virtual int ChannelState(int channel);
    virtual void SetVolume(int channel, float volume);
    virtual void SetPan(int channel, float pan);  // radians: 0 ahead, pi/2 fully right
    virtual void SetRate(int channel, float rate);
    virtual int PlayMusic(const String& path, int flags);
    virtual void StopMusic();
    virtual void PauseMusic();
    virtual void ResumeMusic();
    virtual int MusicState();
    virtual void SetMusicVolume(float volume);

private:
    void Open();
    void FillBuffer(gxtkSample* sample, AudioData& d);  // frees d's data
    ALuint AcquireSource(int channel);
    bool SourceReports(int channel, ALint state);
    void FlushDiscarded();
};

class c_Sound : public Object {
public:
    Ref<gxtkSample> sample;

    explicit c_Sound(gxtkSample* sample);
    void Mark() override;
};

// The one device, set by its constructor; a root of the collector (the host marks it).
extern Ref<gxtkAudio> audioDevice;

// The device's period, for the devices opened from now on: OpenAL mixes `frames` frames at a
// time and the device holds `periods` of them, so that is its latency. The device is kept
// running while the program runs (a device paused and resumed lost the sound server's
// connections and, on some outputs, the first notes after it).
struct DevicePeriod {
    int frames = 256;   // 5.8 ms at 44.1 kHz
    int periods = 2;    // 11.6 ms held by the device
};
void ConfigureDevicePeriod(const DevicePeriod& period);
DevicePeriod ConfiguredDevicePeriod();

// Application-level sound calls, all on audioDevice. A null sound (or one without a sample)
// plays nothing; channel numbers and values go to the device unchanged.
// A plain name is a data path, as for images (platform's ResolveDataPath).
c_Sound* LoadSound(const String& path);
c_Sound* MakeSound(const String& wav);  // a WAV file's bytes (one byte per unit); null if unreadable
int PlaySound(c_Sound* sound, int channel, int flags);
void StopChannel(int channel);
void PauseChannel(int channel);
void ResumeChannel(int channel);
int ChannelState(int channel);
void SetChannelVolume(int channel, float volume);
void SetChannelPan(int channel, float pan);
void SetChannelRate(int channel, float rate);

// OpenAL buffer names whose samples are gone, deleted once no source holds them.
int DiscardedBufferCount();
