#include "links/cat_rx_buffer.h"

#include "platform/peer_text.h"

#include <algorithm>

CatRxBuffer::Cut CatRxBuffer::take(const QByteArray& bytes) {
    Cut cut;
    m_bytes += bytes;
    qsizetype start = 0;
    for (qsizetype end = m_bytes.indexOf(';'); end >= 0; end = m_bytes.indexOf(';', start)) {
        if (end > start) {
            cut.messages << m_bytes.mid(start, end + 1 - start);
            m_overflowReported = false;
        }
        start = end + 1;
    }
    m_bytes.remove(0, start);
    if (m_bytes.size() > kLimit) {
        // Dropping the oldest bytes keeps the next ";" able to end a message.
        m_bytes.remove(0, m_bytes.size() - kLimit);
        cut.overflowed = !m_overflowReported;
        m_overflowReported = true;
    }
    return cut;
}

void CatRxBuffer::clear() {
    m_bytes.clear();
    m_overflowReported = false;
}

namespace {
bool isPrintable(QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7E; }
}  // namespace

bool isPrintableCatText(QStringView text) { return std::all_of(text.begin(), text.end(), isPrintable); }

QString catTextForLog(QStringView text) {
    return platform::showInHexadecimal(text, [](QChar c) { return !isPrintable(c); });
}
