#include "shell/net/crash_event.hpp"

#include <signal.h>

#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "shell/net/crash_record.hpp"

namespace orvanta::net {
namespace {

using ::testing::ElementsAre;

const ReleaseInfo kRelease{"orvanta@1.1.101", "production"};

Dsn test_dsn() {
    auto dsn = parse_dsn("http://pub@127.0.0.1:9/42");
    EXPECT_TRUE(dsn.ok());
    return *dsn;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "the envelope must end with a line feed";
    return lines;
}

TEST(CrashEvent, EnvelopeCarriesHeaderItemAndEvent) {
    const auto when = std::chrono::system_clock::time_point(std::chrono::milliseconds(1767322800123));  // 2026-01-02
    const std::string id = new_event_id();
    const auto event = make_event("fatal", {{"fatal", "settings \xFF broke", nullptr}}, kRelease, when, id);
    const auto lines = split_lines(make_envelope(event, test_dsn(), when));
    ASSERT_EQ(lines.size(), 3u);

    const auto header = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(header.at("event_id"), id);
    EXPECT_EQ(header.at("dsn"), "http://pub@127.0.0.1:9/42");
    EXPECT_EQ(header.at("sent_at"), "2026-01-02T03:00:00.123Z");

    const auto item = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(item.at("type"), "event");
    EXPECT_EQ(item.at("length"), lines[2].size());

    const auto body = nlohmann::json::parse(lines[2]);
    EXPECT_EQ(body.at("event_id"), id);
    EXPECT_EQ(body.at("timestamp"), "2026-01-02T03:00:00.123Z");
    EXPECT_EQ(body.at("level"), "fatal");
    EXPECT_EQ(body.at("platform"), "native");
    EXPECT_EQ(body.at("release"), "orvanta@1.1.101");
    EXPECT_EQ(body.at("environment"), "production");
    const auto& value = body.at("exception").at("values").at(0);
    EXPECT_EQ(value.at("type"), "fatal");
    EXPECT_EQ(value.at("value"), "settings \xEF\xBF\xBD broke");  // invalid UTF-8 replaced, not thrown
    EXPECT_FALSE(value.contains("mechanism"));
}

TEST(CrashEvent, IdsAreRandomVersion4Hex) {
    const std::string a = new_event_id();
    const std::string b = new_event_id();
    EXPECT_NE(a, b);
    EXPECT_THAT(a, ::testing::MatchesRegex("[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}"));
}

TEST(CrashEvent, RequestGoesToTheEnvelopeEndpointWithAuth) {
    const auto request = make_envelope_request(test_dsn(), "x");
    EXPECT_EQ(request.url, "http://127.0.0.1:9/api/42/envelope/");
    EXPECT_THAT(request.headers, ElementsAre("Content-Type: application/x-sentry-envelope",
                                             "X-Sentry-Auth: Sentry sentry_version=7, "
                                             "sentry_client=orvanta-native/1.1.101, sentry_key=pub"));
}

TEST(CrashRecord, ParsesOnlyCompleteRecords) {
    const auto record = parse_crash_record(
        "orvanta crash record 1\nsignal 11\ncode 1\ntime 1767322800\nrelease orvanta@1.1.100\nend\n");
    ASSERT_TRUE(record.ok()) << record.error();
    EXPECT_EQ(record->signal, 11);
    EXPECT_EQ(record->code, 1);
    EXPECT_EQ(record->time, 1767322800);
    EXPECT_EQ(record->release, "orvanta@1.1.100");

    const char* damaged[] = {
        "",
        "orvanta crash record 1\nsignal 11\ncode 1\ntime 1767322800\nrelease orvanta@1.1.100\n",  // cut short
        "orvanta crash record 2\nsignal 11\ncode 1\ntime 1\nrelease r\nend\n",
        "orvanta crash record 1\nsignal x\ncode 1\ntime 1\nrelease r\nend\n",
        "orvanta crash record 1\nsignal 11\ncode 1\ntime 1\nrelease r\nend\nmore\n",
        "orvanta crash record 1\ncode 1\nsignal 11\ntime 1\nrelease r\nend\n",
    };
    for (const char* text : damaged) EXPECT_FALSE(parse_crash_record(text).ok()) << text;
}

TEST(CrashRecord, EventNamesTheSignalAndTheCrashedRelease) {
    const CrashRecord record{SIGSEGV, 1, 1767322800, "orvanta@1.1.100"};
    const auto event = crash_record_event(record, kRelease, "0123");
    EXPECT_EQ(event.at("level"), "fatal");
    EXPECT_EQ(event.at("release"), "orvanta@1.1.100");
    EXPECT_EQ(event.at("timestamp"), "2026-01-02T03:00:00.000Z");
    const auto& value = event.at("exception").at("values").at(0);
    EXPECT_EQ(value.at("type"), "SIGSEGV");
    EXPECT_EQ(value.at("value"), "Segmentation fault");
    EXPECT_EQ(value.at("mechanism").at("type"), "signalhandler");
    EXPECT_EQ(value.at("mechanism").at("handled"), false);
    EXPECT_EQ(value.at("mechanism").at("meta").at("signal").at("number"), SIGSEGV);
}

class PendingRecords : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::path(::testing::TempDir()) / ("pending-" + new_event_id());
        ASSERT_TRUE(prepare_private_folder(folder).ok());
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    void write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
    bool exists(const std::string& name) { return std::filesystem::exists(folder / name); }

