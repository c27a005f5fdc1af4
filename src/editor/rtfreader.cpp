// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/rtfreader.h"

#include "editor/rtfcodepage.h"
#include "editor/rtfdocumentbuilder.h"
#include "editor/rtfkeywords.h"
#include "editor/rtftokenizer.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Deeper groups than this share the state of the deepest one: a hostile file cannot make the
// reader allocate a state per brace.
constexpr int MaxStateDepth = 10000;
// Indent parameters are clamped to plus or minus this value; at 15 twips a pixel, that is at most
// 2112 px.
constexpr int MaxTwips = 31680;     // 22 inches, the widest indent a page can show
// The cap keeps halfPoints within 12 bits, which is the field CharState::key gives it: 3276 is
// less than 4096.
constexpr int MaxHalfPoints = 3276; // 1638 points
// 24 half-points is 12 points. It applies at the start, after \plain, and for an \fs without a
// positive parameter.
constexpr int DefaultHalfPoints = 24;

// Example: clampInt(40000, -31680, 31680) gives 31680, and clampInt(-5, 0, 255) gives 0.
int clampInt(int value, int low, int high)
{
    return std::max(low, std::min(value, high));
}

// Character formatting in effect in one group. Each group start copies it, and prepareText
// compares it with m_runState to decide where one run of text ends.
struct CharState {
    int font = -1; // \fN; -1: the document's default font (\deff)
    int halfPoints = DefaultHalfPoints;
    int color = -1; // \cfN colour table index; -1 (and an empty entry): no colour of its own
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;

    // Compares hidden, which key() leaves out. Hidden text is dropped before it reaches a run, and
    // charFormat ignores hidden, so states that differ only in hidden still format alike.
    bool operator==(const CharState &o) const
    {
        return font == o.font && halfPoints == o.halfPoints && color == o.color
               && bold == o.bold && italic == o.italic && underline == o.underline
               && strike == o.strike && hidden == o.hidden;
    }
    bool operator!=(const CharState &o) const { return !(*this == o); }

    // Unique for every state: font and colour are at most 20 bits wide here, or they share
    // the key of "no such entry", which formats alike anyway.
    quint64 key() const
    {
        // Layout of the key: bits 0-19 hold font+1, bits 20-39 hold colour+1, bits 40-51 hold
        // halfPoints, and bits 52-55 hold the four flags. For example, font 2, no colour, 24
        // half-points and bold give 3 | 24<<40 | 1<<52. A font of 2000000 falls into 0xFFFFF.
        const quint64 f = (font >= -1 && font < 0xFFFFE) ? quint64(font + 1) : 0xFFFFF;
        const quint64 c = (color >= -1 && color < 0xFFFFE) ? quint64(color + 1) : 0xFFFFF;
        return f | (c << 20) | (quint64(halfPoints) << 40) | (quint64(bold) << 52)
               | (quint64(italic) << 53) | (quint64(underline) << 54) | (quint64(strike) << 55);
    }
};

// Indents in twips, converted to pixels only in blockFormat.
struct ParaState {
    Qt::Alignment align = Qt::AlignLeft;
    int left = 0; // twips
    int right = 0;
    int first = 0;
    bool bullet = false;
};

// Decides in text() and appendUnit() whether incoming text goes to the run, the font or colour
// table, the list label, or nowhere.
enum class Dest : std::uint8_t {
    Text,       // document text
    FontTable,  // font entries
    ColorTable, // colour entries
    ListLabel,  // \pntext, \listtext: the label of a list paragraph
    Pn,         // \pn: list properties, no text
    NoText,     // parsed, text dropped (\upr)
};

// One entry per open group. pushGroup copies the parent's entry, so a group inherits everything,
// and popGroup discards it, so a group's changes end with its closing brace.
struct State {
    CharState ch;
    ParaState para;
    int uc = 1;
    Dest dest = Dest::Text;
    bool pnBullet = false; // inside \pn: \pnlvlblt seen
};

struct FontEntry {
    QString name;
    int codePage = 0; // 0: the document's code page
};

