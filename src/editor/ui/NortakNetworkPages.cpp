#include "editor/ui/NortakPage.h"

namespace qel::editor {

// Not built yet.
NortakPage *newNortakComunicacaoPage(QWidget *)
{
    return nullptr;
}
NortakPage *newNortakMonitoramentoIPPage(QWidget *)
{
    return nullptr;
}
NortakPage *newNortakEthernetPage(QWidget *)
{
    return nullptr;
}
NortakPage *newNortakGPRSPage(QWidget *)
{
    return nullptr;
}

} // namespace qel::editor
