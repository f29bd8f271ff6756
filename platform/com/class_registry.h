#pragma once
// The classes this process offers by name: a class is registered under a programmatic
// name ("Maker.Thing") and a class identifier, with a factory that makes its objects.
// CLSIDFromProgID and CoCreateInstance look there, as a container does to find and make
// an object it only knows by name. Registration is process-wide and guarded, so a class
// may be registered from any thread; objects are made on the caller's thread.
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/com/unknown.h"

namespace vexlo::com {

inline constexpr HRESULT CO_E_CLASSSTRING = MakeResult(0x800401F3u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = MakeResult(0x80040154u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MakeResult(0x80040110u);

inline constexpr uint32_t CLSCTX_INPROC_SERVER = 0x1;
inline constexpr uint32_t CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr uint32_t CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr uint32_t CLSCTX_ALL = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;

// Programmatic names longer than this are never registered nor looked up.
inline constexpr size_t kMaxProgIdLength = 255;

// Makes one new object and gives the caller its only reference; nullptr when it cannot.
using ClassFactory = std::function<Ref<IUnknown>()>;

// Registers (or replaces) the class under both its name and its identifier; false for an
// empty or over-long name or a missing factory.
bool RegisterClassObject(std::u16string_view progId, const CLSID& clsid, ClassFactory factory);
// Removes the class; false when it was not registered.
bool RevokeClassObject(const CLSID& clsid);
bool IsClassRegistered(std::u16string_view progId);

// The identifier registered under the name (exact match of the letters, without regard
// to ASCII case); CO_E_CLASSSTRING when none is.
HRESULT CLSIDFromProgID(std::u16string_view progId, CLSID* out);
// Makes an object of the class and asks it for `iid`. Aggregation is not offered.
HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, uint32_t context, const IID& iid, void** out);

}  // namespace vexlo::com
