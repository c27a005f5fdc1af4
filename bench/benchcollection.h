// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Writes a realistic large collection (a fresh one: change the generator, remove the old file) for benchmarks: `notes` notes (default the maximum,
// 32,767) in about 30 roots, four levels deep, each about 1.5 KB of RTF (about 1.2 KB of visible text) in
// rich-edit style RTF with mixed formatting. Returns false when the file could not be written.
bool writeBenchCollection(const QString &path, int notes = 32767);
