#pragma once

#include <QDialog>

class QLabel;

namespace qel {

// The about window: the program's name and version.
class TFormSobre : public QDialog {
    Q_OBJECT
public:
    explicit TFormSobre(QWidget *parent = nullptr);
    QString versionText() const;

private:
    QLabel *m_version;
};

} // namespace qel
