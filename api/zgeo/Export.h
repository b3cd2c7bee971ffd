#pragma once
// The one export macro of the public API. Classes and functions marked with
// it, and the type information of those classes, stay visible from libzgeo
// whatever the default symbol visibility of a build is: the plug-ins cast map
// objects across the library boundary.

#define ZGEO_API __attribute__((visibility("default")))
