// The stream image generator's whole public interface.
#pragma once
#include "quillet/Resources.h"
