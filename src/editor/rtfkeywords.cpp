// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/rtfkeywords.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Sorted by name (strcmp order) for binary search.
constexpr RtfKeyword Keywords[] = {
    {"aftncn", RtfKw::Skip}, {"aftnsep", RtfKw::Skip}, {"aftnsepc", RtfKw::Skip},
    {"annotation", RtfKw::Skip}, {"ansi", RtfKw::Ansi}, {"ansicpg", RtfKw::AnsiCpg},
    {"atnauthor", RtfKw::Skip}, {"atndate", RtfKw::Skip}, {"atnicn", RtfKw::Skip}, {"atnid", RtfKw::Skip},
    {"atnparent", RtfKw::Skip}, {"atnref", RtfKw::Skip}, {"atntime", RtfKw::Skip},
    {"atrfend", RtfKw::Skip}, {"atrfstart", RtfKw::Skip}, {"author", RtfKw::Skip},
    {"b", RtfKw::Bold}, {"bin", RtfKw::Bin}, {"bkmkend", RtfKw::Skip}, {"bkmkstart", RtfKw::Skip},
    {"blue", RtfKw::Blue}, {"bullet", RtfKw::BulletChar},
    {"cell", RtfKw::Cell}, {"cf", RtfKw::Color}, {"colortbl", RtfKw::ColorTable},
    {"comment", RtfKw::Skip}, {"cpg", RtfKw::FontCodePage},
    {"deff", RtfKw::DefaultFont}, {"do", RtfKw::Skip}, {"doccomm", RtfKw::Skip},
    {"emdash", RtfKw::EmDash}, {"emspace", RtfKw::EmSpace}, {"endash", RtfKw::EnDash},
    {"enspace", RtfKw::EnSpace},
    {"f", RtfKw::Font}, {"fcharset", RtfKw::FontCharset}, {"fi", RtfKw::FirstIndent},
    {"filetbl", RtfKw::Skip}, {"fldinst", RtfKw::Skip}, {"fldrslt", RtfKw::FieldResult},
    {"fonttbl", RtfKw::FontTable},
    {"footer", RtfKw::Skip}, {"footerf", RtfKw::Skip}, {"footerl", RtfKw::Skip}, {"footerr", RtfKw::Skip},
    {"footnote", RtfKw::Skip}, {"fs", RtfKw::FontSize}, {"ftncn", RtfKw::Skip}, {"ftnsep", RtfKw::Skip},
    {"ftnsepc", RtfKw::Skip},
    {"green", RtfKw::Green},
    {"header", RtfKw::Skip}, {"headerf", RtfKw::Skip}, {"headerl", RtfKw::Skip}, {"headerr", RtfKw::Skip},
    {"i", RtfKw::Italic}, {"info", RtfKw::Skip},
    {"keywords", RtfKw::Skip},
    {"ldblquote", RtfKw::LDblQuote}, {"li", RtfKw::LeftIndent}, {"line", RtfKw::Line},
    {"listoverridetable", RtfKw::Skip}, {"listtable", RtfKw::Skip}, {"listtext", RtfKw::ListLabel},
    {"lquote", RtfKw::LQuote}, {"ltrmark", RtfKw::LtrMark},
    {"mac", RtfKw::Mac},
    {"nestcell", RtfKw::Cell}, {"nestrow", RtfKw::Row}, {"nonesttables", RtfKw::Skip},
    {"nonshppict", RtfKw::Skip},
    {"object", RtfKw::Skip}, {"operator", RtfKw::Skip},
    {"page", RtfKw::Page}, {"par", RtfKw::Par}, {"pard", RtfKw::Pard}, {"pc", RtfKw::Pc}, {"pca", RtfKw::Pca},
    {"pgdsctbl", RtfKw::Skip}, {"pict", RtfKw::Skip}, {"plain", RtfKw::Plain}, {"pn", RtfKw::Pn},
    {"pnlvl", RtfKw::PnNumbered}, {"pnlvlblt", RtfKw::PnBullet}, {"pnlvlbody", RtfKw::PnNumbered},
    {"pnlvlcont", RtfKw::PnNumbered}, {"pntext", RtfKw::ListLabel}, {"private", RtfKw::Skip},
    {"qc", RtfKw::AlignCenter}, {"qd", RtfKw::AlignLeft}, {"qj", RtfKw::AlignLeft},
    {"ql", RtfKw::AlignLeft}, {"qmspace", RtfKw::QmSpace}, {"qr", RtfKw::AlignRight},
    {"rdblquote", RtfKw::RDblQuote}, {"red", RtfKw::Red}, {"revtbl", RtfKw::Skip},
    {"ri", RtfKw::RightIndent}, {"row", RtfKw::Row}, {"rquote", RtfKw::RQuote},
    {"rsidtbl", RtfKw::Skip}, {"rtlmark", RtfKw::RtlMark},
    {"sect", RtfKw::Sect}, {"shp", RtfKw::Skip}, {"shpinst", RtfKw::Skip}, {"shppict", RtfKw::Skip},
    {"shprslt", RtfKw::Skip}, {"strike", RtfKw::Strike}, {"striked", RtfKw::StrikeDouble},
    {"stylesheet", RtfKw::Skip}, {"subject", RtfKw::Skip},
    {"tab", RtfKw::Tab}, {"tc", RtfKw::Skip}, {"tcn", RtfKw::Skip}, {"template", RtfKw::Skip},
    {"title", RtfKw::Skip}, {"txe", RtfKw::Skip},
    {"u", RtfKw::Unicode}, {"uc", RtfKw::UnicodeSkip}, {"ud", RtfKw::Ud}, {"ul", RtfKw::Underline},
    {"uld", RtfKw::Underline}, {"uldash", RtfKw::Underline}, {"uldashd", RtfKw::Underline},
    {"uldashdd", RtfKw::Underline}, {"uldb", RtfKw::Underline}, {"ulhair", RtfKw::Underline},
    {"ulhwave", RtfKw::Underline}, {"ulldash", RtfKw::Underline}, {"ulnone", RtfKw::UnderlineNone},
    {"ulth", RtfKw::Underline}, {"ulthd", RtfKw::Underline}, {"ulthdash", RtfKw::Underline},
    {"ulthdashd", RtfKw::Underline}, {"ulthdashdd", RtfKw::Underline}, {"ulthldash", RtfKw::Underline},
    {"ululdbwave", RtfKw::Underline}, {"ulw", RtfKw::Underline}, {"ulwave", RtfKw::Underline},
    {"upr", RtfKw::Upr},
    {"v", RtfKw::Hidden},
    {"xe", RtfKw::Skip}, {"xmlnstbl", RtfKw::Skip},
    {"zwj", RtfKw::Zwj}, {"zwnj", RtfKw::Zwnj},
};

} // namespace

