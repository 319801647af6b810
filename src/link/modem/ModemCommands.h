#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qel::link {

// The AT command texts of the settings file (section MODEM); "^M" stands for
// a carriage return.
struct ModemCommandTexts {
    QString reset;
    QString dial;
    QString hangUp;
    QString init; // empty: the database's init string
    QString answer;
    QString v32Force;
    QString dialTerm;
};
ModemCommandTexts modemCommandTextsFromSettings();

// The modem's configuration lines, in their fixed order: 0 "RESETCMD=",
// 1 "DIALCMD=", 2 "HANGUPCMD=", 3 "INITCMD=", 4 "ANSWERCMD=",
// 5 "V32FORCECMD=", 6 "DIALTERM=", each with its value, trimmed, then the
// answer words. Line 3 takes MDM_INITSTR + "^M" when the settings give no
// INITCMD.
enum ModemLine : int { ResetLine = 0, DialLine, HangUpLine, InitLine, AnswerLine, V32ForceLine, DialTermLine };
QStringList modemCommandLines(const ModemCommandTexts &texts, const QString &mdmInitString);

// The value of a line ("INITCMD=ATZ^M" gives "ATZ^M").
QString modemLineValue(const QStringList &lines, ModemLine line);

// InicializaModem: a V32FORCECMD other than empty or "^M" joins the init line
// before its terminator (once), so that the init string forces the modulation.
QStringList insertV32Force(QStringList lines);

// The dial line always dials with "AT DT", whatever the settings say.
QStringList withToneDialling(QStringList lines);

// A command text as bytes for the port: "^M" becomes a carriage return. "~"
// (a pause in hang-up strings) is kept for the modem layer to wait on.
QByteArray modemCommandBytes(const QString &text);

} // namespace qel::link
