#pragma once

#include "editor/NetworkFields.h"
#include "editor/ui/FieldControls.h"
#include "editor/ui/ProgramacaoPage.h"

#include <QColor>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QRadioButton;

namespace qel::editor {

class IpEdit;

// The address edits of an IP table, one per row: each shows where its row
// applies to the model. A save writes only whole addresses; valid() tells
// the page's check whether every edit shown holds one.
class IpControls {
public:
    IpControls(std::span<const IpField> table, const std::function<QWidget *(int group)> &groupOf,
               const std::function<void()> &changed);

    void inicia(std::uint8_t model, std::uint8_t firmware);
    void carrega(const EditorRecord &record);
    void salva(EditorRecord &record) const;
    void carregaCores(const std::function<QColor(int offset, int length)> &colour);
    bool valid() const;

private:
    struct Edit {
        const IpField *field;
        QPointer<QWidget> line; // the caption and the edit
        QPointer<IpEdit> edit;
        bool applies = false;
    };
    std::vector<Edit> m_edits;
};

// "Ethernet": the address settings (by DHCP or typed), the DNS servers and
// the link test.
class EthernetPage : public ProgramacaoPage {
    Q_OBJECT
public:
    explicit EthernetPage(TFrameProgramacao &frame);

    void inicia() override { IniciaPaginaEthernet(); }
    void carrega() override { CarregaPaginaEthernet(); }
    void salva() override { SalvaPaginaEthernet(); }
    void carregaCores() override { CarregaCoresPaginaEthernet(); }
    void desabilitaEdicao() override;
    // An address still being typed is no address: the save waits for it.
    QString valida() const override;

    void IniciaPaginaEthernet();
    void CarregaPaginaEthernet();
    void SalvaPaginaEthernet();
    void CarregaCoresPaginaEthernet();

private:
    struct Dhcp {
        const DhcpField *field;
        QButtonGroup *choice; // id 1: by DHCP, 0: the settings typed
        QRadioButton *dhcp;
        QRadioButton *fixed;
        bool applies = false;
    };
    QWidget *group(int number);

    std::map<int, QGroupBox *> m_groups;
    std::vector<Dhcp> m_dhcp;
    std::unique_ptr<IpControls> m_ips;
    std::unique_ptr<FlagControls> m_flags;
    std::unique_ptr<ByteControls> m_bytes;
};

} // namespace qel::editor
