#pragma once

#include <QString>

namespace qel {

// The program's version, "major.minor.patch.build", as the About window, the
// trace files and the update check show and compare it.
QString ProgramFileVersion();
// This computer's name; empty when the system does not say.
QString ComputerName();
// The folder for temporary files, with a trailing separator.
QString TemporaryFolder();
// The Windows shell folder of the given index. Only the temporary folder (19)
// is used by the program; every other index gives empty text.
QString ShellFolder(int index);
// -1 unknown .. 9 "newer than Windows 7"; other systems count as newer.
int WindowsVersionClass();

} // namespace qel
