#pragma once

#include <QString>

// The settings file Qeltrix.INI in the program directory, one accessor per
// key. The file is read once and read again whenever it changes on disk, so a
// change made by hand (or by another desk's installer) is seen at the next use;
// a missing file or key gives the default written beside each accessor. Code
// that consults settings very often (the link, per frame) takes them once
// per session instead (see link/session/SessionOptions.h).
//
// Keys marked "ours" were built into earlier versions of the program as fixed
// values; they are settings now so that a deployment can change them, and
// their defaults are those fixed values, so existing databases and panels keep
// working.
namespace qel::settings {

QString settingsFilePath();

// [Interface]
QString linguagem();    // Linguagem, "PTB"; the language code is its first 3 characters
QString languageCode(); // first 3 characters of Linguagem
bool avancado();        // Avancado, false

// [Visual] which kinds of control the window style paints; all true
bool visualMainMenu();
bool visualPopupMenu();
bool visualToolbar();
bool visualControlbar();
bool visualButton();
bool visualBitBtn();
bool visualAtivo();

// [Modelos]
bool modelosQELNortak();   // QELNortak, false
bool modelosQELLupard();   // QELLupard, true
bool modelosQELDrumel();   // QELDrumel, true
bool modelosContaEPorta(); // CONTAEPORTA, true

// [Comunicacao]
bool comunicacaoLog();          // Log, false: write the link trace files
int timeout19();                // Timeout19, 30000 ms
bool bloqueiaBlocoZeroDispRF(); // BloqueiaBlocoZeroDispRF, false
bool ignoraQELModelo();         // IgnoraQELModelo, false
bool downloadDEV();             // DownloadDEV, false
bool bytesTrouble();            // BytesTrouble, false

// [Cloud]
QString cloudIp();          // IP, "127.0.0.1" (where qelsim's cloud service listens)
int cloudPorta();           // Porta, 9009
bool cloudAes();            // AES, false
QByteArray cloudChaveAes(); // ChaveAES (ours), "Tp3#Wv8qLm2^Rx6k": the 16-byte frame key

// [MODEM] AT command texts; "^M" stands for a carriage return
QString modemResetCmd();    // RESETCMD, "ATZ^M"
QString modemDialCmd();     // DIALCMD, "ATDT^M"
QString modemHangupCmd();   // HANGUPCMD, "+++~~~ATH0^M"
QString modemInitCmd();     // INITCMD, empty: the database's init string is used
QString modemAnswerCmd();   // ANSWERCMD, "ATA^M"
QString modemV32ForceCmd(); // V32FORCECMD, empty
QString modemDialTerm();    // DIALTERM, "^M"
int modemCommandTimeOut();  // CommandTimeOut, 3000 ms

// [SERIAL]
int serialTaxa(); // Taxa, 9600; only 4800, 9600, 19200, 57600 and 115200 are taken

// [BD]
bool bdLocal();           // Local, false: use QELDADOS.FDB in the program directory
QString bdAlias();        // Alias, "QELTRIX"
QString bdServer();       // Server, "\\" + this computer's name
bool bdAdv();             // Adv, false
QString bdAdvServer();    // AdvServer, empty
QString bdAdvPath();      // AdvPath, empty
QString bdUsuario();      // Usuario (ours), "QEL05": the program's database login
QString bdSenha();        // Senha (ours), "vrk3316"
QString bdUsuarioAdmin(); // UsuarioAdmin (ours), "SYSDBA": the server administrator
QString bdSenhaAdmin();   // SenhaAdmin (ours), "quorintle"
bool setBdServer(const QString &server);
bool setBdAdv(bool adv);

// [Log]
bool logEventos(); // Eventos, false

// [Manual]
QString manualLink(); // Link, the on-line manual's address

// [Atualizacao]
QString atualizacaoData(); // Data, empty; "yyyymmdd" of the last update check
bool setAtualizacaoData(const QString &yyyymmdd);
bool atualizacaoLog();        // Log, false
int atualizacaoDias();        // Dias, 1
QString atualizacaoHost();    // host, the update server
int atualizacaoPort();        // port, 2222
QString atualizacaoUsuario(); // usuario
QString atualizacaoSenha();   // senha

// [Seguranca] (ours)
QByteArray chaveCredencial(); // ChaveCredencial, "KoP7314rvad": passphrase of the stored-password cipher
QString senhaPadraoCentral(); // SenhaPadraoCentral, "402615": factory remote-access password of new clients

} // namespace qel::settings
