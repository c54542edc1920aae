#pragma once

// The short alert tone (the WSJT-X decode alert): samples made by a pure function, played on
// the sound output without holding up the window.

#include <QAudioDevice>
#include <QAudioFormat>
#include <QBuffer>
#include <QByteArray>
#include <QObject>
#include <functional>

class QAudioSink;

namespace platform {

// The samples of a sine tone of frequencyHz lasting durationMs (whole frames, rounded down)
// in `format`, the same in every channel, at half of full scale, faded in and out over 5 ms
// so that it starts and stops without a click. Empty for a format without a sample rate,
// channels or a known sample format, and for a frequency or duration that is not positive.
QByteArray alertTonePcm(const QAudioFormat& format, int frequencyHz, int durationMs);

// Plays a tone on an output device and returns at once; where it cannot (no device, a
// format it cannot write, a sink that does not start) it rings the bell it was given
// instead. A tone still sounding is cut short by the next.
class AlertTone : public QObject {
public:
    explicit AlertTone(std::function<void()> bell, QObject* parent = nullptr);
    ~AlertTone() override;
    // True when the tone started, false when the bell rang instead.
    bool play(const QAudioDevice& device, int frequencyHz, int durationMs);

private:
    std::function<void()> m_bell;
    QAudioSink* m_sink = nullptr;
    QBuffer m_samples{this};  // a child, so it moves to the player's thread with it
};

// The tone on the default sound output, or the window system's bell where there is none.
// Finding the output and connecting to the sound server may wait, so that happens on a
// thread of its own: the caller never waits. Called on the window thread. The program
// reaches it through the sound module (alert_tone_module.h).
void playAlertToneOnItsThread(int frequencyHz, int durationMs);

}  // namespace platform
