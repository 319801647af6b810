/*
 * Builds and reads the modem configuration as a QStringList of "NAME=value" lines.
 * modemCommandLines puts the seven command lines in ModemLine order, followed by fixed answer
 * words; modemLineValue reads a value back by index; insertV32Force and withToneDialling rewrite
 * that list; modemCommandBytes turns a text into the bytes written to the port.
 */
#include "link/modem/ModemCommands.h"

#include "base/Settings.h"

namespace qel::link {
namespace {

const char *const kLineNames[] = {
    "RESETCMD=", "DIALCMD=", "HANGUPCMD=", "INITCMD=", "ANSWERCMD=", "V32FORCECMD=", "DIALTERM="};
const char *const kAnswerWords[] = {"ROK=OK",
                                    "RCONNECT=CONNECT",
                                    "RBUSY=BUSY",
                                    "RVOICE=VOICE",
                                    "RNOCARRIER=NO CARRIER",
                                    "RNODIALTONE=NO DIALTONE",
                                    "RERROR=ERROR",
                                    "RRING=RING",
                                    "RTERM=^M"};
const QString kCr = QStringLiteral("^M");

} // namespace

ModemCommandTexts modemCommandTextsFromSettings()
{
    return ModemCommandTexts{settings::modemResetCmd(), settings::modemDialCmd(),   settings::modemHangupCmd(),
                             settings::modemInitCmd(),  settings::modemAnswerCmd(), settings::modemV32ForceCmd(),
                             settings::modemDialTerm()};
}

QStringList modemCommandLines(const ModemCommandTexts &texts, const QString &mdmInitString)
{
    // An empty INITCMD falls back to the given init string plus "^M", so the init line still ends
    // in a carriage return.
    const QString init = texts.init.isEmpty() ? mdmInitString + kCr : texts.init;
    const QString values[] = {texts.reset,  texts.dial,     texts.hangUp,  init,
                              texts.answer, texts.v32Force, texts.dialTerm};
    QStringList lines;
    // Seven is the count of both kLineNames and values, which share ModemLine order. Trimming the
    // whole line can only drop whitespace at the value's end or edges, since the name starts the
    // line.
    for (int i = 0; i < 7; ++i)
        lines << (QString::fromLatin1(kLineNames[i]) + values[i]).trimmed();
    for (const char *word : kAnswerWords)
        lines << QString::fromLatin1(word);
    return lines;
}

QString modemLineValue(const QStringList &lines, ModemLine line)
{
    // An index past the list gives an empty value, as does a line without '='. The first '='
    // splits the line, so a value may itself contain '='.
    if (line >= lines.size())
        return {};
    const QString &text = lines.at(line);
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : text.mid(eq + 1);
}

QStringList insertV32Force(QStringList lines)
{
    if (lines.size() <= DialTermLine)
        return lines;
    QString command = modemLineValue(lines, V32ForceLine);
    if (command.isEmpty() || command == kCr)
        return lines;
    const QString term = modemLineValue(lines, DialTermLine);
    // The dial terminator is stripped off the end, so with command "ATX^M" and terminator "^M"
    // only "ATX" is inserted.
    if (!term.isEmpty() && command.endsWith(term))
        command.chop(term.size());
    if (command.isEmpty())
        return lines;
    QString &init = lines[InitLine];
    // This check makes insertion happen at most once even if the list is passed through again.
    if (init.contains(command))
        return lines;
    // For example, "INITCMD=ATZ^M" with command "X" becomes "INITCMD=ATZX^M"; without a trailing
    // "^M" the command is appended.
    if (init.endsWith(kCr))
        init.insert(init.size() - kCr.size(), command);
    else
        init.append(command);
    return lines;
}

QStringList withToneDialling(QStringList lines)
{
    if (lines.size() > DialLine)
        lines[DialLine] = QStringLiteral("DIALCMD=AT DT");
    return lines;
}

QByteArray modemCommandBytes(const QString &text)
{
    QString out = text;
    // "~" is left in place; HayesModem splits on it to wait out pauses.
    out.replace(kCr, QStringLiteral("\r"));
    return out.toLatin1();
}

} // namespace qel::link
