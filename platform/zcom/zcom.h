#pragma once
// Everything libzcom offers a server or a host.
#include "zcom/Bstr.h"
#include "zcom/Com.h"
#include "zcom/Guid.h"
#include "zcom/HResult.h"
#include "zcom/SafeArray.h"
#include "zcom/Types.h"
#include "zcom/Unknown.h"
#include "zcom/Variant.h"
#include "zcom/Registrar.h"
#include "zcom/Registry.h"
#include "zcom/Connection.h"
#include "zcom/Persist.h"
