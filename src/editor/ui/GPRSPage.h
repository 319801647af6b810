#pragma once

#include "editor/NetworkFields.h"
#include "editor/ui/FieldControls.h"
#include "editor/ui/ProgramacaoPage.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QTableWidget;

namespace qel::editor {

class IpControls;

// "GPRS": the two SIM cards with their APN credentials and PINs, the DNS
// servers, the link test and reconnection time, the network and call
// options, and SMS reporting with its five telephone numbers.
class GPRSPage : public ProgramacaoPage {
    Q_OBJECT
public:
    explicit GPRSPage(TFrameProgramacao &frame);
    ~GPRSPage() override;

    void inicia() override { IniciaPaginaGPRS(); }
    void carrega() override { CarregaPaginaGPRS(); }
    void salva() override { SalvaPaginaGPRS(); }
    void carregaCores() override { CarregaCoresPaginaGPRS(); }
    void desabilitaEdicao() override;
    // An address still being typed is no address: the save waits for it.
    QString valida() const override;

    void IniciaPaginaGPRS();
    void CarregaPaginaGPRS();
    void SalvaPaginaGPRS();
    void CarregaCoresPaginaGPRS();
    // The fields of a chip can be edited only while its box is ticked.
    void HabilitaDesabilitaChipGPRS();

private:
    struct Text {
        const TextField *field;
        QLineEdit *edit;
    };
    QWidget *group(int number);
    void buildGrid();
    void cellChanged();
    // The SMS controls as the panel's firmware has them.
    Presence smsNow() const;
    void applySms();

    std::map<int, QGroupBox *> m_groups;
    QGroupBox *m_gbFonesSMS = nullptr;
    QTableWidget *m_gridFoneSMS = nullptr;
    std::array<QCheckBox *, kChipCount> m_chips{};
    std::vector<Text> m_texts;
    std::unique_ptr<IpControls> m_ips;
    std::unique_ptr<FlagControls> m_flags;
    std::unique_ptr<FlagControls> m_sms;
    std::unique_ptr<ByteControls> m_bytes;
    Presence m_smsPresence = Presence::Enabled; // as last loaded
    bool m_filling = false;
};

} // namespace qel::editor
