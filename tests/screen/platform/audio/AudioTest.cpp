/*
 * Checks the WAV header helpers byte by byte, then plays a short file through the device that
 * CreateAudioDevice returns. The two Wav tests need no sound hardware: they read little-endian
 * fields at their fixed RIFF offsets, from memory or from files in a temporary folder. The
 * playback test needs an audio output and skips itself where there is none.
 */
#include "screen/platform/audio/Audio.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QFile>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace audio {
namespace {

quint32 LE32(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

TEST(Wav, TheHeaderDescribesMono16BitAt22050)
{
    const QByteArray header = WavHeader(1000);
    ASSERT_EQ(header.size(), kWavHeaderSize);
    EXPECT_TRUE(header.startsWith("RIFF"));
    // The RIFF size counts what follows its own field: 1000 + 44 - 8 = 1036.
    EXPECT_EQ(LE32(header, 4), 1036u);
    EXPECT_EQ(header.mid(8, 8), QByteArray("WAVEfmt "));
    EXPECT_EQ(qFromLittleEndian<quint16>(header.constData() + 22), 1) << "mono";
    EXPECT_EQ(LE32(header, 24), 22050u);
    // Bytes a second: 22050 samples of 2 bytes.
    EXPECT_EQ(LE32(header, 28), 44100u);
    EXPECT_EQ(qFromLittleEndian<quint16>(header.constData() + 34), 16);
    EXPECT_EQ(LE32(header, 40), 1000u);
}

TEST(Wav, CompletingWritesTheSizesOfWhatFollows)
{
    QTemporaryDir cartella;
    const QString nome = cartella.filePath(QStringLiteral("voce.wav"));
    QFile file(nome);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The header starts with sizes 0 and 36, so the 882 and 918 read back below must come from
    // CompleteWav.
    file.write(WavHeader(0) + QByteArray(882, '\x01'));
    file.close();
    ASSERT_TRUE(CompleteWav(nome));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(LE32(bytes, 40), 882u);
    EXPECT_EQ(LE32(bytes, 4), 882u + 36);
    EXPECT_EQ(bytes.size(), kWavHeaderSize + 882) << "the data is left as it was";
    file.close();

    const QString altro = cartella.filePath(QStringLiteral("testo.wav"));
    QFile testo(altro);
    ASSERT_TRUE(testo.open(QIODevice::WriteOnly));
    // At 66 bytes it is longer than a header, so its length alone can't be the ground for refusal.
    testo.write(QByteArray("non un file audio, ma abbastanza lungo da sembrarlo per dimensione"));
    testo.close();
    EXPECT_FALSE(CompleteWav(altro));
    EXPECT_FALSE(CompleteWav(cartella.filePath(QStringLiteral("manca.wav"))));
}

TEST(QtAudio, AMissingOrForeignFileIsNotPlayed)
{
    int argc = 1;
    char nome[] = "platform_audio_tests";
    char* argv[] = {nome, nullptr};
    QCoreApplication app(argc, argv);
    if (QMediaDevices::defaultAudioOutput().isNull())
        GTEST_SKIP() << "nessun dispositivo audio su questa macchina";
    QTemporaryDir cartella;
    const auto device = CreateAudioDevice();
    EXPECT_FALSE(device->Play(cartella.filePath(QStringLiteral("manca.wav")), 0));
    QFile file(cartella.filePath(QStringLiteral("breve.wav")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4410 bytes at 44100 a second last 100 ms, so a start at 50 ms falls halfway.
    file.write(WavHeader(4410) + QByteArray(4410, '\0'));
    file.close();
    EXPECT_TRUE(device->Play(file.fileName(), 50));
    EXPECT_GE(device->PositionMs(), 50);
    device->Stop();
    EXPECT_FALSE(device->Playing());
}

}  // namespace
}  // namespace audio
