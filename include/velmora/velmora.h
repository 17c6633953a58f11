// The profile generator's whole public interface: profile records, design engine, option parser.
#pragma once
#include <velmora/cliopts.h>
