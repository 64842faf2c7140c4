#pragma once

// The slot template lives in platform, below every layer that installs single objects.
#include "platform/single_object.h"
