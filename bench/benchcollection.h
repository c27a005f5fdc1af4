// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Writes a realistic large collection for benchmarks: `notes` notes (default the maximum,
// 32,767) in 30 roots, four levels deep, each about 1.8 KB of rich-edit style RTF (about
// 1.2 KB of visible text with mixed formatting). The generator is deterministic; callers reuse
// a file once written. Returns false when the file could not be written.
bool writeBenchCollection(const QString &path, int notes = 32767);
