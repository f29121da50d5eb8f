#include "update/update_url.h"

#include <utility>

namespace fw {

void UpdateUrl::Set(Text url) {
    std::lock_guard guard(mutex_);
    url_ = std::move(url);
}

Text UpdateUrl::Get() const {
    std::lock_guard guard(mutex_);
    return url_;
}

}  // namespace fw
