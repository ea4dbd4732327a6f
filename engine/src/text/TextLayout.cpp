/*
 * Splits UTF-8 text into lines, first at line feeds and then by width, using the caller's
 * measuring function. For each line wrap() asks how many characters fit, turns that into a byte
 * offset, and moves the cut back where it can if it would split a Latin word or start the next
 * line with a closing mark.
 */
#include "text/TextLayout.h"

#include <algorithm>
#include <cstring>

namespace engine::text_detail {
namespace {
std::size_t utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;  // a stray byte counts as one character
}

// The byte offset `chars` characters after `from`.
std::size_t byteOffset(const std::string& s, std::size_t from, int chars) {
    std::size_t i = from;
    for (int n = 0; n < chars && i < s.size(); ++n) i += utf8Length(static_cast<unsigned char>(s[i]));
    // A character truncated at the end of the string would otherwise step past it.
    return std::min(i, s.size());
}

std::size_t previousCharStart(const std::string& s, std::size_t at) {
    std::size_t i = at;
    while (i > 0) {
        --i;
        // Bytes of the form 10xxxxxx continue a character, so the walk goes on to its lead byte.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) break;
    }
    return i;
}

bool startsWithClosingMark(const std::string& s, std::size_t at) {
    static const char* const kMarks[] = {"，", "。", "！", "？", "、", "；", "：", "”", "’", "）",
                                         "》", "」", "…",  ",",  ".",  "!",  "?",  ";", ":", ")"};
    for (const char* m : kMarks)
        if (s.compare(at, std::strlen(m), m) == 0) return true;
    return false;
}

// ASCII punctuation counts too, so a word and its full stop stay together when the line has a
// space to break at.
bool isWordByte(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u < 0x80 && u != ' ' && u != '\t';
}

// Each cut lies beyond pos, so the loop ends even when measure reports that nothing fits.
void wrap(const std::string& para, int width, const MeasureFn& measure, std::vector<std::string>& lines) {
    if (width <= 0 || para.empty()) {
        lines.push_back(para);
        return;
    }
    std::size_t pos = 0;
    while (pos < para.size()) {
        int count = 0;
        measure(para.c_str() + pos, width, &count);
        std::size_t cut = byteOffset(para, pos, std::max(count, 1));  // at least one character a line
        if (cut < para.size() && count > 0 && isWordByte(para[cut]) && isWordByte(para[cut - 1])) {
            // Inside a Latin word: break at the last space of the line if there is one.
            std::size_t space = para.rfind(' ', cut - 1);
            // With 8 characters fitting, "hello world" is cut at 8 and moved back to the space at
            // 5, giving "hello" and "world". Without such a space the word is split.
            if (space != std::string::npos && space > pos) cut = space;
        } else if (cut < para.size() && count > 1 && startsWithClosingMark(para, cut)) {
            // The character before the mark moves down with it.
            std::size_t back = previousCharStart(para, cut);
            // With two characters fitting, "你好，" is cut at byte 6 and moved back to 3, giving "你"
            // and "好，".
            if (back > pos) cut = back;
        }
        std::string line = para.substr(pos, cut - pos);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
        pos = cut;
        while (pos < para.size() && para[pos] == ' ') ++pos;
    }
}
}  // namespace

// Blank lines are kept: "a" followed by a line feed gives "a" and an empty line, while empty text
// gives no lines.
std::vector<std::string> layoutLines(const std::string& text, int width, const MeasureFn& measure) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        std::string para = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        wrap(para, width, measure, lines);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace engine::text_detail
