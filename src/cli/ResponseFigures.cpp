#include "ResponseFigures.h"
