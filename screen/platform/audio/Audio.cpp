/*
 * Records microphone audio into a WAV file and plays WAV files back through Qt's default devices.
 * Callers get a device from the factory at the end, and it does one job at a time, because
 * starting either job first stops the other. Recording appends raw samples behind a header that
 * must already be in the file, and stopping rewrites that header with the final length. Playback
 * parses the file's chunks first, then streams from the requested position.
 */
#include "screen/platform/audio/Audio.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QFile>
#include <QMediaDevices>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace audio {

namespace {

void PutLE32(char* at, quint32 value)
{
    qToLittleEndian(value, at);
}

void PutLE16(char* at, quint16 value)
{
    qToLittleEndian(value, at);
}

// Must agree with the channel, rate and sample width fields that WavHeader writes, since captured
// samples go to disk unconverted.
QAudioFormat Formato()
{
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

// Where the data chunk of a PCM WAV file starts, its format, and its length; false when the bytes are no such file.
struct WavInfo {
    qint64 dataStart = 0;
    qint64 dataBytes = 0;
    QAudioFormat format;
};

// Walks the chunks in order and, on success, leaves the file positioned at the first sample. The
// format chunk has to precede the data chunk, otherwise the result is false.
bool LeggiWav(QFile& file, WavInfo& info)
{
    const QByteArray head = file.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return false;
    bool formato = false;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(8);
        if (chunk.size() < 8)
            return false;
        const quint32 size = qFromLittleEndian<quint32>(chunk.constData() + 4);
        if (chunk.startsWith("fmt ")) {
            const QByteArray fmt = file.read(size);
            // Format tag 1 means PCM; the fields read below need the first 16 bytes of the chunk.
            if (fmt.size() < 16 || qFromLittleEndian<quint16>(fmt.constData()) != 1)
                return false;
            info.format.setChannelCount(qFromLittleEndian<quint16>(fmt.constData() + 2));
            info.format.setSampleRate(static_cast<int>(qFromLittleEndian<quint32>(fmt.constData() + 4)));
            const int bits = qFromLittleEndian<quint16>(fmt.constData() + 14);
            if (bits == 8)
                info.format.setSampleFormat(QAudioFormat::UInt8);
            else if (bits == 16)
                info.format.setSampleFormat(QAudioFormat::Int16);
            else
                return false;
            formato = true;
        } else if (chunk.startsWith("data")) {
            info.dataStart = file.pos();
            // Clamped to what the file really holds, so a header claiming 5000 bytes with 3000
            // present yields 3000.
            info.dataBytes = std::min<qint64>(size, file.size() - file.pos());
            return formato && info.format.isValid();
        } else if (!file.seek(file.pos() + size + (size & 1U))) {
            return false;
        }
    }
    return false;
}

// At most one of source_ and sink_ exists at a time, and both work directly on file_, which must
// stay open until they are stopped.
class TQtAudioDevice : public TAudioDevice {
public:
    ~TQtAudioDevice() override { Stop(); }

    bool StartRecording(const QString& fileName) override
    {
        Stop();
        const QAudioDevice input = QMediaDevices::defaultAudioInput();
        if (input.isNull() || !input.isFormatSupported(Formato()))
            return false;
        file_.setFileName(fileName);
        // Append keeps existing content, so recording into an earlier WAV extends it.
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        source_ = std::make_unique<QAudioSource>(input, Formato());
        source_->start(&file_);
        if (source_->error() != QAudio::NoError) {
            Stop();
            return false;
        }
        return true;
    }

    bool StopRecording() override
    {
        if (!source_)
            return false;
        source_->stop();
        source_.reset();
        const QString name = file_.fileName();
        // Closing flushes buffered samples, so CompleteWav, which opens the file by name, measures
        // the full size.
        file_.close();
        return CompleteWav(name);
    }

