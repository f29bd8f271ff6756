/*
 * Implements a connection point that keeps event sinks for one interface of its container, plus an
 * enumerator over a container's points. Advise stores each sink as the interface queried from it
 * and hands back a cookie, and Unadvise removes a sink by that cookie. FireDispatch calls every
 * sink through IDispatch. Clear drops all sinks and detaches the container, after which Advise and
 * GetConnectionPointContainer fail. Both classes count their own references and delete themselves
 * at zero.
 */
#include "platform/com/connection_points.h"

#include <algorithm>

namespace vexlo::com {

Ref<ConnectionPoint> ConnectionPoint::Create(IConnectionPointContainer* container, const IID& interfaceId) {
    // Adopt takes over the reference the new object starts with instead of adding another.
    return Ref<ConnectionPoint>::Adopt(new ConnectionPoint(container, interfaceId));
}

HRESULT ConnectionPoint::QueryInterface(const IID& iid, void** out) {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
        *out = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

uint32_t ConnectionPoint::Release() {
    // The decremented count is read once into `left`, so nothing touches members after the delete.
    uint32_t left = --count_;
    if (left == 0) delete this;
    return left;
}

HRESULT ConnectionPoint::GetConnectionInterface(IID* out) {
    if (!out) return E_POINTER;
    *out = interfaceId_;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** out) {
    if (!out) return E_POINTER;
    *out = container_;
    // After Clear there is no container: `out` is set to null and the call fails.
    if (!container_) return E_UNEXPECTED;
    container_->AddRef();
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* sink, uint32_t* cookie) {
    if (!sink || !cookie) return E_POINTER;
    *cookie = 0;
    if (!container_) return E_UNEXPECTED;
    if (sinks_.size() >= kMaxSinksPerConnectionPoint) return CONNECT_E_ADVISELIMIT;
    // The sink is kept as the interface it claims to implement, so a later call reaches
    // what the sink meant to offer.
    void* asked = nullptr;
    if (Failed(sink->QueryInterface(interfaceId_, &asked)) || !asked) return CONNECT_E_CANNOTCONNECT;
    Ref<IUnknown> held = Ref<IUnknown>::Adopt(static_cast<IUnknown*>(asked));
    *cookie = nextCookie_++;
    // When the counter wraps it restarts at 1, so a wrapped counter never hands out 0.
    if (nextCookie_ == 0) nextCookie_ = 1;
    sinks_.push_back({*cookie, std::move(held)});
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(uint32_t cookie) {
    auto it = std::find_if(sinks_.begin(), sinks_.end(), [cookie](const Sink& s) { return s.cookie == cookie; });
    if (it == sinks_.end()) return CONNECT_E_NOCONNECTION;
    Ref<IUnknown> leaving = std::move(it->sink);
    sinks_.erase(it);
    return S_OK;  // `leaving` is released after the list no longer holds it
}

void ConnectionPoint::FireDispatch(DispId member, const DispParams& params) {
    // A copy: a sink may unadvise (or the object may close) while it is called.
    std::vector<Sink> sinks = sinks_;
    Ref<ConnectionPoint> keepAlive(this);
    for (const Sink& s : sinks) {
        void* asked = nullptr;
        // Sinks that do not answer to IDispatch are skipped without error.
        if (Failed(s.sink->QueryInterface(IID_IDispatch, &asked)) || !asked) continue;
        Ref<IDispatch> d = Ref<IDispatch>::Adopt(static_cast<IDispatch*>(asked));
        // Each sink gets its own copy, so one sink's changes to the arguments never reach the
        // next.
        DispParams copy = params;
        d->Invoke(member, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &copy, nullptr);
    }
}

void ConnectionPoint::Clear() {
    // The sinks are moved out first, so they are released when `leaving` goes out of scope, after
    // the list is already empty and the container detached.
    std::vector<Sink> leaving = std::move(sinks_);
    sinks_.clear();
    container_ = nullptr;
}

Ref<ConnectionPointEnumerator> ConnectionPointEnumerator::Create(std::vector<Ref<IConnectionPoint>> points) {
    return Ref<ConnectionPointEnumerator>::Adopt(new ConnectionPointEnumerator(std::move(points)));
}

HRESULT ConnectionPointEnumerator::QueryInterface(const IID& iid, void** out) {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IEnumConnectionPoints) {
        *out = static_cast<IEnumConnectionPoints*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

uint32_t ConnectionPointEnumerator::Release() {
    uint32_t left = --count_;
    if (left == 0) delete this;
    return left;
}

HRESULT ConnectionPointEnumerator::Next(uint32_t count, IConnectionPoint** out, uint32_t* fetched) {
    if (!out) return E_POINTER;
    uint32_t given = 0;
    while (given < count && next_ < points_.size()) {
        // Each returned point carries its own reference for the caller to release.
        out[given] = Ref<IConnectionPoint>(points_[next_++]).Detach();
        ++given;
    }
    if (fetched) *fetched = given;
    // With three points, Next(2) fetches two and gives S_OK; a second Next(2) fetches one and
    // gives S_FALSE.
    return given == count ? S_OK : S_FALSE;
}

HRESULT ConnectionPointEnumerator::Skip(uint32_t count) {
    size_t left = points_.size() - next_;
    next_ += std::min<size_t>(count, left);
    // Skipping past the end stops at the end and reports S_FALSE.
    return count <= left ? S_OK : S_FALSE;
}

HRESULT ConnectionPointEnumerator::Reset() {
    next_ = 0;
    return S_OK;
}

}  // namespace vexlo::com
