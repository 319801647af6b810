/*
 * Builds a fixed about dialog whose vertical layout stacks a heading, a translated purpose line,
 * the version line and an Ok button that accepts the dialog. Only the version label is kept as a
 * member, so versionText can read back what the dialog shows.
 */
#include "shell/ui/TFormSobre.h"

#include "base/Language.h"
#include "base/Platform.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace qel {

TFormSobre::TFormSobre(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(TranslateCaption("&Sobre"));
    auto *name = new QLabel(QStringLiteral("<h2>Norvastel Qeltrix</h2>"), this);
    name->setAlignment(Qt::AlignCenter);
    auto *purpose = new QLabel(Translate("Programador das centrais de alarme QEL"), this);
    purpose->setAlignment(Qt::AlignCenter);
    // The version is built once at construction, so versionText returns this translated label with
    // the program file version appended.
    m_version = new QLabel(Translate("Versão") + QStringLiteral(": ") + ProgramFileVersion(), this);
    m_version->setObjectName(QStringLiteral("version"));
    m_version->setAlignment(Qt::AlignCenter);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(purpose);
    layout->addWidget(m_version);
    layout->addWidget(buttons);
}

QString TFormSobre::versionText() const
{
    return m_version->text();
}

} // namespace qel
