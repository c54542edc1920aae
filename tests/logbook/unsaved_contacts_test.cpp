#include "logbook/unsaved_contacts.h"

#include <gtest/gtest.h>

using logbook::ContactFile;
using logbook::UnsavedContacts;

// What the close says is lost: only files whose last save failed, their contacts counted
// since their last good save, and a failed "UPD LOG" (no contact) as changes on screen.
TEST(UnsavedContacts, TheCloseNamesEachFileThatStillLacksSomething) {
    const std::array<QString, 2> names{"vexo.log", "WSJT.log"};
    UnsavedContacts none;
    none.added(ContactFile::LogBook);  // added and not yet saved, but no save has failed
    EXPECT_EQ(none.closeText(names), "");

    UnsavedContacts one;
    one.added(ContactFile::LogBook);
    one.saveFailed(ContactFile::LogBook, "Cannot write /d/vexo.log: No space left on device");
    one.added(ContactFile::WsjtLog);
    one.saveFailed(ContactFile::WsjtLog, "Cannot write /d/WSJT.log: No space left on device");
    one.saved(ContactFile::WsjtLog);  // a later save went through
    EXPECT_TRUE(one.pending(ContactFile::LogBook));
    EXPECT_FALSE(one.pending(ContactFile::WsjtLog));
    EXPECT_EQ(one.closeText(names), "Closing without saving everything: what these files lack is lost with the window.\n"
                                    "vexo.log: 1 contact only on screen. Cannot write /d/vexo.log: No space left on device");

    UnsavedContacts edits;
    edits.saveFailed(ContactFile::LogBook, "");
    EXPECT_TRUE(edits.pending(ContactFile::LogBook)) << "a failure without words still counts";
    EXPECT_TRUE(edits.closeText(names).endsWith("\nvexo.log: changes made on screen. not saved"));
}

// The close's other failed saves share its one box: after the contacts, and on their own when
// every contact was saved.
TEST(UnsavedContacts, TheCloseSaysItsOtherFailedSavesInTheSameText) {
    const std::array<QString, 2> names{"vexo.log", "WSJT.log"};
    const QStringList others{"Settings could not be written to /c/VEXO.conf: File too large",
                             "Map API keys could not be saved to /d/API_Key: File too large"};
    UnsavedContacts saved;
    EXPECT_EQ(saved.closeText(names, others),
              "Closing without saving everything: what these files lack is lost with the window.\n" +
                  others.join('\n'));
    UnsavedContacts failed;
    failed.added(ContactFile::WsjtLog);
    failed.saveFailed(ContactFile::WsjtLog, "Cannot write /d/WSJT.log: File too large");
    EXPECT_EQ(failed.closeText(names, others).split('\n').mid(1),
              QStringList{"WSJT.log: 1 contact only on screen. Cannot write /d/WSJT.log: File too large"} + others);
}

TEST(FailureBoxes, OneAtATimeAndTheNextCountsWhatWasNotShown) {
    logbook::FailureBoxes boxes;
    EXPECT_EQ(boxes.open("first"), "first");
    EXPECT_EQ(boxes.open("second"), std::nullopt);
    boxes.closed();
    EXPECT_EQ(boxes.open("third"),
              "third\n\nWhile the last message was open, 1 more save failed as well; the traffic log lists them.");
    boxes.closed();
    EXPECT_EQ(boxes.open("fourth"), "fourth") << "counted once";
}

// Contacts taken together are saved together: one text says how many a failure concerns.
TEST(UnsavedContacts, AFailedSaveSaysHowManyContactsItConcerns) {
    const QString full = "Cannot write /d/vexo.log: No space left on device";
    const QString wsjt = "Cannot write /d/WSJT.log: No space left on device";
    const struct {
        QString text, expected;
    } cases[] = {
        {logbook::unsavedContactText(full), "The contact is in the log book on screen but could not be saved: " + full},
        {logbook::unsavedContactText(full, wsjt, 3),
         "The 3 contacts are in the log book on screen but could not be saved: " + full + "; " + wsjt},
        {logbook::unsavedContactText(QString(), wsjt, 2),
         "The 2 contacts are in the log book, but WSJT.log could not be saved: " + wsjt},
        {logbook::inNoFileText(wsjt), "The contact is in no file: " + wsjt},
        {logbook::inNoFileText(wsjt, 5), "The 5 contacts are in no file: " + wsjt},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}
