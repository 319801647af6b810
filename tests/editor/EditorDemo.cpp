// Shows the programming editor on a made-up configuration, without a
// database or a panel: for looking at the pages.
//   editor_demo [model code] [firmware byte, hex] [page caption]
// e.g. "editor_demo 52 30 Zonas" opens QEL Mezvin 3.00 on the zones page.

#include "base/ModelCatalogue.h"
#include "editor/ZoneRules.h"
#include "editor/ui/TFrameProgramacao.h"

#include <QApplication>
#include <QTabWidget>

#include <random>

using namespace qel::editor;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The model code is read as a decimal number and cut to one byte; with no argument the model
    // is QELMezvin.
    const std::uint8_t model = argc > 1 ? std::uint8_t(std::atoi(argv[1])) : qel::model::QELMezvin;
    // The firmware is read as hex, so "30" gives 0x30.
    const std::uint8_t firmware = argc > 2 ? std::uint8_t(std::strtol(argv[2], nullptr, 16)) : 0x30;
    const QString pageCaption = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("Zonas");

    EditorRecord record{};
    // The fixed seed 5 gives the same made-up zones on every run.
    std::mt19937 random(5);
    for (int zone = 1; zone <= zoneRows(model); ++zone) {
        ZoneRow row;
        // Rows are counted from 1, but zoneOfRow takes the row index from 0 and returns that row's
        // zone number for the model.
        row.zone = zoneOfRow(model, zone - 1);
        // Every third zone is put in partition B and the rest in A.
        row.particao = zone % 3 == 0 ? Particao::B : Particao::A;
        row.tipo = static_cast<TipoZona>(random() % 7);
        row.ativa = zone <= 20;
        row.rapida = random() % 4 == 0;
        row.silenciosa = random() % 5 == 0;
        row.chime = random() % 3 == 0;
        row.stay = random() % 2 == 0;
        saveZoneRow(record, model, firmware, row);
    }
    record[382] = 0x03;
    record[391] = 15;
    record[3251] = 0x00;
    record[3252] = 60;
    // The reference is taken after the record is filled, so the frame starts with both equal.
    EditorRecord reference = record;

    TFrameProgramacao frame;
    frame.setWindowTitle(QStringLiteral("Programação - ") + qel::ModelName(model));
    frame.core().model = model;
    frame.core().firmware = firmware;
    frame.core().record = &record;
    frame.core().reference = &reference;
    // The core must hold model, firmware and both records before the frame is set up and its pages
    // are loaded and coloured.
    frame.IniciaFrame();
    frame.CarregaPaginas(0);
    frame.CarregaCoresPaginas();
    // Selects each tab whose caption matches; when none matches, the current tab is left as it is.
    for (int i = 0; i < frame.pager()->count(); ++i) {
        if (frame.pager()->tabText(i) == pageCaption)
            frame.pager()->setCurrentIndex(i);
    }
    frame.resize(1180, 720);
    frame.move(0, 0);
    frame.show();
    return app.exec();
}
