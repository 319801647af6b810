// The pages of the programming frame, in load, save and tab order. A new page
// is a class of its own plus one row here.

#include "editor/ui/ComentariosPage.h"
#include "editor/ui/ComunicacaoPage.h"
#include "editor/ui/EthernetPage.h"
#include "editor/ui/GPRSPage.h"
#include "editor/ui/GalvirPages.h"
#include "editor/ui/Geral1Page.h"
#include "editor/ui/Geral2Page.h"
#include "editor/ui/Geral3Page.h"
#include "editor/ui/MonitoramentoIPPage.h"
#include "editor/ui/PgmPages.h"
#include "editor/ui/SchedulePages.h"
#include "editor/ui/SenhasPage.h"
#include "editor/ui/ZonasPage.h"

namespace qel::editor {
namespace {

template <typename Page> std::unique_ptr<ProgramacaoPage> create(TFrameProgramacao &frame)
{
    return std::make_unique<Page>(frame);
}

const PageFactory kPages[] = {
    create<Geral1Page>,         create<Geral2Page>,           create<Geral3Page>,      create<ZonasPage>,
    create<SenhasPage>,         create<Senhas4PPage>,         create<ComunicacaoPage>, create<PgmPage>,
    create<Pgm19Page>,          create<PgmUsuariosPage>,      create<BlocoPgmPage>,    create<PgmProgramadaPage>,
    create<CodEventosPage>,     create<MonitoramentoIPPage>,  create<EthernetPage>,    create<GPRSPage>,
    create<ControleRemotoPage>, create<AtvDtvProgramadaPage>, create<FusoHorarioPage>, create<GalvirGeralPage>,
    create<GalvirAvancadoPage>, create<ComentariosPage>,
};

} // namespace

std::span<const PageFactory> programacaoPages()
{
    return kPages;
}

} // namespace qel::editor
