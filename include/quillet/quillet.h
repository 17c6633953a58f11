// The stream image generator's whole public interface.
#pragma once
#include "quillet/Utils.h"
#include "quillet/StreamSettings.h"
#include "quillet/TopLevelInfo.h"
#include "quillet/SpiRegs.h"
#include "quillet/StreamInstruction.h"
#include "quillet/StreamContainer.h"
#include "quillet/Processor.h"
#include "quillet/Device.h"
#include "quillet/Helx7100.h"
#include "quillet/Resources.h"
