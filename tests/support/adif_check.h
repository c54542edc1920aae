#pragma once

// An ADIF 3.1.5 check of an ADI text, for the tests: a reader that checks types would refuse
// what this reports. Its tables are written apart from the exporter's on purpose: checking
// the exporter against its own tables would prove nothing.

#include <QByteArray>
#include <QStringList>

namespace adifcheck {

// Every problem found, one line each ("record 2: BAND: "UNK" is no band"); empty for a
// text that passes. Checked: header text before <EOH> (or no header when the text starts
// with "<"), records ending <EOR>, field names known to ADIF 3.1 for the ADI form (no
// _INTL fields), lengths matching the value's bytes (only blanks may follow a value),
// values fitting their field's type or enumeration, a SUBMODE belonging to its MODE, no
// field twice in a record, nothing after the last <EOR>, and an ADIF_VER, where there is
// one, naming the version of these tables.
QStringList CheckAdif(const QByteArray& text);

// The ADIF version whose fields and enumerations the tables hold.
inline constexpr char kVersion[] = "3.1.5";

}  // namespace adifcheck
