#include "editor/ui/NortakPage.h"

namespace qel::editor {

// Not built yet.
NortakPage *newNortakGeral1Page(QWidget *)
{
    return nullptr;
}
NortakPage *newNortakGeral3Page(QWidget *)
{
    return nullptr;
}
NortakPage *newNortakBarramentoPage(QWidget *)
{
    return nullptr;
}
NortakPage *newNortakFusoHorarioPage(QWidget *)
{
    return nullptr;
}
NortakPage *newNortakRondaPage(QWidget *)
{
    return nullptr;
}

} // namespace qel::editor
