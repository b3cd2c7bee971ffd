#pragma once
// The control framework's templates, compiled into each server.
#include "zatl/ConnectionPoint.h"
#include "zatl/CreatableObject.h"
#include "zatl/Dispatch.h"
#include "zatl/Identity.h"
#include "zatl/InterfaceMap.h"
#include "zatl/Module.h"
#include "zatl/ObjectRoot.h"
#include "zatl/ControlPieces.h"
#include "zatl/Control.h"
#include "zatl/MessageMap.h"
