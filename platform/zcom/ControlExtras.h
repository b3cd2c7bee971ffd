#pragma once
// Interfaces a container may ask a control for but this system's container
// never calls: quick activation, storage persistence, data transfer, error
// information, property pages, control notifications and the active
// object's frame calls. Their methods are this layer's own minimal set.
#include "zcom/Embedding.h"
#include "zcom/Persist.h"

struct IStorage;  // never defined: no storage is ever handed over

struct IQuickActivate : IUnknown {
  ZCOM_METHOD QuickActivate(IUnknown* container) = 0;
  ZCOM_METHOD SetContentExtent(const SIZEL* size) = 0;
  ZCOM_METHOD GetContentExtent(SIZEL* size) = 0;

 protected:
  ~IQuickActivate() = default;
};

struct IPersistStorage : IPersist {
  ZCOM_METHOD IsDirty() = 0;
  ZCOM_METHOD InitNew(IStorage* storage) = 0;
  ZCOM_METHOD Load(IStorage* storage) = 0;
  ZCOM_METHOD Save(IStorage* storage, BOOL same_as_load) = 0;
  ZCOM_METHOD SaveCompleted(IStorage* storage) = 0;
  ZCOM_METHOD HandsOffStorage() = 0;

 protected:
  ~IPersistStorage() = default;
};

struct IDataObject : IUnknown {
  // format: a clipboard format number; no format is offered.
  ZCOM_METHOD QueryGetData(UINT format) = 0;
  ZCOM_METHOD GetData(UINT format, IStream** data) = 0;

 protected:
  ~IDataObject() = default;
};

struct ISupportErrorInfo : IUnknown {
  // S_OK when the interface's members set error information (none do).
  ZCOM_METHOD InterfaceSupportsErrorInfo(REFIID iid) = 0;

 protected:
  ~ISupportErrorInfo() = default;
};

struct CAUUID {
  ULONG cElems;
  GUID* pElems;
};

struct ISpecifyPropertyPages : IUnknown {
  ZCOM_METHOD GetPages(CAUUID* pages) = 0;

 protected:
  ~ISpecifyPropertyPages() = default;
};

struct IOleControl : IUnknown {
  ZCOM_METHOD OnMnemonic(const MSG* message) = 0;
  ZCOM_METHOD OnAmbientPropertyChange(DISPID dispid) = 0;
  ZCOM_METHOD FreezeEvents(BOOL freeze) = 0;

 protected:
  ~IOleControl() = default;
};

struct IOleInPlaceActiveObject : IOleWindow {
  ZCOM_METHOD TranslateAccelerator(const MSG* message) = 0;
  ZCOM_METHOD OnFrameWindowActivate(BOOL active) = 0;
  ZCOM_METHOD OnDocWindowActivate(BOOL active) = 0;
  ZCOM_METHOD ResizeBorder(const RECT* border) = 0;
  ZCOM_METHOD EnableModeless(BOOL enable) = 0;

 protected:
  ~IOleInPlaceActiveObject() = default;
};

constexpr IID IID_IQuickActivate = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0040}");
constexpr IID IID_IPersistStorage = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0041}");
constexpr IID IID_IDataObject = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0042}");
constexpr IID IID_ISupportErrorInfo = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0043}");
constexpr IID IID_ISpecifyPropertyPages = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0044}");
constexpr IID IID_IOleControl = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0045}");
constexpr IID IID_IOleInPlaceActiveObject = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0046}");
ZCOM_DECLARE_IID(IQuickActivate, IID_IQuickActivate)
ZCOM_DECLARE_IID(IPersistStorage, IID_IPersistStorage)
ZCOM_DECLARE_IID(IDataObject, IID_IDataObject)
ZCOM_DECLARE_IID(ISupportErrorInfo, IID_ISupportErrorInfo)
ZCOM_DECLARE_IID(ISpecifyPropertyPages, IID_ISpecifyPropertyPages)
ZCOM_DECLARE_IID(IOleControl, IID_IOleControl)
ZCOM_DECLARE_IID(IOleInPlaceActiveObject, IID_IOleInPlaceActiveObject)
