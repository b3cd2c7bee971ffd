#pragma once
// Everything libzwin offers a plug-in or a host.
#include "zwin/Clock.h"
#include "zwin/Gdi.h"
#include "zwin/Profile.h"
#include "zwin/Root.h"
#include "zwin/Surface.h"
#include "zwin/Types.h"
#include "zwin/Window.h"
