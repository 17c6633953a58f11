// The profile generator's whole public interface: profile records, design engine, option parser.
#pragma once
#include <velmora/ProfileEnums.h>
#include <velmora/ProfileRecords.h>
#include <velmora/ProfileJson.h>
#include <velmora/Utilities.h>
#include <velmora/DataPath.h>
#include <velmora/Blueprint.h>
#include <velmora/BlueprintJson.h>
#include <velmora/CalibrationMasks.h>
#include <velmora/Decode.h>
#include <velmora/Feature.h>
#include <velmora/Clocks.h>
#include <velmora/FilterDesigner.h>
#include <velmora/DeviceSystem.h>
#include <velmora/cliopts.h>
#include <velmora/ChannelFilter.h>
#include <velmora/PulseShapeFiltersLut.h>
