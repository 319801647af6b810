#pragma once

#include "online/ui/PanelUserDialog.h"

#include <array>

class QCheckBox;

namespace qel {

// The settings the new users get, read after result 1.
struct NewPanelUsers {
    PanelUserRange range;
    QString senha;  // empty for a range
    QString expira; // "Expira (horas)" as typed
    bool permiteAtivar = false;
    bool permiteDesativar = false;
    bool bypass = false;
    bool stay = false;
    bool ronda = false;
    std::array<bool, 8> particoes{}; // "Partição A".."Partição H"
    bool permanente = false;
};

// "Inserir usuário(s)": a new user, or range of users, for the panel's user
// table, none of which may exist yet. A range gets no password: text in the
// end field disables and clears "Senha".
class TFormEdUsuarioQEL : public PanelUserDialog {
    Q_OBJECT
public:
    explicit TFormEdUsuarioQEL(QWidget *parent = nullptr);

    // A panel user's password is four digits; the Qt input mask for it.
    static constexpr const char *kSenhaQuatroDigitos = "9999";
    // The input mask of "Senha", set by the caller (normally kSenhaQuatroDigitos).
    void setSenhaMask(const QString &mask);
    NewPanelUsers newUsers() const;

    QLineEdit *senhaEdit() const { return m_senha; }
    QLineEdit *expiraEdit() const { return m_expira; }
    QCheckBox *permiteAtivarBox() const { return m_permiteAtivar; }
    QCheckBox *particaoBox(int index) const { return m_particoes.at(index); }
    QCheckBox *permanenteBox() const { return m_permanente; }

protected:
    Result<PanelUserRange> check() override;

private:
    void endChanged();

    QLineEdit *m_senha;
    QLineEdit *m_expira;
    QCheckBox *m_permiteAtivar;
    QCheckBox *m_permiteDesativar;
    QCheckBox *m_bypass;
    QCheckBox *m_stay;
    QCheckBox *m_ronda;
    std::array<QCheckBox *, 8> m_particoes{};
    QCheckBox *m_permanente;
};

} // namespace qel
