// The code page conversions and the percent-encoding with fuzzed bytes.
//
// Input: any bytes, read as UTF-8, as GBK and as a URL-encoded text.

#include <unicode/ucnv.h>

#include <memory>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "util/code_page.h"
#include "util/codec.h"

namespace {

using fw::fuzz::Require;

// Whether `bytes` is GBK as code page 936 has it: every byte sequence a character, none of them unmapped.
bool IsStrictGbk(std::string_view bytes) {
    UErrorCode error = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open("windows-936-2000", &error),
                                                                 ucnv_close);
    if (U_FAILURE(error)) {
        return false;
    }
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    std::u16string wide(bytes.size() + 1, u'\0');
    ucnv_toUChars(converter.get(), wide.data(), static_cast<int32_t>(wide.size()), bytes.data(),
                  static_cast<int32_t>(bytes.size()), &error);
    return U_SUCCESS(error);
}

bool IsPercentEncoding(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); i += 3) {
        if (text[i] != '%' || i + 2 >= text.size() || fw::HexDigitValue(text[i + 1]) < 0 ||
            fw::HexDigitValue(text[i + 2]) < 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Texts end at their first zero byte, as the conversions read them.
    const std::string_view text = bytes.substr(0, bytes.find('\0'));

    const fw::Text gbk = fw::Utf8ToGbk(bytes);
    Require(gbk.find('\0') == std::string::npos, "a converted text holds no zero byte");
    Require(fw::Utf8ToGbk(fw::GbkToUtf8(gbk)) == gbk, "GBK made by the conversion goes to UTF-8 and back");
    if (IsStrictGbk(text)) {
        Require(fw::Utf8ToGbk(fw::GbkToUtf8(text)) == text, "valid GBK goes to UTF-8 and back");
    }
    const std::string utf8 = fw::GbkToUtf8(bytes);
    Require(fw::GbkToUtf8(fw::Utf8ToGbk(fw::GbkToUtf8(fw::Utf8ToGbk(utf8)))) ==
                fw::GbkToUtf8(fw::Utf8ToGbk(utf8)),
            "a second round changes nothing");
    for (const int codePage : {fw::kCodePageUtf8, fw::kCodePageGbk, fw::kCodePageAnsi}) {
        const fw::Text back = fw::WideToText(fw::TextToWide(bytes, codePage), codePage);
        Require(fw::WideToText(fw::TextToWide(back, codePage), codePage) == back, "wide round trips settle");
    }

    const fw::Text encoded = fw::UrlEncode(text);
    Require(encoded.size() == text.size() * 3 && IsPercentEncoding(encoded), "every byte becomes %XX");
    Require(fw::UrlDecode(encoded, false) == text, "UrlDecode undoes UrlEncode");
    Require(fw::UrlDecode(fw::UrlEncode(text, true), false) == text,
            "UrlDecode undoes the plain-keeping form");
    Require(fw::UrlEncode(text, false, true) == fw::UrlEncode(fw::GbkToUtf8(text)),
            "toUtf8 encodes the UTF-8 form");
    Require(fw::UrlDecode(bytes, false).size() <= bytes.size(), "decoding never grows a text");
    fw::UrlDecode(bytes, true);
    return 0;
}
