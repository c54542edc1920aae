#include "links/ext_whitelist.h"

#include <QStringList>

bool IsExtCatCommandAllowed(const QString& text) {
    static const QStringList kCommands =
        QStringLiteral("AB,FA,FB,MD,SH,NA,TX,ST,AI,ID,IF,FT,BS,PS,VS,KS").split(QLatin1Char(','));
    const QString head = text.left(2);
    for (const QString& c : kCommands)
        if (head.compare(c, Qt::CaseInsensitive) == 0) return true;
    // "?" is a one-character entry: it admits every text that starts with it, such as the
    // radio's rejection "?;".
    if (text.startsWith(QLatin1Char('?'))) return true;
    return text.startsWith(QLatin1String("EX032")) || text.startsWith(QLatin1String("EX030109"));
}
