#include "editor/ui/NortakPage.h"

namespace qel::editor {

// Not built yet.
NortakPage *newNortakGeral2Page(QWidget *)
{
    return nullptr;
}
NortakPage *newNortakZonasPage(QWidget *)
{
    return nullptr;
}
NortakPage *newNortakBlocoPgmPage(QWidget *)
{
    return nullptr;
}

} // namespace qel::editor
