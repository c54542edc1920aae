/*
 * Tests the tone generator that turns an output format, a frequency and a duration into raw PCM,
 * the player that calls a bell callback when it cannot play, and the loader that looks for the
 * sound module in a folder. The format helper builds a QAudioFormat, and channel reads one channel
 * of interleaved PCM back as doubles from -1 to 1. That lets each case check the tone's length,
 * pitch, level and fades whatever the sample type.
 */
#include "platform/alert_tone.h"
#include "platform/alert_tone_module.h"

#include <QAudioDevice>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

QAudioFormat format(QAudioFormat::SampleFormat sampleFormat, int rate, int channels) {
    QAudioFormat f;
    f.setSampleFormat(sampleFormat);
    f.setSampleRate(rate);
    f.setChannelCount(channels);
    return f;
}

template <typename T>
double sampleAt(const char* p) {
    // Copying the bytes avoids an unaligned or type-punned read from the byte array.
    T v;
    std::memcpy(&v, p, sizeof v);
    return double(v);
}

// The samples of one channel, scaled to -1 to 1.
std::vector<double> channel(const QByteArray& pcm, const QAudioFormat& f, int which) {
    std::vector<double> out;
    const int bytes = f.bytesPerSample();
    // Starts at this channel's offset in the first frame and steps a whole frame at a time; the
    // bound stops before a sample that would run past the data.
    for (qsizetype at = qsizetype(which) * bytes; at + bytes <= pcm.size(); at += f.bytesPerFrame()) {
        const char* p = pcm.constData() + at;
        switch (f.sampleFormat()) {
        // UInt8 samples are unsigned with 128 as the midpoint, so 128 is subtracted before
        // scaling.
        case QAudioFormat::UInt8: out.push_back((sampleAt<quint8>(p) - 128.0) / 127.0); break;
        case QAudioFormat::Int16: out.push_back(sampleAt<qint16>(p) / 32767.0); break;
        case QAudioFormat::Int32: out.push_back(sampleAt<qint32>(p) / 2147483647.0); break;
        case QAudioFormat::Float: out.push_back(sampleAt<float>(p)); break;
        default: break;
        }
    }
    return out;
}

}  // namespace

TEST(AlertTone, SamplesOfA900HzToneOf45MsInTheOutputsFormat) {
    struct Case {
        const char* name;
        QAudioFormat format;
        qsizetype frames;
    };
    // Frames are the rate times 45 ms: 8000 gives 360, 48000 gives 2160, and 44100 gives 1984.5,
    // expected as 1984.
    const Case cases[] = {
        {"8-bit mono at 8 kHz", format(QAudioFormat::UInt8, 8000, 1), 360},
        {"16-bit stereo at 48 kHz", format(QAudioFormat::Int16, 48000, 2), 2160},
        {"32-bit mono at 44.1 kHz", format(QAudioFormat::Int32, 44100, 1), 1984},
        {"float, six channels at 48 kHz", format(QAudioFormat::Float, 48000, 6), 2160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray pcm = platform::alertTonePcm(c.format, 900, 45);
        ASSERT_EQ(pcm.size(), c.frames * c.format.bytesPerFrame());
        const std::vector<double> first = channel(pcm, c.format, 0);
        // Every channel must carry the same samples as the first.
        for (int ch = 1; ch < c.format.channelCount(); ++ch) EXPECT_EQ(channel(pcm, c.format, ch), first) << ch;

        // 900 Hz for 45 ms is 40.5 periods: two sign changes a period.
        int crossings = 0;
        double peak = 0;
        for (size_t n = 1; n < first.size(); ++n) {
            if ((first[n - 1] < 0) != (first[n] < 0)) ++crossings;
            peak = std::max(peak, std::abs(first[n]));
        }
        // 40.5 periods give 81 sign changes, allowed to differ by one.
        EXPECT_NEAR(crossings, 81, 1);
        EXPECT_NEAR(peak, 0.5, 0.02) << "half of full scale";
        // Faded in and out: no click at either end.
        EXPECT_NEAR(first.front(), 0.0, 0.01);
        EXPECT_NEAR(first.back(), 0.0, 0.01);
        // The sample at rate/1000 is 1 ms in: index 8 at 8 kHz, 48 at 48 kHz.
        EXPECT_LT(std::abs(first[c.format.sampleRate() / 1000]), 0.15) << "1 ms in, still fading in";
    }
}

TEST(AlertTone, NoSamplesForWhatCannotBePlayed) {
    const std::pair<const char*, QByteArray> cases[] = {
        {"unknown sample format", platform::alertTonePcm(format(QAudioFormat::Unknown, 48000, 2), 900, 45)},
        {"no sample rate", platform::alertTonePcm(format(QAudioFormat::Int16, 0, 2), 900, 45)},
        {"no channels", platform::alertTonePcm(format(QAudioFormat::Int16, 48000, 0), 900, 45)},
        {"no frequency", platform::alertTonePcm(format(QAudioFormat::Int16, 48000, 2), 0, 45)},
        {"no duration", platform::alertTonePcm(format(QAudioFormat::Int16, 48000, 2), 900, 0)},
    };
    for (const auto& [name, pcm] : cases) EXPECT_TRUE(pcm.isEmpty()) << name;
}

TEST(AlertTone, WithoutAnOutputDeviceTheBellRings) {
    int bells = 0;
    platform::AlertTone tone([&] { ++bells; });
    // A default-constructed QAudioDevice is null, so each play fails and rings the bell once; two
    // calls give two bells.
    EXPECT_FALSE(tone.play(QAudioDevice(), 900, 45));
    EXPECT_FALSE(tone.play(QAudioDevice(), 900, 45));
    EXPECT_EQ(bells, 2);
}

// The program finds the sound module beside itself; a folder without it gives no entry
// point and a reason, so the program rings the bell instead.
TEST(AlertToneModule, LoadsFromTheProgramsFolderOrSaysWhyNot) {
    QString error;
    const platform::AlertToneFunction play = platform::loadAlertToneModule(QStringLiteral(PROGRAM_DIR), &error);
    // ASSERT stops the test before a null function could be called.
    ASSERT_NE(play, nullptr) << error.toStdString();
    // No sound output here: the module rings the bell, and the call returns at once.
    play(900, 45);

    const QTemporaryDir empty;
    // An empty temporary folder holds no module, so the loader returns null and fills in the
    // error.
    EXPECT_EQ(platform::loadAlertToneModule(empty.path(), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}
