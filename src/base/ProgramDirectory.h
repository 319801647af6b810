#pragma once

#include <QString>
#include <QStringList>

namespace qel {

// The folder that holds the settings file, the language file, the trace files
// and the local database: the executable's folder, or the folder named by the
// environment variable QELTRIX_HOME. Always ends with '/'.
QString programDirectory();
// Fixes the folder for the rest of the run (start-up and tests).
void setProgramDirectory(const QString &path);
// Resolves the folder from QELTRIX_HOME or the executable's path, as at start.
QString defaultProgramDirectory();
// A file of the program directory.
QString programFile(const QString &fileName);
// Gives a program directory named by QELTRIX_HOME what it needs to start: the
// folder itself, and the language file shipped beside the executable when it
// has none yet, or the shipped texts it lacks (see mergeShippedLanguage).
void prepareProgramDirectory();
// Adds to the language file `target` every text of the shipped file `shipped`
// that it lacks, with its shipped value; what `target` already holds (a
// translator's work included) stays as it is. A program directory kept from
// an earlier version then shows the new texts at once instead of "LA(...)".
// False when `target` could not be written.
bool mergeShippedLanguage(const QString &shipped, const QString &target);

// The start-up command line as one string: every argument, the executable path
// first, each followed by ';'.
QString joinCommandLine(const QStringList &arguments);

} // namespace qel
