/*
 * Checks the lookups that turn stored codes into display names (history actions, operator levels,
 * phone kinds), the reverse lookup from a phone-kind name, and the Y/N text for booleans. Each
 * test copies the shipped language file into a temporary home first, so the expected Portuguese
 * names come from that file.
 */
#include "base/NameTables.h"

#include "support/TempHome.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace qel;

// The names come through the shipped language file.
class NameTables : public testing::Test {
protected:
    // Copies the resource file byte for byte. If it cannot be opened, the test stops here before
    // any lookup runs.
    void SetUp() override
    {
        QFile shipped(test::sourceDir() + "/resources/Qeltrix.LNG");
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        home.write("Qeltrix.LNG", shipped.readAll());
    }
    test::TempHome home;
};

TEST_F(NameTables, HistoryActions)
{
    EXPECT_EQ(HistoryActionName(1), "Login");
    EXPECT_EQ(HistoryActionName(66), QStringLiteral("Recepção configurações"));
    EXPECT_EQ(HistoryActionName(94), QStringLiteral("Remoção backup"));
    // Unnamed codes inside the table's range, and a negative code, give an empty string rather
    // than a neighbour's name.
    for (int unnamed : {0, 3, 73, 74, 92, 93, 95, -1})
        EXPECT_EQ(HistoryActionName(unnamed), "") << unnamed;
}

TEST_F(NameTables, LevelsPhoneKindsAndBooleans)
{
    EXPECT_EQ(OperatorLevelName(1), "Administrador");
    EXPECT_EQ(OperatorLevelName(4), "Monitor");
    EXPECT_EQ(OperatorLevelName(0), "");
    EXPECT_EQ(OperatorLevelName(5), "");
    EXPECT_EQ(PhoneKindName(0), "Residencial");
    EXPECT_EQ(PhoneKindName(2), "Celular");
    EXPECT_EQ(PhoneKindName(3), "");
    EXPECT_EQ(PhoneKindFromName("Comercial"), 1);
    EXPECT_EQ(PhoneKindFromName("Celular"), 2);
    EXPECT_EQ(PhoneKindFromName("Residencial"), 0);
    // An unknown name falls back to kind 0, so it cannot be told apart from "Residencial".
    EXPECT_EQ(PhoneKindFromName("Fax"), 0);
    EXPECT_EQ(BoolText(true), "Y");
    EXPECT_EQ(BoolText(false), "N");
}
