/*
 * Converts between the Unix serial devices, the COM names the port lists show and the port numbers
 * stored in MDMCONFIG, and reads and writes that settings row. The form loads with CarregaConfig,
 * fills its lists from LePortasSeriais and saves with SalvaConfig. SalvaConfig turns the edited
 * COM names back into numbers and clamps every value into range. modemChoices keeps only the
 * fields that matter to the open modem and serial port, and modemPrecisaReiniciar compares those
 * fields.
 */
#include "tools/CommSettings.h"

#include "base/Language.h"
#include "db/Sql.h"
#include "link/store/ClientLinkStore.h"

#include <QRegularExpression>
#include <QSerialPortInfo>

#include <algorithm>

namespace qel {
namespace {

// Terminal programs on Unix number the ports from 1 on ttyS0; USB adapters
// and modems get numbers of their own above them, so that one stored number
// names one device.
struct DeviceFamily {
    const char *prefix;
    int firstNumber;
};
// Each family maps its device index onto its own band of numbers: ttyS0 is COM1, ttyUSB3 is COM104
// and ttyACM0 is COM201.
constexpr DeviceFamily kFamilies[] = {{"ttyS", 1}, {"ttyUSB", 101}, {"ttyACM", 201}};
// A device index of 100 or more would reach into the next band, so it is not mapped.
constexpr int kFamilySpan = 100;

} // namespace

std::span<const ModemMaker> modemMakers()
{
    // The order of this table is the MDM_FABRICA value that gets stored, and the form lists the
    // names in the same order.
    static constexpr ModemMaker makers[] = {
        {"Personalizado", ""},
        {"Padrão", "ATQ0V1E0S7=180"},
        {"US Robotics 1", "ATE0B0S0=1S7=180"},
        {"US Robotics 2", "ATV1E1S27=1B0&G0&N1&U1S0=1S7=180"},
        {"Motorola SM56 1", "ATS7=180+MS=V21,0,300,300,300,300"},
        {"Motorola SM56 2", "AT*MM1*LS1S0=1%C0\\Q0&I15M1L3S7=180"},
        {"Lucent/Agere 1", "AT&K0B15S0=1S37=3S7=180"},
        {"Lucent/Agere 2", "AT&K0S0=1S7=180+MS=V21,0,300,300,300,300"},
        {"Conexant", "ATV1E1S0=1S7=180"},
    };
    return makers;
}

QString initStringFor(int position, const QString &typed)
{
    const auto makers = modemMakers();
    // Position 0, the entry with an empty init string, and any position outside the table keep the
    // text the operator typed.
    if (position <= 0 || position >= int(makers.size()))
        return typed;
    return QString::fromLatin1(makers[position].init);
}

int clampDuracao(int minutes)
{
    // For example, 5 becomes 10, 90 becomes 60 and 45 stays 45.
    return std::clamp(minutes, kDuracaoMinima, kDuracaoMaxima);
}

int duracaoDigitada(const QString &typed, int anterior)
{
    bool ok = false;
    // Surrounding spaces are ignored, so " 45 " gives 45. An empty or non-numeric text fails toInt
    // and falls back to `anterior`.
    const int minutes = typed.trimmed().toInt(&ok);
    return ok ? clampDuracao(minutes) : anterior;
}

int portNumberFromText(const QString &text)
{
    bool ok = false;
    // mid(3) skips the "COM" prefix, so "COM12" gives 12. A result of 0 or less is treated like a
    // failed parse, so "COM0" and "" both give 1.
    const int number = text.mid(3).trimmed().toInt(&ok);
    return ok && number > 0 ? number : 1;
}

QString comNameForDevice(const QString &device)
{
    // Only the part after the last '/' is used, so "/dev/ttyUSB3" is matched as "ttyUSB3". Names
    // such as "com5", as Windows reports them, are returned in upper case as "COM5".
    const QString name = device.section(QLatin1Char('/'), -1);
    if (name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        return name.toUpper();
    for (const DeviceFamily &f : kFamilies) {
        const QString prefix = QString::fromLatin1(f.prefix);
        bool ok = false;
        const int index = name.startsWith(prefix) ? name.mid(prefix.size()).toInt(&ok) : -1;
        if (ok && index >= 0 && index < kFamilySpan)
            return QStringLiteral("COM%1").arg(f.firstNumber + index);
    }
    // An unknown device gets an empty name, and LePortasSeriais leaves it out of the list.
    return QString();
}

QString deviceForPortNumber(int number)
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(number);
#else
    // This is the inverse of comNameForDevice: 1 gives /dev/ttyS0 and 104 gives /dev/ttyUSB3. A
    // number outside every band, such as 0 or 301, gives an empty string.
    for (const DeviceFamily &f : kFamilies) {
        if (number >= f.firstNumber && number < f.firstNumber + kFamilySpan)
            return QStringLiteral("/dev/%1%2").arg(QString::fromLatin1(f.prefix)).arg(number - f.firstNumber);
    }
    return QString();
#endif
}

QStringList LePortasSeriais()
{
    QStringList names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        const QString name = comNameForDevice(info.portName());
        // The same COM name can arise twice from the port list, so a name is added only the first
        // time it appears.
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    // Sorted by number, so that COM10 follows COM9.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return portNumberFromText(a) < portNumberFromText(b); });
    return names;
}

Result<MdmConfig> CarregaConfig(const QSqlDatabase &db)
{
    const Result<std::optional<link::MdmConfigRow>> row = link::readMdmConfigRow(db);
    // A read failure is passed on unchanged.
    if (!row)
        return row.error();
    MdmConfig config;
    // A table with no row gives the MdmConfig defaults rather than an error.
    if (!row->has_value())
        return config;
    const link::MdmConfigRow &r = **row;
    config.duracao = r.duracao;
    config.habSerial = r.habSerial;
    config.prtSerial = r.prtSerial;
    config.habilitado = r.habilitado;
    config.porta = r.porta;
    config.fabrica = r.fabrica;
    config.initStr = r.initStr;
    return config;
}

Status SalvaConfig(const QSqlDatabase &db, const MdmConfigEdit &edit)
{
    // The modem check runs first, so when both ports are missing only the modem message is shown.
    if (edit.habilitado && edit.portaModem.isEmpty())
        return makeError(Translate("Selecione a porta serial do modem"));
    if (edit.habSerial && edit.portaSerial.isEmpty())
        return makeError(Translate("Selecione a porta serial"));
    // Every database failure below reports this one message.
    const Error failed = makeError(Translate("Não foi possível salvar informações da configuração do modem"));
    // The values are in the column order that both the UPDATE and the INSERT use. An empty port
    // text that is not enabled is stored as port 1. The maker position is clamped to 0..8, and the
    // init string is trimmed and cut to 255 characters.
    const QVariantList values{clampDuracao(edit.duracao),
                              edit.habSerial ? 1 : 0,
                              portNumberFromText(edit.portaSerial),
                              edit.habilitado ? 1 : 0,
                              portNumberFromText(edit.portaModem),
                              std::clamp(edit.fabrica, 0, int(modemMakers().size()) - 1),
                              edit.initStr.trimmed().left(kInitStrLength)};
    // The lambda binds the same seven values, in order, into whichever statement it is given.
    const auto bound = [&values](db::Query query) {
        for (const QVariant &value : values)
            query.bind(value);
        return query;
    };
    // The UPDATE and a possible INSERT run inside one transaction. Any failure returns before
    // commit is called.
    db::Transaction tx(db);
    if (!tx.started())
        return failed;
    // The UPDATE has no WHERE clause, so it writes the same values into every row the table holds.
    const Result<int> updated =
        bound(
            db::Query(db, QStringLiteral("UPDATE MDMCONFIG SET MDM_DURACAO = ?, MDM_HABSERIAL = ?, MDM_PRTSERIAL = ?, "
                                         "MDM_HABILITADO = ?, MDM_PORTA = ?, MDM_FABRICA = ?, MDM_INITSTR = ?")))
            .affectedRows();
    if (!updated)
        return failed;
    // A database whose row was deleted (or made by hand without one) would
    // otherwise lose every setting while Ok said it was kept; the link reads
    // the first row, so the one written here is the one it uses.
    if (*updated == 0 &&
        !bound(db::Query(db, QStringLiteral("INSERT INTO MDMCONFIG (MDM_DURACAO, MDM_HABSERIAL, MDM_PRTSERIAL, "
                                            "MDM_HABILITADO, MDM_PORTA, MDM_FABRICA, MDM_INITSTR) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?)")))
             .exec())
        return failed;
    if (!tx.commit())
        return failed;
    return {};
}

ModemChoices modemChoices(const MdmConfig &config)
{
    // Duration and maker are left out, so changing only those does not make modemPrecisaReiniciar
    // report a change.
    return ModemChoices{config.habSerial, config.prtSerial, config.habilitado, config.porta, config.initStr};
}

bool modemPrecisaReiniciar(const ModemChoices &before, const ModemChoices &after)
{
    return !(before == after);
}

} // namespace qel
