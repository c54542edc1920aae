#include "platform/device_watcher.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(DeviceWatcher, ReportsEachRemovalOnceAndArrivalsAfterTheFirstScan) {
    platform::DeviceWatcher w;
    QSignalSpy removed(&w, &platform::DeviceWatcher::removed);
    QSignalSpy arrived(&w, &platform::DeviceWatcher::arrived);

    w.compareWith({"/dev/ttyUSB0", "/dev/ttyS0"});  // what is there at start is no arrival
    EXPECT_EQ(arrived.count(), 0);

    w.compareWith({"/dev/ttyS0"});
    w.reportLost("/dev/ttyUSB0");  // the open port noticed it too
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed[0][0].toString(), "/dev/ttyUSB0");

    w.compareWith({"/dev/ttyS0", "/dev/ttyUSB0"});
    ASSERT_EQ(arrived.count(), 1);
    w.reportLost("/dev/ttyUSB0");  // gone again after coming back: a new removal
    EXPECT_EQ(removed.count(), 2);
}