// Looks up a control word by binary search, so lookup takes about log2 of the table size in
// comparisons. This only works while Keywords stays sorted in strcmp order: an entry added out of
// place can make this entry or its neighbours unfindable even though they are present. Case
// matters, so "B" is not found even though "b" is.
const RtfKeyword *findRtfKeyword(const char *word)
{
    // The two bounds span the whole constant table, whose size the compiler knows, so adding an
    // entry needs no count kept anywhere else.
    const RtfKeyword *begin = std::begin(Keywords);
    const RtfKeyword *end = std::end(Keywords);
    // lower_bound returns the first entry whose name is not less than the word, which is where the
    // word is or would be inserted. For "ul" this is the "ul" entry itself, ahead of "uld" and the
    // other longer underline words.
    const RtfKeyword *it = std::lower_bound(begin, end, word,
                                            [](const RtfKeyword &k, const char *w) {
                                                // The comparison is heterogeneous, entry against
                                                // plain string, so no RtfKeyword is built for the
                                                // word being searched.
                                                return std::strcmp(k.name, w) < 0;
                                            });
    // The equality check is needed because lower_bound also stops on near misses. "ult" lands on
    // "ulth" because a prefix sorts first, and "ulx" lands on "upr"; both fail strcmp and give
    // nullptr. A word past the last entry, such as "zzz", gives end, which is checked first so
    // that end is never dereferenced.
    return (it != end && std::strcmp(it->name, word) == 0) ? it : nullptr;
}

