// SPDX-FileCopyrightText: 2026 The bandpass developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Asks a window for a sign of life as Windows itself does, one ask a line
// of input.
//
//   wm_null_probe TITLE LIMIT_MS
//
// Finds the top-level window titled TITLE (waiting up to 10 s for it) and
// prints "ready". For each line read from standard input, posts WM_NULL to
// the window and prints "sent" once it is in the window's queue (so that a
// caller holding the program knows the program meets it when let go); then
// sends WM_NULL with SendMessageTimeout, allowing LIMIT_MS (a limit on
// failure only), and asks IsHungAppWindow about the window. Prints
// "answered in N ms", "no answer within N ms" or "called hung", and waits
// for the next line. Windows greys a window that stops answering and titles
// it "(Not Responding)", and offers to close the program.
//
// At the end of the input, prints a summary; exits 0 when every ask was
// answered and the window was never called hung, 1 otherwise, 2 on bad
// arguments. The caller checks the order in the program's trace (the
// WM_NULL taken up before the drawing ended).
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency) {
  return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: wm_null_probe TITLE LIMIT_MS\n");
    return 2;
  }
  const char* title = argv[1];
  const auto limit = static_cast<UINT>(std::atoi(argv[2]));

  HWND window = nullptr;
  for (int i = 0; i < 200 && window == nullptr; ++i) {
    window = FindWindowA(nullptr, title);
    if (window == nullptr) Sleep(50);
  }
  if (window == nullptr) {
    std::fprintf(stderr, "wm_null_probe: no window titled %s\n", title);
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);

  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  int asked = 0, late = 0, hung = 0;
  double worst = 0.0;
  char line[256];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
    ++asked;
    if (!PostMessageA(window, WM_NULL, 0, 0)) {
      std::printf("the window is gone\n");
      std::fflush(stdout);
      return 1;
    }
    std::printf("sent\n");
    std::fflush(stdout);
    LARGE_INTEGER before, after;
    DWORD_PTR result = 0;
    QueryPerformanceCounter(&before);
    const LRESULT answered = SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, limit, &result);
    QueryPerformanceCounter(&after);
    const double taken = Milliseconds(before, after, frequency);
    if (taken > worst) worst = taken;
    if (!answered) {
      ++late;
      std::printf("no answer within %u ms\n", limit);
    } else if (IsHungAppWindow(window)) {
      ++hung;
      std::printf("called hung\n");
    } else {
      std::printf("answered in %.0f ms\n", taken);
    }
    std::fflush(stdout);
  }
  std::printf("WM_NULL: %d asked, slowest answer %.0f ms, %d not answered within %u ms, called hung %d times\n",
              asked, worst, late, limit, hung);
  return asked > 0 && late == 0 && hung == 0 ? 0 : 1;
}
