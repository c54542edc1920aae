#pragma once

// Readable failure messages for Qt's types in every test (force-included by CMake).
#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>
#include <ostream>

// Lets a test stream a QString into its failure message: EXPECT_...() << text.
inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << '"' << b.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << "{";
    for (qsizetype i = 0; i < l.size(); ++i) *os << (i ? ", \"" : "\"") << l[i].toStdString() << '"';
    *os << "}";
}
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}
