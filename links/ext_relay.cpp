#include "links/ext_relay.h"

#include "links/ext_whitelist.h"

namespace {

bool hasCommand(const QString& text, QLatin1String command) {
    return text.left(2).compare(command, Qt::CaseInsensitive) == 0;
}

}  // namespace

QList<RelayStep> relayExtCommand(const QString& command) {
    if (!IsExtCatCommandAllowed(command)) {
        return {{RelayStep::Unkey, {}},
                {RelayStep::SysWarning, QStringLiteral("EXT CAT, unexpected command:  ") + catTextForLog(command)}};
    }
    // The radios take commands in either case, so "ai0;" would switch the radio's
    // auto-information off just as "AI0;" does.
    if (hasCommand(command, QLatin1String("AI")))
        return {{RelayStep::ToRadio, QStringLiteral("AI1;")}, {RelayStep::ToClient, QStringLiteral("AI0;")}};
    QList<RelayStep> steps;
    // "TX;" only asks; anything longer keys or unkeys the radio.
    if (hasCommand(command, QLatin1String("TX")) && command.mid(2, 1) != QLatin1String(";"))
        steps.append({RelayStep::RadioWarning, QStringLiteral("EXT COMM - TX Cmd state chg: ") + command});
    steps.append({RelayStep::ToRadio, command});
    return steps;
}

QList<RelayStep> relayExtBytes(CatRxBuffer& buffer, const QByteArray& bytes) {
    QList<RelayStep> steps;
    const CatRxBuffer::Cut cut = buffer.take(bytes);
    for (const QByteArray& message : cut.messages) {
        const QString command = QString::fromLatin1(message);
        steps.append({RelayStep::LogReceived, catTextForLog(command)});
        steps.append(relayExtCommand(command));
    }
    if (cut.overflowed) {
        steps.append({RelayStep::SysWarning,
                      QStringLiteral("EXT receive buffer overflow: bytes without \";\" dropped, the last %1 kept")
                          .arg(CatRxBuffer::kLimit)});
    }
    return steps;
}
