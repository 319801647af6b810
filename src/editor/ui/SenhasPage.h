#pragma once

#include "editor/PasswordCodes.h"
#include "editor/ui/ProgramacaoPage.h"

#include <QPointer>

#include <vector>

class QAbstractButton;
class QTableWidget;

namespace qel::editor {

// "Senhas" (GridSenhas, the panels with the common memory) and "Senhas 4P"
// (GridSenhas4P, the panels with the extended memory): one grid row per
// access code with the user codes' rights, expiry and, on QEL Fosken,
// temporary and PGM codes. A model has one of the two pages.
class SenhasPage : public ProgramacaoPage {
    Q_OBJECT
public:
    explicit SenhasPage(TFrameProgramacao &frame, PageId id = PageId::Senhas);

    void inicia() override { IniciaPaginaSenhas(); }
    void carrega() override { CarregaPaginaSenhas(); }
    void salva() override { SalvaPaginaSenhas(); }
    void carregaCores() override { CarregaCoresPaginaSenhas(); }
    void desabilitaEdicao() override;
    // VerificaPaginaSenhas on the grid; a failure also selects its row.
    QString valida() const override;

    void IniciaPaginaSenhas();
    void CarregaPaginaSenhas();
    void SalvaPaginaSenhas();
    void CarregaCoresPaginaSenhas();
    // The operator switched "Senha com 6 dígitos": the codes of GridSenhas
    // take the new length.
    void chkSenhaSeisDigitosClick();

    QTableWidget *grid() const { return m_grid; }
    const PasswordGrid &layout() const { return m_layout; }

private:
    // The option as Geral 1 shows it now.
    bool sixDigits() const;
    PasswordRowValues rowValues(int row) const;
    void showRow(int row, const PasswordRowValues &values);
    QString rowLabel(const PasswordRow &row) const;
    void cellChanged();

    QTableWidget *m_grid = nullptr;
    PasswordGrid m_layout;
    QPointer<QAbstractButton> m_seisDigitos;
    bool m_filling = false;
};

class Senhas4PPage : public SenhasPage {
    Q_OBJECT
public:
    explicit Senhas4PPage(TFrameProgramacao &frame) : SenhasPage(frame, PageId::Senhas4P) {}
};

} // namespace qel::editor
