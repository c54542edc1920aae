#include "platform/alert_tone.h"

#include <QApplication>
#include <QAudioSink>
#include <QMediaDevices>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace platform {

namespace {

constexpr double kLevel = 0.5;  // of full scale: an alert, not a blast
constexpr int kFadeMs = 5;
constexpr qint64 kBufferUs = 100'000;
constexpr int kPlayOutMarginMs = 500;

template <typename T>
char* put(char* out, T value) {
    std::memcpy(out, &value, sizeof value);
    return out + sizeof value;
}

// One sample of -1 to 1 in the format's own type, in the machine's byte order as Qt's
// audio formats are.
char* putSample(char* out, QAudioFormat::SampleFormat format, double v) {
    switch (format) {
    case QAudioFormat::UInt8:
        return put(out, quint8(std::lround(128.0 + v * 127.0)));
    case QAudioFormat::Int16:
        return put(out, qint16(std::lround(v * 32767.0)));
    case QAudioFormat::Int32:
        return put(out, qint32(std::llround(v * 2147483647.0)));
    case QAudioFormat::Float:
        return put(out, float(v));
    case QAudioFormat::Unknown:
    case QAudioFormat::NSampleFormats:
        break;
    }
    return out;
}

}  // namespace

QByteArray alertTonePcm(const QAudioFormat& format, int frequencyHz, int durationMs) {
    const int rate = format.sampleRate();
    const int channels = format.channelCount();
    const int bytesPerSample = format.bytesPerSample();
    if (rate <= 0 || channels <= 0 || bytesPerSample <= 0 || frequencyHz <= 0 || durationMs <= 0) return {};
    const qint64 frames = qint64(rate) * durationMs / 1000;
    const qint64 fade = std::min<qint64>(qint64(rate) * kFadeMs / 1000, frames / 2);
    QByteArray out(frames * channels * bytesPerSample, Qt::Uninitialized);
    char* p = out.data();
    const double step = 2.0 * std::numbers::pi * frequencyHz / rate;
    for (qint64 n = 0; n < frames; ++n) {
        double gain = kLevel;
        if (fade > 0) gain *= std::min({1.0, double(n) / double(fade), double(frames - 1 - n) / double(fade)});
        const double v = gain * std::sin(step * double(n));
        for (int c = 0; c < channels; ++c) p = putSample(p, format.sampleFormat(), v);
    }
    return out;
}

AlertTone::AlertTone(std::function<void()> bell, QObject* parent) : QObject(parent), m_bell(std::move(bell)) {}

AlertTone::~AlertTone() {
    // Before the samples it reads from go.
    delete m_sink;
}

bool AlertTone::play(const QAudioDevice& device, int frequencyHz, int durationMs) {
    if (!device.isNull()) {
        const QAudioFormat format = device.preferredFormat();
        const QByteArray pcm = alertTonePcm(format, frequencyHz, durationMs);
        if (!pcm.isEmpty()) {
            delete m_sink;  // stops a tone still sounding
            m_sink = nullptr;
            m_samples.close();
            m_samples.setData(pcm);
            m_samples.open(QIODevice::ReadOnly);
            auto* sink = new QAudioSink(device, format, this);
            // A short buffer: the sound server's default holds seconds, and an alert that
            // late is no alert.
            sink->setBufferSize(format.bytesForDuration(kBufferUs));
            // Idle only says that every sample was handed to the sound server, and stopping
            // drops what it has not played yet: the stream is closed once the tone has had
            // time to sound, rather than kept open on silence.
            const int playOutMs = durationMs + kPlayOutMarginMs;
            connect(sink, &QAudioSink::stateChanged, sink, [sink, playOutMs](QAudio::State state) {
                if (state == QAudio::IdleState) QTimer::singleShot(playOutMs, sink, [sink] { sink->stop(); });
            });
            sink->start(&m_samples);
            if (sink->error() == QAudio::NoError) {
                m_sink = sink;
                return true;
            }
            delete sink;
        }
    }
    if (m_bell) m_bell();
    return false;
}

namespace {

// The tone's own thread, for the whole run once the first alert sounds.
class AlertThread final : public QObject {
public:
    AlertThread() : QObject(qApp) {
        // The bell belongs to the window system, which only the window thread may touch.
        m_tone = new AlertTone(
            [] { QMetaObject::invokeMethod(qApp, [] { QApplication::beep(); }, Qt::QueuedConnection); });
        m_tone->moveToThread(&m_thread);
        connect(&m_thread, &QThread::finished, m_tone, &QObject::deleteLater);
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { stop(); });
        m_thread.setObjectName(QStringLiteral("alert tone"));
        m_thread.start();
    }
    ~AlertThread() override { stop(); }

    void play(int frequencyHz, int durationMs) {
        if (!m_thread.isRunning()) return;
        QMetaObject::invokeMethod(
            m_tone, [tone = m_tone, frequencyHz, durationMs] {
                tone->play(QMediaDevices::defaultAudioOutput(), frequencyHz, durationMs);
            },
            Qt::QueuedConnection);
    }

private:
    void stop() {
        m_thread.quit();
        m_thread.wait();
    }
    QThread m_thread;
    AlertTone* m_tone = nullptr;
};

}  // namespace

void playAlertToneOnItsThread(int frequencyHz, int durationMs) {
    static QPointer<AlertThread> alert;
    if (!qApp) return;
    if (!alert) alert = new AlertThread;
    alert->play(frequencyHz, durationMs);
}

}  // namespace platform
