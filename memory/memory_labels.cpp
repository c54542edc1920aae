// The memory-channel and frequency-source labels that the IF and OI replies set.
#include "app/form1.h"
#include "app/globals.h"
#include "memory/memory_write.h"
#include "platform/services.h"
#include "radio/reply_fields.h"

#include <QLabel>

void TForm1::ShowMemoryChannel(const QString& field) {
    if (field.isEmpty() || field == QLatin1String("000")) return;
    if (!ModelHasMemoryTags()) {
        // No tag to ask for: the field is the channel's number, shown as its code.
        MemChanLabel->setText(field);
        MemTagLabel->setText(QString());
        const int channel = strictIntField(field);
        MemChanLabel->setText(MemoryChannelCode(channel));
        if (channel >= 100) FreqSrcLabel->setText(QStringLiteral("PMS"));
        return;
    }
    MemChanLabel->setText(field);
    // The query repeats the reply's field: a cut or garbled one (";" or control bytes)
    // would go to the radio as commands of their own.
    if (!memory::isMemoryChannelCode(field)) {
        MemTagLabel->setText(QString());
        return;
    }
    if (!field.startsWith(QLatin1Char('5'))) {
        // The radio answers a tag query sent hard on the heels of its status reply poorly.
        platform::sleepMs(20);
        SendCatCommand(QStringLiteral("MT") + field + QLatin1Char(';'));
    } else {
        MemTagLabel->setText(QString());
    }
}

void TForm1::ShowFrequencySource(const QString& field) {
    const int value = ParseIntField(field);
    MemChanLabel->setVisible(false);
    MemTagLabel->setVisible(false);
    switch (value) {
    case 0: FreqSrcLabel->setText(QStringLiteral("VFO")); break;
    case 1:
        FreqSrcLabel->setText(QStringLiteral("MEM"));
        MemChanLabel->setVisible(true);
        MemTagLabel->setVisible(true);
        break;
    case 2:
        FreqSrcLabel->setText(QStringLiteral("MEM TN"));
        MemChanLabel->setVisible(true);
        break;
    case 3: FreqSrcLabel->setText(QStringLiteral("QMB")); break;
    case 4: FreqSrcLabel->setText(QStringLiteral("QMB-MT")); break;
    case 5:
        FreqSrcLabel->setText(QStringLiteral("PMS"));
        MemChanLabel->setVisible(true);
        break;
    case 6: FreqSrcLabel->setText(QStringLiteral("HOME")); break;
    case InvalidIntField: break;
    default: FreqSrcLabel->setText(QStringLiteral("UNK")); break;
    }
}