    std::filesystem::path folder;
};

TEST_F(PendingRecords, SentAndDamagedRecordsGoAwayUnansweredOnesStay) {
    const std::string good = "orvanta crash record 1\nsignal 7\ncode 0\ntime 5\nrelease orvanta@1.0.0\nend\n";
    struct Case {
        Result<long> answer;
        bool kept;
    };
    const Case cases[] = {{200L, false}, {400L, false}, {429L, true}, {503L, true}, {make_error("timed out"), true}};
    for (const auto& c : cases) {
        write("crash-1-1.record", good);
        write("crash-2-2.record", "half a rec");
        write("notes.txt", good);
        std::vector<EnvelopeRequest> sent;
        const auto summary = send_pending_crash_records(folder, test_dsn(), kRelease, [&](const EnvelopeRequest& r) {
            sent.push_back(r);
            return c.answer;
        });
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].url, "http://127.0.0.1:9/api/42/envelope/");
        EXPECT_THAT(sent[0].body, ::testing::HasSubstr(R"("type":"SIGBUS")"));
        EXPECT_EQ(exists("crash-1-1.record"), c.kept);
        EXPECT_EQ(summary.kept, c.kept ? 1 : 0);
        EXPECT_EQ(summary.dropped, 1);
        EXPECT_FALSE(exists("crash-2-2.record"));
        EXPECT_TRUE(exists("notes.txt"));
    }
}

// Bytes this process has read through read() and its kin so far.
long long bytes_read_so_far() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

TEST_F(PendingRecords, AFileLargerThanARecordIsDroppedWithoutBeingReadWhole) {
    // Sparse, so the test itself costs no disk; read whole it would cost
    // the sender 64 MiB.
    const auto huge = folder / "crash-3-3.record";
    std::ofstream(huge) << "orvanta crash record 1\nsignal 11\n";
    std::filesystem::resize_file(huge, 64u << 20);
    // One right at the cap is still a record.
    const std::string head = "orvanta crash record 1\nsignal 7\ncode 0\ntime 5\nrelease ";
    write("crash-4-4.record", head + std::string(kMostCrashRecordBytes - head.size() - 5, 'r') + "\nend\n");

    const long long before = bytes_read_so_far();
    int sent = 0;
    const auto summary = send_pending_crash_records(folder, test_dsn(), kRelease, [&](const EnvelopeRequest&) {
        ++sent;
        return Result<long>(200L);
    });
    EXPECT_LT(bytes_read_so_far() - before, 1 << 20);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(summary.sent, 1);
    EXPECT_EQ(summary.dropped, 1);
    EXPECT_FALSE(exists("crash-3-3.record"));
}

TEST(PrivateFolder, IsCreatedClosedAndRefusedWhenNotOurs) {
    const auto base = std::filesystem::path(::testing::TempDir()) / ("private-" + new_event_id());
    const auto folder = base / "orvanta" / "crash";
    ASSERT_TRUE(prepare_private_folder(folder).ok());
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    std::filesystem::permissions(folder, std::filesystem::perms::all);  // loosened by someone: tightened again
    ASSERT_TRUE(prepare_private_folder(folder).ok());
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    std::filesystem::create_directory_symlink(folder, base / "link");
    EXPECT_FALSE(prepare_private_folder(base / "link").ok());
    std::ofstream(base / "file") << "x";
    EXPECT_FALSE(prepare_private_folder(base / "file").ok());
    std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace orvanta::net
