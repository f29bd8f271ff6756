#pragma once
// Outgoing interfaces: an object lists the interfaces it calls out through
// (IConnectionPointContainer, IEnumConnectionPoints) and each connection point takes the
// sinks that want those calls (IConnectionPoint). ConnectionPoint and
// ConnectionPointList are ready-made implementations an object can hold.
#include <cstdint>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/com/unknown.h"

namespace vexlo::com {

inline constexpr IID IID_IConnectionPointContainer{
    0xB196B284u, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IEnumConnectionPoints{
    0xB196B285u, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IConnectionPoint{
    0xB196B286u, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

inline constexpr HRESULT CONNECT_E_NOCONNECTION = MakeResult(0x80040200u);
inline constexpr HRESULT CONNECT_E_ADVISELIMIT = MakeResult(0x80040201u);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = MakeResult(0x80040202u);

// A connection point takes at most this many sinks; one more is refused with
// CONNECT_E_ADVISELIMIT, so a misbehaving caller cannot grow it without bound.
inline constexpr size_t kMaxSinksPerConnectionPoint = 64;

class IConnectionPointContainer;

class IConnectionPoint : public IUnknown {
public:
    virtual HRESULT GetConnectionInterface(IID* out) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** out) = 0;
    // The sink must offer the connection interface; *cookie names the connection.
    virtual HRESULT Advise(IUnknown* sink, uint32_t* cookie) = 0;
    virtual HRESULT Unadvise(uint32_t cookie) = 0;

protected:
    ~IConnectionPoint() = default;
};

class IEnumConnectionPoints : public IUnknown {
public:
    // Hands out up to `count` points, each with a reference for the caller; S_FALSE when
    // fewer than asked for were left.
    virtual HRESULT Next(uint32_t count, IConnectionPoint** out, uint32_t* fetched) = 0;
    virtual HRESULT Skip(uint32_t count) = 0;
    virtual HRESULT Reset() = 0;

protected:
    ~IEnumConnectionPoints() = default;
};

class IConnectionPointContainer : public IUnknown {
public:
    virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) = 0;
    virtual HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** out) = 0;

protected:
    ~IConnectionPointContainer() = default;
};

// One connection point of an object: the object (`container`) must outlive it, which
// holds when the object owns it. Sinks are kept with a reference until unadvised or
// until Clear().
class ConnectionPoint final : public IConnectionPoint {
public:
    static Ref<ConnectionPoint> Create(IConnectionPointContainer* container, const IID& interfaceId);

    HRESULT QueryInterface(const IID& iid, void** out) override;
    uint32_t AddRef() override { return ++count_; }
    uint32_t Release() override;
    HRESULT GetConnectionInterface(IID* out) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** out) override;
    HRESULT Advise(IUnknown* sink, uint32_t* cookie) override;
    HRESULT Unadvise(uint32_t cookie) override;

    // Calls every dispatch sink's Invoke with the method flag; a sink may unadvise any
    // sink (itself too) while it is called.
    void FireDispatch(DispId member, const DispParams& params);
    // Lets go of every sink and of the container (the object is going away).
    void Clear();
    size_t sinkCount() const { return sinks_.size(); }

private:
    ConnectionPoint(IConnectionPointContainer* container, const IID& interfaceId)
        : container_(container), interfaceId_(interfaceId) {}
    ~ConnectionPoint() = default;

    struct Sink {
        uint32_t cookie;
        Ref<IUnknown> sink;
    };
    uint32_t count_ = 1;
    IConnectionPointContainer* container_;  // not counted: it owns this point
    IID interfaceId_;
    std::vector<Sink> sinks_;
    uint32_t nextCookie_ = 1;
};

// Enumerates a fixed list of points (a copy taken when it is made).
class ConnectionPointEnumerator final : public IEnumConnectionPoints {
public:
    static Ref<ConnectionPointEnumerator> Create(std::vector<Ref<IConnectionPoint>> points);

    HRESULT QueryInterface(const IID& iid, void** out) override;
    uint32_t AddRef() override { return ++count_; }
    uint32_t Release() override;
    HRESULT Next(uint32_t count, IConnectionPoint** out, uint32_t* fetched) override;
    HRESULT Skip(uint32_t count) override;
    HRESULT Reset() override;

private:
    explicit ConnectionPointEnumerator(std::vector<Ref<IConnectionPoint>> points) : points_(std::move(points)) {}
    ~ConnectionPointEnumerator() = default;

    uint32_t count_ = 1;
    std::vector<Ref<IConnectionPoint>> points_;
    size_t next_ = 0;
};

}  // namespace vexlo::com
