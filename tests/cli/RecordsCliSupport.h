// What the tests of qelctl's record commands (events, messages, devices)
// share: a database with two operators, a simulated panel over 127.0.0.1 and
// the clients that stand for it.
#pragma once

#include "cli/CliCommand.h"
#include "db/Sql.h"
#include "sim/SimTcpPanel.h"
#include "sim/Simulator.h"
#include "support/QelTestDatabase.h"
#include "support/SimulatorSupport.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>

namespace qel::cli::test_support {

inline constexpr const char *kPanelPassword = "402615";
inline constexpr std::uint8_t kFirmware = 0x30;

class RecordsCliTest : public test::QelDatabaseTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(test::QelDatabaseTest::SetUp());
        sara = addOperator("Sara", "sara", "senha-sup", 2);
        olga = addOperator("Olga", "olga", "senha-op", 3);
    }

    void startPanel(std::uint8_t model, std::uint8_t firmware = kFirmware)
    {
        sim::SimulatorOptions options;
        options.panel.model = model;
        options.panel.firmware = firmware;
        options.tcpPort = 0;
        ASSERT_NO_FATAL_FAILURE(test::startSimulator(simulator, options));
        tcp = QStringLiteral("127.0.0.1:%1").arg(simulator.tcp()->port());
    }

    // The panel's model, password and link, then `more`.
    QStringList panelArgs(std::uint8_t model, QStringList more = {}) const
    {
        return QStringList{"--model", QString::number(model), "--password", kPanelPassword, "--tcp", tcp} + more;
    }

    int addPanelClient(const QString &name, std::uint8_t model, std::uint8_t firmware = kFirmware)
    {
        const int code = addClient(name, name);
        const Status updated = db::Query(db(), "UPDATE QELCLIENTE SET QEL_MODELO=?, QEL_VFIRMWARE=? WHERE QEL_CODIGO=?")
                                   .bind(int(model))
                                   .bind(int(firmware))
                                   .bind(code)
                                   .exec();
        EXPECT_TRUE(updated) << updated.errorMessage().toStdString();
        return code;
    }

    // The row code "stored as row N" reports; 0 when it does not.
    qint64 storedRow() const
    {
        static const QRegularExpression stored(QStringLiteral("stored as row (\\d+) of client"));
        const QRegularExpressionMatch m = stored.match(err);
        return m.hasMatch() ? m.captured(1).toLongLong() : 0;
    }

    sim::Simulator simulator;
    QString tcp;
    QString out, err;
    int sara = 0, olga = 0;
};

} // namespace qel::cli::test_support
