// Prints the borders Windows draws around the client area of a sizeable top-level window with a
// caption, the viewer's kind, as "LEFT TOP RIGHT BOTTOM" in pixels. They come from the system's
// window metrics (Wine 10's caption is 7 pixels taller than Wine 8's), so the end-to-end table asks
// for them instead of holding one system's figures.
#include <windows.h>

#include <cstdio>

int main() {
  RECT rect{};
  if (AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0) == FALSE) return 1;
  std::printf("%ld %ld %ld %ld\n", -rect.left, -rect.top, rect.right, rect.bottom);
  return 0;
}
