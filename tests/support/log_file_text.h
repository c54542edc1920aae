#pragma once

// vexo.log texts for tests, in the layout the program writes: the byte-order mark, the count
// line given (which may disagree with what follows, as in a damaged file), one width line a
// column, then row 0 and `contacts` rows, one line a cell.

#include <QByteArray>
#include <QList>

namespace testsupport {

// Row 0 holds `titles` when given, else "r0c<column>" like every other cell ("r<row>c<column>").
inline QByteArray logFileText(const QByteArray& countLine, int contacts, int columns = 17,
                              const QList<QByteArray>& titles = {}, int width = 64) {
    QByteArray file = "\xEF\xBB\xBF" + countLine + "\r\n";
    for (int c = 0; c < columns; ++c) file += "cw " + QByteArray::number(c) + ',' + QByteArray::number(width) + "\r\n";
    for (int r = 0; r <= contacts; ++r)
        for (int c = 0; c < columns; ++c) {
            const QByteArray text = r == 0 && c < titles.size()
                                        ? titles[c]
                                        : "r" + QByteArray::number(r) + "c" + QByteArray::number(c);
            file += QByteArray::number(c) + ',' + QByteArray::number(r) + ',' + text + "\r\n";
        }
    return file;
}

}  // namespace testsupport
