#pragma once

#include "editor/EditorRecord.h"
#include "editor/ProgramacaoPages.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <span>

namespace qel::editor {

class ProgramacaoCore;
class TFrameProgramacao;

// One tab of the programming frame. Each page is a class of its own that
// implements the four operations every page has: build (IniciaPagina...),
// record -> controls (CarregaPagina...), controls -> record (SalvaPagina...)
// and difference colouring (CarregaCoresPagina...). A page saves only the
// record bytes and bits it owns.
class ProgramacaoPage : public QWidget {
    Q_OBJECT
public:
    ProgramacaoPage(TFrameProgramacao &frame, PageId id);

    PageId id() const { return m_id; }
    const PageInfo &info() const { return pageInfo(m_id); }

    virtual void inicia() = 0;
    virtual void carrega() = 0;
    virtual void salva() = 0;
    virtual void carregaCores() {}
    // Read-only mode (backup view).
    virtual void desabilitaEdicao() { setEnabled(false); }
    // Checked before any page is saved; a non-empty text (translated) stops
    // the save.
    virtual QString valida() const { return {}; }
    // Whether the page exists for the model (it may be shown or not).
    virtual bool existsFor(std::uint8_t model, std::uint8_t firmware) const;

    // Builds the page (inicia) for `firmware`. Until it is built again the
    // page loads, saves and colours with that firmware, whatever the owner
    // has set since: its controls were made for it.
    void build(std::uint8_t firmware);
    // The page is not part of the current client's editor.
    void forget() { m_built = false; }
    bool built() const { return m_built; }

protected:
    ProgramacaoCore &core() const;
    EditorRecord &record() const;
    std::uint8_t model() const;
    std::uint8_t firmware() const;
    bool readOnly() const;
    // Record bytes and bits that differ from the reference, as colours.
    QColor colourOf(int offset, int length = 1) const;
    QColor bitColourOf(int offset, int bit) const;
    // GenericClick / GspinEditGenericGhange: the operator changed a control.
    void marcaAlterado();

    TFrameProgramacao &m_frame;

private:
    PageId m_id;
    bool m_built = false;
    std::uint8_t m_firmware = 0;
};

// The text colour of a control (labels, check boxes, edits).
void setTextColour(QWidget *widget, const QColor &colour);

// The registered pages, in load and tab order. Adding a page is one row in
// ProgramacaoPageList.cpp.
using PageFactory = std::unique_ptr<ProgramacaoPage> (*)(TFrameProgramacao &frame);
std::span<const PageFactory> programacaoPages();

} // namespace qel::editor
