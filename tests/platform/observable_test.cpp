/*
 * Setting an Observable signals only when the value differs: the count stays 0 for empty on empty,
 * and a repeated name adds nothing to 1.
 */
#include "platform/core/observable.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(Observable, NotifiesOnlyOnARealChange) {
    platform::Observable<QString> name;
    QSignalSpy spy(&name, &platform::ObservableBase::changed);

    name.set(QString());
    EXPECT_EQ(spy.count(), 0);
    name.set(QStringLiteral("Ana"));
    EXPECT_EQ(spy.count(), 1);
    name.set(QStringLiteral("Ana"));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(name.get(), QStringLiteral("Ana"));
    name.set(QString());
    EXPECT_EQ(spy.count(), 2);
}
