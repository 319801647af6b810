#pragma once

#include <QString>

// The embedded Firebird engine of each process reads its settings from the
// root folder named by the environment variable FIREBIRD. With the packaged
// settings (one engine per file, "Super") a second process that opens a local
// database file already open elsewhere is refused, so the program and a
// scheduled qelctl job could not share the local database. Every process of
// ours therefore runs its engine from a root of our own: the packaged root,
// linked entry by entry, with a settings file that adds
// "ServerMode = SuperClassic", under which the engines of several processes
// share a file. Every process that opens the file must use the same mode.
namespace qel::db {

inline constexpr const char *kSharedServerModeLine = "ServerMode = SuperClassic";

// The packaged root of the client library that this process uses, or an
// empty string when none is found.
QString packagedEngineRoot();

// Makes (or checks) the shared-mode root for `packagedRoot` under `base` and
// returns its path; an empty string when it cannot be made. Several
// processes may call this at once: a root is built under a name of its own
// and moved into place whole, so no process ever reads a half-made one.
QString sharedModeEngineRoot(const QString &packagedRoot, const QString &base);

} // namespace qel::db
