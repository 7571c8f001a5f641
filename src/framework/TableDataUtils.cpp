/*
 * Turns tab-separated text into rows of optional cells, and cells into numbers, giving 0 for a
 * cell it cannot read. Split cuts the text into lines, InternalParse cuts each line into a fixed
 * number of cells, and the header's Parse templates hand those cells to the parser of each
 * column's type.
 */
#include "framework/TableDataUtils.h"

#include "platform/engine/Numbers.h"

namespace {
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string Trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsSpace(s[b]))
        ++b;
    while (e > b && IsSpace(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}
}  // namespace

std::int32_t TableDataUtils::ParseInt(const std::optional<std::string>& cell) {
    if (!cell) return 0;
    std::string text = Trim(*cell);
    // "+7" is read as 7, while "+-7" and a lone "+" give 0.
    if (!text.empty() && text[0] == '+') {
        text.erase(0, 1);
        if (text.empty() || text[0] == '-' || text[0] == '+') return 0;  // one sign at most
    }
    return engine::ParseNumber<std::int32_t>(text).value_or(0);
}

float TableDataUtils::ParseFloat(const std::optional<std::string>& cell) {
    if (!cell) return 0;
    std::string text = Trim(*cell);
    // Thousands separators may appear in the whole-number part only.
    const std::size_t point = text.find_first_of(".eE");
    // For "1,234.5" the point is at 5: "1,234" loses its comma and ".5" is put back, giving
    // 1234.5. In "1.2,5" the comma lies after the point, survives, and makes the character check
    // below return 0.
    const std::string whole = text.substr(0, point);
    std::string cleaned;
    for (char c : whole) {
        if (c != ',') cleaned += c;
    }
    if (point != std::string::npos) cleaned += text.substr(point);
    if (cleaned.empty()) return 0;
    for (char c : cleaned) {
        const bool allowed =
            (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
        if (!allowed) return 0;  // no "inf", "nan" or hexadecimal forms
    }
    if (cleaned[0] == '+') {
        cleaned.erase(0, 1);
        if (cleaned.empty() || cleaned[0] == '-' || cleaned[0] == '+') return 0;  // one sign at most
    }
    return engine::ParseNumber<float>(cleaned).value_or(0);
}

std::vector<std::string> TableDataUtils::Split(const std::string& values) {
    std::string text;
    text.reserve(values.size());
    for (char c : values) {
        if (c != '\r') text += c;
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Start equals the size after a final newline or for empty text; the line is then empty, is
    // skipped, and the loop ends.
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty()) lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

std::vector<std::vector<std::optional<std::string>>> TableDataUtils::InternalParse(const std::string& values,
                                                                                   std::size_t size) {
    std::vector<std::vector<std::optional<std::string>>> rows;
    for (const std::string& line : Split(values)) {
        std::vector<std::optional<std::string>> row;
        std::size_t start = 0;
        // Columns past `size` are ignored: "a\tb\tc" with size 2 gives "a" and "b".
        while (row.size() < size) {
            const std::size_t tab = line.find('\t', start);
            row.emplace_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        // With size 2, "a" gives an absent second cell, but "a\t" gives an empty one.
        row.resize(size);  // absent cells stay nullopt
        rows.push_back(std::move(row));
    }
    return rows;
}
