#include "platform/peer_text.h"

#include <QStringDecoder>

namespace platform {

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
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            c = QLatin1Char(' ');
    }
    return text;
}

}  // namespace platform
