/*
 * Edits the core's comment lines as one plain-text memo. carrega joins core().comments with
 * newlines, salva splits the memo back into lines, and each text change, including the one
 * setPlainText makes on load, calls the frame's memoComentariosChange.
 */
#include "editor/ui/ComentariosPage.h"

#include "editor/ProgramacaoCore.h"
#include "editor/ui/TFrameProgramacao.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace qel::editor {

ComentariosPage::ComentariosPage(TFrameProgramacao &frame) : ProgramacaoPage(frame, PageId::Comentarios)
{
    auto *layout = new QVBoxLayout(this);
    m_memoComentarios = new QPlainTextEdit(this);
    m_memoComentarios->setObjectName(QStringLiteral("memoComentarios"));
    layout->addWidget(m_memoComentarios);
    connect(m_memoComentarios, &QPlainTextEdit::textChanged, this, [this] { m_frame.memoComentariosChange(); });
}

void ComentariosPage::inicia()
{
    m_memoComentarios->setReadOnly(false);
}

void ComentariosPage::carrega()
{
    m_memoComentarios->setPlainText(core().comments.join(QLatin1Char('\n')));
}

void ComentariosPage::salva()
{
    const QString text = m_memoComentarios->toPlainText();
    // An empty memo saves an empty list, since splitting an empty text would give one empty line.
    core().comments = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void ComentariosPage::desabilitaEdicao()
{
    m_memoComentarios->setReadOnly(true);
}

} // namespace qel::editor
