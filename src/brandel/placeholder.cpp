#include <brandel/brandel.h>
