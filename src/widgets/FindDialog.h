#pragma once

#include "widgets/CellFinder.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;

namespace qel {

// The find dialog of the list windows: a text, "match case" and "whole word",
// and "Localizar próxima", which calls `findNext` each time; it stays open
// until closed.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    using FindNext = std::function<void(const QString &text, const FindOptions &options)>;

    FindDialog(FindNext findNext, QWidget *parent = nullptr);

    QLineEdit *textEdit() const { return m_text; }
    void findNext();

private:
    FindNext m_findNext;
    QLineEdit *m_text;
    QCheckBox *m_matchCase;
    QCheckBox *m_wholeWord;
};

} // namespace qel
