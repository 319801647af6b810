// The settings a link session takes when it is set up.
#include "link/session/SessionOptions.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace qel::link {
namespace {

// No file is written into the fresh TempHome, so fromSettings has nothing to read and each field
// must come back at its default: trace off, timeout19Ms 30000, both flags off,
// modemCommandTimeoutMs 3000.
TEST(SessionOptions, AMissingFileGivesTheDefaults)
{
    test::TempHome home;
    const SessionOptions options = SessionOptions::fromSettings();
    EXPECT_FALSE(options.trace);
    EXPECT_EQ(options.timeout19Ms, 30000);
    EXPECT_FALSE(options.ignoraQELModelo);
    EXPECT_FALSE(options.bloqueiaBlocoZeroDispRF);
    EXPECT_EQ(options.modemCommandTimeoutMs, 3000);
}

TEST(SessionOptions, EachKeyOfTheFileIsTaken)
{
    test::TempHome home;
    // Keys sit under two sections with CRLF line ends, and each is given a value unlike its
    // default, so a key that was ignored would show: Log sets trace, Timeout19 sets timeout19Ms,
    // and CommandTimeOut under MODEM sets modemCommandTimeoutMs.
    home.write("Qeltrix.INI", "[Comunicacao]\r\nLog=1\r\nTimeout19=45000\r\nIgnoraQELModelo=1\r\n"
                              "BloqueiaBlocoZeroDispRF=1\r\n[MODEM]\r\nCommandTimeOut=1500\r\n");
    const SessionOptions options = SessionOptions::fromSettings();
    EXPECT_TRUE(options.trace);
    EXPECT_EQ(options.timeout19Ms, 45000);
    EXPECT_TRUE(options.ignoraQELModelo);
    EXPECT_TRUE(options.bloqueiaBlocoZeroDispRF);
    EXPECT_EQ(options.modemCommandTimeoutMs, 1500);
}

} // namespace
} // namespace qel::link
