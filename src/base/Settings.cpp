/*
 * Reads settings keys from the INI file in the program directory through one shared, cached parse,
 * and writes single keys back. Each getter calls text, bytes, integer or flag, which ask
 * LoadedSettings::read for the current IniFile and look the key up with its default. read parses
 * the file again only when its stamp has changed. A write loads the file afresh, saves it and
 * calls forget, so the next read parses the file just written even if its size and time look
 * unchanged.
 */
#include "base/Settings.h"

#include "base/Cp1252.h"
#include "base/IniFile.h"
#include "base/Platform.h"
#include "base/ProgramDirectory.h"

#include <QFile>

#include <array>
#include <filesystem>
#include <mutex>
#include <optional>
#include <utility>

namespace qel::settings {
namespace {

// The file as last read, read again only when it changed on disk (its
// size or modification time) or the program directory moved.
// A key read many times per second costs a file status, not a parse.
class LoadedSettings {
public:
    // The stamp is taken before locking, so the file status call does not hold up other readers.
    // The lambda runs under the lock, so the IniFile cannot be replaced while a key is looked up.
    template <typename Read> auto read(Read &&readKey)
    {
        const QString path = settingsFilePath();
        const Stamp stamp = stampOf(path);
        std::lock_guard lock(m_mutex);
        // A parse happens when there is no stamp yet (the first read, or a read after forget) or
        // when the path, existence, size or time differs. A missing file still gets a stamp with
        // exists false, so it is not parsed again until it appears.
        if (!m_stamp || !(*m_stamp == stamp)) {
            m_ini = IniFile::load(path);
            m_stamp = stamp;
        }
        // std::as_const hands the lambda a const IniFile, so a reader cannot change the cached
        // copy.
        return readKey(std::as_const(m_ini));
    }
    // After our own write the next read takes the file again.
    void forget()
    {
        std::lock_guard lock(m_mutex);
        // Only the stamp is dropped; the old parse stays in memory until the next read replaces
        // it.
        m_stamp.reset();
    }

private:
    // The path is part of the stamp, so a moved program directory counts as a change even when a
    // file of the same size and time lies there.
    struct Stamp {
        QString path;
        bool exists = false;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified; // to the nanosecond where the file system keeps it
        bool operator==(const Stamp &) const = default;
    };
    static Stamp stampOf(const QString &path)
    {
        Stamp stamp;
        stamp.path = path;
        std::error_code error;
        const std::filesystem::path file(QFile::encodeName(path).toStdString());
        // A failing last_write_time (no file, no access) marks the file absent and leaves its size
        // at 0.
        stamp.modified = std::filesystem::last_write_time(file, error);
        stamp.exists = !error;
        stamp.size = stamp.exists ? std::filesystem::file_size(file, error) : 0;
        return stamp;
    }
    std::mutex m_mutex;
    std::optional<Stamp> m_stamp;
    IniFile m_ini;
};

LoadedSettings &loaded()
{
    // One instance serves the whole program, built on first use; function-local statics are
    // initialised thread-safely.
    static LoadedSettings settings;
    return settings;
}

QString text(const char *section, const char *key, const QString &defaultValue)
{
    return loaded().read(
        [&](const IniFile &ini) { return ini.readString(QLatin1String(section), QLatin1String(key), defaultValue); });
}

QByteArray bytes(const char *section, const char *key, const QByteArray &defaultValue)
{
    return loaded().read([&](const IniFile &ini) {
        return ini.readBytes(QLatin1String(section), QLatin1String(key)).value_or(defaultValue);
    });
}

int integer(const char *section, const char *key, int defaultValue)
{
    return loaded().read(
        [&](const IniFile &ini) { return ini.readInteger(QLatin1String(section), QLatin1String(key), defaultValue); });
}

bool flag(const char *section, const char *key, bool defaultValue)
{
    return loaded().read(
        [&](const IniFile &ini) { return ini.readBool(QLatin1String(section), QLatin1String(key), defaultValue); });
}

// The file is loaded directly rather than from the cache, so a change made on disk since the last
// read is kept. The whole file is written back with the one key changed. The result is false when
// saving fails, and the cache is dropped either way.
bool write(const char *section, const char *key, const QString &value)
{
    IniFile ini = IniFile::load(settingsFilePath());
    ini.writeString(QLatin1String(section), QLatin1String(key), value);
    const bool saved = ini.save().ok();
    loaded().forget();
    return saved;
}

} // namespace

QString settingsFilePath()
{
    return programFile(QStringLiteral("Qeltrix.INI"));
}

QString linguagem()
{
    // Each accessor reads its key at call time and nothing is kept per key, so a value edited by
    // hand appears on the next call.
    return text("Interface", "Linguagem", QStringLiteral("PTB"));
}
QString languageCode()
{
    // For example, "PTB" stays "PTB", and a longer value keeps only its first three characters.
    return linguagem().left(3);
}
bool avancado()
{
    return flag("Interface", "Avancado", false);
}

bool visualMainMenu()
{
    return flag("Visual", "MainMenu", true);
}
bool visualPopupMenu()
{
    return flag("Visual", "PopupMenu", true);
}
bool visualToolbar()
{
    return flag("Visual", "Toolbar", true);
}
bool visualControlbar()
{
    return flag("Visual", "Controlbar", true);
}
bool visualButton()
{
    return flag("Visual", "Button", true);
}
bool visualBitBtn()
{
    return flag("Visual", "BitBtn", true);
}
bool visualAtivo()
{
    return flag("Visual", "Ativo", true);
}

bool modelosQELNortak()
{
    return flag("Modelos", "QELNortak", false);
}
bool modelosQELLupard()
{
    return flag("Modelos", "QELLupard", true);
}
bool modelosQELDrumel()
{
    return flag("Modelos", "QELDrumel", true);
}
bool modelosContaEPorta()
{
    return flag("Modelos", "CONTAEPORTA", true);
}

bool comunicacaoLog()
{
    return flag("Comunicacao", "Log", false);
}
int timeout19()
{
    return integer("Comunicacao", "Timeout19", 30000);
}
bool bloqueiaBlocoZeroDispRF()
{
    return flag("Comunicacao", "BloqueiaBlocoZeroDispRF", false);
}
bool ignoraQELModelo()
{
    return flag("Comunicacao", "IgnoraQELModelo", false);
}
bool downloadDEV()
{
    return flag("Comunicacao", "DownloadDEV", false);
}
bool bytesTrouble()
{
    return flag("Comunicacao", "BytesTrouble", false);
}

QString cloudIp()
{
    return text("Cloud", "IP", QStringLiteral("127.0.0.1"));
}
int cloudPorta()
{
    return integer("Cloud", "Porta", 9009);
}
bool cloudAes()
{
    return flag("Cloud", "AES", false);
}
QByteArray cloudChaveAes()
{
    return bytes("Cloud", "ChaveAES", QByteArrayLiteral("Tp3#Wv8qLm2^Rx6k"));
}

QString modemResetCmd()
{
    return text("MODEM", "RESETCMD", QStringLiteral("ATZ^M"));
}
QString modemDialCmd()
{
    return text("MODEM", "DIALCMD", QStringLiteral("ATDT^M"));
}
QString modemHangupCmd()
{
    return text("MODEM", "HANGUPCMD", QStringLiteral("+++~~~ATH0^M"));
}
QString modemInitCmd()
{
    return text("MODEM", "INITCMD", QString());
}
QString modemAnswerCmd()
{
    return text("MODEM", "ANSWERCMD", QStringLiteral("ATA^M"));
}
QString modemV32ForceCmd()
{
    return text("MODEM", "V32FORCECMD", QString());
}
QString modemDialTerm()
{
    return text("MODEM", "DIALTERM", QStringLiteral("^M"));
}
int modemCommandTimeOut()
{
    return integer("MODEM", "CommandTimeOut", 3000);
}

int serialTaxa()
{
    constexpr std::array<int, 5> kSpeeds = {4800, 9600, 19200, 57600, 115200};
    // Any other value, such as 38400, falls back to 9600 rather than being passed on.
    const int speed = integer("SERIAL", "Taxa", 9600);
    for (int s : kSpeeds) {
        if (s == speed)
            return speed;
    }
    return 9600;
}

bool bdLocal()
{
    return flag("BD", "Local", false);
}
QString bdAlias()
{
    return text("BD", "Alias", QStringLiteral("QELTRIX"));
}
QString bdServer()
{
    // The default is built on each call as two backslashes followed by the host name, so it
    // follows a renamed computer.
    return text("BD", "Server", QStringLiteral("\\\\") + ComputerName());
}
bool bdAdv()
{
    return flag("BD", "Adv", false);
}
QString bdAdvServer()
{
    return text("BD", "AdvServer", QString());
}
QString bdAdvPath()
{
    return text("BD", "AdvPath", QString());
}
QString bdUsuario()
{
    return text("BD", "Usuario", QStringLiteral("QEL05"));
}
QString bdSenha()
{
    return text("BD", "Senha", QStringLiteral("vrk3316"));
}
QString bdUsuarioAdmin()
{
    return text("BD", "UsuarioAdmin", QStringLiteral("SYSDBA"));
}
QString bdSenhaAdmin()
{
    return text("BD", "SenhaAdmin", QStringLiteral("quorintle"));
}
bool setBdServer(const QString &server)
{
    return write("BD", "Server", server);
}
bool setBdAdv(bool adv)
{
    // Booleans are stored as "1" and "0".
    return write("BD", "Adv", adv ? QStringLiteral("1") : QStringLiteral("0"));
}

bool logEventos()
{
    return flag("Log", "Eventos", false);
}

QString manualLink()
{
    return text("Manual", "Link", QStringLiteral("https://manual.norvastel.example/qeltrix/"));
}

QString atualizacaoData()
{
    return text("Atualizacao", "Data", QString());
}
bool setAtualizacaoData(const QString &yyyymmdd)
{
    return write("Atualizacao", "Data", yyyymmdd);
}
bool atualizacaoLog()
{
    return flag("Atualizacao", "Log", false);
}
int atualizacaoDias()
{
    return integer("Atualizacao", "Dias", 1);
}
QString atualizacaoHost()
{
    return text("Atualizacao", "host", QStringLiteral("updates.norvastel.example"));
}
int atualizacaoPort()
{
    return integer("Atualizacao", "port", 2222);
}
QString atualizacaoUsuario()
{
    return text("Atualizacao", "usuario", QStringLiteral("qeltrix"));
}
QString atualizacaoSenha()
{
    return text("Atualizacao", "senha", QString());
}

QByteArray chaveCredencial()
{
    return bytes("Seguranca", "ChaveCredencial", QByteArrayLiteral("KoP7314rvad"));
}
QString senhaPadraoCentral()
{
    return text("Seguranca", "SenhaPadraoCentral", QStringLiteral("402615"));
}

} // namespace qel::settings