    bool Play(const QString& fileName, int positionMs) override
    {
        Stop();
        const QAudioDevice output = QMediaDevices::defaultAudioOutput();
        file_.setFileName(fileName);
        WavInfo info;
        if (output.isNull() || !file_.open(QIODevice::ReadOnly) || !LeggiWav(file_, info)) {
            file_.close();
            return false;
        }
        const qint64 frame = info.format.bytesPerFrame();
        // Widened to 64 bits before converting to microseconds, as an int would overflow after
        // about 35 minutes. Rounding to whole frames keeps samples aligned, and a position past
        // the end becomes the end. At 8000 Hz, 16-bit mono, 500 ms skips 8000 bytes.
        const qint64 skip = std::min(info.dataBytes, info.format.bytesForDuration(qint64(std::max(0, positionMs)) * 1000) / frame * frame);
        if (!file_.seek(info.dataStart + skip)) {
            file_.close();
            return false;
        }
        // Derived from the bytes skipped, so it reflects the clamping.
        start_ = static_cast<int>(info.format.durationForBytes(skip) / 1000);
        sink_ = std::make_unique<QAudioSink>(output, info.format);
        sink_->start(&file_);
        return sink_->error() == QAudio::NoError;
    }

    void Pause() override
    {
        if (source_)
            source_->suspend();
        if (sink_)
            sink_->suspend();
    }

    void Resume() override
    {
        if (source_)
            source_->resume();
        if (sink_)
            sink_->resume();
    }

    void Stop() override
    {
        if (source_)
            StopRecording();
        if (sink_) {
            sink_->stop();
            sink_.reset();
        }
        file_.close();
    }

    bool Recording() const override { return source_ != nullptr; }
    // False once the sink runs out of data and goes idle, though sink_ remains until Stop.
    bool Playing() const override { return sink_ != nullptr && sink_->state() == QAudio::ActiveState; }
    bool Paused() const override
    {
        return (source_ && source_->state() == QAudio::SuspendedState) ||
               (sink_ && sink_->state() == QAudio::SuspendedState);
    }
    int PositionMs() const override
    {
        // The sink counts from its own start, so the seek offset is added; a 2000 ms start plus
        // 300 ms played gives 2300.
        return sink_ ? start_ + static_cast<int>(sink_->processedUSecs() / 1000) : start_;
    }

private:
    QFile file_;
    std::unique_ptr<QAudioSource> source_;
    std::unique_ptr<QAudioSink> sink_;
    int start_ = 0;
};

}  // namespace

QByteArray WavHeader(int dataBytes)
{
    QByteArray header(kWavHeaderSize, '\0');
    char* h = header.data();
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes: 1000 data bytes give 1036 here and 1000 at
    // offset 40.
    PutLE32(h + 4, static_cast<quint32>(36 + dataBytes));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    PutLE32(h + 16, 16);
    PutLE16(h + 20, 1);
    PutLE16(h + 22, 1);
    PutLE32(h + 24, kSampleRate);
    PutLE32(h + 28, kBytesPerSecond);
    PutLE16(h + 32, 2);
    PutLE16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    PutLE32(h + 40, static_cast<quint32>(dataBytes));
    return header;
}

bool CompleteWav(const QString& fileName)
{
    QFile file(fileName);
    // ReadWrite does not truncate, so only the header bytes are replaced.
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const qint64 size = file.size();
    const QByteArray head = file.read(kWavHeaderSize);
    // Accepts only the layout WavHeader produces, with the data tag at offset 36; an empty or
    // headerless file fails untouched.
    if (size < kWavHeaderSize || size - kWavHeaderSize > 0x7FFFFFFF || !head.startsWith("RIFF") ||
        head.mid(36, 4) != "data")
        return false;
    const QByteArray header = WavHeader(static_cast<int>(size - kWavHeaderSize));
    return file.seek(0) && file.write(header) == header.size();
}

std::unique_ptr<TAudioDevice> CreateAudioDevice()
{
    return std::make_unique<TQtAudioDevice>();
}

}  // namespace audio
