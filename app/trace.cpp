// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/trace.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/val.h>
#endif

#if defined(_WIN32)
#include <windows.h>
#endif

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QtGlobal>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace bandpass {
namespace {

std::FILE* TraceFile() {
  static std::FILE* const file = [] {
    const QByteArray path = qgetenv("BANDPASS_TRACE");
    // Binary: a line ends in LF on every system.
    return path.isEmpty() ? nullptr : std::fopen(path.constData(), "ab");
  }();
  return file;
}

// An X11 event as the protocol lays it out, the client message's fields
// (xcb_client_message_event_t) in place: 32 bytes, the type's code in the
// low seven bits of the first (the top bit marks a sent event).
struct X11ClientMessage {
  std::uint8_t responseType;
  std::uint8_t format;
  std::uint16_t sequence;
  std::uint32_t window;
  std::uint32_t type;
  std::uint32_t data32[5];
};
static_assert(sizeof(X11ClientMessage) == 32);
constexpr std::uint8_t kX11ClientMessage = 33;

class WindowSystemTrace final : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override {
    if (message == nullptr) return false;
#if defined(_WIN32)
    // A window's message as its window procedure takes it up.
    if (eventType == "windows_generic_MSG") {
      if (static_cast<const MSG*>(message)->message == WM_NULL) Trace("wm-null");
      return false;
    }
#endif
    if (eventType != "xcb_generic_event_t") return false;
    X11ClientMessage event;
    std::memcpy(&event, message, sizeof event);
    if ((event.responseType & 0x7f) != kX11ClientMessage || event.format != 32) return false;
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, event.data32[0]);
    Trace("client-message " + std::string(digits, written.ptr));
    return false;
  }
};

}  // namespace

#if defined(__EMSCRIPTEN__)
// In the browser, the page's array globalThis.bandpassTrace, while a test
// has one there: the line is pushed onto it.
emscripten::val PageTrace() {
  emscripten::val trace = emscripten::val::global("bandpassTrace");
  return emscripten::val::global("Array").call<bool>("isArray", trace) ? trace : emscripten::val::undefined();
}
#endif

bool TraceOn() {
#if defined(__EMSCRIPTEN__)
  if (!PageTrace().isUndefined()) return true;
#endif
  return TraceFile() != nullptr;
}

void Trace(std::string_view line) {
#if defined(__EMSCRIPTEN__)
  if (emscripten::val trace = PageTrace(); !trace.isUndefined()) {
    trace.call<void>("push", std::string(line));
    return;
  }
#endif
  std::FILE* file = TraceFile();
  if (file == nullptr) return;
  std::fwrite(line.data(), 1, line.size(), file);
  std::fputc('\n', file);
  std::fflush(file);
}

bool DrawingHeldForTesting() {
#if defined(__EMSCRIPTEN__)
  const emscripten::val hold = emscripten::val::global("bandpassHoldDrawing");
  if (hold.isTrue()) return true;
  if (!hold.isNumber()) return false;
  const double left = hold.as<double>();
  if (!(left >= 1.0)) return true;
  emscripten::val::global().set("bandpassHoldDrawing", left - 1.0);
  return false;
#else
  return false;
#endif
}

void TraceWindowSystem(QCoreApplication& application) {
  if (!TraceOn()) return;
  static WindowSystemTrace filter;
  application.installNativeEventFilter(&filter);
}

}  // namespace bandpass
