#include <brandel/brandel.h>
#include <quillet/quillet.h>
#include <velmora/velmora.h>

#include <iostream>

int main() {
  std::cout << "host built against the installed velmora package\n";
  return 0;
}
