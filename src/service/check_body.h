#pragma once

// Reading the update check's form body, "key=KEY&list=[ITEM,...]", as the program sends it: not
// percent-encoded, and its items not strict JSON. An item is {"pathName": "\NAME","md5": "DIGEST"}
// where the backslash before the program file's name stands for itself, while a JSON parser would read
// "\f" (for "ferrowind") as a form feed and refuse "\o" as no escape at all. Every backslash in the list
// is therefore taken as itself. A name holding a double quote cannot be sent this way and makes the
// body malformed. Pure; safe on any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw::service {

struct CheckBody {
    // The value of "key=", which comes first; nullopt when the body does not start with it.
    std::optional<std::string> key;
    // False when the rest is not "&list=" followed by a JSON array of objects with a string member
    // "pathName".
    bool wellFormed = false;
    // The "pathName" of each item, in order, as sent ("\ferrowind").
    std::vector<std::string> pathNames;
};

CheckBody ReadCheckBody(std::string_view body);

}  // namespace fw::service
