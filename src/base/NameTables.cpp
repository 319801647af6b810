/*
 * Builds the translated names of history actions, operator levels and phone kinds once, and
 * answers the public lookups from that one set. Each public function calls tables(), so whichever
 * lookup runs first triggers the translation of every name. After that the same texts are returned
 * for the rest of the run and are never rebuilt.
 */
#include "base/NameTables.h"

#include "base/Language.h"

#include <QHash>

namespace qel {
namespace {

// Holds actions keyed by history code, levels at index level - 1, and phoneKinds at index kind.
struct Tables {
    QHash<int, QString> actions;
    QString levels[4];
    QString phoneKinds[3];
};

const Tables &tables()
{
    // The function-local static is initialised by the lambda only on the first call, and the
    // language makes that initialisation happen once even with concurrent callers.
    static const Tables t = [] {
        Tables made;
        const std::pair<int, const char *> actions[] = {
            {1, "Login"},
            {2, "Logout"},
            {16, "Inserção cliente"},
            {17, "Remoção cliente"},
            {18, "Alteração cliente"},
            {32, "Inserção usuário"},
            {33, "Remoção usuário"},
            {34, "Alteração usuário"},
            {48, "Conexão cliente"},
            {49, "Desconexão cliente"},
            {64, "Envio configurações"},
            {65, "Envio parcial configurações"},
            {66, "Recepção configurações"},
            {67, "Alteração configuração"},
            {68, "Recuperação backup"},
            {69, "Cópia configuração atual"},
            {70, "Alteração mensagens"},
            {71, "Recuperação mensagens"},
            {72, "Recepção eventos"},
            {75, "Alteração calendário"},
            {80, "Ativação completa"},
            {81, "Ativação noturno"},
            {82, "Ativação partição A"},
            {83, "Ativação partição B"},
            {84, "Ativação partição AB"},
            {85, "Desativação completa"},
            {86, "Desativação noturno"},
            {87, "Desativação partição A"},
            {88, "Desativação partição B"},
            {89, "Desativação partição AB"},
            {90, "Limpeza disparos"},
            {91, "Bypass de zona"},
            {94, "Remoção backup"},
        };
        // Codes left out of the list (73, 74, 92 and 93) get no entry, so their lookup yields an
        // empty text.
        for (const auto &[code, name] : actions)
            made.actions.insert(code, TranslateCaption(QString::fromUtf8(name)));
        const char *levels[] = {"Administrador", "Supervisor", "Operador", "Monitor"};
        for (int i = 0; i < 4; ++i)
            made.levels[i] = TranslateCaption(QString::fromUtf8(levels[i]));
        const char *kinds[] = {"Residencial", "Comercial", "Celular"};
        for (int i = 0; i < 3; ++i)
            made.phoneKinds[i] = TranslateCaption(QString::fromUtf8(kinds[i]));
        return made;
    }();
    return t;
}

} // namespace

QString HistoryActionName(int code)
{
    // QHash::value returns a default-constructed, empty QString for a key that is absent.
    return tables().actions.value(code);
}

QString OperatorLevelName(int level)
{
    // Level 1..4 maps to index 0..3, so level 2 gives the translated "Supervisor" and level 0 or 5
    // gives empty text.
    return level >= 1 && level <= 4 ? tables().levels[level - 1] : QString();
}

QString PhoneKindName(int kind)
{
    return kind >= 0 && kind <= 2 ? tables().phoneKinds[kind] : QString();
}

// Compares against the translated names, so only text produced by PhoneKindName matches; kind 0
// and any unmatched text both give 0.
int PhoneKindFromName(const QString &name)
{
    if (name == tables().phoneKinds[1])
        return 1;
    if (name == tables().phoneKinds[2])
        return 2;
    return 0;
}

QString BoolText(bool value)
{
    return value ? QStringLiteral("Y") : QStringLiteral("N");
}

} // namespace qel
