#include "platform/peer_text.h"

#include <QStringDecoder>
#include <algorithm>

namespace platform {
namespace {

bool isControlCharacter(QChar c) { return c.category() == QChar::Other_Control; }

}  // namespace

QString utf8OrLatin1(const QByteArray& bytes, bool* isUtf8) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    const bool utf8 = !decoder.hasError();
    if (!utf8) text = QString::fromLatin1(bytes);
    if (isUtf8) *isUtf8 = utf8;
    return text;
}

QString blankControlCharacters(QString text) {
    for (QChar& c : text) {
        const QChar::Category category = c.category();
        if (isControlCharacter(c) || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            c = QLatin1Char(' ');
    }
    return text;
}

bool holdsControlCharacter(QStringView text) { return std::any_of(text.begin(), text.end(), isControlCharacter); }

QString showInHexadecimal(QStringView text, bool (*inHex)(QChar)) {
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (inHex(c))
            shown += QStringLiteral("<%1>").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            shown += c;
    }
    return shown;
}

QString showControlCharacters(QStringView text) { return showInHexadecimal(text, isControlCharacter); }

}  // namespace platform
