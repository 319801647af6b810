#pragma once

class QDialog;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qel {

// A field for a login or password: no quotes can be typed.
QLineEdit *newCredentialEdit(int maxLength, bool masked, QWidget *parent);

// Lays out an edit dialog: its fields over "&Ok" (the default button,
// returned for the caller to connect) and "&Cancelar" (rejects).
QPushButton *layOutFormWithOkCancel(QDialog *dialog, QLayout *fields);

} // namespace qel
