// The profile generator's whole public interface: profile records, design engine, option parser.
#pragma once
#include <velmora/ProfileEnums.h>
#include <velmora/ProfileRecords.h>
#include <velmora/Utilities.h>
#include <velmora/ChannelFilter.h>
#include <velmora/PulseShapeFiltersLut.h>
