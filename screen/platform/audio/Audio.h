#pragma once
// Narration as WAV files: PCM, 16 bit, mono, 22,050 Hz, recorded from the default input and played on the default
// output. A device records into a file that already holds its header and completes the header when it stops.
#include <QByteArray>
#include <QString>

#include <memory>

namespace audio {

constexpr int kSampleRate = 22050;
constexpr int kBytesPerSecond = kSampleRate * 2;
constexpr int kWavHeaderSize = 44;

// The 44-byte header of a PCM WAV file holding the given count of data bytes.
QByteArray WavHeader(int dataBytes);
// Writes the sizes of the data that follows the header into the header; false when the file is no such WAV.
bool CompleteWav(const QString& fileName);

class TAudioDevice {
public:
    virtual ~TAudioDevice() = default;
    // Appends what the input hears to the file; false when there is no input or it cannot start.
    virtual bool StartRecording(const QString& fileName) = 0;
    // Stops recording and completes the file's header.
    virtual bool StopRecording() = 0;
    // Plays the file from the position; false when it cannot be read or played.
    virtual bool Play(const QString& fileName, int positionMs) = 0;
    // Pause and Resume act on the recording or the playback under way.
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
    virtual bool Recording() const = 0;
    virtual bool Playing() const = 0;
    virtual bool Paused() const = 0;
    // Milliseconds into the file of the playback.
    virtual int PositionMs() const = 0;
};

// The machine's default input and output.
std::unique_ptr<TAudioDevice> CreateAudioDevice();

}  // namespace audio
