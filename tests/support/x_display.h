#pragma once

// A virtual X display of its own for a test, and what a test reads of the
// browser's windows there: their size, minimum size and pixels, and the
// close request a window manager would send.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// Xlib's macro would rename the project's own Status.
#undef Status
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>

#include <fmt/format.h>
#include <chrono>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"

namespace orvel::testing {

// Xvfb on a free display number with one screen of `w` × `h`.
class VirtualDisplay {
 public:
  VirtualDisplay(int w, int h) {
    // Windows come and go while the test looks at them: an error about one
    // that just went is no failure (Xlib's own handler would end the test).
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    // The server picks a free number itself and writes it once it listens:
    // numbers chosen here raced with tests starting at the same moment,
    // which then shared one server and lost it when the other test ended.
    static int made = 0;
    const std::string number_file = fmt::format("/tmp/orvel-display-{}-{}", ::getpid(), made++);
    server_ = std::make_unique<ChildProcess>(
        "/bin/sh", std::vector<std::string>{"-c", "f=$1; shift; exec /usr/bin/Xvfb -displayfd 3 \"$@\" 3>\"$f\"", "sh",
                                            number_file, "-screen", "0",
                                            std::to_string(w) + "x" + std::to_string(h) + "x24", "-nolisten", "tcp"});
    for (int i = 0; i < 400 && name_.empty(); ++i) {
      std::string text;
      if (std::FILE* f = std::fopen(number_file.c_str(), "r")) {
        char buffer[32] = {};
        text.assign(buffer, std::fread(buffer, 1, sizeof buffer - 1, f));
        std::fclose(f);
      }
      if (text.find('\n') != std::string::npos) {
        name_ = fmt::format(":{}", text.substr(0, text.find('\n')));
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
    std::filesystem::remove(number_file);
    for (int i = 0; i < 200 && !display_ && !name_.empty(); ++i) {
      display_ = XOpenDisplay(name_.c_str());
      if (!display_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~VirtualDisplay() {
    if (display_) XCloseDisplay(display_);
    if (server_ && server_->pid() > 0) ::kill(server_->pid(), SIGTERM);
    server_.reset();
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  const std::string& name() const { return name_; }
  Display* get() const { return display_; }

  // The top-level windows of process `pid` titled `title`, largest first.
  std::vector<::Window> windows_of(pid_t pid, const std::string& title) const {
    std::vector<std::pair<long, ::Window>> found;
    ::Window root_ret, parent;
    ::Window* children = nullptr;
    unsigned count = 0;
    XSync(display_, False);
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root_ret, &parent, &children, &count)) return {};
    const Atom pid_atom = XInternAtom(display_, "_NET_WM_PID", False);
    for (unsigned i = 0; i < count; ++i) {
      char* name = nullptr;
      const bool titled = XFetchName(display_, children[i], &name) && name && title == name;
      if (name) XFree(name);
      if (!titled) continue;
      Atom type;
      int format;
      unsigned long items, after;
      unsigned char* data = nullptr;
      bool ours = false;
      if (XGetWindowProperty(display_, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                             &data) == Success &&
          data && items == 1)
        ours = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
      if (data) XFree(data);
      if (!ours) continue;
      XWindowAttributes a;
      XGetWindowAttributes(display_, children[i], &a);
      found.push_back({-static_cast<long>(a.width) * a.height, children[i]});
    }
    if (children) XFree(children);
    std::sort(found.begin(), found.end());
    std::vector<::Window> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
  }

  std::pair<int, int> size_of(::Window w) const {
    XWindowAttributes a;
    XGetWindowAttributes(display_, w, &a);
    return {a.width, a.height};
  }

  // Where the window stands on the root window, and whether it is mapped.
  std::pair<int, int> position_of(::Window w) const {
    int x = 0, y = 0;
    ::Window child;
    XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y};
  }
  bool mapped(::Window w) const {
    XWindowAttributes a;
    return XGetWindowAttributes(display_, w, &a) && a.map_state == IsViewable;
  }

  std::optional<std::pair<int, int>> min_size_of(::Window w) const {
    XSizeHints hints;
    long supplied = 0;
    if (!XGetWMNormalHints(display_, w, &hints, &supplied) || !(hints.flags & PMinSize)) return std::nullopt;
    return std::pair{hints.min_width, hints.min_height};
  }

  // Every pixel of the window as 0xRRGGBB, row by row.
  std::vector<uint32_t> pixels_of(::Window w) const {
    auto [width, height] = size_of(w);
    XImage* image =
        XGetImage(display_, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<uint32_t> out;
    out.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) out.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return out;
  }

  // What a window manager sends when the user closes the window.
  void request_close(::Window w) const {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, w, False, NoEventMask, &e);
    XFlush(display_);
  }

 private:
  std::string name_;
  std::unique_ptr<ChildProcess> server_;
  Display* display_ = nullptr;
};

// Waits until `done` holds, looking every 100 ms; false after `limit`.
inline bool wait_until(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

}  // namespace orvel::testing
