#include "links/sdr_bridge.h"

#include "radio/frequency_format.h"
#include "radio/model_layout.h"

#include <stdexcept>

SDRuno SdrBridge;

namespace {

// A value that should be a number and is not: the message is reported and skipped.
struct BadValue : std::runtime_error {
    using std::runtime_error::runtime_error;
};

int toNumber(const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    if (!ok) throw BadValue("not a number");
    return n;
}

bool allDigits(QStringView text) {
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return !text.isEmpty();
}

}  // namespace

QList<SdrStep> SDRuno::HandleSdrCommand(const QString& message, int radioModelId) {
    m_steps.clear();
    const QString invalid = QStringLiteral("SDR CAT, invalid message:  ");
    // Most messages go to the radio as received: a CR LF or other stray byte inside one
    // would reach the radio with it.
    if (!isPrintableCatText(message)) return {{SdrStep::SysWarning, invalid + catTextForLog(message)}};
    m_frequencyDigits = modelLayout(radioModelId).frequencyDigits;
    const QString command = message.left(2);
    const QString value = message.mid(2, 70);
    // Auto-information is what keeps the program's displays current; the SDR program only
    // ever gets frequency and mode texts, so it gains nothing from switching it. The radios
    // take commands in either case.
    if (command.compare(QLatin1String("AI"), Qt::CaseInsensitive) == 0) return {};
    try {
        if (message.size() <= 3) ForwardSdrCommand(message);
        else if (command == QLatin1String("ID")) HandleSdrId(value);
        else if (command == QLatin1String("FA")) HandleSdrFa(value);
        else if (command == QLatin1String("FB")) HandleSdrFb(value);
        else if (command == QLatin1String("FN")) return {};
        else if (command == QLatin1String("MD")) HandleSdrMode(value);
        else ForwardSdrCommand(message);
    } catch (const BadValue&) {
        m_steps.append({SdrStep::SysWarning, invalid + message});
    }
    return m_steps;
}

void SDRuno::ForwardSdrCommand(const QString& message) { m_steps.append({SdrStep::ToRadio, message}); }

void SDRuno::HandleSdrId(const QString& value) {
    // "ID020;" is how the SDR program announces itself.
    if (toNumber(value.left(3)) == 20) m_steps.append({SdrStep::BareLogLine, QStringLiteral("Connected to SDRuno.")});
}

void SDRuno::HandleSdrFa(const QString& value) {
    if (value.size() <= 2) m_steps.append({SdrStep::ToRadio, QStringLiteral("FA;")});
    else setVfo(QLatin1String("FA"), value, SdrLastFa);
}

void SDRuno::HandleSdrFb(const QString& value) {
    if (value.size() <= 2) m_steps.append({SdrStep::ToRadio, QStringLiteral("FB;")});
    else setVfo(QLatin1String("FB"), value, SdrLastFb);
}

void SDRuno::setVfo(QLatin1String command, const QString& value, QString& last) {
    // Only 11 digits in hertz are a frequency. The radio's form keeps the low digits; a
    // frequency whose high digits are not zero is beyond the radio and would tune it
    // somewhere else entirely, so it is not sent.
    if (value.size() != 12 || !allDigits(QStringView(value).left(11)) || value[11] != QLatin1Char(';')) return;
    const qsizetype cut = 11 - m_frequencyDigits;
    for (qsizetype i = 0; i < cut; ++i)
        if (value[i] != QLatin1Char('0')) return;
    const QString set = command + value.mid(cut);
    if (set == last) return;
    last = set;
    m_steps.append({SdrStep::ToRadio, set});
}

void SDRuno::HandleSdrMode(const QString& value) {
    const QString c = value.left(1);
    if (c == SdrLastMode) return;
    // Stored before converting, so a repeated bad character is reported once.
    SdrLastMode = c;
    const int n = toNumber(c);
    // 1 to 5 (LSB, USB, CW, FM, AM) mean the same modes on both sides.
    if (n >= 1 && n <= 5) m_steps.append({SdrStep::ToRadio, QStringLiteral("MD0%1;").arg(n)});
}

QList<SdrStep> bridgeSdrBytes(CatRxBuffer& buffer, SDRuno& bridge, const QByteArray& bytes, int radioModelId) {
    QList<SdrStep> steps;
    const CatRxBuffer::Cut cut = buffer.take(bytes);
    for (const QByteArray& m : cut.messages) {
        const QString message = QString::fromLatin1(m);
        steps.append(bridge.HandleSdrCommand(message, radioModelId));
        // Logged after the radio lines it caused.
        steps.append({SdrStep::LogReceived, catTextForLog(message)});
    }
    if (cut.overflowed) {
        steps.append({SdrStep::SysWarning,
                      QStringLiteral("SDR receive buffer overflow: bytes without \";\" dropped, the last %1 kept")
                          .arg(CatRxBuffer::kLimit)});
    }
    return steps;
}

QString nextSdrPoll(int& step) {
    switch (step) {
    case 0: step = 1; return QStringLiteral("MD;");
    case 1: step = 2; return QStringLiteral("FA;");
    default: step = 0; return {};
    }
}
