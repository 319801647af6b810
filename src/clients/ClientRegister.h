#pragma once

#include "base/Result.h"
#include "history/HistoryWriter.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <span>

// The client register: what the client list, edit and search windows and
// "qelctl clients" do with QELCLIENTE and TELEFONE. One client is one
// installed panel.
namespace qel {

// Longest values the edit window lets the operator type; the columns hold at
// least these.
namespace client_length {
constexpr int Descricao = 40;
constexpr int Cliente = 40;
constexpr int Endereco = 50;
constexpr int Numero = 10;
constexpr int Bairro = 30;
constexpr int Cep = 8;
constexpr int Localidade = 30;
constexpr int Contato = 30;
constexpr int Email = 80;
constexpr int Fone = 20;
constexpr int Host = 80;
constexpr int Conta = 4;
constexpr int CodigoEmpresa = 5;
constexpr int Mac = 17;
constexpr int Senha = 6;
} // namespace client_length

// A new client's direct-link port; the window shows it and never lets it change.
inline constexpr int kDefaultDirectPort = 9009;
// Firmware byte of a client never connected (9.0, above every real version, so
// that every page is offered until the panel tells its own).
inline constexpr int kNewClientFirmware = 144;

// Phone kinds, as TEL_TIPO holds them.
namespace phone_kind {
constexpr int Residencial = 0;
constexpr int Comercial = 1;
constexpr int Celular = 2;
} // namespace phone_kind

struct FoneEntry {
    QString numero; // a comma is a dialling pause
    int tipo = phone_kind::Residencial;
    friend bool operator==(const FoneEntry &, const FoneEntry &) = default;
};

// What the edit window holds. `codigo` 0 is a new client. The panel password
// travels only as typed into the three masked fields and, for a stored
// client, in its enciphered form; the clear text is never read back.
struct ClienteEdit {
    int codigo = 0;
    QString descricao;
    QString cliente;
    QString endereco;
    QString numero;
    QString bairro;
    QString cep;
    QString localidade;
    QString uf;
    QString contato;
    QString email;
    int modelo = 0;
    QString fone;
    QString host;
    int porta = kDefaultDirectPort;
    int receptor = 0;                    // RIP_CODIGO, 0 = none
    QString conta = QStringLiteral("0"); // as typed: up to 4 hexadecimal digits
    bool usaCodigoEmpresa = false;
    QString codigoEmpresa;
    bool autoBaixar = true;
    QString mac; // empty, or six groups "HH:HH:HH:HH:HH:HH"
    QList<FoneEntry> fones;
    QString senhaGuardada; // enciphered, as stored; empty for a new client
    QString senhaAtual;
    QString novaSenha;
    QString confirmacao;
};

// A row of the client list and of the search window.
struct ClienteRow {
    int codigo = 0;
    QString descricao;
    QString cliente;
};

// Why a save or a removal was refused; the Error's code. The message is the
// text to show (caption "Erro", except EmEdicao: "Informação").
enum ClientFault {
    FaultClienteDescricao = 1,
    FaultClienteNome,
    FaultClientePorta,
    FaultClienteSenha,
    FaultClienteSenhaAtual,
    FaultClienteConexao,
    FaultClienteConta,
    FaultClienteMac,
    FaultClienteEmEdicao,
    FaultClienteBaseDados,
};

// The state list of the edit window, in its order; the first entry is empty.
const QStringList &UfList();
bool isUf(const QString &text);

// The account field: 4 hexadecimal digits without the letter A, which the
// panels use as the nibble of digit 0.
bool acceptsAccountChar(QChar c);
// The account as stored: the text read as hexadecimal, kept to 16 bits; an
// empty or unreadable text is 0.
int contaFromText(const QString &text);
// 4 upper-case hexadecimal digits.
QString contaText(int conta);

// The MAC field accepts hexadecimal digits and spaces (the mask's blanks).
bool acceptsMacChar(QChar c);
// Empty (or only the mask's separators and blanks) or six complete groups.
bool isMacAcceptable(const QString &mac);

// The host a stored client shows: the four octets joined by dots when any of
// them is above 0 (the form older versions stored), the host text otherwise.
QString hostFromColumns(const QString &host, int ip1, int ip2, int ip3, int ip4);

// Which fields the model leaves to the operator. A model reached only through
// a receiver has no phone and no direct host, and its port is the default;
// a panel without a telephone line has no phone number.
struct ModelFieldRules {
    bool foneEnabled = true;
    bool hostEnabled = true;
    bool clearFone = false;
    bool clearHost = false;
    bool defaultPort = false;
};
ModelFieldRules modelFieldRules(int modelo);
// Applies the rules to what the operator typed (also what qelctl does before
// saving, so that both store the same row).
void aplicaRegrasModelo(ClienteEdit &edit);

// The model list of the edit window, sorted by name: the models this copy of
// the program offers (language code and the Modelos switches), plus the
// client's own stored model when it is not among them, so that opening and
// saving a client never changes its model.
QList<std::uint8_t> modelosOferecidos(const QString &languageCode, std::optional<int> modeloDoCliente = {});

// Every client, ordered by description.
Result<QList<ClienteRow>> listClients(const QSqlDatabase &db);
// One client, with its phones ordered by number and the stored password kept
// aside (enciphered). A client that cannot be read is an Error: the caller
// must not go on editing it.
Result<ClienteEdit> CarregaCliente(const QSqlDatabase &db, int codigo);
// The phones of a client, ordered by number.
Result<QList<FoneEntry>> CarregaFones(const QSqlDatabase &db, int codigo);

// The text fields with the longest value the edit window lets the operator
// type, under the window's label.
struct ClientTextField {
    const char *label;
    QString ClienteEdit::*field;
    int length;
};
std::span<const ClientTextField> clientTextFields();
// The first field longer than the window allows, or nullptr. The window
// cannot produce one; the command line checks with it.
const ClientTextField *firstOverlongField(const ClienteEdit &edit);

// The edit window's checks, in its order; the first that fails.
Status validaCliente(const ClienteEdit &edit);
// The panel's remote-access password: exactly six decimal digits, as the
// panel's keypad takes it.
bool isPanelPassword(const QString &text);

// Validates and stores a client with its phones in one transaction. A new one
// then receives its first configuration and name images and history action
// 16; a changed one history action 18. Returns the client's code.
Result<int> SalvaEdicao(const QSqlDatabase &db, const HistoryAuthor &author, const ClienteEdit &edit);

// Deletes the client unless it is the one open in the main window
// (author.openClientCode); only after the deletion is committed its
// description is kept and history action 17 written. Phones, images and
// history stay.
Status RemoveItem(const QSqlDatabase &db, const HistoryAuthor &author, int codigo);
// The description a removal asks about; Error when the client is open or gone.
Result<QString> podeRemoverCliente(const QSqlDatabase &db, const HistoryAuthor &author, int codigo);

} // namespace qel
