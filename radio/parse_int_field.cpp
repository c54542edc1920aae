// ParseIntField and the reply nobody claims.
#include "app/form1.h"
#include "cat/traffic_log.h"
#include "radio/reply_fields.h"

int TForm1::ParseIntField(const QString& text) {
    if (text.isEmpty()) return InvalidIntField;
    if (const auto v = parseInteger(text)) return *v;
    WriteTrafficLogLine(LogSys, LogWarning, QStringLiteral("Not a valid Integer: ") + text);
    return InvalidIntField;
}

void TForm1::HandleUnknownReply(const QString&) {}
