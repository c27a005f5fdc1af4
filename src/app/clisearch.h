// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <cstdio>

// The "search" command of quillmark-cli:
//   quillmark-cli search COLLECTION.qmk QUERY [--case] [--word]
// prints one line per note whose text holds QUERY, "path<TAB>snippet", in tree order (the path
// is the note's name behind its parents' names, joined by " -> "). Matching is the program's
// own (Find, the search panel): case-insensitive unless --case, whole words with --word. The
// collection file is opened for reading only and never written.
namespace CliSearch {

// `args` follow the word "search". Returns the exit status: 0 with matches, 1 without, 2 on
// wrong usage or a collection that cannot be read (like grep).
int run(const QStringList &args, std::FILE *out, std::FILE *err);

} // namespace CliSearch
