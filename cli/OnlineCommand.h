/*
 * Declares the qelctl online subcommand for other code: its help text and two entry points that
 * take the parsed argument list. kOnlineUsage is a C++17 inline constexpr variable, so every file
 * that includes this header shares one definition without a linker clash. Its bracketed grammar
 * makes the link choices exclusive: --tcp, --serial, --receiver, --cloud or --modem. It makes the
 * actions exclusive too: --watch or one command, and with neither the status is printed once. The
 * text also ties options together: --account needs --receiver, --mac needs --cloud, and --beta
 * needs --firmware-download.
 */
#pragma once

#include "cli/CliCommand.h"

namespace qel::cli {

// qelctl online: the live status of a connected panel, as the program's
// Online page polls it, printed once or followed change by change, or one of
// the page's commands sent and its outcome told. The link options and the
// panel password are those of qelctl download.
inline constexpr const char *kOnlineUsage =
    "qelctl online --model CODE [--password PPPPPP | --password-file FILE] [--fw BYTE] "
    "(--tcp HOST:PORT | --serial DEVICE [--baud B] | --receiver HOST:PORT --account HEX [--company CODE] | "
    "--cloud HOST:PORT --mac MAC [--aes] | --modem DEVICE --phone NUMBER [--modem-init AT...]) [--json] "
    "[--watch | --arm PART | --disarm PART | --bypass ZONES | --output N on|off | --clear-alarms | "
    "--set-clock [TIME] | --line on|off | --reset WHAT [--yes] | --firmware-download [--beta] --yes]\n"
    "           (without --password or --password-file: the panel password on stdin)\n"
    "\n"
    "  Without a command the panel's status is printed once, after its first full poll, and the panel is hung up.\n"
    "  --watch        the status, then one line per change (zones, alarm memory, partitions, troubles, siren,\n"
    "                 outputs; the communicator's input, GSM level and line) with the computer's time, until\n"
    "                 SIGINT or SIGTERM (exit 0) or the link drops.\n"
    "  --arm PART, --disarm PART\n"
    "                 PART is A, B (C and D on QEL Fosken) or all; a panel that is not partitioned takes all\n"
    "                 only. QEL Nortak: A to H, one or several (A,C), or all. QEL Mezvin: all, A, B, stay,\n"
    "                 stay-A or stay-B, as its configuration offers them (QEL Drumel: all or stay). A partition\n"
    "                 already in that state is not sent (the panel would toggle it).\n"
    "  --bypass ZONES the zones bypassed from now on, e.g. 3,12 (the others are not); none clears them all.\n"
    "  --output N on|off\n"
    "                 PGM N, sent only when it is not already so. QEL Nortak: output N from 1 to 32 (1 the\n"
    "                 panel's own, 2-17 the PGM expanders', 18-32 the wireless ones, whose state the panel does\n"
    "                 not report: they are switched once). The GPRS communicator: its output 1.\n"
    "  --clear-alarms the alarm memory; --set-clock [TIME] the panel clock, to TIME (yyyy-MM-ddThh:mm:ss) or to\n"
    "                 the computer's time.\n"
    "  --line on|off  the GPRS communicator's line switch (on: its LED lit), sent only when it is not already so.\n"
    "  --reset users|zones|bus-devices|wireless|programming\n"
    "                 QEL Mezvin and QEL Drumel (firmware 3.00 on): the names of users, zones or bus devices,\n"
    "                 the wireless devices, or the whole programming (only with --yes); the panel restarts.\n"
    "  --firmware-download [--beta] --yes\n"
    "                 QEL Mezvin, QEL Drumel and QEL Nortak fetch a new firmware (--beta: the test version, QEL\n"
    "                 Mezvin and QEL Drumel from firmware 1.80); the progress is printed until the panel reports\n"
    "                 the end and restarts.\n"
    "  --fw BYTE      the firmware the panel is expected to have; without it the siren and the outputs are\n"
    "                 known only from the second poll, some seconds later.\n"
    "\n"
    "  --json: the status as one object (with --watch one per line, on every change):\n"
    "    model (code), modelText, firmware (\"3.00\"), panelDate (\"yyyy-MM-dd\", null when the panel's date is\n"
    "    not one), panelTime (\"hh:mm\"), supply, battery (volts), partitioned, armed (partition letters),\n"
    "    zoneCount, open, violated (alarm memory), bypassed (zone numbers; bypassed null when the panel cannot\n"
    "    report it), troubles (texts), siren (null when unknown), outputs ([{pgm, on}], null when unknown;\n"
    "    QEL Nortak: outputs 1-17 with their name);\n"
    "    QEL Mezvin and QEL Drumel also wirelessZones, wirelessSensors ({sensors: [{zone, supervised,\n"
    "    lowBattery, supervisionFailure, tamper, ivp, signal}], receivers: the central's and 1-4's\n"
    "    supervision}, null below firmware 1.90), network ({ip, mask, gateway, dns1, dns2, mac}), cellular\n"
    "    ({present, module, signal (percent), sim, carrier, simId, imei}), busDevices ({keypads, receivers}),\n"
    "    connections ({technology, ethernet, cellular: of IP1, IP2, Cloud}), each null while not reported;\n"
    "    QEL Nortak also busDevices ({keypads, receivers, builtInReceiver, pgmExpanders, zoneExpanders}, null\n"
    "    while the panel has no bus page);\n"
    "    the GPRS communicator: model, modelText, firmware, digitalInput, gsmLevel (percent), linePresent,\n"
    "    lineSwitch (its LED lit), outputs, imei;\n"
    "    with --watch also time (\"yyyy-MM-ddThh:mm:ss\") and changes (the lines --watch prints).\n"
    "    A command: {command, accepted, text}.\n"
    "\n"
    "  Exit: 0 done; 1 the link failed or dropped, or interrupted; 2 usage (also --reset programming or\n"
    "  --firmware-download without --yes); 3 the command was refused, not answered, not sent because the panel\n"
    "  already is so, or the firmware download failed.";

// Runs the command from args, which hold the subcommand's options in the form kOnlineUsage gives.
// The usage text lists exit statuses 0 to 3 for this command. 2 means a usage error, and that
// includes --reset programming or --firmware-download given without --yes. 3 means a command was
// not carried out: it was refused, it got no answer, or it was skipped because the panel was
// already in that state. 3 also covers a failed firmware download. Without --password or
// --password-file, the usage text says the panel password is read from stdin.
int runOnline(const QStringList &args, Io &io);
// Same command as runOnline, but the caller passes the QTextStream in as a parameter instead of
// the command using standard input. The usage text makes the input stream the source of the panel
// password when neither --password nor --password-file is given. With this form a caller can
// supply that text from another stream.
int runOnlineWithInput(const QStringList &args, Io &io, QTextStream &in);

} // namespace qel::cli
