#include "system/autostart.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "system/byte_writer.hpp"
#include "system/screenshot_folder.hpp"

namespace orvanta {
namespace {

// Key-file string escapes: a value cannot hold a raw line break, and a
// backslash must stand for itself.
std::string escape_key_file_value(std::string_view value) {
    std::string out;
    for (char c : value) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

std::string desktop_exec_argument(std::string_view argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return escape_key_file_value(quoted);
}

std::string autostart_entry_text(std::string_view app_name, std::string_view executable) {
    return fmt::format(
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Version=1.0\n"
        "Name={}\n"
        "Comment={} startup script\n"
        "Exec={}\n"
        "StartupNotify=false\n"
        "Terminal=false\n",
        escape_key_file_value(app_name), escape_key_file_value(app_name), desktop_exec_argument(executable));
}

Result<std::string> current_executable_path() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return make_error(fmt::format("Could not find the running executable: {}", ec.message()));
    return path.string();
}

std::string default_config_dir() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    return (std::filesystem::path(UserDirsEnv::from_process().home) / ".config").string();
}

XdgAutostart::XdgAutostart(std::string config_dir, std::string app_name, std::string executable)
    : config_dir_(std::move(config_dir)), app_name_(std::move(app_name)), executable_(std::move(executable)) {}

std::string XdgAutostart::entry_path() const {
    return (std::filesystem::path(config_dir_) / "autostart" / (app_name_ + ".desktop")).string();
}

Status XdgAutostart::enable() const {
    // What this entry runs, the session runs at login as the user: neither
    // the folder nor the file may be left for others to change, whatever
    // the umask.
    const std::string folder = (std::filesystem::path(config_dir_) / "autostart").string();
    if (auto made = create_private_dir_all(folder); !made) return made;
    const std::string path = entry_path();
    const std::string temp_name = fmt::format("{}.desktop.{}.tmp", app_name_, ::getpid());
    const std::string temp = (std::filesystem::path(folder) / temp_name).string();
    const std::string text = autostart_entry_text(app_name_, executable_);
    const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd < 0) return make_error(fmt::format("Could not open the folder {}: {}", folder, std::strerror(errno)));
    struct FolderCloser {
        int fd;
        ~FolderCloser() { ::close(fd); }
    } closer{folder_fd};
    // Left by a run of ours that ended mid-write under the same pid.
    ::unlinkat(folder_fd, temp_name.c_str(), 0);
    auto writer = BufferedFileWriter::create_new_in(folder_fd, temp_name, temp, 0600);
    if (!writer) return make_error(writer.error());
    Status written = (*writer)->write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    Status closed = (*writer)->close();
    if (!written || !closed) {
        ::unlink(temp.c_str());
        return make_error(!written ? written.error() : closed.error());
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return make_error(fmt::format("Could not write the autostart entry {}: {}", path, std::strerror(err)));
    }
    return ok_status();
}

Status XdgAutostart::disable() const {
    const std::string path = entry_path();
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return ok_status();
    return make_error(fmt::format("Could not remove the autostart entry {}: {}", path, std::strerror(errno)));
}

bool XdgAutostart::is_enabled() const {
    struct stat st {};
    return ::stat(entry_path().c_str(), &st) == 0;
}

}  // namespace orvanta
