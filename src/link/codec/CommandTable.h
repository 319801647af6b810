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

// When a send sets the user-command busy mark.
enum class BusyMark : std::uint8_t {
    Never,
    Always,    // on the first send and on every resend
    FirstSend, // on the first send only
    Resend,    // on a resend only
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
//     when it sets the user-command busy mark, time-out class)
// A code that has no trace name of its own is traced as "Desconhecido".
#define QEL_LINK_CODES(X)                                                                                              \
    X(Ack, 1, "ACK", Nothing, Engine, Never, None)                                                                     \
    X(Nack, 2, "NACK", Nothing, Engine, Never, None)                                                                   \
    X(Refresh, 16, "REFRESH", Engine, Engine, Never, Panel)                                                            \
    X(Identify, 17, "IDENTIFY", ResultCode, Engine, Never, Panel)                                                      \
    X(ReadEEProm, 18, "READ_EEPROM", Image, Engine, Never, Panel)                                                      \
    X(WriteEEProm, 19, "WRITE_EEPROM", Progress, Engine, Never, Panel)                                                 \
    X(ReadStatusTrouble, 20, "READ_STATUS_TRBL", Queue, UserCommand, Always, Panel)                                    \
    X(HangUp, 21, "HANG_UP", Queue, Unchanged, Never, Panel)                                                           \
    X(RemoteArm, 22, "REMOTE_ARM", Queue, UserCommand, Always, Panel)                                                  \
    X(ReadStatus, 23, "READ_STATUS", Queue, UserCommand, Always, Panel)                                                \
    X(ClockAdjust, 24, "CLOCK_ADJUST", Queue, UserCommand, Always, Panel)                                              \
    X(FunctionMenu, 25, "MENU_FUNCOES", Queue, UserCommand, Always, FunctionMenu)                                      \
    X(WriteEventCodes, 26, "WRITE_FLASH_CUSTOM_CODES", Progress, Engine, Never, Panel)                                 \
    X(Bypass, 27, "BYPASS/STATUS GPRS", Queue, UserCommand, Always, Panel)                                             \
    X(ClearZoneMemory, 28, "CLEARMEMZONES", Queue, UserCommand, Always, Panel)                                         \
    X(ReadZoneStatus, 29, "READ_ZONE_STATUS", Queue, UserCommand, Always, Panel)                                       \
    X(ActivatePgm, 30, "ATIVA PGM", Queue, UserCommand, FirstSend, Panel)                                              \
    X(StatusOnlineGprs, 31, "BYPASS 0", Queue, UserCommand, Always, Panel)                                             \
    X(BusScan, 34, "VARRE_BARRAMENTO", Queue, UserCommand, Never, Panel)                                               \
    X(BusDevices, 35, "READ DISP_BARRAMENTO", Queue, UserCommand, Never, Panel)                                        \
    X(DownloadFirmware, 36, "DOWNLOAD FIRMWARE", Queue, UserCommand, Never, Panel)                                     \
    X(DownloadPercent, 37, "DOWNLOAD PERCENTUAL", Queue, UserCommand, Never, Panel)                                    \
    X(DownloadFirmwareValue, 40, "DOWNLOAD FIRMWARE", Queue, UserCommand, Never, Panel)                                \
    X(ReadConnectionStatus, 48, "READ STATUS CONEXOES", Queue, UserCommand, Never, Panel)                              \
    X(ReadEthernetConfig, 49, "READ CONFIG ETHERNET", Queue, UserCommand, Never, Panel)                                \
    X(ReadCellularConfig, 50, "READ CONFIG CELULAR", Queue, UserCommand, Never, Panel)                                 \
    X(ReadStatusTroubleMezvin, 52, nullptr, Queue, UserCommand, Resend, Panel)                                         \
    X(ReadZonesSf, 53, "READ ZONAS SF", Queue, UserCommand, Never, Panel)                                              \
    X(ReadSensorStatus, 54, "READ STATUS SENSORES", Queue, UserCommand, Never, Panel)                                  \
    X(ResetProgramming, 57, "RESET", Queue, UserCommand, Never, Panel)                                                 \
    X(CallBack, 67, "CALLBACK", Nothing, Engine, Never, None)                                                          \
    X(Connected, 80, "CONECTADO", Nothing, Engine, Never, None)                                                        \
    X(WrongPassword, 83, "WRONGPASS", Nothing, Engine, Never, None)                                                    \
    X(NeedUpdate, 86, "NEEDUPDATE", Nothing, Engine, Never, None)                                                      \
    X(AccApplicationId, 224, "ACC APPLICATION_ID", ShortFrame, Engine, Never, AccountDialogue)                         \
    X(AccAccountVerify, 227, "ACC ACCOUNT VERIFY", ShortFrame, Engine, Never, AccountDialogue)                         \
    X(AccSetLink, 228, "ACC SET LINK", ShortFrame, Engine, Never, AccountDialogue)                                     \
    X(AccRemoveLink, 229, "ACC REMOVE LINK", ShortFrame, Engine, Never, CloudSetup)                                    \
    X(AccForward, 231, "ACC FORWARD", Nothing, Engine, Never, None)                                                    \
    X(AccCompanyCode, 234, nullptr, ShortFrame, Engine, Never, AccountDialogue)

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
    BusyMark busyMark;
    TimeoutClass timeoutClass;
};

std::span<const LinkCodeInfo> linkCodes();
// The row of a code, or nullptr for a code the link does not know.
const LinkCodeInfo *findLinkCode(std::uint8_t code);

// The trace name of a code; model 81 (the GPRS communicator) uses 29 to switch
// its line. Unknown codes give "Desconhecido".
QString traceName(std::uint8_t code, std::uint8_t model = 0);

// True when sending this command (`resend`: sending it once more) holds back
// an operator's download or upload for 10 s, until its answer arrives.
bool setsBusyMark(std::uint8_t command, bool resend);
// True when the answer to this command goes to the answer queue (and clears
// the busy mark).
bool answerGoesToQueue(std::uint8_t command);

} // namespace qel::link