// Pulls tokens from RtfTokenizer, keeps the group stack, gathers runs of equally formatted text,
// and hands runs and paragraph ends to RtfDocumentBuilder.
class RtfParser
{
public:
    RtfParser(const QByteArray &rtf, RtfDocumentBuilder &builder)
        : m_tokens(rtf), m_builder(builder)
    {
        m_stack.reserve(64);
        // The base state sits below the document's own group, so m_stack[1] belongs to {\rtf1 and
        // popGroup treats a size of 2 as the document's closing brace.
        m_stack.push_back(State());
    }

    void run();

private:
    State &state() { return m_stack.back(); }
    void pushGroup();
    void popGroup();
    void skipCurrentGroup();
    bool paragraphEmpty() const;
    void resolveSurrogate(QString &target);
    void controlWord();
    void destination(RtfKw kw);
    void text(const char *bytes, int length);
    void appendUnit(char16_t unit);
    bool consumeSkip();
    void flushBytes();
    void flushRun();
    void prepareText();
    void paragraphEnd();
    void cellEnd();
    void rowEnd();
    void fontTableText(const char *bytes, int length);
    void finishFontEntry();
    int entryCodePage() const;
    void flushEntryName();
    void colorTableText(const char *bytes, int length);
    void labelEnd();
    int codePageOf(int font);
    int currentCodePage() { return codePageOf(state().ch.font); }
    QTextCharFormat charFormat(const CharState &ch);
    QTextBlockFormat blockFormat(const ParaState &para) const;

    RtfTokenizer m_tokens;
    RtfDocumentBuilder &m_builder;
    RtfTextDecoder m_decoder;
    std::vector<State> m_stack;
    int m_phantomDepth = 0; // groups beyond MaxStateDepth
    // Set by \* and cleared after every other token, so it only affects the control word directly
    // after it.
    bool m_starPending = false;
    bool m_done = false;

    int m_ansiCodePage = 1252;
    int m_defaultFont = -1;
    QHash<int, FontEntry> m_fonts;
    std::vector<QColor> m_colors; // index 0 is "automatic" (invalid colour)
    // A lookup is redone when either the font or the document code page differs from the last
    // call. m_cpAnsi starts at 0, while m_ansiCodePage is always positive, so the first call
    // always misses.
    int m_cpFont = -2, m_cpAnsi = 0, m_cpValue = 1252; // last code page lookup
    // Cached formats depend on the font table, the colour table and \deff, so each of these clears
    // the cache when it changes.
    QHash<quint64, QTextCharFormat> m_formats; // by CharState::key(); emptied with the tables

    // font table entry being read
    int m_entryFont = -1;
    int m_entryCharset = -1;
    int m_entryCodePage = 0;
    // Undecoded bytes of a font name, decoded later with the code page of that entry.
    QByteArray m_entryName; // bytes not decoded yet
    QString m_entryText;    // decoded so far
    // colour table entry being read
    int m_red = 0, m_green = 0, m_blue = 0;
    // Distinguishes an entry with no \red, \green or \blue, which becomes an invalid colour
    // meaning automatic, from explicit black.
    bool m_colorSet = false;

    // current run: text of one format, decoded
    QString m_run;
    CharState m_runState;
    // Bytes of a double-byte page held back, so a character split between a \'hh and a literal
    // byte decodes as one.
    QByteArray m_pendingBytes; // double-byte text not decoded yet
    int m_pendingCodePage = 0;
    // Reset at every brace, so fallback never reaches past a group boundary.
    int m_skip = 0;           // fallback units still to skip after \uN
    char16_t m_highSurrogate = 0;

    QString m_label;          // text of the current \pntext/\listtext
    bool m_labelBullet = false; // the paragraph being read has a bullet label
    // Set by \cell and used up by the next text of the row, so a row ends without a trailing tab.
    bool m_cellPending = false; // a cell ended: a tab goes before the next text of the row
};

