#include "db/TMDados.h"

#include "base/Language.h"
#include "base/Settings.h"
#include "db/DatabaseNames.h"
#include "db/Schema.h"

namespace qel {
namespace {

// How many times one ConectaBaseDados registers the login and tries again: a
// server that accepts the new login and then still refuses it must not keep
// the start-up in a loop.
constexpr int kMaxRegistrations = 2;
// Administrator name and password are at most this long.
constexpr int kLoginFieldLength = 20;

db::Login defaultAdministrator()
{
    return {settings::bdUsuarioAdmin().left(kLoginFieldLength), settings::bdSenhaAdmin().left(kLoginFieldLength)};
}

} // namespace

TMDados::TMDados(QObject *parent)
    : QObject(parent), m_main(std::make_unique<db::Connection>(QStringLiteral("main"))),
      m_auto(std::make_unique<db::Connection>(QStringLiteral("auto"))),
      m_test(std::make_unique<db::Connection>(QStringLiteral("test"))), m_login{settings::bdUsuario(),
                                                                                settings::bdSenha()},
      m_administrator(defaultAdministrator())
{
}

TMDados::~TMDados()
{
    close();
}

void TMDados::close()
{
    m_auto->close();
    m_main->close();
    m_test->close();
}

Status TMDados::ConectaBaseDados()
{
    for (int registrations = 0;; ++registrations) {
        close();
        const bool local = settings::bdLocal();
        // A local file is opened by the embedded engine, which checks no
        // password; the administrator login is used for the rest of the run.
        if (local && !m_localLoginFixed) {
            m_login = defaultAdministrator();
            m_localLoginFixed = true;
        }
        const QString name = CaminhoBaseDados();
        Status opened = m_main->open(name, m_login.user, m_login.password);
        if (!opened) {
            if (!local && opened.error().code == db::fbcode::kLoginRejected && registrations < kMaxRegistrations) {
                QString registrationError;
                if (RegistraUsuarioBD(&registrationError))
                    continue;
                if (!registrationError.isEmpty())
                    return makeError(opened.error().message + QLatin1Char('\n') + registrationError,
                                     opened.error().code);
            }
            return opened;
        }
        if (Status upgraded = AtualizaEstruturaBD(); !upgraded) {
            close();
            return upgraded;
        }
        // Opened after the upgrade, so that it sees the schema as upgraded.
        if (Status opened2 = m_auto->open(name, m_login.user, m_login.password); !opened2) {
            close();
            return opened2;
        }
        return {};
    }
}

Status TMDados::TestaServidorBD(const QString &server)
{
    m_test->close();
    const Status opened = m_test->open(server + QLatin1Char(':') + settings::bdAlias(), m_login.user, m_login.password);
    m_test->close();
    return opened;
}

Status TMDados::AplicaServidorBD(const QString &typed)
{
    const QString server = RemoveBarrasIniciais(typed.trimmed());
    if (server.isEmpty())
        return makeError(Translate("Informe o nome do computador em que o servidor de base de dados está instalado.") +
                         QLatin1Char('\n'));
    if (!TestaServidorBD(server))
        return makeError(MensagemFalhaServidor(server));
    if (!settings::setBdAdv(false) || !settings::setBdServer(QStringLiteral("\\\\") + server.toUpper()))
        return makeError(QStringLiteral("Could not write %1").arg(settings::settingsFilePath()));
    return {};
}

bool TMDados::RegistraUsuarioBD(QString *error)
{
    // The server that holds the database, also when the advanced pair names
    // it; the plain server setting when the name carries no host.
    QString host = serverOfDatabaseName(CaminhoBaseDados());
    if (host.isEmpty())
        host = RemoveBarrasIniciais(settings::bdServer());
    for (;;) {
        const Status added = db::addServerUser(host, m_administrator, m_login, QStringLiteral("Qeltrix"));
        if (added)
            return true;
        if (added.error().code != db::fbcode::kLoginRejected || !m_prompt) {
            if (error)
                *error = added.error().message;
            return false;
        }
        std::optional<db::Login> next = m_prompt(m_administrator);
        if (!next) {
            if (error)
                *error = added.error().message;
            return false;
        }
        m_administrator = {next->user.trimmed().left(kLoginFieldLength),
                           next->password.trimmed().left(kLoginFieldLength)};
    }
}

// Tables the upgrade creates are granted to the program's login also when a
// local file is opened as the administrator, so that the file can later be
// served to other desks.
Status TMDados::AtualizaEstruturaBD()
{
    return db::AtualizaEstruturaBD(database(), settings::bdUsuario());
}

Result<bool> TMDados::ExisteTabela(const QString &table) const
{
    return db::ExisteTabela(database(), table);
}

Result<bool> TMDados::ExisteCampo(const QString &column, const QString &table) const
{
    return db::ExisteCampo(database(), column, table);
}

Status TMDados::recoverAfterError()
{
    if (m_main->isAlive() && (!m_auto->isOpen() || m_auto->isAlive()))
        return {};
    const QString name = m_main->databaseName();
    if (name.isEmpty())
        return makeError(QStringLiteral("The database has not been opened"));
    close();
    if (Status opened = m_main->open(name, m_login.user, m_login.password); !opened)
        return opened;
    return m_auto->open(name, m_login.user, m_login.password);
}

QSqlDatabase TMDados::database() const
{
    return m_main->database();
}
QSqlDatabase TMDados::autoDatabase() const
{
    return m_auto->database();
}
bool TMDados::isConnected() const
{
    return m_main->isOpen();
}

void TMDados::setAdministratorPrompt(AdministratorPrompt prompt)
{
    m_prompt = std::move(prompt);
}

} // namespace qel
