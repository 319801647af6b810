#include "editor/ui/NortakPage.h"

namespace qel::editor {

// Not built yet.
NortakPage *newNortakPgmPage(QWidget *)
{
    return nullptr;
}
NortakPage *newNortakPgmProgramadaPage(QWidget *)
{
    return nullptr;
}
NortakPage *newNortakAtvDtvPage(QWidget *)
{
    return nullptr;
}

} // namespace qel::editor
