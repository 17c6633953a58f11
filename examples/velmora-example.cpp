#include <velmora/velmora.h>

#include <iostream>

int main(int argc, char**) {
  if (argc < 3) {
    std::cerr << "usage: velmora-example <example-folder> <output-folder>\n";
    return 2;
  }
  std::cout << "velmora example: nothing to design yet\n";
  return 0;
}
