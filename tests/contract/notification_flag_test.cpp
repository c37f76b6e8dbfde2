/*
 * Checks a flag that notify sets and that test_and_clear or clear resets. on_notify runs on every
 * notify, and on_clear runs for each clear of a set flag, but not when test_and_clear finds the
 * flag unset.
 */
#include "contract/notification_flag.h"

#include <gtest/gtest.h>

namespace {

class CountingFlag : public fxbase::NotificationFlag {
public:
    int notified = 0;
    int cleared = 0;

protected:
    void on_notify(fxbase::NotifierInterface&) override { ++notified; }
    void on_clear() override { ++cleared; }
};

TEST(NotificationFlag, SetClearAndHooks)
{
    CountingFlag flag;
    fxbase::NotifierInterface subject;
    EXPECT_FALSE(flag.is_set());
    // On an unset flag test_and_clear answers false and does not call on_clear.
    EXPECT_FALSE(flag.test_and_clear());
    EXPECT_EQ(flag.cleared, 0);

    flag.notify(subject);
    // A second notify while already set still calls on_notify, so the count reaches 2.
    flag.notify(subject);
    EXPECT_TRUE(flag.is_set());
    EXPECT_EQ(flag.notified, 2);

    EXPECT_TRUE(flag.test_and_clear());
    EXPECT_FALSE(flag.is_set());
    EXPECT_EQ(flag.cleared, 1);

    flag.notify(subject);
    flag.clear();
    EXPECT_FALSE(flag.is_set());
    EXPECT_EQ(flag.cleared, 2);
}

}  // namespace
