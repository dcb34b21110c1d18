#pragma once
// Links from the pages go to the desktop's default handler. Only web, mail
// and telephone links are handed over: a page must not be able to start a
// handler for file:, a custom scheme or anything else.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace orvanta {

// The scheme of an absolute URL in lower case, or nothing.
std::optional<std::string> url_scheme(std::string_view url);

bool is_openable_url_scheme(std::string_view lower_case_scheme);

using UrlLauncher = std::function<Status(const std::string& url)>;

// A mailto: link without the header fields that make some mail programs
// attach a local file to the new message ("attach", "attachment", in any
// case or percent-encoding); everything else as it was.
std::string without_attachment_fields(const std::string& mailto_url);

// Checks the scheme, then hands the text to `launch` (a mailto: link without
// its attachment fields, anything else unchanged); a refused URL never
// reaches it.
Status open_external_url(const std::string& url, const UrlLauncher& launch);

// The desktop's default handler through GIO; returns once it was started.
Status launch_default_handler(const std::string& url);

}  // namespace orvanta
