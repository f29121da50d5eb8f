#include "search/result_values.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

#include "util/code_page.h"
#include "util/codec.h"

namespace fw {
namespace {

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

void SkipBlanks(std::string_view text, std::size_t& i) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
}

// Digits at `i`, at most `maxDigits` of them; nothing when there are none.
std::optional<int> Number(std::string_view text, std::size_t& i, std::size_t maxDigits) {
    const std::size_t start = i;
    int value = 0;
    while (i < text.size() && IsDigit(text[i]) && i - start < maxDigits) {
        value = value * 10 + (text[i] - '0');
        ++i;
    }
    return i == start ? std::nullopt : std::optional<int>(value);
}

bool Expect(std::string_view text, std::size_t& i, std::string_view what) {
    if (text.substr(i, what.size()) != what) {
        return false;
    }
    i += what.size();
    return true;
}

int DaysInMonth(int year, int month) {
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

std::optional<Text> Base32ToHex(std::string_view digits) {
    Text hex;
    std::uint64_t buffer = 0;
    int bits = 0;
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char c : digits) {
        const char lower = Lower(c);
        int value = 0;
        if (lower >= 'a' && lower <= 'z') {
            value = lower - 'a';
        } else if (c >= '2' && c <= '7') {
            value = c - '2' + 26;
        } else {
            return std::nullopt;
        }
        buffer = (buffer << 5) | static_cast<std::uint64_t>(value);
        bits += 5;
        while (bits >= 4) {
            bits -= 4;
            hex += kHex[(buffer >> bits) & 0xF];
        }
    }
    return hex;
}

}  // namespace

std::optional<double> SizeInBytes(std::string_view sizeText) {
    std::size_t i = 0;
    SkipBlanks(sizeText, i);
    const std::size_t numberStart = i;
    while (i < sizeText.size() && (IsDigit(sizeText[i]) || sizeText[i] == '.' || sizeText[i] == ',')) {
        ++i;
    }
    std::string number(sizeText.substr(numberStart, i - numberStart));
    std::erase(number, ',');  // "1,024 MB"
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (number.empty() || error != std::errc() || end != number.data() + number.size()) {
        return std::nullopt;
    }
    SkipBlanks(sizeText, i);
    std::string unit;
    for (; i < sizeText.size(); ++i) {
        unit += Lower(sizeText[i]);
    }
    while (!unit.empty() && (unit.back() == ' ' || unit.back() == '\t')) {
        unit.pop_back();
    }
    static constexpr std::array<std::string_view, 5> kUnits = {"b", "kb", "mb", "gb", "tb"};
    static constexpr std::array<std::string_view, 5> kBinaryUnits = {"", "kib", "mib", "gib", "tib"};
    for (std::size_t power = 0; power < kUnits.size(); ++power) {
        if (unit == kUnits[power] || (power > 0 && unit == kBinaryUnits[power])) {
            return value * std::pow(1024.0, static_cast<double>(power));
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> LeadingCount(std::string_view text) {
    std::size_t i = 0;
    SkipBlanks(text, i);
    const std::size_t start = i;
    std::int64_t value = 0;
    while (i < text.size() && IsDigit(text[i])) {
        if (value > (INT64_MAX - 9) / 10) {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
        ++i;
    }
    return i == start ? std::nullopt : std::optional<std::int64_t>(value);
}

std::optional<std::int64_t> DateKey(std::string_view dateText) {
    static const Text kYear = Utf8ToGbk("年");
    static const Text kMonth = Utf8ToGbk("月");
    static const Text kDay = Utf8ToGbk("日");
    std::size_t i = 0;
    SkipBlanks(dateText, i);
    const std::size_t yearStart = i;
    const std::optional<int> year = Number(dateText, i, 4);
    if (!year || i - yearStart != 4) {
        return std::nullopt;
    }
    std::optional<int> month;
    std::optional<int> day;
    if (i < dateText.size() && (dateText[i] == '-' || dateText[i] == '/' || dateText[i] == '.')) {
        const char separator = dateText[i++];
        month = Number(dateText, i, 2);
        if (!month || i >= dateText.size() || dateText[i] != separator) {
            return std::nullopt;
        }
        ++i;
        day = Number(dateText, i, 2);
    } else if (Expect(dateText, i, kYear)) {
        month = Number(dateText, i, 2);
        if (!month || !Expect(dateText, i, kMonth)) {
            return std::nullopt;
        }
        day = Number(dateText, i, 2);
        if (day && !Expect(dateText, i, kDay)) {
            return std::nullopt;
        }
    }
    if (!month || !day || *month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(*year, *month)) {
        return std::nullopt;
    }
    int hour = 0;
    int minute = 0;
    int second = 0;
    SkipBlanks(dateText, i);
    if (i < dateText.size()) {
        const std::optional<int> h = Number(dateText, i, 2);
        if (!h || !Expect(dateText, i, ":")) {
            return std::nullopt;
        }
        const std::optional<int> m = Number(dateText, i, 2);
        if (!m) {
            return std::nullopt;
        }
        hour = *h;
        minute = *m;
        if (Expect(dateText, i, ":")) {
            const std::optional<int> s = Number(dateText, i, 2);
            if (!s) {
                return std::nullopt;
            }
            second = *s;
        }
        SkipBlanks(dateText, i);
        if (i != dateText.size() || hour > 23 || minute > 59 || second > 59) {
            return std::nullopt;
        }
    }
    return ((((static_cast<std::int64_t>(*year) * 100 + *month) * 100 + *day) * 100 + hour) * 100 + minute) *
               100 +
           second;
}

std::optional<Text> InfoHashOf(std::string_view magnetLink) {
    // "%3A" for the colon and capitals anywhere: compare on the decoded, lower-cased link.
    Text link = UrlDecode(magnetLink, /*utf8=*/false);
    for (char& c : link) {
        c = Lower(c);
    }
    const std::size_t marker = link.find("btih:");
    if (marker == Text::npos) {
        return std::nullopt;
    }
    std::size_t end = marker + 5;
    while (end < link.size() && std::isalnum(static_cast<unsigned char>(link[end])) != 0) {
        ++end;
    }
    const std::string_view digits = std::string_view(link).substr(marker + 5, end - marker - 5);
    if (digits.size() == 40) {
        for (const char c : digits) {
            if (HexDigitValue(c) < 0) {
                return std::nullopt;
            }
        }
        return Text(digits);
    }
    if (digits.size() == 32) {
        return Base32ToHex(digits);
    }
    return std::nullopt;
}

}  // namespace fw
