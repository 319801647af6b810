#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <span>

namespace qel::link {

// Where the answer to a code is used.
enum class AnswerTo : std::uint8_t {
    Nothing,    // not a command: a trace name only (acknowledgements, identification results)
    Engine,     // the session engine's own exchange (refresh)
    ResultCode, // identification: the answer's command byte is a result code
    Image,      // memory read: the data goes into a memory image
    Progress,   // memory write: the answer advances the transfer
    Queue,      // user command: the answer is stored in the answer queue
    ShortFrame, // receiver-account and cloud set-up dialogue: a result code
};

// The session state a send leaves behind.
enum class PendingState : std::uint8_t {
    Engine,      // the engine sets its own state (32 to 35)
    UserCommand, // 3: waiting for the answer to a user command
    Unchanged,   // hang-up: the session is ending anyway
};

// Which answer time-out a frame gets (see answerTimeoutMs()).
enum class TimeoutClass : std::uint8_t {
    None,
    Panel,           // every panel command
    FunctionMenu,    // command 25, which the panel answers only after running the function
    AccountDialogue, // short frames of the receiver-account dialogue
    CloudSetup,      // the cloud set-up dialogue, per attempt
};

// Every code of the link, once: commands, answers that are result codes, and
// the short-frame codes of the set-up dialogues.
//   X(identifier, code, trace name, answer goes to, pending state,
//     sets the user-command busy mark, time-out class)
// A code that has no trace name of its own is traced as "Desconhecido".
// The busy mark is set on first sends and on resends alike, so that a user
// command resent after a lost answer still holds back a transfer.
#define QEL_LINK_CODES(X)                                                                                              \
    X(Ack, 1, "ACK", Nothing, Engine, false, None)                                                                     \
    X(Nack, 2, "NACK", Nothing, Engine, false, None)                                                                   \
    X(Refresh, 16, "REFRESH", Engine, Engine, false, Panel)                                                            \
    X(Identify, 17, "IDENTIFY", ResultCode, Engine, false, Panel)                                                      \
    X(ReadEEProm, 18, "READ_EEPROM", Image, Engine, false, Panel)                                                      \
    X(WriteEEProm, 19, "WRITE_EEPROM", Progress, Engine, false, Panel)                                                 \
    X(ReadStatusTrouble, 20, "READ_STATUS_TRBL", Queue, UserCommand, true, Panel)                                      \
    X(HangUp, 21, "HANG_UP", Queue, Unchanged, false, Panel)                                                           \
    X(RemoteArm, 22, "REMOTE_ARM", Queue, UserCommand, true, Panel)                                                    \
    X(ReadStatus, 23, "READ_STATUS", Queue, UserCommand, true, Panel)                                                  \
    X(ClockAdjust, 24, "CLOCK_ADJUST", Queue, UserCommand, true, Panel)                                                \
    X(FunctionMenu, 25, "MENU_FUNCOES", Queue, UserCommand, true, FunctionMenu)                                        \
    X(WriteEventCodes, 26, "WRITE_FLASH_CUSTOM_CODES", Progress, Engine, false, Panel)                                 \
    X(Bypass, 27, "BYPASS/STATUS GPRS", Queue, UserCommand, true, Panel)                                               \
    X(ClearZoneMemory, 28, "CLEARMEMZONES", Queue, UserCommand, true, Panel)                                           \
    X(ReadZoneStatus, 29, "READ_ZONE_STATUS", Queue, UserCommand, true, Panel)                                         \
    X(ActivatePgm, 30, "ATIVA PGM", Queue, UserCommand, true, Panel)                                                   \
    X(StatusOnlineGprs, 31, "BYPASS 0", Queue, UserCommand, true, Panel)                                               \
    X(BusScan, 34, "VARRE_BARRAMENTO", Queue, UserCommand, false, Panel)                                               \
    X(BusDevices, 35, "READ DISP_BARRAMENTO", Queue, UserCommand, false, Panel)                                        \
    X(DownloadFirmware, 36, "DOWNLOAD FIRMWARE", Queue, UserCommand, false, Panel)                                     \
    X(DownloadPercent, 37, "DOWNLOAD PERCENTUAL", Queue, UserCommand, false, Panel)                                    \
    X(DownloadFirmwareValue, 40, "DOWNLOAD FIRMWARE", Queue, UserCommand, false, Panel)                                \
    X(ReadConnectionStatus, 48, "READ STATUS CONEXOES", Queue, UserCommand, false, Panel)                              \
    X(ReadEthernetConfig, 49, "READ CONFIG ETHERNET", Queue, UserCommand, false, Panel)                                \
    X(ReadCellularConfig, 50, "READ CONFIG CELULAR", Queue, UserCommand, false, Panel)                                 \
    X(ReadStatusTroubleMezvin, 52, nullptr, Queue, UserCommand, true, Panel)                                           \
    X(ReadZonesSf, 53, "READ ZONAS SF", Queue, UserCommand, false, Panel)                                              \
    X(ReadSensorStatus, 54, "READ STATUS SENSORES", Queue, UserCommand, false, Panel)                                  \
    X(ResetProgramming, 57, "RESET", Queue, UserCommand, false, Panel)                                                 \
    X(CallBack, 67, "CALLBACK", Nothing, Engine, false, None)                                                          \
    X(Connected, 80, "CONECTADO", Nothing, Engine, false, None)                                                        \
    X(WrongPassword, 83, "WRONGPASS", Nothing, Engine, false, None)                                                    \
    X(NeedUpdate, 86, "NEEDUPDATE", Nothing, Engine, false, None)                                                      \
    X(AccApplicationId, 224, "ACC APPLICATION_ID", ShortFrame, Engine, false, AccountDialogue)                         \
    X(AccAccountVerify, 227, "ACC ACCOUNT VERIFY", ShortFrame, Engine, false, AccountDialogue)                         \
    X(AccSetLink, 228, "ACC SET LINK", ShortFrame, Engine, false, AccountDialogue)                                     \
    X(AccRemoveLink, 229, "ACC REMOVE LINK", ShortFrame, Engine, false, CloudSetup)                                    \
    X(AccForward, 231, "ACC FORWARD", Nothing, Engine, false, None)                                                    \
    X(AccCompanyCode, 234, nullptr, ShortFrame, Engine, false, AccountDialogue)

enum class LinkCode : std::uint8_t {
#define QEL_LINK_ENUM(id, code, name, answer, pending, busy, timeout) id = code,
    QEL_LINK_CODES(QEL_LINK_ENUM)
#undef QEL_LINK_ENUM
};

constexpr std::uint8_t code(LinkCode c)
{
    return static_cast<std::uint8_t>(c);
}

// The answer to a command carries its code plus 0x80.
constexpr std::uint8_t kAnswerFlag = 0x80;

struct LinkCodeInfo {
    std::uint8_t code;
    const char *traceName; // nullptr: traced as "Desconhecido"
    AnswerTo answerTo;
    PendingState pendingState;
    bool setsBusyMark;
    TimeoutClass timeoutClass;
};

std::span<const LinkCodeInfo> linkCodes();
// The row of a code, or nullptr for a code the link does not know.
const LinkCodeInfo *findLinkCode(std::uint8_t code);

// The trace name of a code; model 81 (the GPRS communicator) uses 29 to switch
// its line. Unknown codes give "Desconhecido".
QString traceName(std::uint8_t code, std::uint8_t model = 0);

// True when sending (or resending) this command holds back an operator's
// download or upload for 10 s, until its answer arrives.
bool setsBusyMark(std::uint8_t command);
// True when the answer to this command goes to the answer queue (and clears
// the busy mark).
bool answerGoesToQueue(std::uint8_t command);

} // namespace qel::link