void RtfParser::run()
{
    for (;;) {
        const RtfTokenizer::Token token = m_tokens.next();
        switch (token) {
        case RtfTokenizer::Token::End:
            m_done = true;
            break;
        case RtfTokenizer::Token::GroupStart:
            // Fallback counting stops at a group start.
            m_skip = 0;
            pushGroup();
            break;
        case RtfTokenizer::Token::GroupEnd:
            m_skip = 0;
            popGroup();
            break;
        case RtfTokenizer::Token::ControlWord:
            controlWord();
            break;
        case RtfTokenizer::Token::ControlSymbol: {
            const char symbol = m_tokens.symbol();
            if (symbol == '*') {
                m_starPending = true;
                // continue skips the reset of m_starPending at the end of the loop, so the star
                // reaches the next token.
                continue;
            }
            if (consumeSkip())
                break;
            switch (symbol) {
            case '\\': case '{': case '}':
                text(&symbol, 1);
                break;
            case '~': appendUnit(0x00A0); break;
            case '-': appendUnit(0x00AD); break;
            case '_': appendUnit(0x2011); break;
            default: break; // \: \| and unknown symbols carry no text
            }
            break;
        }
        case RtfTokenizer::Token::HexByte:
            // A hex byte also counts as a single fallback unit.
            if (!consumeSkip()) {
                const char byte = char(m_tokens.byte());
                text(&byte, 1);
            }
            break;
        case RtfTokenizer::Token::Text:
            text(m_tokens.text(), m_tokens.textLength());
            break;
        }
        m_starPending = false;
        if (m_done)
            break;
    }

    // End of data, or the outermost group closed: whatever was read stays.
    flushBytes();
    // A high surrogate still waiting at the end has no low half left to arrive, so it becomes
    // U+FFFD.
    if (m_highSurrogate) {
        m_highSurrogate = 0;
        appendUnit(0xFFFD);
    }
    flushRun();
    const State &s = state();
    // The last paragraph is a bullet either because of \pn or because of its list label.
    m_builder.finish(blockFormat(s.para), s.para.bullet || m_labelBullet, charFormat(s.ch));
}

void RtfParser::pushGroup()
{
    // Past the limit only a counter grows, and each later closing brace must bring it back down
    // before any real state is popped.
    if (int(m_stack.size()) >= MaxStateDepth) {
        ++m_phantomDepth;
        return;
    }
    m_stack.push_back(m_stack.back());
}

void RtfParser::popGroup()
{
    if (m_phantomDepth > 0) {
        --m_phantomDepth;
        return;
    }
    // A size of 2 means the group closing now is the document's own group. A size of 1 means a
    // stray closing brace before any group opened. Both end the reading.
    if (m_stack.size() <= 2) {
        // The document's group closed: the RTF ends here, and its last paragraph takes the
        // paragraph format in effect at that point.
        m_done = true;
        return;
    }
    // Copied because pop_back would destroy the state that the switch below still reads.
    const State closed = m_stack.back();
    m_stack.pop_back();
    State &parent = m_stack.back();
    switch (closed.dest) {
    case Dest::FontTable:
        // An entry ends when the table closes, or when one of its inner groups closes with a name
        // not yet ended by ';'. In {\fonttbl{\f0 Arial;}}, the ';' already ended the entry, so the
        // outer close only resets the fields.
        if (parent.dest != Dest::FontTable || !m_entryName.isEmpty() || !m_entryText.isEmpty())
            finishFontEntry();
        break;
    case Dest::ListLabel:
        // Only the outermost label group ends the label, so text in nested groups inside \pntext
        // adds to the same label.
        if (parent.dest != Dest::ListLabel)
            labelEnd();
        break;
    case Dest::Pn:
        // A bullet found in \pn passes to the paragraph only when the \pn group sits directly in
        // document text.
        if (parent.dest != Dest::Pn && closed.pnBullet && parent.dest == Dest::Text)
            parent.para.bullet = true;
        break;
    default:
        break;
    }
}

// The destination is set on the current group's state, so it lasts exactly until that group
// closes.
void RtfParser::destination(RtfKw kw)
{
    State &s = state();
    switch (kw) {
    case RtfKw::FontTable:
        s.dest = Dest::FontTable;
        m_entryFont = -1;
        m_entryCharset = -1;
        m_entryCodePage = 0;
        m_entryName.clear();
        m_entryText.clear();
        break;
    case RtfKw::ColorTable:
        s.dest = Dest::ColorTable;
        m_colors.clear();
        m_formats.clear();
        m_colorSet = false;
        m_red = m_green = m_blue = 0;
        break;
    case RtfKw::ListLabel:
        // Bytes already buffered belong to the run of body text, so they are decoded before text
        // starts going to the label.
        flushBytes();
        s.dest = Dest::ListLabel;
        m_label.clear();
        break;
    case RtfKw::Pn:
        s.dest = Dest::Pn;
        s.pnBullet = false;
        break;
    case RtfKw::Upr:
        s.dest = Dest::NoText;
        break;
    case RtfKw::Ud:
        if (m_stack.size() > 1 && m_stack[m_stack.size() - 2].dest == Dest::NoText)
            s.dest = m_stack.size() > 2 ? m_stack[m_stack.size() - 3].dest : Dest::Text;
        break;
    default:
        break;
    }
}

