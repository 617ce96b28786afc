// The sound system: the audio device, its context and the sound channels.
#ifndef KILN_SOUND_SYSTEM_H
#define KILN_SOUND_SYSTEM_H

namespace Kiln {

class SoundSystem {
public:
    SoundSystem();
    ~SoundSystem();

    // Opens the audio device and makes that many channels.
    void Init(int channelCount);
    // Advances every channel and the streamed music by the elapsed milliseconds.
    void Update(float ms);
    void Stop();
    void Release();

    int GetChannelCount() const { return channelCount; }

private:
    int channelCount = 0;
};

}  // namespace Kiln

#endif
