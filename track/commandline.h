// qorvel3d-track's command-line mode: a ledger kept from scripts, each entry
// on disk before its line is printed.
#pragma once

#include <QStringList>

#include <cstdio>

namespace track {

// The arguments after the program's name; returns the exit status as
// qorvel3d-replay's: 0 done, 1 a file could not be read or written or memory ran
// out, 2 anything the user gave wrong.
int commandline(const QStringList &args, FILE *out, FILE *err);

} // namespace track
