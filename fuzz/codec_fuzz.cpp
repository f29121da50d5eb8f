// Hex, Base64, MD5 and the hidden texts with fuzzed input.
//
// Input: key, hidden text, then any bytes (zero bytes included), the first two separated by zero bytes.

#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "util/codec.h"

namespace {

using fw::fuzz::Require;

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string DecodeBase64(std::string_view text) {
    std::string bytes;
    unsigned group = 0;
    int bits = 0;
    for (const char c : text) {
        if (c == '=') {
            break;
        }
        group = (group << 6) | static_cast<unsigned>(kBase64Alphabet.find(c));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((group >> bits) & 0xFF));
        }
    }
    return bytes;
}

bool IsHex(std::string_view text, bool upper) {
    for (const char c : text) {
        if (fw::HexDigitValue(c) < 0 || (std::isalpha(static_cast<unsigned char>(c)) != 0 &&
                                         (std::isupper(static_cast<unsigned char>(c)) != 0) != upper)) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fw::fuzz::FuzzInput input(data, size);
    const std::string_view key = input.Text();
    const std::string_view hidden = input.Text();
    const std::string_view bytes = input.Rest();

    Require(fw::RevealText(fw::HideText(bytes, key), key) == bytes, "RevealText undoes HideText");
    const fw::Text revealed = fw::RevealText(hidden, key);
    Require(revealed.empty() || hidden.size() >= 9, "a hidden text ends in its check");
    Require(revealed.size() <= hidden.size() / 2 + 1, "a revealed text is half its hex");

    const fw::Bytes fromHex = fw::HexToBytes(bytes);
    Require(fromHex.size() == (bytes.size() + 1) / 2, "two hex characters per byte");
    if (bytes.size() >= 8) {
        std::uint64_t value = 0;
        std::string hex;
        for (std::size_t i = 0; i < 8; ++i) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            value = (value << 8) | byte;
            hex += "0123456789ABCDEF"[byte >> 4];
            hex += "0123456789abcdef"[byte & 0x0F];
        }
        Require(fw::HexToInt64(hex) == value, "HexToInt64 reads 16 digits");
        Require(fw::HexToInt64("x" + hex + "-") == value, "HexToInt64 skips what is no digit");
    }
    fw::HexToInt64(bytes);

    const fw::Text base64 = fw::Base64Encode(bytes);
    Require(base64.size() == (bytes.size() + 2) / 3 * 4, "four characters per three bytes");
    Require(base64.find_first_not_of(std::string(kBase64Alphabet) + "=") == std::string::npos,
            "Base64 uses its alphabet");
    Require(DecodeBase64(base64) == bytes, "Base64 decodes back");

    const fw::Text md5 = fw::Md5Hex(bytes);
    Require(md5.size() == 32 && IsHex(md5, false), "MD5 is 32 lower-case hex digits");
    const fw::Text upper = fw::Md5Hex(bytes, true);
    Require(IsHex(upper, true) && fw::Md5Hex(bytes, false, true) == md5.substr(8, 16), "MD5 forms agree");
    return 0;
}