void RtfParser::controlWord()
{
    const char *word = m_tokens.word();
    const bool hasParam = m_tokens.hasParam();
    const int param = m_tokens.param();
    const RtfKeyword *keyword = findRtfKeyword(word);

    // A starred word that is unknown or marked Skip means the whole group is skipped. Other
    // starred known words, such as \fldrslt, are handled like unstarred ones.
    if (m_starPending && (!keyword || keyword->kw == RtfKw::Skip)) {
        // {\*\unknown ...}: a destination we do not know, so none of it is text
        m_starPending = false;
        skipCurrentGroup();
        return;
    }
    m_starPending = false;
    if (!keyword) {
        consumeSkip();
        return;
    }
    const RtfKw kw = keyword->kw;
    if (kw == RtfKw::Skip) {
        skipCurrentGroup();
        return;
    }
    if (kw == RtfKw::Bin) {
        // Skips the raw binary bytes without treating them as text or as fallback.
        if (hasParam)
            m_tokens.skipBytes(param);
        return;
    }
    if (kw == RtfKw::Unicode) {
        if (!hasParam)
            return;
        int value = param < 0 ? param + 65536 : param;
        if (value < 0 || value > 0xFFFF)
            value = 0xFFFD;
        appendUnit(char16_t(value));
        m_skip = state().uc;
        return;
    }
    if (consumeSkip())
        return;

    State &s = state();
    // \b and \b1 turn the property on; \b0 turns it off.
    const bool on = !hasParam || param != 0;
    switch (kw) {
    case RtfKw::FontTable: case RtfKw::ColorTable: case RtfKw::ListLabel: case RtfKw::Pn: case RtfKw::Upr:
    case RtfKw::Ud:
        destination(kw);
        break;
    case RtfKw::Bold: s.ch.bold = on; break;
    case RtfKw::Italic: s.ch.italic = on; break;
    case RtfKw::Underline: s.ch.underline = on; break;
    case RtfKw::UnderlineNone: s.ch.underline = false; break;
    case RtfKw::Strike: case RtfKw::StrikeDouble: s.ch.strike = on; break;
    case RtfKw::Hidden: s.ch.hidden = on; break;
    case RtfKw::Font:
        if (!hasParam)
            break;
        // Inside the font table, \fN starts a new entry. An earlier entry whose name was not ended
        // by ';' is finished first.
        if (s.dest == Dest::FontTable) {
            if (!m_entryName.isEmpty() || !m_entryText.isEmpty())
                finishFontEntry();
            m_entryFont = param;
        } else {
            s.ch.font = param;
        }
        break;
    case RtfKw::FontSize:
        // \fs0, a negative value or a missing parameter restores 24; \fs9000 becomes 3276.
        s.ch.halfPoints = (hasParam && param > 0) ? std::min(param, MaxHalfPoints)
                                                  : DefaultHalfPoints;
        break;
    // A missing parameter means no colour of its own; a negative index becomes 0, the automatic
    // entry.
    case RtfKw::Color: s.ch.color = hasParam ? std::max(param, 0) : -1; break;
    case RtfKw::Plain: s.ch = CharState(); break;
    case RtfKw::Pard: s.para = ParaState(); break;
    case RtfKw::AlignLeft: s.para.align = Qt::AlignLeft; break;
    case RtfKw::AlignCenter: s.para.align = Qt::AlignHCenter; break;
    case RtfKw::AlignRight: s.para.align = Qt::AlignRight; break;
    case RtfKw::LeftIndent: s.para.left = clampInt(param, -MaxTwips, MaxTwips); break;
    case RtfKw::RightIndent: s.para.right = clampInt(param, -MaxTwips, MaxTwips); break;
    case RtfKw::FirstIndent: s.para.first = clampInt(param, -MaxTwips, MaxTwips); break;
    case RtfKw::PnBullet: if (s.dest == Dest::Pn) s.pnBullet = true; break;
    case RtfKw::PnNumbered: if (s.dest == Dest::Pn) s.pnBullet = false; break;
    case RtfKw::Ansi: m_ansiCodePage = 1252; break;
    case RtfKw::Mac: m_ansiCodePage = 10000; break;
    case RtfKw::Pc: m_ansiCodePage = 437; break;
    case RtfKw::Pca: m_ansiCodePage = 850; break;
    case RtfKw::AnsiCpg:
        if (hasParam && param > 0 && param < 100000)
            m_ansiCodePage = param;
        break;
    case RtfKw::DefaultFont:
        if (hasParam) {
            m_defaultFont = param;
            // Formats for text in font -1 depend on \deff, so the cache is emptied.
            m_formats.clear();
        }
        break;
    case RtfKw::FontCharset: if (s.dest == Dest::FontTable && hasParam) m_entryCharset = param; break;
    case RtfKw::FontCodePage:
        if (s.dest == Dest::FontTable && hasParam && param > 0 && param < 100000)
            m_entryCodePage = param;
        break;
    case RtfKw::Red: m_red = clampInt(param, 0, 255); m_colorSet = true; break;
    case RtfKw::Green: m_green = clampInt(param, 0, 255); m_colorSet = true; break;
    case RtfKw::Blue: m_blue = clampInt(param, 0, 255); m_colorSet = true; break;
    case RtfKw::Par: paragraphEnd(); break;
    case RtfKw::Sect: case RtfKw::Page:
        // a section or page break ends a paragraph only when text precedes it on its line
        if (!paragraphEmpty())
            paragraphEnd();
        break;
    case RtfKw::Line: appendUnit(0x2028); break;
    case RtfKw::Tab: appendUnit(u'\t'); break;
    case RtfKw::Cell: cellEnd(); break;
    case RtfKw::Row: rowEnd(); break;
    case RtfKw::UnicodeSkip: s.uc = clampInt(param, 0, 16); break;
    case RtfKw::EmDash: appendUnit(0x2014); break;
    case RtfKw::EnDash: appendUnit(0x2013); break;
    case RtfKw::BulletChar: appendUnit(0x2022); break;
    case RtfKw::LQuote: appendUnit(0x2018); break;
    case RtfKw::RQuote: appendUnit(0x2019); break;
    case RtfKw::LDblQuote: appendUnit(0x201C); break;
    case RtfKw::RDblQuote: appendUnit(0x201D); break;
    case RtfKw::EmSpace: appendUnit(0x2003); break;
    case RtfKw::EnSpace: appendUnit(0x2002); break;
    case RtfKw::QmSpace: appendUnit(0x2005); break;
    case RtfKw::Zwj: appendUnit(0x200D); break;
    case RtfKw::Zwnj: appendUnit(0x200C); break;
    case RtfKw::LtrMark: appendUnit(0x200E); break;
    case RtfKw::RtlMark: appendUnit(0x200F); break;
    default: break;
    }
}

