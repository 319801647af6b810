#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

#include <cstdint>

// The first stored configuration and name images of a new client, so that the
// editor and the messages page open on sensible contents before the panel has
// ever been read.
namespace qel {

// Sizes of what a new client receives.
inline constexpr int kCfgPadraoSize = 8097;
inline constexpr int kDefaultConfigImageSize = 29183;
// A new QEL Nortak client's first configuration row is this many zero bytes;
// readers zero-fill a short blob up to the model's image size.
inline constexpr int kNortakFirstConfigSize = 46698;
inline constexpr int kNortakNameTableSize = 86824;
inline constexpr int kNortakMessageImageSize = 86928;
inline constexpr int kMessageImageSize = 10000;

// The program's embedded default configuration block (8097 bytes), copied to
// the start of a new client's configuration image.
const QByteArray &CFGPADRAO();

// Writes a default name: "word NN" with `digits` digits, from `first` to
// `last`, at `start` and then every 16 bytes; a word without numbers
// (digits 0) is written once. Fields are 16-byte panel texts.
void escreveNomes(QByteArray &image, int start, const QString &word, int first = 0, int last = 0, int digits = 0);

// The images as they are stored; separate from the storing so that tests can
// look at every byte.
QByteArray configuracaoPadrao(std::uint8_t modelo);
// The message image of a model other than QEL Nortak, from its configuration
// image (names added for the models that carry them).
QByteArray mensagensPadrao(std::uint8_t modelo, const QByteArray &configuracao);
QByteArray nomesPadraoQELNortak();
// The QEL Nortak name table laid out as its stored message image.
QByteArray empacotaNomesQELNortak(const QByteArray &table);

// Stores the first CONFIGQEL and MESSAGEQEL rows of a new client, by
// `operador` at the server's time. A failure is not reported to the operator
// (the client exists without them); the result says whether both were stored.
bool SalvaConfiguracaoPadrao(const QSqlDatabase &db, int operador, int codigo, int modelo);
bool SalvaConfiguracaoPadraoQELNortak(const QSqlDatabase &db, int operador, int codigo);

} // namespace qel
