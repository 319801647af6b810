/*
 * An IPv4 line edit whose validator refuses keys that cannot lead to an address. It accepts up to
 * four dot-separated parts of at most three digits, each no more than 255. isValid checks the
 * whole text with isIpAddress, and ipChanged relays every text change.
 */
#include "editor/ui/IpEdit.h"

#include "editor/FieldCodecs.h"

#include <QStringList>
#include <QValidator>

namespace qel::editor {
namespace {

class AddressValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        const QStringList parts = input.split(QLatin1Char('.'));
        if (parts.size() > 4)
            return Invalid;
        bool whole = parts.size() == 4;
        for (const QString &part : parts) {
            if (part.size() > 3)
                return Invalid;
            for (QChar c : part) {
                if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                    return Invalid;
            }
            if (part.isEmpty())
                whole = false;
            else if (part.toInt() > 255)
                return Invalid;
        }
        return whole ? Acceptable : Intermediate;
    }
};

} // namespace

IpEdit::IpEdit(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new AddressValidator(this));
    // The length of "255.255.255.255".
    setMaxLength(15);
    connect(this, &QLineEdit::textChanged, this, &IpEdit::ipChanged);
}

bool IpEdit::isValid() const
{
    return isIpAddress(text());
}

} // namespace qel::editor