// The tokenizer jumps to the matching brace, and popGroup then drops the state pushed for that
// group's opening brace. When data ends inside the group, reading stops.
void RtfParser::skipCurrentGroup()
{
    if (m_phantomDepth == 0 && m_stack.size() <= 2)
        return; // never the document's own group: its text would be lost
    if (m_tokens.skipGroup())
        popGroup();
    else
        m_done = true;
}

bool RtfParser::consumeSkip()
{
    if (m_skip <= 0)
        return false;
    --m_skip;
    return true;
}

// True when nothing has been written since the last paragraph mark: the builder is at a block
// start, and neither the run nor the byte buffer holds text.
bool RtfParser::paragraphEmpty() const
{
    return m_builder.atParagraphStart() && m_run.isEmpty() && m_pendingBytes.isEmpty();
}

// Font -1 means the \deff font. A font not in the table, or one without a code page, uses the
// document's page. For example, \f1 declared with \fcharset204 gives 1251.
int RtfParser::codePageOf(int font)
{
    if (font < 0)
        font = m_defaultFont;
    if (font == m_cpFont && m_ansiCodePage == m_cpAnsi)
        return m_cpValue;
    const auto it = m_fonts.constFind(font);
    m_cpFont = font;
    m_cpAnsi = m_ansiCodePage;
    m_cpValue = (it != m_fonts.constEnd() && it->codePage > 0) ? it->codePage : m_ansiCodePage;
    return m_cpValue;
}

