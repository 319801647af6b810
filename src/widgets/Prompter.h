#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace qel {

// The modal boxes a window shows the operator: messages, Yes/No questions and
// the save dialog. Windows hold one; tests replace its functions so that no
// box waits for a click.
struct Prompter {
    // A message with its caption ("Erro", "Aviso", "Informação").
    std::function<void(QWidget *parent, const QString &caption, const QString &text)> show;
    // A Yes/No question (caption "Confirmação"); true for Yes.
    std::function<bool(QWidget *parent, const QString &caption, const QString &text)> ask;
    // A save dialog; the chosen path, or empty when cancelled.
    std::function<QString(QWidget *parent, const QString &suggestedPath, const QString &filter,
                          const QString &defaultSuffix)>
        saveFile;

    // The real boxes; texts already translated by the caller.
    static Prompter boxes();
};

// "Erro", "Informação", ... translated.
QString captionErro();
QString captionAviso();
QString captionInformacao();
QString captionConfirmacao();

// "Confirma exclusão de <name> ?", asked before a register row is removed.
QString confirmaExclusaoText(const QString &nome);

} // namespace qel
