#include "links/ext_whitelist.h"

#include "links/cat_rx_buffer.h"

#include <QStringList>

bool IsExtCatCommandAllowed(const QString& text) {
    // Only the first characters are compared below: a CR LF, any other control byte or a
    // second ";" behind them would carry a command of its own past the test ("FA\r\nPC100;").
    const qsizetype end = text.indexOf(QLatin1Char(';'));
    if (!isPrintableCatText(text) || (end >= 0 && end != text.size() - 1)) return false;
    static const QStringList kCommands =
        QStringLiteral("AB,FA,FB,MD,SH,NA,TX,ST,AI,ID,IF,FT,BS,PS,VS,KS").split(QLatin1Char(','));
    const QString head = text.left(2);
    for (const QString& c : kCommands)
        if (head.compare(c, Qt::CaseInsensitive) == 0) return true;
    // "?" stands for the radio's rejection "?;" and nothing more: "?PC100;" would set the
    // power.
    if (text == QLatin1String("?;")) return true;
    return text.startsWith(QLatin1String("EX032")) || text.startsWith(QLatin1String("EX030109"));
}
