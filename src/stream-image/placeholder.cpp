#include <quillet/quillet.h>