// Called before anything else is appended, so a lone high surrogate becomes U+FFFD in front of the
// text that follows it.
void RtfParser::resolveSurrogate(QString &target)
{
    if (m_highSurrogate) {
        m_highSurrogate = 0;
        target.append(QChar(0xFFFD)); // a high surrogate without its low half
    }
}

void RtfParser::prepareText()
{
    // A change of format closes the current run first, so each run goes to the builder with one
    // format.
    if (state().ch != m_runState) {
        flushBytes();
        flushRun();
        m_runState = state().ch;
    }
    // The cell separator tab goes into the run after any format change, so it takes the format of
    // the next cell's text.
    if (m_cellPending) {
        m_cellPending = false;
        flushBytes();
        resolveSurrogate(m_run);
        m_run.append(QLatin1Char('\t'));
    }
}

void RtfParser::text(const char *bytes, int length)
{
    while (length > 0 && m_skip > 0) { // fallback bytes of the last \uN
        ++bytes;
        --length;
        --m_skip;
    }
    if (length <= 0)
        return;
    State &s = state();
    switch (s.dest) {
    case Dest::Text:
        break;
    case Dest::FontTable:
        fontTableText(bytes, length);
        return;
    case Dest::ColorTable:
        colorTableText(bytes, length);
        return;
    case Dest::ListLabel: {
        // Label text is decoded immediately with the current font's page, without the buffering
        // used for body text.
        const int cp = currentCodePage();
        resolveSurrogate(m_label);
        if (RtfCodePage::isDoubleByte(cp))
            m_decoder.decode(cp, QByteArray(bytes, length), m_label);
        else
            for (int i = 0; i < length; ++i)
                m_label.append(QChar(m_decoder.decodeByte(cp, static_cast<unsigned char>(bytes[i]))));
        return;
    }
    default:
        return;
    }
    // Hidden text is dropped entirely, before it can start a run or flush one.
    if (s.ch.hidden)
        return;
    prepareText();
    const int cp = currentCodePage();
    if (RtfCodePage::isDoubleByte(cp)) {
        // A character may span a \'hh and a literal byte: decode the bytes together later.
        if (cp != m_pendingCodePage)
            flushBytes();
        m_pendingCodePage = cp;
        m_pendingBytes.append(bytes, length);
        return;
    }
    flushBytes();
    resolveSurrogate(m_run);
    // When every byte is ASCII, the bytes are appended as Latin-1 without any table lookups.
    bool ascii = true;
    for (int i = 0; i < length && ascii; ++i)
        ascii = static_cast<unsigned char>(bytes[i]) < 0x80;
    if (ascii) {
        m_run.append(QLatin1String(bytes, length));
        return;
    }
    for (int i = 0; i < length; ++i)
        m_run.append(QChar(m_decoder.decodeByte(cp, static_cast<unsigned char>(bytes[i]))));
}

// The target is chosen by destination. In the font table, pending name bytes are decoded first, so
// the unit follows them in order.
void RtfParser::appendUnit(char16_t unit)
{
    State &s = state();
    QString *target = nullptr;
    if (s.dest == Dest::Text) {
        if (s.ch.hidden)
            return;
        // prepareText and flushBytes come first, so buffered bytes decode before this unit and
        // keep their order.
        prepareText();
        flushBytes();
        target = &m_run;
    } else if (s.dest == Dest::ListLabel) {
        target = &m_label;
    } else if (s.dest == Dest::FontTable) {
        flushEntryName();
        target = &m_entryText;
    } else {
        return;
    }
    if (QChar::isHighSurrogate(unit)) {
        resolveSurrogate(*target);
        m_highSurrogate = unit;
        return;
    }
    if (QChar::isLowSurrogate(unit)) {
        if (m_highSurrogate) {
            target->append(QChar(m_highSurrogate));
            target->append(QChar(unit));
            m_highSurrogate = 0;
        } else {
            target->append(QChar(0xFFFD)); // a low surrogate without its high half
        }
        return;
    }
    resolveSurrogate(*target);
    target->append(QChar(unit));
}

// Decodes the buffered double-byte text into the run with the page it was buffered under.
void RtfParser::flushBytes()
{
    if (m_pendingBytes.isEmpty())
        return;
    resolveSurrogate(m_run);
    m_decoder.decode(m_pendingCodePage, m_pendingBytes, m_run);
    m_pendingBytes.clear();
}

