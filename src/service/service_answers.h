#pragma once

// The two answers in exactly the shapes the program reads. Pure; safe on any thread.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "service/release_folder.h"

namespace fw::service {

// {"list":[{"pathName": PATHNAME,"url": URL,"md5": MD5}, ...]} in UTF-8, one item per known build in the
// order asked; an empty list when none is known. The program percent-decodes the whole answer before it
// reads it, so every "%" is sent as "%25" and a URL holding escapes reaches it unchanged.
std::string CheckAnswer(const std::vector<std::pair<std::string, Build>>& builds);

// {"state":1,"msg":NOTES} or, without notes, {"state":0}, in GBK: the program shows the answer's bytes
// as GBK text. Characters GBK lacks become "?".
std::string NotesAnswer(std::string_view notesUtf8);

}  // namespace fw::service
