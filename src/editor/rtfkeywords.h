// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The RTF control words RtfReader acts on, by meaning. Words not listed are ignored (their
// parameter included); Skip marks destinations whose whole group is passed over.
enum class RtfKw {
    // destinations; FieldResult is text, known so that a starred {\*\fldrslt} is not skipped
    FontTable, ColorTable, ListLabel, Pn, Upr, Ud, Skip, FieldResult,
    // character formatting
    Bold, Italic, Underline, UnderlineNone, Strike, StrikeDouble, Hidden, Font, FontSize, Color,
    Plain,
    // paragraph formatting
    Pard, AlignLeft, AlignCenter, AlignRight, LeftIndent, RightIndent, FirstIndent,
    PnBullet, PnNumbered,
    // document, font and colour tables
    Ansi, Mac, Pc, Pca, AnsiCpg, DefaultFont, FontCharset, FontCodePage, Red, Green, Blue,
    // text
    Par, Line, Tab, Cell, Row, Sect, Page, Unicode, UnicodeSkip, Bin,
    EmDash, EnDash, BulletChar, LQuote, RQuote, LDblQuote, RDblQuote, EmSpace, EnSpace,
    QmSpace, Zwj, Zwnj, LtrMark, RtlMark,
};

struct RtfKeyword {
    const char *name;
    RtfKw kw;
};

// The entry for a control word (letters only, NUL-terminated), or nullptr.
const RtfKeyword *findRtfKeyword(const char *word);
