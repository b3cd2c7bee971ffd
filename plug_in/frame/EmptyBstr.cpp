/*
 * SysAllocStringLen with a null source and length 0 allocates a terminated empty string.
 */
#include "frame/EmptyBstr.h"

#if defined(ZPLUGIN_COM)
ZPLUGIN_BEGIN

BSTR emptyBSTR() { return SysAllocStringLen(nullptr, 0); }

ZPLUGIN_END
#endif
