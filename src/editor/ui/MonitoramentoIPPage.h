#pragma once

#include "editor/CommunicationFields.h"
#include "editor/ui/FieldControls.h"
#include "editor/ui/ProgramacaoPage.h"

#include <array>
#include <map>
#include <memory>

class QButtonGroup;
class QGroupBox;
class QLineEdit;

namespace qel::editor {

class IpEdit;

// "Monitoramento IP": the two IP monitoring servers (by address or by DNS
// name, port, event forwarding), the priority between Ethernet and GPRS and
// the cloud.
class MonitoramentoIPPage : public ProgramacaoPage {
    Q_OBJECT
public:
    explicit MonitoramentoIPPage(TFrameProgramacao &frame);

    void inicia() override { IniciaPaginaMonitoramentoIP(); }
    void carrega() override { CarregaPaginaMonitoramentoIP(); }
    void salva() override { SalvaPaginaMonitoramentoIP(); }
    void carregaCores() override { CarregaCoresPaginaMonitoramentoIP(); }
    void desabilitaEdicao() override;
    // An address still being typed is no address: the save waits for it.
    QString valida() const override;

    void IniciaPaginaMonitoramentoIP();
    void CarregaPaginaMonitoramentoIP();
    void SalvaPaginaMonitoramentoIP();
    void CarregaCoresPaginaMonitoramentoIP();

private:
    struct Server {
        QButtonGroup *kind = nullptr; // id 0: by address, 1: by name
        IpEdit *ip = nullptr;
        QLineEdit *name = nullptr;
    };
    QWidget *group(int number);

    std::map<int, QGroupBox *> m_groups;
    std::array<Server, kServerCount> m_servers;
    QGroupBox *m_gbPrioridade = nullptr;
    QButtonGroup *m_prioridade = nullptr; // button ids are the record values
    std::unique_ptr<FlagControls> m_flags;
    std::unique_ptr<ByteControls> m_bytes;
};

} // namespace qel::editor
