#pragma once

// Whole files as bytes, for tests that compare what the program wrote byte for byte.

#include <QByteArray>
#include <QString>

namespace testsupport {

// The whole file; "<unreadable>" when it cannot be read, so that a comparison with the
// bytes expected fails visibly instead of matching an empty file.
QByteArray readFile(const QString& path);
// Makes the file's folder when missing and writes `bytes` as its whole content; a failure
// fails the test.
void writeFile(const QString& path, const QByteArray& bytes);

}  // namespace testsupport
