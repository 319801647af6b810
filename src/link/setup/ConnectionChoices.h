#pragma once

#include "link/codec/ConnectionKind.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace qel::link {

// What the connection window knows about the client and the machine when it
// offers the ways to reach the panel.
struct ConnectionInputs {
    std::uint8_t model = 0;
    int lastKind = 0;            // QEL_LASTCONN
    bool modemEnabled = false;   // MDM_HABILITADO
    bool modemAvailable = false; // initialised without error
    QString phone;               // QEL_CONNFONE
    bool serialEnabled = false;  // MDM_HABSERIAL
    QString panelAddress;        // QEL_CONNENDERIP
    QString receiverAddress;     // RIP_ENDERECO, empty without a receiver
    int receiverPort = 0;        // RIP_PORTA, 0 without a receiver
    QString mac;                 // QEL_MAC
};

struct Choice {
    bool enabled = false;
    bool checked = false;
};

// The five choices of the window, in its order.
struct ConnectionChoices {
    Choice phone;
    Choice ethernet;
    Choice receiver;
    Choice serial;
    Choice cloud;

    // The checked choice's kind, if any.
    std::optional<ConnectionKind> checkedKind() const;
};

// Which choices are offered and which one starts checked: the phone line when
// a usable modem and a number exist, the serial cable on the models that have
// one, the IP links on the IP-capable models (each when its address is
// known); the receiver-only model always offers its receiver account, checked.
ConnectionChoices connectionChoices(const ConnectionInputs &inputs);

} // namespace qel::link
