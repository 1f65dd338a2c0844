#include "platform/files/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {
namespace {

std::string Reason(const char* step) {
  return std::string(step) + ": " + std::strerror(errno);
}

// Every byte written (a write may take fewer than asked), flushed, and closed; false with the
// reason. The descriptor is closed in every case.
bool WriteAllAndClose(int fd, std::span<const unsigned char> bytes, bool flushToDisk,
                      std::string& error) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? Reason("writing") : "writing: no progress";
      close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (flushToDisk && fsync(fd) != 0) {
    error = Reason("flushing to disk");
    close(fd);
    return false;
  }
  if (close(fd) != 0) {
    error = Reason("closing");
    return false;
  }
  return true;
}

bool IsSpecialFile(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::file_status status = std::filesystem::status(path, ec);
  return !ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

}  // namespace

bool WriteWholeFile(const std::filesystem::path& path, std::span<const unsigned char> bytes,
                    std::string& error) {
  if (IsSpecialFile(path)) {
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
      error = Reason("opening");
      return false;
    }
    return WriteAllAndClose(fd, bytes, false, error);
  }
  std::string temporary = path.string() + ".tmp-XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) {
    error = Reason("making a temporary file");
    return false;
  }
  // mkstemp makes the file private; the file keeps the target's permissions, or is readable by
  // all as a new picture would be.
  struct stat target {};
  fchmod(fd, stat(path.c_str(), &target) == 0 ? (target.st_mode & 07777) : 0644);
  if (!WriteAllAndClose(fd, bytes, true, error)) {
    unlink(temporary.c_str());
    return false;
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    error = Reason("renaming into place");
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace engine
