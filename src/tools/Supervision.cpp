/*
 * Turns the in-use marks read from the database into rows of display text for the supervision
 * list, and supplies the confirmation question asked before a mark is released.
 */
#include "tools/Supervision.h"

#include "base/Language.h"
#include "clients/ClientsInUse.h"

namespace qel {

Result<QList<SupervisaoLinha>> linhasSupervisao(const QSqlDatabase &db)
{
    auto marks = marcasEmUso(db);
    if (!marks)
        return marks.error();
    QList<SupervisaoLinha> rows;
    for (const MarcaEmUso &m : *marks)
        rows << SupervisaoLinha{QString::number(m.cliente), m.chave(), m.nomeCliente, inicioText(m.inicio),
                                m.nomeOperador};
    return rows;
}

QString liberaPergunta()
{
    return Translate("Remover da lista para liberar edição para outro usuário ?");
}

} // namespace qel
