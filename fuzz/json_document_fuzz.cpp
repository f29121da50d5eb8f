// The JSON document object: a fuzzed text parsed, then fuzzed paths through its readers and setters.
//
// Input: the JSON text (GBK), then up to 16 operations, each an opcode byte, a path and a value, all
// separated by zero bytes. Without operations every member of the value is read.

#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "util/json_document.h"

namespace {

using fw::fuzz::Require;

constexpr int kMaxOperations = 16;

// A JSON text written by ToJson parses back to the same value.
void CheckRoundTrip(const fw::JsonDocument& document) {
    const fw::Text json = document.ToJson();
    if (json.empty()) {
        return;  // an undefined value has no JSON text
    }
    fw::JsonDocument again;
    again.Parse(json);
    Require(again.ToJson() == json, "ToJson parses back to the same value");
}

void ReadEverything(const fw::JsonDocument& document, std::string_view path) {
    const int type = document.TypeOf(path);
    const fw::Text json = document.GetText(path, true);
    document.GetText(path);
    document.GetNumber(path);
    document.GetItemText(0, path);
    document.GetItemText(1, path, true);
    CheckRoundTrip(document.GetItemObject(0, path));
    const fw::JsonDocument member = document.GetObject(path);
    CheckRoundTrip(member);
    if (!path.empty() && path.front() != '[') {
        Require(member.ToJson() == document.GetMemberJson(path), "GetObject holds the member's JSON");
        Require(document.HasMember(path) == (type != fw::kJsonTypeNull), "HasMember agrees with TypeOf");
    }
    if (type == fw::kJsonTypeArray) {
        Require(!json.empty() && json.front() == '[', "an array's JSON text is an array");
    }
    fw::TextList keys;
    const int keyCount = document.Keys(path, keys);
    Require(keyCount == static_cast<int>(keys.size()), "Keys counts its list");
    if (type == fw::kJsonTypeObject || type == fw::kJsonTypeArray) {
        Require(keyCount == document.MemberCount(path), "Keys and MemberCount agree");
    }
}

void Apply(fw::JsonDocument& document, std::uint8_t opcode, std::string_view path, std::string_view value) {
    const int index = static_cast<int>(opcode >> 4) - 2;
    const bool raw = (opcode & 0x08) != 0;
    switch (opcode % 12) {
        case 0:
            document.SetMember(path, value, raw);
            break;
        case 1:
            document.SetMemberExpr(path, value);
            break;
        case 2:
            document.SetMemberNumber(path, static_cast<double>(value.size()) * (raw ? -0.5 : 3));
            break;
        case 3:
            document.PushItem(value, path, raw);
            break;
        case 4:
            document.SetItem(index, value, raw);
            break;
        case 5:
            document.RemoveItem(index);
            break;
        case 6:
            document.RemoveByPath(path);
            break;
        case 7:
            document.ResetAs(index + 2);
            break;
        case 8:
            document.Assign(value, raw);
            break;
        case 9:
            document.Clear();
            break;
        case 10:
            document.Parse(value);
            break;
        default: {
            const fw::JsonDocument copy = document.Copy();
            Require(copy.ToJson() == document.ToJson(), "a copy shares the value");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fw::fuzz::FuzzInput input(data, size);
    fw::JsonDocument document;
    document.Parse(input.Text());
    CheckRoundTrip(document);

    int operations = 0;
    for (std::string_view rest = input.Rest(); !rest.empty() && operations < kMaxOperations; ++operations) {
        fw::fuzz::FuzzInput operation(reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size());
        const std::uint8_t opcode = operation.Byte();
        const std::string_view path = operation.Text();
        const std::string_view value = operation.Text();
        rest = operation.Rest();
        ReadEverything(document, path);
        Apply(document, opcode, path, value);
        CheckRoundTrip(document);
    }
    if (operations == 0) {
        ReadEverything(document, {});
        fw::TextList keys;
        document.Keys({}, keys);
        for (const fw::Text& key : keys) {
            ReadEverything(document, key);
            ReadEverything(document, "[" + key + "]");
        }
    }
    return 0;
}
