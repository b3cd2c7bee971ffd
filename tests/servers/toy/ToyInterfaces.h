#pragma once
// The toy server's interfaces: a counter (a property with a put, an I2
// parameter, a boolean parameter, an object parameter, an object made), a
// label (a text property, a member that fails) and a control (what it saw
// of the mouse and its draws, a redraw request, a click event), with their
// identifiers.
#include "zatl/zatl.h"

constexpr CLSID CLSID_ToyCounter = zcom::make_guid("{5A0C7701-0000-4000-8000-00000000C001}");
constexpr CLSID CLSID_ToyLabel = zcom::make_guid("{5A0C7701-0000-4000-8000-00000000C002}");
constexpr CLSID CLSID_ToyControl = zcom::make_guid("{5A0C7701-0000-4000-8000-00000000C010}");
constexpr GUID APPID_Toy = zcom::make_guid("{5A0C7701-0000-4000-8000-0000000A0001}");
constexpr GUID LIBID_ToyLib = zcom::make_guid("{5A0C7701-0000-4000-8000-0000000B0001}");
// Known only to this server's classes.
constexpr IID IID_ToyIdentity = zcom::make_guid("{5A0C7701-0000-4000-8000-0000000D0001}");

#define ITOYCOUNTER_MEMBERS(X)                                                        \
  X(1, "count", PROPGET, get_count, LONG, "property count")                           \
  X(1, "count", PROPPUT, put_count, void, "property count", LONG)                     \
  X(2, "addShort", METHOD, addShort, LONG, "method addShort", SHORT)                  \
  X(3, "flagValue", METHOD, flagValue, LONG, "method flagValue", zatl::Bool)          \
  X(4, "addCounter", METHOD, addCounter, LONG, "method addCounter", IDispatch*)       \
  X(5, "newLabel", METHOD, newLabel, IDispatch*, "method newLabel", BSTR)             \
  X(6, "scale", METHOD, scale, double, "method scale", double)                        \
  X(7, "kindOf", METHOD, kindOf, LONG, "method kindOf", VARIANT*)
ZATL_DUAL_INTERFACE(IToyCounter, "{5A0C7701-0000-4000-8000-0000000E0001}", ITOYCOUNTER_MEMBERS)

#define ITOYLABEL_MEMBERS(X)                                    \
  X(1, "text", PROPGET, get_text, BSTR, "property text")        \
  X(1, "text", PROPPUT, put_text, void, "property text", BSTR)  \
  X(2, "fail", METHOD, fail, void, "method fail")
ZATL_DUAL_INTERFACE(IToyLabel, "{5A0C7701-0000-4000-8000-0000000E0002}", ITOYLABEL_MEMBERS)

// The control's positions: mouseX and mouseY as the message map saw them
// (container coordinates), clickX and clickY relative to the control as
// onClick gives them; drawnLeft and drawnTop where the last OnDraw put its
// picture in the draw DC.
#define ITOYCONTROL_MEMBERS(X)                                                  \
  X(1, "redraw", METHOD, redraw, LONG, "method redraw")                         \
  X(2, "mouseX", PROPGET, get_mouseX, LONG, "property mouseX")                  \
  X(3, "mouseY", PROPGET, get_mouseY, LONG, "property mouseY")                  \
  X(4, "messages", PROPGET, get_messages, LONG, "property messages")            \
  X(5, "draws", PROPGET, get_draws, LONG, "property draws")                     \
  X(6, "left", PROPGET, get_left, LONG, "property left")                        \
  X(7, "top", PROPGET, get_top, LONG, "property top")                           \
  X(8, "width", PROPGET, get_width, LONG, "property width")                     \
  X(9, "height", PROPGET, get_height, LONG, "property height")                  \
  X(10, "colour", PROPGET, get_colour, LONG, "property colour")                 \
  X(10, "colour", PROPPUT, put_colour, void, "property colour", LONG)           \
  X(11, "windowed", PROPGET, get_windowed, zatl::Bool, "property windowed")     \
  X(12, "drawnLeft", PROPGET, get_drawnLeft, LONG, "property drawnLeft")        \
  X(13, "drawnTop", PROPGET, get_drawnTop, LONG, "property drawnTop")
ZATL_DUAL_INTERFACE(IToyControl, "{5A0C7701-0000-4000-8000-0000000E0003}", ITOYCONTROL_MEMBERS)

// Fired on a left-button press, with the position relative to the control.
#define ITOYCONTROLEVENTS_MEMBERS(X) X(1, "onClick", METHOD, onClick, void, "event onClick", LONG, LONG)
ZATL_EVENT_INTERFACE(IToyControlEvents, "{5A0C7701-0000-4000-8000-0000000E0004}", ITOYCONTROLEVENTS_MEMBERS)

// Registration scripts (resources) of the server.
constexpr int kToyAppScript = 101;
constexpr int kToyCounterScript = 103;
constexpr int kToyLabelScript = 104;
constexpr int kToyControlScript = 105;
