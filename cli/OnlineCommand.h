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
    "--set-clock [TIME]]\n"
    "           (without --password or --password-file: the panel password on stdin)\n"
    "\n"
    "  Without a command the panel's status is printed once, after its first full poll, and the panel is hung up.\n"
    "  --watch        the status, then one line per change (zones, alarm memory, partitions, troubles, siren,\n"
    "                 outputs) with the computer's time, until SIGINT or SIGTERM (exit 0) or the link drops.\n"
    "  --arm PART, --disarm PART\n"
    "                 PART is A, B (C and D on QEL Fosken) or all; a panel that is not partitioned takes all\n"
    "                 only. A partition already in that state is not sent (the panel would toggle it).\n"
    "  --bypass ZONES the zones bypassed from now on, e.g. 3,12 (the others are not); none clears them all.\n"
    "  --output N on|off\n"
    "                 PGM N, sent only when it is not already so.\n"
    "  --clear-alarms the alarm memory; --set-clock [TIME] the panel clock, to TIME (yyyy-MM-ddThh:mm:ss) or to\n"
    "                 the computer's time.\n"
    "  --fw BYTE      the firmware the panel is expected to have; without it the siren and the outputs are\n"
    "                 known only from the second poll, some seconds later.\n"
    "  Served: the models of the common online page; the others are refused.\n"
    "\n"
    "  --json: the status as one object (with --watch one per line, on every change):\n"
    "    model (code), modelText, firmware (\"3.00\"), panelDate (\"yyyy-MM-dd\", null when the panel's date is\n"
    "    not one), panelTime (\"hh:mm\"), supply, battery (volts), partitioned, armed (partition letters),\n"
    "    zoneCount, open, violated (alarm memory), bypassed (zone numbers; bypassed null when the panel cannot\n"
    "    report it), troubles (texts), siren (null when unknown), outputs ([{pgm, on}], null when unknown);\n"
    "    with --watch also time (\"yyyy-MM-ddThh:mm:ss\") and changes (the lines --watch prints).\n"
    "    A command: {command, accepted, text}.\n"
    "\n"
    "  Exit: 0 done; 1 the link failed or dropped, or interrupted; 2 usage; 3 the command was refused, not\n"
    "  answered, or not sent because the panel already is so.";

int runOnline(const QStringList &args, Io &io);
int runOnlineWithInput(const QStringList &args, Io &io, QTextStream &in);

} // namespace qel::cli
