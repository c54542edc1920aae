#pragma once
// The call-sign services' addresses and replies, and the look-up windows' panel texts.
// Widget-free so the formats can be tested directly.
#include "platform/geo_point.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <vector>

namespace logbook {

// A reply that is not in the service's format (not JSON or XML, or a path it lacks).
class LookupReplyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The real services; VEXO_HAMDB_BASE and VEXO_QRZ_BASE replace them.
inline constexpr char kHamDbRealBase[] = "https://api.hamdb.org";
inline constexpr char kQrzRealBase[] = "https://xmldata.qrz.com";
// A record is a few kilobytes; a reply past this is no record, and is refused as it arrives.
inline constexpr qint64 kLookupReplyLimit = 1024 * 1024;

// The text without blanks and control characters (codes up to 32) at either end.
QString trimControlChars(const QString& text);

// One value as it goes into a request: every byte outside letters, digits and "-._~"
// percent-encoded, so a "/" in a call stays in its path segment and a ";", "&", "#", "%",
// "+" or blank in a password arrives as typed.
QByteArray encodedValue(const QString& value);

// Addresses, each from a base "scheme://host[:port]".
QByteArray hamDbAddress(const QString& base, const QString& call);
QByteArray qrzLoginAddress(const QString& base, const QString& user, const QString& password);
QByteArray qrzQueryAddress(const QString& base, const QString& sessionKey, const QString& call);

// The sixteen members of the HamDB record that the window uses, in the record's order.
const QStringList& hamDbMembers();
// The record "hamdb"/"callsign" of a HamDB reply, member name to text (numbers as their
// text, absent members empty). Raises LookupReplyError for anything else.
QHash<QString, QString> parseHamDbReply(const QByteArray& body);

// An XML reply as a small tree with absolute paths: "/" is the root element, "/Name" the
// root by its name, and each further "/Name" or "/[i]" (from 1) a child. Names are
// compared without their namespace. A path that does not exist raises LookupReplyError.
class XmlReply {
public:
    struct Element {
        QString name;
        QString text;  // its own character data, empty when it has only child elements
        std::vector<Element> children;
    };
    // Raises LookupReplyError for text that does not parse.
    explicit XmlReply(const QByteArray& body);
    // Makes `path` the current element.
    void setPath(const QString& path);
    QString element() const { return m_current->name; }
    QString text() const { return m_current->text; }
    int childCount() const { return int(m_current->children.size()); }

private:
    Element m_root;
    const Element* m_current = &m_root;
};

// Status panels 1 and 2 of the look-up windows. With no position for either end (a
// locator that is empty, of another length than 4 or 6, or malformed) they say so.
QString lookupAzimuthText(const std::optional<platform::GeoPoint>& home, const std::optional<platform::GeoPoint>& dx);
QString lookupDistanceText(const std::optional<platform::GeoPoint>& home, const std::optional<platform::GeoPoint>& dx,
                           bool miles);
// The two texts for a known bearing (degrees, -180..360) and a distance in the unit.
QString azimuthPanelText(double bearing);
QString distancePanelText(double distance, bool miles);

}  // namespace logbook
