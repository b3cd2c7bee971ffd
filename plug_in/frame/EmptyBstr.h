#pragma once
// The ActiveX control's empty script text: a new BSTR of no units, the
// caller's to free (SysFreeString). Only the COM flavour has it.
#include "frame/Flavour.h"

#if defined(ZPLUGIN_COM)
#include "zcom/Bstr.h"

ZPLUGIN_BEGIN

BSTR emptyBSTR();

ZPLUGIN_END
#endif
