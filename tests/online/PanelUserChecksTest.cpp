// The insertion and removal checks of the panel-user dialogs, rule by rule.

#include "online/PanelUserChecks.h"

#include "support/ShippedLanguage.h"

#include <gtest/gtest.h>

#include <ostream>

namespace qel {
namespace {

// Runs each panel-user entry through checkPanelUserInsertion or checkPanelUserRemoval and compares
// the outcome with a table of cases, one gtest instance per case, named after UserCase::name.
// expectOutcome decides by the case: an empty message means the check must succeed with exactly
// the expected start and end, and any other message means it must fail with that text. Cases that
// break two rules at once pin which rule the check applies first.
const QString kRange = QStringLiteral("Informe um número (entre 1 e 3996) para o usuário");
const QString kOrder = QStringLiteral("Usuário final deve ser maior que usuário inicial");

// One entry, with the range it gives or the message it shows.
struct UserCase {
    const char *name;
    QString start;
    QString end;
    // An end of 0 means only one user was given, as in {7, 0} for the start "7" with an empty end;
    // for failing cases this field is left empty and never compared.
    PanelUserRange accepted; // when message is empty
    QString message;
};

// gtest finds this overload by argument lookup, so failure output shows the case name instead of
// the raw bytes of the struct.
void PrintTo(const UserCase &c, std::ostream *out)
{
    *out << c.name;
}

class UserCheck : public ::testing::TestWithParam<UserCase> {
protected:
    test::ShippedLanguageHome language;
    // Users 5, 20 and 3996 exist.
    const QStringList existing{"5", "20", "3996"};
};

// ASSERT stops the test before the result is dereferenced, so a wrong failure never reaches
// result->start.
void expectOutcome(const Result<PanelUserRange> &result, const UserCase &c)
{
    if (c.message.isEmpty()) {
        ASSERT_TRUE(result.ok()) << result.errorMessage().toStdString();
        EXPECT_EQ(result->start, c.accepted.start);
        EXPECT_EQ(result->end, c.accepted.end);
    } else {
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.errorMessage(), c.message);
    }
}

class InsertionCheck : public UserCheck {};

TEST_P(InsertionCheck, FirstFailingRuleGivesTheMessage)
{
    const UserCase &c = GetParam();
    // Insertion uses its own list, in which 3995 is taken and 3996 is free, so "LastUserNumber"
    // and "RangeUpToTheLast" pass while "EndExists" fails on 3995.
    expectOutcome(checkPanelUserInsertion(c.start, c.end, {"5", "20", "3995"}), c);
}

// Trailing mask blanks are trimmed, so "7   " reads as 7 and four spaces count as no end.
// "StartExistsBeforeEndIsChecked" pairs the taken start 5 with the bad end "x" and expects the
// exists message, so the start's lookup comes before the end is parsed. An end equal to or below
// the start gives the order message.
INSTANTIATE_TEST_SUITE_P(
    Rules, InsertionCheck,
    ::testing::Values(
        UserCase{"OneUser", "7", "", {7, 0}, {}}, UserCase{"MaskPaddingIgnored", "7   ", "    ", {7, 0}, {}},
        UserCase{"LastUserNumber", "3996", "", {3996, 0}, {}}, UserCase{"Range", "6", "19", {6, 19}, {}},
        UserCase{"RangeUpToTheLast", "1", "3996", {1, 3996}, {}}, UserCase{"StartEmpty", "", "", {}, kRange},
        UserCase{"StartNotANumber", "1a", "", {}, kRange}, UserCase{"StartNegative", "-1", "", {}, kRange},
        UserCase{"StartZero", "0", "", {}, kRange}, UserCase{"StartPastTheLast", "3997", "", {}, kRange},
        UserCase{"StartExists", "20", "", {}, QStringLiteral("Usuário 20 já existe")},
        UserCase{"StartExistsBeforeEndIsChecked", "5", "x", {}, QStringLiteral("Usuário 5 já existe")},
        UserCase{"EndNotANumber", "6", "x", {}, kRange}, UserCase{"EndPastTheLast", "6", "3997", {}, kRange},
        UserCase{"EndExists", "6", "3995", {}, QStringLiteral("Usuário 3995 já existe")},
        UserCase{"EndEqualsStart", "10", "10", {}, kOrder}, UserCase{"EndBelowStart", "10", "9", {}, kOrder}),
    [](const auto &info) { return std::string(info.param.name); });

class RemovalCheck : public UserCheck {};

TEST_P(RemovalCheck, FirstFailingRuleGivesTheMessage)
{
    const UserCase &c = GetParam();
    // Removal checks against the fixture's list 5, 20 and 3996, so users must exist instead of
    // being free.
    expectOutcome(checkPanelUserRemoval(c.start, c.end, existing), c);
}

// Only the two ends are looked up: 5 to 20 is accepted although nothing between them is listed. A
// start of blanks only gives the range message, an end of 9999 fails on the range before any
// lookup, and the missing end 21 names itself in the message.
INSTANTIATE_TEST_SUITE_P(
    Rules, RemovalCheck,
    ::testing::Values(UserCase{"OneUser", "20", "", {20, 0}, {}}, UserCase{"LastUserNumber", "3996", "", {3996, 0}, {}},
                      UserCase{"Range", "5", "20", {5, 20}, {}}, UserCase{"StartEmpty", "  ", "", {}, kRange},
                      UserCase{"StartPastTheLast", "3997", "", {}, kRange},
                      UserCase{"StartMissing", "6", "", {}, QStringLiteral("Usuário 6 não existe")},
                      UserCase{"EndInvalid", "5", "9999", {}, kRange},
                      UserCase{"EndMissing", "5", "21", {}, QStringLiteral("Usuário 21 não existe")},
                      UserCase{"EndEqualsStart", "20", "20", {}, kOrder},
                      UserCase{"EndBelowStart", "20", "5", {}, kOrder}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace qel
