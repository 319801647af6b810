#pragma once

#include <QLineEdit>

namespace qel::editor {

// An IPv4 address edit: four numbers 0..255 separated by dots. Keys that
// would make a number above 255, a fifth number or anything but digits and
// dots are refused; an address still being typed ("192.168.") is held, and
// isValid() tells whether the text is a whole address.
class IpEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit IpEdit(QWidget *parent = nullptr);

    bool isValid() const;

signals:
    // The text changed (by the operator or by setText).
    void ipChanged(const QString &text);
};

} // namespace qel::editor