// The run is inserted with the format of the state it was gathered in, not the current state's
// format.
void RtfParser::flushRun()
{
    if (m_run.isEmpty())
        return;
    m_builder.insertText(m_run, charFormat(m_runState));
    m_run.clear();
}

// A paragraph mark only counts in document text. In tables or labels it does nothing.
void RtfParser::paragraphEnd()
{
    if (state().dest != Dest::Text)
        return;
    flushBytes();
    resolveSurrogate(m_run);
    flushRun();
    // A cell that ended just before the mark adds no tab at the start of the next paragraph.
    m_cellPending = false;
    const State &s = state();
    m_builder.endParagraph(blockFormat(s.para), s.para.bullet || m_labelBullet,
                           charFormat(s.ch));
    // The next paragraph's own label decides whether it is a bullet.
    m_labelBullet = false;
}

// Example: "a\cell b\cell\row" gives "a", then a tab and "b", then a paragraph end. The second
// pending tab is dropped by \row.
void RtfParser::cellEnd()
{
    if (state().dest != Dest::Text)
        return;
    // A cell that ended with its own paragraph mark needs no separator.
    if (!paragraphEmpty())
        m_cellPending = true;
}

void RtfParser::rowEnd()
{
    if (state().dest != Dest::Text)
        return;
    m_cellPending = false;
    // A \row right after a paragraph mark adds no empty paragraph.
    if (!paragraphEmpty())
        paragraphEnd();
}

// Each ';' ends one font entry. The name bytes stay undecoded until the entry is finished, when
// its \fcharset or \cpg is known.
void RtfParser::fontTableText(const char *bytes, int length)
{
    for (int i = 0; i < length; ++i) {
        if (bytes[i] == ';')
            finishFontEntry();
        else
            m_entryName.append(bytes[i]);
    }
}

// \cpg takes precedence over \fcharset. A result of 0 means neither gave a page, and callers then
// use the document's page.
int RtfParser::entryCodePage() const
{
    int codePage = m_entryCodePage;
    if (codePage <= 0 && m_entryCharset >= 0)
        codePage = RtfCodePage::forCharset(m_entryCharset);
    return codePage;
}

void RtfParser::flushEntryName()
{
    if (m_entryName.isEmpty())
        return;
    const int codePage = entryCodePage();
    m_decoder.decode(codePage > 0 ? codePage : m_ansiCodePage, m_entryName, m_entryText);
    m_entryName.clear();
}

// Entries without a font number or with a blank name are dropped. The entry fields are reset
// either way, ready for the next entry.
void RtfParser::finishFontEntry()
{
    flushEntryName();
    resolveSurrogate(m_entryText);
    const QString name = m_entryText.trimmed();
    if (m_entryFont >= 0 && !name.isEmpty()) {
        m_fonts.insert(m_entryFont, FontEntry{name, entryCodePage()});
        m_cpFont = -2; // the code page cache may name this font
        m_formats.clear();
    }
    m_entryName.clear();
    m_entryText.clear();
    m_entryFont = -1;
    m_entryCharset = -1;
    m_entryCodePage = 0;
}

