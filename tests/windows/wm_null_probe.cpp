// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Asks a window for a sign of life as Windows itself does, and times each
// answer.
//
//   wm_null_probe TITLE SECONDS INTERVAL_MS LIMIT_MS
//
// Finds the top-level window titled TITLE (waiting up to 10 s for it), then
// for SECONDS seconds sends it WM_NULL with SendMessageTimeout every
// INTERVAL_MS milliseconds, allowing LIMIT_MS for each answer, and asks
// IsHungAppWindow about it. Windows greys a window that stops answering and
// titles it "(Not Responding)", and offers to close the program.
//
// Prints the count, the worst answer and the failures; exits 0 when every
// message was answered in time and the window was never called hung, 1
// otherwise, 2 on bad arguments.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency) {
  return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: wm_null_probe TITLE SECONDS INTERVAL_MS LIMIT_MS\n");
    return 2;
  }
  const char* title = argv[1];
  const double seconds = std::atof(argv[2]);
  const auto interval = static_cast<DWORD>(std::atoi(argv[3]));
  const auto limit = static_cast<UINT>(std::atoi(argv[4]));

  HWND window = nullptr;
  for (int i = 0; i < 200 && window == nullptr; ++i) {
    window = FindWindowA(nullptr, title);
    if (window == nullptr) Sleep(50);
  }
  if (window == nullptr) {
    std::fprintf(stderr, "wm_null_probe: no window titled %s\n", title);
    return 1;
  }

  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  int sent = 0, late = 0, hung = 0;
  double worst = 0.0;
  for (;;) {
    QueryPerformanceCounter(&now);
    if (Seconds(start, now, frequency) >= seconds) break;
    LARGE_INTEGER before, after;
    DWORD_PTR result = 0;
    QueryPerformanceCounter(&before);
    const LRESULT answered = SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, limit, &result);
    QueryPerformanceCounter(&after);
    const double taken = Seconds(before, after, frequency) * 1000.0;
    ++sent;
    if (taken > worst) worst = taken;
    if (!answered) {
      if (!IsWindow(window)) {
        std::fprintf(stderr, "wm_null_probe: the window is gone\n");
        return 1;
      }
      ++late;
    }
    if (IsHungAppWindow(window)) ++hung;
    Sleep(interval);
  }
  std::printf("WM_NULL: %d sent, worst answer %.0f ms, %d not answered within %u ms, called hung %d times\n", sent,
         worst, late, limit, hung);
  return sent > 0 && late == 0 && hung == 0 ? 0 : 1;
}
