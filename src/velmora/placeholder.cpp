#include <velmora/velmora.h>
