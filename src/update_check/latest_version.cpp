#include "update_check/latest_version.hpp"

#include <cstddef>

#include <nlohmann/json.hpp>

namespace orvanta::update_check {
namespace {

// Reads the answer without building a document, so that a duplicate
// `appVersion` (which a DOM parse silently keeps the last of) is caught.
class AnswerReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    std::optional<std::string> version;

    bool null() override { return plain_value(); }
    bool boolean(bool) override { return plain_value(); }
    bool number_integer(number_integer_t) override { return plain_value(); }
    bool number_unsigned(number_unsigned_t) override { return plain_value(); }
    bool number_float(number_float_t, const string_t&) override { return plain_value(); }
    bool binary(binary_t&) override { return plain_value(); }

    bool string(string_t& value) override {
        if (depth_ == 0) return false;
        if (depth_ == 1 && expecting_version_) {
            expecting_version_ = false;
            if (version || value.size() > kMaxVersionTextBytes) return false;
            version = value;
        }
        return true;
    }

    bool start_object(std::size_t) override { return open(); }
    bool start_array(std::size_t) override {
        if (depth_ == 0) return false;
        return open();
    }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool key(string_t& name) override {
        if (depth_ == 1) expecting_version_ = name == "appVersion";
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    bool plain_value() {
        // A top-level scalar is not an answer, and `appVersion` must be a string.
        return depth_ != 0 && !(depth_ == 1 && expecting_version_);
    }
    bool open() {
        if (depth_ == 1 && expecting_version_) return false;
        ++depth_;
        return true;
    }
    bool close() {
        --depth_;
        return true;
    }

    std::size_t depth_ = 0;
    bool expecting_version_ = false;
};

}  // namespace

std::string version_request_url(std::string_view api_base_url) {
    return std::string(api_base_url) + "/api/app/version";
}

std::string download_url(std::string_view api_base_url) { return std::string(api_base_url) + "/download"; }

std::optional<std::string> parse_latest_version_response(std::string_view body) {
    // The JSON reader would skip a byte-order mark, but it is not white space.
    if (body.substr(0, 3) == "\xEF\xBB\xBF") return std::nullopt;
    AnswerReader reader;
    const bool parsed = nlohmann::json::sax_parse(body.begin(), body.end(), &reader,
                                                  nlohmann::json::input_format_t::json, true);
    if (!parsed) return std::nullopt;
    return reader.version;
}

void fetch_latest_version(HttpPort& http, std::string_view api_base_url, LatestVersionDone done) {
    http.get(version_request_url(api_base_url), kVersionRequestLimits,
             [done = std::move(done)](Result<HttpResponse> response) {
                 if (!response || response->status < 200 || response->status > 299) {
                     done(std::nullopt);
                     return;
                 }
                 done(parse_latest_version_response(response->body));
             });
}

}  // namespace orvanta::update_check
