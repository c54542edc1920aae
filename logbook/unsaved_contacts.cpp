/*
 * Tracks, for each of the two contact files, the reason of its last failed save and how many
 * contacts were added since it last saved, and builds the texts that report them. A non-empty
 * reason marks a file as pending, and saved() clears both fields. FailureBoxes lets one failure
 * box open at a time and counts the failures that come while it is open, so closed() must be
 * called before the next box can open.
 */
#include "logbook/unsaved_contacts.h"

namespace logbook {

namespace {

// counted(3, "contact", "contacts") gives "3 contacts", counted(1, ...) gives "1 contact", and 0
// takes the plural.
QString counted(int n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

}  // namespace

void UnsavedContacts::saveFailed(ContactFile file, const QString& reason) {
    // A reason is what marks the file as pending: a failure without words must still count.
    at(file).reason = reason.isEmpty() ? QStringLiteral("not saved") : reason;
}

QString UnsavedContacts::closeText(const std::array<QString, 2>& names, const QStringList& otherFailures) const {
    QStringList lines;
    // f follows ContactFile order, so it indexes `names` directly.
    for (size_t f = 0; f < m_files.size(); ++f) {
        const State& s = m_files[f];
        if (s.reason.isEmpty()) continue;
        // A failed "UPD LOG" leaves no contact unsaved, but the cells changed by hand.
        const QString lost = s.contacts > 0 ? counted(s.contacts, "contact", "contacts") + QStringLiteral(" only on screen")
                                            : QStringLiteral("changes made on screen");
        lines << QStringLiteral("%1: %2. %3").arg(names[f], lost, s.reason);
    }
    lines << otherFailures;
    // The heading is added only after this check, so nothing pending and no other failures gives
    // an empty text.
    if (lines.isEmpty()) return {};
    lines.prepend(QStringLiteral("Closing without saving everything: what these files lack is lost with the window."));
    return lines.join(QLatin1Char('\n'));
}

namespace {

// "The contact is" or "The 3 contacts are".
QString theContacts(int contacts) {
    return contacts == 1 ? QStringLiteral("The contact is") : QStringLiteral("The %1 contacts are").arg(contacts);
}

}  // namespace

QString unsavedContactText(const QString& logBookFailure, const QString& wsjtLogFailure, int contacts) {
    // An empty log-book reason means only WSJT.log failed.
    if (logBookFailure.isEmpty())
        return theContacts(contacts) + QStringLiteral(" in the log book, but WSJT.log could not be saved: ") +
               wsjtLogFailure;
    QString text = theContacts(contacts) + QStringLiteral(" in the log book on screen but could not be saved: ") +
                   logBookFailure;
    // When both files failed, the two reasons are joined by "; ".
    if (!wsjtLogFailure.isEmpty()) text += QStringLiteral("; ") + wsjtLogFailure;
    return text;
}

QString inNoFileText(const QString& failure, int contacts) {
    return theContacts(contacts) + QStringLiteral(" in no file: ") + failure;
}

std::optional<QString> FailureBoxes::open(const QString& text) {
    // Until closed() is called, every later failure is only counted here.
    if (m_open) {
        ++m_unshown;
        return std::nullopt;
    }
    m_open = true;
    QString shown = text;
    if (m_unshown > 0)
        shown += QStringLiteral("\n\nWhile the last message was open, %1 failed as well; the traffic log lists them.")
                     .arg(counted(m_unshown, "more save", "more saves"));
    // Reset only when a box is shown: two failures during an open box make the next box say "2
    // more saves".
    m_unshown = 0;
    return shown;
}

}  // namespace logbook
