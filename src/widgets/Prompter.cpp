/*
 * Implements Prompter with modal Qt boxes and gives the translated captions. The message box picks
 * its icon by comparing the caption with the translated captions. Only captionErro() gives the
 * critical icon and captionAviso() the warning icon; any other caption gets the information icon.
 */
#include "widgets/Prompter.h"

#include "base/Language.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace qel {

QString captionErro()
{
    return Translate("Erro");
}
QString captionAviso()
{
    return Translate("Aviso");
}
QString captionInformacao()
{
    return Translate("Informação");
}
QString captionConfirmacao()
{
    return Translate("Confirmação");
}

Prompter Prompter::boxes()
{
    Prompter prompter;
    prompter.show = [](QWidget *parent, const QString &caption, const QString &text) {
        QMessageBox::Icon icon = QMessageBox::Information;
        if (caption == captionErro())
            icon = QMessageBox::Critical;
        else if (caption == captionAviso())
            icon = QMessageBox::Warning;
        QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
        box.exec();
    };
    prompter.ask = [](QWidget *parent, const QString &caption, const QString &text) {
        // No is the default button, so pressing Enter answers No.
        return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
               QMessageBox::Yes;
    };
    prompter.saveFile = [](QWidget *parent, const QString &suggestedPath, const QString &filter,
                           const QString &defaultSuffix) {
        // The dialog opens in the folder of the suggested path with its file name already
        // selected.
        QFileDialog dialog(parent, QString(), QFileInfo(suggestedPath).absolutePath(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The suffix is added when the operator types a name without one.
        dialog.setDefaultSuffix(defaultSuffix);
        dialog.selectFile(QFileInfo(suggestedPath).fileName());
        // A cancelled dialog, or one with no file selected, gives an empty string.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().front();
    };
    return prompter;
}

QString confirmaExclusaoText(const QString &nome)
{
    // For "Setor 1" this gives the translated "Confirma exclusão de" followed by " Setor 1 ?".
    return Translate("Confirma exclusão de") + QLatin1Char(' ') + nome + QStringLiteral(" ?");
}

} // namespace qel
