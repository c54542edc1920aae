#pragma once

// What the two files that hold contacts (vexo.log and WSJT.log) lack of what is on screen,
// and how failed saves are said. A save that failed on a full disk leaves contacts only in
// memory: the close tries once more and, if that fails too, says how many go with the
// window. Nobody may be at the screen for days while WSJT-X logs: a failure while a box
// about an earlier one is still open is counted, never shown in a box of its own, so boxes
// do not pile up one inside the other.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace logbook {

enum class ContactFile : quint8 { LogBook, WsjtLog };

class UnsavedContacts {
public:
    // A contact went into the file's content on screen (a log-book row, a WSJT.log line).
    void added(ContactFile file) { ++at(file).contacts; }
    // The last save of the file failed with `reason` ("Cannot write <path>: <why>").
    void saveFailed(ContactFile file, const QString& reason);
    // The file now holds all that is on screen.
    void saved(ContactFile file) { at(file) = {}; }
    // A save of the file failed and none has succeeded since.
    bool pending(ContactFile file) const { return !at(file).reason.isEmpty(); }
    // Contacts added since the file was last saved.
    int contacts(ContactFile file) const { return at(file).contacts; }

    // What the close says when its last try failed too: one line per file that still lacks
    // something, its name, the contacts only on screen and the reason. `names` are the two
    // files' names in ContactFile order. `otherFailures` are the close's other failed saves
    // (the settings, the map API keys), one line each, said in the same box after the
    // contacts. Empty when nothing is pending and nothing else failed.
    QString closeText(const std::array<QString, 2>& names, const QStringList& otherFailures = {}) const;

private:
    struct State {
        QString reason;
        int contacts = 0;
    };
    State& at(ContactFile file) { return m_files[size_t(file)]; }
    const State& at(ContactFile file) const { return m_files[size_t(file)]; }
    std::array<State, 2> m_files;
};

// The text for `contacts` contacts (saved together) whose saves failed: `logBookFailure` and
// `wsjtLogFailure` are the reasons, empty for a file that was written.
QString unsavedContactText(const QString& logBookFailure, const QString& wsjtLogFailure = QString(), int contacts = 1);
// The text for `contacts` contacts that only WSJT.log takes (an older log book) when its save
// failed with `failure`.
QString inNoFileText(const QString& failure, int contacts = 1);

// One message box for failed saves at a time.
class FailureBoxes {
public:
    // The text to show in a new box for `text`, or nothing while a box is open: the failure
    // is then counted, and the next box says how many there were.
    std::optional<QString> open(const QString& text);
    void closed() { m_open = false; }
    bool isOpen() const { return m_open; }

private:
    bool m_open = false;
    int m_unshown = 0;
};

}  // namespace logbook
