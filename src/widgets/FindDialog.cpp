/*
 * Builds the modeless find box: a text field, "match case" and "whole word" boxes, and two
 * buttons. The dialog keeps no search position; each "Localizar próxima" hands the current text
 * and options to the callback given at construction, and the caller tracks where the search
 * stands.
 */
#include "widgets/FindDialog.h"

#include "base/Language.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qel {

FindDialog::FindDialog(FindNext findNext, QWidget *parent) : QDialog(parent), m_findNext(std::move(findNext))
{
    setWindowTitle(TranslateCaption("Localizar"));
    m_text = new QLineEdit(this);
    m_matchCase = new QCheckBox(TranslateCaption("Diferenciar maiúsculas e minúsculas"), this);
    m_wholeWord = new QCheckBox(TranslateCaption("Somente palavras inteiras"), this);
    auto *buttons = new QDialogButtonBox(this);
    // Only the button's clicked signal is connected, not the box's accepted signal, so a search
    // leaves the dialog open.
    QPushButton *next = buttons->addButton(TranslateCaption("Localizar &próxima"), QDialogButtonBox::AcceptRole);
    QPushButton *close = buttons->addButton(TranslateCaption("&Fechar"), QDialogButtonBox::RejectRole);
    // As the default button, Enter in the text field runs the next search.
    next->setDefault(true);
    auto *form = new QFormLayout;
    form->addRow(TranslateCaption("Texto"), m_text);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_matchCase);
    layout->addWidget(m_wholeWord);
    layout->addWidget(buttons);
    connect(next, &QPushButton::clicked, this, &FindDialog::findNext);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void FindDialog::findNext()
{
    // An empty text calls nothing.
    if (!m_text->text().isEmpty())
        m_findNext(m_text->text(), FindOptions{m_matchCase->isChecked(), m_wholeWord->isChecked()});
}

} // namespace qel
