// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// quillmark-cli export COLLECTION.qmk [-o OUT.html] [--full-path] [--heading H1..H6]
// Writes the Print & Export document of every note of the collection, in tree order, as the
// program's Export writes it with every note checked. The collection file is only read (no
// lock, no journal beside it). Without -o, or with "-o -", the document goes to standard
// output; a file is replaced only by a complete document.
namespace CliExport {

inline const char *const Usage =
    "usage: quillmark-cli export COLLECTION.qmk [-o OUT.html] [--full-path] [--heading H1..H6]";

// Runs the subcommand on the arguments that follow "export". Returns the exit status: 0 done,
// 1 the collection could not be read or the output not written (one line on stderr), 2 wrong
// usage.
int run(const QStringList &args);

} // namespace CliExport
