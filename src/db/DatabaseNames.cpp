/*
 * Builds the database name the program opens from its database settings, and the texts shown when
 * a server or the database cannot be reached. CaminhoBaseDados returns a name of the form
 * host:path, which serverOfDatabaseName splits back into its host. RemoveBarrasIniciais strips the
 * leading backslashes a server setting may have before that setting is used as a host.
 */
#include "db/DatabaseNames.h"

#include "base/Language.h"
#include "base/Platform.h"
#include "base/ProgramDirectory.h"
#include "base/Settings.h"

namespace qel {

QString RemoveBarrasIniciais(const QString &text)
{
    QString result = text;
    for (int i = 0; i < 2 && result.startsWith(QLatin1Char('\\')); ++i)
        result.remove(0, 1);
    return result;
}

QString CaminhoBaseDados(const QString &server)
{
    if (settings::bdLocal())
        return programFile(QString::fromLatin1(kLocalDatabaseFile));
    const QString alias = settings::bdAlias();
    QString name;
    QString host;
    if (!server.isEmpty()) {
        host = server;
    } else {
        host = RemoveBarrasIniciais(settings::bdServer());
        // With the advanced settings, the name is built from the advanced server and path: server
        // "\\SRV" and path "/data/q.fdb" give "SRV:/data/q.fdb", and a blank server gives the path
        // alone.
        if (settings::bdAdv()) {
            host = RemoveBarrasIniciais(settings::bdAdvServer());
            if (!host.trimmed().isEmpty())
                host += QLatin1Char(':');
            name = host + settings::bdAdvPath();
        }
    }
    if (name.isEmpty())
        name = host.trimmed().isEmpty() ? QStringLiteral("127.0.0.1:") + alias : host + QLatin1Char(':') + alias;
    return name;
}

QString serverOfDatabaseName(const QString &databaseName)
{
    const qsizetype colon = databaseName.indexOf(QLatin1Char(':'));
    // A result of -1 (no colon), 0 (nothing before the colon) or 1 (a drive letter such as "C:")
    // gives no server.
    if (colon <= 1)
        return QString();
    return databaseName.left(colon);
}

QString MensagemFalhaServidor(const QString &server)
{
    const QString s = server.isEmpty() ? RemoveBarrasIniciais(settings::bdServer()).toUpper() : server;
    const QString quoted = QLatin1Char('"') + s + QLatin1Char('"');
    const QChar cr = QLatin1Char('\r');
    QString text =
        Translate("Não foi possível conectar com o servidor de base de dados") + QLatin1Char(' ') + quoted + cr + cr;
    text += Translate("Verifique se o gerenciador de base de dados está em execução no servidor") + QLatin1Char(' ') +
            quoted + cr;
    // The line about reaching the server over the network is left out when the server is this
    // computer. The configured name is upper-cased before this comparison.
    if (s != ComputerName().toUpper())
        text += Translate("Verifique se é possível acessar o servidor") + QLatin1Char(' ') + quoted + QLatin1Char(' ') +
                Translate("em sua rede") + cr;
    text += Translate("Ou configure o nome do computador em que está instaldo o gerenciador de base de dados");
    return text;
}

QString falhaConexaoText(const QString &errorMessage)
{
    return Translate("Falha ao conectar base de dados") + QLatin1Char('\n') + errorMessage;
}

QString baseNaoLocalizadaText()
{
    return Translate("Base de dados não localizada. O programa será encerrado");
}

} // namespace qel
