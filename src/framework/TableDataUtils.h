#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

// Tab-separated text tables (one record per line) parsed into typed arrays. Supported column
// types: 32-bit integers, floats and strings. A string column yields std::optional<std::string>
// so that an absent cell ("none") differs from an empty one. Unsupported column types are
// rejected when the code is compiled.
class TableDataUtils {
public:
    template <class T>
    using Cell = std::conditional_t<std::is_same_v<T, std::string>, std::optional<std::string>, T>;

    static std::int32_t ParseInt(const std::optional<std::string>& cell);
    static float ParseFloat(const std::optional<std::string>& cell);
    static std::optional<std::string> ParseString(const std::optional<std::string>& cell) { return cell; }

    template <class T>
    static auto GetParser() {
        static_assert(
            std::is_same_v<T, std::int32_t> || std::is_same_v<T, float> || std::is_same_v<T, std::string>,
            "TableDataUtils parses only int32, float and string columns");
        if constexpr (std::is_same_v<T, std::int32_t>) {
            return &ParseInt;
        } else if constexpr (std::is_same_v<T, float>) {
            return &ParseFloat;
        } else {
            return &ParseString;
        }
    }

    // The non-empty lines of the text, carriage returns removed.
    static std::vector<std::string> Split(const std::string& values);

    template <class T1>
    static std::vector<Cell<T1>> Parse(const std::string& values) {
        auto p1 = GetParser<T1>();
        std::vector<Cell<T1>> result;
        for (auto& row : InternalParse(values, 1))
            result.push_back(p1(row[0]));
        return result;
    }

    template <class T1, class T2, class... Rest>
    static std::vector<std::tuple<Cell<T1>, Cell<T2>, Cell<Rest>...>> Parse(const std::string& values) {
        static_assert(sizeof...(Rest) <= 3, "at most five columns");
        constexpr std::size_t n = 2 + sizeof...(Rest);
        auto parsers = std::make_tuple(GetParser<T1>(), GetParser<T2>(), GetParser<Rest>()...);
        std::vector<std::tuple<Cell<T1>, Cell<T2>, Cell<Rest>...>> result;
        for (auto& row : InternalParse(values, n)) {
            result.push_back(ParseRow(parsers, row, std::make_index_sequence<n>{}));
        }
        return result;
    }

private:
    // Rows of exactly `size` cells; missing cells are absent (nullopt).
    static std::vector<std::vector<std::optional<std::string>>> InternalParse(const std::string& values,
                                                                              std::size_t size);

    template <class Parsers, std::size_t... I>
    static auto ParseRow(const Parsers& parsers, const std::vector<std::optional<std::string>>& row,
                         std::index_sequence<I...>) {
        return std::make_tuple(std::get<I>(parsers)(row[I])...);
    }
};