// Each ';' closes one entry, and other text is ignored. "{\colortbl;\red255\green0\blue0;}" gives
// an automatic index 0 and red at index 1.
void RtfParser::colorTableText(const char *bytes, int length)
{
    for (int i = 0; i < length; ++i) {
        if (bytes[i] != ';')
            continue;
        m_colors.push_back(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
        m_formats.clear();
        m_colorSet = false;
        m_red = m_green = m_blue = 0;
    }
}

// Only a single remaining character can be a bullet. A label of U+00B7 is one, but "1." is not.
bool isBulletLabel(const QString &label)
{
    if (label.size() != 1)
        return false;
    switch (label.at(0).unicode()) {
    case 0x2022: case 0x00B7: case 0x25CF: case 0x25E6: case 0x25AA: case 0x25AB:
    case 0x25A0: case 0x25A1: case 0x25CB: case 0x2023: case 0x2043: case 0x2219:
    case 0x2013: case 0x2014: case 0x2212: case 0x27A2: case 0x2713: case 0x2714:
    case 0x2666: case 0x25C6: case 0x2756: case 0x25BA: case 0x25B8: case 0x2192:
    case u'-': case u'*': case u'o': case u'v': case u'n': case u'q': case u'\u00A7':
    case u'\u00D8': case u'\u00FC': case u'\u00A8':
        return true;
    default:
        // Symbol and Wingdings bullets that reach us in the private use area
        return label.at(0).unicode() >= 0xF000 && label.at(0).unicode() <= 0xF0FF;
    }
}

// Runs after popGroup has dropped the label group, so the appendUnit calls below write to the
// parent's destination, normally the body text. Tabs and no-break spaces are removed only for the
// bullet test; a numbered label keeps them.
void RtfParser::labelEnd()
{
    resolveSurrogate(m_label);
    QString text = m_label;
    m_label.clear();
    QString core = text;
    core.remove(QLatin1Char('\t'));
    core.remove(QChar(0x00A0));
    core = core.trimmed();
    if (core.isEmpty())
        return;
    if (isBulletLabel(core)) {
        m_labelBullet = true;
        return;
    }
    // A numbered or lettered label: the number stays visible as text.
    int i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    for (const QChar c : QStringView(text).mid(i))
        appendUnit(c.unicode());
}

// Formats are cached by CharState::key. The font family is set only for a named entry, and the
// size is halfPoints / 2.0, so 24 gives 12 pt. A colour applies only when its index holds a valid
// entry.
QTextCharFormat RtfParser::charFormat(const CharState &ch)
{
    const quint64 key = ch.key();
    const auto cached = m_formats.constFind(key);
    if (cached != m_formats.constEnd())
        return *cached;
    QTextCharFormat f;
    const int fontNumber = ch.font >= 0 ? ch.font : m_defaultFont;
    const auto font = m_fonts.constFind(fontNumber);
    if (font != m_fonts.constEnd() && !font->name.isEmpty())
        f.setFontFamilies(QStringList{font->name});
    f.setFontPointSize(ch.halfPoints / 2.0);
    if (ch.bold)
        f.setFontWeight(QFont::Bold);
    if (ch.italic)
        f.setFontItalic(true);
    if (ch.underline)
        f.setFontUnderline(true);
    if (ch.strike)
        f.setFontStrikeOut(true);
    if (ch.color >= 0 && ch.color < int(m_colors.size()) && m_colors[ch.color].isValid())
        f.setForeground(m_colors[ch.color]);
    m_formats.insert(key, f);
    return f;
}

// Left alignment and zero indents are left unset, so they stay at Qt's defaults. For example,
// \li720 gives a 48 px left margin.
QTextBlockFormat RtfParser::blockFormat(const ParaState &para) const
{
    QTextBlockFormat f;
    if (para.align != Qt::AlignLeft)
        f.setAlignment(para.align);
    // twips to pixels at 96 dpi: 15 twips a pixel
    if (para.left)
        f.setLeftMargin(para.left / 15.0);
    if (para.right)
        f.setRightMargin(para.right / 15.0);
    if (para.first)
        f.setTextIndent(para.first / 15.0);
    return f;
}

} // namespace

namespace RtfReader {

// Skips leading spaces, tabs and line breaks, then requires "{\rtf". Data shorter than that gives
// a shorter slice and returns false.
bool looksLikeRtf(const QByteArray &data)
{
    int i = 0;
    while (i < data.size() && (data.at(i) == ' ' || data.at(i) == '\t' || data.at(i) == '\r'
                               || data.at(i) == '\n'))
        ++i;
    return data.mid(i, 5) == "{\\rtf";
}

// Empties the document and rebuilds it in replacing mode, with undo recording off, then restores
// the previous undo setting.
void read(const QByteArray &rtf, QTextDocument *doc)
{
    if (!doc)
        return;
    // Replacing the whole content leaves nothing to undo (clear() empties the history too);
    // recording every run as an undo step would cost more than the reading itself.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    doc->clear();
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    RtfDocumentBuilder builder(cursor, true);
    RtfParser(rtf, builder).run();
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(undo);
}

// Replaces the selection inside one edit block, so the whole paste undoes as a single step.
void insert(const QByteArray &rtf, QTextCursor &cursor)
{
    if (cursor.isNull())
        return;
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    RtfDocumentBuilder builder(cursor, false);
    RtfParser(rtf, builder).run();
    cursor.endEditBlock();
}

} // namespace RtfReader
