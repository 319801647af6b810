#pragma once

#include "editor/CommunicationFields.h"
#include "editor/ui/FieldControls.h"
#include "editor/ui/ProgramacaoPage.h"

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QTableWidget;
class QTimeEdit;

namespace qel::editor {

// "Comunicação": the telephone numbers the panel dials, the monitoring
// accounts, remote access by telephone, the periodic test, the report mode
// and the monitoring protocols.
class ComunicacaoPage : public ProgramacaoPage {
    Q_OBJECT
public:
    explicit ComunicacaoPage(TFrameProgramacao &frame);

    void inicia() override { IniciaPaginaComunicacao(); }
    void carrega() override { CarregaPaginaComunicacao(); }
    void salva() override { SalvaPaginaComunicacao(); }
    void carregaCores() override { CarregaCoresPaginaComunicacao(); }
    void desabilitaEdicao() override;

    void IniciaPaginaComunicacao();
    void CarregaPaginaComunicacao();
    void SalvaPaginaComunicacao();
    void CarregaCoresPaginaComunicacao();

private:
    struct Account {
        const AccountField *field;
        QWidget *line;
        QLineEdit *edit;
        bool applies = false;
    };
    QWidget *group(int number);
    void buildGrid();
    void cellChanged();

    std::map<int, QGroupBox *> m_groups;
    QGroupBox *m_gbTelefones = nullptr;
    QGroupBox *m_gbContas = nullptr;
    QGroupBox *m_gbModoReportagem = nullptr;
    QGroupBox *m_gbProtocolo1 = nullptr;
    QGroupBox *m_gbProtocolo2 = nullptr;
    QTableWidget *m_gridFones = nullptr;
    std::vector<Account> m_accounts;
    QCheckBox *m_chkHorarioTestePer = nullptr;
    QTimeEdit *m_dtHoraTestePeriodico = nullptr;
    QButtonGroup *m_modoReportagem = nullptr; // button ids are the record values
    QButtonGroup *m_protocolo1 = nullptr;
    QButtonGroup *m_protocolo2 = nullptr;
    std::unique_ptr<FlagControls> m_flags;
    std::unique_ptr<ByteControls> m_bytes;
    bool m_filling = false;
};

// Shows, enables and clears the buttons as `use` tells for their values.
void applyChoiceUse(QButtonGroup *group, const std::function<Presence(int value)> &use);

} // namespace qel::editor
